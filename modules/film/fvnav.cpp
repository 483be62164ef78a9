// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvnav.h"

#include "fvconfig.h"
#include "fvnewid.h"
#include "fvprocs.h"
#include "qldataset.h"
#include "qlnamecollator.h"
#include "qlmoduleprocs.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

namespace {

constexpr TFVDataLevel AllLevels[] = {dlGroup, dlComb, dlNom, dlAct, dlSingle};

struct LevelInfo
{
    const char *table;
    const char *idColumn;
    const char *deleteSql;
};

const LevelInfo Info[5] = {
    {"fvgroup", "GrpID", "update fvgroup set grpdeleted=1 where grpid=:id:"},
    {"fvcomb", "CID", "update fvcomb set cdeleted=1 where cid=:id:"},
    {"fvnom", "NID", "update fvnom set ndeleted=1 where nid=:id:"},
    {"fvact", "AID", "update fvact set adeleted=1 where aid=:id:"},
    {"fvezm", "EmID", "update fvezm set emdeleted=1 where emid=:id:"},
};

const LevelInfo &InfoOf(TFVDataLevel level)
{
    return Info[size_t(level)];
}

QString IdColumn(TFVDataLevel level)
{
    return QLatin1String(InfoOf(level).idColumn);
}

// The configuration keys of the default tolerances of a new reference value,
// feature 1 to 9.
const char *const PlusKeys[9] = {"pdmin", "pd21", "ple", "plk", "prelempf", "pmittlgrad", "pfussgrad", "pempfind", "pkontrind"};
const char *const MinusKeys[9] = {"mdmin", "md21", "mle", "mlk", "mrelempf", "mmittlgrad", "mfussgrad", "mempfind", "mkontrind"};

// The levels whose rows are ordered by name. The tables' indexes order names
// by their bytes (ASCII case folded), which puts "Übung" after "zz"; the
// navigator orders these levels itself with the locale's collation.
bool OrderedByName(TFVDataLevel level)
{
    return level == dlGroup || level == dlComb || level == dlSingle;
}

struct OrderKey
{
    int32_t id;
    QString name;
    double date;   // single measurements: day plus time of day
};

// Sorts keys of a name-ordered level: name by collation, then date; equal
// keys keep the table's order.
void SortKeys(QVector<OrderKey> &keys)
{
    const QCollator collator = QlNameCollator();
    std::stable_sort(keys.begin(), keys.end(), [&](const OrderKey &a, const OrderKey &b) {
        const int c = collator.compare(a.name, b.name);
        if (c != 0)
            return c < 0;
        return a.date < b.date;
    });
}

TFVDataRecord *MakeRecord(TFVDataLevel level)
{
    switch (level) {
    case dlGroup:
        return new TFVGroup;
    case dlComb:
        return new TFVComb;
    case dlNom:
        return new TFVNom;
    case dlAct:
        return new TFVAct;
    case dlSingle:
        break;
    }
    return new TFVSingle;
}

OrderKey KeyOfRecord(TFVDataLevel level, const TFVDataRecord *record)
{
    OrderKey key{record->ID(), {}, 0.0};
    if (level == dlGroup) {
        key.name = static_cast<const TFVGroup *>(record)->Name();
    } else if (level == dlComb) {
        key.name = static_cast<const TFVComb *>(record)->Name();
    } else if (level == dlSingle) {
        const auto *single = static_cast<const TFVSingle *>(record);
        key.name = single->Name();
        key.date = single->Date();
    }
    return key;
}

bool IsEditing(const QlTable &table)
{
    return table.state() == QlDataSet::State::Edit || table.state() == QlDataSet::State::Insert;
}

}   // namespace

// ---------------------------------------------------------------- creation

TFVNav::TFVNav(const QString &dbName)
    : m_dbName(dbName)
{
    Init();
    OpenQueries();
    GetConf(1);
}

