// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLSQL_H
#define QL_QLSQL_H

#include "qlplatform_export.h"

#include <QString>
#include <QStringList>

// Translation of the program's local SQL (written for desktop-database tables)
// to SQLite:
//  - table names with a ".db" suffix, quoted ("\"maanl.db\"") or not, become
//    the plain table name;
//  - ":name:" parameters (and ":name" without the closing colon) become
//    positional "?" placeholders; the names are returned in order of use,
//    so that one name used twice is bound twice;
//  - ALTER TABLE ... ADD column types: bytes(n) -> BLOB, char(n)/varchar(n)
//    -> TEXT, timestamp/date/time -> TIMESTAMP (a day number), integer/
//    smallint -> INTEGER, float/numeric/money -> REAL, memo -> TEXT,
//    blob(n, m) -> BLOB, boolean -> INTEGER; "drop col" becomes "drop column col";
//  - "create index Name on table (cols)" gets the index name "<table>_<Name>",
//    because SQLite index names are global and the program's are per table.
// Text inside single-quoted string literals is left as it is.
namespace QlSql {

struct Translated
{
    QString sql;
    QStringList paramNames;
};

QL_PLATFORM_EXPORT Translated translate(const QString &localSql);

// The SQLite index name of a table's named index.
QL_PLATFORM_EXPORT QString indexName(const QString &table, const QString &name);

// A name as an SQLite identifier in double quotes.
QL_PLATFORM_EXPORT QString quoteIdentifier(const QString &name);

// "config.db" -> "config"; other names unchanged.
QL_PLATFORM_EXPORT QString tableName(const QString &name);

}

#endif
