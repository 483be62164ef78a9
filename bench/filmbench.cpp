// SPDX-License-Identifier: LicenseRef-Proprietary
// The film module's benchmark program.
//
//   ql_filmbench generate --out FILE [--years 10] [--groups 2] [--configs 10] [--seed 1]
//       writes a database of film-processing data through the module's own
//       record classes: every configuration is measured each working day,
//       the film pack changes every two to four months and each pack gets its
//       reference value; densities drift slowly and jump a little with each
//       pack; a few notes, a few deleted rows, some single measurements.
//       --use makes FILE the program's database in the user's settings, so
//       that the program shows the generated years.
//   ql_filmbench run --db FILE [--runs 3] [--steps navigator,printouts,exchange] [--levels]
//       times the module's steps on a copy of FILE and SQLite's own work for
//       the same rows, one tab-separated line per step (see benchcommon.h);
//       --steps: only those groups; --levels: the export's deflate levels 1
//       to 9 (time and size) to stderr.

#include "benchcommon.h"

#include "fvexport.h"
#include "fvfeatures.h"
#include "fvimport.h"
#include "fvnav.h"
#include "fvprintframe.h"
#include "fvprintmonth.h"
#include "fvprinttable.h"
#include "fvprinttrend.h"
#include "fvtrendchart.h"
#include "fvrecords.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "printpreview.h"
#include "qlregistry.h"
#include "qltdatetime.h"

#include <QPixmap>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cmath>
#include <memory>

using namespace Korv;

using namespace QlBench;

