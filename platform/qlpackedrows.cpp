// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlpackedrows.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>

#include <cstring>
#include <limits>

namespace {

// One tag byte per value, then its bytes (lengths as 32-bit counts).
enum Tag : char {
    TagInvalid,
    TagInt64,
    TagInt32,       // a 64-bit integer that fits 32 bits
    TagDouble,
    TagLatin1,      // text whose characters all fit one byte
    TagUtf16,
    TagBytes,
    TagNullText,    // a QString that is null
    TagNullBytes,   // a QByteArray that is null
    TagStream       // anything else, as QDataStream writes a QVariant
};

template <typename T>
void put(QByteArray &data, T value)
{
    data.append(reinterpret_cast<const char *>(&value), qsizetype(sizeof value));
}

template <typename T>
T get(const char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// count: of bytes, or of characters for UTF-16 text.
void putBlock(QByteArray &data, Tag tag, const char *bytes, qsizetype count, qsizetype size)
{
    data.append(char(tag));
    put(data, quint32(count));
    data.append(bytes, size);
}

bool isLatin1(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

} // namespace

void QlPackedRows::reserve(qsizetype rows, qsizetype bytes)
{
    m_starts.reserve(rows);
    m_data.reserve(bytes);
}

void QlPackedRows::clear()
{
    m_data = QByteArray();
    m_starts = QVector<qsizetype>();
}

void QlPackedRows::append(const QVector<QVariant> &values)
{
    m_starts.append(m_data.size());
    put(m_data, quint32(values.size()));
    for (const QVariant &value : values) {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            m_data.append(char(TagInvalid));
            break;
        case QMetaType::LongLong: {
            const qint64 v = value.toLongLong();
            if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
                m_data.append(char(TagInt32));
                put(m_data, qint32(v));
            } else {
                m_data.append(char(TagInt64));
                put(m_data, v);
            }
            break;
        }
        case QMetaType::Double:
            m_data.append(char(TagDouble));
            put(m_data, value.toDouble());
            break;
        case QMetaType::QString: {
            const QString *text = static_cast<const QString *>(value.constData());
            if (text->isNull())
                m_data.append(char(TagNullText));
            else if (isLatin1(*text))
                putBlock(m_data, TagLatin1, text->toLatin1().constData(), text->size(), text->size());
            else
                putBlock(m_data, TagUtf16, reinterpret_cast<const char *>(text->utf16()), text->size(),
                         text->size() * qsizetype(sizeof(QChar)));
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
            if (bytes->isNull())
                m_data.append(char(TagNullBytes));
            else
                putBlock(m_data, TagBytes, bytes->constData(), bytes->size(), bytes->size());
            break;
        }
        default: {
            QByteArray streamed;
            QDataStream out(&streamed, QIODevice::WriteOnly);
            out << value;
            putBlock(m_data, TagStream, streamed.constData(), streamed.size(), streamed.size());
            break;
        }
        }
    }
}

int QlPackedRows::columnCount(int row) const
{
    if (row < 0 || row >= m_starts.size())
        return 0;
    return int(get<quint32>(m_data.constData() + m_starts.at(row)));
}

qsizetype QlPackedRows::skip(qsizetype at) const
{
    const char *data = m_data.constData();
    switch (Tag(data[at])) {
    case TagInt64:
    case TagDouble:
        return at + 1 + 8;
    case TagInt32:
        return at + 1 + 4;
    case TagLatin1:
    case TagBytes:
    case TagStream:
        return at + 1 + 4 + qsizetype(get<quint32>(data + at + 1));
    case TagUtf16:
        return at + 1 + 4 + 2 * qsizetype(get<quint32>(data + at + 1));
    default:
        return at + 1;
    }
}

qsizetype QlPackedRows::find(int row, int column) const
{
    if (column < 0 || column >= columnCount(row))
        return -1;
    qsizetype at = m_starts.at(row) + qsizetype(sizeof(quint32));
    for (int c = 0; c < column; ++c)
        at = skip(at);
    return at;
}

QVariant QlPackedRows::decode(qsizetype at) const
{
    const char *data = m_data.constData() + at;
    const char *block = data + 1 + 4;
    switch (Tag(data[0])) {
    case TagInt64:
        return QVariant(qlonglong(get<qint64>(data + 1)));
    case TagInt32:
        return QVariant(qlonglong(get<qint32>(data + 1)));
    case TagDouble:
        return QVariant(get<double>(data + 1));
    case TagLatin1:
        // A non-null pointer, so that an empty text stays empty, not null.
        return QVariant(QString::fromLatin1(block, qsizetype(get<quint32>(data + 1))));
    case TagUtf16:
        return QVariant(QString(reinterpret_cast<const QChar *>(block), qsizetype(get<quint32>(data + 1))));
    case TagBytes:
        return QVariant(QByteArray(block, qsizetype(get<quint32>(data + 1))));
    case TagNullText:
        return QVariant(QString());
    case TagNullBytes:
        return QVariant(QByteArray());
    case TagStream: {
        QVariant value;
        QDataStream in(QByteArray::fromRawData(block, qsizetype(get<quint32>(data + 1))));
        in >> value;
        return value;
    }
    default:
        return QVariant();
    }
}

QVariant QlPackedRows::value(int row, int column) const
{
    const qsizetype at = find(row, column);
    return at < 0 ? QVariant() : decode(at);
}

QVector<QVariant> QlPackedRows::row(int row) const
{
    QVector<QVariant> values;
    const int count = columnCount(row);
    values.reserve(count);
    qsizetype at = count > 0 ? m_starts.at(row) + qsizetype(sizeof(quint32)) : 0;
    for (int c = 0; c < count; ++c) {
        values.append(decode(at));
        at = skip(at);
    }
    return values;
}
