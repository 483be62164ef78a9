// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_BENCHCOMMON_H
#define QL_BENCHCOMMON_H

// What every benchmark program shares: a deterministic random source, the
// clock, peak memory of a step, the median of several runs, the printing of
// one result line, SQLite's own side of a step, the set-up of a run on a copy
// of a generated database, the navigator walks and the program's frame.

#include "qlexchange.h"
#include "qlimport.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

class QlTable;
struct sqlite3;
struct sqlite3_stmt;
class TQlNavigator;

namespace QlBench {

// Same seed, same database: the generator draws everything from here.
class Random
{
public:
    explicit Random(uint32_t seed) : m_engine(seed) {}
    int range(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_engine); }
    double normal(double sigma) { return std::normal_distribution<double>(0.0, sigma)(m_engine); }
    bool chance(double p) { return real(0.0, 1.0) < p; }

private:
    std::mt19937 m_engine;
};

// The density of a film step at x on a characteristic curve of steepness
// gain above fog (base plus fog), with the noise of one reading; in
// hundredths, 0 to 4.00.
inline int curveDensity(double x, double gain, double fog, Random &random)
{
    const double density = fog + 3.4 / (1.0 + std::exp(-x * gain)) + random.normal(0.01);
    return std::clamp(int(std::lround(density * 100)), 0, 400);
}

double nowMs();
// CPU time of the process (user and system), in ms: the machine may be
// shared, and a step that waits for the processor is not slower.
double cpuMs();
// Peak resident memory of the process since the last reset, in KiB.
void resetPeakMemory();
long peakMemoryKiB();
double median(std::vector<double> values);

// What one side of a step did, per step: its CPU time, the instructions it
// retired (negative where they were not counted), the rows SQLite handed out
// to it and the rows it wrote (inserted, changed or deleted), and its peak
// memory.
struct Measure
{
    double ms = 0.0;
    long peakKiB = 0;
    double instructions = -1.0;
    double rowsRead = 0.0;
    double rowsWritten = 0.0;
};

// Two steps one after the other, as one line.
Measure sum(const Measure &a, const Measure &b);

// Runs prepare and work once uncounted (warm: what either side prepares
// once and keeps is not counted), then prepare (untimed) and work (timed,
// CPU time) `runs` times; the median time per call divided by perStep, and
// the highest peak memory (freed memory is handed back to the system before
// the first counted run).
// Instructions are the median count of the runs, where the processor's
// counter can be read (perf_event_open) or the program runs under
// callgrind (QL_BENCH_CALLGRIND_OUT names its output file); rows are
// counted on every sqlite3_step of the process, whichever library steps.
Measure measure(int runs, const std::function<void()> &prepare, const std::function<void()> &work, int perStep = 1);

// How instructions are counted in this run: "perf" (the processor's
// counter), "callgrind" or "none".
const char *instructionCounter();

// Opening a navigator takes well under a millisecond, too short for one
// reading of the CPU clock to say much: each run opens it this many times
// (all kept open, so that no close is timed) and the figure is the time per
// open; SQLite's side reads its rows as often.
constexpr int NavigatorOpens = 20;

template <typename Nav> Measure measureOpens(int runs, std::unique_ptr<Nav> &nav)
{
    std::vector<std::unique_ptr<Nav>> opened(NavigatorOpens);
    const Measure m = measure(
        runs,
        [&] {
            for (auto &one : opened)
                one.reset();
        },
        [&] {
            for (auto &one : opened)
                one = std::make_unique<Nav>(QStringLiteral("Quil3"));
        },
        NavigatorOpens);
    nav = std::move(opened.back());
    return m;
}

inline Measure measureRawOpens(int runs, const std::function<void()> &readRows)
{
    return measure(
        runs, {},
        [&] {
            for (int i = 0; i < NavigatorOpens; ++i)
                readRows();
        },
        NavigatorOpens);
}

// One line of the table: step, the program's time, SQLite's time for the
// equivalent raw work, the program's peak memory, what SQLite's side does,
// both sides' instructions and rows read and written (tab separated; the
// driver script formats the table). A line whose sides read or wrote a
// different number of rows says why in rawWhat.
void report(const QString &step, const Measure &program, const Measure &raw, const QString &rawWhat = {});

