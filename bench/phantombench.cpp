// SPDX-License-Identifier: LicenseRef-Proprietary
// The phantom module's benchmark program.
//
//   ql_phantombench generate --out FILE [--years 10] [--groups 2] [--units 10] [--seed 2]
//       adds phantom data to FILE (created when missing) through the module's
//       own record classes: per unit one or two processors, a reference value
//       per film pack (every two to four months), a daily test each working
//       day and a weekly test each Monday, with drifting step and aluminium
//       wedges, a few notes and a few deleted tests.
//   ql_phantombench run --db FILE [--runs 3]
//       times the module's steps on a copy of FILE against SQLite's own work
//       for the same rows (see benchcommon.h).

#include "benchcommon.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexchange.h"
#include "vkexport.h"
#include "vkimport.h"
#include "vknav.h"
#include "vkrecords.h"
#include "vktestrecords.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
        const double x = (step - count / 2.0 + shift) / (count / 6.0);
        const double density = 0.18 + 3.4 / (1.0 + std::exp(-x * gain)) + random.normal(0.01);
        steps.SetSteps(step, std::clamp(int(std::lround(density * 100)), 0, 400));
    }
}

int generate(const QStringList &args)
{
    const QString out = argValue(args, QStringLiteral("--out"), QString());
    const int years = argValue(args, QStringLiteral("--years"), QStringLiteral("10")).toInt();
    const int groups = argValue(args, QStringLiteral("--groups"), QStringLiteral("2")).toInt();
    const int units = argValue(args, QStringLiteral("--units"), QStringLiteral("10")).toInt();
    Random random(argValue(args, QStringLiteral("--seed"), QStringLiteral("2")).toUInt());
    if (out.isEmpty() || years < 1 || groups < 1 || units < 1) {
        std::fprintf(stderr, "usage: ql_phantombench generate --out FILE [--years N] [--groups N] [--units N]\n");
        return 2;
    }
    QlDatabase::setDatabaseFile(out);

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
        QlQuery query(QStringLiteral("Quil3"));
        for (int32_t id : std::as_const(deleteDailies)) {
            query.setSql(QStringLiteral("update mad set mddeleted=1 where mdid=:id:"));
            query.setParam(0, id);
            query.execSql();
        }
        query.setSql(QStringLiteral("update manum set ntgid=:g:, ntmid=:m:, ntnid=:n:, ntdid=:d:, ntwid=:w:, nteid=:e:"));
        query.setParam(QStringLiteral("g"), nextId[Group]);
        query.setParam(QStringLiteral("m"), nextId[Unit]);
        query.setParam(QStringLiteral("n"), nextId[Nom]);
        query.setParam(QStringLiteral("d"), nextId[Daily]);
        query.setParam(QStringLiteral("w"), nextId[Weekly]);
        query.setParam(QStringLiteral("e"), nextId[Entw]);
        query.execSql();
    });
    QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QlDatabase::closeAll();
    std::fprintf(stderr, "phantom: %d groups, %d units, %d reference values, %d daily and %d weekly tests\n",
                 groups, groups * units, noms, dailies, weeklies);
    return 0;
}

// ---------------------------------------------------------------- run

void useFile(const QString &file)
{
    QlDatabase::closeAll();
    QlDatabase::setDatabaseFile(file);
    QlDatabase::connection(QStringLiteral("Quil3"));
}