namespace {

// Eight names, picked by g % 8 in generate(), so a longer or shorter list needs that divisor
// changed too. The umlauts are why they are read with fromUtf8.
const char *const GroupNames[] = {"Radiologie Nord", "Radiologie Süd", "Chirurgie", "Orthopädie", "Notaufnahme",
                                  "Zahnklinik", "Pädiatrie", "Onkologie"};
// The index is drawn with random.range(0, 4) where the configurations are made; those bounds are
// written out there and have to follow the length of this list.
const char *const FilmTypes[] = {"HR-U", "Ortho CP-G", "Curix RP2", "T-MAT G", "MinR 2000"};
// German text with umlauts, read with fromUtf8. Reference values and measurements both draw from
// these five, with the bounds 0 and 4 written out at each place.
const char *const Notes[] = {"Entwickler gewechselt", "Fixierer nachgefüllt", "Service: Walzen gereinigt",
                             "Temperatur kontrolliert", "neue Filmcharge"};


// Qt counts Monday as 1 and Sunday as 7, so this takes Monday to Friday. Public holidays count as
// working days. The date has to be valid, since Qt gives 0 for an invalid one.
bool workingDay(const QDate &date)
{
    return date.dayOfWeek() <= 5;
}

// The strip of a processor on one day: a characteristic curve whose speed
// and contrast drift slowly and change a little with every film pack, plus
// the noise of one measurement.
void fillStrip(TFVSteps &steps, double speedShift, double contrast, double fog, Random &random)
{
    // Step 0 is the base without exposure: the fog density in hundredths and without noise, so
    // 0.18 is stored as 18.
    steps.SetSteps(0, int(std::lround(fog * 100)));
    // The middle of the curve lies at step 11. With no shift, step 1 gives (1 - 11) / 3.2 = -3.125
    // and step 21 gives 3.125. A speedShift of 1 moves the whole curve by exactly one step, which
    // is the unit the drift in generate() is counted in.
    for (int step = 1; step <= 21; ++step) {
        steps.SetSteps(step, curveDensity((step - 11 + speedShift) / 3.2, contrast, fog, random));
    }
}

// Builds the data from the top down: group, configuration, reference value, measurement. Each
// parent gets its ID and is inserted before its children name it. The random draws come from one
// generator in a fixed sequence, so adding, removing or moving a draw changes all values drawn
// after it for the same seed.
int generate(const QStringList &args)
{
    GenerateArgs a;
    if (!generateArgs(args, "ql_filmbench", "configs", 1, a))
        return 2;
    const QString &out = a.out;
    const int years = a.years;
    const int groups = a.groups;
    const int configs = a.count;
    Random random(a.seed);
    // The old database goes together with its write-ahead log and shared-memory file: a log left
    // behind could be taken by SQLite as belonging to the new file. The results are ignored
    // because a missing file is the normal case on a first run.
    QFile::remove(out);
    QFile::remove(out + QStringLiteral("-wal"));
    QFile::remove(out + QStringLiteral("-shm"));
    QlDatabase::setDatabaseFile(out);

    // A fixed last day, not today's date, keeps the generated days the same whenever the program
    // is run. With 10 years the first day is 2016-06-30 plus one, 2016-07-01, so the span holds
    // whole years with both ends included.
    const QDate last(2026, 6, 30);
    const QDate first = last.addYears(-years).addDays(1);
    // The next free ID of each table, indexed by the dl constants, which therefore have to lie
    // between 0 and 4. Each use takes the value and counts up, so after the inserts the array
    // holds just what the counter row needs.
    int32_t nextId[5] = {5000, 5000, 5000, 5000, 5000};
    int acts = 0;
    int noms = 0;
    // Measurements to be marked as deleted. They are inserted as ordinary rows first and marked in
    // one go after the inserts.
    QVector<int32_t> deleteActs;

    QlDatabase::runExclusive(QStringLiteral("Quil3"), [&] {
        auto groupTable = appendTable(QStringLiteral("fvgroup"));
        auto combTable = appendTable(QStringLiteral("fvcomb"));
        auto nomTable = appendTable(QStringLiteral("fvnom"));
        auto actTable = appendTable(QStringLiteral("fvact"));
        auto singleTable = appendTable(QStringLiteral("fvezm"));
        // A cleared set made once and shared by the feature calculation of every film pack; it is
        // const, so no pack can leave values in it for the next.
        const TFVFixedSteps noKeyPoints = [] {
            TFVFixedSteps k;
            FVClearFixedSteps(k);
            return k;
        }();

        for (int g = 0; g < groups; ++g) {
            TFVGroup group;
            group.SetID(nextId[dlGroup]++);
            // From the ninth group on the names repeat with a number behind them: g = 8 gives
            // "Radiologie Nord 2", g = 16 gives "Radiologie Nord 3". Group names stay distinct
            // this way.
            QString name = QString::fromUtf8(GroupNames[g % 8]);
            if (g >= 8)
                name += QStringLiteral(" %1").arg(g / 8 + 1);
            group.SetName(name);
            insertRecord(*groupTable, group);

            for (int c = 0; c < configs; ++c) {
                TFVComb comb;
                comb.SetID(nextId[dlComb]++);
                comb.SetParentID(group.ID());
                // Padded to two digits, so that sorting by name, as the navigator's query does,
                // follows the numbers: 01, 02 and so on to 99. From 100 on the order by name no
                // longer matches.
                comb.SetName(QStringLiteral("Entwicklungsmaschine %1").arg(c + 1, 2, 10, QLatin1Char('0')));
                comb.SetDate(QlBench::dayNumber(first.year(), first.month(), first.day()));
                comb.SetTemp(34.0 + random.range(0, 4));
                comb.SetFilmKind(1);
                comb.SetFilmType(QString::fromLatin1(FilmTypes[random.range(0, 4)]));
                comb.SetManufacturer(QStringLiteral("Hersteller %1").arg(random.range(1, 4)));
                comb.SetDeveloper(QStringLiteral("Entwickler %1").arg(random.range(1, 3)));
                comb.SetFixer(QStringLiteral("Fixierer %1").arg(random.range(1, 3)));
                comb.SetMachine(QStringLiteral("Maschine %1").arg(c + 1));
                comb.Setlocation(QStringLiteral("Raum %1").arg(100 + c));
                comb.SetDevTime(QStringLiteral("90 s"));
                comb.SetDensitometer(QStringLiteral("Densitometer"));
                comb.SetSensitometer(QStringLiteral("Sensitometer"));
                comb.SetActFeat(FVAllFeatures);
                insertRecord(*combTable, comb);

                // The state of one processor, carried from day to day. Drift and contrast change
                // over the years, fog stays as drawn here. Declaring these inside the
                // configuration loop is what makes the processors independent of each other.
                double drift = random.real(-0.3, 0.3);
                double contrast = random.real(0.9, 1.1);
                const double fog = random.real(0.16, 0.22);
                QDate packEnd;
                // Never reaches a measurement as -1: packEnd starts out invalid, so the first
                // working day opens a pack and sets the ID before the first measurement is stored.
                int32_t nomId = -1;
                for (QDate day = first; day <= last; day = day.addDays(1)) {
                    if (!workingDay(day))
                        continue;
                    // A small step each working day, added to the value of the day before. The
                    // clamp stops this walk from carrying the curve more than one and a half steps
                    // away over many years.
                    drift += random.normal(0.01);
                    drift = std::clamp(drift, -1.5, 1.5);
                    const double date = QlBench::dayNumber(day.year(), day.month(), day.day());
                    // The comparison is "at or after" because the pack's end is counted in
                    // calendar days and may fall on a weekend. A pack ending on a Saturday is then
                    // replaced on the Monday.
                    if (!packEnd.isValid() || day >= packEnd) {
                        // A new film pack: its reference value is set from
                        // the first strip of the pack.
                        packEnd = day.addDays(random.range(60, 120));
                        // The jump comes after the day's clamp, so the drift can lie a little
                        // outside 1.5 on the first day of a pack: 1.45 with a jump of 0.15 gives
                        // 1.60, and the next working day's clamp brings it back to 1.5.
                        drift += random.normal(0.15);
                        contrast = std::clamp(contrast + random.normal(0.03), 0.8, 1.2);
                        TFVSteps steps;
                        fillStrip(steps, drift, contrast, fog, random);
                        TFVFixedSteps fixed;
                        // The fixed steps are chosen from the strip first, since the features are
                        // worked out from both. The same fixed steps are stored with the reference
                        // value below, so the target and the steps it was taken from belong
                        // together.
                        CalcFSteps(steps, fixed);
                        TFVFeatures target;
                        CalcFeaturesWith(steps, fixed, noKeyPoints, 2, target);
                        TFVNom nom;
                        nom.SetID(nextId[dlNom]++);
                        nom.SetParentID(comb.ID());
                        // Seven o'clock, as a fraction of the day. The measurements of a day start
                        // at half past seven, so a reference value is always earlier than the
                        // first measurement that refers to it.
                        nom.SetDate(date + 7.0 / 24);
                        nom.SetTemp(comb.Temp());
                        nom.SetConfID(1);
                        nom.SetEmulsion(QStringLiteral("E%1").arg(random.range(100000, 999999)));
                        nom.SetExpire(date + 365);
                        nom.SetHasExpire(true);
                        nom.SetActFeat(FVAllFeatures);
                        nom.SetFixedSteps(fixed);
                        TFVFeatures stored;
                        TFVFeatures plus;
                        TFVFeatures minus;
                        // GetFeatures counts from 1 and SetFeatures from 0: feature 1 goes to slot
                        // 0, feature 9 to slot 8. Each feature gets the same tolerance of 15
                        // upwards and downwards.
                        for (int k = 1; k <= 9; ++k) {
                            stored.SetFeatures(k - 1, target.GetFeatures(k));
                            plus.SetFeatures(k - 1, 15);
                            minus.SetFeatures(k - 1, 15);
                        }
                        nom.SetTarget(stored);
                        nom.SetPlus(plus);
                        nom.SetMinus(minus);
                        if (random.chance(0.2))
                            nom.SetNoteText(QString::fromUtf8(Notes[random.range(0, 4)]));
                        insertRecord(*nomTable, nom);
                        // Kept for the measurements of the following days, which refer to this
                        // reference value until the next pack replaces it.
                        nomId = nom.ID();
                        ++noms;
                    }
                    // Stored on every working day, the first day of a pack included. That day's
                    // strip uses the same drift and contrast as the reference value but draws its
                    // own noise, so the two are close without being copies.
                    TFVAct act;
                    act.SetID(nextId[dlAct]++);
                    act.SetParentID(nomId);
                    // The configuration is stored in the measurement as well as the reference
                    // value. Queries over a whole configuration, such as those of the measurement
                    // mode, select by this column without going through fvnom, so it has to agree
                    // with the parent of the reference value.
                    act.SetParentCombID(comb.ID());
                    // Between 7:30 and 8:30: 7.5 hours plus up to one hour, divided by 24 to give
                    // a fraction of the day.
                    act.SetDate(date + (7.5 + random.real(0, 1)) / 24);
                    act.SetNumber(1);
                    act.SetTemp(comb.Temp() + random.normal(0.2));
                    fillStrip(act.Steps(), drift, contrast, fog, random);
                    if (random.chance(0.02))
                        act.SetNoteText(QString::fromUtf8(Notes[random.range(0, 4)]));
                    insertRecord(*actTable, act);
                    // About 3 in 1000. A deleted row stays in the table with its flag set, so the
                    // queries have rows to skip, as in a database in use.
                    if (random.chance(0.003))
                        deleteActs.append(act.ID());
                    ++acts;
                }
            }
        }
        // Fifty for each year, so 500 for ten years, without a parent and on any day, weekends
        // included. The names start again after 40: s = 0 and s = 40 are both "Einzelmessung 1",
        // which gives the sorting by name and then date something to do.
        for (int s = 0; s < 50 * years; ++s) {
            TFVSingle single;
            single.SetID(nextId[dlSingle]++);
            single.SetName(QStringLiteral("Einzelmessung %1").arg(s % 40 + 1));
            const QDate day = first.addDays(random.range(0, int(first.daysTo(last))));
            single.SetDate(QlBench::dayNumber(day.year(), day.month(), day.day()) + 0.4);
            single.SetTemp(35.0);
            single.SetFilmKind(1);
            single.SetActFeat(FVAllFeatures);
            fillStrip(single.Steps(), random.real(-1, 1), 1.0, 0.18, random);
            insertRecord(*singleTable, single);
        }
        // Comes after every insert, because only now does nextId hold the first unused IDs. The
        // values are listed in the order of the placeholders in the statement: group,
        // configuration, reference value, measurement, single measurement.
        storeDeletedAndCounters(QStringLiteral("update fvact set adeleted=1 where aid=:id:"), deleteActs,
                                QStringLiteral("update fvnum set ntgid=:g:, ntcid=:c:, ntnid=:n:, ntaid=:a:, nteid=:e:"),
                                {nextId[dlGroup], nextId[dlComb], nextId[dlNom], nextId[dlAct], nextId[dlSingle]});
    });
    finishGenerated();
    // The measurements counted here include those marked as deleted; the single measurements are
    // not counted.
    std::fprintf(stderr, "film: %d groups, %d configurations, %d reference values, %d measurements\n", groups,
                 groups * configs, noms, acts);
    return 0;
}

// ---------------------------------------------------------------- run

// How SQLite reads the measurements of a reference value and the reference
// values of a configuration.
const QString ActRange = QStringLiteral("SELECT * FROM fvact WHERE ADeleted = 0 AND AFkNID = ? ORDER BY ADate, ANumber");
// Rows marked as deleted are left out by their flag, and the oldest come first. All columns are
// selected, since the navigator's records need the whole row.
const QString NomRange = QStringLiteral("SELECT * FROM fvnom WHERE NDeleted = 0 AND NFkCID = ? ORDER BY NDate");

// What opening a navigator reads: the groups, the first group's
// configurations, the first configuration's reference values, the newest
// one's measurements, the single measurements (each range after a look at
// the schema's version) and the configuration.
void readNavigatorOpen(const RawDb &raw, int32_t groupId, int32_t combId, int32_t nomId)
{
    // The check is repeated before each range on purpose: one call for all of them would leave
    // SQLite's side with less work than the navigator does. Only the row of fvconf is read without
    // it.
    raw.schemaCheck();
    raw.readAll(QStringLiteral("SELECT * FROM fvgroup WHERE GrpDeleted = 0 ORDER BY GrpName COLLATE NOCASE"));
    raw.schemaCheck();
    raw.readAll(QStringLiteral("SELECT * FROM fvcomb WHERE CDeleted = 0 AND CFkGroup = ? ORDER BY CName COLLATE NOCASE"),
                {groupId});
    raw.schemaCheck();
    raw.readAll(NomRange, {combId});
    raw.schemaCheck();
    raw.readAll(ActRange, {nomId});
    raw.schemaCheck();
    raw.readAll(QStringLiteral("SELECT * FROM fvezm WHERE EmDeleted = 0 ORDER BY EmName COLLATE NOCASE, EmDate, EmTime"));
    raw.readAll(QStringLiteral("SELECT * FROM fvconf WHERE CfID = 1"));
}

// Opening the navigator (every level read and placed) and stepping
// through configurations and reference values: 100 steps each, per step; at
// the end of a level the walk goes back to its first row.
void benchNavigator(int runs, const RawDb &raw, std::unique_ptr<TFVNav> &nav)
{
    // nav comes in empty and holds an open navigator afterwards, which the steps below and the
    // caller go on using. The three IDs are taken before any walk moves it, so that the raw side
    // reads the very rows the opening showed.
    const Measure open = measureOpens(runs, nav);
    const int32_t firstComb = nav->CombID();
    const int32_t firstNom = nav->NomID();
    const int32_t firstGroup = nav->GroupID();
    const Measure openRaw = measureRawOpens(runs, [&] { readNavigatorOpen(raw, firstGroup, firstComb, firstNom); });
    report(QStringLiteral("film: open the navigator"), open, openRaw,
           QStringLiteral("groups, first group's configurations, their levels, single measurements"));

    // Going back to the first row is the preparation of each run, so every run walks the same
    // rows. The 100 turns the time of the whole walk into the time of one step.
    const Replayed comb = measureReplayed(runs, raw, [&] { nav->First(dlComb); }, [&] { walkForward(*nav, dlComb); }, 100);
    report(QStringLiteral("film: next configuration (per step)"), comb.program, comb.raw, comb.what());

    // The walk above ends on some later configuration. Without this the reference values would be
    // those of wherever it stopped.
    nav->First(dlComb);
    const Replayed nom = measureReplayed(runs, raw, [&] { nav->First(dlNom); }, [&] { walkForward(*nav, dlNom); }, 100);
    report(QStringLiteral("film: next reference value (per step)"), nom.program, nom.raw, nom.what());
}

// The trend chart of one reference value and the printouts of the first
// configuration over all its years, to PDF: the data part (reading and
// laying out pages) timed apart from the drawing.
void benchPrintouts(int runs, const RawDb &raw, TFVNav *nav, const QString &workDir)
{
    // Starts from the first reference value of the configuration the navigator stands on. The IDs
    // are copied here so that all the printouts below, and the raw queries, are about the same
    // rows.
    nav->First(dlNom);
    const int32_t groupId = nav->GroupID();
    const int32_t combId = nav->CombID();
    const int32_t nomId = nav->NomID();
    TFVTrendChart trend;
    // The widget is never shown in a window, so no layout gives it a size. The fixed size also
    // keeps the drawing times of different runs comparable.
    trend.resize(1200, 800);
    trend.ReadGraphSettings();
    const Measure chartData = measure(runs, {}, [&] { trend.FillChartGraphs(*nav); });
    report(QStringLiteral("film: trend chart of one reference value (data)"), chartData,
           measure(runs, {}, [&] {
               raw.readAll(QStringLiteral("SELECT ASteps, ADate FROM fvact WHERE ADeleted = 0 AND AFkNID = ? ORDER BY ADate"),
                           {nomId});
           }),
           QStringLiteral("the steps and dates of the reference value's measurements, as the chart reads them (the "
                          "program also works out three features of each row for the charts: work SQLite's side has "
                          "no part in)"));
    // grab() paints the widget into a pixmap without a window, using the data filled in by the
    // last run above. SQLite has no counterpart to drawing, so the report gets an empty Measure
    // for its side.
    const Measure chartDraw = measure(runs, {}, [&] {
        if (trend.grab().isNull())
            throw QlException(QStringLiteral("The trend chart was not drawn."));
    });
    report(QStringLiteral("film: trend chart of one reference value (drawing)"), chartDraw, Measure{});

    double first = 0;
    double last = 0;
    {
        // Without measurements SQLite still returns one row, with both values NULL, which
        // sqlite3_column_double reads as 0. The dates then stay at 0, just as if no row had come.
        sqlite3_stmt *range = raw.statement(QStringLiteral("SELECT min(ADate), max(ADate) FROM fvact "
                                                           "WHERE ADeleted = 0 AND AFkCID = ?"), {combId});
        if (sqlite3_step(range) == SQLITE_ROW) {
            first = sqlite3_column_double(range, 0);
            last = sqlite3_column_double(range, 1);
        }
        // Ends the read. A statement left standing on its row would keep its read transaction open
        // while the later steps work on the same file.
        sqlite3_reset(range);
    }
    const QDate firstDay = QlTDateTime::toDate(first);
    const QDate lastDay = QlTDateTime::toDate(last);
    // Eleven months back from the first of the newest month, so that twelve months include that
    // month: a last day of 2026-06-30 gives 2025-07-01. It goes together with Months = 12 in
    // setMonth.
    const QDate monthStart = QDate(lastDay.year(), lastDay.month(), 1).addMonths(-11);
    const QString pdfDir = QDir(workDir).filePath(QStringLiteral("pdf"));
    QDir().mkpath(pdfDir);
    // The old file is removed first, so a size above zero proves that this run wrote it. QFileInfo
    // gives 0 for a missing file too, so one test covers both a missing and an empty PDF.
    auto toPdf = [&](TFVPrintForm &form, const QString &name) {
        const QString file = QDir(pdfDir).filePath(name);
        QFile::remove(file);
        form.FVPrintFrame1->PrintPreview1->SaveToPdf(file);
        if (QFileInfo(file).size() <= 0)
            throw QlException(QStringLiteral("%1 was not written.").arg(name));
    };

    // Both configuration fields get the same ID, which keeps the printout to one configuration.
    // The same holds for the table and the monthly form below.
    auto setTrend = [&](TFVTrendPrintout &p) {
        p.GroupID = groupId;
        p.Comb1ID = combId;
        p.Comb2ID = combId;
        p.FromDate = firstDay;
        p.ToDate = lastDay;
        for (int f = 0; f < 3; ++f)
            p.Features[f] = true;
    };
    // The printout opens a navigator of its own and lists the reference
    // values of the range; the measurements are read page by page, when a
    // page is drawn.
    const Replayed trendData = measureReplayed(runs, raw, {}, [&] {
        TFVTrendPrintout p(QlDatabase::DatabaseName);
        setTrend(p);
        // The lists have to be there before the pages are counted. The count itself is dropped;
        // the call is made for the work of laying out the pages.
        p.GenerateLists();
        p.PageCount();
    });
    report(QStringLiteral("film: trend printout, all years (data)"), trendData.program, trendData.raw, trendData.what());
    std::unique_ptr<TFVPrintChartForm> trendForm;
    // Making and showing the form is the preparation here, so only the writing of the PDF is
    // timed. The form of the last run stays alive after the measurement, because the report reads
    // its page count.
    const Measure trendDraw = measure(runs, [&] {
        trendForm = std::make_unique<TFVPrintChartForm>();
        setTrend(trendForm->Printout());
        trendForm->FormShow();
    }, [&] { toPdf(*trendForm, QStringLiteral("trend.pdf")); });
    report(QStringLiteral("film: trend printout, all years (drawing, PDF of %1 pages)")
               .arg(trendForm->FVPrintFrame1->PrintPreview1->PageCount()),
           trendDraw, Measure{});
    trendForm.reset();

    auto setTable = [&](TFVTablePrintout &p) {
        p.GroupID = groupId;
        p.Comb1ID = combId;
        p.Comb2ID = combId;
        // This printout takes day numbers with their time of day, while the trend printout takes
        // QDate values; hence first and last here and firstDay and lastDay there.
        p.FromDate = first;
        p.ToDate = last;
        p.TableType = 6;   // every measurement with its reference value
    };
    // The data steps of the forms: the showing of a form made beforehand
    // (its widgets are no data work).
    std::unique_ptr<TFVPrintTabForm> tableForm;
    // Unlike with the trend printout, FormShow is the timed part, since it is what reads the data.
    // Every run gets a new form, so no run finds data already read by the one before.
    const Replayed tableData = measureReplayed(runs, raw, [&] {
        tableForm = std::make_unique<TFVPrintTabForm>();
        setTable(tableForm->Printout());
    }, [&] { tableForm->FormShow(); });
    report(QStringLiteral("film: table printout, all years (data)"), tableData.program, tableData.raw, tableData.what());
    // Prints the form the last data run left behind, so this has to follow the measurement above
    // and come before the reset below.
    const Measure tableDraw = measure(runs, {}, [&] { toPdf(*tableForm, QStringLiteral("table.pdf")); });
    report(QStringLiteral("film: table printout, all years (drawing, PDF of %1 pages)")
               .arg(tableForm->FVPrintFrame1->PrintPreview1->PageCount()),
           tableDraw, Measure{});
    tableForm.reset();

    auto setMonth = [&](TFVMonthPrintout &p) {
        p.GroupID = groupId;
        p.Comb1ID = combId;
        p.Comb2ID = combId;
        p.StartMonth = monthStart;
        p.Months = 12;
    };
    std::unique_ptr<TFVPrintMonthForm> monthForm;
    // The form counts the months' measurements and shows its first page.
    const Replayed monthData = measureReplayed(runs, raw, [&] {
        monthForm = std::make_unique<TFVPrintMonthForm>();
        setMonth(monthForm->Printout());
    }, [&] { monthForm->FormShow(); });
    report(QStringLiteral("film: monthly form, 12 months (data)"), monthData.program, monthData.raw,
           monthData.what() + QStringLiteral(" (the program also makes records of the configurations' rows and lays "
                                             "out the form: fixed work SQLite's side has no part in)"));
    // Uses the form left by the last data run, as with the table.
    const Measure monthDraw = measure(runs, {}, [&] { toPdf(*monthForm, QStringLiteral("month.pdf")); });
    report(QStringLiteral("film: monthly form, 12 months (drawing, PDF of %1 pages)")
               .arg(monthForm->FVPrintFrame1->PrintPreview1->PageCount()),
           monthDraw, Measure{});
    monthForm.reset();
    // The measurements benchmarked next are chosen by the navigator's current configuration, so it
    // is put back on the first one.
    nav->First(dlComb);
}

// Measurements: walked back from the newest, within the reference value of
// the configuration that has the most measurements; then the same in
// measurement mode, over all measurements of the configuration.
void benchMeasurements(int runs, const RawDb &raw, TFVNav *nav)
{
    // Grouping by reference value and sorting by the count puts the one with the most measurements
    // first. If the configuration has none, the list is empty and value() gives -1 instead of
    // reading past its end.
    const int32_t biggest = raw.ids(QStringLiteral("SELECT AFkNID FROM fvact WHERE ADeleted = 0 AND AFkCID = ? GROUP BY AFkNID "
                                                   "ORDER BY count(*) DESC LIMIT 1"), {nav->CombID()}).value(0, -1);
    nav->GotoID(dlNom, biggest);
    auto stepBack = [&] { walkBack(*nav, dlAct); };
    // Read only for the number of rows in the report's label, and outside the timed part.
    const QVector<int32_t> actIds = raw.ids(QStringLiteral("SELECT AID FROM fvact WHERE ADeleted = 0 AND AFkNID = ? "
                                                           "ORDER BY ADate, ANumber"), {nav->NomID()});
    // Each run starts at the newest measurement. The raw walk sorts both columns downwards, the
    // exact reverse of the order above, so both sides go through the same rows in the same
    // direction.
    const Measure act = measure(runs, [&] { nav->Last(dlAct); }, stepBack, 100);
    report(QStringLiteral("film: previous measurement (per step, %1 rows)").arg(actIds.size()), act,
           measureRawWalk(runs, raw, QStringLiteral("SELECT * FROM fvact WHERE ADeleted = 0 AND AFkNID = ? "
                                                    "ORDER BY ADate DESC, ANumber DESC"), {nav->NomID()}),
           rawWalkWhat());

    // Measurement mode: all measurements of the configuration (ten years).
    const Replayed mode = measureReplayed(runs, raw, [&] { nav->SetCombActMode(false); },
                                          [&] { nav->SetCombActMode(true); });
    // Each run switched the mode off as its preparation, so every timing covers a real change. The
    // last run leaves the mode on, and the walk below depends on that.
    report(QStringLiteral("film: measurement mode on"), mode.program, mode.raw, mode.what());
    const QVector<int32_t> combActs = raw.ids(QStringLiteral("SELECT AID FROM fvact WHERE ADeleted = 0 AND AFkCID = ? "
                                                             "ORDER BY ADate, AFkNID"), {nav->CombID()});
    const Measure modeAct = measure(runs, [&] { nav->Last(dlAct); }, stepBack, 100);
    report(QStringLiteral("film: previous measurement, measurement mode (per step, %1 rows)").arg(combActs.size()),
           modeAct,
           measureRawWalk(runs, raw, QStringLiteral("SELECT * FROM fvact WHERE ADeleted = 0 AND AFkCID = ? "
                                                    "ORDER BY ADate DESC, AFkNID DESC"), {nav->CombID()}),
           rawWalkWhat());
    // Leaves the navigator in its ordinary mode again.
    nav->SetCombActMode(false);
}

// Export of every configuration, all years, and its import: group by group,
// each into a new group of its own name, as a user moves them.
void benchFilmExchange(int runs, const RawDb &raw, const RunCopy &copy, bool levels)
{
    // steps is a reference into m, so what is set through it is part of m. Everything has to be
    // filled in before m is moved away at the end.
    QlBench::ModuleExchange<TFVImportSource> m;
    QlBench::ExchangeBench &steps = m.steps;
    for (const TFVExportItem &group : FVGroupList(QStringLiteral("Quil3")))
        steps.groups.append({group.ID, group.Name});
    steps.module = QStringLiteral("film");
    steps.exportWhat = QStringLiteral("all configurations, group by group");
    // Only the part from FROM on, so that it can stand behind different column lists. A
    // configuration counts only if its group is not deleted either; liveNoms builds on this, and
    // the measurements build on liveNoms, so a deleted parent leaves out everything below it.
    const QString liveCombs = QStringLiteral("FROM fvcomb, fvgroup WHERE CDeleted = 0 AND CFkGroup = GrpID AND GrpDeleted = 0");
    const QString liveNoms = QStringLiteral("FROM fvnom WHERE NDeleted = 0 AND NFkCID IN (SELECT CID %1)").arg(liveCombs);
    // SQLite's counterpart of the export: the same rows copied into tables of a database attached
    // under the name cp. The measurements are joined with their reference values, so each row in
    // expact carries the columns of both.
    steps.copySql = {QStringLiteral("CREATE TABLE cp.expcomb AS SELECT fvcomb.* %1").arg(liveCombs),
                     QStringLiteral("CREATE TABLE cp.expnom AS SELECT * %1").arg(liveNoms),
                     QStringLiteral("CREATE TABLE cp.expact AS SELECT * FROM fvact, fvnom WHERE ADeleted = 0 AND AFkNID = NID "
                                    "AND NID IN (SELECT NID %1) ORDER BY AFkCID, ADate, ANumber, AID").arg(liveNoms),
                     QStringLiteral("CREATE TABLE cp.expnomdo AS SELECT * FROM fvnomdoc WHERE NDFkNID IN (SELECT NID %1)").arg(liveNoms)};
    steps.exportFiles = FVExportFileNames();
    steps.groupTable = QStringLiteral("fvgroup");
    steps.liveTables = {QStringLiteral("fvcomb"), QStringLiteral("fvnom"), QStringLiteral("fvact"),
                        QStringLiteral("fvnomdoc")};
    // These functions tie the shared exchange benchmark to the film module; the benchmark decides
    // when each is called. The group, directory, names and time range come from the caller, so
    // nothing is kept between two calls.
    m.items = [](int32_t group) { return FVCombList(QStringLiteral("Quil3"), group); };
    m.writeTables = [](const QString &dir, const QVector<TQlExportItem> &combs, double from, double to) {
        FVWriteExportTables(QStringLiteral("Quil3"), dir, combs, from, to);
    };
    m.buildContainer = [](const QString &dir, const QStringList &names, double from, double to) {
        FVBuildContainer(dir, names, from, to);
    };
    m.readHeader = [](const QString &container) { return FVReadFileHeader(container); };
    m.extract = [](const QString &container, const QString &dir) { FVExtractContainer(container, dir); };
    m.load = [](const QString &dir, int format) { return FVLoadContainerSource(dir, format); };
    // The sum over all tables of the source, not only the measurements.
    m.rows = [](const TFVImportSource &source) {
        qint64 rows = 0;
        for (const auto &table : source.Tables)
            rows += table->recordCount();
        return rows;
    };
    // The merger and its options are made anew for each import, so no state carries over from one
    // group to the next. NewGroup puts the rows under a group of their own and not into an
    // existing one.
    m.import = [](TFVImportSource &source, const QString &groupName) {
        TFVImportMerger merger(QStringLiteral("Quil3"));
        TFVImportOptions options;
        options.Mode = TFVImportOptions::NewGroup;
        options.NewGroupName = groupName;
        merger.Run(source, options);
    };
    benchModuleExchange(runs, raw, copy.dir(), levels, std::move(m));
}

int run(const QStringList &args)
{
    // The steps work on a copy, since the import adds rows. Declared first, the copy is destroyed
    // last, after the navigator and the raw connection that use its file.
    const RunCopy copy(args, QStringLiteral("film.sqlite"));
    const int runs = copy.runs();
    RawDb raw(copy.dbFile());
    // Decides two things: whether the navigator's opening is timed or simply done, and whether the
    // measurements are walked after the printouts. With the printouts alone a navigator is still
    // needed, because they take their IDs from it.
    const bool navigator = stepsWanted(args, "navigator");
    std::unique_ptr<TFVNav> nav;
    if (navigator)
        benchNavigator(runs, raw, nav);
    else
        nav = std::make_unique<TFVNav>(QStringLiteral("Quil3"));
    if (stepsWanted(args, "printouts"))
        benchPrintouts(runs, raw, nav.get(), copy.dir());
    if (navigator)
        benchMeasurements(runs, raw, nav.get());
    // The navigator is closed before the exchange writes to the database. The exchange comes last
    // because its imports add groups and rows, which would change what the other steps read.
    nav.reset();
    if (stepsWanted(args, "exchange"))
        benchFilmExchange(runs, raw, copy, args.contains(QStringLiteral("--levels")));
    return 0;
}

} // namespace

