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

const char *const Notes[] = {"Röhre getauscht", "Kassette gereinigt", "Service durchgeführt",
                             "Belichtungsautomatik nachjustiert", "neue Filmcharge"};


template <typename Steps> void fillWedge(Steps &steps, int count, double shift, double gain, Random &random)
{
    for (int step = 0; step < count; ++step) {
        steps.SetSteps(step, curveDensity((step - count / 2.0 + shift) / (count / 6.0), gain, 0.18, random));
    }
}

int generate(const QStringList &args)
{
    GenerateArgs a;
    if (!generateArgs(args, "ql_phantombench", "units", 2, a))
        return 2;
    const int groups = a.groups;
    const int units = a.count;
    Random random(a.seed);
    QlDatabase::setDatabaseFile(a.out);
    const int years = a.years;

    const QDate last(2026, 6, 30);
    const QDate first = last.addYears(-years).addDays(1);
    enum { Group, Unit, Nom, Daily, Weekly, Entw };
    int32_t nextId[6] = {5000, 5000, 5000, 5000, 5000, 5000};
    int dailies = 0;
    int weeklies = 0;
    int noms = 0;
    QVector<int32_t> deleteDailies;

    QlDatabase::runExclusive(QStringLiteral("Quil3"), [&] {
        auto groupTable = appendTable(QStringLiteral("mag"));
        auto unitTable = appendTable(QStringLiteral("maanl"));
        auto entwTable = appendTable(QStringLiteral("maem"));
        auto nomTable = appendTable(QStringLiteral("man"));
        auto dailyTable = appendTable(QStringLiteral("mad"));
        auto weeklyTable = appendTable(QStringLiteral("maw"));
        for (int g = 0; g < groups; ++g) {
            TVKGroup group;
            group.SetID(nextId[Group]++);
            group.SetName(QStringLiteral("Mammographie %1").arg(QChar(u'A' + g % 26)));
            insertRecord(*groupTable, group);
            for (int u = 0; u < units; ++u) {
                TVKMammo unit;
                unit.SetID(nextId[Unit]++);
                unit.SetParentID(group.ID());
                unit.SetName(QStringLiteral("Mammograph %1").arg(u + 1, 2, 10, QLatin1Char('0')));
                unit.SetHersteller(QStringLiteral("Hersteller %1").arg(random.range(1, 4)));
                unit.SetModell(QStringLiteral("Modell %1").arg(random.range(100, 999)));
                unit.SetSN(QString::number(random.range(100000, 999999)));
                unit.SetKV(QStringLiteral("28"));
                unit.SetPruefkoerper(QStringLiteral("Prüfkörper"));
                unit.SetTaeglich(1);
                unit.SetAEC(1);
                fillWedge(unit.Ref21(), 22, 0, 1.0, random);
                fillWedge(unit.Ref10(), 10, 0, 1.0, random);
                insertRecord(*unitTable, unit);
                QVector<int32_t> entws;
                const int entwCount = random.range(1, 2);
                for (int e = 0; e < entwCount; ++e) {
                    TVKEntw entw;
                    entw.SetID(nextId[Entw]++);
                    entw.SetParentID(unit.ID());
                    entw.SetName(QStringLiteral("Entwicklungsmaschine %1").arg(e + 1));
                    entw.SetFilmKind(1);
                    insertRecord(*entwTable, entw);
                    entws.append(entw.ID());
                }

                double drift = random.real(-0.3, 0.3);
                double gain = random.real(0.9, 1.1);
                QDate packEnd;
                int32_t nomId = -1;
                for (QDate day = first; day <= last; day = day.addDays(1)) {
                    if (day.dayOfWeek() > 5)
                        continue;
                    drift = std::clamp(drift + random.normal(0.01), -1.5, 1.5);
                    const double date = QlBench::dayNumber(day.year(), day.month(), day.day());
                    if (!packEnd.isValid() || day >= packEnd) {
                        packEnd = day.addDays(random.range(60, 120));
                        drift += random.normal(0.15);
                        gain = std::clamp(gain + random.normal(0.03), 0.8, 1.2);
                        TVKNom nom;
                        nom.SetID(nextId[Nom]++);
                        nom.SetParentID(unit.ID());
                        nom.SetDate(date + 7.0 / 24);
                        nom.SetTemp(35.0);
                        nom.SetEmulsion(QStringLiteral("E%1").arg(random.range(100000, 999999)));
                        nom.SetExpire(date + 365);
                        nom.SetOD(random.range(130, 170));
                        nom.SetOD20(random.range(100, 130));
                        nom.SetOD45(random.range(130, 160));
                        nom.SetOD65(random.range(160, 190));
                        nom.SetmAs(random.range(40, 90));
                        nom.SetBildkontrast(random.range(10, 14));
                        nom.SetEmpfindlichkeit(random.range(90, 110));
                        nom.SetKontrast(random.range(250, 320));
                        if (random.chance(0.2))
                            nom.SetNoteText(QString::fromUtf8(Notes[random.range(0, 4)]));
                        insertRecord(*nomTable, nom);
                        nomId = nom.ID();
                        ++noms;
                    }
                    TVKDaily daily;
                    daily.SetID(nextId[Daily]++);
                    daily.SetParentID(nomId);
                    daily.SetEntwMasch(entws.at(random.range(0, int(entws.size()) - 1)));
                    daily.SetDate(date + (7.5 + random.real(0, 1)) / 24);
                    daily.SetTemp(35.0 + random.normal(0.2));
                    daily.SetOD(150 + int(std::lround(drift * 10 + random.normal(2))));
                    daily.SetmAs(60 + random.range(-5, 5));
                    daily.SetConditions(QStringLiteral("28 kV Mo/Mo"));
                    fillWedge(daily.FVSteps(), 22, drift, gain, random);
                    fillWedge(daily.AlSteps(), 10, drift, gain, random);
                    if (random.chance(0.02))
                        daily.SetNoteText(QString::fromUtf8(Notes[random.range(0, 4)]));
                    insertRecord(*dailyTable, daily);
                    if (random.chance(0.003))
                        deleteDailies.append(daily.ID());
                    ++dailies;
                    if (day.dayOfWeek() == 1) {
                        TVKWeekly weekly;
                        weekly.SetID(nextId[Weekly]++);
                        weekly.SetParentID(nomId);
                        weekly.SetDate(date + 0.4);
                        weekly.SetLKHorz(random.range(10, 14));
                        weekly.SetLKVert(random.range(10, 14));
                        weekly.SetHKAufl(random.range(8, 12));
                        weekly.SetNutzstrahlenfeld(1);
                        weekly.SetNKSichtbarkeit(1);
                        weekly.SetBildkontrast(random.range(10, 14));
                        weekly.SetOD65(random.range(160, 190));
                        weekly.SetmAs20(random.range(20, 40));
                        weekly.SetmAs45(random.range(50, 80));
                        fillWedge(weekly.AlSteps(), 10, drift, gain, random);
                        insertRecord(*weeklyTable, weekly);
                        ++weeklies;
                    }
                }
            }
        }
        storeDeletedAndCounters(QStringLiteral("update mad set mddeleted=1 where mdid=:id:"), deleteDailies,
                                QStringLiteral("update manum set ntgid=:g:, ntmid=:m:, ntnid=:n:, ntdid=:d:, ntwid=:w:, nteid=:e:"),
                                QVector<int32_t>(std::begin(nextId), std::end(nextId)));
    });
    finishGenerated();
    std::fprintf(stderr, "phantom: %d groups, %d units, %d reference values, %d daily and %d weekly tests\n",
                 groups, groups * units, noms, dailies, weeklies);
    return 0;
}

