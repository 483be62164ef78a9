// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlpackedrows.h"

#include "qldatavalue.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// One tag byte per value, then its bytes (lengths as 32-bit counts, or as
// one byte for a short block).
enum Tag : char {
    TagInvalid,
    TagInt64,
    TagInt32,       // a 64-bit integer that fits 32 bits
    TagInt8,        // ... or 8 bits
    TagDouble,
    TagLatin1,      // text whose characters all fit one byte
    TagUtf16,
    TagBytes,
    TagNullText,    // a QString that is null
    TagNullBytes,   // a QByteArray that is null
    TagStream,      // anything else, as QDataStream writes a QVariant
    TagSame,        // the value of this column in an earlier row (where it lies)
    TagBase,        // the value of this column in the row's base row
    TagBaseRun,     // ... of this and the next columns: a count byte follows
    TagInt16,       // a 64-bit integer that fits 16 bits
    TagShortLatin1, // TagLatin1, TagUtf16 and TagBytes of at most 255 units,
    TagShortUtf16,  // their count in one byte
    TagShortBytes,
    TagSameNear,    // TagSame of a value in the same chunk: how far back, in 16 bits
    TagFloat        // a double that a float holds exactly
};

// The most columns one TagBaseRun stands for, and the longest short block.
constexpr int MaxRun = 255;
constexpr qsizetype MaxShort = 255;

// A row: its column count, how many rows back its base row lies (0: it is
// a base row itself, and holds no TagBase), 16 bits each, then its values.
constexpr qsizetype RowHeaderSize = 2 * qsizetype(sizeof(quint16));
constexpr int MaxColumns = std::numeric_limits<quint16>::max();
constexpr int MaxBaseDistance = std::numeric_limits<quint16>::max();

constexpr qsizetype ChunkSize = 256 * 1024;
// A reference to a stored value: its chunk and its place there in 32 bits.
constexpr int OffsetBits = 18;
constexpr qsizetype MaxOffset = qsizetype(1) << OffsetBits;
constexpr int MaxChunks = 1 << (32 - OffsetBits);
// A value is only looked up above when its bytes are more than a reference.
constexpr qsizetype ReferenceSize = 1 + 4;
constexpr qsizetype NearReferenceSize = 1 + 2;
constexpr qsizetype MaxNearDistance = std::numeric_limits<quint16>::max();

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

Tag shortTag(Tag tag)
{
    switch (tag) {
    case TagLatin1:
        return TagShortLatin1;
    case TagUtf16:
        return TagShortUtf16;
    case TagBytes:
        return TagShortBytes;
    default:
        return tag;
    }
}

// count: of bytes, or of characters for UTF-16 text. Most texts and steps
// are short: their count takes one byte.
void putBlock(QByteArray &data, Tag tag, const char *bytes, qsizetype count, qsizetype size)
{
    if (count <= MaxShort && shortTag(tag) != tag) {
        data.append(char(shortTag(tag)));
        put(data, quint8(count));
    } else {
        data.append(char(tag));
        put(data, quint32(count));
    }
    data.append(bytes, size);
}

// The count of a block's units and where its bytes begin.
const char *blockOf(const char *at, qsizetype &count)
{
    switch (Tag(at[0])) {
    case TagShortLatin1:
    case TagShortUtf16:
    case TagShortBytes:
        count = qsizetype(get<quint8>(at + 1));
        return at + 1 + 1;
    default:
        count = qsizetype(get<quint32>(at + 1));
        return at + 1 + 4;
    }
}

// A double in four bytes where a float holds it exactly (steps, whole
// numbers, halves), else in eight.
void putDouble(QByteArray &data, double value)
{
    const float narrow = float(value);
    if (double(narrow) == value) {
        data.append(char(TagFloat));
        put(data, narrow);
    } else {
        data.append(char(TagDouble));
        put(data, value);
    }
}

