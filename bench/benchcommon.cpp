// SPDX-License-Identifier: LicenseRef-Proprietary
#include "benchcommon.h"

#include "exportcontainer.h"
#include "paradoxtable.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexchange.h"
#include "qlnavigator.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <dlfcn.h>
#include <linux/perf_event.h>
#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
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
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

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
    static std::set<sqlite3 *> connections;
    return connections;
}

// The rows every sqlite3_step of the process handed out or wrote.
qint64 rowsRead = 0;
qint64 rowsWritten = 0;
// Where the statements started are recorded, while recordStatements runs.
QStringList *recording = nullptr;

// The processor's count of instructions retired by this thread in user
// space; -1 where the kernel or the machine does not offer it.
int instructionCounterFd()
{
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

double callgrindInstructions(const std::function<void()> &work)
{
#ifdef QL_BENCH_HAVE_CALLGRIND
    static int dumps = 0;
    const QByteArray label = "ql-bench-" + QByteArray::number(++dumps);
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    work();
    CALLGRIND_DUMP_STATS_AT(label.constData());
    CALLGRIND_STOP_INSTRUMENTATION;
    QFile dump(QString::fromLocal8Bit(callgrindOut()) + QStringLiteral(".%1.%2").arg(getpid()).arg(dumps));
    if (!dump.open(QIODevice::ReadOnly))
        throw std::runtime_error("no callgrind dump " + dump.fileName().toStdString());
    bool ours = false;
    while (!dump.atEnd()) {
        const QByteArray line = dump.readLine().trimmed();
        if (line == "desc: Trigger: Client Request: " + label)
            ours = true;
        else if (ours && line.startsWith("totals:"))
            return line.mid(7).trimmed().split(' ').value(0).toDouble();
    }
    throw std::runtime_error("callgrind dump without totals: " + dump.fileName().toStdString());
#else
    work();
    return -1.0;
#endif
}

} // namespace

const char *instructionCounter()
{
    if (!callgrindOut().isEmpty())
        return "callgrind";
    return instructionCounterFd() >= 0 && instructionsNow() >= 0 ? "perf" : "none";
}

Measure sum(const Measure &a, const Measure &b)
{
    Measure m;
    m.ms = a.ms + b.ms;
    m.peakKiB = std::max(a.peakKiB, b.peakKiB);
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
    // Memory the steps before freed goes back to the system once, so that
    // the peak is what is alive and what this step takes; not before every
    // run, where taking it back would be timed as the step's work. The page
    // caches of SQLite's side are its own, never the program's.
    for (sqlite3 *db : rawConnections())
        sqlite3_db_release_memory(db);
    malloc_trim(0);
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        resetPeakMemory();
        const qint64 readBefore = rowsRead;
        const qint64 writtenBefore = rowsWritten;
        const qint64 countBefore = perf ? instructionsNow() : 0;
        const double start = cpuMs();
        if (underCallgrind) {
            instructions.push_back(callgrindInstructions(work));
        } else {
            work();
        }
        times.push_back(cpuMs() - start);
        if (perf) {
            const qint64 countAfter = instructionsNow();
            if (countBefore >= 0 && countAfter >= 0)
                instructions.push_back(double(countAfter - countBefore));
        }
        read.push_back(double(rowsRead - readBefore));
        written.push_back(double(rowsWritten - writtenBefore));
        peak = std::max(peak, peakMemoryKiB());
    }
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
    std::printf("%s\t%.4f\t%.4f\t%.1f\t%s\t%.0f\t%.0f\t%.1f\t%.1f\t%.1f\t%.1f\n", step.toUtf8().constData(),
                program.ms, raw.ms, double(program.peakKiB) / 1024.0, rawWhat.toUtf8().constData(),
                program.instructions, raw.instructions, program.rowsRead, raw.rowsRead, program.rowsWritten,
                raw.rowsWritten);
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
        const std::string text = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error(text + ": " + file.toStdString());
    }
    sqlite3_busy_timeout(m_db, 5000);
    rawConnections().insert(m_db);
}