TFVNav::TFVNav(const TFVNav *source)
    : m_dbName(source ? source->m_dbName : QStringLiteral("QuilDB"))
{
    Init();
    OpenQueries();
    GetConf(1);
    if (!source)
        return;
    for (TFVDataLevel level : AllLevels) {
        const int32_t id = source->Record(level)->ID();
        const int index = id == -1 ? -1 : int(L(level).order.indexOf(id));
        if (index < 0)
            continue;   // not stored (a pending new record) or out of range
        PlaceAt(level, index);
        ReadRecData(level);
        SyncDown(level);
    }
}

std::unique_ptr<TFVNav> TFVNav::CopyOrNew(const TFVNav *source, const QString &dbName)
{
    if (source)
        return std::make_unique<TFVNav>(source);
    return std::make_unique<TFVNav>(dbName);
}

TFVNav::~TFVNav()
{
    try {
        SaveData(true);
    } catch (...) {
        // Nothing can be reported from here; the pending change is lost as it
        // would be by an undo.
    }
}

void TFVNav::Init()
{
    m_group = std::make_unique<TFVGroup>();
    m_comb = std::make_unique<TFVComb>();
    m_nom = std::make_unique<TFVNom>();
    m_act = std::make_unique<TFVAct>();
    m_single = std::make_unique<TFVSingle>();
    for (TFVDataLevel level : AllLevels) {
        Record(level)->SetOnChange([this](TFVDataRecord *record) { OnDataRecChanged(record); });
        auto table = std::make_unique<QlTable>(m_dbName, QLatin1String(InfoOf(level).table));
        table->setIndexName(QStringLiteral("NavIdx"));
        L(level).table = std::move(table);
    }
}

void TFVNav::OpenQueries()
{
    // Every level is opened on its range, so that no table reads rows it
    // will not show.
    ApplyRange(dlGroup);
    PlaceAt(dlGroup, 0);
    ReadRecData(dlGroup);
    ApplyRange(dlSingle);
    PlaceAt(dlSingle, 0);
    SyncDown(dlGroup);
    ReadRecData(dlSingle);
}

TFVDataRecord *TFVNav::Record(TFVDataLevel level) const
{
    switch (level) {
    case dlGroup:
        return m_group.get();
    case dlComb:
        return m_comb.get();
    case dlNom:
        return m_nom.get();
    case dlAct:
        return m_act.get();
    case dlSingle:
        break;
    }
    return m_single.get();
}

// ---------------------------------------------------------------- ranges and order

void TFVNav::RangeOf(TFVDataLevel level, QVariantList &start, QVariantList &end) const
{
    start = QVariantList{0};
    end = QVariantList{0};
    int32_t parent = 0;
    switch (level) {
    case dlGroup:
    case dlSingle:
        return;
    case dlComb:
        parent = m_group->ID();
        break;
    case dlNom:
        parent = m_comb->ID();
        break;
    case dlAct:
        parent = m_combActMode ? m_comb->ID() : m_nom->ID();
        break;
    }
    // The range covers the live rows of the parent: deleted flag and parent
    // key only, so that no name or date falls outside an upper bound.
    if (parent == -1) {
        // No parent record: nothing to show, not the rows that lost theirs.
        start = QVariantList{1};
        return;
    }
    start.append(parent);
    end.append(parent);
}

void TFVNav::ApplyRange(TFVDataLevel level)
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