// The tag and bytes of an integer in the fewest bytes that hold it.
void putInteger(QByteArray &data, qint64 v)
{
    if (v >= std::numeric_limits<qint8>::min() && v <= std::numeric_limits<qint8>::max()) {
        data.append(char(TagInt8));
        put(data, qint8(v));
    } else if (v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max()) {
        data.append(char(TagInt16));
        put(data, qint16(v));
    } else if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
        data.append(char(TagInt32));
        put(data, qint32(v));
    } else {
        data.append(char(TagInt64));
        put(data, v);
    }
}

bool isLatin1(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

void encode(QByteArray &data, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        data.append(char(TagInvalid));
        break;
    case QMetaType::LongLong:
        putInteger(data, value.toLongLong());
        break;
    case QMetaType::Double:
        putDouble(data, value.toDouble());
        break;
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(value.constData());
        if (text->isNull())
            data.append(char(TagNullText));
        else if (isLatin1(*text))
            putBlock(data, TagLatin1, text->toLatin1().constData(), text->size(), text->size());
        else
            putBlock(data, TagUtf16, reinterpret_cast<const char *>(text->utf16()), text->size(),
                     text->size() * qsizetype(sizeof(QChar)));
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        if (bytes->isNull())
            data.append(char(TagNullBytes));
        else
            putBlock(data, TagBytes, bytes->constData(), bytes->size(), bytes->size());
        break;
    }
    default: {
        QByteArray streamed;
        QDataStream out(&streamed, QIODevice::WriteOnly);
        out << value;
        putBlock(data, TagStream, streamed.constData(), streamed.size(), streamed.size());
        break;
    }
    }
}

// The position after the value at `at` (after the whole run of a
// TagBaseRun).
const char *skip(const char *at)
{
    qsizetype count = 0;
    switch (Tag(at[0])) {
    case TagInt64:
    case TagDouble:
        return at + 1 + 8;
    case TagInt32:
    case TagSame:
    case TagFloat:
        return at + 1 + 4;
    case TagInt16:
    case TagSameNear:
        return at + 1 + 2;
    case TagInt8:
    case TagBaseRun:
        return at + 1 + 1;
    case TagBase:
        return at + 1;
    case TagLatin1:
    case TagBytes:
    case TagStream:
    case TagShortLatin1:
    case TagShortBytes: {
        const char *block = blockOf(at, count);
        return block + count;
    }
    case TagUtf16:
    case TagShortUtf16: {
        const char *block = blockOf(at, count);
        return block + 2 * count;
    }
    default:
        return at + 1;
    }
}

// How many columns the value at `at` stands for.
int columnsOf(const char *at)
{
    return Tag(at[0]) == TagBaseRun ? int(get<quint8>(at + 1)) : 1;
}

} // namespace

void QlPackedRows::clear()
{
    m_chunks = QVector<QByteArray>();
    m_starts = QVector<quint32>();
    m_above = QVector<Span>();
    m_scratch = QByteArray();
    m_ends = QVector<qsizetype>();
    m_baseRow = -1;
    m_baseScratch = QByteArray();
    m_baseEnds = QVector<qsizetype>();
    m_cached = {};
    m_cachedBase = {};
}

void QlPackedRows::append(const QVector<QVariant> &values)
{
    beginRow();
    for (const QVariant &value : values)
        addValue(value);
    endRow();
}

void QlPackedRows::beginRow()
{
    // The row's values one after another first, then each stored or, when
    // it repeats the value above, referred to.
    m_scratch.clear();
    m_ends.clear();
}

void QlPackedRows::addValue(const QVariant &value)
{
    encode(m_scratch, value);
    m_ends.append(m_scratch.size());
}

void QlPackedRows::addNull()
{
    m_scratch.append(char(TagInvalid));
    m_ends.append(m_scratch.size());
}

void QlPackedRows::addInteger(qint64 v)
{
    putInteger(m_scratch, v);
    m_ends.append(m_scratch.size());
}

void QlPackedRows::addDouble(double value)
{
    putDouble(m_scratch, value);
    m_ends.append(m_scratch.size());
}