RawDb::~RawDb()
{
    rawConnections().erase(m_db);
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void RawDb::failed(const QString &sql) const
{
    throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + "\n" + sql.toStdString());
}

void RawDb::exec(const QString &sql) const
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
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
            code = sqlite3_bind_blob64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_TRANSIENT);
            break;
        }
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

sqlite3_stmt *RawDb::statement(const QString &sql, const QVariantList &binds) const
{
    sqlite3_stmt *&statement = m_statements[sql];
    if (!statement) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            m_statements.remove(sql);
            failed(sql);
        }
    } else {
        sqlite3_reset(statement);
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
    sqlite3_reset(query);
    return rows;
}

void RawDb::stepRows(sqlite3_stmt *query, int rows) const
{
    for (int i = 0; i < rows; ++i) {
        int code = sqlite3_step(query);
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
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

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
    if (!result.out.isEmpty() && result.years >= 1 && result.groups >= 1 && result.count >= 1)
        return true;
    std::fprintf(stderr, "usage: %s generate --out FILE [--years N] [--groups N] [%s N]\n", program,
                 qPrintable(count));
    return false;
}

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
    QlDatabase::closeAll();
    QlDatabase::setDatabaseFile(file);
    QlDatabase::connection(QStringLiteral("Quil3"));
}

bool stepsWanted(const QStringList &args, const char *group)
{
    const QString steps = argValue(args, QStringLiteral("--steps"), QString());
    return steps.isEmpty() || steps.split(QLatin1Char(',')).contains(QLatin1String(group));
}

RunCopy::RunCopy(const QStringList &args, const QString &fileName)
    : m_dbFile(m_work.filePath(fileName)),
      m_runs(argValue(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt())
{
    useHome(m_work.path());
    const QString source = argValue(args, QStringLiteral("--db"), QString());
    if (!QFile::copy(source, m_dbFile))
        throw std::runtime_error("cannot copy " + source.toStdString());
    useFile(m_dbFile);
}

QStringList recordStatements(const std::function<void()> &work)
{
    QStringList statements;
    recording = &statements;
    try {
        work();
    } catch (...) {
        recording = nullptr;
        throw;
    }
    recording = nullptr;
    return statements;
}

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
    if (prepare)
        prepare();
    r.statements = recordStatements(work);
    r.raw = measure(runs, {}, [&] { replayStatements(raw, r.statements); }, perStep);
    return r;
}

QString Replayed::what() const
{
    return QStringLiteral("the program's own statements (%1 per run), each prepared once and run through the C API")
        .arg(statements.size());
}

QString programSql(const QString &sql)
{
    QString result = sql;
    static const QRegularExpression parameter(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*:"));
    result.replace(parameter, QStringLiteral("?"));
    return result;
}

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

void walkForward(TQlNavigator &nav, int level, int steps)
{
    for (int i = 0; i < steps; ++i) {
        const int32_t before = nav.Record(level)->ID();
        nav.Next(level);
        if (nav.Record(level)->ID() == before)
            nav.First(level);
    }
}

void walkBack(TQlNavigator &nav, int level, int steps)
{
    for (int i = 0; i < steps; ++i) {
        const int32_t before = nav.Record(level)->ID();
        nav.Prior(level);
        if (nav.Record(level)->ID() == before)
            nav.Last(level);
    }
}

// ---------------------------------------------------------------- exchange

namespace {

// Deflates the files as a ZIP archive stores them (raw deflate, zlib's
// window) at level, in memory; answers the compressed bytes.
qint64 deflateFiles(const QStringList &files, int level)
{
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<unsigned char> in(1 << 16);
    std::vector<unsigned char> out(1 << 16);
    qint64 packed = 0;
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + name.toStdString());
        deflateReset(&zs);
        int flush = Z_NO_FLUSH;
        do {
            const qint64 got = file.read(reinterpret_cast<char *>(in.data()), qint64(in.size()));
            if (got < 0)
                throw std::runtime_error("cannot read " + name.toStdString());
            flush = file.atEnd() ? Z_FINISH : Z_NO_FLUSH;
            zs.next_in = in.data();
            zs.avail_in = uInt(got);
            do {
                zs.next_out = out.data();
                zs.avail_out = uInt(out.size());
                deflate(&zs, flush);
                packed += qint64(out.size() - zs.avail_out);
            } while (zs.avail_out == 0);
        } while (flush != Z_FINISH);
    }
    deflateEnd(&zs);
    return packed;
}

