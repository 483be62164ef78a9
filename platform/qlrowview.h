// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLROWVIEW_H
#define QL_QLROWVIEW_H

#include "qlplatform_export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3_stmt;

// The current row of a select that QlQuery::forEachRow reads, taken
// straight from SQLite without a copy of the row: valid only during the call
// it is handed to. Its accessors answer what QlField's of the same name
// answer for the row a data set holds; the raw views serve a caller that
// writes the stored bytes on as they are.
class QL_PLATFORM_EXPORT QlRowView
{
public:
    enum class Type { Null, Integer, Float, Text, Blob };

    int columnCount() const { return int(m_columns->size()); }
    // The same list object for every row of one run.
    const QStringList &columnNames() const { return *m_columns; }
    // Case-insensitive; -1 when the select has no such column.
    int columnIndex(const QString &name) const;

    Type type(int column) const;
    bool isNull(int column) const;
    // The value as a data set holds it: invalid for NULL, a 64-bit integer,
    // a double, a QString or a QByteArray.
    QVariant value(int column) const;
    int asInteger(int column) const;        // null -> 0
    qint64 asLargeInt(int column) const;    // null -> 0
    double asFloat(int column) const;       // null -> 0.0
    double asTDateTime(int column) const;   // null -> 0
    QString asString(int column) const;     // null -> ""
    QByteArray asBytes(int column) const;
    // The value of a column of that type, read without a conversion (for
    // a caller that asked type() already).
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArrayView text(int column) const;    // UTF-8
    QByteArrayView bytes(int column) const;   // no data for an empty blob
    // The UTF-8 bytes of a Text value, the bytes of a Blob value; empty for
    // any other type.
    QByteArrayView textUtf8(int column) const;
    QByteArrayView blob(int column) const;

private:
    friend class QlQuery;
    friend class QlStatement;
    friend class QlDataSet;
    // first: the statement's column that is column 0 of the view (a
    // table's select answers the rowid before the row's columns).
    QlRowView(sqlite3_stmt *statement, const QStringList *columns, int first = 0)
        : m_statement(statement), m_columns(columns), m_first(first)
    {
    }

    sqlite3_stmt *m_statement;
    const QStringList *m_columns;
    int m_first;
};

#endif