void QlPackedRows::addLatin1(const char *text, qsizetype size)
{
    putBlock(m_scratch, TagLatin1, text, size, size);
    m_ends.append(m_scratch.size());
}

void QlPackedRows::addBytes(const char *bytes, qsizetype size)
{
    putBlock(m_scratch, TagBytes, bytes, size, size);
    m_ends.append(m_scratch.size());
}

void QlPackedRows::endRow()
{
    const int columns = int(m_ends.size());
    const int row = int(m_starts.size());
    if (columns > MaxColumns)
        throw std::length_error("a packed row holds at most 65535 columns");
    // Rows below one reference value, one unit or one configuration repeat
    // most of their columns (a joined table repeats the whole parent row):
    // such a row names its base row once and marks each column that equals
    // the base's with a single byte. A row that shares less than half of
    // its columns with the base becomes the next base.
    const int baseColumns = m_baseRow >= 0 ? int(m_baseEnds.size()) : 0;
    QVector<bool> &fromBase = m_fromBase;
    fromBase.fill(false, columns);
    int shared = 0;
    qsizetype begin = 0;
    for (int c = 0; c < std::min(columns, baseColumns); ++c) {
        const qsizetype size = m_ends.at(c) - begin;
        const qsizetype baseBegin = c > 0 ? m_baseEnds.at(c - 1) : 0;
        if (m_baseEnds.at(c) - baseBegin == size
            && std::memcmp(m_baseScratch.constData() + baseBegin, m_scratch.constData() + begin, size_t(size)) == 0) {
            fromBase[c] = true;
            ++shared;
        }
        begin = m_ends.at(c);
    }
    // A base too far back for the row's header to name starts anew.
    const bool isBase = shared == 0 || 2 * shared < columns || row - m_baseRow > MaxBaseDistance;
    if (isBase)
        fromBase.fill(false, columns);

    // A row begins where a reference reaches (a chunk of one large row
    // holds no other after it).
    const qsizetype most = RowHeaderSize + m_scratch.size();
    if (m_chunks.isEmpty() || m_chunks.last().capacity() - m_chunks.last().size() < most
        || m_chunks.last().size() >= MaxOffset) {
        if (m_chunks.size() >= MaxChunks)
            throw std::length_error("too many packed rows");
        QByteArray chunk;
        chunk.reserve(std::max(ChunkSize, most));
        m_chunks.append(std::move(chunk));
    }
    const int chunkIndex = int(m_chunks.size()) - 1;
    QByteArray &chunk = m_chunks.last();
    m_starts.append(quint32(chunkIndex) << OffsetBits | quint32(chunk.size()));
    put(chunk, quint16(columns));
    put(chunk, quint16(isBase ? 0 : row - m_baseRow));
    if (m_above.size() < columns)
        m_above.resize(columns);
    begin = 0;
    for (int c = 0; c < columns; ++c) {
        const qsizetype size = m_ends.at(c) - begin;
        const char *bytes = m_scratch.constData() + begin;
        Span &above = m_above[c];
        if (fromBase.at(c)) {
            // The base's columns of a joined table lie side by side: a run
            // of them takes two bytes.
            int run = 1;
            while (run < MaxRun && c + run < columns && fromBase.at(c + run))
                ++run;
            if (run == 1) {
                chunk.append(char(TagBase));
            } else {
                chunk.append(char(TagBaseRun));
                put(chunk, quint8(run));
                c += run - 1;
            }
        } else if (size > NearReferenceSize && above.size == size
                   && (size > ReferenceSize || (above.chunk == chunkIndex && chunk.size() - above.at <= MaxNearDistance))
                   && std::memcmp(m_chunks.at(above.chunk).constData() + above.at, bytes, size_t(size)) == 0) {
            // The value above mostly lies in the row before, a few bytes
            // back: how far back then takes two bytes.
            if (above.chunk == chunkIndex && chunk.size() - above.at <= MaxNearDistance) {
                const quint16 distance = quint16(chunk.size() - above.at);
                chunk.append(char(TagSameNear));
                put(chunk, distance);
            } else {
                chunk.append(char(TagSame));
                put(chunk, quint32(above.chunk) << OffsetBits | quint32(above.at));
            }
        } else {
            if (chunkIndex < MaxChunks && chunk.size() < MaxOffset)
                above = Span{chunkIndex, chunk.size(), size};
            else
                above = Span{};   // out of a reference's reach: stored each time
            chunk.append(bytes, size);
        }
        begin = m_ends.at(c);
    }
    if (isBase) {
        // The values as they were added, for the rows that follow to
        // compare with; the scratch buffer is cleared by the next row.
        m_baseRow = row;
        std::swap(m_baseScratch, m_scratch);
        std::swap(m_baseEnds, m_ends);
    }
}

