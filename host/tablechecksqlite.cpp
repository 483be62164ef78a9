// SPDX-License-Identifier: LicenseRef-Proprietary
// The table check on the live SQLite store.
#include "tablecheckbackend.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlpaths.h"
#include "qlsql.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>
#include <optional>

#include <sqlite3.h>

namespace {

// The id counter tables: one row, one column per data level holding the
// next id of that level, which must lie above every id in use.
struct CounterRule
{
    const char *counterTable;
    const char *column;
    const char *table;
    const char *idColumn;
};

constexpr CounterRule CounterRules[] = {
    {"fvnum", "ntgid", "fvgroup", "GrpID"},
    {"fvnum", "ntcid", "fvcomb", "CID"},
    {"fvnum", "ntnid", "fvnom", "NID"},
    {"fvnum", "ntaid", "fvact", "AID"},
    {"fvnum", "nteid", "fvezm", "EmID"},
    {"manum", "ntgid", "mag", "MgID"},
    {"manum", "ntmid", "maanl", "MaID"},
    {"manum", "ntnid", "man", "MnID"},
    {"manum", "ntdid", "mad", "MdID"},
    {"manum", "ntwid", "maw", "MwID"},
    {"manum", "nteid", "maem", "MeID"},
    {"dinum", "ntgid", "dig", "DgID"},
    {"dinum", "ntmid", "dianl", "DaID"},
    {"dinum", "ntnid", "din", "DnID"},
    {"dinum", "ntdid", "did", "DdID"},
    {"dinum", "ntwid", "diw", "DwID"},
    {"dinum", "ntmoid", "dimo", "DmoID"},
    {"dinum", "nteid", "diem", "DeID"},
};

const QString RebuildPrefix = QStringLiteral("ql_rebuild_");

QString q(const QString &identifier)
{
    return QlSql::quoteIdentifier(identifier);
}

QString errorText(const QSqlError &error)
{
    QString text = error.driverText();
    if (!error.databaseText().isEmpty())
        text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

// A damaged file, as opposed to a locked one or a missing table.
bool isCorruption(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    const QString text = error.text();
    return code == 11 || code == 26 || text.contains(QLatin1String("malformed"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("not a database"), Qt::CaseInsensitive);
}

void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql));
}

