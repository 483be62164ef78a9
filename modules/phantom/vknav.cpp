// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vknav.h"

#include "calendarweek.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlnamecollator.h"
#include "qlnewid.h"
#include "qltdatetime.h"

#include <QCollator>
#include <QDate>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr TVKDataLevel TableLevels[] = {dlGroup, dlMammo, dlNom, dlDaily, dlWeekly};
constexpr int NewIDAttempts = 5;

struct LevelInfo
{
    const char *table;
    const char *idColumn;
    const char *nameColumn;   // levels ordered by name; null for dated levels
    const char *deleteSql;
};

const LevelInfo Info[5] = {
    {"mag", "MgID", "MgName", "update mag set mgdeleted=1 where mgid=:id:"},
    {"maanl", "MaID", "MaName", "update maanl set madeleted=1 where maid=:id:"},
    {"man", "MnID", nullptr, "update man set mndeleted=1 where mnid=:id:"},
    {"mad", "MdID", nullptr, "update mad set mddeleted=1 where mdid=:id:"},
    {"maw", "MwID", nullptr, "update maw set mwdeleted=1 where mwid=:id:"},
};

bool IsTableLevel(TVKDataLevel level)
{
    return level >= dlGroup && level <= dlWeekly;
}

const LevelInfo &InfoOf(TVKDataLevel level)
{
    return Info[size_t(level)];
}

QString IdColumn(TVKDataLevel level)
{
    return QLatin1String(InfoOf(level).idColumn);
}

// The counter column of a level in "manum"; empty for dlYear.
QString CounterColumn(TVKDataLevel level)
{
    switch (level) {
    case dlGroup:
        return QStringLiteral("ntgid");
    case dlMammo:
        return QStringLiteral("ntmid");
    case dlNom:
        return QStringLiteral("ntnid");
    case dlDaily:
        return QStringLiteral("ntdid");
    case dlWeekly:
        return QStringLiteral("ntwid");
    case dlEntw:
        return QStringLiteral("nteid");
    case dlYear:
        break;
    }
    return QString();
}

// Sorts (name, payload) pairs by name; equal names keep the table's order.
template <class T>
void SortByName(QVector<std::pair<QString, T>> &keyed)
{
    const QCollator collator = QlNameCollator();
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
}

TVKDataRecord *MakeRecord(TVKDataLevel level)
{
    switch (level) {
    case dlGroup:
        return new TVKGroup;
    case dlMammo:
        return new TVKMammo;
    case dlNom:
        return new TVKNom;
    case dlDaily:
        return new TVKDaily;
    default:
        break;
    }
    return new TVKWeekly;
}

bool IsEditing(const QlTable &table)
{
    return table.state() == QlDataSet::State::Edit || table.state() == QlDataSet::State::Insert;
}

double DayOf(double date)
{
    return std::floor(date);
}

}   // namespace

// ---------------------------------------------------------------- creation

TVKNav::TVKNav(const QString &dbName)
    : m_dbName(dbName)
{
    Init();
    OpenLevels();
    GetConf(1);
}

TVKNav::TVKNav(const TVKNav *source)
    : m_dbName(source ? source->m_dbName : QStringLiteral("QuilDB"))
{
    Init();
    OpenLevels();
    GetConf(1);
    if (!source)
        return;
    for (TVKDataLevel level : TableLevels) {
        const int32_t id = source->Record(level)->ID();
        const int index = id == -1 ? -1 : int(L(level).order.indexOf(id));
        if (index < 0)
            continue;   // not stored yet (a pending new record) or out of range
        PlaceAt(level, index);
        ReadRecData(level);
        SyncDown(level);
    }
}

TVKNav::~TVKNav()
{
    try {
        SaveData(true);
    } catch (...) {
        // Nothing can be reported from here; the change is lost as by an undo.
    }
}

