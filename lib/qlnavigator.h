// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLNAVIGATOR_H
#define QL_QLNAVIGATOR_H

#include "qllib_export.h"

#include "qldatarecord.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QlTable;

// What to do with pending changes before a navigator moves or closes.
enum TQlSaveConfirm { qscSave, qscUndo, qscCancel };

// One level of a module's record hierarchy, as the navigator drives it.
struct QL_LIB_EXPORT TQlNavLevel
{
    QString table;           // "dig"
    QString idColumn;        // "DgID"
    QString parentColumn;    // "DaFkdgID"; empty for the top level
    int parentLevel = -1;    // index of the level above; -1 for the top level
    QString deletedColumn;   // "DgDeleted"
    // The order within a parent: a name column (sorted with the locale's
    // collation) or a date column (the index's order).
    QString orderColumn;
    bool orderByName = false;
    // Where a level stands when its parent changes: its first row (by name)
    // or its newest (last by date).
    bool startAtNewest = true;
    // The level's column in the counter table; empty: no new ids.
    QString counterColumn;
    // A fresh, empty record of the level.
    std::function<std::unique_ptr<TQlDataRecord>()> factory;
    // Without a current record above, the level shows nothing (rather than
    // the rows whose parent key is -1).
    bool emptyWithoutParent = false;
    // Levels ordered by name: rows of equal names in the order of this
    // value of each row (a date, for instance); unset: the index's order.
    std::function<double(QlDataSet &row)> tieBreak;
};

// A level as most modules bind one: names start at the first row, dates at
// the newest; counter empty: no new ids.
QL_LIB_EXPORT TQlNavLevel QlNavLevelOf(const char *table, const char *idColumn, const char *parentColumn,
                                          int parentLevel, const char *deletedColumn, const char *orderColumn,
                                          bool orderByName, const QString &counterColumn,
                                          std::function<std::unique_ptr<TQlDataRecord>()> factory);

// One feature definition of a feature configuration: its name, its
// calculation (the feature number) and the number of fixed steps it needs.
struct QL_LIB_EXPORT TQlConf
{
    TQlConf(const QString &name, int32_t id) : Name(name), ID(id) {}
    QString Name;
    int32_t ID;
    int32_t FS = 0;
};
using TQlConfList = std::vector<std::unique_ptr<TQlConf>>;
// The definitions of configuration confId in `table` (columns
// CfNumFeatures, CfName<n>, CfID<n>, CfFS<n>), at most maxCount of them (-1:
// all the row has columns for). An unknown configuration gives none.
QL_LIB_EXPORT TQlConfList QlReadConf(const QString &dbName, const QString &table, int32_t confId,
                                        int maxCount = -1);
// The definition at index (0-based), null outside the list.
QL_LIB_EXPORT const TQlConf *QlConfAt(const TQlConfList &list, int index);

// The factory of a level whose records are of class Rec.
template <class Rec>
std::function<std::unique_ptr<TQlDataRecord>()> QlRecordFactory()
{
    return [] { return std::make_unique<Rec>(); };
}

// Owned record lists of GetCurRangeList.
using TQlRecordList = std::vector<std::unique_ptr<TQlDataRecord>>;

// Whole-day periods as day numbers [from, until): the day of a date, its
// calendar week (Monday to Monday, ISO weeks across the year's end) and its
// month (December runs to 1 January of the next year).
struct TQlPeriod
{
    double from = 0;
    double until = 0;
};
QL_LIB_EXPORT TQlPeriod QlDayPeriod(double date);
QL_LIB_EXPORT TQlPeriod QlWeekPeriod(double date);
QL_LIB_EXPORT TQlPeriod QlMonthPeriod(double date);

// The navigator every module's hierarchy walks with: one table (index
// "NavIdx") and one current record per level, each level below the top
// restricted to the live rows (deleted flag 0) of the current record above.
// The ranges use only the deleted flag and the parent, so that SQLite
// answers them from the index and no name is cut off by an upper bound;
// names are ordered with the locale's collation (QlNameCollator), dates by
// the index.
//
// Editing: a caller changes a current record through its setters; the
// record reports the change and its level's table enters edit state (insert
// state for a new record). Nothing is written until SaveData. Every move
// (First, Last, Next, Prior) settles pending changes through SaveData(true)
// first. Operations that move a level without asking (GotoID, Refresh and
// the levels that follow a parent) write a pending change of the levels
// they move first, so that no edit is lost.
//
// A module subclasses it with its level table, its record classes and what
// it keeps besides (processors, tolerances, feature definitions).
class QL_LIB_EXPORT TQlNavigator
{
public:
    using DataChangeHandler = std::function<void(TQlNavigator *sender, int level)>;
    using SaveConfirmationHandler = std::function<TQlSaveConfirm(TQlNavigator *sender)>;

