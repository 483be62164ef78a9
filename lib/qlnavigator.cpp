// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlnavigator.h"

#include "qlfailuretext.h"

#include "calendarweek.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlnamecollator.h"
#include "qlnewid.h"
#include "qltdatetime.h"

#include <QHash>
#include <QVariantList>

#include <algorithm>
#include <cmath>

// ------------------------------------------------------------------ periods

TQlPeriod QlDayPeriod(double date)
{
    const double day = std::floor(date);
    return {day, day + 1};
}

TQlPeriod QlWeekPeriod(double date)
{
    const QDate d = QlTDateTime::toDate(date);
    const TQlCalendarWeek week = DateToWeek(d);
    const double monday = QlTDateTime::fromDate(WeekToDate(week.week, week.year));
    return {monday, monday + 7};
}

TQlPeriod QlMonthPeriod(double date)
{
    const QDate d = QlTDateTime::toDate(date);
    const QDate first(d.year(), d.month(), 1);
    return {QlTDateTime::fromDate(first), QlTDateTime::fromDate(first.addMonths(1))};
}

// --------------------------------------------------------- feature definitions

namespace {

// The feature number of a column "<prefix><n>" (any case), 0 when the name
// is not of that form.
int featureNumber(const QString &column, QLatin1StringView prefix)
{
    if (column.size() <= prefix.size() || column.size() > prefix.size() + 4
        || !column.startsWith(prefix, Qt::CaseInsensitive) || column.at(prefix.size()) == u'0')
        return 0;
    int n = 0;
    for (qsizetype i = prefix.size(); i < column.size(); ++i) {
        const char16_t c = column.at(i).unicode();
        if (c < u'0' || c > u'9')
            return 0;
        n = n * 10 + (c - u'0');
    }
    return n;
}

} // namespace

TQlConfList QlReadConf(const QString &dbName, const QString &table, int32_t confId, int maxCount)
{
    TQlConfList list;
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select * from %1 where CfID=:id:").arg(table));
    query.setParam(0, confId);
    query.open();
    if (query.isEmpty())
        return list;
    int count = std::max(query.fieldByName(QStringLiteral("CfNumFeatures")).asInteger(), 0);
    if (maxCount >= 0)
        count = std::min(count, maxCount);
    // The row has three columns per feature; their places are found in one
    // pass over the names rather than by three look-ups per feature.
    struct Places
    {
        int name = -1, id = -1, fs = -1;
    };
    const QStringList columns = query.fieldNames();
    // A feature needs a column of its own: a damaged count in the row
    // cannot ask for more places than the row has columns.
    count = std::min(count, int(columns.size()));
    QVector<Places> places(count + 1);
    for (int c = 0; c < columns.size(); ++c) {
        const QString &column = columns.at(c);
        // As in a look-up by name, the first of two names that differ only
        // in case wins.
        const auto place = [c](int &at) {
            if (at < 0)
                at = c;
        };
        if (int n = featureNumber(column, QLatin1StringView("CfName")); n > 0 && n <= count)
            place(places[n].name);
        else if (int n = featureNumber(column, QLatin1StringView("CfID")); n > 0 && n <= count)
            place(places[n].id);
        else if (int n = featureNumber(column, QLatin1StringView("CfFS")); n > 0 && n <= count)
            place(places[n].fs);
    }
    const auto column = [&query](int place, const QString &name) {
        // A missing column is reported as a look-up by name reports it.
        return place >= 0 ? query.field(place) : query.fieldByName(name);
    };
    for (int i = 1; i <= count; ++i) {
        // A count beyond the row's columns has nothing more to give.
        if (places[i].name < 0)
            break;
        const QString n = QString::number(i);
        auto conf = std::make_unique<TQlConf>(query.field(places[i].name).asString(),
                                              column(places[i].id, QStringLiteral("CfID") + n).asInteger());
        conf->FS = column(places[i].fs, QStringLiteral("CfFS") + n).asInteger();
        list.push_back(std::move(conf));
    }
    return list;
}

const TQlConf *QlConfAt(const TQlConfList &list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].get() : nullptr;
}

// ---------------------------------------------------------------- navigator

