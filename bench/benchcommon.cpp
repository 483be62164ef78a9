// SPDX-License-Identifier: LicenseRef-Proprietary
#include "benchcommon.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexchange.h"
#include "qlnavigator.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <dlfcn.h>
#include <linux/perf_event.h>
#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Valgrind's header is optional at build time. Without it callgrindOut answers nothing, so measure
// never takes the callgrind path.
#define QL_BENCH_HAVE_CALLGRIND 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <stdexcept>

namespace QlBench {

// The clock's zero point is arbitrary, so only the difference of two readings means anything; it
// never runs backwards when the system time is set.
double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Writing "5" sets the kernel's high-water mark (VmHWM) back to the memory resident now. Where the
// file cannot be opened nothing happens, and peakMemoryKiB then still reports the highest value
// since the last reset that worked.
void resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

long peakMemoryKiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmHWM:   51200 kB": six characters of label are cut off, the blanks
    // trimmed, and the first word, 51200, is the answer.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Taken by value because sorting reorders the list. {3, 1, 2} gives 2; {4, 1, 3, 2} gives (2 + 3)
// / 2 = 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

namespace {

// The connections of SQLite's side now open.
std::set<sqlite3 *> &rawConnections()
{
    // RawDb enters and removes its handle here; the set owns none of them. measure walks it, so a
    // closed handle must not stay in it.
    static std::set<sqlite3 *> connections;
    return connections;
}

// The rows every sqlite3_step of the process handed out or wrote.
qint64 rowsRead = 0;
// Both counters only grow, in sqlite3_step; measure takes the difference around each run.
qint64 rowsWritten = 0;
// Where the statements started are recorded, while recordStatements runs.
QStringList *recording = nullptr;

// The processor's count of instructions retired by this thread in user
// space; -1 where the kernel or the machine does not offer it.
int instructionCounterFd()
{
    // Opened once and kept for the process. The counter follows the thread that made this first
    // call, on whichever processor it runs, so work done by other threads is not in it.
    static const int fd = [] {
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        return int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }();
    return fd;
}

// The counter runs on from the moment it is opened, so callers subtract two readings. Where it
// could not be opened the descriptor is -1, the read fails and the answer is -1.
qint64 instructionsNow()
{
    qint64 count = 0;
    if (read(instructionCounterFd(), &count, sizeof count) != sizeof count)
        return -1;
    return count;
}

// Under callgrind (run-bench.sh starts the programs so and names the output
// file in QL_BENCH_CALLGRIND_OUT): the instructions of work, from the dump
// callgrind writes when work is done.
QByteArray callgrindOut()
{
#ifdef QL_BENCH_HAVE_CALLGRIND
    if (RUNNING_ON_VALGRIND)
        return qgetenv("QL_BENCH_CALLGRIND_OUT");
#endif
    return {};
}

// Runs work exactly once with instrumentation on, then reads the first total from the dump. The
// number of calls is part of the file name, so each call must write exactly one dump.
double callgrindInstructions(const std::function<void()> &work)
{
#ifdef QL_BENCH_HAVE_CALLGRIND
    static int dumps = 0;
    const QByteArray label = "ql-bench-" + QByteArray::number(++dumps);
    CALLGRIND_START_INSTRUMENTATION;
    // Cleared right before work, so that the dump holds the cost of work alone.
    CALLGRIND_ZERO_STATS;
    work();
    CALLGRIND_DUMP_STATS_AT(label.constData());
    CALLGRIND_STOP_INSTRUMENTATION;
    QFile dump(QString::fromLocal8Bit(callgrindOut()) + QStringLiteral(".%1.%2").arg(getpid()).arg(dumps));
    if (!dump.open(QIODevice::ReadOnly))
        throw std::runtime_error("no callgrind dump " + dump.fileName().toStdString());
    bool ours = false;
    // Totals count only after the line carrying this call's label, so a dump that belongs to
    // something else is not taken for ours. "totals: 12345" gives 12345.
    while (!dump.atEnd()) {
        const QByteArray line = dump.readLine().trimmed();
        if (line == "desc: Trigger: Client Request: " + label)
            ours = true;
        else if (ours && line.startsWith("totals:"))
            return line.mid(7).trimmed().split(' ').value(0).toDouble();
    }
    throw std::runtime_error("callgrind dump without totals: " + dump.fileName().toStdString());
#else
    // Work still has to run, since measure relies on its effects; -1 says that nothing was
    // counted.
    work();
    return -1.0;
#endif
}

} // namespace

const char *instructionCounter()
{
    if (!callgrindOut().isEmpty())
        return "callgrind";
    // A counter that opens but cannot be read counts as none. Callgrind comes first here, as it
    // does in measure.
    return instructionCounterFd() >= 0 && instructionsNow() >= 0 ? "perf" : "none";
}

Measure sum(const Measure &a, const Measure &b)
{
    Measure m;
    m.ms = a.ms + b.ms;
    // The steps run one after the other, so their peaks do not add up: 40 and 60 MiB make 60.
    m.peakKiB = std::max(a.peakKiB, b.peakKiB);
    // A side that was not counted makes the whole sum uncounted; adding the -1 would give a count
    // that is wrong by one and looks real.
    m.instructions = a.instructions >= 0 && b.instructions >= 0 ? a.instructions + b.instructions : -1.0;
    m.rowsRead = a.rowsRead + b.rowsRead;
    m.rowsWritten = a.rowsWritten + b.rowsWritten;
    return m;
}

Measure measure(int runs, const std::function<void()> &prepare, const std::function<void()> &work, int perStep)
{
    std::vector<double> times;
    std::vector<double> instructions;
    // The rows of the median run: the first run of a step may read what the
    // later ones find in the program's caches (a table's columns, SQLite's
    // schema), which is no work of the step.
    std::vector<double> read;
    std::vector<double> written;
    const bool underCallgrind = !callgrindOut().isEmpty();
    const bool perf = !underCallgrind && instructionCounterFd() >= 0;
    long peak = 0;
    // The page caches of SQLite's side are its own, never the program's.
    for (sqlite3 *db : rawConnections())
        sqlite3_db_release_memory(db);
    // Each side runs the step once before it is counted: what it prepares
    // once and keeps (a statement, a column list, the pages it read) is
    // then no part of the count, on either side, also where one run is
    // counted (under callgrind).
    if (prepare)
        prepare();
    work();
    // Memory the steps before freed goes back to the system once, so that
    // the peak is what is alive and what this step takes; not before every
    // run, where taking it back would be timed as the step's work.
    malloc_trim(0);
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        resetPeakMemory();
        // All counters are read after prepare, so that its rows, time and instructions stay out of
        // the run.
        const qint64 readBefore = rowsRead;
        const qint64 writtenBefore = rowsWritten;
        const qint64 countBefore = perf ? instructionsNow() : 0;
        // The clock is read inside the two readings of the instruction counter, so the time does
        // not include them.
        const double start = cpuMs();
        if (underCallgrind) {
            instructions.push_back(callgrindInstructions(work));
        } else {
            work();
        }
        times.push_back(cpuMs() - start);
        if (perf) {
            const qint64 countAfter = instructionsNow();
            // A run with a failed reading is left out, and the median is taken over the others.
            if (countBefore >= 0 && countAfter >= 0)
                instructions.push_back(double(countAfter - countBefore));
        }
        read.push_back(double(rowsRead - readBefore));
        written.push_back(double(rowsWritten - writtenBefore));
        // An unreadable peak is -1 and loses against the 0 that peak starts from.
        peak = std::max(peak, peakMemoryKiB());
    }
    // Work may do several steps in one call: 20 opens with a median of 30 ms give 1.5 ms per step.
    // Anything below 1 is taken as 1. The peak is not divided, as it belongs to the run as a
    // whole.
    const double per = double(std::max(perStep, 1));
    Measure m;
    m.ms = median(times) / per;
    m.peakKiB = peak;
    m.instructions = instructions.empty() ? -1.0 : median(instructions) / per;
    m.rowsRead = median(read) / per;
    m.rowsWritten = median(written) / per;
    return m;
}

