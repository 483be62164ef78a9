// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVNAV_H
#define QL_FVNAV_H

#include "fvrecords.h"
#include "qlexception.h"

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

// What to do with pending changes before the navigator moves or closes.
enum TSaveConfirm { scSave, scUndo, scCancel };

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
// TFVSingle, by the level); owned by the caller, freed by FreeRangeList.
using TFVRecordList = QList<TFVDataRecord *>;

// The film module's one way of walking and changing its data. It holds one
// table and one current record per data level (group, configuration,
// reference value, measurement, single measurement) and keeps every level in
// step with the current record above it:
//  - groups: all live groups, by name;
//  - configurations: the live ones of the current group, by name;
//  - reference values: the live ones of the current configuration, by date;
//  - measurements: the live ones of the current reference value, by date and
//    running number (in measurement mode: of the current configuration
//    across its reference values, by date);
//  - single measurements: all live ones, by name, date and time.
// Names are ordered with the locale's collation, case-insensitively, so that
// "Übung" stands between "Tango" and "Vogel". Deleted rows (deleted flag 1)
// are never shown.
//
// Editing: a caller changes the current record through its setters; the
// record reports the change and the level's table enters edit state (insert
// state for a new record). Nothing is written until SaveData. Every move
// (First, Last, Next, Prior) settles pending changes through SaveData(true)
// first, which asks OnSaveConfirmation when it is set (save, undo or stay).
// Operations that move a level without asking (GotoID, Refresh and the
// levels that follow a parent) write a pending change of the levels they
// move, so that no edit is lost or half-written.
//
// A navigator created as a copy of another stands on the same records but
// moves on its own: dialogs browse on a copy so that the main window never
// moves with them.
//
// Database failures are thrown (QlDatabaseError); a row that cannot be read
// leaves its record cleared and sets the repair flag "DBRepair".
class TFVNav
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
    ~TFVNav();
    TFVNav(const TFVNav &) = delete;
    TFVNav &operator=(const TFVNav &) = delete;

    QString dbName() const { return m_dbName; }

    // ---- Current records (owned by the navigator; never null). A record
    // without a row (empty range) has ID -1 (IsValid() false).
    TFVGroup *GroupRec() const { return m_group.get(); }
    TFVComb *CombRec() const { return m_comb.get(); }
    TFVNom *NomRec() const { return m_nom.get(); }
    TFVAct *ActRec() const { return m_act.get(); }
    TFVSingle *SingleRec() const { return m_single.get(); }
    TFVDataRecord *Record(TFVDataLevel level) const;
    // The current record's ID of each level (-1 without one).
    int32_t GroupID() const { return m_group->ID(); }
    int32_t CombID() const { return m_comb->ID(); }
    int32_t NomID() const { return m_nom->ID(); }
    int32_t ActID() const { return m_act->ID(); }
    int32_t SingleID() const { return m_single->ID(); }

    // ---- Events. OnDataChange: the current record of a level was read anew
    // (or written). OnSaveConfirmation: asked by SaveData(true) when changes
    // are pending; without it the answer is scSave. AfterPost: a level's
    // record was written.
    void SetOnDataChange(DataChangeHandler handler) { m_onDataChange = std::move(handler); }
    void SetOnSaveConfirmation(SaveConfirmationHandler handler) { m_onSaveConfirmation = std::move(handler); }
    void SetAfterPost(AfterPostHandler handler) { m_afterPost = std::move(handler); }
    // A ready-made confirmation: asks the user through the host's message box
    // (Yes = save, No = undo, Cancel = stay). When no box can be shown (the
    // host routines are not bound) the answer is scSave, as without a handler.
    static TSaveConfirm AskSaveConfirmation(TFVNav *sender);

    // ---- Moving within the current parent. Each settles pending changes
    // with SaveData(true) first and does nothing when that answers false;
    // then the level's record is read, OnDataChange(level) fires and the
    // levels below follow (SyncDown). Next on the last and Prior on the first
    // row stay there (and read it again).
    void First(TFVDataLevel level);
    void Last(TFVDataLevel level);
    void Next(TFVDataLevel level);
    void Prior(TFVDataLevel level);
    // Moves the level to the row with key id in its current range, without
    // asking; an id outside the range leaves the level on its row. Then as
    // above: read, OnDataChange(level), SyncDown(level).
    void GotoID(TFVDataLevel level, int32_t id);
    // Re-ranges the levels below `level` on its current record: the first
    // configuration of the group, the newest reference value of the
    // configuration, the newest measurement of that (in measurement mode: of
    // the configuration). Fires OnDataChange for each level re-read.
    void SyncDown(TFVDataLevel level);
    // The level's record reads the table's current row (no event).
    void ReadRecData(TFVDataLevel level);
    // Reads the level's rows again from disk (after DeleteRecord, an import
    // or another navigator's changes), reads its record and fires
    // OnDataChange; a current row that disappeared gives way to the row now
    // at its place. The levels below (configuration to measurement) are read
    // again too: each keeps its record while the level above kept its own,
    // else it goes where SyncDown puts it.
    void Refresh(TFVDataLevel level);

    // ---- Changing.
    // Starts a new record on the level: a new key from the counter table
    // "fvnum", the record cleared and marked new (the table enters insert
    // state), its parent keys set to the current records above it (the
    // caller may set others), then the level's own defaults: a configuration
    // selects all nine features, a reference value takes its plus and minus
    // tolerances from the configuration keys "pdmin" ... "pkontrind" and
    // "mdmin" ... "mkontrind" (0 when missing). The levels below follow the
    // new (empty) record. Written by the next SaveData. When no key can be
    // had (counter locked or broken, about 2.5 s) nothing changes and the
    // answer is false.
    bool NewRecord(TFVDataLevel level);
    // The next key of the level from "fvnum"; -1 after five failed attempts.
    int32_t NewID(TFVDataLevel level);
    // Marks the row with key id deleted (its deleted flag := 1 by an SQL
    // update); the rows below it stay, unreachable through the ranges. A
    // pending change of that very record is dropped, so that saving it later
    // cannot bring the row back. The levels are not re-read: call Refresh.
    void DeleteRecord(TFVDataLevel level, int32_t id);
    // Settles pending changes. Nothing pending: true. Otherwise the answer is
    // scSave, or OnSaveConfirmation's answer when confirm is true and it is
    // set. scSave writes every changed level, group first (AfterPost and
    // OnDataChange per level); scUndo drops them and reads the stored rows
    // again; scCancel leaves everything pending and answers false.
    bool SaveData(bool confirm);
    // True when any current record has a pending change.
    bool HasChanged() const;

    // Every record of the level's current range, freshly read, in the
    // level's order; the navigator does not move. Free with FreeRangeList.
    TFVRecordList GetCurRangeList(TFVDataLevel level) const;
    static void FreeRangeList(TFVRecordList &list);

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
    QStringList RangePlan(TFVDataLevel level) const;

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
    void OpenQueries();
    void OnDataRecChanged(TFVDataRecord *record);
    Level &L(TFVDataLevel level) { return m_levels[size_t(level)]; }
    const Level &L(TFVDataLevel level) const { return m_levels[size_t(level)]; }
    bool IsPending(TFVDataLevel level) const;
    // Writes a pending change of one level without asking (AfterPost fires).
    void PostLevel(TFVDataLevel level);
    void SaveLevel(TFVDataLevel level);
    // Reads the navigation order of the level's range from its table (browse
    // state) and puts the table on order[pos].
    void RebuildOrder(TFVDataLevel level);
    void PlaceAt(TFVDataLevel level, int pos);
    // The range of a level from the current record above it; ApplyRange
    // sets it on the level's table (opening it) and rebuilds the order.
    void RangeOf(TFVDataLevel level, QVariantList &start, QVariantList &end) const;
    void ApplyRange(TFVDataLevel level);
    void FireDataChange(TFVDataLevel level);
    void MoveTo(TFVDataLevel level, int pos);

    QString m_dbName;
    std::unique_ptr<TFVGroup> m_group;
    std::unique_ptr<TFVComb> m_comb;
    std::unique_ptr<TFVNom> m_nom;
    std::unique_ptr<TFVAct> m_act;
    std::unique_ptr<TFVSingle> m_single;
    std::array<Level, 5> m_levels;
    std::vector<std::unique_ptr<TConf>> m_featureDefs;
    DataChangeHandler m_onDataChange;
    SaveConfirmationHandler m_onSaveConfirmation;
    AfterPostHandler m_afterPost;
    bool m_combActMode = false;
    int m_newIdDelayMs = 500;
};

#endif