// The tables of an export as SQLite's side reads them: the file chunk of the
// container unpacked with libzip, every table decoded with the program's
// Paradox reader.
struct RawTable
{
    QStringList columns;
    QVector<QVector<QVariant>> rows;
};

QVector<RawTable> readContainerRaw(const QString &container, const QString &dir)
{
    QFile file(container);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + container.toStdString());
    const QByteArray data = file.readAll();
    qsizetype at = QlExport::HeaderSize;
    QByteArray zipData;
    while (at + QlExport::ChunkHeaderSize <= data.size()) {
        quint32 head[4];
        std::memcpy(head, data.constData() + at, sizeof head);
        at += QlExport::ChunkHeaderSize;
        if (head[1] == QlExport::ChunkFile) {
            zipData = data.mid(at + head[3], head[2]);
            break;
        }
        at += head[2];
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(zipData.constData(), zip_uint64_t(zipData.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        if (source)
            zip_source_free(source);
        throw std::runtime_error("cannot open the archive");
    }
    QStringList tables;
    std::vector<char> buffer(1 << 16);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0)).toLower();
        zip_file_t *entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        QFile out(QDir(dir).filePath(name));
        if (!entry || !out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot unpack " + name.toStdString());
        zip_int64_t got = 0;
        while ((got = zip_fread(entry, buffer.data(), buffer.size())) > 0)
            out.write(buffer.data(), got);
        zip_fclose(entry);
        if (name.endsWith(QStringLiteral(".db")))
            tables.append(out.fileName());
    }
    zip_close(archive);
    QVector<RawTable> result;
    for (const QString &name : tables) {
        const QlPxTable px(name);
        RawTable table;
        for (const QlPxField &field : px.fields())
            table.columns.append(field.name);
        table.rows.reserve(int(px.header().recordCount));
        for (int block : px.blockChain())
            for (const QByteArray &raw : px.rawRecords(block))
                table.rows.append(px.decodeRecordWithDayNumbers(raw));
        result.append(std::move(table));
    }
    return result;
}

// The rows of the tables inserted through SQLite's C API into the live table
// of their first column, with the columns it has, by one statement per table
// prepared once, in the caller's transaction. Every row is a new one (a row that clashed would fail the
// bench rather than leave SQLite's side less to write).
void insertRaw(const RawDb &target, const QVector<RawTable> &tables, const QStringList &liveTables)
{
    QHash<QString, QString> tableOf;   // column (lower case) -> live table
    QHash<QString, QSet<QString>> columnsOf;
    for (const QString &live : liveTables) {
        sqlite3_stmt *info = target.statement(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(live));
        while (sqlite3_step(info) == SQLITE_ROW) {
            const QString column = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 0))).toLower();
            tableOf.insert(column, live);
            columnsOf[live].insert(column);
        }
        sqlite3_reset(info);
    }
    for (const RawTable &table : tables) {
        if (table.columns.isEmpty())
            continue;
        // The live table of the table's first column, its own key: a joined
        // export table holds the columns of its rows' owner too, which may
        // outnumber its own.
        const QString live = tableOf.value(table.columns.first().toLower());
        if (live.isEmpty())
            continue;
        QStringList names;
        QVector<int> positions;
        for (int i = 0; i < table.columns.size(); ++i) {
            if (columnsOf[live].contains(table.columns.at(i).toLower())) {
                names.append(table.columns.at(i));
                positions.append(i);
            }
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(live, names.join(QLatin1Char(',')),
                                     QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        sqlite3_stmt *insert = target.statement(sql);
        for (const QVector<QVariant> &row : table.rows) {
            sqlite3_reset(insert);
            for (int p = 0; p < positions.size(); ++p)
                RawDb::bind(insert, p + 1, row.value(positions.at(p)));
            if (sqlite3_step(insert) != SQLITE_DONE)
                throw std::runtime_error(live.toStdString() + ": " + sqlite3_errmsg(target.handle()));
        }
        sqlite3_reset(insert);
    }
}

} // namespace