qsizetype QlPackedRows::byteSize() const
{
    qsizetype bytes = qsizetype(m_starts.size()) * qsizetype(sizeof(quint32));
    for (const QByteArray &chunk : m_chunks)
        bytes += chunk.size();
    return bytes;
}

const char *QlPackedRows::rowStart(int row) const
{
    const quint32 start = m_starts.at(row);
    return m_chunks.at(int(start >> OffsetBits)).constData() + qsizetype(start & (MaxOffset - 1));
}

int QlPackedRows::columnCount(int row) const
{
    if (row < 0 || row >= m_starts.size())
        return 0;
    return int(get<quint16>(rowStart(row)));
}

const char *QlPackedRows::find(int row, int column, Cached &cached) const
{
    const int count = columnCount(row);
    if (column < 0 || column >= count)
        return nullptr;
    if (row != cached.row) {
        cached.columns.resize(count);
        const char *at = rowStart(row) + RowHeaderSize;
        for (int c = 0; c < count;) {
            // Every column of a run finds the run's tag.
            for (int n = columnsOf(at); n > 0 && c < count; --n)
                cached.columns[c++] = at;
            at = skip(at);
        }
        cached.row = row;
    }
    return cached.columns.at(column);
}

const char *QlPackedRows::valueAt(int row, int column) const
{
    const char *at = find(row, column, m_cached);
    if (at && (Tag(at[0]) == TagBase || Tag(at[0]) == TagBaseRun)) {
        // A base row holds every value itself; its columns are looked up
        // in a place of their own, so that reading a row and its base by
        // turns does not walk either again.
        const int base = row - int(get<quint16>(rowStart(row) + sizeof(quint16)));
        at = find(base, column, m_cachedBase);
    }
    return at;
}

QVariant QlPackedRows::decode(const char *data) const
{
    qsizetype count = 0;
    const char *block = nullptr;
    switch (Tag(data[0])) {
    case TagInt64:
        return QVariant(qlonglong(get<qint64>(data + 1)));
    case TagInt32:
        return QVariant(qlonglong(get<qint32>(data + 1)));
    case TagInt16:
        return QVariant(qlonglong(get<qint16>(data + 1)));
    case TagInt8:
        return QVariant(qlonglong(get<qint8>(data + 1)));
    case TagDouble:
        return QVariant(get<double>(data + 1));
    case TagFloat:
        return QVariant(double(get<float>(data + 1)));
    case TagLatin1:
    case TagShortLatin1:
        // A non-null pointer, so that an empty text stays empty, not null.
        block = blockOf(data, count);
        return QVariant(QString::fromLatin1(block, count));
    case TagUtf16:
    case TagShortUtf16:
        block = blockOf(data, count);
        return QVariant(QString(reinterpret_cast<const QChar *>(block), count));
    case TagBytes:
    case TagShortBytes:
        block = blockOf(data, count);
        return QVariant(QByteArray(block, count));
    case TagNullText:
        return QVariant(QString());
    case TagNullBytes:
        return QVariant(QByteArray());
    case TagStream: {
        QVariant value;
        block = blockOf(data, count);
        QDataStream in(QByteArray::fromRawData(block, count));
        in >> value;
        return value;
    }
    case TagSame: {
        const quint32 place = get<quint32>(data + 1);
        return decode(m_chunks.at(int(place >> OffsetBits)).constData() + (place & (MaxOffset - 1)));
    }
    case TagSameNear:
        return decode(data - qsizetype(get<quint16>(data + 1)));
    default:
        return QVariant();
    }
}

