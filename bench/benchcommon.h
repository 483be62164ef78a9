// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_BENCHCOMMON_H
#define QL_BENCHCOMMON_H

// Shared pieces of the benchmark programs: a deterministic random source,
// the clock, peak memory of a step, the median of several runs, and the
// printing of one result line.

#include <QByteArray>
#include "qldatabase.h"
#include "qldataset.h"
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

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

inline double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Peak resident memory of the process since the last reset, in KiB.
inline void resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

inline long peakMemoryKiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Measure
{
    double ms = 0.0;
    long peakKiB = 0;
};

// Runs prepare (untimed) and then work (timed) `runs` times; the median
// time per call divided by perStep, and the highest peak memory.
inline Measure measure(int runs, const std::function<void()> &prepare, const std::function<void()> &work,
                       int perStep = 1)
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

// One line of the table: step, the program's time, SQLite's time for the
// equivalent raw work, the program's peak memory (tab separated; the
// driver script formats the table).
inline void report(const QString &step, const Measure &program, const Measure &raw)
{
    std::printf("%s\t%.4f\t%.4f\t%.1f\n", step.toUtf8().constData(), program.ms, raw.ms,
                double(program.peakKiB) / 1024.0);
    std::fflush(stdout);
}

// A plain SQLite connection of its own to a file, for the raw work.
class RawDb
{
public:
    explicit RawDb(const QString &file, const QString &name = QStringLiteral("ql_bench_raw")) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
    }
    ~RawDb()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    void exec(const QString &sql) const
    {
        QSqlQuery query(db());
        if (!query.exec(sql))
            throw std::runtime_error((query.lastError().text() + QStringLiteral("\n") + sql).toStdString());
        while (query.next()) {
        }
    }
    // Runs a select and reads every value of every row; answers the rows.
    int readAll(const QString &sql, const QVariantList &binds = {}) const
    {
        QSqlQuery query(db());
        query.setForwardOnly(true);
        query.prepare(sql);
        for (const QVariant &value : binds)
            query.addBindValue(value);
        if (!query.exec())
            throw std::runtime_error((query.lastError().text() + QStringLiteral("\n") + sql).toStdString());
        int rows = 0;
        const int columns = query.record().count();
        while (query.next()) {
            for (int i = 0; i < columns; ++i)
                query.value(i);
            ++rows;
        }
        return rows;
    }
    QVariant scalar(const QString &sql) const
    {
        QSqlQuery query(db());
        if (!query.exec(sql) || !query.next())
            throw std::runtime_error((query.lastError().text() + QStringLiteral("\n") + sql).toStdString());
        return query.value(0);
    }

private:
    QString m_name;
};

// A table of the program's database that is only appended to: its range
// holds no row, so opening it reads nothing.
inline std::unique_ptr<QlTable> appendTable(const QString &name)
{
    auto table = std::make_unique<QlTable>(QStringLiteral("Quil3"), name);
    table->setRange({-4711}, {-4711});
    table->open();
    return table;
}

// Appends a module's record through its own writer.
template <typename Record>
void insertRecord(QlTable &table, Record &record)
{
    table.insert();
    record.WriteFields(table);
    table.post();
}

// Days since 30 December 1899 of a calendar date.
inline double dayNumber(int year, int month, int day)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

inline QString argValue(const QStringList &args, const QString &name, const QString &fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// The exchange steps that every module's bench times the same way: its
// export tables against a raw copy of the same rows, the packing, the
// reading of the container, and the import into an empty database against
// a raw insert of the same rows. The module names its own routines.
struct ExchangeBench
{
    QString module;                 // "film", "phantom": the table's prefix
    QString exportWhat;             // what the export holds, for the table
    QStringList copySql;            // the raw copy, into the attached schema cp
    QStringList insertSql;          // the raw insert, from the attached schema src
    std::function<void(const QString &exportDir)> writeTables;
    std::function<void(const QString &exportDir)> buildContainer;
    std::function<void(const QString &container)> readHeader;
    std::function<void(const QString &container, const QString &importDir)> loadContainer;
    std::function<void()> runImport;
    std::function<void()> dropLoaded;
    std::function<void(const QString &file)> useFile;   // the program's database from now on
};

inline void benchExchange(int runs, const RawDb &raw, const QString &workDir, const QString &dbFile, const ExchangeBench &b)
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
        b.useFile(emptyFile);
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

} // namespace QlBench

#endif