namespace {

// The rows of each table of a database file, by name.
QMap<QString, qint64> tableRows(const QString &file, const QStringList &tables, const QString &schema = QString())
{
    QMap<QString, qint64> rows;
    const RawDb db(file);
    for (const QString &table : tables) {
        const QString name = schema.isEmpty() ? table : schema + QLatin1Char('.') + table;
        rows.insert(table, db.ids(QStringLiteral("SELECT count(*) FROM %1").arg(name)).value(0, -1));
    }
    return rows;
}

// The records of each Paradox table (".db") in the folders, by file name
// without ".db", summed over the folders.
QMap<QString, qint64> paradoxRows(const QStringList &dirs)
{
    QMap<QString, qint64> rows;
    for (const QString &dir : dirs)
        for (const QFileInfo &file : QDir(dir).entryInfoList({QStringLiteral("*.db")}, QDir::Files))
            rows[file.completeBaseName().toLower()] += QlPxTable(file.filePath()).header().recordCount;
    return rows;
}

qint64 total(const QMap<QString, qint64> &rows)
{
    qint64 sum = 0;
    for (qint64 n : rows)
        sum += n;
    return sum;
}

// Fails the bench when the two sides of a line wrote different rows.
void requireSameRows(const QString &line, const QMap<QString, qint64> &program, const QMap<QString, qint64> &raw)
{
    QStringList differ;
    QStringList tables = program.keys() + raw.keys();
    tables.removeDuplicates();
    for (const QString &table : std::as_const(tables))
        if (program.value(table, 0) != raw.value(table, 0))
            differ.append(QStringLiteral("%1: program %2, SQLite %3").arg(table).arg(program.value(table, 0)).arg(raw.value(table, 0)));
    if (!differ.isEmpty())
        throw std::runtime_error(QStringLiteral("%1: the two sides wrote different rows (%2)")
                                     .arg(line, differ.join(QStringLiteral("; ")))
                                     .toStdString());
}

} // namespace

