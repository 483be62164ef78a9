// SPDX-License-Identifier: LicenseRef-Proprietary
// The DIN module's benchmark program.
//
//   ql_dinbench generate --out FILE [--years 10] [--groups 2] [--units 10] [--seed 3]
//       adds DIN data to FILE (created when missing) through the module's own
//       record classes: a busy department whose units have one or two film
//       processors each, a reference value every one to three months, a daily
//       test each working day, a weekly test each Monday and a monthly test
//       on the first working day of each month, with drifting densities, a
//       few notes and a few deleted tests.
//   ql_dinbench run --db FILE [--runs 3] [--steps navigator,exchange] [--levels] [--label DIN]
//       times the module's steps on a copy of FILE against SQLite's own work
//       for the same rows (see benchcommon.h); --steps: only those groups;
//       --levels: the export's deflate levels 1 to 9 to stderr; --label:
//       what the lines start with, for a database other than the bench's.

#include "benchcommon.h"
#include "benchmammo.h"

#include <sqlite3.h>

#include "nvcollections.h"
#include "nvexport.h"
#include "nvimport.h"
#include "nvnav.h"
#include "nvtypes.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexchange.h"

#include <QDate>

#include <cmath>
#include <memory>

using namespace Norv;

using namespace QlBench;

namespace {

// A 21-step wedge (22 values, the first the base step) of a characteristic
// curve shifted by shift, with the noise of one reading.
void fillWedge(TNorvSteps &steps, double shift, double gain, Random &random)
{
    for (int step = 0; step < 22; ++step) {
        steps.SetSteps(step, curveDensity((step - 11 + shift) / 3.2, gain, 0.18, random));
    }
}

// The aluminium wedge: D4, D6, D7 and the stored fourth value.
void fillAl(TNorvAlSteps &steps, double shift, Random &random)
{
    const int base = 120 + int(std::lround(shift * 10));
    steps.SetSteps(0, base + int(std::lround(random.normal(2))));
    steps.SetSteps(1, base + 35 + int(std::lround(random.normal(2))));
    steps.SetSteps(2, base + 55 + int(std::lround(random.normal(2))));
    steps.SetSteps(3, base + 70 + int(std::lround(random.normal(2))));
}

int generate(const QStringList &args)
{
    // The tables in the order of the counter row's columns.
    enum { Group, Unit, Nom, Daily, Weekly, Monthly, Entw };
    MammoGenerator g;
    g.program = "ql_dinbench";
    g.seed = 3;
    g.tables = {QStringLiteral("dig"), QStringLiteral("dianl"), QStringLiteral("din"), QStringLiteral("did"),
                QStringLiteral("diw"), QStringLiteral("dimo"), QStringLiteral("diem")};
    g.nomDaysLow = 30;
    g.nomDaysHigh = 90;
    g.group = [](MammoGenerator &g, int index) {
        return insertMammoGroup<TNorvGroup>(g, Group, QStringLiteral("DIN-Mammographie"), index);
    };
    g.unit = [](MammoGenerator &g, MammoUnit &u) {
        Random &random = g.random();
        // The unit's processors first: the unit names its standard processor.
        const int entwCount = random.range(1, 2);
        u.id = g.nextId(Unit);
        for (int e = 0; e < entwCount; ++e) {
            TNorvEntw entw;
            describeMammoProcessor(entw, g, Entw, u, e + 1);
            entw.SetManufacturer(QStringLiteral("Hersteller %1").arg(random.range(1, 4)));
            g.insert(Entw, entw);
            u.processors.append(entw.ID());
        }
        TNorvMammo unit;
        describeMammoUnit(unit, u, random);
        unit.SetStdEntw(u.processors.first());
        unit.SetODRef(random.range(130, 170));
        fillWedge(unit.Ref21(), 0, 1.0, random);
        fillAl(unit.Ref4(), 0, random);
        g.insert(Unit, unit);
    };
    g.nom = [](MammoGenerator &g, const MammoUnit &u) {
        Random &random = g.random();
        TNorvNom nom;
        nom.SetID(g.nextId(Nom));
        nom.SetParentID(u.id);
        nom.SetDate(u.date + 7.0 / 24);
        nom.SetOD(random.range(130, 170));
        nom.SetmAs(random.range(40, 90));
        nom.SetKomp20kV(random.range(120, 160));
        nom.SetKomp40kV(random.range(120, 160));
        nom.SetKomp60kV(random.range(120, 160));
        nom.SetKontrAufl(random.range(10, 14));
        nom.SetOrtsAuflSenk(random.range(8, 12));
        nom.SetOrtsAuflPar(random.range(8, 12));
        nom.SetDiffD6D4(random.range(30, 40));
        nom.SetDiffD7D4(random.range(50, 60));
        nom.SetActFeat(1);
        for (int k = 0; k < 13; ++k)
            nom.Target().SetFeatures(k, random.range(50, 300));
        if (random.chance(0.2))
            nom.SetNoteText(mammoNote(random));
        g.insert(Nom, nom);
        return nom.ID();
    };
    g.daily = [](MammoGenerator &g, const MammoUnit &u) {
        Random &random = g.random();
        TNorvDaily daily;
        describeMammoDaily(daily, g, Daily, u);
        daily.SetOD(150 + int(std::lround(u.drift * 10 + random.normal(2))));
        daily.SetmAs(60 + random.range(-5, 5));
        daily.SetConditions(QStringLiteral("28 kV Mo/Mo"));
        fillWedge(daily.FVSteps(), u.drift, u.gain, random);
        fillAl(daily.AlSteps(), u.drift, random);
        if (random.chance(0.02))
            daily.SetNoteText(mammoNote(random));
        g.insert(Daily, daily);
        return daily.ID();
    };
    g.weekly = [](MammoGenerator &g, const MammoUnit &u) {
        Random &random = g.random();
        TNorvWeekly weekly;
        weekly.SetID(g.nextId(Weekly));
        weekly.SetParentID(u.nomId);
        weekly.SetDate(u.date + 0.4);
        weekly.SetOD(random.range(140, 170));
        weekly.SetmAs(random.range(40, 90));
        weekly.SetKomp20OD(random.range(130, 170));
        weekly.SetKomp40OD(random.range(130, 170));
        weekly.SetKomp60OD(random.range(130, 170));
        weekly.SetKontrAufl(random.range(10, 14));
        weekly.SetOrtsAuflSenk(random.range(8, 12));
        weekly.SetOrtsAuflPar(random.range(8, 12));
        fillAl(weekly.AlSteps(), u.drift, random);
        g.insert(Weekly, weekly);
    };
    // A monthly test on the first working day of each month.
    g.otherTests = [](MammoGenerator &g, const MammoUnit &u) {
        if (!u.newMonth)
            return;
        Random &random = g.random();
        TNorvMonthly monthly;
        monthly.SetID(g.nextId(Monthly));
        monthly.SetParentID(u.nomId);
        monthly.SetDate(u.date + 0.45);
        monthly.SetmAs(random.range(40, 90));
        monthly.SetDosis(random.range(300, 600) / 100.0);
        monthly.SetSichtFunktion(1);
        monthly.SetOD(random.range(140, 170));
        g.insert(Monthly, monthly);
    };
    g.deleteSql = QStringLiteral("update did set dddeleted=1 where ddid=:id:");
    g.counterSql = QStringLiteral("update dinum set ntgid=:g:, ntmid=:m:, ntnid=:n:, ntdid=:d:, ntwid=:w:, "
                                  "ntmoid=:mo:, nteid=:e:");
    if (!g.run(args))
        return 2;
    std::fprintf(stderr, "DIN: %d groups, %d units, %d reference values, %d daily, %d weekly and %d monthly tests\n",
                 g.rows(Group), g.units(), g.rows(Nom), g.rows(Daily), g.rows(Weekly), g.rows(Monthly));
    return 0;
}

// ---------------------------------------------------------------- run

// The navigator's steps both modules share, then the month and year views
// of the first unit's reference value with the most daily tests.
void benchNavigator(int runs, const RawDb &raw)
{
    std::unique_ptr<TNorvNav> nav =
        benchMammoNavigator<TNorvNav>(runs, raw, QStringLiteral("DIN"), NVExchangeTables(), dlMammo, dlNom);
    TNorvNewDailyMonth month;
    month.SetFillHoles(true);
    const Replayed monthView = measureReplayed(runs, raw, {}, [&] { month.RefreshData(nav.get()); });
    report(QStringLiteral("DIN: month view of daily tests (%1 tests)").arg(month.Count()), monthView.program,
           monthView.raw, monthView.what());
    TNorvNewWeeklyYear year;
    const Replayed yearView = measureReplayed(runs, raw, {}, [&] { year.RefreshData(nav.get()); });
    report(QStringLiteral("DIN: year view of weekly tests (%1 tests)").arg(year.Count()), yearView.program,
           yearView.raw, yearView.what());
    nav.reset();
}

// The navigator's steps, and the export of every unit, all years, and its
// import: group by group, each into a new group of its own name, as a user
// moves them.
int run(const QStringList &args)
{
    const QString label = argValue(args, QStringLiteral("--label"), QStringLiteral("DIN"));
    return runMammoBench(args, QStringLiteral("din.sqlite"), benchNavigator,
                         [label](int runs, const RawDb &raw, const QString &workDir, bool levels) {
                             benchMammoExchange<TNorvImportMerger, TNorvImportOptions>(
                                 runs, raw, workDir, levels, label, NVExchangeTables(),
                                 NVExportFileNames(), NVUnitList, NVWriteExportTables, NVBuildContainer,
                                 NVReadFileHeader, NVLoadImportSource);
                         });
}

} // namespace

int main(int argc, char **argv)
{
    return benchMain(argc, argv, {"ql_dinbench generate|run ...", generate, run});
}
