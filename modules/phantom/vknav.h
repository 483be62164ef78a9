// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKNAV_H
#define QL_VKNAV_H

#include "qlexception.h"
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

// The data levels of the module. The first five have a table; dlYear is a
// view level of the windows and dlEntw (film processor) only a counter.
enum TVKDataLevel { dlGroup, dlMammo, dlNom, dlDaily, dlWeekly, dlYear, dlEntw };

// What to do with pending changes before the navigator moves or closes.
enum TVKSaveConfirm { scSave, scUndo, scCancel };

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
// TVKWeekly); owned by the caller, freed by FreeRangeList.
using TVKRecordList = QList<TVKDataRecord *>;

// The phantom module's one way of walking and changing its data. It holds
// one table and one current record per table level and keeps every level in
// step with the current record above it:
//  - groups: all live groups, by name;
//  - units: the live units of the current group, by name;
//  - reference values: the live ones of the current unit, by date;
//  - daily and weekly tests: the live ones of the current reference value,
//    by date.
// Names are ordered with the locale's collation, case-insensitively, and no
// name is cut off by an upper bound ("Übung" stands between "Tango" and
// "Vogel"). Rows with the deleted flag set are never shown; rows below a
// deleted one are unreachable because every range follows its parent.
//
// Editing: a caller changes a current record through its setters; the
// record reports the change and the level's table enters edit state (insert
// state for a new record). Nothing is written until SaveData. Every move
// (First, Last, Next, Prior) settles pending changes through SaveData(true)
// first. Operations that move a level without asking (GotoID, Refresh and
// the levels that follow a parent) write a pending change of the levels they
// move, so that no edit is lost.
//
// Database failures are thrown (QlDatabaseError); a row that cannot be read
// leaves its record cleared and sets "DBRepair". Operations that take a level
// do nothing for dlYear and dlEntw unless said otherwise.
class TVKNav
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
    ~TVKNav();
    TVKNav(const TVKNav &) = delete;
    TVKNav &operator=(const TVKNav &) = delete;

    QString dbName() const { return m_dbName; }

    // ---- Current records (owned; never null). A level without a row holds
    // a record with ID -1.
    TVKGroup *GroupRec() const { return m_group.get(); }
    TVKMammo *MammoRec() const { return m_mammo.get(); }
    TVKNom *NomRec() const { return m_nom.get(); }
    TVKDaily *DailyRec() const { return m_daily.get(); }
    TVKWeekly *WeeklyRec() const { return m_weekly.get(); }
    // The record of a table level; null for dlYear and dlEntw.
    TVKDataRecord *Record(TVKDataLevel level) const;
    // The module's tolerances as read from table mat.
    TVKTols &Tols() { return m_tols; }
    const TVKTols &Tols() const { return m_tols; }

    // ---- Events. OnDataChange: the current record of a level was read anew
    // or written. OnSaveConfirmation: asked by SaveData(true) when changes
    // are pending; without it the answer is scSave.
    void SetOnDataChange(DataChangeHandler handler) { m_onDataChange = std::move(handler); }
    void SetOnSaveConfirmation(SaveConfirmationHandler handler) { m_onSaveConfirmation = std::move(handler); }

    // ---- Moving within the current parent. Each settles pending changes
    // with SaveData(true) first and does nothing when that answers false;
    // then the level's record is read, OnDataChange(level) fires and the
    // levels below follow (SyncDown). Next on the last and Prior on the first
    // row stay there (and read it again).
    void First(TVKDataLevel level);
    void Last(TVKDataLevel level);
    void Next(TVKDataLevel level);
    void Prior(TVKDataLevel level);
    // Moves the level to the row with key id in its current range without
    // asking; an id outside the range leaves the level on its row (read
    // again). Then OnDataChange(level) and SyncDown(level). Callers that jump
    // to a deep record go from the group level down.
    void GotoID(TVKDataLevel level, int32_t id);
    // Re-ranges the levels below `level` on its current record: the first
    // unit of a group; the newest reference value of a unit; the newest
    // daily and weekly test of a reference value. OnDataChange per level.
    void SyncDown(TVKDataLevel level);
    // The level's record reads the table's current row (no event).
    void ReadRecData(TVKDataLevel level);
    // Reads the level's rows again (after DeleteRecord, an import or another
    // navigator's changes): the level keeps its record while it is still
    // there, else takes the row now at its place, reads it and fires
    // OnDataChange; the levels below follow only when the record changed.
    void Refresh(TVKDataLevel level);

    // ---- Saving.
    // Nothing pending: true. Otherwise the answer is scSave, or
    // OnSaveConfirmation's when confirm is true and it is set. scSave writes
    // the unit's processors and then every changed level, group first
    // (OnDataChange per level); scUndo drops them and reads the stored rows
    // again; scCancel leaves everything pending and answers false.
    bool SaveData(bool confirm);
    // True when a current record (with a row) or a processor of the current
    // unit holds an unsaved change.
    bool HasChanged() const;

    // ---- Creating and deleting.
    // The next id of the level from the counter table "manum" (the stored
    // value; the value plus one is written back in one exclusive
    // transaction). Up to five attempts, NewIDDelay apart; -1 after the last
    // failure, at once for dlYear, which has no counter. Never throws.
    int32_t NewID(TVKDataLevel level);
    // Turns the level's record into a new, empty record with a fresh id and
    // its parent key set to the current record above it; the levels below
    // follow the new (empty) record. A new unit also gets a standard
    // processor id, and with createEntw that processor's row is stored at
    // once (named by text 423, dated today). Written by the next SaveData.
    // False, with nothing changed, when an id cannot be had.
    bool NewRecord(TVKDataLevel level, bool createEntw);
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
    // Marks the row with key id deleted (its flag := 1 by an SQL update);
    // the rows below it stay, unreachable. A pending change of that very
    // record is dropped, so that saving it later cannot bring the row back.
    // The levels are not re-read: call Refresh.
    void DeleteRecord(TVKDataLevel level, int32_t id);

    // Every record of the level's current range, freshly read, in the
    // level's order; units are read display-only (name and note) unless
    // full. The navigator does not move. Free with FreeRangeList.
    TVKRecordList GetCurRangeList(TVKDataLevel level, bool full) const;
    static void FreeRangeList(TVKRecordList &list);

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
    QStringList RangePlan(TVKDataLevel level) const;

    // The wait between two attempts of NewID, in milliseconds (500).
    void SetNewIDDelay(int ms) { m_newIdDelayMs = ms; }