const char *QlPackedRows::storedAt(int row, int column) const
{
    const char *at = valueAt(row, column);
    while (at) {
        if (Tag(at[0]) == TagSame) {
            const quint32 place = get<quint32>(at + 1);
            at = m_chunks.at(int(place >> OffsetBits)).constData() + (place & (MaxOffset - 1));
        } else if (Tag(at[0]) == TagSameNear) {
            at -= qsizetype(get<quint16>(at + 1));
        } else {
            break;
        }
    }
    return at;
}

bool QlPackedRows::isNull(int row, int column) const
{
    const char *at = storedAt(row, column);
    if (!at)
        return true;
    switch (Tag(at[0])) {
    case TagInvalid:
    case TagNullText:
    case TagNullBytes:
        return true;
    case TagStream:
        return QlDataValue::isNullValue(decode(at));
    default:
        return false;
    }
}

qint64 QlPackedRows::integer(int row, int column) const
{
    const char *at = storedAt(row, column);
    if (!at)
        return 0;
    switch (Tag(at[0])) {
    case TagInt8:
        return get<qint8>(at + 1);
    case TagInt16:
        return get<qint16>(at + 1);
    case TagInt32:
        return get<qint32>(at + 1);
    case TagInt64:
        return get<qint64>(at + 1);
    case TagInvalid:
        return 0;
    default:
        return QlDataValue::toInteger(decode(at));
    }
}

double QlPackedRows::real(int row, int column) const
{
    return floating(row, column, &QlDataValue::toFloat);
}

double QlPackedRows::dayNumber(int row, int column) const
{
    return floating(row, column, &QlDataValue::toDayNumber);
}

double QlPackedRows::floating(int row, int column, double (*convert)(const QVariant &)) const
{
    const char *at = storedAt(row, column);
    if (!at)
        return 0.0;
    switch (Tag(at[0])) {
    case TagDouble:
        return get<double>(at + 1);
    case TagFloat:
        return double(get<float>(at + 1));
    case TagInvalid:
        return 0.0;
    default:
        return convert(decode(at));
    }
}

QString QlPackedRows::text(int row, int column) const
{
    const char *at = storedAt(row, column);
    if (!at)
        return QString();
    qsizetype count = 0;
    switch (Tag(at[0])) {
    case TagLatin1:
    case TagShortLatin1: {
        const char *block = blockOf(at, count);
        return QString::fromLatin1(block, count);
    }
    case TagUtf16:
    case TagShortUtf16: {
        const char *block = blockOf(at, count);
        return QString(reinterpret_cast<const QChar *>(block), count);
    }
    case TagInvalid:
    case TagNullText:
        return QString();
    default:
        return QlDataValue::toText(decode(at));
    }
}

QByteArray QlPackedRows::bytes(int row, int column) const
{
    const char *at = storedAt(row, column);
    if (!at)
        return QByteArray();
    qsizetype count = 0;
    switch (Tag(at[0])) {
    case TagBytes:
    case TagShortBytes: {
        const char *block = blockOf(at, count);
        return QByteArray(block, count);
    }
    case TagInvalid:
    case TagNullBytes:
        return QByteArray();
    default:
        return QlDataValue::toBytes(decode(at));
    }
}

QVariant QlPackedRows::value(int row, int column) const
{
    const char *at = valueAt(row, column);
    return at ? decode(at) : QVariant();
}

QVector<QVariant> QlPackedRows::row(int row) const
{
    QVector<QVariant> values;
    const int count = columnCount(row);
    values.reserve(count);
    for (int c = 0; c < count; ++c)
        values.append(value(row, c));
    return values;
}