void benchExchange(int runs, const RawDb &raw, const QString &workDir, const ExchangeBench &b)
{
    const QDir work(workDir);
    const int groups = int(b.groups.size());
    auto folder = [&](const QString &what, int group) {
        return work.filePath(QStringLiteral("%1/%2").arg(what).arg(group + 1));
    };
    QStringList exportDirs;
    QStringList containers;
    for (int g = 0; g < groups; ++g) {
        exportDirs.append(folder(QStringLiteral("export"), g));
        containers.append(QDir(exportDirs.last()).filePath(QStringLiteral("quilexp.ql3")));
    }

    // Export: each group's tables into a folder of its own.
    Measure exportTables = measure(runs, [&] {
        QDir(work.filePath(QStringLiteral("export"))).removeRecursively();
        for (const QString &dir : exportDirs)
            QDir().mkpath(dir);
    }, [&] {
        for (int g = 0; g < groups; ++g)
            b.writeTables(exportDirs.at(g), g);
    });
    const QString copyFile = work.filePath(QStringLiteral("copy.sqlite"));
    Measure exportRaw = measure(runs, [&] { QFile::remove(copyFile); }, [&] {
        raw.exec(QStringLiteral("ATTACH DATABASE '%1' AS cp").arg(copyFile));
        raw.exec(QStringLiteral("BEGIN"));
        for (const QString &sql : b.copySql)
            raw.exec(sql);
        raw.exec(QStringLiteral("COMMIT"));
        raw.exec(QStringLiteral("DETACH DATABASE cp"));
    });
    {
        const QMap<QString, qint64> written = paradoxRows(exportDirs);
        const QMap<QString, qint64> copied = tableRows(copyFile, written.keys());
        const QString line = QStringLiteral("%1: export of %2 (tables)").arg(b.module, b.exportWhat);
        requireSameRows(line, written, copied);
        // The rows written are records of Paradox files on one side: the
        // count of both is that of the files and of the copy's tables.
        exportTables.rowsWritten = double(total(written));
        exportRaw.rowsWritten = double(total(copied));
        exportRaw.rowsRead = exportRaw.rowsWritten;
        report(line, exportTables, exportRaw,
               QStringLiteral("copy of the same rows into a new file (rows read: SQLite's side counts the rows it "
                              "copies, which its copy statements read inside SQLite)"));
    }
    const Measure pack = measure(runs, {}, [&] {
        for (int g = 0; g < groups; ++g) {
            QFile::remove(QDir(exportDirs.at(g)).filePath(QStringLiteral("data.zip")));
            QFile::remove(containers.at(g));
            b.buildContainer(exportDirs.at(g), g);
        }
    });
    QStringList packed;
    qint64 unpacked = 0;
    for (const QString &dir : std::as_const(exportDirs)) {
        for (const QString &name : b.exportFiles) {
            packed.append(QDir(dir).filePath(name));
            unpacked += QFileInfo(packed.last()).size();
        }
    }
    if (b.levels) {
        // What each deflate level makes of the export's files: the median
        // time and the bytes, to stderr beside the table.
        std::fprintf(stderr, "%s: deflate levels on %lld bytes of export tables\nlevel\tms\tbytes\tper cent\n",
                     qPrintable(b.module), qlonglong(unpacked));
        for (int level = 1; level <= 9; ++level) {
            qint64 bytes = 0;
            const Measure m = measure(runs, {}, [&] { bytes = deflateFiles(packed, level); });
            std::fprintf(stderr, "%d\t%.1f\t%lld\t%.2f\n", level, m.ms, qlonglong(bytes),
                         unpacked > 0 ? 100.0 * double(bytes) / double(unpacked) : 0.0);
        }
    }
    const Measure packRaw = measure(runs, {}, [&] { deflateFiles(packed, QL_EXPORT_ZIP_LEVEL); });
    report(QStringLiteral("%1: export, packing the containers").arg(b.module), pack, packRaw,
           QStringLiteral("zlib deflate of the same files, level %1").arg(QL_EXPORT_ZIP_LEVEL));

    // Import of each container into a new group of an empty database.
    QStringList importDirs;
    QStringList rawDirs;
    for (int g = 0; g < groups; ++g) {
        importDirs.append(folder(QStringLiteral("import"), g));
        rawDirs.append(folder(QStringLiteral("rawimport"), g));
        b.readHeader(containers.at(g), g);
    }
    const QString emptyFile = work.filePath(QStringLiteral("empty.sqlite"));
    auto freshDatabase = [&] {
        QlDatabase::closeAll();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(emptyFile + suffix);
        useFile(emptyFile);
    };
    const Measure load = measure(runs, [&] {
        b.dropLoaded();
        QDir(work.filePath(QStringLiteral("import"))).removeRecursively();
        for (const QString &dir : importDirs)
            QDir().mkpath(dir);
    }, [&] {
        for (int g = 0; g < groups; ++g)
            b.loadContainer(containers.at(g), importDirs.at(g), g);
    });
    const qint64 loadedRows = b.loadedRows();
    QStringList tables = b.liveTables;
    tables.prepend(b.groupTable);
    const Measure import = measure(runs, freshDatabase, [&] {
        for (int g = 0; g < groups; ++g)
            b.runImport(g);
    });
    QlDatabase::closeAll();
    const QMap<QString, qint64> importedRows = tableRows(emptyFile, tables);
    b.dropLoaded();
    // SQLite's side after the program's, so that its rows, held from the
    // reading to the writing, are not in the program's peak memory.
    QVector<QVector<RawTable>> rawTables;
    Measure loadRaw = measure(runs, [&] {
        rawTables.clear();
        QDir(work.filePath(QStringLiteral("rawimport"))).removeRecursively();
        for (const QString &dir : rawDirs)
            QDir().mkpath(dir);
    }, [&] {
        for (int g = 0; g < groups; ++g)
            rawTables.append(readContainerRaw(containers.at(g), rawDirs.at(g)));
    });
    // The rows each side decoded from the containers' tables.
    qint64 decoded = 0;
    for (const QVector<RawTable> &container : std::as_const(rawTables))
        for (const RawTable &table : container)
            decoded += table.rows.size();
    Measure loadProgram = load;
    loadProgram.rowsRead = double(loadedRows);
    loadRaw.rowsRead = double(decoded);
    report(QStringLiteral("%1: import, reading the containers").arg(b.module), loadProgram, loadRaw,
           QStringLiteral("libzip unpacking, the same Paradox reader (rows: the records of the containers' tables)"));
    const QString groupSql = QStringLiteral("INSERT INTO %1 VALUES (?, ?, NULL, 0)").arg(b.groupTable);
    const Measure importRaw = measure(runs, freshDatabase, [&] {
        QlDatabase::closeAll();
        RawDb target(emptyFile);
        for (int g = 0; g < groups; ++g) {
            target.exec(QStringLiteral("BEGIN"));
            sqlite3_stmt *group = target.statement(groupSql, {b.groups.at(g).id, b.groups.at(g).name});
            if (sqlite3_step(group) != SQLITE_DONE)
                throw std::runtime_error(b.groupTable.toStdString() + ": " + sqlite3_errmsg(target.handle()));
            sqlite3_reset(group);
            insertRaw(target, rawTables.at(g), b.liveTables);
            target.exec(QStringLiteral("COMMIT"));
        }
    });
    rawTables.clear();
    const QString importLine = QStringLiteral("%1: import into an empty database (writing)").arg(b.module);
    requireSameRows(importLine, importedRows, tableRows(emptyFile, tables));
    report(importLine, import, importRaw,
           QStringLiteral("C API insert of the same rows, one statement per table, a group row per container (rows "
                          "written: the program also advances its id counters; read: each side looks up its tables' "
                          "columns its own way)"));
    report(QStringLiteral("%1: whole import (the two lines above)").arg(b.module), sum(loadProgram, import),
           sum(loadRaw, importRaw), QStringLiteral("sum of the two lines above"));
    QlDatabase::closeAll();
}

