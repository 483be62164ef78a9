// SPDX-License-Identifier: LicenseRef-Proprietary
// The table check on the live SQLite store.
#include "tablecheckbackend.h"
#include "tablechecksalvage.h"
#include "idcounterrules.h"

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

#include <sqlite3.h>

namespace {

using namespace RbldSqlite;

// A damaged file, as opposed to a locked one or a missing table.
bool isCorruption(const QSqlError &error)
{
    // SQLite keeps the primary result code in the low byte of an extended one: 267 & 0xFF is 11,
    // SQLITE_CORRUPT, and 26 is SQLITE_NOTADB. An error without a numeric code gives 0 here, and
    // then its text decides.
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    const QString text = error.text();
    return code == 11 || code == 26 || text.contains(QLatin1String("malformed"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("not a database"), Qt::CaseInsensitive);
}

// Carries out the steps of a table check through SQL and the raw SQLite handle under the same
// named connection. The steps share two pieces of state: tables() records which tables the run
// covers, and pack() compares against that list to find the last one, leaving m_packPending set
// until vacuum() clears it. So tables() must run before pack(), with its spelling of the names
// passed on, since several steps compare names exactly.
class SqliteBackend : public TRbldBackend
{
public:
    explicit SqliteBackend(const QString &databaseName) : m_name(databaseName) {}

    QString location() const override { return QFileInfo(QlDatabase::databaseFile()).absoluteFilePath(); }

    void beginRun() override
    {
        QlDatabase::connection(m_name);
        // A pack left pending by an earlier run must not make endRun of this one vacuum the file.
        m_packPending = false;
    }

    // A pack that the last table did not get to (it had problems left) is
    // done at the end, as far as the file allows.
    void endRun(bool completed) override
    {
        // A run that was broken off leaves the file as it is. An error from VACUUM is dropped
        // here, so a file that cannot be packed does not turn a completed run into a failed one.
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
        // The folder of the database comes first, so a rule file beside it wins over one in the
        // data folder. The entries are listed and compared without case because a plain lookup
        // would miss "ocheck.ini" on a case-sensitive file system.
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
        // The underscore is a wildcard in LIKE, hence the escape: SQLite's internal tables such as
        // sqlite_sequence are left out, while a table named "sqlitex" stays in.
        exec(query, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        if (query.lastError().isValid())
            throw QlDatabaseError(errorText(query.lastError()));
        // Kept for pack(), which vacuums when it reaches the last name of this list.
        m_tables = names;
        if (only.isEmpty())
            return names;
        QString wanted = only;
        // A name given as a file is taken too: "orders.db" loses its last three characters and is
        // looked up as "orders".
        if (wanted.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            wanted.chop(3);
        for (const QString &name : std::as_const(names)) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
                // With the list narrowed to one table, that table is also the last one, so its own
                // pack step runs VACUUM. The name is the schema's spelling, not the one asked for.
                m_tables = {name};
                return m_tables;
            }
        }
        // No match leaves the list empty, so pack() does not vacuum on account of names from an
        // earlier call.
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
        // An error other than damage, such as a locked file, says nothing about the table: the
        // check counts as not run. Damage goes on below and is reported as a problem of the table,
        // beside the lines read before it stopped the check.
        if (error.isValid() && !isCorruption(error)) {
            r.ran = false;
            r.error = errorText(error);
            return r;
        }
        // SQLite answers in plain text, so the kind is chosen by the word "index": "row 5 missing
        // from index X" becomes an index problem, a line without the word a data problem.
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
        for (const TIdCounterRule &rule : IdCounterRules) {
            if (table.compare(QLatin1String(rule.table), Qt::CaseInsensitive) != 0)
                continue;
            // A rule applies only where the counter table and both columns exist; otherwise it is
            // passed over without an issue. The schema's spelling of the counter table is what
            // ends up in the issue and so in fixCounter.
            const QString counterTable = actualTable(QLatin1String(rule.counterTable));
            if (counterTable.isEmpty() || !hasColumn(counterTable, QLatin1String(rule.column))
                || !hasColumn(table, QLatin1String(rule.idColumn)))
                continue;
            QSqlQuery query(db());
            query.setForwardOnly(true);
            if (!query.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(q(QLatin1String(rule.idColumn)), q(table)))
                || !query.next())
                continue;   // an unreadable table is the verification's to report
            // max() over an empty table still answers one row, holding NULL, which counts as 0.
            const qint64 highest = query.value(0).isNull() ? 0 : query.value(0).toLongLong();
            query.finish();
            // The counter must lie above the highest id in use: with 41 as the highest, 42 is
            // required, so a stored 42 passes and a stored 41 is an issue. An empty table, or one
            // with negative ids alone, requires 1.
            const qint64 required = qMax<qint64>(highest, 0) + 1;

            // Stands for a counter table without rows or with NULL in the column. As the required
            // value is at least 1, -1 is below it and the counter is reported.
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
        // Takes apart the "table.column" text that counterIssues put together. The cut is at the
        // first dot; whatever follows it is the column.
        const QString counterTable = issue.counter.section(QLatin1Char('.'), 0, 0);
        const QString column = issue.counter.section(QLatin1Char('.'), 1);
        QlDatabase::runExclusive(m_name, [&]() {
            QSqlQuery query(db());
            exec(query, QStringLiteral("SELECT count(*) FROM %1").arg(q(counterTable)));
            query.next();
            const bool hasRow = query.value(0).toLongLong() > 0;
            query.finish();
            if (hasRow) {
                // Changes the row with the lowest rowid, the same one counterIssues reads with
                // ORDER BY rowid LIMIT 1. Both uses of %1 are filled with the counter table.
                query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = (SELECT min(rowid) FROM %1)")
                                  .arg(q(counterTable), q(column)));
            } else {
                // An UPDATE on an empty counter table would succeed without changing anything, so
                // the first row is inserted instead.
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
            // Indexes SQLite made for PRIMARY KEY and UNIQUE have no sql of their own. They are
            // left out because CREATE TABLE makes them again, and there is no statement to run for
            // them. The comparison is exact, so the table must be spelled as in the schema.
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
        // Read before the table is dropped. The same list fixes the order of the values in the
        // rows read and in the INSERT that writes them back.
        const QStringList columns = columnNames(table);
        // Such a table has no rowid to seek past damage with, so ReadableRows goes through it in a
        // single scan and keeps what comes before the error.
        const bool withoutRowid = tableSql.contains(QRegularExpression(QStringLiteral(R"(\)\s*WITHOUT\s+ROWID)"),
                                                                       QRegularExpression::CaseInsensitiveOption));

        progress(ctx, tkRebuild, rsgData, 0, QStringLiteral("Reading records"));
        // The salvaged rows are held in memory before anything is changed, so both ways of
        // rebuilding below start from the same rows and neither has to read the damaged table
        // again.
        const QVector<QVector<QVariant>> rows = ReadableRows(m_name, table, columns, withoutRowid);
        progress(ctx, tkRebuild, rsgWrite, 50, QStringLiteral("Writing records"));

        int kept = 0;
        try {
            // The plain way: drop the damaged table and create it anew, all
            // in one transaction.
            QlDatabase::runExclusive(m_name, [&]() {
                QSqlQuery query(db());
                // Dropping the table also drops its indexes and triggers, which is why their
                // statements were collected beforehand. A QlException from any step in this block,
                // not just from the drop, leads to SwapIn.
                exec(query, QStringLiteral("DROP TABLE %1").arg(q(table)));
                exec(query, tableSql);
                // Indexes first, so that a row a unique index refuses is
                // left out; triggers last, so that the copy fires none.
                for (const SchemaEntry &e : std::as_const(dependents)) {
                    if (e.type == u"index")
                        exec(query, e.sql);
                }
                // Uses the same named connection and so takes part in this transaction. The count
                // can be lower than the number of rows read, as refused rows are left out.
                kept = InsertRows(m_name, table, columns, rows);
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
            kept = SwapIn(m_name, table, tableSql, dependents, columns, rows);
            // The damaged pages are no longer part of any table; packing
            // drops them from the file. A failure here leaves them for the
            // next pack.
            try {
                // Runs after SwapIn has returned, since SQLite refuses VACUUM inside a
                // transaction.
                vacuum();
            } catch (const QlException &) {
            }
        }
        progress(ctx, tkRebuild, rsgWrite, 100, QStringLiteral("Writing records"));
        return kept;
    }

    void checkRepaired(const QString &table) override
    {
        QStringList lines;
        QSqlError error;
        // Stricter than verify: an error of whatever kind, a lock included, or a single line left
        // in the answer makes the repair count as failed. The first line is the one reported.
        integrityCheck(table, lines, error);
        if (error.isValid())
            throw QlDatabaseError(errorText(error));
        if (!lines.isEmpty())
            throw QlDatabaseError(lines.first());
        // Beyond SQLite's own check, the table must also open as the data set the program uses; an
        // exception from open() passes on to the caller.
        QlTable dataSet(m_name, table);
        dataSet.open();
        dataSet.close();
    }

    QStringList ruleSections(const QString &table) const override
    {
        // A rule section may be headed by the bare table name or by the name with ".db", so
        // "orders" is looked for as both.
        return {table, table + QStringLiteral(".db")};
    }

    QString masterTable(const QString &masterFile) const override
    {
        // The folder and the last suffix are cut off, so "data/customers.db" is looked up as
        // "customers". The answer is empty when the schema has no such table.
        return actualTable(QFileInfo(masterFile).completeBaseName());
    }

    QString canonicalName(const QString &table) const override { return table.toUpper(); }

    TRbldRecordSet readRecords(const QString &table) override
    {
        // A null list stands for all columns, unlike an empty one, which leaves just the primary
        // key.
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
            // The fields follow the table's column order, not that of the request, and names the
            // table does not have are dropped silently. The key columns are added even when not
            // asked for, because deleteRecords finds its rows by them.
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
            // The loop ends with SQLITE_DONE after the last row or with an error code, which is
            // told apart after the statement is finalized.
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
                        // Both calls ask for UTF-16, so the length fits the text in whichever
                        // order they are evaluated. It comes in bytes and is halved: "abc" is 6
                        // bytes, 3 characters.
                        row << QVariant(QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(statement, i)),
                                                sqlite3_column_bytes16(statement, i) / int(sizeof(QChar))));
                        break;
                    case SQLITE_BLOB: {
                        const char *data = static_cast<const char *>(sqlite3_column_blob(statement, i));
                        // The bytes are copied, as SQLite's buffer lasts only until the next step.
                        // The text above is copied for the same reason.
                        row << QVariant(QByteArray(data, sqlite3_column_bytes(statement, i)));
                        break;
                    }
                    default:
                        // NULL becomes an invalid QVariant, which deleteRecords binds as NULL
                        // again.
                        row << QVariant();
                    }
                }
                set.rows << row;
                // The handle is the row's position in this set, counted from 0, not its rowid; it
                // says nothing about the table once rows are deleted.
                set.handles << qint64(set.handles.size());
            }
        }
        // Fetched before the statement is finalized, while the connection still describes the last
        // call. Finalizing a null statement, as after a failed prepare, does nothing.
        const QString message = QString::fromUtf8(sqlite3_errmsg(connection));
        sqlite3_finalize(statement);
        // A read that stops halfway throws, so the caller gets the whole table or nothing, not a
        // part that rules would take for all of it.
        if (rc != SQLITE_DONE)
            throw QlDatabaseError(message);
        return set;
    }