QVector<int32_t> idsOf(const RawDb &raw, const QString &sql)
{
    QVector<int32_t> ids;
    QSqlQuery query(raw.db());
    query.exec(sql);
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

int run(const QStringList &args)
{
    const QString source = argValue(args, QStringLiteral("--db"), QString());
    const int runs = argValue(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt();
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", work.filePath(QStringLiteral("data")).toUtf8());
    const QString dbFile = work.filePath(QStringLiteral("phantom.sqlite"));
    if (!QFile::copy(source, dbFile)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 2;
    }
    useFile(dbFile);
    RawDb raw(dbFile);
    const QString dailyRange = QStringLiteral("SELECT * FROM mad WHERE MdDeleted = 0 AND MdFkMnID = ? ORDER BY MdDate");
    const QString weeklyRange = QStringLiteral("SELECT * FROM maw WHERE MwDeleted = 0 AND MwFkMnID = ? ORDER BY MwDate");
    const QString nomRange = QStringLiteral("SELECT * FROM man WHERE MnDeleted = 0 AND MnFkmaID = ? ORDER BY MnDate");

    std::unique_ptr<TVKNav> nav;
    const Measure open = measure(runs, [&] { nav.reset(); }, [&] { nav = std::make_unique<TVKNav>(QStringLiteral("Quil3")); });
    const Measure openRaw = measure(runs, {}, [&] {
        raw.readAll(QStringLiteral("SELECT * FROM mag WHERE MgDeleted = 0 ORDER BY MgName COLLATE NOCASE"));
        raw.readAll(QStringLiteral("SELECT * FROM maanl WHERE MaDeleted = 0 AND MaFkmgID = ? ORDER BY MaName COLLATE NOCASE"),
                    {nav->GroupRec()->ID()});
        raw.readAll(QStringLiteral("SELECT * FROM maem WHERE MeDeleted = 0 AND MeFkmaid = ? ORDER BY MeName COLLATE NOCASE"),
                    {nav->MammoRec()->ID()});
        raw.readAll(nomRange, {nav->MammoRec()->ID()});
        raw.readAll(dailyRange, {nav->NomRec()->ID()});
        raw.readAll(weeklyRange, {nav->NomRec()->ID()});
    });
    report(QStringLiteral("phantom: open the navigator"), open, openRaw);

    auto stepLevel = [&](TVKDataLevel level) {
        for (int i = 0; i < 100; ++i) {
            const int32_t before = nav->Record(level)->ID();
            nav->Next(level);
            if (nav->Record(level)->ID() == before)
                nav->First(level);
        }
    };
    const QVector<int32_t> units = idsOf(raw, QStringLiteral("SELECT MaID FROM maanl WHERE MaDeleted = 0 AND MaFkmgID = %1")
                                                  .arg(nav->GroupRec()->ID()));
    const Measure unit = measure(runs, [&] { nav->First(dlMammo); }, [&] { stepLevel(dlMammo); }, 100);
    const Measure unitRaw = measure(runs, {}, [&] {
        for (int i = 0; i < 100; ++i) {
            const int32_t ma = units.at(i % units.size());
            const QVector<int32_t> noms = idsOf(raw, QStringLiteral("SELECT MnID FROM man WHERE MnDeleted = 0 AND MnFkmaID = %1 "
                                                                    "ORDER BY MnDate DESC LIMIT 1").arg(ma));
            raw.readAll(QStringLiteral("SELECT * FROM maem WHERE MeDeleted = 0 AND MeFkmaid = ? ORDER BY MeName COLLATE NOCASE"), {ma});
            raw.readAll(nomRange, {ma});
            raw.readAll(dailyRange, {noms.value(0, -1)});
            raw.readAll(weeklyRange, {noms.value(0, -1)});
        }
    }, 100);
    report(QStringLiteral("phantom: next unit (per step)"), unit, unitRaw);

    nav->First(dlMammo);
    const QVector<int32_t> noms = idsOf(raw, QStringLiteral("SELECT MnID FROM man WHERE MnDeleted = 0 AND MnFkmaID = %1")
                                                 .arg(nav->MammoRec()->ID()));
    const Measure nom = measure(runs, [&] { nav->First(dlNom); }, [&] { stepLevel(dlNom); }, 100);
    const Measure nomRaw = measure(runs, {}, [&] {
        for (int i = 0; i < 100; ++i) {
            raw.readAll(dailyRange, {noms.at(i % noms.size())});
            raw.readAll(weeklyRange, {noms.at(i % noms.size())});
        }
    }, 100);
    report(QStringLiteral("phantom: next reference value (per step)"), nom, nomRaw);

    // Daily tests: walked back from the newest, within the unit's
    // reference value with the most tests.
    const QVector<int32_t> biggest = idsOf(raw, QStringLiteral("SELECT MdFkMnID FROM mad, man WHERE MdDeleted = 0 AND MdFkMnID = MnID "
                                                               "AND MnFkmaID = %1 GROUP BY MdFkMnID ORDER BY count(*) DESC LIMIT 1")
                                                    .arg(nav->MammoRec()->ID()));
    nav->GotoID(dlNom, biggest.value(0, -1));
    const QVector<int32_t> dailies = idsOf(raw, QStringLiteral("SELECT MdID FROM mad WHERE MdDeleted = 0 AND MdFkMnID = %1")
                                                    .arg(nav->NomRec()->ID()));
    const Measure daily = measure(runs, [&] { nav->Last(dlDaily); }, [&] {
        for (int i = 0; i < 100; ++i) {
            const int32_t before = nav->DailyRec()->ID();
            nav->Prior(dlDaily);
            if (nav->DailyRec()->ID() == before)
                nav->Last(dlDaily);
        }
    }, 100);
    const Measure dailyRaw = measure(runs, {}, [&] {
        for (int i = 0; i < 100; ++i)
            raw.readAll(QStringLiteral("SELECT * FROM mad WHERE MdID = ?"), {dailies.at(i % dailies.size())});
    }, 100);
    report(QStringLiteral("phantom: previous daily test (per step, %1 rows)").arg(dailies.size()), daily, dailyRaw);
    nav.reset();

    // ---- Export of every unit, ten years.
    QVector<TVKExportItem> all;
    for (int32_t group : idsOf(raw, QStringLiteral("SELECT MgID FROM mag WHERE MgDeleted = 0")))
        all += VKUnitList(QStringLiteral("Quil3"), group);
    QStringList names;
    for (const TVKExportItem &item : all)
        names.append(item.Name);
    const double from = 1.0;
    const double to = QlBench::dayNumber(2100, 1, 1);
    TVKImportFileInfo info;
    std::unique_ptr<TVKImportSource> loaded;
    QlBench::ExchangeBench steps;
    steps.module = QStringLiteral("phantom");
    steps.exportWhat = QStringLiteral("all units");
    steps.copySql = {QStringLiteral("CREATE TABLE cp.unit AS SELECT * FROM maanl WHERE MaDeleted = 0"),
                     QStringLiteral("CREATE TABLE cp.entw AS SELECT * FROM maem WHERE MeDeleted = 0"),
                     QStringLiteral("CREATE TABLE cp.nom AS SELECT * FROM man WHERE MnDeleted = 0"),
                     QStringLiteral("CREATE TABLE cp.daily AS SELECT * FROM mad, man WHERE MdDeleted = 0 AND MdFkMnID = MnID "
                                    "AND MnDeleted = 0 ORDER BY MnFkmaID, MdDate"),
                     QStringLiteral("CREATE TABLE cp.weekly AS SELECT * FROM maw, man WHERE MwDeleted = 0 AND MwFkMnID = MnID "
                                    "AND MnDeleted = 0 ORDER BY MnFkmaID, MwDate")};
    steps.insertSql = {QStringLiteral("INSERT INTO maanl SELECT * FROM src.maanl WHERE MaDeleted = 0"),
                       QStringLiteral("INSERT INTO maem SELECT * FROM src.maem WHERE MeDeleted = 0"),
                       QStringLiteral("INSERT INTO man SELECT * FROM src.man WHERE MnDeleted = 0"),
                       QStringLiteral("INSERT INTO mad SELECT * FROM src.mad WHERE MdDeleted = 0"),
                       QStringLiteral("INSERT INTO maw SELECT * FROM src.maw WHERE MwDeleted = 0")};
    steps.writeTables = [&](const QString &dir) { VKWriteExportTables(QStringLiteral("Quil3"), dir, all, from, to); };
    steps.buildContainer = [&](const QString &dir) { VKBuildContainer(dir, names, from, to); };
    steps.readHeader = [&](const QString &container) { info = VKReadFileHeader(container); };
    steps.loadContainer = [&](const QString &container, const QString &dir) {
        QlExtractContainer(container, dir);
        loaded = std::make_unique<TVKImportSource>(VKLoadImportSource(dir, info.FormatNumber));
    };
    steps.runImport = [&] {
        TVKImportMerger merger(QStringLiteral("Quil3"));
        TVKImportOptions options;
        options.NewGroup = true;
        options.NewGroupName = QStringLiteral("Import");
        merger.Run(*loaded, options);
    };
    steps.dropLoaded = [&] { loaded.reset(); };
    steps.useFile = [](const QString &file) { useFile(file); };
    QlBench::benchExchange(runs, raw, work.path(), dbFile, steps);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    try {
        if (args.value(1) == u"generate")
            return generate(args);
        if (args.value(1) == u"run")
            return run(args);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: ql_phantombench generate|run ...\n");
    return 2;
}
