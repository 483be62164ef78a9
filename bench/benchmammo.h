// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_BENCHMAMMO_H
#define QL_BENCHMAMMO_H

// What the benchmarks of both mammography modules share: their exchange
// steps follow from the module's exchange tables (group > unit with
// processors > reference value > tests, under the module's own table and
// column names).

#include "benchcommon.h"
#include "mammoexchange.h"
#include "qlcontainer.h"
#include "qldataset.h"

#include <QDate>

namespace QlBench {

// Fills what every mammography module's exchange steps take from its tables:
// the live groups by name, the raw copy of every live unit, processor,
// reference value and test along the export's own path (each test table
// joined with its reference value), the live tables, the unpacking and the
// rows a source holds. The module gives its name, export files, routines
// and import.
template <typename Source>
void mammoExchange(ModuleExchange<Source> &m, const RawDb &raw, const QString &module,
                   const TQlMammoExchangeTables &t, const QStringList &exportFiles)
{
    ExchangeBench &steps = m.steps;
    steps.module = module;
    steps.exportWhat = QStringLiteral("all units, group by group");
    steps.groups = readGroups(raw, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = 0 ORDER BY %2 COLLATE NOCASE")
                                       .arg(t.GroupId, t.GroupName, t.GroupTable, t.GroupDeleted));
    const QString liveUnits = QStringLiteral("FROM %1, %2 WHERE %3 = 0 AND %4 = %5 AND %6 = 0")
                                  .arg(t.UnitTable, t.GroupTable, t.UnitDeleted, t.UnitParent, t.GroupId, t.GroupDeleted);
    const QString liveNoms = QStringLiteral("FROM %1 WHERE %2 = 0 AND %3 IN (SELECT %4 %5)")
                                 .arg(t.NomTable, t.NomDeleted, t.NomParent, t.UnitId, liveUnits);
    steps.copySql = {QStringLiteral("CREATE TABLE cp.expma AS SELECT %1.* %2").arg(t.UnitTable, liveUnits),
                     QStringLiteral("CREATE TABLE cp.expem AS SELECT * FROM %1 WHERE %2 = 0 AND %3 IN (SELECT %4 %5)")
                         .arg(t.EntwTable, t.EntwDeleted, t.EntwParent, t.UnitId, liveUnits),
                     QStringLiteral("CREATE TABLE cp.expnom AS SELECT * %1").arg(liveNoms)};
    steps.liveTables = {t.UnitTable, t.EntwTable, t.NomTable};
    for (const TQlMammoTestTable &test : t.Tests) {
        steps.copySql << QStringLiteral("CREATE TABLE cp.%1 AS SELECT * FROM %2, %3 WHERE %4 = 0 AND %5 = %6 "
                                        "AND %6 IN (SELECT %6 %7) ORDER BY %8, %9")
                             .arg(test.ExportTable, test.Table, t.NomTable, test.Deleted, test.Parent, t.NomId, liveNoms,
                                  t.NomParent, test.Date);
        steps.liveTables << test.Table;
    }
    steps.exportFiles = exportFiles;
    steps.groupTable = t.GroupTable;
    m.extract = [](const QString &container, const QString &dir) { QlExtractContainer(container, dir); };
    m.rows = [](const Source &source) {
        qint64 rows = source.Units->recordCount() + source.Entws->recordCount() + source.Noms->recordCount();
        for (const auto &tests : source.Tests)
            rows += tests->recordCount();
        return rows;
    };
}

// The exchange steps of a mammography module whose routines are named
// (each as both modules have it, on the database "Quil3"): every unit of
// each group exported and imported into a new group of its own name
// through Merger with Options.
template <typename Merger, typename Options, typename Source, typename Units, typename Write, typename Build,
          typename Header>
void benchMammoExchange(int runs, const RawDb &raw, const QString &workDir, bool levels, const QString &module,
                        const TQlMammoExchangeTables &tables, const QStringList &exportFiles, Units unitList,
                        Write writeTables, Build buildContainer, Header readHeader,
                        Source (*loadSource)(const QString &, int, const TQlProgress &))
{
    ModuleExchange<Source> m;
    mammoExchange(m, raw, module, tables, exportFiles);
    m.items = [unitList](int32_t group) { return unitList(QStringLiteral("Quil3"), group); };
    m.writeTables = [writeTables](const QString &dir, const QVector<TQlExportItem> &units, double from, double to) {
        writeTables(QStringLiteral("Quil3"), dir, units, from, to, TQlProgress{}, TQlMisfitCheck{});
    };
    m.buildContainer = [buildContainer](const QString &dir, const QStringList &names, double from, double to) {
        buildContainer(dir, names, from, to, TQlProgress{});
    };
    m.readHeader = readHeader;
    m.load = [loadSource](const QString &dir, int format) { return loadSource(dir, format, TQlProgress{}); };
    m.import = [](Source &source, const QString &groupName) {
        Merger merger(QStringLiteral("Quil3"));
        Options options;
        options.NewGroup = true;
        options.NewGroupName = groupName;
        merger.Run(source, options);
    };
    benchModuleExchange(runs, raw, workDir, levels, std::move(m));
}

// ---------------------------------------------------------------- generating

// A unit as the generator goes through its days: its processors, the drift
// and steepness of its film's curve, the reference value in force and the
// working day at hand.
struct MammoUnit
{
    int32_t id = 0;
    int32_t groupId = 0;
    int index = 0;                  // within the group, from 0
    QVector<int32_t> processors;
    double drift = 0.0;
    double gain = 1.0;
    int32_t nomId = -1;
    QDate day;
    double date = 0.0;              // the day's number
    bool newMonth = false;          // the first working day of a month
};

// What both mammography generators share: groups of units and, over the
// years, for each unit a new reference value every nomDays (drawn between
// the two), a daily test each working day (a few marked deleted at the end)
// and a weekly test each Monday, with the curve drifting day by day. The
// module names its tables, in the order of its counter row's columns, and
// writes its records through its own classes in the routines below.
class MammoGenerator
{
public:
    const char *program = "";
    uint32_t seed = 1;
    QStringList tables;             // in the order of the counter row's columns
    int nomDaysLow = 30;
    int nomDaysHigh = 90;
    std::function<int32_t(MammoGenerator &g, int index)> group;                 // answers its id
    std::function<void(MammoGenerator &g, MammoUnit &unit)> unit;             // sets id and processors
    std::function<int32_t(MammoGenerator &g, const MammoUnit &unit)> nom;     // answers its id
    std::function<int32_t(MammoGenerator &g, const MammoUnit &unit)> daily;   // answers its id
    std::function<void(MammoGenerator &g, const MammoUnit &unit)> weekly;
    std::function<void(MammoGenerator &g, const MammoUnit &unit)> otherTests; // after the weekly, each day
    QString deleteSql;              // marks a daily test deleted, its id the one parameter
    QString counterSql;             // sets the counter row, one parameter per table

