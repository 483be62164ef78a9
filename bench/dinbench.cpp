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
//   ql_dinbench run --db FILE [--runs 3] [--steps navigator,exchange] [--levels]
//       times the module's steps on a copy of FILE against SQLite's own work
//       for the same rows (see benchcommon.h); --steps: only those groups;
//       --levels: the export's deflate levels 1 to 9 to stderr.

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

const char *const Notes[] = {"Röhre getauscht", "Kassette gereinigt", "Service durchgeführt",
                             "Belichtungsautomatik nachjustiert", "neue Filmcharge"};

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
    GenerateArgs a;
    if (!generateArgs(args, "ql_dinbench", "units", 3, a))
        return 2;
    Random random(a.seed);
    QlDatabase::setDatabaseFile(a.out);

    const QDate last(2026, 6, 30);
    const QDate first = last.addYears(-a.years).addDays(1);
    enum { Group, Unit, Nom, Daily, Weekly, Monthly, Entw };
    int32_t nextId[7] = {5000, 5000, 5000, 5000, 5000, 5000, 5000};
    int dailies = 0;
    int weeklies = 0;
    int monthlies = 0;
    int noms = 0;
    QVector<int32_t> deleteDailies;

    QlDatabase::runExclusive(QStringLiteral("Quil3"), [&] {
        auto groupTable = appendTable(QStringLiteral("dig"));
        auto unitTable = appendTable(QStringLiteral("dianl"));
        auto entwTable = appendTable(QStringLiteral("diem"));
        auto nomTable = appendTable(QStringLiteral("din"));
        auto dailyTable = appendTable(QStringLiteral("did"));
        auto weeklyTable = appendTable(QStringLiteral("diw"));
        auto monthlyTable = appendTable(QStringLiteral("dimo"));
        for (int g = 0; g < a.groups; ++g) {
            TNorvGroup group;
            group.SetID(nextId[Group]++);
            group.SetName(QStringLiteral("DIN-Mammographie %1").arg(QChar(u'A' + g % 26)));
            insertRecord(*groupTable, group);
            for (int u = 0; u < a.count; ++u) {
                // The unit's processors first: the unit names its standard
                // processor.
                QVector<int32_t> entws;
                const int entwCount = random.range(1, 2);
                const int32_t unitId = nextId[Unit]++;
                for (int e = 0; e < entwCount; ++e) {
                    TNorvEntw entw;
                    entw.SetID(nextId[Entw]++);
                    entw.SetParentID(unitId);
                    entw.SetName(QStringLiteral("Entwicklungsmaschine %1").arg(e + 1));
                    entw.SetFilmKind(1);
                    entw.SetManufacturer(QStringLiteral("Hersteller %1").arg(random.range(1, 4)));
                    insertRecord(*entwTable, entw);
                    entws.append(entw.ID());
                }
                TNorvMammo unit;
                unit.SetID(unitId);
                unit.SetParentID(group.ID());
                unit.SetName(QStringLiteral("Mammograph %1").arg(u + 1, 2, 10, QLatin1Char('0')));
                unit.SetStdEntw(entws.first());
                unit.SetHersteller(QStringLiteral("Hersteller %1").arg(random.range(1, 4)));
                unit.SetModell(QStringLiteral("Modell %1").arg(random.range(100, 999)));
                unit.SetSN(QString::number(random.range(100000, 999999)));
                unit.SetKV(QStringLiteral("28"));
                unit.SetPruefkoerper(QStringLiteral("Prüfkörper"));
                unit.SetTaeglich(1);
                unit.SetAEC(1);
                unit.SetODRef(random.range(130, 170));
                fillWedge(unit.Ref21(), 0, 1.0, random);
                fillAl(unit.Ref4(), 0, random);
                insertRecord(*unitTable, unit);

                double drift = random.real(-0.3, 0.3);
                double gain = random.real(0.9, 1.1);
                QDate nomEnd;
                int32_t nomId = -1;
                int lastMonth = -1;
                for (QDate day = first; day <= last; day = day.addDays(1)) {
                    if (day.dayOfWeek() > 5)
                        continue;
                    drift = std::clamp(drift + random.normal(0.01), -1.5, 1.5);
                    const double date = QlBench::dayNumber(day.year(), day.month(), day.day());
                    if (!nomEnd.isValid() || day >= nomEnd) {
                        nomEnd = day.addDays(random.range(30, 90));
                        drift += random.normal(0.15);
                        gain = std::clamp(gain + random.normal(0.03), 0.8, 1.2);
                        TNorvNom nom;
                        nom.SetID(nextId[Nom]++);
                        nom.SetParentID(unit.ID());
                        nom.SetDate(date + 7.0 / 24);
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
                            nom.SetNoteText(QString::fromUtf8(Notes[random.range(0, 4)]));
                        insertRecord(*nomTable, nom);
                        nomId = nom.ID();
                        ++noms;
                    }
                    TNorvDaily daily;
                    daily.SetID(nextId[Daily]++);
                    daily.SetParentID(nomId);
                    daily.SetEntwMasch(entws.at(random.range(0, int(entws.size()) - 1)));
                    daily.SetDate(date + (7.5 + random.real(0, 1)) / 24);
                    daily.SetOD(150 + int(std::lround(drift * 10 + random.normal(2))));
                    daily.SetmAs(60 + random.range(-5, 5));
                    daily.SetConditions(QStringLiteral("28 kV Mo/Mo"));
                    fillWedge(daily.FVSteps(), drift, gain, random);
                    fillAl(daily.AlSteps(), drift, random);
                    if (random.chance(0.02))
                        daily.SetNoteText(QString::fromUtf8(Notes[random.range(0, 4)]));
                    insertRecord(*dailyTable, daily);
                    if (random.chance(0.003))
                        deleteDailies.append(daily.ID());
                    ++dailies;
                    if (day.dayOfWeek() == 1) {
                        TNorvWeekly weekly;
                        weekly.SetID(nextId[Weekly]++);
                        weekly.SetParentID(nomId);
                        weekly.SetDate(date + 0.4);
                        weekly.SetOD(random.range(140, 170));
                        weekly.SetmAs(random.range(40, 90));
                        weekly.SetKomp20OD(random.range(130, 170));
                        weekly.SetKomp40OD(random.range(130, 170));
                        weekly.SetKomp60OD(random.range(130, 170));
                        weekly.SetKontrAufl(random.range(10, 14));
                        weekly.SetOrtsAuflSenk(random.range(8, 12));
                        weekly.SetOrtsAuflPar(random.range(8, 12));
                        fillAl(weekly.AlSteps(), drift, random);
                        insertRecord(*weeklyTable, weekly);
                        ++weeklies;
                    }
                    if (day.month() != lastMonth) {
                        lastMonth = day.month();
                        TNorvMonthly monthly;
                        monthly.SetID(nextId[Monthly]++);
                        monthly.SetParentID(nomId);
                        monthly.SetDate(date + 0.45);
                        monthly.SetmAs(random.range(40, 90));
                        monthly.SetDosis(random.range(300, 600) / 100.0);
                        monthly.SetSichtFunktion(1);
                        monthly.SetOD(random.range(140, 170));
                        insertRecord(*monthlyTable, monthly);
                        ++monthlies;
                    }
                }
            }
        }
        storeDeletedAndCounters(QStringLiteral("update did set dddeleted=1 where ddid=:id:"), deleteDailies,
                                QStringLiteral("update dinum set ntgid=:g:, ntmid=:m:, ntnid=:n:, ntdid=:d:, ntwid=:w:, "
                                               "ntmoid=:mo:, nteid=:e:"),
                                QVector<int32_t>(std::begin(nextId), std::end(nextId)));
    });
    finishGenerated();
    std::fprintf(stderr, "DIN: %d groups, %d units, %d reference values, %d daily, %d weekly and %d monthly tests\n",
                 a.groups, a.groups * a.count, noms, dailies, weeklies, monthlies);
    return 0;
}

