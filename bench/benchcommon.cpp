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
#include <QSet>

#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <malloc.h>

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

} // namespace

Measure measure(int runs, const std::function<void()> &prepare, const std::function<void()> &work, int perStep)
{
    std::vector<double> times;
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
        const double start = cpuMs();
        work();
        times.push_back(cpuMs() - start);
        peak = std::max(peak, peakMemoryKiB());
    }
    return {median(times) / std::max(perStep, 1), peak};
}

void report(const QString &step, const Measure &program, const Measure &raw, const QString &rawWhat)
{
    std::printf("%s\t%.4f\t%.4f\t%.1f\t%s\n", step.toUtf8().constData(), program.ms, raw.ms,
                double(program.peakKiB) / 1024.0, rawWhat.toUtf8().constData());
    std::fflush(stdout);
}

// ---------------------------------------------------------------- raw side

RawDb::RawDb(const QString &file)
{
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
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

int RawDb::readAll(const QString &sql, const QVariantList &binds) const
{
    sqlite3_stmt *query = statement(sql, binds);
    const int columns = sqlite3_column_count(query);
    int rows = 0;
    int code = SQLITE_ROW;
    // Every value is taken as SQLite holds it; text and bytes are touched
    // so that they are really handed out.
    volatile qint64 sink = 0;
    while ((code = sqlite3_step(query)) == SQLITE_ROW) {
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
        ++rows;
    }
    if (code != SQLITE_DONE)
        failed(sql);
    sqlite3_reset(query);
    return rows;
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
// prepared once. Every row is a new one (a row that clashed would fail the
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
    target.exec(QStringLiteral("BEGIN"));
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
    target.exec(QStringLiteral("COMMIT"));
}

} // namespace

void benchExchange(int runs, const RawDb &raw, const QString &workDir, const QString &dbFile, const ExchangeBench &b)
{
    Q_UNUSED(dbFile);
    const QDir work(workDir);
    const QString exportDir = work.filePath(QStringLiteral("export"));
    const Measure exportTables = measure(runs, [&] {
        QDir(exportDir).removeRecursively();
        QDir().mkpath(exportDir);
    }, [&] { b.writeTables(exportDir); });
    const QString copyFile = work.filePath(QStringLiteral("copy.sqlite"));
    const Measure exportRaw = measure(runs, [&] { QFile::remove(copyFile); }, [&] {
        raw.exec(QStringLiteral("ATTACH DATABASE '%1' AS cp").arg(copyFile));
        raw.exec(QStringLiteral("BEGIN"));
        for (const QString &sql : b.copySql)
            raw.exec(sql);
        raw.exec(QStringLiteral("COMMIT"));
        raw.exec(QStringLiteral("DETACH DATABASE cp"));
    });
    report(QStringLiteral("%1: export of %2 (tables)").arg(b.module, b.exportWhat), exportTables, exportRaw,
           QStringLiteral("copy of the same rows into a new file"));
    const Measure pack = measure(runs, {}, [&] {
        QFile::remove(QDir(exportDir).filePath(QStringLiteral("data.zip")));
        QFile::remove(QDir(exportDir).filePath(QStringLiteral("quilexp.ql3")));
        b.buildContainer(exportDir);
    });
    QStringList packed;
    qint64 unpacked = 0;
    for (const QString &name : b.exportFiles) {
        packed.append(QDir(exportDir).filePath(name));
        unpacked += QFileInfo(packed.last()).size();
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
    report(QStringLiteral("%1: export, packing the container").arg(b.module), pack, packRaw,
           QStringLiteral("zlib deflate of the same files, level %1").arg(QL_EXPORT_ZIP_LEVEL));

    // Import of that export into an empty database.
    const QString importDir = work.filePath(QStringLiteral("import"));
    const QString rawDir = work.filePath(QStringLiteral("rawimport"));
    const QString emptyFile = work.filePath(QStringLiteral("empty.sqlite"));
    const QString container = QDir(exportDir).filePath(QStringLiteral("quilexp.ql3"));
    b.readHeader(container);
    auto freshDatabase = [&] {
        QlDatabase::closeAll();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(emptyFile + suffix);
        useFile(emptyFile);
    };
    const Measure load = measure(runs, [&] {
        b.dropLoaded();
        QDir(importDir).removeRecursively();
        QDir().mkpath(importDir);
    }, [&] { b.loadContainer(container, importDir); });
    const Measure import = measure(runs, freshDatabase, b.runImport);
    b.dropLoaded();
    // SQLite's side after the program's, so that its rows, held from the
    // reading to the writing, are not in the program's peak memory.
    QVector<RawTable> rawTables;
    const Measure loadRaw = measure(runs, [&] {
        rawTables.clear();
        QDir(rawDir).removeRecursively();
        QDir().mkpath(rawDir);
    }, [&] { rawTables = readContainerRaw(container, rawDir); });
    report(QStringLiteral("%1: import, reading the container").arg(b.module), load, loadRaw,
           QStringLiteral("libzip unpacking, the same Paradox reader"));
    const Measure importRaw = measure(runs, freshDatabase, [&] {
        QlDatabase::closeAll();
        RawDb target(emptyFile);
        insertRaw(target, rawTables, b.liveTables);
    });
    rawTables.clear();
    report(QStringLiteral("%1: import into an empty database (writing)").arg(b.module), import, importRaw,
           QStringLiteral("C API insert of the same rows, one statement per table"));
    report(QStringLiteral("%1: whole import (the two lines above)").arg(b.module),
           Measure{load.ms + import.ms, std::max(load.peakKiB, import.peakKiB)},
           Measure{loadRaw.ms + importRaw.ms, 0}, QStringLiteral("sum of the two lines above"));
    QlDatabase::closeAll();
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