void TFVNav::RebuildOrder(TFVDataLevel level)
{
    Level &l = L(level);
    QlTable &table = *l.table;
    QVector<OrderKey> keys;
    keys.reserve(table.recordCount());
    const QlField id = table.fieldByName(IdColumn(level));
    if (level == dlSingle) {
        const QlField name = table.fieldByName(QStringLiteral("EmName"));
        const QlField date = table.fieldByName(QStringLiteral("EmDate"));
        const QlField time = table.fieldByName(QStringLiteral("EmTime"));
        for (table.first(); !table.eof(); table.next()) {
            const double t = time.asTDateTime();
            keys.append(OrderKey{id.asInteger(), name.asString(), std::floor(date.asTDateTime()) + (t - std::floor(t))});
        }
        SortKeys(keys);
    } else if (OrderedByName(level)) {
        const QlField name = table.fieldByName(level == dlGroup ? QStringLiteral("GrpName") : QStringLiteral("CName"));
        for (table.first(); !table.eof(); table.next())
            keys.append(OrderKey{id.asInteger(), name.asString(), 0.0});
        SortKeys(keys);
    } else {
        for (table.first(); !table.eof(); table.next())
            keys.append(OrderKey{id.asInteger(), {}, 0.0});
    }
    l.order.clear();
    l.order.reserve(keys.size());
    for (const OrderKey &key : std::as_const(keys))
        l.order.append(key.id);
    if (l.pos >= l.order.size())
        l.pos = int(l.order.size()) - 1;
    if (l.pos < 0 && !l.order.isEmpty())
        l.pos = 0;
    if (l.pos >= 0)
        table.locate({IdColumn(level)}, {l.order.at(l.pos)});
}

void TFVNav::PlaceAt(TFVDataLevel level, int pos)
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

void TFVNav::FireDataChange(TFVDataLevel level)
{
    if (m_onDataChange)
        m_onDataChange(this, level);
}

void TFVNav::OnDataRecChanged(TFVDataRecord *record)
{
    for (TFVDataLevel level : AllLevels) {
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
        if (table.isEmpty() || id.asInteger() != record->ID()) {
            if (!table.locate({IdColumn(level)}, {record->ID()}))
                return;   // SaveLevel reports it
        }
        table.edit();
        return;
    }
}

// ---------------------------------------------------------------- moving

void TFVNav::ReadRecData(TFVDataLevel level)
{
    Record(level)->ReadFields(*L(level).table);
}

void TFVNav::MoveTo(TFVDataLevel level, int pos)
{
    PlaceAt(level, pos);
    ReadRecData(level);
    FireDataChange(level);
    SyncDown(level);
}

void TFVNav::First(TFVDataLevel level)
{
    if (!SaveData(true))
        return;
    MoveTo(level, 0);
}

void TFVNav::Last(TFVDataLevel level)
{
    if (!SaveData(true))
        return;
    MoveTo(level, int(L(level).order.size()) - 1);
}

void TFVNav::Next(TFVDataLevel level)
{
    if (!SaveData(true))
        return;
    MoveTo(level, L(level).pos + 1);
}

void TFVNav::Prior(TFVDataLevel level)
{
    if (!SaveData(true))
        return;
    MoveTo(level, std::max(L(level).pos - 1, 0));
}

void TFVNav::GotoID(TFVDataLevel level, int32_t id)
{
    PostLevel(level);
    const int index = int(L(level).order.indexOf(id));
    MoveTo(level, index >= 0 ? index : L(level).pos);
}

void TFVNav::SyncDown(TFVDataLevel level)
{
    if (level == dlGroup) {
        ApplyRange(dlComb);
        PlaceAt(dlComb, 0);
        ReadRecData(dlComb);
        FireDataChange(dlComb);
    }
    if (level == dlGroup || level == dlComb) {
        ApplyRange(dlNom);
        PlaceAt(dlNom, int(L(dlNom).order.size()) - 1);
        ReadRecData(dlNom);
        FireDataChange(dlNom);
    }
    if (level == dlGroup || level == dlComb || level == dlNom) {
        ApplyRange(dlAct);
        PlaceAt(dlAct, int(L(dlAct).order.size()) - 1);
        ReadRecData(dlAct);
        FireDataChange(dlAct);
    }
}