void report(const QString &step, const Measure &program, const Measure &raw, const QString &rawWhat)
{
    // Memory is printed in MiB, and only the program's. Instructions that were not counted appear
    // as -1.
    std::printf("%s\t%.4f\t%.4f\t%.1f\t%s\t%.0f\t%.0f\t%.1f\t%.1f\t%.1f\t%.1f\n", step.toUtf8().constData(),
                program.ms, raw.ms, double(program.peakKiB) / 1024.0, rawWhat.toUtf8().constData(),
                program.instructions, raw.instructions, program.rowsRead, raw.rowsRead, program.rowsWritten,
                raw.rowsWritten);
    // Flushed line by line, so that finished steps are already out when a later one ends the
    // program.
    std::fflush(stdout);
}

// ---------------------------------------------------------------- raw side

RawDb::RawDb(const QString &file)
{
    // A connection reads the schema at its first statement, rows of its
    // own: the program's connection has read it before any step is timed,
    // and so has this one.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK
        || sqlite3_exec(m_db, "SELECT 1 FROM sqlite_schema LIMIT 0", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The text belongs to the connection and must be copied before the close. The handle has
        // to be closed here, as the destructor does not run when a constructor throws.
        const std::string text = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error(text + ": " + file.toStdString());
    }
    // The program has the same file open through connections of its own; a lock held there is
    // waited for up to 5 seconds instead of failing at once.
    sqlite3_busy_timeout(m_db, 5000);
    rawConnections().insert(m_db);
}

