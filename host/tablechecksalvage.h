// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TABLECHECKSALVAGE_H
#define QL_TABLECHECKSALVAGE_H

#include "qlexception.h"
#include "qlsql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The table check on the live SQLite store: helpers its check and its
// salvage of damaged tables share. `connection` names the program's
// connection the work runs on.
namespace RbldSqlite {

inline QString q(const QString &identifier)
{
    return QlSql::quoteIdentifier(identifier);
}

inline QString errorText(const QSqlError &error)
{
    QString text = error.driverText();
    if (!error.databaseText().isEmpty())
        text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

inline void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql));
}

// A row of the schema table.
struct SchemaEntry
{
    QString type;
    QString name;
    QString sql;
};

// The table's name as the schema spells it, compared without case; empty
// when there is no such table.
QString ActualTable(const QString &connection, const QString &name);

// The rows of a damaged table that can still be read, in rowid order.
QVector<QVector<QVariant>> ReadableRows(const QString &connection, const QString &table, const QStringList &columns,
                                        bool withoutRowid);

// Inserts the rows, leaving out those a constraint refuses; answers how many
// went in.
int InsertRows(const QString &connection, const QString &table, const QStringList &columns,
               const QVector<QVector<QVariant>> &rows);

// Builds the table anew beside the damaged one and points the schema at it,
// in one transaction; answers the rows kept. The old pages stay unused until
// the file is packed.
int SwapIn(const QString &connection, const QString &table, const QString &tableSql,
           const QVector<SchemaEntry> &dependents, const QStringList &columns,
           const QVector<QVector<QVariant>> &rows);

} // namespace RbldSqlite

#endif