void TFVNav::Refresh(TFVDataLevel level)
{
    // The level itself keeps its record when it is still there, else takes
    // the row now at its place. The levels below are read again too; each
    // keeps its record while the one above kept its own, else goes where
    // following the parent puts it.
    const TFVDataLevel lastBelow = (level == dlSingle || level == dlAct) ? level : dlAct;
    bool parentKept = true;
    for (int lv = level; lv <= lastBelow; ++lv) {
        const auto current = TFVDataLevel(lv);
        Level &l = L(current);
        PostLevel(current);
        const int32_t oldId = Record(current)->ID();
        const int oldPos = l.pos;
        if (current == level) {
            l.table->refresh();
            RebuildOrder(current);
        } else {
            ApplyRange(current);
        }
        const int index = oldId == -1 ? -1 : int(l.order.indexOf(oldId));
        int pos;
        if (index >= 0 && parentKept)
            pos = index;
        else if (current == level)
            pos = std::max(oldPos, 0);
        else
            pos = current == dlComb ? 0 : int(l.order.size()) - 1;
        PlaceAt(current, pos);
        ReadRecData(current);
        FireDataChange(current);
        parentKept = parentKept && Record(current)->ID() == oldId;
    }
}

// ---------------------------------------------------------------- saving

bool TFVNav::IsPending(TFVDataLevel level) const
{
    const TFVDataRecord *record = Record(level);
    return IsEditing(*L(level).table) || (record->HasChanged() && record->IsValid());
}

bool TFVNav::HasChanged() const
{
    for (TFVDataLevel level : AllLevels)
        if (Record(level)->HasChanged())
            return true;
    return false;
}