QVector<ExchangeBench::Group> readGroups(const RawDb &raw, const QString &sql)
{
    QVector<ExchangeBench::Group> groups;
    sqlite3_stmt *query = raw.statement(sql);
    while (sqlite3_step(query) == SQLITE_ROW)
        groups.append({int32_t(sqlite3_column_int64(query, 0)),
                       QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 1)))});
    sqlite3_reset(query);
    return groups;
}

// ---------------------------------------------------------------- frame

int benchMain(int argc, char **argv, const Commands &commands)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir home;
    useHome(home.path());
    try {
        if (!commands.generate)
            return commands.run(args);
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
    static const Step real = reinterpret_cast<Step>(dlsym(RTLD_NEXT, "sqlite3_step"));
    static thread_local int depth = 0;   // steps of this thread under way
    if (depth > 0)
        return real(statement);
    sqlite3 *db = sqlite3_db_handle(statement);
    const sqlite3_int64 before = db ? sqlite3_total_changes64(db) : 0;
    static const bool trace = qEnvironmentVariableIsSet("QL_BENCH_TRACE");
    if ((trace || QlBench::recording) && !sqlite3_stmt_busy(statement)) {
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
    if (db)
        QlBench::rowsWritten += sqlite3_total_changes64(db) - before;
    return code;
}
