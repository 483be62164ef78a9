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