TQlNavLevel QlNavLevelOf(const char *table, const char *idColumn, const char *parentColumn, int parentLevel,
                         const char *deletedColumn, const char *orderColumn, bool orderByName,
                         const QString &counterColumn, std::function<std::unique_ptr<TQlDataRecord>()> factory)
{
    TQlNavLevel l;
    l.table = QLatin1String(table);
    l.idColumn = QLatin1String(idColumn);
    l.parentColumn = QLatin1String(parentColumn);
    l.parentLevel = parentLevel;
    l.deletedColumn = QLatin1String(deletedColumn);
    l.orderColumn = QLatin1String(orderColumn);
    l.orderByName = orderByName;
    l.startAtNewest = !orderByName;
    l.counterColumn = counterColumn;
    l.factory = std::move(factory);
    return l;
}

TQlNavigator::TQlNavigator(const QString &dbName, std::vector<TQlNavLevel> levels, const QString &counterTable)
    : m_dbName(dbName), m_counterTable(counterTable)
{
    m_levels.resize(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        Level &l = m_levels[i];
        l.def = std::move(levels[i]);
        l.record = l.def.factory();
        const int level = int(i);
        l.record->SetOnChange([this, level](TQlDataRecord *) { OnRecordChanged(level); });
    }
}

TQlNavigator::~TQlNavigator() = default;

TQlDataRecord *TQlNavigator::Record(int level) const
{
    if (level < 0 || level >= LevelCount())
        return nullptr;
    return m_levels[size_t(level)].record.get();
}

void TQlNavigator::Open()
{
    for (int i = 0; i < LevelCount(); ++i) {
        Level &l = m_levels[size_t(i)];
        l.table = std::make_unique<QlTable>(m_dbName, l.def.table);
        l.table->setIndexName(QStringLiteral("NavIdx"));
    }
    // Each table opens on its range (ApplyRange), so that no level ever
    // reads the rows of its whole table.
    for (int i = 0; i < LevelCount(); ++i)
        if (m_levels[size_t(i)].def.parentLevel < 0) {
            ApplyRange(i);
            RebuildOrder(i);
            PlaceAt(i, 0);
            ReadRecData(i);
            SyncDown(i);
        }
}

int32_t TQlNavigator::ParentKey(int level) const
{
    const int parent = m_levels[size_t(level)].def.parentLevel;
    return parent < 0 ? -1 : m_levels[size_t(parent)].record->ID();
}

void TQlNavigator::SetRangeOf(int level, QlTable &table) const
{
    const TQlNavLevel &def = m_levels[size_t(level)].def;
    const int32_t parent = RangeParent(level);
    if (def.parentLevel < 0)
        table.setRange({0}, {0});
    else if (def.emptyWithoutParent && parent == -1)
        table.setRange({1}, {0});
    else
        table.setRange({0, parent}, {0, parent});
}

int32_t TQlNavigator::RangeParent(int level) const
{
    return ParentKey(level);
}

void TQlNavigator::ApplyRange(int level)
{
    // A new range replaces the old one: the rows are read once, and only
    // the range's.
    QlTable &table = *m_levels[size_t(level)].table;
    SetRangeOf(level, table);
    if (!table.isActive())
        table.open();
}

