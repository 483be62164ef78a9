// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVNAV_H
#define QL_FVNAV_H

#include "fvrecords.h"
#include "qlexception.h"
#include "qlnavigator.h"
#include "qlrangelist.h"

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

namespace Korv {

// What to do with pending changes before the navigator moves or closes.
enum TSaveConfirm { scSave = qscSave, scUndo = qscUndo, scCancel = qscCancel };

// A failure of the navigator that carries a code.
class EFVNavException : public QlException
{
public:
    explicit EFVNavException(int code, const QString &message = {})
        : QlException(message.isEmpty() ? QStringLiteral("Navigator error %1").arg(code) : message), m_code(code)
    {
    }
    int Code() const { return m_code; }

private:
    int m_code;
};

// Fresh record objects of one level (TFVGroup, TFVComb, TFVNom, TFVAct or
// TFVSingle, by the level), owned by the list.
using TFVRecordList = TQlOwnedList<TFVDataRecord>;

// The film module's one way of walking and changing its data: the shared
// navigator (qlnavigator.h) over
//  - groups (fvgroup): all live groups, by name;
//  - configurations (fvcomb): the live ones of the current group, by name;
//  - reference values (fvnom): the live ones of the current configuration,
//    by date;
//  - measurements (fvact): the live ones of the current reference value, by
//    date and running number (in measurement mode: of the current
//    configuration across its reference values, by date);
//  - single measurements (fvezm): all live ones, by name, date and time;
// with keys from fvnum, plus the feature definitions (fvconf). A level below
// a parent without a row shows nothing. Refresh reads the levels below again
// too, each keeping its record while the one above kept its own.
//
// A navigator created as a copy of another stands on the same records but
// moves on its own: dialogs browse on a copy so that the main window never
// moves with them.
class TFVNav : public TQlNavigator
{
public:
    using DataChangeHandler = std::function<void(TFVNav *sender, TFVDataLevel level)>;
    using SaveConfirmationHandler = std::function<TSaveConfirm(TFVNav *sender)>;
    using AfterPostHandler = std::function<void(TFVNav *sender, TFVDataLevel level)>;

    // Opens the tables on the database ("Quil3" or "QuilDB"), reads feature
    // configuration 1 and places every level: first group, its first
    // configuration, that configuration's newest reference value, the newest
    // measurement of it, and the first single measurement.
    explicit TFVNav(const QString &dbName);
    // A second navigator on the source's database standing on the source's
    // current record of each level, where that record is stored and still in
    // range; otherwise on the level's default position. Handlers and the
    // measurement mode are not taken over. A null source gives a new
    // navigator on "QuilDB".
    explicit TFVNav(const TFVNav *source);
    // A copy of source when it is given, else a new navigator on dbName.
    static std::unique_ptr<TFVNav> CopyOrNew(const TFVNav *source, const QString &dbName = QStringLiteral("QuilDB"));
    // Settles pending changes with SaveData(true) first; failures there are
    // swallowed (a destructor must not throw).
    ~TFVNav() override;

    // ---- Current records (owned by the navigator; never null). A record
    // without a row (empty range) has ID -1 (IsValid() false).
    TFVGroup *GroupRec() const { return static_cast<TFVGroup *>(Record(dlGroup)); }
    TFVComb *CombRec() const { return static_cast<TFVComb *>(Record(dlComb)); }
    TFVNom *NomRec() const { return static_cast<TFVNom *>(Record(dlNom)); }
    TFVAct *ActRec() const { return static_cast<TFVAct *>(Record(dlAct)); }
    TFVSingle *SingleRec() const { return static_cast<TFVSingle *>(Record(dlSingle)); }
    TFVDataRecord *Record(int level) const { return static_cast<TFVDataRecord *>(TQlNavigator::Record(level)); }
    // The current record's ID of each level (-1 without one).
    int32_t GroupID() const { return Record(dlGroup)->ID(); }
    int32_t CombID() const { return Record(dlComb)->ID(); }
    int32_t NomID() const { return Record(dlNom)->ID(); }
    int32_t ActID() const { return Record(dlAct)->ID(); }
    int32_t SingleID() const { return Record(dlSingle)->ID(); }

    // ---- Events, with the module's types. AfterPost: a level's record was
    // written.
    void SetOnDataChange(DataChangeHandler handler);
    void SetOnSaveConfirmation(SaveConfirmationHandler handler);
    void SetAfterPost(AfterPostHandler handler) { m_afterPost = std::move(handler); }
    // A ready-made confirmation: asks the user through the host's message box
    // (Yes = save, No = undo, Cancel = stay). When no box can be shown (the
    // host routines are not bound) the answer is scSave, as without a handler.
    static TSaveConfirm AskSaveConfirmation(TFVNav *sender);

    // ---- Changing.
    // As the shared NewRecord, then the level's own defaults: a
    // configuration selects all nine features, a reference value takes its
    // plus and minus tolerances from the configuration keys "pdmin" ...
    // "pkontrind" and "mdmin" ... "mkontrind" (none, -1, when missing), a
    // measurement also keeps the current configuration's key.
    bool NewRecord(int level) override;
    // As the shared DeleteRecord; a pending change of that very record is
    // dropped and the record read again from its stored row (the levels
    // below follow when that is another row).
    void DeleteRecord(int level, int32_t id);

    // Every record of the level's current range, freshly read, in the
    // level's order; the navigator does not move. FreeRangeList frees the
    // records before the list goes.
    TFVRecordList GetCurRangeList(int level) const;
    static void FreeRangeList(TFVRecordList &list) { list.clear(); }
    // The configurations of group groupId from firstId to lastId, both
    // included, freshly read in the level's order, whichever of the two
    // comes first; the single one found when only one of them is in the
    // group; empty when neither is, or when groupId is no live group. The
    // navigator does not move: a printout needs the list, not the levels
    // below the group that going there would read.
    TFVRecordList GetCombRange(int32_t groupId, int32_t firstId, int32_t lastId) const;

    // ---- Feature definitions of a feature configuration (table fvconf).
    // Loads configuration confID (1 at creation); an unknown one leaves no
    // definitions. At most twelve definitions are taken.
    void GetConf(int32_t confID);
    // Definition index (0-based), or null outside the loaded list.
    const TConf *GetFeatureDef(int index) const;
    int FeatureDefCount() const { return int(m_featureDefs.size()); }

    // Measurement mode: the measurement level walks all measurements of the
    // current configuration across its reference values (by date) instead of
    // those of the current reference value. Re-ranges the measurement level.
    void SetCombActMode(bool value);
    bool CombActMode() const { return m_combActMode; }

    // How SQLite reads the level's current range: the detail lines of its
    // query plan (each range is meant to be a search of the level's index).
    QStringList RangePlan(int level) const;

protected:
    int32_t RangeParent(int level) const override;
    void AfterPost(int level) override;

private:
    TQlConfList m_featureDefs;
    AfterPostHandler m_afterPost;
    bool m_combActMode = false;
    // The group whose configurations GetCombRange reads, while it reads.
    mutable int32_t m_listGroup = -1;
};

} // namespace Korv

#endif