// SQLite's own side of a step, at its best: a connection of its own to the
// file through SQLite's C API, every statement prepared once and bound again
// on each call, every column of every row read as SQLite hands it out.
class RawDb
{
public:
    explicit RawDb(const QString &file);
    ~RawDb();
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    sqlite3 *handle() const { return m_db; }
    // Runs statements without results (or whose rows are dropped).
    void exec(const QString &sql) const;
    // Runs a select and reads every value of every row; answers the rows.
    int readAll(const QString &sql, const QVariantList &binds = {}) const;
    // Reads every value of the statement's current row.
    static void readRow(sqlite3_stmt *query);
    // Steps rows rows on, reading each, from the first row again at the end.
    void stepRows(sqlite3_stmt *query, int rows) const;
    // What the program's tables do before they read a range: ask the
    // schema's version (their column lists are kept while it stays).
    void schemaCheck() const { readAll(QStringLiteral("PRAGMA schema_version")); }
    // The first column of every row of a select, as ids.
    QVector<int32_t> ids(const QString &sql, const QVariantList &binds = {}) const;
    // The statement of sql, prepared on its first use and reset since,
    // with binds bound.
    sqlite3_stmt *statement(const QString &sql, const QVariantList &binds = {}) const;
    // Binds value to position (1-based) of statement.
    static void bind(sqlite3_stmt *statement, int position, const QVariant &value);
    // How many statements were prepared so far.
    int prepared() const { return int(m_statements.size()); }

private:
    [[noreturn]] void failed(const QString &sql) const;

    sqlite3 *m_db = nullptr;
    mutable QHash<QString, sqlite3_stmt *> m_statements;
};

// A table of the program's database that is only appended to: its range
// holds no row, so opening it reads nothing.
std::unique_ptr<QlTable> appendTable(const QString &name);

// Appends a module's record through its own writer.
template <typename Record, typename Table>
void insertRecord(Table &table, Record &record)
{
    table.insert();
    record.WriteFields(table);
    table.post();
}

// Days since 30 December 1899 of a calendar date.
double dayNumber(int year, int month, int day);

QString argValue(const QStringList &args, const QString &name, const QString &fallback);

// The arguments of a generator: --out FILE [--years N] [--groups N]
// [--<count> N] [--seed N]. False, with the usage printed, when they do not
// make a database.
struct GenerateArgs
{
    QString out;
    int years = 10;
    int groups = 2;
    int count = 10;      // configurations or units per group
    uint32_t seed = 1;
};
bool generateArgs(const QStringList &args, const char *program, const char *countName, uint32_t defaultSeed,
                  GenerateArgs &result);
// What a generator writes last: the rows it chose marked deleted
// (deleteSql, whose one parameter is the id) and the counter row set to the
// next ids (counterSql, one parameter per counter in the order of nextIds).
void storeDeletedAndCounters(const QString &deleteSql, const QVector<int32_t> &deleted, const QString &counterSql,
                             const QVector<int32_t> &nextIds);
// The end of a generator: the log written into the database file, every
// connection closed.
void finishGenerated();

// The settings and data of the program below dir, not the user's.
void useHome(const QString &dir);
// The program's database from now on.
void useFile(const QString &file);

// Whether a run times a group of its steps ("navigator", "printouts",
// "exchange"): --steps names them, separated by commas; all without it.
bool stepsWanted(const QStringList &args, const char *group);

// A run on a copy of the database given by --db, in a temporary folder that
// also holds the settings; the copy is the program's database. --runs gives
// the runs per step (3). Throws when the copy cannot be made.
class RunCopy
{
public:
    RunCopy(const QStringList &args, const QString &fileName);
    QString dir() const { return m_work.path(); }
    QString dbFile() const { return m_dbFile; }
    int runs() const { return m_runs; }

private:
    QTemporaryDir m_work;
    QString m_dbFile;
    int m_runs = 3;
};

// The statements work starts (the SQL of each with the values bound), in
// order; and SQLite's side of them: each prepared, run and every value of
// its rows read through the C API, on raw's connection.
QStringList recordStatements(const std::function<void()> &work);
void replayStatements(const RawDb &raw, const QStringList &statements);

// A step whose SQLite side is the program's own statements: work measured
// as measure does, run once more with its statements recorded, and those
// replayed on raw's connection as often. Where the program reads a level
// through the navigator's ranges, their checks of the schema's version and
// the configuration rows it reads again, SQLite's side does the same.
struct Replayed
{
    Measure program;
    Measure raw;
    QStringList statements;
    QString what() const;   // for the line's last column
};
Replayed measureReplayed(int runs, const RawDb &raw, const std::function<void()> &prepare,
                         const std::function<void()> &work, int perStep = 1);

// A statement of the program (":name:" parameters) as SQLite's C API
// takes it ("?").
QString programSql(const QString &sql);

// SQLite's side of walking back through a level the navigator holds: the
// level's rows newest first from one open statement, its first row taken
// before (as the navigator's Last), then one row per step, `steps` steps.
Measure measureRawWalk(int runs, const RawDb &raw, const QString &newestFirstSql, const QVariantList &binds,
                       int steps = 100);
// What SQLite's side of such a walk does, for the line's last column.
QString rawWalkWhat();

// The navigator walks of the step lines, `steps` moves each: forwards, back
// to the first row at the end of the level; backwards from the newest, back
// to the last row at the beginning.
void walkForward(TQlNavigator &nav, int level, int steps = 100);
void walkBack(TQlNavigator &nav, int level, int steps = 100);