RawDb::~RawDb()
{
    // The order matters: the handle leaves the set while it is still valid, and sqlite3_close
    // refuses to close a connection that has statements not yet finalized.
    rawConnections().erase(m_db);
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

// SQLite keeps only the message of the latest call on the connection, so this must come before any
// other call on it.
void RawDb::failed(const QString &sql) const
{
    throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + "\n" + sql.toStdString());
}

void RawDb::exec(const QString &sql) const
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is SQLite's memory: copied first, then freed, since the throw leaves the
        // function.
        const std::string text = error ? error : "failed";
        sqlite3_free(error);
        throw std::runtime_error(text + "\n" + sql.toStdString());
    }
}

void RawDb::bind(sqlite3_stmt *statement, int position, const QVariant &value)
{
    int code = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        code = sqlite3_bind_null(statement, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::UShort:
            code = sqlite3_bind_int64(statement, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            code = sqlite3_bind_double(statement, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local array is gone before
            // the statement is stepped. The same holds for the text below.
            code = sqlite3_bind_blob64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_TRANSIENT);
            break;
        }
        // Whatever is neither number nor bytes, dates included, is bound as the text QVariant
        // makes of it.
        default: {
            const QByteArray text = value.toString().toUtf8();
            code = sqlite3_bind_text64(statement, position, text.constData(), sqlite3_uint64(text.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (code != SQLITE_OK)
        throw std::runtime_error("cannot bind a value: " + std::string(sqlite3_errstr(code)));
}

// The statement stays RawDb's; callers do not finalize it. The same SQL text answers the same
// statement, so a second call resets a read still under way from the first.
sqlite3_stmt *RawDb::statement(const QString &sql, const QVariantList &binds) const
{
    sqlite3_stmt *&statement = m_statements[sql];
    if (!statement) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            // The lookup has already made an empty entry. It is removed so that prepared() does
            // not count a statement that failed.
            m_statements.remove(sql);
            failed(sql);
        }
    } else {
        sqlite3_reset(statement);
        // A reset keeps the old bindings; without this, a call with fewer binds would still see
        // values of the call before.
        sqlite3_clear_bindings(statement);
    }
    for (int i = 0; i < binds.size(); ++i)
        bind(statement, i + 1, binds.at(i));
    return statement;
}

void RawDb::readRow(sqlite3_stmt *query)
{
    // Every value is taken as SQLite holds it; text and bytes are touched
    // so that they are really handed out.
    static volatile qint64 sink = 0;
    // sink is volatile, so the compiler cannot drop the reads whose values nobody uses.
    const int columns = sqlite3_column_count(query);
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(query, i)) {
        case SQLITE_INTEGER:
            sink = sink + sqlite3_column_int64(query, i);
            break;
        case SQLITE_FLOAT:
            sink = sink + qint64(sqlite3_column_double(query, i));
            break;
        case SQLITE_TEXT: {
            // The text is fetched before its length: fetching may convert it to UTF-8, and the
            // length must be that of the converted text.
            const unsigned char *text = sqlite3_column_text(query, i);
            sink = sink + sqlite3_column_bytes(query, i) + (text ? text[0] : 0);
            break;
        }
        case SQLITE_BLOB: {
            const void *bytes = sqlite3_column_blob(query, i);
            sink = sink + sqlite3_column_bytes(query, i) + (bytes ? 1 : 0);
            break;
        }
        default:
            break;
        }
    }
}