void TFVNav::SaveLevel(TFVDataLevel level)
{
    Level &l = L(level);
    QlTable &table = *l.table;
    TFVDataRecord *record = Record(level);
    const bool wasNew = record->IsNew();
    if (!IsEditing(table)) {
        if (wasNew) {
            table.insert();
        } else {
            if (!table.locate({IdColumn(level)}, {record->ID()}))
                throw EFVNavException(1, QStringLiteral("The record %1 of table \"%2\" is no longer there.")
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

void TFVNav::PostLevel(TFVDataLevel level)
{
    if (!L(level).table->isActive() || !IsPending(level))
        return;
    SaveLevel(level);
    if (m_afterPost)
        m_afterPost(this, level);
}

bool TFVNav::SaveData(bool confirm)
{
    if (!HasChanged())
        return true;
    TSaveConfirm answer = scSave;
    if (confirm && m_onSaveConfirmation)
        answer = m_onSaveConfirmation(this);
    switch (answer) {
    case scSave:
        for (TFVDataLevel level : AllLevels) {
            if (!IsPending(level))
                continue;
            SaveLevel(level);
            if (m_afterPost)
                m_afterPost(this, level);
            FireDataChange(level);
        }
        return true;
    case scUndo: {
        int top = -1;
        for (TFVDataLevel level : AllLevels) {
            if (!IsPending(level) && !Record(level)->HasChanged())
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
            SyncDown(TFVDataLevel(top));
        return true;
    }
    case scCancel:
        break;
    }
    return false;
}

TSaveConfirm TFVNav::AskSaveConfirmation(TFVNav *)
{
    const uint16_t buttons = mbSet(mbYes) | mbSet(mbNo) | mbSet(mbCancel);
    switch (MdMessageDlg(GetLText(950), mtConfirmation, buttons, 0)) {
    case mrNo:
        return scUndo;
    case mrCancel:
        return scCancel;
    default:
        return scSave;
    }
}

// ---------------------------------------------------------------- changing

int32_t TFVNav::NewID(TFVDataLevel level)
{
    return FVNewID(level, m_dbName, m_newIdDelayMs);
}

bool TFVNav::NewRecord(TFVDataLevel level)
{
    // The default tolerances are read first: a damaged value stops here,
    // before a key is spent or a record touched.
    std::array<int, 9> plus{};
    std::array<int, 9> minus{};
    if (level == dlNom) {
        TConfig config(m_dbName);
        for (int i = 0; i < 9; ++i) {
            plus[i] = config.GetIntValue(QLatin1String(PlusKeys[i]));
            minus[i] = config.GetIntValue(QLatin1String(MinusKeys[i]));
        }
    }
    // A pending change of the level is written before its record is reused.
    PostLevel(level);
    const int32_t id = NewID(level);
    if (id == -1)
        return false;

    TFVDataRecord *record = Record(level);
    record->ClearRecord();
    record->SetID(id);   // reports the change: the table enters insert state
    switch (level) {
    case dlGroup:
        SyncDown(dlGroup);
        break;
    case dlComb:
        m_comb->SetParentID(m_group->ID());
        m_comb->SetActFeat(FVAllFeatures);
        SyncDown(dlComb);
        break;
    case dlNom:
        m_nom->SetParentID(m_comb->ID());
        for (int i = 0; i < 9; ++i) {
            m_nom->Plus().SetFeatures(i, plus[i]);
            m_nom->Minus().SetFeatures(i, minus[i]);
        }
        SyncDown(dlNom);
        break;
    case dlAct:
        m_act->SetParentID(m_nom->ID());
        m_act->SetParentCombID(m_comb->ID());
        break;
    case dlSingle:
        break;
    }
    return true;
}

void TFVNav::DeleteRecord(TFVDataLevel level, int32_t id)
{
    TFVDataRecord *record = Record(level);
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

TFVRecordList TFVNav::GetCurRangeList(TFVDataLevel level) const
{
    // A table of its own: the navigator's table neither moves nor posts.
    QlTable table(m_dbName, QLatin1String(InfoOf(level).table));
    table.setIndexName(L(level).table->indexName());
    QVariantList start;
    QVariantList end;
    RangeOf(level, start, end);
    table.setRange(start, end);
    TFVRecordList list;
    table.open();
    try {
        for (table.first(); !table.eof(); table.next()) {
            TFVDataRecord *record = MakeRecord(level);
            list.append(record);
            record->ReadFields(table);
        }
    } catch (...) {
        FreeRangeList(list);
        throw;
    }
    if (OrderedByName(level)) {
        QVector<std::pair<OrderKey, TFVDataRecord *>> keyed;
        for (TFVDataRecord *record : std::as_const(list))
            keyed.append({KeyOfRecord(level, record), record});
        const QCollator collator = QlNameCollator();
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
            const int c = collator.compare(a.first.name, b.first.name);
            if (c != 0)
                return c < 0;
            return a.first.date < b.first.date;
        });
        for (int i = 0; i < keyed.size(); ++i)
            list[i] = keyed.at(i).second;
    }
    return list;
}

void TFVNav::FreeRangeList(TFVRecordList &list)
{
    qDeleteAll(list);
    list.clear();
}

// ---------------------------------------------------------------- features

void TFVNav::GetConf(int32_t confID)
{
    m_featureDefs.clear();
    QlQuery query(m_dbName);
    query.setSql(QStringLiteral("select * from fvconf where CfID=:id:"));
    query.setParam(0, confID);
    query.open();
    if (query.isEmpty())
        return;
    // A feature container holds twelve values: more definitions than that
    // have nowhere to go.
    const int count = std::clamp(query.fieldByName(QStringLiteral("CfNumFeatures")).asInteger(), 0, TFVFeatures::Count);
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        if (!query.hasField(QStringLiteral("CfName") + n))
            break;
        auto conf = std::make_unique<TConf>(query.fieldByName(QStringLiteral("CfName") + n).asString(),
                                            query.fieldByName(QStringLiteral("CfID") + n).asInteger());
        conf->FS = query.fieldByName(QStringLiteral("CfFS") + n).asInteger();
        m_featureDefs.push_back(std::move(conf));
    }
}

const TConf *TFVNav::GetFeatureDef(int index) const
{
    if (index < 0 || index >= int(m_featureDefs.size()))
        return nullptr;
    return m_featureDefs[size_t(index)].get();
}

QStringList TFVNav::RangePlan(TFVDataLevel level) const
{
    return L(level).table->queryPlan();
}

void TFVNav::SetCombActMode(bool value)
{
    m_combActMode = value;
    QlTable &table = *L(dlAct).table;
    const QString index = value ? QStringLiteral("PrnIdx") : QStringLiteral("NavIdx");
    if (table.indexName().compare(index, Qt::CaseInsensitive) != 0) {
        PostLevel(dlAct);
        // Reopened on the new index within the new range (an index change of
        // an open table would read every row first).
        table.close();
        table.setIndexName(index);
    }
    SyncDown(dlNom);
}