    // counterTable: the module's id counter table ("dinum"). Nothing is
    // opened until Open.
    TQlNavigator(const QString &dbName, std::vector<TQlNavLevel> levels, const QString &counterTable);
    virtual ~TQlNavigator();
    TQlNavigator(const TQlNavigator &) = delete;
    TQlNavigator &operator=(const TQlNavigator &) = delete;

    QString dbName() const { return m_dbName; }
    int LevelCount() const { return int(m_levels.size()); }
    const TQlNavLevel &LevelDef(int level) const { return m_levels[size_t(level)].def; }
    // The current record of a table level; null for any other number.
    TQlDataRecord *Record(int level) const;

    void SetOnDataChange(DataChangeHandler handler) { m_onDataChange = std::move(handler); }
    // The name of a level in the program language ("Daily test"), for the
    // message of a save that failed.
    void SetLevelNames(std::function<QString(int level)> names) { m_levelNames = std::move(names); }
    void SetOnSaveConfirmation(SaveConfirmationHandler handler) { m_onSaveConfirmation = std::move(handler); }

    // ---- Moving. First/Last/Next/Prior settle pending changes with
    // SaveData(true) first and do nothing when that answers false; then the
    // level's record is read, OnDataChange(level) fires and the levels below
    // follow. Next on the last and Prior on the first row stay there.
    void First(int level);
    void Last(int level);
    void Next(int level);
    void Prior(int level);
    // What a navigation button does: 0 First, 1 Prior, 2 Next, any other
    // Last.
    void Move(int level, int button);
    // The row with key id in the level's current range, without asking; an
    // id outside the range leaves the level where it is (read again).
    void GotoID(int level, int32_t id);
    // Re-ranges every level below `level` on its current record.
    void SyncDown(int level);
    void ReadRecData(int level);
    // Reads the level's rows again; it keeps its record while it is still
    // there, else takes the row at its place. The levels below follow.
    void Refresh(int level);
    // Reads the level's current record again as it is stored now, without
    // moving this or any other level and without OnDataChange: for a second
    // navigator that shows what another one writes. A pending change of the
    // record is left as it is; a record whose row is gone from the range
    // goes as Refresh puts it.
    void RereadRecord(int level);
    // Position of the current record in its range (-1 when empty) and the
    // range's size.
    int Position(int level) const;
    int RangeCount(int level) const;

    // ---- Saving.
    virtual bool HasChanged() const;
    // Nothing pending: true. Otherwise the answer is qscSave, or
    // OnSaveConfirmation's when confirm is true and it is set. Save writes
    // every changed level, top first (OnDataChange per level); undo drops
    // them and reads the stored rows again; cancel leaves everything pending
    // and answers false.
    bool SaveData(bool confirm);

    // ---- Creating and deleting.
    // The next id of the level from the counter table (the stored value;
    // the value plus one written back in one exclusive transaction). Up to
    // five attempts, NewIDDelay apart; -1 after the last failure, at once for
    // a level without a counter column. Never throws.
    virtual int32_t NewID(int level);
    int32_t NewIDOfColumn(const QString &counterColumn);
    // Turns the level's record into a new, empty record with a fresh id and
    // its parent key set to the current record above; the levels below
    // follow the new (empty) record. Written by the next SaveData. False,
    // with nothing changed (no record overwritten), when no id can be had.
    virtual bool NewRecord(int level);
    // Live rows of the level under `parent` whose date column lies in
    // [period.from, period.until).
    int CountInPeriod(int level, int32_t parent, const QString &dateColumn, const TQlPeriod &period) const;
    // Live rows of the level under the current record above whose date (the
    // level's order column) lies in period: the rule that keeps one test
    // per day or week (AddInPeriod); 0 without a record above.
    int CountInPeriod(int level, const TQlPeriod &period) const;
    // Marks the row deleted (its flag := 1 by an SQL update). A pending change
    // of that very record is dropped, so that saving it later cannot bring
    // the row back. The levels are not re-read: call Refresh.
    void DeleteRecord(int level, int32_t id);

