// SPDX-License-Identifier: LicenseRef-Proprietary
// Salvage of a damaged table in the live SQLite store: the rows that can
// still be read, and a fresh table put in the place of one that SQLite
// cannot drop.
#include "tablechecksalvage.h"

#include "qldatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <limits>
#include <optional>

namespace RbldSqlite {

namespace {

const QString RebuildPrefix = QStringLiteral("ql_rebuild_");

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

} // namespace

QString ActualTable(const QString &connection, const QString &name)
{
    const QSqlDatabase db = QlDatabase::connection(connection);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    query.addBindValue(name);
    if (query.exec() && query.next())
        return query.value(0).toString();
    return {};
}

// The rows that can still be read. A scan in rowid order stops at a
// damaged page; the rows behind it are reached by a scan from the end
// and by seeking past the damage: the smallest rowid from which a seek
// reads again is found by doubling the step and then halving it.
QVector<QVector<QVariant>> ReadableRows(const QString &connection, const QString &table, const QStringList &columns,
                                        bool withoutRowid)
{
    auto db = [&] { return QlDatabase::connection(connection); };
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

int InsertRows(const QString &connection, const QString &table, const QStringList &columns,
               const QVector<QVector<QVariant>> &rows)
{
    const QSqlDatabase db = QlDatabase::connection(connection);
    QStringList quoted;
    QStringList marks;
    for (const QString &c : columns) {
        quoted << q(c);
        marks << QStringLiteral("?");
    }
    QSqlQuery query(db);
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

int SwapIn(const QString &connection, const QString &table, const QString &tableSql,
           const QVector<SchemaEntry> &dependents, const QStringList &columns,
           const QVector<QVector<QVariant>> &rows)
{
    auto db = [&] { return QlDatabase::connection(connection); };
    QString fresh = RebuildPrefix + table;
    for (int n = 2; !ActualTable(connection, fresh).isEmpty(); ++n)
        fresh = RebuildPrefix + QString::number(n) + QLatin1Char('_') + table;
    int kept = 0;
    QlDatabase::runExclusive(connection, [&]() {
        QSqlQuery query(db());
        exec(query, renameCreateTable(tableSql, fresh));
        for (const SchemaEntry &e : dependents) {
            if (e.type == u"index")
                exec(query, renameCreateIndex(e.sql, RebuildPrefix + e.name, fresh));
        }
        kept = InsertRows(connection, fresh, columns, rows);
        exec(query, QStringLiteral("PRAGMA schema_version"));
        query.next();
        const qint64 version = query.value(0).toLongLong();
        query.finish();

        std::optional<qint64> sequence;
        const bool hasSequence = !ActualTable(connection, QStringLiteral("sqlite_sequence")).isEmpty();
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
    return kept;
}

} // namespace RbldSqlite
