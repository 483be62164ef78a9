// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlrowview.h"

#include "qldatavalue.h"

#include <sqlite3.h>

using namespace QlDataValue;

// Each accessor reads a value of the type it wants in place and converts
// any other through the data sets' own conversions, so that a row reads
// here as it reads through a QlField.

int QlRowView::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns->size(); ++i)
        if (m_columns->at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QlRowView::Type QlRowView::type(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return Type::Null;
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Float;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Text;
    }
}

bool QlRowView::isNull(int column) const
{
    switch (type(column)) {
    case Type::Null:
        return true;
    case Type::Blob:
        // SQLite hands out an empty blob as no pointer: a null QByteArray.
        return sqlite3_column_blob(m_statement, column) == nullptr;
    default:
        return false;
    }
}

QVariant QlRowView::value(int column) const
{
    switch (type(column)) {
    case Type::Null:
        return QVariant();
    case Type::Integer:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case Type::Float:
        return QVariant(sqlite3_column_double(m_statement, column));
    case Type::Blob:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    case Type::Text:
        break;
    }
    // The database holds UTF-8: asked for UTF-16, SQLite would convert the
    // text into a buffer of its own first, more slowly than Qt does.
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!text)
        return QVariant(QString());
    const int bytes = sqlite3_column_bytes(m_statement, column);
    return QVariant(bytes == 0 ? QString(QLatin1String("")) : QString::fromUtf8(text, bytes));
}

int QlRowView::asInteger(int column) const
{
    if (type(column) == Type::Integer)
        return int(sqlite3_column_int64(m_statement, column));
    return int(toInteger(value(column)));
}

double QlRowView::asFloat(int column) const
{
    if (type(column) == Type::Float)
        return sqlite3_column_double(m_statement, column);
    return toFloat(value(column));
}

double QlRowView::asTDateTime(int column) const
{
    if (type(column) == Type::Float)
        return sqlite3_column_double(m_statement, column);
    return toDayNumber(value(column));
}

QString QlRowView::asString(int column) const
{
    const QString text = toText(value(column));
    return text.isNull() ? QStringLiteral("") : text;
}

QByteArray QlRowView::asBytes(int column) const
{
    return toBytes(value(column));
}

qint64 QlRowView::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double QlRowView::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QByteArrayView QlRowView::textUtf8(int column) const
{
    if (type(column) != Type::Text)
        return {};
    return QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
}

QByteArrayView QlRowView::blob(int column) const
{
    if (type(column) != Type::Blob)
        return {};
    return QByteArrayView(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
}