// ---------------------------------------------------------------- run

// Opening the navigator, stepping through units and reference values (100
// steps each, per step), and the month and year views of the reference
// value with the most tests.
void benchNavigator(int runs, const RawDb &raw)
{
    std::unique_ptr<TNorvNav> nav;
    const Measure open = measureOpens(runs, nav);
    // SQLite's side: the statements of one more open, as often.
    const QStringList opening = recordStatements([] { TNorvNav another(QStringLiteral("Quil3")); });
    const Measure openRaw = measureRawOpens(runs, [&] { replayStatements(raw, opening); });
    report(QStringLiteral("DIN: open the navigator"), open, openRaw,
           QStringLiteral("the statements of an open (%1), each prepared once and run through the C API").arg(opening.size()));

    const Replayed unit = measureReplayed(runs, raw, [&] { nav->First(dlMammo); }, [&] { walkForward(*nav, dlMammo); }, 100);
    report(QStringLiteral("DIN: next unit (per step)"), unit.program, unit.raw, unit.what());

    nav->First(dlMammo);
    const Replayed nom = measureReplayed(runs, raw, [&] { nav->First(dlNom); }, [&] { walkForward(*nav, dlNom); }, 100);
    report(QStringLiteral("DIN: next reference value (per step)"), nom.program, nom.raw, nom.what());

    // The views of the unit's reference value with the most daily tests.
    const int32_t biggest = raw.ids(QStringLiteral("SELECT DdFkDnID FROM did, din WHERE DdDeleted = 0 AND DdFkDnID = DnID "
                                                   "AND DnFkDaID = ? GROUP BY DdFkDnID ORDER BY count(*) DESC LIMIT 1"),
                                    {nav->MammoRec()->ID()}).value(0, -1);
    nav->GotoID(dlNom, biggest);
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
    return runMammoBench(args, QStringLiteral("din.sqlite"), benchNavigator,
                         [](int runs, const RawDb &raw, const QString &workDir, bool levels) {
                             benchMammoExchange<TNorvImportMerger, TNorvImportOptions>(
                                 runs, raw, workDir, levels, QStringLiteral("DIN"), NVExchangeTables(),
                                 NVExportFileNames(), NVUnitList, NVWriteExportTables, NVBuildContainer,
                                 NVReadFileHeader, NVLoadImportSource);
                         });
}

} // namespace

int main(int argc, char **argv)
{
    return benchMain(argc, argv, {"ql_dinbench generate|run ...", generate, run});
}
