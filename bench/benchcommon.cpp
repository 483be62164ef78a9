// SPDX-License-Identifier: LicenseRef-Proprietary
#include "benchcommon.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlnavigator.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace QlBench {

double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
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

Measure measure(int runs, const std::function<void()> &prepare, const std::function<void()> &work, int perStep)
{
    std::vector<double> times;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        resetPeakMemory();
        const double start = nowMs();
        work();
        times.push_back(nowMs() - start);
        peak = std::max(peak, peakMemoryKiB());
    }
    return {median(times) / std::max(perStep, 1), peak};
}

void report(const QString &step, const Measure &program, const Measure &raw)
{
    std::printf("%s\t%.4f\t%.4f\t%.1f\n", step.toUtf8().constData(), program.ms, raw.ms,
                double(program.peakKiB) / 1024.0);
    std::fflush(stdout);
}

// ---------------------------------------------------------------- raw side

namespace {

[[noreturn]] void failed(const QSqlQuery &query, const QString &sql)
{
    throw std::runtime_error((query.lastError().text() + QStringLiteral("\n") + sql).toStdString());
}

// A forward-only select with its values bound, run.
void runSelect(QSqlQuery &query, const QString &sql, const QVariantList &binds)
{
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : binds)
        query.addBindValue(value);
    if (!query.exec())
        failed(query, sql);
}

} // namespace

RawDb::RawDb(const QString &file, const QString &name) : m_name(name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(file);
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
}

RawDb::~RawDb()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase RawDb::db() const
{
    return QSqlDatabase::database(m_name, false);
}

void RawDb::exec(const QString &sql) const
{
    QSqlQuery query(db());
    if (!query.exec(sql))
        failed(query, sql);
    while (query.next()) {
    }
}

int RawDb::readAll(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery query(db());
    runSelect(query, sql, binds);
    int rows = 0;
    const int columns = query.record().count();
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            query.value(i);
        ++rows;
    }
    return rows;
}

QVector<int32_t> RawDb::ids(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery query(db());
    runSelect(query, sql, binds);
    QVector<int32_t> ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

QVariant RawDb::scalar(const QString &sql) const
{
    QSqlQuery query(db());
    if (!query.exec(sql) || !query.next())
        failed(query, sql);
    return query.value(0);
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

void benchExchange(int runs, const RawDb &raw, const QString &workDir, const QString &dbFile, const ExchangeBench &b)
{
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
    report(QStringLiteral("%1: export of %2 (tables)").arg(b.module, b.exportWhat), exportTables, exportRaw);
    const Measure pack = measure(runs, {}, [&] {
        QFile::remove(QDir(exportDir).filePath(QStringLiteral("data.zip")));
        QFile::remove(QDir(exportDir).filePath(QStringLiteral("quilexp.ql3")));
        b.buildContainer(exportDir);
    });
    report(QStringLiteral("%1: export, packing the container").arg(b.module), pack, Measure{});

    // Import of that export into an empty database.
    const QString importDir = work.filePath(QStringLiteral("import"));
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
    report(QStringLiteral("%1: import, reading the container").arg(b.module), load, Measure{});
    const Measure import = measure(runs, freshDatabase, b.runImport);
    b.dropLoaded();
    const Measure importRaw = measure(runs, freshDatabase, [&] {
        QlDatabase::closeAll();
        RawDb target(emptyFile, QStringLiteral("ql_bench_target"));
        target.exec(QStringLiteral("ATTACH DATABASE '%1' AS src").arg(dbFile));
        target.exec(QStringLiteral("BEGIN"));
        for (const QString &sql : b.insertSql)
            target.exec(sql);
        target.exec(QStringLiteral("COMMIT"));
    });
    report(QStringLiteral("%1: import into an empty database (writing)").arg(b.module), import, importRaw);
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