// The exchange steps that every module's bench times the same way, as a
// user does them: each group exported into a container of its own and
// imported into a new group of its own name. Its export tables against a
// raw copy of the same rows, the packing, the reading of the containers, and
// the import into an empty database against SQLite's side: the containers
// unpacked with libzip, their tables decoded with the same Paradox reader
// and inserted through the C API with a group row each. Both sides must
// write the same rows to every table (the export: the same rows to every
// file), or the bench fails. The module names its own routines; `group` is
// the index into groups.
struct ExchangeBench
{
    struct Group
    {
        int32_t id = 0;
        QString name;
    };
    QString module;                 // "film", "phantom": the table's prefix
    QString exportWhat;             // what the export holds, for the table
    QVector<Group> groups;          // what the user exports, one after the other
    // The raw copy of all groups, into the attached schema cp, one table per
    // export table, named as its file without ".db" ("expcomb").
    QStringList copySql;
    QStringList exportFiles;        // the files packed into "data.zip"
    QString groupTable;             // the live table of the groups
    QStringList liveTables;         // where SQLite's side inserts the rows
    bool levels = false;            // --levels: the deflate levels' time and size, to stderr
    std::function<void(const QString &exportDir, int group)> writeTables;
    std::function<void(const QString &exportDir, int group)> buildContainer;
    std::function<void(const QString &container, int group)> readHeader;
    std::function<void(const QString &container, const QString &importDir, int group)> loadContainer;
    // The rows of the tables loadContainer read, over all groups.
    std::function<qint64()> loadedRows;
    // Imports what loadContainer read for group into a new group of its name.
    std::function<void(int group)> runImport;
    std::function<void()> dropLoaded;
};
void benchExchange(int runs, const RawDb &raw, const QString &workDir, const ExchangeBench &b);

// The live groups a select of id and name answers, in its order.
QVector<ExchangeBench::Group> readGroups(const RawDb &raw, const QString &sql);

// The set-up of the exchange steps that is the same in every module: each
// group's items (units, configurations) and their names, all years, the
// headers read and the sources loaded, group by group. The module fills
// `steps` with what is its own (module, exportWhat, groups, copySql,
// exportFiles, groupTable, liveTables) and names its routines below.
template <typename Source>
struct ModuleExchange
{
    ExchangeBench steps;
    std::function<QVector<TQlExportItem>(int32_t group)> items;
    std::function<void(const QString &dir, const QVector<TQlExportItem> &items, double from, double to)> writeTables;
    std::function<void(const QString &dir, const QStringList &names, double from, double to)> buildContainer;
    std::function<TQlImportFileInfo(const QString &container)> readHeader;
    std::function<void(const QString &container, const QString &dir)> extract;
    std::function<Source(const QString &dir, int formatNumber)> load;
    // The rows of the tables a source read.
    std::function<qint64(const Source &source)> rows;
    // Imports a source into a new group of that name.
    std::function<void(Source &source, const QString &groupName)> import;
};

template <typename Source>
void benchModuleExchange(int runs, const RawDb &raw, const QString &workDir, bool levels, ModuleExchange<Source> m)
{
    ExchangeBench &steps = m.steps;
    QVector<QVector<TQlExportItem>> items;
    QVector<QStringList> names;
    for (const ExchangeBench::Group &group : std::as_const(steps.groups)) {
        items.append(m.items(group.id));
        names.append(QStringList());
        for (const TQlExportItem &item : std::as_const(items.last()))
            names.last().append(item.Name);
    }
    const double from = 1.0;
    const double to = dayNumber(2100, 1, 1);
    QVector<TQlImportFileInfo> info(steps.groups.size());
    std::vector<std::unique_ptr<Source>> loaded(size_t(steps.groups.size()));
    steps.writeTables = [&](const QString &dir, int g) { m.writeTables(dir, items.at(g), from, to); };
    steps.buildContainer = [&](const QString &dir, int g) { m.buildContainer(dir, names.at(g), from, to); };
    steps.readHeader = [&](const QString &container, int g) { info[g] = m.readHeader(container); };
    steps.loadContainer = [&](const QString &container, const QString &dir, int g) {
        m.extract(container, dir);
        loaded[size_t(g)] = std::make_unique<Source>(m.load(dir, info.at(g).FormatNumber));
    };
    steps.loadedRows = [&] {
        qint64 rows = 0;
        for (const auto &source : loaded)
            rows += m.rows(*source);
        return rows;
    };
    steps.runImport = [&](int g) { m.import(*loaded[size_t(g)], steps.groups.at(g).name); };
    steps.dropLoaded = [&] {
        for (auto &one : loaded)
            one.reset();
    };
    steps.levels = levels;
    benchExchange(runs, raw, workDir, steps);
}


// The frame of a benchmark program: an offscreen application whose settings
// live in a temporary folder, "generate ..." and "run ..." handed to their
// commands, a failure printed (exit code 1). Without a generate command every
// invocation goes to run.
struct Commands
{
    const char *usage = "";
    std::function<int(const QStringList &args)> generate;
    std::function<int(const QStringList &args)> run;
};
int benchMain(int argc, char **argv, const Commands &commands);

} // namespace QlBench

#endif