void TVKNav::Init()
{
    m_group = std::make_unique<TVKGroup>();
    m_mammo = std::make_unique<TVKMammo>();
    m_nom = std::make_unique<TVKNom>();
    m_daily = std::make_unique<TVKDaily>();
    m_weekly = std::make_unique<TVKWeekly>();
    for (TVKDataLevel level : TableLevels) {
        Record(level)->SetOnChange([this](TVKDataRecord *record) { OnDataRecChanged(record); });
        auto table = std::make_unique<QlTable>(m_dbName, QLatin1String(InfoOf(level).table));
        table->setIndexName(QStringLiteral("NavIdx"));
        L(level).table = std::move(table);
    }

    m_mammo->SetActFeat(0);
    QlQuery query(m_dbName);
    query.setSql(QStringLiteral("select * from maconf where mname=:name:"));
    query.setParam(0, QStringLiteral("actfeat"));
    query.open();
    if (!query.isEmpty())
        m_mammo->SetActFeat(query.fieldByName(QStringLiteral("mintval")).asInteger());
    query.close();

    ReadTols();
}

void TVKNav::OpenLevels()
{
    ApplyRange(dlGroup);
    PlaceAt(dlGroup, 0);
    ReadRecData(dlGroup);
    SyncDown(dlGroup);
}

TVKDataRecord *TVKNav::Record(TVKDataLevel level) const
{
    switch (level) {
    case dlGroup:
        return m_group.get();
    case dlMammo:
        return m_mammo.get();
    case dlNom:
        return m_nom.get();
    case dlDaily:
        return m_daily.get();
    case dlWeekly:
        return m_weekly.get();
    default:
        break;
    }
    return nullptr;
}

// ---------------------------------------------------------------- ranges and order

void TVKNav::RangeOf(TVKDataLevel level, QVariantList &start, QVariantList &end) const
{
    start = QVariantList{0};
    end = QVariantList{0};
    int32_t parent = 0;
    switch (level) {
    case dlMammo:
        parent = m_group->ID();
        break;
    case dlNom:
        parent = m_mammo->ID();
        break;
    case dlDaily:
    case dlWeekly:
        parent = m_nom->ID();
        break;
    default:
        // Groups: every live one. The range stops at the deleted flag, not
        // at a run of "z", so that no name sorts out of sight.
        return;
    }
    if (parent == -1) {
        // No parent record: nothing to show, not the rows that lost theirs.
        start = QVariantList{1};
        return;
    }
    start.append(parent);
    end.append(parent);
}

void TVKNav::ApplyRange(TVKDataLevel level)
{
    PostLevel(level);
    QVariantList start;
    QVariantList end;
    RangeOf(level, start, end);
    QlTable &table = *L(level).table;
    table.setRange(start, end);
    if (!table.isActive())
        table.open();
    RebuildOrder(level);
}

void TVKNav::RebuildOrder(TVKDataLevel level)
{
    Level &l = L(level);
    QlTable &table = *l.table;
    const QlField id = table.fieldByName(IdColumn(level));
    l.order.clear();
    if (const char *nameColumn = InfoOf(level).nameColumn) {
        // The index orders names by their bytes; the navigator orders them
        // with the locale's collation.
        const QlField name = table.fieldByName(QLatin1String(nameColumn));
        QVector<std::pair<QString, int32_t>> keyed;
        for (table.first(); !table.eof(); table.next())
            keyed.append({name.asString(), id.asInteger()});
        SortByName(keyed);
        for (const auto &entry : std::as_const(keyed))
            l.order.append(entry.second);
    } else {
        for (table.first(); !table.eof(); table.next())
            l.order.append(id.asInteger());
    }
    if (l.pos >= l.order.size())
        l.pos = int(l.order.size()) - 1;
    if (l.pos < 0 && !l.order.isEmpty())
        l.pos = 0;
    if (l.pos >= 0)
        table.locate({IdColumn(level)}, {l.order.at(l.pos)});
}

void TVKNav::PlaceAt(TVKDataLevel level, int pos)
{
    Level &l = L(level);
    if (l.order.isEmpty()) {
        l.pos = -1;
        return;
    }
    l.pos = std::clamp(pos, 0, int(l.order.size()) - 1);
    l.table->locate({IdColumn(level)}, {l.order.at(l.pos)});
}