    // Every record of the level's current range, freshly read, in the
    // level's order; `prepare` is called on each before it reads (to make it
    // display-only, for instance). The navigator does not move.
    TQlRecordList GetCurRangeList(int level, const std::function<void(TQlDataRecord &)> &prepare = {}) const;

    void SetNewIDDelay(int ms) { m_newIdDelayMs = ms; }

protected:
    // Opens the level tables and places every level: the top level's first
    // row, then each level below (SyncDown). Call from the subclass's
    // constructor, once its records can be made.
    void Open();
    // Hooks of SaveData: what the subclass keeps besides the level records
    // (a unit's processors), settled before the levels.
    virtual void SaveExtra() {}
    virtual void UndoExtra() {}
    // Adds and saves a record of the level under the current record above,
    // unless there is none or it already has a live row whose date (the
    // level's order column) lies in period; fill sets the new record's own
    // fields. False, with nothing added, then or when no id can be had.
    bool AddInPeriod(int level, const TQlPeriod &period, const std::function<void()> &fill);
    // Refresh lets the levels below follow only when the level's record
    // changed (its id), so that they keep their places otherwise.
    void SetRefreshFollowsOnlyOnChange(bool value) { m_refreshFollowsOnlyOnChange = value; }
    // Refresh reads the levels below again too: each keeps its record while
    // the level above kept its own and the record is still in range, else
    // goes where following its parent puts it.
    void SetRefreshKeepsLevelsBelow(bool value) { m_refreshKeepsBelow = value; }
    // The key a level's range follows: the parent level's current record
    // unless the subclass ranges a level otherwise.
    virtual int32_t RangeParent(int level) const;
    // Called once a level's record was written (by SaveData or before a
    // move without asking).
    virtual void AfterPost(int /*level*/) {}
    bool IsPending(int level) const;
    // Writes the level's pending change without asking (AfterPost follows).
    void PostLevel(int level);
    void PlaceAt(int level, int pos);
    void FireDataChange(int level);
    QlTable &Table(int level) const { return *m_levels[size_t(level)].table; }

private:
    struct Level
    {
        TQlNavLevel def;
        std::unique_ptr<QlTable> table;
        std::unique_ptr<TQlDataRecord> record;
        QVector<int32_t> order;   // keys of the current range in navigation order
        int pos = -1;
    };

    void SetRangeOf(int level, QlTable &table) const;
    void SavePendingBelow(int level, bool includeSelf);
    // Runs work as one transaction of the navigator's database; see
    // TQlSaveJournal for the records' flags.
    void SaveAsOne(const std::function<void()> &work);
    // The record a failed save names: level name and the record's own name.
    QString FailedRecordText() const;
    void ApplyRange(int level);
    void RebuildOrder(int level);
    void MoveTo(int level, int pos);
    void FollowParent(int level);
    void RefreshBelow(int level);
    void OnRecordChanged(int level);
    int32_t ParentKey(int level) const;

    QString m_dbName;
    QString m_counterTable;
    std::vector<Level> m_levels;
    DataChangeHandler m_onDataChange;
    SaveConfirmationHandler m_onSaveConfirmation;
    std::function<QString(int)> m_levelNames;
    int m_postingLevel = -1;   // the level whose row is being written
    int m_newIdDelayMs = 500;
    bool m_refreshFollowsOnlyOnChange = false;
    bool m_refreshKeepsBelow = false;
};

// A module's handlers, typed with its own navigator class, level and answer,
// as the shared navigator takes them; an empty handler stays empty.
template <class Nav, class Level>
TQlNavigator::DataChangeHandler QlDataChangeOf(std::function<void(Nav *, Level)> handler)
{
    if (!handler)
        return {};
    return [handler = std::move(handler)](TQlNavigator *sender, int level) {
        handler(static_cast<Nav *>(sender), Level(level));
    };
}

template <class Nav, class Answer>
TQlNavigator::SaveConfirmationHandler QlSaveConfirmationOf(std::function<Answer(Nav *)> handler)
{
    if (!handler)
        return {};
    return [handler = std::move(handler)](TQlNavigator *sender) {
        return TQlSaveConfirm(handler(static_cast<Nav *>(sender)));
    };
}

#endif