namespace {

// The keys of the table's rows in navigation order: names by the locale's
// collation, dates by the index.
QVector<int32_t> orderedKeys(QlTable &table, const TQlNavLevel &def)
{
    QVector<int32_t> order;
    if (table.isEmpty())
        return order;
    const QlField id = table.fieldByName(def.idColumn);
    if (def.orderByName) {
        // The index orders names by their bytes; the navigator orders them
        // with the locale's collation.
        const QlField name = table.fieldByName(def.orderColumn);
        struct Key
        {
            QString name;
            double tie;
            int32_t id;
            int rank;
        };
        QVector<Key> keyed;
        QHash<QString, int> ranks;   // each distinct name; its rank below
        for (table.first(); !table.eof(); table.next()) {
            keyed.append({name.asString(), def.tieBreak ? def.tieBreak(table) : 0.0, id.asInteger(), 0});
            ranks.insert(keyed.constLast().name, 0);
        }
        // Many rows share a name (single measurements repeat theirs): the
        // collation, far dearer than a number, compares distinct names only.
        // Names it holds equal share a rank, so the order is the one a
        // comparison of the names themselves gives.
        QStringList distinct = ranks.keys();
        const QCollator collator = QlNameCollator();
        std::sort(distinct.begin(), distinct.end(),
                  [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        int rank = 0;
        for (int i = 0; i < distinct.size(); ++i) {
            if (i > 0 && collator.compare(distinct.at(i - 1), distinct.at(i)) != 0)
                ++rank;
            ranks[distinct.at(i)] = rank;
        }
        for (Key &key : keyed)
            key.rank = ranks.value(key.name);
        std::stable_sort(keyed.begin(), keyed.end(), [](const Key &a, const Key &b) {
            return a.rank != b.rank ? a.rank < b.rank : a.tie < b.tie;
        });
        for (const Key &entry : std::as_const(keyed))
            order.append(entry.id);
    } else {
        for (table.first(); !table.eof(); table.next())
            order.append(id.asInteger());
    }
    return order;
}

} // namespace

void TQlNavigator::RebuildOrder(int level)
{
    Level &l = m_levels[size_t(level)];
    l.order = orderedKeys(*l.table, l.def);
    if (l.order.isEmpty())
        l.pos = -1;
}

void TQlNavigator::PlaceAt(int level, int pos)
{
    Level &l = m_levels[size_t(level)];
    if (l.order.isEmpty()) {
        l.pos = -1;
        return;
    }
    l.pos = std::clamp(pos, 0, int(l.order.size()) - 1);
    l.table->locate({l.def.idColumn}, {l.order.at(l.pos)});
}

void TQlNavigator::ReadRecData(int level)
{
    Level &l = m_levels[size_t(level)];
    l.record->ReadFields(*l.table);
}

void TQlNavigator::FireDataChange(int level)
{
    if (m_onDataChange)
        m_onDataChange(this, level);
}

bool TQlNavigator::IsPending(int level) const
{
    const Level &l = m_levels[size_t(level)];
    if (!l.table || !l.table->isActive())
        return false;
    const QlDataSet::State s = l.table->state();
    // A changed record whose table is not editing (its edit could not start,
    // or a write failed) is pending as well: it is written, not lost.
    return s == QlDataSet::State::Edit || s == QlDataSet::State::Insert
           || (l.record->HasChanged() && l.record->IsValid());
}

void TQlNavigator::PostLevel(int level)
{
    Level &l = m_levels[size_t(level)];
    QlTable &table = *l.table;
    TQlDataRecord &record = *l.record;
    const int32_t id = record.ID();
    const bool wasNew = record.IsNew();
    if (table.state() == QlDataSet::State::Browse) {
        if (wasNew) {
            table.insert();
        } else {
            if (!table.locate({l.def.idColumn}, {id}))
                throw QlDatabaseError(QStringLiteral("The record %1 of table \"%2\" is no longer there.")
                                          .arg(id)
                                          .arg(l.def.table));
            table.edit();
        }
    }
    // The record stays changed until its row is committed: a field that
    // cannot be written or a post that fails leaves it pending, and the
    // next save tries again.
    TQlSaveJournal journal;
    m_postingLevel = level;
    try {
        record.WriteFields(table);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
    m_postingLevel = -1;
    journal.Commit();
    // The new or renamed row takes its place in the order.
    RebuildOrder(level);
    const int pos = int(l.order.indexOf(id));
    if (pos >= 0) {
        PlaceAt(level, pos);
    } else {
        // The record left its range (another parent): the level stands on
        // the row now at its place, so that the record and its table agree.
        PlaceAt(level, l.pos);
        ReadRecData(level);
        SyncDown(level);
    }
    AfterPost(level);
}

void TQlNavigator::SavePendingBelow(int level, bool includeSelf)
{
    for (int i = 0; i < LevelCount(); ++i) {
        // Only levels below `level` (following parents upwards).
        bool below = includeSelf && i == level;
        for (int p = m_levels[size_t(i)].def.parentLevel; p >= 0 && !below; p = m_levels[size_t(p)].def.parentLevel)
            below = p == level;
        if (below && IsPending(i))
            SaveAsOne([this, i] { PostLevel(i); });
    }
}

void TQlNavigator::SaveAsOne(const std::function<void()> &work)
{
    // One transaction: a failure anywhere rolls back every row of it and
    // leaves every record of it pending.
    TQlSaveJournal journal;
    m_postingLevel = -1;
    const auto cancelEdits = [this] {
        for (Level &l : m_levels)
            if (l.table && l.table->isActive()
                && (l.table->state() == QlDataSet::State::Edit || l.table->state() == QlDataSet::State::Insert))
                l.table->cancel();
    };
    try {
        QlDatabase::runExclusive(m_dbName, work);
    } catch (const std::exception &e) {
        cancelEdits();
        // The user learns which record was not saved and why, in the
        // program language; the database's text and statement go to the log.
        const QString what = FailedRecordText();
        m_postingLevel = -1;
        throw QlException(QlNotSavedText(what, e), QlFailureLogText(e));
    } catch (...) {
        cancelEdits();
        m_postingLevel = -1;
        throw;
    }
    journal.Commit();
}

QString TQlNavigator::FailedRecordText() const
{
    int level = m_postingLevel;
    for (int i = 0; level < 0 && i < LevelCount(); ++i)
        if (IsPending(i))
            level = i;
    if (level < 0)
        return {};
    const TQlDataRecord *record = m_levels[size_t(level)].record.get();
    const QString name = m_levelNames ? m_levelNames(level) : QString();
    const QString own = record ? record->DisplayName() : QString();
    return (name + QLatin1Char(' ') + own).trimmed();
}

void TQlNavigator::MoveTo(int level, int pos)
{
    if (level < 0 || level >= LevelCount() || !SaveData(true))
        return;
    PlaceAt(level, pos);
    ReadRecData(level);
    FireDataChange(level);
    SyncDown(level);
}

void TQlNavigator::First(int level)
{
    MoveTo(level, 0);
}

void TQlNavigator::Last(int level)
{
    if (level >= 0 && level < LevelCount())
        MoveTo(level, int(m_levels[size_t(level)].order.size()) - 1);
}

void TQlNavigator::Next(int level)
{
    if (level >= 0 && level < LevelCount())
        MoveTo(level, m_levels[size_t(level)].pos + 1);
}

void TQlNavigator::Prior(int level)
{
    if (level >= 0 && level < LevelCount())
        MoveTo(level, std::max(0, m_levels[size_t(level)].pos - 1));
}

void TQlNavigator::Move(int level, int button)
{
    switch (button) {
    case 0:
        First(level);
        break;
    case 1:
        Prior(level);
        break;
    case 2:
        Next(level);
        break;
    default:
        Last(level);
        break;
    }
}

void TQlNavigator::GotoID(int level, int32_t id)
{
    if (level < 0 || level >= LevelCount())
        return;
    SavePendingBelow(level, true);
    Level &l = m_levels[size_t(level)];
    const int pos = int(l.order.indexOf(id));
    PlaceAt(level, pos >= 0 ? pos : l.pos);
    ReadRecData(level);
    FireDataChange(level);
    SyncDown(level);
}

void TQlNavigator::FollowParent(int level)
{
    Level &l = m_levels[size_t(level)];
    ApplyRange(level);
    RebuildOrder(level);
    PlaceAt(level, l.def.startAtNewest ? int(l.order.size()) - 1 : 0);
    ReadRecData(level);
    FireDataChange(level);
}

void TQlNavigator::SyncDown(int level)
{
    if (level < 0 || level >= LevelCount())
        return;
    SavePendingBelow(level, false);
    for (int i = 0; i < LevelCount(); ++i)
        if (m_levels[size_t(i)].def.parentLevel == level) {
            FollowParent(i);
            SyncDown(i);
        }
}

void TQlNavigator::Refresh(int level)
{
    if (level < 0 || level >= LevelCount())
        return;
    SavePendingBelow(level, true);
    Level &l = m_levels[size_t(level)];
    const int32_t before = l.record->ID();
    // Setting the range reads the rows again.
    ApplyRange(level);
    RebuildOrder(level);
    const int pos = int(l.order.indexOf(before));
    PlaceAt(level, pos >= 0 ? pos : l.pos);
    ReadRecData(level);
    FireDataChange(level);
    if (m_refreshKeepsBelow && l.record->ID() == before)
        RefreshBelow(level);
    else if (!m_refreshFollowsOnlyOnChange || l.record->ID() != before)
        SyncDown(level);
}

void TQlNavigator::RereadRecord(int level)
{
    if (level < 0 || level >= LevelCount() || IsPending(level))
        return;
    Level &l = m_levels[size_t(level)];
    const int32_t id = l.record->ID();
    if (id == -1 || !l.table->isActive())
        return;
    // The range holds live rows only: a deleted row is gone after this.
    l.table->refresh();
    if (!l.table->locate({l.def.idColumn}, {id})) {
        Refresh(level);
        return;
    }
    ReadRecData(level);
}

void TQlNavigator::RefreshBelow(int level)
{
    for (int i = 0; i < LevelCount(); ++i) {
        Level &l = m_levels[size_t(i)];
        if (l.def.parentLevel != level)
            continue;
        const int32_t before = l.record->ID();
        ApplyRange(i);
        RebuildOrder(i);
        const int pos = before == -1 ? -1 : int(l.order.indexOf(before));
        PlaceAt(i, pos >= 0 ? pos : l.def.startAtNewest ? int(l.order.size()) - 1 : 0);
        ReadRecData(i);
        FireDataChange(i);
        if (l.record->ID() == before)
            RefreshBelow(i);
        else
            SyncDown(i);
    }
}

int TQlNavigator::Position(int level) const
{
    return m_levels[size_t(level)].pos;
}

int TQlNavigator::RangeCount(int level) const
{
    return int(m_levels[size_t(level)].order.size());
}

void TQlNavigator::OnRecordChanged(int level)
{
    Level &l = m_levels[size_t(level)];
    if (!l.table || l.table->state() != QlDataSet::State::Browse)
        return;
    if (l.record->IsNew()) {
        l.table->insert();
        return;
    }
    // Edit the record's own row: the table stands on it unless a caller
    // moved it meanwhile. A row that is gone is reported when saving.
    QlTable &table = *l.table;
    if (table.isEmpty() || table.eof() || table.fieldByName(l.def.idColumn).asInteger() != l.record->ID())
        if (!table.locate({l.def.idColumn}, {l.record->ID()}))
            return;
    table.edit();
}

bool TQlNavigator::HasChanged() const
{
    for (const Level &l : m_levels)
        if (l.record->HasChanged() && l.record->IsValid())
            return true;
    return false;
}

bool TQlNavigator::SaveData(bool confirm)
{
    if (!HasChanged())
        return true;
    TQlSaveConfirm answer = qscSave;
    if (confirm && m_onSaveConfirmation)
        answer = m_onSaveConfirmation(this);
    switch (answer) {
    case qscSave: {
        std::vector<int> posted;
        SaveAsOne([&] {
            SaveExtra();
            for (int i = 0; i < LevelCount(); ++i)
                if (IsPending(i)) {
                    PostLevel(i);
                    posted.push_back(i);
                }
        });
        // The pages are told once the save is committed.
        for (int i : posted)
            FireDataChange(i);
        return true;
    }
    case qscUndo: {
        UndoExtra();
        int top = -1;
        for (int i = 0; i < LevelCount(); ++i)
            if (IsPending(i)) {
                Level &l = m_levels[size_t(i)];
                const int32_t before = l.record->ID();
                l.table->cancel();
                PlaceAt(i, l.pos);
                ReadRecData(i);
                FireDataChange(i);
                if (top < 0 && l.record->ID() != before)
                    top = i;
            }
        // An undone new record gives way to the stored one: the levels below
        // follow it.
        if (top >= 0)
            SyncDown(top);
        return true;
    }
    case qscCancel:
        return false;
    }
    return false;
}

int32_t TQlNavigator::NewIDOfColumn(const QString &counterColumn)
{
    if (counterColumn.isEmpty())
        return -1;
    return QlNewID(m_dbName, m_counterTable, counterColumn, m_newIdDelayMs, 5);
}

int32_t TQlNavigator::NewID(int level)
{
    if (level < 0 || level >= LevelCount())
        return -1;
    return NewIDOfColumn(m_levels[size_t(level)].def.counterColumn);
}

bool TQlNavigator::NewRecord(int level)
{
    if (level < 0 || level >= LevelCount())
        return false;
    // A pending change of the level is written before its record is reused.
    if (!SaveData(false))
        return false;
    const int32_t id = NewID(level);
    if (id == -1)
        return false;
    Level &l = m_levels[size_t(level)];
    const int32_t parent = ParentKey(level);
    l.record->ClearRecord();
    l.record->SetNoUpdate(true);
    l.record->SetParentID(parent);
    l.record->SetNoUpdate(false);
    // Marks the record new and changed: its table enters insert state.
    l.record->SetID(id);
    SyncDown(level);
    return true;
}

int TQlNavigator::CountInPeriod(int level, int32_t parent, const QString &dateColumn, const TQlPeriod &period) const
{
    const TQlNavLevel &def = m_levels[size_t(level)].def;
    QlQuery query(m_dbName);
    // Deleted flag and parent first, as the index holds them.
    query.setSql(QStringLiteral("select count(*) as cnt from %1 where %2=0 and %3=:parent: and %4>=:dfrom: and "
                                "%4<:duntil:")
                     .arg(def.table, def.deletedColumn, def.parentColumn, dateColumn));
    query.setParam(QStringLiteral("parent"), parent);
    query.setParam(QStringLiteral("dfrom"), period.from);
    query.setParam(QStringLiteral("duntil"), period.until);
    query.open();
    const int count = query.fieldByName(QStringLiteral("cnt")).asInteger();
    query.close();
    return count;
}

int TQlNavigator::CountInPeriod(int level, const TQlPeriod &period) const
{
    if (level < 0 || level >= LevelCount())
        return 0;
    const TQlNavLevel &def = LevelDef(level);
    const TQlDataRecord *above = Record(def.parentLevel);
    const int32_t parent = above ? above->ID() : -1;
    return parent == -1 ? 0 : CountInPeriod(level, parent, def.orderColumn, period);
}

bool TQlNavigator::AddInPeriod(int level, const TQlPeriod &period, const std::function<void()> &fill)
{
    if (level < 0 || level >= LevelCount())
        return false;
    const TQlNavLevel &def = LevelDef(level);
    const TQlDataRecord *above = Record(def.parentLevel);
    const int32_t parent = above ? above->ID() : -1;
    if (parent == -1 || CountInPeriod(level, period) != 0)
        return false;
    if (!NewRecord(level))
        return false;
    fill();
    Record(level)->SetParentID(parent);
    SaveData(false);
    return true;
}

void TQlNavigator::DeleteRecord(int level, int32_t id)
{
    if (level < 0 || level >= LevelCount())
        return;
    Level &l = m_levels[size_t(level)];
    if (l.record->ID() == id && IsPending(level)) {
        l.table->cancel();
        l.record->SetHasChanged(false);
    }
    QlQuery query(m_dbName);
    query.setSql(QStringLiteral("update %1 set %2=1 where %3=:id:").arg(l.def.table, l.def.deletedColumn,
                                                                          l.def.idColumn));
    query.setParam(QStringLiteral("id"), id);
    query.execSql();
}

TQlRecordList TQlNavigator::GetCurRangeList(int level, const std::function<void(TQlDataRecord &)> &prepare) const
{
    TQlRecordList list;
    if (level < 0 || level >= LevelCount())
        return list;
    const Level &l = m_levels[size_t(level)];
    // A cursor of its own, so that the navigator's stays where it is.
    QlTable table(m_dbName, l.def.table);
    // The index the level walks (a subclass may have switched it).
    table.setIndexName(l.table ? l.table->indexName() : QStringLiteral("NavIdx"));
    SetRangeOf(level, table);
    // Read afresh: rows another navigator added since count too.
    auto take = [&](QlDataSet &row) {
        std::unique_ptr<TQlDataRecord> record = l.def.factory();
        if (prepare)
            prepare(*record);
        record->ReadFields(row);
        list.push_back(std::move(record));
    };
    if (!l.def.orderByName) {
        // The index's order is the navigation order: each record is filled
        // from its row as SQLite hands it out, and no row is kept.
        table.forEachRecord(take);
        return list;
    }
    table.open();
    for (int32_t id : orderedKeys(table, l.def)) {
        if (table.locate({l.def.idColumn}, {id}))
            take(table);
    }
    return list;
}