// ---------------------------------------------------------------- events

void TVKNav::FireDataChange(TVKDataLevel level)
{
    if (m_onDataChange)
        m_onDataChange(this, level);
}

void TVKNav::OnDataRecChanged(TVKDataRecord *record)
{
    for (TVKDataLevel level : TableLevels) {
        if (Record(level) != record)
            continue;
        QlTable &table = *L(level).table;
        if (!table.isActive() || IsEditing(table))
            return;
        if (record->IsNew()) {
            table.insert();
            return;
        }
        // Edit the record's own row: the table stands on it unless a caller
        // moved it meanwhile.
        const QlField id = table.fieldByName(IdColumn(level));
        if (table.isEmpty() || table.eof() || id.asInteger() != record->ID()) {
            if (!table.locate({IdColumn(level)}, {record->ID()}))
                return;   // SaveLevel reports it
        }
        table.edit();
        return;
    }
}

// ---------------------------------------------------------------- moving

void TVKNav::ReadRecData(TVKDataLevel level)
{
    if (IsTableLevel(level))
        Record(level)->ReadFields(*L(level).table);
}

void TVKNav::MoveTo(TVKDataLevel level, int pos)
{
    PlaceAt(level, pos);
    ReadRecData(level);
    FireDataChange(level);
    SyncDown(level);
}

void TVKNav::First(TVKDataLevel level)
{
    if (!IsTableLevel(level) || !SaveData(true))
        return;
    MoveTo(level, 0);
}

void TVKNav::Last(TVKDataLevel level)
{
    if (!IsTableLevel(level) || !SaveData(true))
        return;
    MoveTo(level, int(L(level).order.size()) - 1);
}

void TVKNav::Next(TVKDataLevel level)
{
    if (!IsTableLevel(level) || !SaveData(true))
        return;
    MoveTo(level, L(level).pos + 1);
}

void TVKNav::Prior(TVKDataLevel level)
{
    if (!IsTableLevel(level) || !SaveData(true))
        return;
    MoveTo(level, std::max(L(level).pos - 1, 0));
}

void TVKNav::GotoID(TVKDataLevel level, int32_t id)
{
    if (!IsTableLevel(level))
        return;
    PostLevel(level);
    const int index = int(L(level).order.indexOf(id));
    MoveTo(level, index >= 0 ? index : L(level).pos);
}

void TVKNav::FollowParent(TVKDataLevel level)
{
    ApplyRange(level);
    PlaceAt(level, level == dlMammo ? 0 : int(L(level).order.size()) - 1);
    ReadRecData(level);
    FireDataChange(level);
}

void TVKNav::SyncDown(TVKDataLevel level)
{
    if (level == dlGroup)
        FollowParent(dlMammo);
    if (level == dlGroup || level == dlMammo)
        FollowParent(dlNom);
    if (level == dlGroup || level == dlMammo || level == dlNom) {
        FollowParent(dlDaily);
        FollowParent(dlWeekly);
    }
}

void TVKNav::Refresh(TVKDataLevel level)
{
    if (!IsTableLevel(level))
        return;
    Level &l = L(level);
    PostLevel(level);
    const int32_t oldId = Record(level)->ID();
    l.table->refresh();
    RebuildOrder(level);
    const int index = oldId == -1 ? -1 : int(l.order.indexOf(oldId));
    PlaceAt(level, index >= 0 ? index : std::max(l.pos, 0));
    ReadRecData(level);
    FireDataChange(level);
    if (Record(level)->ID() != oldId)
        SyncDown(level);
}

// ---------------------------------------------------------------- saving

bool TVKNav::IsPending(TVKDataLevel level) const
{
    const TVKDataRecord *record = Record(level);
    return IsEditing(*L(level).table) || (record->HasChanged() && record->IsValid());
}

bool TVKNav::HasChanged() const
{
    // A level without a row reads as a cleared record that calls itself
    // changed; it holds nothing to save.
    for (TVKDataLevel level : TableLevels) {
        const TVKDataRecord *record = Record(level);
        if (record->HasChanged() && record->IsValid())
            return true;
    }
    return m_mammo->EntwHasChanged();
}