private:
    struct Level
    {
        std::unique_ptr<QlTable> table;
        QVector<int32_t> order;   // keys of the current range in navigation order
        int pos = -1;             // index into order; -1 when the range is empty
    };

    void Init();
    void OpenLevels();
    void OnDataRecChanged(TVKDataRecord *record);
    Level &L(TVKDataLevel level) { return m_levels[size_t(level)]; }
    const Level &L(TVKDataLevel level) const { return m_levels[size_t(level)]; }
    bool IsPending(TVKDataLevel level) const;
    void PostLevel(TVKDataLevel level);
    void SaveLevel(TVKDataLevel level);
    void RebuildOrder(TVKDataLevel level);
    void PlaceAt(TVKDataLevel level, int pos);
    void RangeOf(TVKDataLevel level, QVariantList &start, QVariantList &end) const;
    void ApplyRange(TVKDataLevel level);
    void FireDataChange(TVKDataLevel level);
    void MoveTo(TVKDataLevel level, int pos);
    // Follows one child level to the parent's current record: first (units)
    // or newest (the others) row.
    void FollowParent(TVKDataLevel level);
    // Rows of table `table` with parent `parent` dated from..until (day
    // numbers, until excluded) that are not deleted.
    int CountLive(const QString &sql, int32_t parent, double from, double until) const;
    // Creates the new test or reference record after the caller's checks.
    bool AddDated(TVKDataLevel level, double date, int32_t entwId);

    QString m_dbName;
    std::unique_ptr<TVKGroup> m_group;
    std::unique_ptr<TVKMammo> m_mammo;
    std::unique_ptr<TVKNom> m_nom;
    std::unique_ptr<TVKDaily> m_daily;
    std::unique_ptr<TVKWeekly> m_weekly;
    TVKTols m_tols;
    std::array<Level, 5> m_levels;
    std::vector<std::unique_ptr<TConf>> m_featureDefs;
    DataChangeHandler m_onDataChange;
    SaveConfirmationHandler m_onSaveConfirmation;
    int m_newIdDelayMs = 500;
};

#endif