int RawDb::readAll(const QString &sql, const QVariantList &binds) const
{
    sqlite3_stmt *query = statement(sql, binds);
    int rows = 0;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(query)) == SQLITE_ROW) {
        readRow(query);
        ++rows;
    }
    if (code != SQLITE_DONE)
        failed(sql);
    // Resetting ends the statement's read of the database, which would otherwise stay open while
    // the cached statement waits for its next use.
    sqlite3_reset(query);
    return rows;
}

void RawDb::stepRows(sqlite3_stmt *query, int rows) const
{
    for (int i = 0; i < rows; ++i) {
        int code = sqlite3_step(query);
        // At the end the statement starts over with its bindings kept: 5 steps through 3 rows read
        // rows 1, 2, 3, 1, 2. A select without rows is done again at once and throws.
        if (code == SQLITE_DONE) {
            sqlite3_reset(query);
            code = sqlite3_step(query);
        }
        if (code != SQLITE_ROW)
            failed(QString::fromUtf8(sqlite3_sql(query)));
        readRow(query);
    }
}

QVector<int32_t> RawDb::ids(const QString &sql, const QVariantList &binds) const
{
    sqlite3_stmt *query = statement(sql, binds);
    QVector<int32_t> ids;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(query)) == SQLITE_ROW)
        ids.append(int32_t(sqlite3_column_int64(query, 0)));
    if (code != SQLITE_DONE)
        failed(sql);
    sqlite3_reset(query);
    return ids;
}

// ---------------------------------------------------------------- generating

std::unique_ptr<QlTable> appendTable(const QString &name)
{
    auto table = std::make_unique<QlTable>(QStringLiteral("Quil3"), name);
    table->setRange({-4711}, {-4711});
    table->open();
    return table;
}

