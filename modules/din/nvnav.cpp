// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvnav.h"

#include "mammoprocessor.h"
#include "mammotol.h"
#include "nvprocs.h"
#include "qldataset.h"
#include "qltdatetime.h"

#include <QDate>

namespace Norv {

namespace {

// The order must match TNorvDataLevel, whose values serve as level numbers, also for the parent
// given in each entry. Groups have no parent (-1); daily, weekly and monthly tests are siblings
// under dlNom. dlYear and dlEntw have no entry here.
std::vector<TQlNavLevel> levels(const QString &dbName)
{
    // Units need the database name set on each new record, hence a factory of their own. It holds
    // a copy of the name, so it does not depend on the caller's string after levels() returns.
    auto unit = [dbName] {
        auto m = std::make_unique<TNorvMammo>();
        m->SetDBName(dbName);
        return std::unique_ptr<TQlDataRecord>(std::move(m));
    };
    return {
        QlNavLevelOf("dig", "DgID", "", -1, "DgDeleted", "DgName", true, QStringLiteral("ntgid"),
                     QlRecordFactory<TNorvGroup>()),
        QlNavLevelOf("dianl", "DaID", "DaFkdgID", dlGroup, "DaDeleted", "DaName", true, QStringLiteral("ntmid"), unit),
        QlNavLevelOf("din", "DnID", "DnFkDaID", dlMammo, "DnDeleted", "DnDate", false, QStringLiteral("ntnid"),
                     QlRecordFactory<TNorvNom>()),
        QlNavLevelOf("did", "DdID", "DdFkDnID", dlNom, "DdDeleted", "DdDate", false, QStringLiteral("ntdid"),
                     QlRecordFactory<TNorvDaily>()),
        QlNavLevelOf("diw", "DwID", "DwFkDnID", dlNom, "DwDeleted", "DwDate", false, QStringLiteral("ntwid"),
                     QlRecordFactory<TNorvWeekly>()),
        QlNavLevelOf("dimo", "DmoID", "DmoFkDnID", dlNom, "DmoDeleted", "DmoDate", false, QStringLiteral("ntmoid"),
                     QlRecordFactory<TNorvMonthly>())};
}

} // namespace

// The change notifications come last and run from group to monthly test, so that records,
// tolerances and feature configuration are all loaded when they fire.
TNorvNav::TNorvNav(const QString &dbName) : TQlMammoNavigator(dbName, levels(dbName), QStringLiteral("dinum"))
{
    ReadActFeat();
    ReadTols();
    Open();
    GetConf(1);
    for (int l = dlGroup; l <= dlMonthly; ++l)
        FireDataChange(l);
}

// The delegated constructor opens the navigator fully on its first records; only then is it moved
// to the source's position.
TNorvNav::TNorvNav(const TNorvNav *source) : TNorvNav(source ? source->dbName() : QStringLiteral("QuilDB"))
{
    if (source)
        StandOn(*source, dlMonthly);
}

// Saving happens here and not in a base destructor, because the overrides of this class, such as
// NewID, still apply at this point.
TNorvNav::~TNorvNav()
{
    try {
        SaveData(true);
    } catch (...) {
    }
}

void TNorvNav::ReadActFeat()
{
    ReadActFeatFrom("diconf", "dname", "dintval");
}

// The processor counter belongs to no entry of the level list, so it is handled before the shared
// code sees the level.
int32_t TNorvNav::NewID(int level)
{
    if (level == dlEntw)
        return NewEntwID();
    return TQlNavigator::NewID(level);
}

// The unit is created first because the processor row refers to its id. Without withStdEntw the
// unit still receives a processor id, but no row is stored for it.
bool TNorvNav::NewRecord(int level, bool withStdEntw)
{
    if (level != dlMammo)
        return TQlNavigator::NewRecord(level);
    if (!TQlNavigator::NewRecord(dlMammo))
        return false;
    // Without a processor id the unit stays without a standard processor.
    const int32_t entwId = NewID(dlEntw);
    if (entwId == -1)
        return true;
    TNorvMammo *unit = MammoRec();
    unit->SetStdEntw(entwId);
    if (withStdEntw)
        QlStoreNewProcessor(dbName(), QStringLiteral("diem"), QStringLiteral("De"), QStringLiteral("DeFkDaid"), entwId,
                            unit->ID(), GetLText(423));
    return true;
}

bool TNorvNav::NewNom(double date)
{
    return AddInPeriod(dlNom, QlDayPeriod(date), [&] { NomRec()->SetDate(date); });
}

// The period check is given only the day, not the processor, so a second daily test on that day is
// refused even for another processor.
bool TNorvNav::NewDaily(double date, int32_t entwId)
{
    return AddInPeriod(dlDaily, QlDayPeriod(date), [&] {
        DailyRec()->SetDate(date);
        DailyRec()->SetEntwMasch(entwId);
    });
}

bool TNorvNav::NewWeekly(double date)
{
    return AddInPeriod(dlWeekly, QlWeekPeriod(date), [&] { WeeklyRec()->SetDate(date); });
}

// A test on 3 March rules out another on 28 March under the same reference.
bool TNorvNav::NewMonthly(double date)
{
    return AddInPeriod(dlMonthly, QlMonthPeriod(date), [&] { MonthlyRec()->SetDate(date); });
}

// The callback touches units only; the cast fails for records of other levels and leaves them as
// they are.
TQlRecordList TNorvNav::GetCurRangeList(int level, bool editable) const
{
    const QString db = dbName();
    return TQlNavigator::GetCurRangeList(level, [&](TQlDataRecord &r) {
        if (auto *unit = dynamic_cast<TNorvMammo *>(&r)) {
            unit->SetDBName(db);
            unit->SetDisplayOnly(!editable);
        }
    });
}

void TNorvNav::ReadTols()
{
    QlReadTolRow(dbName(), TNorvTols::Table().Table(), m_tols.Columns());
    MammoRec()->Tols().Assign(m_tols);
}

// m_tols is the master copy: changes made through Tols() reach the current unit only here. The row
// is written first, so if that throws, the unit keeps its previous tolerances.
void TNorvNav::WriteTols()
{
    QlWriteTolRow(dbName(), TNorvTols::Table().Table(), m_tols.Columns());
    MammoRec()->Tols().Assign(m_tols);
}

void TNorvNav::GetConf(int32_t confId)
{
    m_conf = QlReadConf(dbName(), QStringLiteral("dicconf"), confId);
}

const TConf *TNorvNav::GetFeatureDef(int index) const
{
    return QlConfAt(m_conf, index);
}

} // namespace Norv