    void deleteRecords(const QString &table, const TRbldRecordSet &set, const QVector<int> &rows) override
    {
        // Without a key there is nothing to tell one row from another, so the deletion is refused
        // before a transaction starts.
        if (set.primaryKey.isEmpty())
            throw QlDatabaseError(QStringLiteral("Table \"%1\" has no primary key.").arg(table));
        QStringList terms;
        QVector<int> keyColumns;
        for (const QString &k : set.primaryKey) {
            // IS also matches NULL, where "=" would not: SQLite allows NULL in key columns of
            // ordinary tables unless they are NOT NULL or the INTEGER PRIMARY KEY.
            terms << QStringLiteral("%1 IS ?").arg(q(k));
            // Positions of the key columns within a row, in the order of the terms, so that the
            // values bound below meet their placeholders. The set must hold every key column, as
            // readColumns ensures.
            keyColumns << int(set.fields.indexOf(k));
        }
        QlDatabase::runExclusive(m_name, [&]() {
            QSqlQuery query(db());
            query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(q(table), terms.join(QStringLiteral(" AND "))));
            // The numbers index set.rows, not the table, so deleting one row does not shift the
            // next. The statement is prepared once and bound anew for each row; a failure throws
            // out of the transaction.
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
        // The word "Writing" matters: RbldTableProgressValue then shows the percentage instead of
        // looking for a record number at the end of the text.
        p.text = QStringLiteral("Writing database");
        ctx.tableProgress(p);
        // VACUUM packs the whole file at once, and it needs every table
        // readable: it runs at the pack step of the last table, after every
        // table had its turn at being repaired.
        m_packPending = true;
        // With the tables A, B and C, the steps for A and B only leave the pack pending and the
        // one for C does it. If C never gets here, endRun does it. The names are compared exactly,
        // as tables() spelled them.
        if (!m_tables.isEmpty() && table == m_tables.last())
            vacuum();
        p.percent = 100;
        ctx.tableProgress(p);
    }

private:
    // The connection is looked up by name at each use, so the object holds no handle between
    // calls.
    QSqlDatabase db() const { return QlDatabase::connection(m_name); }

    void vacuum()
    {
        // Cleared before the statement runs, so a VACUUM that fails is not tried a second time by
        // endRun. Call this outside a transaction, where SQLite refuses VACUUM.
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
        // The variant holds a pointer of type sqlite3*, so data() points at that pointer and is
        // dereferenced once. The type name is checked before the cast; with another driver or a
        // closed connection the answer is null, which the callers test.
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
                // pk is the column's place in the primary key, counted from 1, and 0 outside it.
                // The map sorts by it: PRIMARY KEY (b, a) gives b, a even when the table declares
                // a first.
                if (query.value(1).toInt() > 0)
                    parts.insert(query.value(1).toInt(), query.value(0).toString());
            }
            keyParts = parts.values();
            if (columns.isEmpty())
                return QStringLiteral("Table \"%1\" does not exist.").arg(table);
            // An INTEGER PRIMARY KEY is the rowid itself and has no index, so the name stays empty
            // and the key columns from above give the order.
            query.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'pk'"));
            query.addBindValue(table);
            if (!query.exec())
                return errorText(query.lastError());
            if (query.next())
                primaryIndex = query.value(0).toString();
            query.finish();
            if (!primaryIndex.isEmpty()) {
                // key = 1 leaves out the columns SQLite appends to the index entries to find the
                // row, such as the rowid.
                query.prepare(QStringLiteral("SELECT name, desc, coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"));
                query.addBindValue(primaryIndex);
                if (!query.exec())
                    return errorText(query.lastError());
                while (query.next()) {
                    if (query.isNull(0))
                        return QStringLiteral("Index \"%1\" orders by an expression.").arg(primaryIndex);
                    // The collation and direction are spelled out so that the order is the index's
                    // own. A key column kept in NOCASE and descending gets COLLATE with NOCASE and
                    // then DESC.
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
        // Settles the order of rows whose key values compare equal, as with several NULLs.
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
            // The ordered statement is compiled and thrown away without a step. A collation the
            // connection does not know fails in that prepare, and its error is reported instead of
            // the rows being read.
            sqlite3_finalize(statement);
            statement = nullptr;
            // The same buffer takes the second statement, so the message below quotes whichever
            // statement failed.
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
        // Covers a failed compile of either statement as well as an error while stepping;
        // SQLITE_DONE alone means that the last row was reached.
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
            // One row of the answer can hold several lines, the first a "*** in database main ***"
            // heading, which is no finding. Each remaining line becomes an entry of its own.
            for (const QString &line : query.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (line == u"ok" || line.startsWith(QLatin1String("*** in database")))
                    continue;
                lines << line;
            }
        }
        // Damage can also stop the check midway. The lines found until then are kept beside the
        // error, and verify reports both.
        if (query.lastError().isValid())
            error = query.lastError();
    }

    QString actualTable(const QString &name) const { return ActualTable(m_name, name); }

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
        // In key order, not column order. The list is empty for a table that declares no primary
        // key, the case deleteRecords refuses.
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

    QString m_name;
    // Mutable because tables() is const and still has to record the list for pack().
    mutable QStringList m_tables;   // the tables of the current run
    bool m_packPending = false;     // a pack step ran, VACUUM did not yet
};

} // namespace

std::unique_ptr<TRbldBackend> MakeSqliteRbldBackend(const QString &databaseName)
{
    return std::make_unique<SqliteBackend>(databaseName);
}
