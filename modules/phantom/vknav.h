// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKNAV_H
#define QL_VKNAV_H

#include "qlexception.h"
#include "mammonav.h"
#include "qlnavigator.h"
#include "qlrangelist.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "vktestrecords.h"
#include "vkvalues.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QlTable;

namespace Varm {

// The data levels of the module. The first five have a table; dlYear is a
// view level of the windows and dlEntw (film processor) only a counter.
enum TVKDataLevel { dlGroup, dlMammo, dlNom, dlDaily, dlWeekly, dlYear, dlEntw };

// What to do with pending changes before the navigator moves or closes.
enum TVKSaveConfirm { scSave = qscSave, scUndo = qscUndo, scCancel = qscCancel };

// A failure of the navigator that carries a code.
class EVKNavException : public QlException
{
public:
    explicit EVKNavException(int code, const QString &message = {})
        : QlException(message.isEmpty() ? QStringLiteral("Navigator error %1").arg(code) : message), m_code(code)
    {
    }
    int Code() const { return m_code; }

private:
    int m_code;
};

// Fresh record objects of one level (TVKGroup, TVKMammo, TVKNom, TVKDaily or
// TVKWeekly), owned by the list.
using TVKRecordList = TQlOwnedList<TVKDataRecord>;

// The phantom module's one way of walking and changing its data: the shared
// navigator (qlnavigator.h) over
//  - groups (mag): all live groups, by name;
//  - units (maanl): the live units of the current group, by name;
//  - reference values (man): the live ones of the current unit, by date;
//  - daily (mad) and weekly tests (maw): the live ones of the current
//    reference value, by date;
// with ids from manum, plus the unit's processors, the tolerances (mat) and
// the feature definitions (macconf). A level below a parent without a row
// shows nothing, and Refresh lets the levels below follow only when the
// level's record changed. Operations that take a level do nothing for
// dlYear and dlEntw unless said otherwise.
class TVKNav : public TQlMammoNavigator<TVKMammo, dlMammo>
{
public:
    using DataChangeHandler = std::function<void(TVKNav *sender, TVKDataLevel level)>;
    using SaveConfirmationHandler = std::function<TVKSaveConfirm(TVKNav *sender)>;

    // Opens the tables on the database ("Quil3" or "QuilDB"), reads the
    // displayed feature set ("actfeat" of maconf, 0 without the row), the
    // tolerances and feature configuration 1, and places every level: first
    // group, its first unit, that unit's newest reference value and the
    // newest daily and weekly test of it.
    explicit TVKNav(const QString &dbName);
    // A second navigator on the source's database standing on the source's
    // current record of each level where that record is stored and in range,
    // else on the level's default position. Handlers are not taken over.
    explicit TVKNav(const TVKNav *source);
    // Settles pending changes with SaveData(true) first; failures there are
    // swallowed (a destructor must not throw).
    ~TVKNav() override;

    // ---- Current records (owned; never null). A level without a row holds
    // a record with ID -1.
    TVKGroup *GroupRec() const { return static_cast<TVKGroup *>(Record(dlGroup)); }
    TVKMammo *MammoRec() const { return static_cast<TVKMammo *>(Record(dlMammo)); }
    TVKNom *NomRec() const { return static_cast<TVKNom *>(Record(dlNom)); }
    TVKDaily *DailyRec() const { return static_cast<TVKDaily *>(Record(dlDaily)); }
    TVKWeekly *WeeklyRec() const { return static_cast<TVKWeekly *>(Record(dlWeekly)); }
    // The record of a table level; null for dlYear and dlEntw.
    TVKDataRecord *Record(int level) const { return static_cast<TVKDataRecord *>(TQlNavigator::Record(level)); }
    // The module's tolerances as read from table mat.
    TVKTols &Tols() { return m_tols; }
    const TVKTols &Tols() const { return m_tols; }

    // ---- Events, with the module's types.
    void SetOnDataChange(DataChangeHandler handler);
    void SetOnSaveConfirmation(SaveConfirmationHandler handler);

    // ---- Creating and deleting.
    // dlEntw draws from the processor counter "nteid"; a unit's id comes
    // only together with a processor id (else -1).
    int32_t NewID(int level) override;
    // As the shared NewRecord; a new unit also gets a standard processor
    // id, and with createEntw that processor's row is stored at once (named
    // by text 423, dated today). False, with nothing changed, when an id
    // cannot be had.
    bool NewRecord(int level, bool createEntw);
    bool NewRecord(int level) override { return NewRecord(level, false); }
    // Adds and saves a reference value of the current unit on date (a day
    // number), a daily test (with its processor) of the current reference
    // value on date, or a weekly test of it in the calendar week of date.
    // False, with nothing created, when there is no current parent, the
    // unit already has a reference value that day, the reference value
    // already has a daily test that day or a weekly test that week, or no id
    // can be had.
    bool NewNom(double date);
    bool NewDaily(double date, int32_t entwId);
    bool NewWeekly(double date);

    // Every record of the level's current range, freshly read, in the
    // level's order; units are read display-only (name and note) unless
    // full. The navigator does not move. FreeRangeList frees the records
    // before the list goes.
    TVKRecordList GetCurRangeList(int level, bool full) const;
    static void FreeRangeList(TVKRecordList &list) { list.clear(); }

    // ---- Settings of the module (table maconf) and its first group.
    // The displayed feature set: "actfeat" (0 without the row) into the
    // current unit, without signalling a change.
    void ReadActFeat();
    // Stores the displayed feature set as "actfeat"; nothing is stored where
    // the row does not exist.
    static void StoreActFeat(const QString &dbName, int32_t value);
    // Creates the group "Quillane" when the database has no live group;
    // true when it did. Throws QlException when no id can be had.
    static bool EnsureGroup(const QString &dbName);

    // The statements of the processor page: how many live daily tests use a
    // processor (:meid:), and marking a processor deleted.
    static QString EntwUsageSql();
    static QString EntwRemoveSql();

    // ---- Feature definitions (table macconf).
    // Loads configuration confId (1 at creation); an unknown one leaves no
    // definitions.
    void GetConf(int32_t confId);
    // Definition index (0-based), or null outside the loaded list.
    const TConf *GetFeatureDef(int index) const;
    int32_t NumFeatures() const { return int32_t(m_featureDefs.size()); }

    // ---- Tolerances (the one row of table mat). Both also copy Tols into
    // the current unit's tolerances.
    void ReadTols();
    // False when they could not be written; Tols then holds the stored
    // tolerances again.
    bool WriteTols();

    // How SQLite reads a table level's current range: the detail lines of
    // its query plan (each range is meant to be a search of the level's
    // index). Empty for dlYear and dlEntw.
    QStringList RangePlan(int level) const;

private:
    TVKTols m_tols;
    TQlConfList m_featureDefs;
    // The processor id drawn together with the last unit id.
    int32_t m_pendingEntwId = -1;
};

} // namespace Varm

#endif
