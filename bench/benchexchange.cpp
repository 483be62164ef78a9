// SPDX-License-Identifier: LicenseRef-Proprietary
// The exchange steps every module's bench times alike (see benchcommon.h):
// the export's tables against a raw copy, the packing against zlib, the
// reading of the containers against libzip and the Paradox reader, the
// import against inserts through SQLite's C API.
#include "benchcommon.h"
#include "exportcontainer.h"
#include "paradoxtable.h"
#include "qldatabase.h"
#include "qldataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace QlBench {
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
                              "copies, which its copy statements read inside SQLite; the program reads the same rows "
                              "and the column lists of the tables it reads them from, PRAGMA table_info)"));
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
                          "written: the program also advances its id counters; read: the program reads its id counters "
                          "and the schema's version and looks up its tables' columns and keys, SQLite's side looks up "
                          "the columns of the tables it fills and reads the schema of the file it opens)"));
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

} // namespace QlBench
