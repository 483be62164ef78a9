// SPDX-License-Identifier: LicenseRef-Proprietary
// The phantom module's benchmark program.
//
//   ql_phantombench generate --out FILE [--years 10] [--groups 2] [--units 10] [--seed 2]
//       adds phantom data to FILE (created when missing) through the module's
//       own record classes: per unit one or two processors, a reference value
//       per film pack (every two to four months), a daily test each working
//       day and a weekly test each Monday, with drifting step and aluminium
//       wedges, a few notes and a few deleted tests.
//   ql_phantombench run --db FILE [--runs 3] [--steps navigator,exchange] [--levels]
//       times the module's steps on a copy of FILE against SQLite's own work
//       for the same rows (see benchcommon.h); --steps: only those groups;
//       --levels: the export's deflate levels 1 to 9 to stderr.

#include "benchcommon.h"
#include "benchmammo.h"

#include <sqlite3.h>

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexchange.h"
#include "vkexport.h"
#include "vkimport.h"
#include "vknav.h"
#include "vkrecords.h"
#include "vktestrecords.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>

using namespace Varm;

using namespace QlBench;

namespace {


template <typename Steps> void fillWedge(Steps &steps, int count, double shift, double gain, Random &random)
{
    for (int step = 0; step < count; ++step) {
        steps.SetSteps(step, curveDensity((step - count / 2.0 + shift) / (count / 6.0), gain, 0.18, random));
    }
}

int generate(const QStringList &args)
{
    // The tables in the order of the counter row's columns.
    enum { Group, Unit, Nom, Daily, Weekly, Entw };
    MammoGenerator g;
    g.program = "ql_phantombench";
    g.seed = 2;
    g.tables = {QStringLiteral("mag"), QStringLiteral("maanl"), QStringLiteral("man"), QStringLiteral("mad"),
                QStringLiteral("maw"), QStringLiteral("maem")};
    // A reference value per film pack.
    g.nomDaysLow = 60;
    g.nomDaysHigh = 120;
    g.group = [](MammoGenerator &g, int index) {
        return insertMammoGroup<TVKGroup>(g, Group, QStringLiteral("Mammographie"), index);
    };
    g.unit = [](MammoGenerator &g, MammoUnit &u) {
        Random &random = g.random();
        TVKMammo unit;
        u.id = g.nextId(Unit);
        describeMammoUnit(unit, u, random);
        fillWedge(unit.Ref21(), 22, 0, 1.0, random);
        fillWedge(unit.Ref10(), 10, 0, 1.0, random);
        g.insert(Unit, unit);
        const int entwCount = random.range(1, 2);
        for (int e = 0; e < entwCount; ++e) {
            TVKEntw entw;
            describeMammoProcessor(entw, g, Entw, u, e + 1);
            g.insert(Entw, entw);
            u.processors.append(entw.ID());
        }
    };
    g.nom = [](MammoGenerator &g, const MammoUnit &u) {
        Random &random = g.random();
        TVKNom nom;
        nom.SetID(g.nextId(Nom));
        nom.SetParentID(u.id);
        nom.SetDate(u.date + 7.0 / 24);
        nom.SetTemp(35.0);
        nom.SetEmulsion(QStringLiteral("E%1").arg(random.range(100000, 999999)));
        nom.SetExpire(u.date + 365);
        nom.SetOD(random.range(130, 170));
        nom.SetOD20(random.range(100, 130));
        nom.SetOD45(random.range(130, 160));
        nom.SetOD65(random.range(160, 190));
        nom.SetmAs(random.range(40, 90));
        nom.SetBildkontrast(random.range(10, 14));
        nom.SetEmpfindlichkeit(random.range(90, 110));
        nom.SetKontrast(random.range(250, 320));
        if (random.chance(0.2))
            nom.SetNoteText(mammoNote(random));
        g.insert(Nom, nom);
        return nom.ID();
    };
    g.daily = [](MammoGenerator &g, const MammoUnit &u) {
        Random &random = g.random();
        TVKDaily daily;
        describeMammoDaily(daily, g, Daily, u);
        daily.SetTemp(35.0 + random.normal(0.2));
        daily.SetOD(150 + int(std::lround(u.drift * 10 + random.normal(2))));
        daily.SetmAs(60 + random.range(-5, 5));
        daily.SetConditions(QStringLiteral("28 kV Mo/Mo"));
        fillWedge(daily.FVSteps(), 22, u.drift, u.gain, random);
        fillWedge(daily.AlSteps(), 10, u.drift, u.gain, random);
        if (random.chance(0.02))
            daily.SetNoteText(mammoNote(random));
        g.insert(Daily, daily);
        return daily.ID();
    };
    g.weekly = [](MammoGenerator &g, const MammoUnit &u) {
        Random &random = g.random();
        TVKWeekly weekly;
        weekly.SetID(g.nextId(Weekly));
        weekly.SetParentID(u.nomId);
        weekly.SetDate(u.date + 0.4);
        weekly.SetLKHorz(random.range(10, 14));
        weekly.SetLKVert(random.range(10, 14));
        weekly.SetHKAufl(random.range(8, 12));
        weekly.SetNutzstrahlenfeld(1);
        weekly.SetNKSichtbarkeit(1);
        weekly.SetBildkontrast(random.range(10, 14));
        weekly.SetOD65(random.range(160, 190));
        weekly.SetmAs20(random.range(20, 40));
        weekly.SetmAs45(random.range(50, 80));
        fillWedge(weekly.AlSteps(), 10, u.drift, u.gain, random);
        g.insert(Weekly, weekly);
    };
    g.deleteSql = QStringLiteral("update mad set mddeleted=1 where mdid=:id:");
    g.counterSql = QStringLiteral("update manum set ntgid=:g:, ntmid=:m:, ntnid=:n:, ntdid=:d:, ntwid=:w:, nteid=:e:");
    if (!g.run(args))
        return 2;
    std::fprintf(stderr, "phantom: %d groups, %d units, %d reference values, %d daily and %d weekly tests\n",
                 g.rows(Group), g.units(), g.rows(Nom), g.rows(Daily), g.rows(Weekly));
    return 0;
}

// ---------------------------------------------------------------- run

// The navigator's steps both modules share, then the daily tests walked
// back from the newest, within the first unit's reference value with the
// most tests: 100 steps, per step.
void benchNavigator(int runs, const RawDb &raw)
{
    std::unique_ptr<TVKNav> nav =
        benchMammoNavigator<TVKNav>(runs, raw, QStringLiteral("phantom"), VKExchangeTables(), dlMammo, dlNom);
    const QVector<int32_t> dailies = raw.ids(QStringLiteral("SELECT MdID FROM mad WHERE MdDeleted = 0 AND MdFkMnID = ?"),
                                             {nav->NomRec()->ID()});
    const Measure daily = measure(runs, [&] { nav->Last(dlDaily); }, [&] { walkBack(*nav, dlDaily); }, 100);
    report(QStringLiteral("phantom: previous daily test (per step, %1 rows)").arg(dailies.size()), daily,
           measureRawWalk(runs, raw, QStringLiteral("SELECT * FROM mad WHERE MdDeleted = 0 AND MdFkMnID = ? "
                                                    "ORDER BY MdDate DESC"), {nav->NomRec()->ID()}),
           rawWalkWhat());
}

// The navigator's steps, and the export of every unit, all years, and its
// import: group by group, each into a new group of its own name, as a user
// moves them.
int run(const QStringList &args)
{
    return runMammoBench(args, QStringLiteral("phantom.sqlite"), benchNavigator,
                         [](int runs, const RawDb &raw, const QString &workDir, bool levels) {
                             benchMammoExchange<TVKImportMerger, TVKImportOptions>(
                                 runs, raw, workDir, levels, QStringLiteral("phantom"), VKExchangeTables(),
                                 VKExportFileNames(), VKUnitList, VKWriteExportTables, VKBuildContainer,
                                 VKReadFileHeader, VKLoadImportSource);
                         });
}

} // namespace

int main(int argc, char **argv)
{
    return benchMain(argc, argv, {"ql_phantombench generate|run ...", generate, run});
}