// A CREATE TABLE or CREATE INDEX statement with new names: the identifier
// after "CREATE TABLE" / "CREATE [UNIQUE] INDEX", and for an index the table
// after "ON".
const QString IdentifierPattern = QStringLiteral(R"(("(?:[^"]|"")+"|\[[^\]]+\]|`(?:[^`]|``)+`|'(?:[^']|'')+'|[^\s(]+))");

QString renameCreateTable(const QString &sql, const QString &name)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(IF\s+NOT\s+EXISTS\s+)?)") + IdentifierPattern,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        throw QlDatabaseError(QStringLiteral("The definition of the table cannot be read: %1").arg(sql));
    QString out = sql;
    out.replace(m.capturedStart(2), m.capturedLength(2), q(name));
    return out;
}

QString renameCreateIndex(const QString &sql, const QString &name, const QString &table)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?INDEX\s+(IF\s+NOT\s+EXISTS\s+)?)") + IdentifierPattern
            + QStringLiteral(R"(\s+ON\s+)") + IdentifierPattern,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        throw QlDatabaseError(QStringLiteral("The definition of the index cannot be read: %1").arg(sql));
    QString out = sql;
    // Back to front, so that the first replacement does not move the second.
    out.replace(m.capturedStart(4), m.capturedLength(4), q(table));
    out.replace(m.capturedStart(3), m.capturedLength(3), q(name));
    return out;
}

struct SchemaEntry
{
    QString type;
    QString name;
    QString sql;
};

class SqliteBackend : public TRbldBackend
{
public:
    explicit SqliteBackend(const QString &databaseName) : m_name(databaseName) {}

    QString location() const override { return QFileInfo(QlDatabase::databaseFile()).absoluteFilePath(); }

    void beginRun() override
    {
        QlDatabase::connection(m_name);
        m_packPending = false;
    }

    // A pack that the last table did not get to (it had problems left) is
    // done at the end, as far as the file allows.
    void endRun(bool completed) override
    {
        if (completed && m_packPending) {
            try {
                vacuum();
            } catch (const QlException &) {
            }
        }
    }

    QString ruleFile() const override
    {
        const QString dbDir = QFileInfo(QlDatabase::databaseFile()).absolutePath();
        for (const QString &dir : {dbDir, QlPaths::dataDir()}) {
            const QDir d(dir);
            const QStringList entries = d.entryList(QDir::Files);
            for (const QString &entry : entries) {
                if (entry.compare(QLatin1String("OCHECK.INI"), Qt::CaseInsensitive) == 0)
                    return d.filePath(entry);
            }
        }
        return {};
    }

    QStringList tables(const QString &only) const override
    {
        QSqlQuery query(db());
        query.setForwardOnly(true);
        exec(query, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        if (query.lastError().isValid())
            throw QlDatabaseError(errorText(query.lastError()));
        m_tables = names;
        if (only.isEmpty())
            return names;
        QString wanted = only;
        if (wanted.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            wanted.chop(3);
        for (const QString &name : std::as_const(names)) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
                m_tables = {name};
                return m_tables;
            }
        }
        m_tables.clear();
        return {};
    }

    TRbldHeaderInfo readHeader(const QString &) override { return {}; }

    TRbldVerifyResult verify(const QString &table, TRbldContext &ctx) override
    {
        TRbldVerifyResult r;
        r.ran = true;
        progress(ctx, tkVerify, rsgData, 0);
        QStringList lines;
        QSqlError error;
        integrityCheck(table, lines, error);
        if (error.isValid() && !isCorruption(error)) {
            r.ran = false;
            r.error = errorText(error);
            return r;
        }
        for (const QString &line : std::as_const(lines))
            r.problems << TRbldProblem{line.contains(QLatin1String("index"), Qt::CaseInsensitive) ? RbldProblem::Index
                                                                                                  : RbldProblem::Data,
                                       line, QString(), false, false};
        if (error.isValid())
            r.problems << TRbldProblem{RbldProblem::Data, errorText(error), QString(), false, false};
        progress(ctx, tkVerify, rsgData, 50);

        // Every row and every value, in the order and by the statement the
        // program's data sets read them (their primary index), stepped
        // without building a row cache: the check reads each table once
        // more, and the cache would cost more than SQLite's own reading.
        const QString unreadable = readAsDataSet(table);
        if (!unreadable.isEmpty())
            r.problems << TRbldProblem{RbldProblem::Data, QStringLiteral("The rows cannot be read: %1").arg(unreadable),
                                       QString(), false, false};
        progress(ctx, tkVerify, rsgData, 100);
        return r;
    }

    QVector<TRbldCounterIssue> counterIssues(const QString &table) override
    {
        QVector<TRbldCounterIssue> issues;
        for (const CounterRule &rule : CounterRules) {
            if (table.compare(QLatin1String(rule.table), Qt::CaseInsensitive) != 0)
                continue;
            const QString counterTable = actualTable(QLatin1String(rule.counterTable));
            if (counterTable.isEmpty() || !hasColumn(counterTable, QLatin1String(rule.column))
                || !hasColumn(table, QLatin1String(rule.idColumn)))
                continue;
            QSqlQuery query(db());
            query.setForwardOnly(true);
            if (!query.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(q(QLatin1String(rule.idColumn)), q(table)))
                || !query.next())
                continue;   // an unreadable table is the verification's to report
            const qint64 highest = query.value(0).isNull() ? 0 : query.value(0).toLongLong();
            query.finish();
            const qint64 required = qMax<qint64>(highest, 0) + 1;

            qint64 stored = -1;
            if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1")
                                .arg(q(QLatin1String(rule.column)), q(counterTable))))
                continue;
            if (query.next() && !query.value(0).isNull())
                stored = query.value(0).toLongLong();
            query.finish();
            if (stored < required)
                issues << TRbldCounterIssue{QStringLiteral("%1.%2").arg(counterTable, QLatin1String(rule.column)),
                                            QStringLiteral("%1.%2").arg(table, QLatin1String(rule.idColumn)), stored,
                                            required};
        }
        return issues;
    }

    void fixCounter(const QString &, const TRbldCounterIssue &issue) override
    {
        const QString counterTable = issue.counter.section(QLatin1Char('.'), 0, 0);
        const QString column = issue.counter.section(QLatin1Char('.'), 1);
        QlDatabase::runExclusive(m_name, [&]() {
            QSqlQuery query(db());
            exec(query, QStringLiteral("SELECT count(*) FROM %1").arg(q(counterTable)));
            query.next();
            const bool hasRow = query.value(0).toLongLong() > 0;
            query.finish();
            if (hasRow) {
                query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = (SELECT min(rowid) FROM %1)")
                                  .arg(q(counterTable), q(column)));
            } else {
                query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(q(counterTable), q(column)));
            }
            query.addBindValue(issue.required);
            if (!query.exec())
                throw QlDatabaseError(errorText(query.lastError()));
        });
    }

    int rebuild(const QString &table, TRbldContext &ctx) override
    {
        // The table's definition and its indexes and triggers.
        QString tableSql;
        QVector<SchemaEntry> dependents;
        {
            QSqlQuery query(db());
            query.setForwardOnly(true);
            query.prepare(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL"));
            query.addBindValue(table);
            if (!query.exec())
                throw QlDatabaseError(errorText(query.lastError()));
            while (query.next()) {
                const SchemaEntry e{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
                if (e.type == u"table")
                    tableSql = e.sql;
                else
                    dependents << e;
            }
        }
        if (tableSql.isEmpty())
            throw QlDatabaseError(QStringLiteral("Table \"%1\" does not exist.").arg(table));
        const QStringList columns = columnNames(table);
        const bool withoutRowid = tableSql.contains(QRegularExpression(QStringLiteral(R"(\)\s*WITHOUT\s+ROWID)"),
                                                                       QRegularExpression::CaseInsensitiveOption));

        progress(ctx, tkRebuild, rsgData, 0, QStringLiteral("Reading records"));
        const QVector<QVector<QVariant>> rows = readableRows(table, columns, withoutRowid);
        progress(ctx, tkRebuild, rsgWrite, 50, QStringLiteral("Writing records"));

        int kept = 0;
        try {
            // The plain way: drop the damaged table and create it anew, all
            // in one transaction.
            QlDatabase::runExclusive(m_name, [&]() {
                QSqlQuery query(db());
                exec(query, QStringLiteral("DROP TABLE %1").arg(q(table)));
                exec(query, tableSql);
                // Indexes first, so that a row a unique index refuses is
                // left out; triggers last, so that the copy fires none.
                for (const SchemaEntry &e : std::as_const(dependents)) {
                    if (e.type == u"index")
                        exec(query, e.sql);
                }
                kept = insertRows(table, columns, rows);
                for (const SchemaEntry &e : std::as_const(dependents)) {
                    if (e.type != u"index")
                        exec(query, e.sql);
                }
            }, 1, 0);
        } catch (const QlException &) {
            // Dropping a table walks its pages, and a damaged page stops it.
            // Then the fresh table is built beside it and the schema is
            // pointed at it, in one transaction; the old pages are left
            // unused until the database is packed.
            kept = swapIn(table, tableSql, dependents, columns, rows);
        }
        progress(ctx, tkRebuild, rsgWrite, 100, QStringLiteral("Writing records"));
        return kept;
    }

    void checkRepaired(const QString &table) override
    {
        QStringList lines;
        QSqlError error;
        integrityCheck(table, lines, error);
        if (error.isValid())
            throw QlDatabaseError(errorText(error));
        if (!lines.isEmpty())
            throw QlDatabaseError(lines.first());
        QlTable dataSet(m_name, table);
        dataSet.open();
        dataSet.close();
    }

    QStringList ruleSections(const QString &table) const override
    {
        return {table, table + QStringLiteral(".db")};
    }

    QString masterTable(const QString &masterFile) const override
    {
        return actualTable(QFileInfo(masterFile).completeBaseName());
    }

    QString canonicalName(const QString &table) const override { return table.toUpper(); }

    TRbldRecordSet readRecords(const QString &table) override
    {
        return readColumns(table, nullptr);
    }

    TRbldRecordSet readRecords(const QString &table, const QStringList &columns) override
    {
        return readColumns(table, &columns);
    }

    // All columns, or those named (any case) and the primary key.
    TRbldRecordSet readColumns(const QString &table, const QStringList *only)
    {
        TRbldRecordSet set;
        set.primaryKey = primaryKey(table);
        QStringList wanted;
        if (only) {
            for (const QString &name : *only)
                wanted << name.trimmed();
        }
        for (const QString &c : columnNames(table)) {
            if (!only || wanted.contains(c, Qt::CaseInsensitive) || set.primaryKey.contains(c))
                set.fields << c;
        }
        QStringList quoted;
        for (const QString &c : std::as_const(set.fields))
            quoted << q(c);
        // Stepped through SQLite directly, each value as the SQL driver
        // would answer it: the orphan rules read whole tables.
        sqlite3 *connection = sqliteConnection();
        if (!connection)
            throw QlDatabaseError(QStringLiteral("No SQLite connection."));
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), q(table)).toUtf8();
        sqlite3_stmt *statement = nullptr;
        int rc = sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr);
        if (rc == SQLITE_OK) {
            const int count = int(set.fields.size());
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                QVector<QVariant> row;
                row.reserve(count);
                for (int i = 0; i < count; ++i) {
                    switch (sqlite3_column_type(statement, i)) {
                    case SQLITE_INTEGER:
                        row << QVariant(qint64(sqlite3_column_int64(statement, i)));
                        break;
                    case SQLITE_FLOAT:
                        row << QVariant(sqlite3_column_double(statement, i));
                        break;
                    case SQLITE_TEXT:
                        row << QVariant(QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(statement, i)),
                                                sqlite3_column_bytes16(statement, i) / int(sizeof(QChar))));
                        break;
                    case SQLITE_BLOB: {
                        const char *data = static_cast<const char *>(sqlite3_column_blob(statement, i));
                        row << QVariant(QByteArray(data, sqlite3_column_bytes(statement, i)));
                        break;
                    }
                    default:
                        row << QVariant();
                    }
                }
                set.rows << row;
                set.handles << qint64(set.handles.size());
            }
        }
        const QString message = QString::fromUtf8(sqlite3_errmsg(connection));
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw QlDatabaseError(message);
        return set;
    }

    void deleteRecords(const QString &table, const TRbldRecordSet &set, const QVector<int> &rows) override
    {
        if (set.primaryKey.isEmpty())
            throw QlDatabaseError(QStringLiteral("Table \"%1\" has no primary key.").arg(table));
        QStringList terms;
        QVector<int> keyColumns;
        for (const QString &k : set.primaryKey) {
            terms << QStringLiteral("%1 IS ?").arg(q(k));
            keyColumns << int(set.fields.indexOf(k));
        }
        QlDatabase::runExclusive(m_name, [&]() {
            QSqlQuery query(db());
            query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(q(table), terms.join(QStringLiteral(" AND "))));
            for (int r : rows) {
                for (int c : std::as_const(keyColumns))
                    query.addBindValue(set.rows.at(r).at(c));
                if (!query.exec())
                    throw QlDatabaseError(errorText(query.lastError()));
            }
        }, 1, 0);
    }

    void pack(const QString &table, qint32 recordCount, TRbldContext &ctx) override
    {
        TRbldTableProgress p;
        p.kind = tkPack;
        p.recordCount = recordCount;
        p.text = QStringLiteral("Writing database");
        ctx.tableProgress(p);
        // VACUUM packs the whole file at once, and it needs every table
        // readable: it runs at the pack step of the last table, after every
        // table had its turn at being repaired.
        m_packPending = true;
        if (!m_tables.isEmpty() && table == m_tables.last())
            vacuum();
        p.percent = 100;
        ctx.tableProgress(p);
    }

private:
    QSqlDatabase db() const { return QlDatabase::connection(m_name); }

    void vacuum()
    {
        m_packPending = false;
        QSqlQuery query(db());
        exec(query, QStringLiteral("VACUUM"));
    }

    static void progress(TRbldContext &ctx, TRbldTableKind kind, TRbldStage stage, int percent,
                         const QString &text = QString())
    {
        TRbldTableProgress p;
        p.kind = kind;
        p.stage = stage;
        p.percent = percent;
        p.text = text;
        ctx.tableProgress(p);
    }

    // The SQLite connection under the program's connection.
    sqlite3 *sqliteConnection() const
    {
        const QVariant handle = db().driver()->handle();
        return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                   ? *static_cast<sqlite3 *const *>(handle.data())
                   : nullptr;
    }

    // The statement a data set of the table reads its rows with (the
    // columns in their order, ordered by the primary index and the rowid),
    // stepped to the end with every value fetched. Answers the error that
    // stopped it, empty when all rows were read.
    QString readAsDataSet(const QString &table) const
    {
        QStringList columns;
        QStringList keyParts;
        QString primaryIndex;
        QStringList orderBy;
        {
            QSqlQuery query(db());
            query.setForwardOnly(true);
            query.prepare(QStringLiteral("SELECT name, pk FROM pragma_table_info(?) ORDER BY cid"));
            query.addBindValue(table);
            if (!query.exec())
                return errorText(query.lastError());
            QMap<int, QString> parts;
            while (query.next()) {
                columns << query.value(0).toString();
                if (query.value(1).toInt() > 0)
                    parts.insert(query.value(1).toInt(), query.value(0).toString());
            }
            keyParts = parts.values();
            if (columns.isEmpty())
                return QStringLiteral("Table \"%1\" does not exist.").arg(table);
            query.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'pk'"));
            query.addBindValue(table);
            if (!query.exec())
                return errorText(query.lastError());
            if (query.next())
                primaryIndex = query.value(0).toString();
            query.finish();
            if (!primaryIndex.isEmpty()) {
                query.prepare(QStringLiteral("SELECT name, desc, coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"));
                query.addBindValue(primaryIndex);
                if (!query.exec())
                    return errorText(query.lastError());
                while (query.next()) {
                    if (query.isNull(0))
                        return QStringLiteral("Index \"%1\" orders by an expression.").arg(primaryIndex);
                    orderBy << QlSql::quoteIdentifier(query.value(0).toString()) + QStringLiteral(" COLLATE ")
                                   + QlSql::quoteIdentifier(query.value(2).toString())
                                   + (query.value(1).toInt() ? QStringLiteral(" DESC") : QString());
                }
            } else {
                for (const QString &name : std::as_const(keyParts))
                    orderBy << QlSql::quoteIdentifier(name);
            }
        }
        QStringList selected{QStringLiteral("rowid")};
        for (const QString &c : std::as_const(columns))
            selected << QlSql::quoteIdentifier(c);
        orderBy << QStringLiteral("rowid");
        const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                .arg(selected.join(QStringLiteral(", ")), QlSql::quoteIdentifier(table),
                                     orderBy.join(QStringLiteral(", ")));

        sqlite3 *connection = sqliteConnection();
        if (!connection)
            return QStringLiteral("No SQLite connection.");
        // The data sets' statement must compile (its collations, the
        // rowid); its index was gone through by the integrity check, so the
        // values are read in the table's own order, without a seek per row.
        sqlite3_stmt *statement = nullptr;
        QByteArray utf8 = sql.toUtf8();
        int rc = sqlite3_prepare_v2(connection, utf8.constData(), int(utf8.size()), &statement, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_finalize(statement);
            statement = nullptr;
            utf8 = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), QlSql::quoteIdentifier(table)).toUtf8();
            rc = sqlite3_prepare_v2(connection, utf8.constData(), int(utf8.size()), &statement, nullptr);
        }
        if (rc == SQLITE_OK) {
            const int count = sqlite3_column_count(statement);
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                for (int i = 0; i < count; ++i) {
                    // Fetching a value reads it from its page and any
                    // overflow pages; texts and blobs are fetched as what
                    // they are (a number fetched as bytes would be printed).
                    const int type = sqlite3_column_type(statement, i);
                    if (type == SQLITE_TEXT)
                        sqlite3_column_text(statement, i);
                    else if (type == SQLITE_BLOB)
                        sqlite3_column_blob(statement, i);
                }
            }
        }
        QString message;
        if (rc != SQLITE_DONE)
            message = QStringLiteral("%1\n%2").arg(QString::fromUtf8(sqlite3_errmsg(connection)), QString::fromUtf8(utf8));
        sqlite3_finalize(statement);
        return message;
    }

    // SQLite's own check of the table and its indexes: the lines of its
    // answer other than "ok", and the error that stopped it.
    void integrityCheck(const QString &table, QStringList &lines, QSqlError &error) const
    {
        QSqlQuery query(db());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(q(table)))) {
            error = query.lastError();
            return;
        }
        while (query.next()) {
            for (const QString &line : query.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (line == u"ok" || line.startsWith(QLatin1String("*** in database")))
                    continue;
                lines << line;
            }
        }
        if (query.lastError().isValid())
            error = query.lastError();
    }

    QString actualTable(const QString &name) const
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
        query.addBindValue(name);
        if (query.exec() && query.next())
            return query.value(0).toString();
        return {};
    }

    QStringList columnNames(const QString &table) const
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
        query.addBindValue(table);
        if (!query.exec())
            throw QlDatabaseError(errorText(query.lastError()));
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

    QStringList primaryKey(const QString &table) const
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"));
        query.addBindValue(table);
        if (!query.exec())
            throw QlDatabaseError(errorText(query.lastError()));
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        return names;
    }

    bool hasColumn(const QString &table, const QString &column) const
    {
        for (const QString &c : columnNames(table)) {
            if (c.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    // The rows that can still be read. A scan in rowid order stops at a
    // damaged page; the rows behind it are reached by a scan from the end
    // and by seeking past the damage: the smallest rowid from which a seek
    // reads again is found by doubling the step and then halving it.
    QVector<QVector<QVariant>> readableRows(const QString &table, const QStringList &columns, bool withoutRowid) const
    {
        QStringList quoted;
        for (const QString &c : columns)
            quoted << q(c);
        const QString list = quoted.join(QStringLiteral(", "));
        QVector<QVector<QVariant>> rows;

        if (withoutRowid) {
            QSqlQuery query(db());
            query.setForwardOnly(true);
            if (query.exec(QStringLiteral("SELECT %1 FROM %2").arg(list, q(table)))) {
                while (query.next()) {
                    QVector<QVariant> row;
                    for (int i = 0; i < columns.size(); ++i)
                        row << query.value(i);
                    rows << row;
                }
            }
            return rows;
        }

        QMap<qint64, QVector<QVariant>> byRowid;
        constexpr qint64 Min = std::numeric_limits<qint64>::min();
        constexpr qint64 Max = std::numeric_limits<qint64>::max();
        // Reads rows with lower < rowid < upper in the given order; answers
        // whether it ended without an error, the last rowid read in `last`.
        auto scan = [&](qint64 lower, qint64 upper, bool descending, std::optional<qint64> &last, int limit = -1) {
            QSqlQuery query(db());
            query.setForwardOnly(true);
            QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED WHERE rowid > ? AND rowid < ? ORDER BY rowid %3")
                              .arg(list, q(table), descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
            if (limit > 0)
                sql += QStringLiteral(" LIMIT %1").arg(limit);
            if (!query.prepare(sql))
                return false;
            query.addBindValue(lower);
            query.addBindValue(upper);
            if (!query.exec())
                return false;
            while (query.next()) {
                const qint64 rowid = query.value(0).toLongLong();
                // A damaged page can hand out rowids out of order or
                // outside the bounds the seek started from.
                if (rowid <= lower || rowid >= upper || (last && (descending ? rowid >= *last : rowid <= *last)))
                    return false;
                QVector<QVariant> row;
                for (int i = 0; i < columns.size(); ++i)
                    row << query.value(i + 1);
                if (query.lastError().isValid())
                    return false;
                if (limit < 0)
                    byRowid.insert(rowid, row);
                last = rowid;
            }
            return !query.lastError().isValid();
        };

        std::optional<qint64> forwardLast;
        if (scan(Min, Max, false, forwardLast))
            return QVector<QVector<QVariant>>(byRowid.cbegin(), byRowid.cend());
        std::optional<qint64> backwardLast;
        scan(forwardLast.value_or(Min), Max, true, backwardLast);
        const qint64 upper = backwardLast.value_or(Max);

        // Whether a seek past k reads (its first row, if any, whole).
        auto seekReads = [&](qint64 k) {
            std::optional<qint64> none;
            return scan(k, upper, false, none, 1);
        };
        qint64 k = forwardLast.value_or(Min);
        while (k < upper - 1) {
            std::optional<qint64> last;
            const bool clean = scan(k, upper, false, last);
            if (clean)
                break;
            if (last) {
                k = *last;
                continue;
            }
            // Nothing read past k: find the first seek that reads again.
            qint64 bad = k;
            qint64 good = upper - 1;
            for (qint64 step = 1;; step = step > Max / 2 ? Max : step * 2) {
                const qint64 candidate = (upper - 1 - k <= step) ? upper - 1 : k + step;
                if (seekReads(candidate)) {
                    good = candidate;
                    break;
                }
                bad = candidate;
                if (candidate >= upper - 1)
                    break;
            }
            if (bad >= good)
                break;
            while (good - bad > 1) {
                const qint64 mid = bad + (good - bad) / 2;
                if (seekReads(mid))
                    good = mid;
                else
                    bad = mid;
            }
            k = good;
        }
        return QVector<QVector<QVariant>>(byRowid.cbegin(), byRowid.cend());
    }

    int insertRows(const QString &table, const QStringList &columns, const QVector<QVector<QVariant>> &rows) const
    {
        QStringList quoted;
        QStringList marks;
        for (const QString &c : columns) {
            quoted << q(c);
            marks << QStringLiteral("?");
        }
        QSqlQuery query(db());
        // A row that breaks a constraint is what the damage made of one:
        // it is left out, the rest goes in.
        if (!query.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                               .arg(q(table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
            throw QlDatabaseError(errorText(query.lastError()));
        int inserted = 0;
        for (const QVector<QVariant> &row : rows) {
            for (const QVariant &v : row)
                query.addBindValue(v);
            if (!query.exec())
                throw QlDatabaseError(errorText(query.lastError()));
            inserted += qMax(query.numRowsAffected(), 0);
        }
        return inserted;
    }

    int swapIn(const QString &table, const QString &tableSql, const QVector<SchemaEntry> &dependents,
               const QStringList &columns, const QVector<QVector<QVariant>> &rows)
    {
        QString fresh = RebuildPrefix + table;
        for (int n = 2; !actualTable(fresh).isEmpty(); ++n)
            fresh = RebuildPrefix + QString::number(n) + QLatin1Char('_') + table;
        int kept = 0;
        QlDatabase::runExclusive(m_name, [&]() {
            QSqlQuery query(db());
            exec(query, renameCreateTable(tableSql, fresh));
            for (const SchemaEntry &e : dependents) {
                if (e.type == u"index")
                    exec(query, renameCreateIndex(e.sql, RebuildPrefix + e.name, fresh));
            }
            kept = insertRows(fresh, columns, rows);
            exec(query, QStringLiteral("PRAGMA schema_version"));
            query.next();
            const qint64 version = query.value(0).toLongLong();
            query.finish();

            std::optional<qint64> sequence;
            const bool hasSequence = !actualTable(QStringLiteral("sqlite_sequence")).isEmpty();
            if (hasSequence) {
                query.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
                query.addBindValue(table);
                if (query.exec() && query.next())
                    sequence = query.value(0).toLongLong();
                query.finish();
            }

            exec(query, QStringLiteral("PRAGMA writable_schema = ON"));
            try {
                auto run = [&](const QString &sql, const QVariantList &binds) {
                    QSqlQuery s(db());
                    s.prepare(sql);
                    for (const QVariant &b : binds)
                        s.addBindValue(b);
                    if (!s.exec())
                        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(s.lastError()), sql));
                };
                // The damaged table and its indexes leave the schema; its
                // triggers stay, as they name the table, not its pages.
                run(QStringLiteral("DELETE FROM sqlite_master WHERE tbl_name = ? AND type IN ('table', 'index')"),
                    {table});
                run(QStringLiteral("UPDATE sqlite_master SET name = ?, tbl_name = ?, sql = ? WHERE type = 'table' AND name = ?"),
                    {table, table, tableSql, fresh});
                for (const SchemaEntry &e : dependents) {
                    if (e.type == u"index")
                        run(QStringLiteral("UPDATE sqlite_master SET name = ?, tbl_name = ?, sql = ? WHERE type = 'index' AND name = ?"),
                            {e.name, table, e.sql, RebuildPrefix + e.name});
                }
                // What is left under the fresh name are the indexes SQLite
                // made for its keys.
                const QString autoPrefix = QStringLiteral("sqlite_autoindex_");
                run(QStringLiteral("UPDATE sqlite_master SET tbl_name = ?, name = ? || substr(name, ?) "
                                   "WHERE type = 'index' AND tbl_name = ?"),
                    {table, autoPrefix + table, autoPrefix.size() + fresh.size() + 1, fresh});
                if (hasSequence) {
                    run(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
                    run(QStringLiteral("UPDATE sqlite_sequence SET name = ?, seq = max(seq, ?) WHERE name = ?"),
                        {table, sequence.value_or(0), fresh});
                }
                exec(query, QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
            } catch (...) {
                QSqlQuery off(db());
                off.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
                throw;
            }
            exec(query, QStringLiteral("PRAGMA writable_schema = OFF"));
        }, 1, 0);
        // The damaged pages are no longer part of any table; packing drops
        // them from the file. A failure here leaves them for the next pack.
        try {
            vacuum();
        } catch (const QlException &) {
        }
        return kept;
    }

    QString m_name;
    mutable QStringList m_tables;   // the tables of the current run
    bool m_packPending = false;     // a pack step ran, VACUUM did not yet
};

} // namespace

std::unique_ptr<TRbldBackend> MakeSqliteRbldBackend(const QString &databaseName)
{
    return std::make_unique<SqliteBackend>(databaseName);
}