    // Generates into the file --out names; false, with the usage printed,
    // when the arguments do not make a database.
    bool run(const QStringList &args);

    Random &random() { return *m_random; }
    // The next id of table (its index in tables).
    int32_t nextId(int table) { return m_nextId[table]++; }
    // Appends record to table.
    template <typename Record> void insert(int table, Record &record)
    {
        insertRecord(*m_tables[size_t(table)], record);
        ++m_rows[table];
    }
    // The rows appended to table.
    int rows(int table) const { return m_rows.value(table); }
    int units() const { return m_units; }

private:
    void days(MammoUnit &unit, const QDate &first, const QDate &last);

    std::unique_ptr<Random> m_random;
    std::vector<std::unique_ptr<QlTable>> m_tables;
    QVector<int32_t> m_nextId;
    QVector<int> m_rows;
    QVector<int32_t> m_deletedDailies;
    int m_units = 0;
};

// A note as a user writes one now and then.
inline QString mammoNote(Random &random)
{
    static const char *const notes[] = {"Röhre getauscht", "Kassette gereinigt", "Service durchgeführt",
                                        "Belichtungsautomatik nachjustiert", "neue Filmcharge"};
    return QString::fromUtf8(notes[random.range(0, 4)]);
}

// A group of the module's group record class Group, named prefix and a
// letter, appended to table; answers its id.
template <typename Group>
int32_t insertMammoGroup(MammoGenerator &g, int table, const QString &prefix, int index)
{
    Group group;
    group.SetID(g.nextId(table));
    group.SetName(QStringLiteral("%1 %2").arg(prefix, QChar(u'A' + index % 26)));
    g.insert(table, group);
    return group.ID();
}

// What a unit of either module says of itself (maker, model, serial
// number, tube voltage, phantom, a daily test with automatic exposure).
template <typename Unit> void describeMammoUnit(Unit &unit, const MammoUnit &u, Random &random)
{
    unit.SetID(u.id);
    unit.SetParentID(u.groupId);
    unit.SetName(QStringLiteral("Mammograph %1").arg(u.index + 1, 2, 10, QLatin1Char('0')));
    unit.SetHersteller(QStringLiteral("Hersteller %1").arg(random.range(1, 4)));
    unit.SetModell(QStringLiteral("Modell %1").arg(random.range(100, 999)));
    unit.SetSN(QString::number(random.range(100000, 999999)));
    unit.SetKV(QStringLiteral("28"));
    unit.SetPruefkoerper(QStringLiteral("Prüfkörper"));
    unit.SetTaeglich(1);
    unit.SetAEC(1);
}

// A processor of the unit, the number-th (from 1).
template <typename Entw> void describeMammoProcessor(Entw &entw, MammoGenerator &g, int table, const MammoUnit &u, int number)
{
    entw.SetID(g.nextId(table));
    entw.SetParentID(u.id);
    entw.SetName(QStringLiteral("Entwicklungsmaschine %1").arg(number));
    entw.SetFilmKind(1);
}

// A daily test of the day's reference value: its id, one of the unit's
// processors and the time of the morning it was made.
template <typename Daily> void describeMammoDaily(Daily &daily, MammoGenerator &g, int table, const MammoUnit &u)
{
    Random &random = g.random();
    daily.SetID(g.nextId(table));
    daily.SetParentID(u.nomId);
    daily.SetEntwMasch(u.processors.at(random.range(0, int(u.processors.size()) - 1)));
    daily.SetDate(u.date + (7.5 + random.real(0, 1)) / 24);
}

// ---------------------------------------------------------------- run

// The navigator steps both mammography modules time alike: opening it
// (SQLite's side: the statements of one more open, as often), 100 steps
// through units and through reference values (per step); then the
// navigator stands on the first unit's reference value with the most
// daily tests, for the module's own steps.
template <typename Nav>
std::unique_ptr<Nav> benchMammoNavigator(int runs, const RawDb &raw, const QString &module,
                                         const TQlMammoExchangeTables &t, int unitLevel, int nomLevel)
{
    std::unique_ptr<Nav> nav;
    const Measure open = measureOpens(runs, nav);
    const QStringList opening = recordStatements([] { Nav another(QStringLiteral("Quil3")); });
    const Measure openRaw = measureRawOpens(runs, [&] { replayStatements(raw, opening); });
    report(QStringLiteral("%1: open the navigator").arg(module), open, openRaw,
           QStringLiteral("the statements of an open (%1), each prepared once and run through the C API").arg(opening.size()));

    const Replayed unit = measureReplayed(runs, raw, [&] { nav->First(unitLevel); }, [&] { walkForward(*nav, unitLevel); }, 100);
    report(QStringLiteral("%1: next unit (per step)").arg(module), unit.program, unit.raw, unit.what());

    nav->First(unitLevel);
    const Replayed nom = measureReplayed(runs, raw, [&] { nav->First(nomLevel); }, [&] { walkForward(*nav, nomLevel); }, 100);
    report(QStringLiteral("%1: next reference value (per step)").arg(module), nom.program, nom.raw, nom.what());

    const TQlMammoTestTable &daily = t.Tests.first();
    const int32_t biggest = raw.ids(QStringLiteral("SELECT %1 FROM %2, %3 WHERE %4 = 0 AND %1 = %5 AND %6 = ? "
                                                   "GROUP BY %1 ORDER BY count(*) DESC LIMIT 1")
                                        .arg(daily.Parent, daily.Table, t.NomTable, daily.Deleted, t.NomId, t.NomParent),
                                    {nav->MammoRec()->ID()}).value(0, -1);
    nav->GotoID(nomLevel, biggest);
    return nav;
}

// A mammography module's run on a copy of the database given by --db,
// named fileName: its navigator steps and its exchange steps (with the
// deflate levels when --levels asks for them), each when --steps wants it.
inline int runMammoBench(const QStringList &args, const QString &fileName,
                         const std::function<void(int runs, const RawDb &raw)> &navigator,
                         const std::function<void(int runs, const RawDb &raw, const QString &workDir, bool levels)> &exchange)
{
    const RunCopy copy(args, fileName);
    RawDb raw(copy.dbFile());
    if (stepsWanted(args, "navigator"))
        navigator(copy.runs(), raw);
    if (stepsWanted(args, "exchange"))
        exchange(copy.runs(), raw, copy.dir(), args.contains(QStringLiteral("--levels")));
    return 0;
}

} // namespace QlBench

#endif