void TVKNav::SaveLevel(TVKDataLevel level)
{
    Level &l = L(level);
    QlTable &table = *l.table;
    TVKDataRecord *record = Record(level);
    const bool wasNew = record->IsNew();
    if (!IsEditing(table)) {
        if (wasNew) {
            table.insert();
        } else {
            if (!table.locate({IdColumn(level)}, {record->ID()}))
                throw EVKNavException(1, QStringLiteral("The record %1 of table \"%2\" is no longer there.")
                                             .arg(record->ID())
                                             .arg(QLatin1String(InfoOf(level).table)));
            table.edit();
        }
    }
    record->WriteFields(table);
    try {
        table.post();
    } catch (...) {
        // Still pending: the next save tries again.
        record->SetNoUpdate(true);
        record->SetIsNew(wasNew);
        record->SetHasChanged(true);
        record->SetNoUpdate(false);
        throw;
    }
    RebuildOrder(level);
    const int index = int(l.order.indexOf(record->ID()));
    if (index >= 0) {
        PlaceAt(level, index);
    } else {
        // The record left its range (another parent): the level stands on the
        // row now at its place, so that the record and its table agree.
        PlaceAt(level, l.pos);
        ReadRecData(level);
        SyncDown(level);
    }
}

void TVKNav::PostLevel(TVKDataLevel level)
{
    if (!L(level).table->isActive() || !IsPending(level))
        return;
    SaveLevel(level);
}

bool TVKNav::SaveData(bool confirm)
{
    if (!HasChanged())
        return true;
    TVKSaveConfirm answer = scSave;
    if (confirm && m_onSaveConfirmation)
        answer = m_onSaveConfirmation(this);
    switch (answer) {
    case scSave:
        m_mammo->SaveEntw();
        for (TVKDataLevel level : TableLevels) {
            if (!IsPending(level))
                continue;
            SaveLevel(level);
            FireDataChange(level);
        }
        return true;
    case scUndo: {
        m_mammo->UndoEntw();
        int top = -1;
        for (TVKDataLevel level : TableLevels) {
            if (!IsPending(level))
                continue;
            const int32_t before = Record(level)->ID();
            L(level).table->cancel();
            PlaceAt(level, L(level).pos);
            ReadRecData(level);
            FireDataChange(level);
            if (top < 0 && Record(level)->ID() != before)
                top = level;
        }
        // An undone new record gives way to the stored one: the levels below
        // follow it.
        if (top >= 0)
            SyncDown(TVKDataLevel(top));
        return true;
    }
    case scCancel:
        break;
    }
    return false;
}

// ---------------------------------------------------------------- new ids and records

int32_t TVKNav::NewID(TVKDataLevel level)
{
    const QString column = CounterColumn(level);
    if (column.isEmpty())
        return -1;   // no counter: no attempt could succeed
    return QlNewID(m_dbName, QStringLiteral("manum"), column, m_newIdDelayMs, NewIDAttempts);
}

