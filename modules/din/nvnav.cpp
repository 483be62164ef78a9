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

template <class Rec>
std::function<std::unique_ptr<TQlDataRecord>()> make()
{
    return [] { return std::make_unique<Rec>(); };
}

std::vector<TQlNavLevel> levels(const QString &dbName)
{
    auto unit = [dbName] {
        auto m = std::make_unique<TNorvMammo>();
        m->SetDBName(dbName);
        return std::unique_ptr<TQlDataRecord>(std::move(m));
    };
    auto dated = [](const char *table, const char *id, const char *parent, const char *deleted, const char *date,
                    const char *counter, int parentLevel, auto factory) {
        TQlNavLevel l;
        l.table = QLatin1String(table);
        l.idColumn = QLatin1String(id);
        l.parentColumn = QLatin1String(parent);
        l.parentLevel = parentLevel;
        l.deletedColumn = QLatin1String(deleted);
        l.orderColumn = QLatin1String(date);
        l.orderByName = false;
        l.startAtNewest = true;
        l.counterColumn = QLatin1String(counter);
        l.factory = factory;
        return l;
    };
    TQlNavLevel group;
    group.table = QStringLiteral("dig");
    group.idColumn = QStringLiteral("DgID");
    group.deletedColumn = QStringLiteral("DgDeleted");
    group.orderColumn = QStringLiteral("DgName");
    group.orderByName = true;
    group.startAtNewest = false;
    group.counterColumn = QStringLiteral("ntgid");
    group.factory = make<TNorvGroup>();
    TQlNavLevel mammo;
    mammo.table = QStringLiteral("dianl");
    mammo.idColumn = QStringLiteral("DaID");
    mammo.parentColumn = QStringLiteral("DaFkdgID");
    mammo.parentLevel = dlGroup;
    mammo.deletedColumn = QStringLiteral("DaDeleted");
    mammo.orderColumn = QStringLiteral("DaName");
    mammo.orderByName = true;
    mammo.startAtNewest = false;
    mammo.counterColumn = QStringLiteral("ntmid");
    mammo.factory = unit;
    return {group,
            mammo,
            dated("din", "DnID", "DnFkDaID", "DnDeleted", "DnDate", "ntnid", dlMammo, make<TNorvNom>()),
            dated("did", "DdID", "DdFkDnID", "DdDeleted", "DdDate", "ntdid", dlNom, make<TNorvDaily>()),
            dated("diw", "DwID", "DwFkDnID", "DwDeleted", "DwDate", "ntwid", dlNom, make<TNorvWeekly>()),
            dated("dimo", "DmoID", "DmoFkDnID", "DmoDeleted", "DmoDate", "ntmoid", dlNom, make<TNorvMonthly>())};
}

} // namespace

TNorvNav::TNorvNav(const QString &dbName) : TQlMammoNavigator(dbName, levels(dbName), QStringLiteral("dinum"))
{
    ReadActFeat();
    ReadTols();
    Open();
    GetConf(1);
    for (int l = dlGroup; l <= dlMonthly; ++l)
        FireDataChange(l);
}

TNorvNav::TNorvNav(const TNorvNav *source) : TNorvNav(source ? source->dbName() : QStringLiteral("QuilDB"))
{
    if (source)
        StandOn(*source, dlMonthly);
}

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

int32_t TNorvNav::NewID(int level)
{
    if (level == dlEntw)
        return NewEntwID();
    return TQlNavigator::NewID(level);
}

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

bool TNorvNav::NewMonthly(double date)
{
    return AddInPeriod(dlMonthly, QlMonthPeriod(date), [&] { MonthlyRec()->SetDate(date); });
}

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