double dayNumber(int year, int month, int day)
{
    // 30 December 1899 is day 0, so 1 January 1900 is day 2.
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// The first occurrence of name counts. A name that is the last argument has no value and gives the
// fallback.
QString argValue(const QStringList &args, const QString &name, const QString &fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

bool generateArgs(const QStringList &args, const char *program, const char *countName, uint32_t defaultSeed,
                  GenerateArgs &result)
{
    const QString count = QStringLiteral("--") + QLatin1String(countName);
    result.out = argValue(args, QStringLiteral("--out"), QString());
    result.years = argValue(args, QStringLiteral("--years"), QStringLiteral("10")).toInt();
    result.groups = argValue(args, QStringLiteral("--groups"), QStringLiteral("2")).toInt();
    result.count = argValue(args, count, QStringLiteral("10")).toInt();
    result.seed = argValue(args, QStringLiteral("--seed"), QString::number(defaultSeed)).toUInt();
    // Text that is not a number converts to 0, so the lower bounds also reject mistyped counts.
    if (!result.out.isEmpty() && result.years >= 1 && result.groups >= 1 && result.count >= 1)
        return true;
    std::fprintf(stderr, "usage: %s generate --out FILE [--years N] [--groups N] [%s N]\n", program,
                 qPrintable(count));
    return false;
}

// The deleting statement runs once per id; the counter statement runs exactly once, also when
// nothing was deleted.
void storeDeletedAndCounters(const QString &deleteSql, const QVector<int32_t> &deleted, const QString &counterSql,
                             const QVector<int32_t> &nextIds)
{
    QlQuery query(QStringLiteral("Quil3"));
    query.setSql(deleteSql);
    for (int32_t id : deleted) {
        query.setParam(0, id);
        query.execSql();
    }
    query.setSql(counterSql);
    for (int i = 0; i < nextIds.size(); ++i)
        query.setParam(i, nextIds.at(i));
    query.execSql();
}

void finishGenerated()
{
    // The checkpoint moves the log's content into the database file and empties the log. RunCopy
    // copies that one file only, so rows left in the log would be missing from the copy.
    QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QlDatabase::closeAll();
}

// ---------------------------------------------------------------- running

void useHome(const QString &dir)
{
    qputenv("XDG_CONFIG_HOME", QDir(dir).filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(dir).filePath(QStringLiteral("data")).toUtf8());
}

void useFile(const QString &file)
{
    // Connections to the former file go before the name changes. The new one is opened right away,
    // so that no timed step pays for opening it.
    QlDatabase::closeAll();
    QlDatabase::setDatabaseFile(file);
    QlDatabase::connection(QStringLiteral("Quil3"));
}

bool stepsWanted(const QStringList &args, const char *group)
{
    const QString steps = argValue(args, QStringLiteral("--steps"), QString());
    return steps.isEmpty() || steps.split(QLatin1Char(',')).contains(QLatin1String(group));
}

// m_dbFile is built from m_work, which therefore has to stay declared before it in the class.
RunCopy::RunCopy(const QStringList &args, const QString &fileName)
    : m_dbFile(m_work.filePath(fileName)),
      m_runs(argValue(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt())
{
    useHome(m_work.path());
    const QString source = argValue(args, QStringLiteral("--db"), QString());
    // QFile::copy fails on an empty name, so a run without --db ends here too.
    if (!QFile::copy(source, m_dbFile))
        throw std::runtime_error("cannot copy " + source.toStdString());
    useFile(m_dbFile);
}

// Calls must not be nested: the inner one would end the recording of the outer.
QStringList recordStatements(const std::function<void()> &work)
{
    QStringList statements;
    recording = &statements;
    try {
        work();
    } catch (...) {
        // sqlite3_step appends through this pointer, so it must not outlive the local list, also
        // when work throws.
        recording = nullptr;
        throw;
    }
    recording = nullptr;
    return statements;
}

// The values are already written into the SQL, so nothing is bound, and the same statement with
// other values is prepared separately.
void replayStatements(const RawDb &raw, const QStringList &statements)
{
    for (const QString &sql : statements)
        raw.readAll(sql);
}

Replayed measureReplayed(int runs, const RawDb &raw, const std::function<void()> &prepare,
                         const std::function<void()> &work, int perStep)
{
    Replayed r;
    r.program = measure(runs, prepare, work, perStep);
    // The measured runs may have used up what prepare sets up, so it is made anew. The recording
    // run is separate, which keeps its cost out of the program's figures.
    if (prepare)
        prepare();
    r.statements = recordStatements(work);
    r.raw = measure(runs, {}, [&] { replayStatements(raw, r.statements); }, perStep);
    return r;
}

QString Replayed::what() const
{
    // The number is that of one whole call of work, not divided by perStep as the measures are.
    return QStringLiteral("the program's own statements (%1 per run), each prepared once and run through the C API")
        .arg(statements.size());
}

// "a >= :from: AND a < :to:" becomes "a >= ? AND a < ?". A name used twice becomes two parameters,
// so its value must be bound twice, in order of appearance.
QString programSql(const QString &sql)
{
    QString result = sql;
    static const QRegularExpression parameter(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*:"));
    result.replace(parameter, QStringLiteral("?"));
    return result;
}

// Before each run statement() resets the query and its first row is read untimed, so each run
// walks the same rows. Where the level has no more than `steps` rows, stepRows begins again at the
// newest.
Measure measureRawWalk(int runs, const RawDb &raw, const QString &newestFirstSql, const QVariantList &binds, int steps)
{
    sqlite3_stmt *query = nullptr;
    const Measure m = measure(runs, [&] {
        query = raw.statement(newestFirstSql, binds);
        raw.stepRows(query, 1);
    }, [&] { raw.stepRows(query, steps); }, steps);
    if (query)
        sqlite3_reset(query);
    return m;
}

QString rawWalkWhat()
{
    return QStringLiteral("one row per step from an open statement, newest first (the program holds the rows it "
                          "read when the level opened: it reads none per step)");
}

void walkForward(TQlNavigator &nav, int level, int steps)
{
    // An unchanged ID after the move is taken as the end of the level. Going back to the first row
    // is then that step's move: 5 steps from the first of 3 rows end on rows 2, 3, 1, 2, 3.
    for (int i = 0; i < steps; ++i) {
        const int32_t before = nav.Record(level)->ID();
        nav.Next(level);
        if (nav.Record(level)->ID() == before)
            nav.First(level);
    }
}

void walkBack(TQlNavigator &nav, int level, int steps)
{
    // The mirror of walkForward: from the last of 3 rows, 5 steps end on rows 2, 1, 3, 2, 1.
    for (int i = 0; i < steps; ++i) {
        const int32_t before = nav.Record(level)->ID();
        nav.Prior(level);
        if (nav.Record(level)->ID() == before)
            nav.Last(level);
    }
}

// ---------------------------------------------------------------- frame

int benchMain(int argc, char **argv, const Commands &commands)
{
    // Qt picks its platform while QApplication is constructed, so this must be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir home;
    useHome(home.path());
    try {
        if (!commands.generate)
            return commands.run(args);
        // value(1) is empty when there is no argument, so such a call falls through to the usage
        // and exit code 2.
        if (args.value(1) == u"generate")
            return commands.generate(args);
        if (args.value(1) == u"run")
            return commands.run(args);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s\n", commands.usage);
    return 2;
}

} // namespace QlBench

// Every sqlite3_step of the process, the program's (through Qt's driver and
// its own statements) and SQLite's side alike, passes here: the rows it
// hands out and the rows it writes are counted, so that each line of the
// table can show that both sides did the same work. The bench programs
// export this symbol, which places it before SQLite's own. SQLite steps
// statements of its own inside a step (a table-valued pragma function such
// as pragma_table_info runs its pragma so): those rows are part of the
// outer statement's work, handed to no caller, and neither counted nor
// recorded, or SQLite's side would replay them besides the outer statement.
extern "C" __attribute__((visibility("default"))) int sqlite3_step(sqlite3_stmt *statement)
{
    using Step = int (*)(sqlite3_stmt *);
    // RTLD_NEXT finds the next definition after this one in load order, which is SQLite's; looking
    // the name up in the usual way would find this function again.
    static const Step real = reinterpret_cast<Step>(dlsym(RTLD_NEXT, "sqlite3_step"));
    static thread_local int depth = 0;   // steps of this thread under way
    if (depth > 0)
        return real(statement);
    sqlite3 *db = sqlite3_db_handle(statement);
    const sqlite3_int64 before = db ? sqlite3_total_changes64(db) : 0;
    static const bool trace = qEnvironmentVariableIsSet("QL_BENCH_TRACE");
    // A statement that is not busy is about to start, so a select of many rows is recorded once,
    // at its first step, and again only when it is run anew.
    if ((trace || QlBench::recording) && !sqlite3_stmt_busy(statement)) {
        // Must be read before the step, with the bound values written into the text. It can be
        // null, for instance when memory runs out, and is ours to free with sqlite3_free.
        char *sql = sqlite3_expanded_sql(statement);
        if (trace)
            std::fprintf(stderr, "statement: %s\n", sql ? sql : "");
        if (QlBench::recording && sql)
            QlBench::recording->append(QString::fromUtf8(sql));
        sqlite3_free(sql);
    }
    ++depth;
    const int code = real(statement);
    --depth;
    if (code == SQLITE_ROW)
        ++QlBench::rowsRead;
    // The connection's running total is compared before and after, so rows changed by triggers
    // count as well.
    if (db)
        QlBench::rowsWritten += sqlite3_total_changes64(db) - before;
    return code;
}