bool TVKNav::NewRecord(TVKDataLevel level, bool createEntw)
{
    if (!IsTableLevel(level))
        return false;
    // A pending change of the level is written before its record is reused.
    PostLevel(level);
    const int32_t id = NewID(level);
    if (id == -1)
        return false;
    int32_t entwId = -1;
    if (level == dlMammo) {
        // Without a processor id the new unit would name a processor row
        // that cannot exist (or one stored under id -1): no unit then.
        entwId = NewID(dlEntw);
        if (entwId == -1)
            return false;
    }

    TVKDataRecord *record = Record(level);
    record->ClearRecord();
    record->SetID(id);   // reports the change: the table enters insert state
    switch (level) {
    case dlGroup:
        SyncDown(dlGroup);
        break;
    case dlMammo: {
        m_mammo->SetParentID(m_group->ID());
        m_mammo->SetStdEntw(entwId);
        if (createEntw) {
            QlTable table(m_dbName, QStringLiteral("maem.db"));
            table.open();
            table.insert();
            table.fieldByName(QStringLiteral("MeID")).setAsInteger(entwId);
            table.fieldByName(QStringLiteral("MeFkmaid")).setAsInteger(id);
            table.fieldByName(QStringLiteral("MeDeleted")).setAsInteger(0);
            table.fieldByName(QStringLiteral("MeDate")).setAsTDateTime(QlTDateTime::fromDate(QDate::currentDate()));
            table.fieldByName(QStringLiteral("MeName")).setAsString(GetLText(423));
            table.post();
            table.close();
            m_mammo->ReadEMList();
        }
        SyncDown(dlMammo);
        break;
    }
    case dlNom:
        m_nom->SetParentID(m_mammo->ID());
        SyncDown(dlNom);
        break;
    case dlDaily:
        m_daily->SetParentID(m_nom->ID());
        break;
    case dlWeekly:
        m_weekly->SetParentID(m_nom->ID());
        break;
    default:
        break;
    }
    return true;
}

int TVKNav::CountLive(const QString &sql, int32_t parent, double from, double until) const
{
    QlQuery query(m_dbName);
    query.setSql(sql);
    query.setParam(0, from);
    query.setParam(1, until);
    query.setParam(2, parent);
    query.open();
    const int count = query.fieldByName(QStringLiteral("cnt")).asInteger();
    query.close();
    return count;
}

bool TVKNav::AddDated(TVKDataLevel level, double date, int32_t entwId)
{
    if (!NewRecord(level, true))
        return false;
    switch (level) {
    case dlNom:
        m_nom->SetDate(date);
        m_nom->SetParentID(m_mammo->ID());
        break;
    case dlDaily:
        m_daily->SetDate(date);
        m_daily->SetParentID(m_nom->ID());
        m_daily->SetEntwMasch(entwId);
        break;
    default:
        m_weekly->SetDate(date);
        m_weekly->SetParentID(m_nom->ID());
        break;
    }
    SaveData(false);
    return true;
}

bool TVKNav::NewNom(double date)
{
    if (!m_mammo->IsValid() || !std::isfinite(date))
        return false;
    const double day = DayOf(date);
    if (CountLive(QStringLiteral("select count(*) as cnt from man where mndeleted=0 and mndate>=:mndate: and "
                                 "mndate<:mndate2: and mnfkmaid=:maid:"),
                  m_mammo->ID(), day, day + 1.0)
        != 0)
        return false;
    return AddDated(dlNom, date, -1);
}

bool TVKNav::NewDaily(double date, int32_t entwId)
{
    if (!m_nom->IsValid() || !std::isfinite(date))
        return false;
    const double day = DayOf(date);
    if (CountLive(QStringLiteral("select count(*) as cnt from mad where mddeleted=0 and mddate>=:mndate: and "
                                 "mddate<:mndate2: and mdfkmnid=:mnid:"),
                  m_nom->ID(), day, day + 1.0)
        != 0)
        return false;
    return AddDated(dlDaily, date, entwId);
}

bool TVKNav::NewWeekly(double date)
{
    if (!m_nom->IsValid() || !std::isfinite(date))
        return false;
    const CalendarWeek week = DateToWeek(QlTDateTime::toDate(DayOf(date)));
    const double monday = QlTDateTime::fromDate(WeekToDate(week.week, week.year));
    if (CountLive(QStringLiteral("select count(*) as cnt from maw where mwdeleted=0 and mwdate>=:mwdate: and "
                                 "mwdate<:tdate: and mwfkmnid=:mnid:"),
                  m_nom->ID(), monday, monday + 7.0)
        != 0)
        return false;
    return AddDated(dlWeekly, date, -1);
}

