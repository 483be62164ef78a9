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
    switch (sqlite3_column_type(m_statement, m_first + column)) {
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
        return sqlite3_column_blob(m_statement, m_first + column) == nullptr;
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
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, m_first + column)));
    case Type::Float:
        return QVariant(sqlite3_column_double(m_statement, m_first + column));
    case Type::Blob: {
        const QByteArrayView view = bytes(column);
        return QVariant(QByteArray(view.data(), view.size()));
    }
    case Type::Text:
        break;
    }
    // The database holds UTF-8: asked for UTF-16, SQLite would convert the
    // text into a buffer of its own first, more slowly than Qt does.
    const QByteArrayView utf8 = text(column);
    if (!utf8.data())
        return QVariant(QString());
    return QVariant(utf8.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(utf8));
}

int QlRowView::asInteger(int column) const
{
    return int(asLargeInt(column));
}

qint64 QlRowView::asLargeInt(int column) const
{
    switch (type(column)) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return sqlite3_column_int64(m_statement, m_first + column);
    case Type::Float:
        return roundToInteger(sqlite3_column_double(m_statement, m_first + column));
    default:
        return toInteger(value(column));
    }
}

double QlRowView::asFloat(int column) const
{
    switch (type(column)) {
    case Type::Null:
        return 0.0;
    case Type::Integer:
        return double(sqlite3_column_int64(m_statement, m_first + column));
    case Type::Float:
        return sqlite3_column_double(m_statement, m_first + column);
    default:
        return toFloat(value(column));
    }
}

double QlRowView::asTDateTime(int column) const
{
    // Only a text needs the day number's own reading (an ISO date).
    return type(column) == Type::Text ? toDayNumber(value(column)) : asFloat(column);
}

QString QlRowView::asString(int column) const
{
    switch (type(column)) {
    case Type::Null:
        return QStringLiteral("");
    case Type::Integer:
        return QString::number(sqlite3_column_int64(m_statement, m_first + column));
    case Type::Float:
        return numberText(sqlite3_column_double(m_statement, m_first + column));
    case Type::Text: {
        // Straight from the UTF-8 in place, as value() reads it, without a
        // QVariant in between.
        const QByteArrayView utf8 = text(column);
        return utf8.isEmpty() ? QStringLiteral("") : QString::fromUtf8(utf8);
    }
    default: {
        const QString text = toText(value(column));
        return text.isNull() ? QStringLiteral("") : text;
    }
    }
}

QByteArray QlRowView::asBytes(int column) const
{
    if (type(column) == Type::Blob) {
        const QByteArrayView view = bytes(column);
        return QByteArray(view.data(), view.size());
    }
    return toBytes(value(column));
}

qint64 QlRowView::integer(int column) const
{
    return sqlite3_column_int64(m_statement, m_first + column);
}

double QlRowView::real(int column) const
{
    return sqlite3_column_double(m_statement, m_first + column);
}

// The pointer first, then the size, as SQLite asks.
QByteArrayView QlRowView::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, m_first + column));
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, m_first + column));
}

QByteArrayView QlRowView::bytes(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, m_first + column));
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, m_first + column));
}

QByteArrayView QlRowView::textUtf8(int column) const
{
    return type(column) == Type::Text ? text(column) : QByteArrayView();
}

QByteArrayView QlRowView::blob(int column) const
{
    return type(column) == Type::Blob ? bytes(column) : QByteArrayView();
}