// ---------------------------------------------------------------- run

// How SQLite reads the tests of a reference value and the reference values
// of a unit.
const QString DailyRange = QStringLiteral("SELECT * FROM mad WHERE MdDeleted = 0 AND MdFkMnID = ? ORDER BY MdDate");
const QString WeeklyRange = QStringLiteral("SELECT * FROM maw WHERE MwDeleted = 0 AND MwFkMnID = ? ORDER BY MwDate");
const QString NomRange = QStringLiteral("SELECT * FROM man WHERE MnDeleted = 0 AND MnFkmaID = ? ORDER BY MnDate");

// Opening the navigator (every level read and placed) and stepping through
// units, reference values and daily tests: 100 steps each, per step.
void benchNavigator(int runs, const RawDb &raw)
{
    std::unique_ptr<TVKNav> nav;
    const Measure open = measureOpens(runs, nav);
    const Measure openRaw = measureRawOpens(runs, [&] {
        raw.readAll(QStringLiteral("SELECT * FROM maconf WHERE mname = 'actfeat'"));
        raw.schemaCheck();
        raw.readAll(QStringLiteral("SELECT * FROM mat"));
        raw.readAll(QStringLiteral("SELECT * FROM macconf WHERE CfID = ?"), {1});
        raw.schemaCheck();
        raw.readAll(QStringLiteral("SELECT * FROM mag WHERE MgDeleted = 0 ORDER BY MgName COLLATE NOCASE"));
        raw.schemaCheck();
        raw.readAll(QStringLiteral("SELECT * FROM maanl WHERE MaDeleted = 0 AND MaFkmgID = ? ORDER BY MaName COLLATE NOCASE"),
                    {nav->GroupRec()->ID()});
        raw.readAll(QStringLiteral("SELECT * FROM maem WHERE MeDeleted = 0 AND MeFkmaid = ? ORDER BY MeName COLLATE NOCASE"),
                    {nav->MammoRec()->ID()});
        raw.schemaCheck();
        raw.readAll(NomRange, {nav->MammoRec()->ID()});
        raw.schemaCheck();
        raw.readAll(DailyRange, {nav->NomRec()->ID()});
        raw.schemaCheck();
        raw.readAll(WeeklyRange, {nav->NomRec()->ID()});
    });
    report(QStringLiteral("phantom: open the navigator"), open, openRaw,
           QStringLiteral("configuration, tolerances, first group's units, first unit's levels"));

    const Replayed unit = measureReplayed(runs, raw, [&] { nav->First(dlMammo); }, [&] { walkForward(*nav, dlMammo); }, 100);
    report(QStringLiteral("phantom: next unit (per step)"), unit.program, unit.raw, unit.what());

    nav->First(dlMammo);
    const Replayed nom = measureReplayed(runs, raw, [&] { nav->First(dlNom); }, [&] { walkForward(*nav, dlNom); }, 100);
    report(QStringLiteral("phantom: next reference value (per step)"), nom.program, nom.raw, nom.what());

    // Daily tests: walked back from the newest, within the unit's
    // reference value with the most tests.
    const QVector<int32_t> biggest = raw.ids(QStringLiteral("SELECT MdFkMnID FROM mad, man WHERE MdDeleted = 0 AND MdFkMnID = MnID "
                                                            "AND MnFkmaID = ? GROUP BY MdFkMnID ORDER BY count(*) DESC LIMIT 1"),
                                             {nav->MammoRec()->ID()});
    nav->GotoID(dlNom, biggest.value(0, -1));
    const QVector<int32_t> dailies = raw.ids(QStringLiteral("SELECT MdID FROM mad WHERE MdDeleted = 0 AND MdFkMnID = ?"),
                                             {nav->NomRec()->ID()});
    const Measure daily = measure(runs, [&] { nav->Last(dlDaily); }, [&] { walkBack(*nav, dlDaily); }, 100);
    report(QStringLiteral("phantom: previous daily test (per step, %1 rows)").arg(dailies.size()), daily,
           measureRawWalk(runs, raw, QStringLiteral("SELECT * FROM mad WHERE MdDeleted = 0 AND MdFkMnID = ? "
                                                    "ORDER BY MdDate DESC"), {nav->NomRec()->ID()}),
           QStringLiteral("one row per step from an open statement, newest first (the program holds the rows it "
                          "read when the level opened: it reads none per step)"));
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
