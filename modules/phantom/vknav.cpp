// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vknav.h"

#include "mammoprocessor.h"
#include "qldataset.h"


#include <algorithm>
#include <cmath>
#include <exception>

namespace Varm {

namespace {

// Walks and edits five linked tables: groups, their units, each unit's reference values, and the
// daily and weekly tests below those. The table built here tells the shared navigator each level's
// keys, parent, sort field and record class; the class adds what this module needs on top.
// Creation reads settings and tolerances, then opens the levels. A new unit draws its own id and a
// processor id as a pair, which NewID hands to NewRecord through m_pendingEntwId. Tolerances are
// held in m_tols and copied into the current unit after each read or write.
std::vector<TQlNavLevel> levels()
{
    // The order must match TVKDataLevel, because parents and Record(level) go by position: mad
    // sits at 3 (dlDaily) and names dlNom, position 2, as its parent. Both mad and maw hang below
    // man, so neither is the other's parent.
    std::vector<TQlNavLevel> levels = {
        QlNavLevelOf("mag", "MgID", "", -1, "MgDeleted", "MgName", true, QStringLiteral("ntgid"),
                     QlRecordFactory<TVKGroup>()),
        QlNavLevelOf("maanl", "MaID", "MaFkmgID", dlGroup, "MaDeleted", "MaName", true, QStringLiteral("ntmid"),
                     QlRecordFactory<TVKMammo>()),
        QlNavLevelOf("man", "MnID", "MnFkmaID", dlMammo, "MnDeleted", "MnDate", false, QStringLiteral("ntnid"),
                     QlRecordFactory<TVKNom>()),
        QlNavLevelOf("mad", "MdID", "MdFkMnID", dlNom, "MdDeleted", "MdDate", false, QStringLiteral("ntdid"),
                     QlRecordFactory<TVKDaily>()),
        QlNavLevelOf("maw", "MwID", "MwFkMnID", dlNom, "MwDeleted", "MwDate", false, QStringLiteral("ntwid"),
                     QlRecordFactory<TVKWeekly>())};
    // Rows that lost their parent stay out of sight.
    for (TQlNavLevel &level : levels)
        level.emptyWithoutParent = true;
    return levels;
}

} // namespace

// ---------------------------------------------------------------- creation

TVKNav::TVKNav(const QString &dbName) : TQlMammoNavigator(dbName, levels(), QStringLiteral("manum"))
{
    SetRefreshFollowsOnlyOnChange(true);
    // ReadTols already writes into MammoRec(), so the record objects have to exist once the base
    // constructor returns, before Open.
    ReadActFeat();
    ReadTols();
    Open();
    GetConf(1);
}

// Delegation finishes a complete navigator first, so if StandOn throws, the destructor still runs.
// A null source gives a navigator on "QuilDB" at its default positions.
TVKNav::TVKNav(const TVKNav *source) : TVKNav(source ? source->dbName() : QStringLiteral("QuilDB"))
{
    if (source)
        StandOn(*source, dlWeekly);
}

TVKNav::~TVKNav()
{
    try {
        SaveData(true);
    } catch (...) {
        // Nothing can be reported from here; the change is lost as by an undo.
    }
}

void TVKNav::ReadActFeat()
{
    ReadActFeatFrom("maconf", "mname", "mintval");
}

void TVKNav::StoreActFeat(const QString &dbName, int32_t value)
{
    QlQuery query(dbName);
    query.setSql(QStringLiteral("update maconf set mintval=:ival: where mname=:name:"));
    // Parameters are bound by position in the statement, 0 for :ival: and 1 for :name:, so
    // reordering the SQL means reordering these calls.
    query.setParam(0, value);
    query.setParam(1, QStringLiteral("actfeat"));
    query.execSql();
}

bool TVKNav::EnsureGroup(const QString &dbName)
{
    QlQuery query(dbName);
    // Groups marked deleted do not count, so a database holding only such groups gets a new one.
    query.setSql(QStringLiteral("select count(*) from \"mag.db\" where MgDeleted=0"));
    query.open();
    const int count = query.isEmpty() ? 0 : query.field(0).asInteger();
    query.close();
    if (count > 0)
        return false;
    TVKNav nav(dbName);
    // The processor flag has no effect here; NewRecord looks at it only for dlMammo.
    if (!nav.NewRecord(dlGroup, true))
        throw QlException(QStringLiteral("No id for a new group could be had."));
    nav.GroupRec()->SetName(QStringLiteral("Quillane"));
    nav.SaveData(false);
    return true;
}

QString TVKNav::EntwUsageSql()
{
    return QStringLiteral("select count(*) as cnt from mad where mdfkmeid=:meid: and mddeleted=0");
}

QString TVKNav::EntwRemoveSql()
{
    // The row is only marked, so daily tests that name this processor keep a row to refer to.
    return QStringLiteral("update maem set medeleted=1 where meid=:meid:");
}

void TVKNav::SetOnDataChange(DataChangeHandler handler)
{
    // An empty handler must reach the base as empty. Wrapped in the lambda it would look set, and
    // calling it would throw std::bad_function_call.
    if (!handler) {
        TQlNavigator::SetOnDataChange({});
        return;
    }
    TQlNavigator::SetOnDataChange([this, handler = std::move(handler)](TQlNavigator *, int level) {
        handler(this, TVKDataLevel(level));
    });
}

void TVKNav::SetOnSaveConfirmation(SaveConfirmationHandler handler)
{
    if (!handler) {
        TQlNavigator::SetOnSaveConfirmation({});
        return;
    }
    TQlNavigator::SetOnSaveConfirmation(
        [this, handler = std::move(handler)](TQlNavigator *) { return TQlSaveConfirm(handler(this)); });
}

// ---------------------------------------------------------------- new ids and records

int32_t TVKNav::NewID(int level)
{
    if (level == dlEntw)
        return NewEntwID();
    if (level != dlMammo)
        return TQlNavigator::NewID(level);
    // Without a processor id the new unit would name a processor row that
    // cannot exist (or one stored under id -1): no unit then.
    const int32_t id = TQlNavigator::NewID(dlMammo);
    // The processor id is kept for NewRecord. With unit id 12 and processor id 30 this returns 12
    // and keeps 30; if the processor counter gives -1, the result is -1 and the drawn 12 goes
    // unused.
    m_pendingEntwId = id == -1 ? -1 : NewID(dlEntw);
    return m_pendingEntwId == -1 ? -1 : id;
}

bool TVKNav::NewRecord(int level, bool createEntw)
{
    // Must come first: m_pendingEntwId is only valid for this unit once its id has been drawn.
    if (!TQlNavigator::NewRecord(level))
        return false;
    if (level != dlMammo)
        return true;
    TVKMammo *unit = MammoRec();
    unit->SetStdEntw(m_pendingEntwId);
    if (createEntw) {
        QlStoreNewProcessor(dbName(), QStringLiteral("maem.db"), QStringLiteral("Me"), QStringLiteral("MeFkmaid"),
                            m_pendingEntwId, unit->ID(), GetLText(423));
        // The processor row was written straight to the table, so the unit's list has to be read
        // again to contain it.
        unit->ReadEMList();
    }
    return true;
}

bool TVKNav::NewNom(double date)
{
    // NaN and infinity are turned away before a period is formed from them. The lambda fills in
    // the date of the newly added record.
    return std::isfinite(date) && AddInPeriod(dlNom, QlDayPeriod(date), [&] { NomRec()->SetDate(date); });
}

bool TVKNav::NewDaily(double date, int32_t entwId)
{
    return std::isfinite(date) && AddInPeriod(dlDaily, QlDayPeriod(date), [&] {
        DailyRec()->SetDate(date);
        DailyRec()->SetEntwMasch(entwId);
    });
}

bool TVKNav::NewWeekly(double date)
{
    // The week is found from the whole day, but the record keeps the date as passed: for 45000.75
    // the period is the week of day 45000, while SetDate gets 45000.75.
    return std::isfinite(date)
           && AddInPeriod(dlWeekly, QlWeekPeriod(std::floor(date)), [&] { WeeklyRec()->SetDate(date); });
}

// ---------------------------------------------------------------- lists

TVKRecordList TVKNav::GetCurRangeList(int level, bool full) const
{
    return TQlNavigator::GetCurRangeList(level, [&](TQlDataRecord &record) {
        if (level == dlMammo && !full)
            record.SetDisplayOnly(true);
    });
}

// ---------------------------------------------------------------- features

void TVKNav::GetConf(int32_t confId)
{
    m_featureDefs = QlReadConf(dbName(), QStringLiteral("macconf"), confId);
}

const TConf *TVKNav::GetFeatureDef(int index) const
{
    return QlConfAt(m_featureDefs, index);
}

// ---------------------------------------------------------------- tolerances

void TVKNav::ReadTols()
{
    QlTable table(dbName(), VKTolTable().Table());
    table.open();
    // Without a row m_tols keeps its current values, and these are still copied into the unit
    // below.
    if (!table.isEmpty()) {
        table.first();
        ReadVKTols(table, m_tols);
    }
    table.close();
    MammoRec()->Tols().Assign(m_tols);
}

bool TVKNav::WriteTols()
{
    bool written = false;
    try {
        QlTable table(dbName(), VKTolTable().Table());
        table.open();
        if (table.isEmpty())
            throw QlDatabaseError(QStringLiteral("The tolerance table \"mat\" has no row."));
        table.first();
        table.edit();
        // Writes whatever the caller has put into m_tols through Tols() beforehand.
        WriteVKTols(table, m_tols);
        table.post();
        table.close();
        // Set only after post and close have both returned, so an exception from either one
        // reports false.
        written = true;
    } catch (const std::exception &) {
        // What is shown must be what is stored.
        try {
            ReadTols();
        } catch (const std::exception &) {
            // Unreadable as well: the tolerances stay as they were set.
        }
    }
    // Needed after a successful write, and also when the reread failed before reaching its own
    // copy, so that the unit and m_tols agree on every path.
    MammoRec()->Tols().Assign(m_tols);
    return written;
}

QStringList TVKNav::RangePlan(int level) const
{
    // dlYear (5) and dlEntw (6) have no table to ask, so they must not reach Table().
    if (level < dlGroup || level > dlWeekly)
        return {};
    return Table(level).queryPlan();
}

} // namespace Varm