// The user's own settings: the database file the program opens.
void useAsProgramDatabase(const QString &file, const QByteArray &configHome, const QByteArray &dataHome)
{
    // qgetenv gives an empty value both for an unset and for an empty variable. Both are treated
    // as unset and removed again below, so that the default directories apply and not an empty
    // path.
    qputenv("XDG_CONFIG_HOME", configHome);
    qputenv("XDG_DATA_HOME", dataHome);
    if (configHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    // Created only after the environment is restored, so that the setting goes to the user's own
    // configuration and not to the bench's.
    QlRegistry registry;
    // The value is written only if the key could be opened, and a failure of either ends in the
    // exception. The path is made absolute because the program may be started from another
    // directory.
    if (!registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Database"), true)
        || !registry.writeString(QStringLiteral("File"), QFileInfo(file).absoluteFilePath()))
        throw QlException(QStringLiteral("The database setting could not be written."));
    std::fprintf(stderr, "The program now opens %s\n", qPrintable(QFileInfo(file).absoluteFilePath()));
}

int main(int argc, char **argv)
{
    // The user's own settings, before the bench puts its own in their place.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // Both lambdas' captures are references to variables of main, which outlive the call of
    // benchMain below.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    QlBench::Commands commands;
    commands.usage = "ql_filmbench generate|run ...";
    // The user's setting is changed only after a generation that returned 0. With wrong arguments
    // generate() returns 2 and the program keeps its present database.
    commands.generate = [&](const QStringList &args) {
        const int result = generate(args);
        if (result == 0 && args.contains(QStringLiteral("--use")))
            useAsProgramDatabase(argValue(args, QStringLiteral("--out"), QString()), configHome, dataHome);
        return result;
    };
    commands.run = run;
    return benchMain(argc, argv, commands);
}