void TVKNav::DeleteRecord(TVKDataLevel level, int32_t id)
{
    if (!IsTableLevel(level))
        return;
    TVKDataRecord *record = Record(level);
    if (record->ID() == id && IsPending(level)) {
        // Saving this change later would write the row back as live.
        L(level).table->cancel();
        PlaceAt(level, L(level).pos);
        ReadRecData(level);
        FireDataChange(level);
        if (record->ID() != id)
            SyncDown(level);
    }
    QlQuery query(m_dbName);
    query.setSql(QLatin1String(InfoOf(level).deleteSql));
    query.setParam(0, id);
    query.execSql();
}

// ---------------------------------------------------------------- lists

TVKRecordList TVKNav::GetCurRangeList(TVKDataLevel level, bool full) const
{
    TVKRecordList list;
    if (!IsTableLevel(level))
        return list;
    // A table of its own: the navigator's table neither moves nor posts.
    QlTable table(m_dbName, QLatin1String(InfoOf(level).table));
    table.setIndexName(QStringLiteral("NavIdx"));
    QVariantList start;
    QVariantList end;
    RangeOf(level, start, end);
    table.setRange(start, end);
    table.open();
    try {
        for (table.first(); !table.eof(); table.next()) {
            TVKDataRecord *record = MakeRecord(level);
            list.append(record);
            if (level == dlMammo && !full)
                record->SetDisplayOnly(true);
            record->ReadFields(table);
        }
    } catch (...) {
        FreeRangeList(list);
        throw;
    }
    if (InfoOf(level).nameColumn) {
        QVector<std::pair<QString, TVKDataRecord *>> keyed;
        for (TVKDataRecord *record : std::as_const(list))
            keyed.append({record->DisplayName(), record});
        SortByName(keyed);
        for (int i = 0; i < keyed.size(); ++i)
            list[i] = keyed.at(i).second;
    }
    return list;
}

void TVKNav::FreeRangeList(TVKRecordList &list)
{
    qDeleteAll(list);
    list.clear();
}

// ---------------------------------------------------------------- features

void TVKNav::GetConf(int32_t confId)
{
    m_featureDefs.clear();
    QlTable table(m_dbName, QStringLiteral("macconf.db"));
    table.open();
    if (!table.findKey({confId}))
        return;
    const int count = std::max(table.fieldByName(QStringLiteral("CfNumFeatures")).asInteger(), 0);
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        // A count beyond the table's columns has nothing more to give.
        if (!table.hasField(QStringLiteral("CfName") + n))
            break;
        auto conf = std::make_unique<TConf>(table.fieldByName(QStringLiteral("CfName") + n).asString(),
                                            table.fieldByName(QStringLiteral("CfID") + n).asInteger());
        conf->FS = table.fieldByName(QStringLiteral("CfFS") + n).asInteger();
        m_featureDefs.push_back(std::move(conf));
    }
}

const TConf *TVKNav::GetFeatureDef(int index) const
{
    if (index < 0 || index >= int(m_featureDefs.size()))
        return nullptr;
    return m_featureDefs[size_t(index)].get();
}

// ---------------------------------------------------------------- tolerances

void TVKNav::ReadTols()
{
    QlTable table(m_dbName, QStringLiteral("mat.db"));
    table.open();
    if (!table.isEmpty()) {
        table.first();
        ReadVKTols(table, m_tols);
    }
    table.close();
    m_mammo->Tols().Assign(m_tols);
}

bool TVKNav::WriteTols()
{
    bool written = false;
    try {
        QlTable table(m_dbName, QStringLiteral("mat.db"));
        table.open();
        if (table.isEmpty())
            throw QlDatabaseError(QStringLiteral("The tolerance table \"mat\" has no row."));
        table.first();
        table.edit();
        WriteVKTols(table, m_tols);
        table.post();
        table.close();
        written = true;
    } catch (const std::exception &) {
        // What is shown must be what is stored.
        try {
            ReadTols();
        } catch (const std::exception &) {
            // Unreadable as well: the tolerances stay as they were set.
        }
    }
    m_mammo->Tols().Assign(m_tols);
    return written;
}

QStringList TVKNav::RangePlan(TVKDataLevel level) const
{
    if (level == dlYear || level == dlEntw)
        return {};
    return L(level).table->queryPlan();
}
