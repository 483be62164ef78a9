// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlworktable.h"

#include "paradoxerror.h"
#include "paradoxtable.h"
#include "qldatarecord.h"
#include "qlexception.h"

#include <exception>

namespace {

// Reads a Paradox table file into packed rows in memory, to be browsed as a data set, and also
// appends records to live tables. ReadFile takes the field list from the file, walks its blocks
// record by record, hands each field to packField, and installs columns and rows once the checks
// have passed. Load wraps that for a new table, and open repeats it for a closed one through the
// remembered file name. The helpers in the unnamed namespace decide how a raw field is stored and
// which column type is declared.
const QString WorkDatabase = QStringLiteral("ExchangeWork");

// A decoded text, memo or blob value as the data-set layer stores it.
QVariant storageValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value;
}

// Whether Windows-1252 bytes are the same characters in Latin-1: all but
// 0x80 to 0x9F are.
bool sameInLatin1(const char *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        // The cast matters where char is signed: byte 0x80 would be -128 there and miss the range.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80 && c < 0xA0)
            return false;
    }
    return true;
}

bool allZeroBytes(const char *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Field `field` of a raw Paradox record (its bytes at data) appended to rows
// as storageValue of its decoded value would be: numbers, text and bytes
// straight from the record, without a string or a QVariant of their own.
void packField(const QlPxTable &px, int field, const char *data, QlPackedRows &rows)
{
    const QlPxField &f = px.fields().at(field);
    const int size = f.recordBytes();
    const QlPxCodec::Number number = QlPxCodec::decodeNumber(f, data);
    switch (number.kind) {
    case QlPxCodec::Number::Null:
        rows.addNull();
        return;
    case QlPxCodec::Number::Integer:
        rows.addInteger(number.integer);
        return;
    case QlPxCodec::Number::Real:
        rows.addDouble(number.real);
        return;
    case QlPxCodec::Number::Other:
        break;
    }
    switch (f.type) {
    case QlPxFieldType::Alpha: {
        // Text ends at the first zero byte or at the field width. Empty text, or text with a byte
        // such as 0x80 (the euro sign in Windows-1252, a control character in Latin-1), breaks out
        // to the general decode at the end.
        const qsizetype length = qsizetype(qstrnlen(data, uint(size)));
        if (length > 0 && sameInLatin1(data, length)) {
            rows.addLatin1(data, length);
            return;
        }
        break;
    }
    case QlPxFieldType::Bytes:
    case QlPxFieldType::Bcd:
        // A field of nothing but zero bytes counts as null, so later it cannot be told from an
        // empty one.
        if (allZeroBytes(data, size))
            rows.addNull();
        else
            rows.addBytes(data, size);
        return;
    default:
        break;
    }
    if (QlPxFieldTypes::isBlob(f.type))
        rows.addValue(storageValue(px.decodeBlobField(field, data)));
    else
        rows.addValue(storageValue(QlPxCodec::decode(f, data)));
}

QString declaredType(QlPxFieldType type)
{
    switch (type) {
    case QlPxFieldType::Short:
    case QlPxFieldType::Long:
    case QlPxFieldType::AutoInc:
    case QlPxFieldType::Logical:
        return QStringLiteral("INTEGER");
    case QlPxFieldType::Number:
    case QlPxFieldType::Currency:
        return QStringLiteral("REAL");
    case QlPxFieldType::Date:
    case QlPxFieldType::Time:
    case QlPxFieldType::Timestamp:
        return QStringLiteral("TIMESTAMP");
    case QlPxFieldType::Alpha:
    case QlPxFieldType::Memo:
    case QlPxFieldType::FmtMemo:
        return QStringLiteral("TEXT");
    // Bytes and Bcd end up here, in line with packField, which stores them as raw bytes.
    default:
        return QStringLiteral("BLOB");
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Merging

std::unique_ptr<QlTable> QlAppendOnlyTable(const QString &databaseName, const QString &table)
{
    auto t = std::make_unique<QlTable>(databaseName, table);
    // Both ends of the range are the same single key, and it is set before open so that the table
    // opens with it in force.
    t->setRange({-4711}, {-4711});
    t->open();
    return t;
}

void QlInsertRecord(QlTable &table, TQlDataRecord &record)
{
    // Stands outside the try, as cancel is for an insert that has begun. A failure in WriteFields
    // or in post is cancelled alike, and the exception goes on to the caller.
    table.insert();
    try {
        record.WriteFields(table);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

// ---------------------------------------------------------------------------
// Work tables

TQlWorkTable::TQlWorkTable(const QStringList &columns) : QlDataSet(WorkDatabase)
{
    m_columns = columns;
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_declaredTypes.append(QStringLiteral("TEXT"));
    m_state = State::Browse;
    setPosition(0);
    m_bof = true;
}

std::unique_ptr<TQlWorkTable> TQlWorkTable::Load(const QString &fileName)
{
    auto table = std::make_unique<TQlWorkTable>();
    table->ReadFile(fileName);
    return table;
}

void TQlWorkTable::ReadFile(const QString &fileName)
{
    m_fileName = fileName;
    try {
        const QlPxTable px(fileName);
        QStringList columns;
        QStringList types;
        for (const QlPxField &field : px.fields()) {
            columns.append(field.name);
            types.append(declaredType(field.type));
        }
        // Decoded field by field straight into the packed rows: the whole
        // table is never held as decoded records, and text and bytes never
        // pass through a QVariant.
        if (px.isTruncated())
            throw QlPxError(QlPxError::FileCorrupt,
                            QStringLiteral("\"%1\" is cut short: it holds %2 of the %3 blocks its header counts.")
                                .arg(fileName).arg(px.physicalBlockCount()).arg(px.header().fileBlocks));
        QlPackedRows rows;
        const QVector<QlPxField> &fields = px.fields();
        for (int block : px.blockChain()) {
            for (const QByteArray &raw : px.rawRecords(block)) {
                rows.beginRow();
                // Fields lie one after another without gaps, so data moves on by each field's
                // width: widths of 4, 8 and 20 put the fields at offsets 0, 4 and 12.
                const char *data = raw.constData();
                for (int i = 0; i < fields.size(); ++i) {
                    packField(px, i, data, rows);
                    data += fields.at(i).recordBytes();
                }
                rows.endRow();
            }
        }
        if (rows.size() != px.header().recordCount)
            throw QlPxError(QlPxError::FileCorrupt,
                            QStringLiteral("\"%1\": the header counts %2 records, the blocks hold %3.")
                                .arg(fileName).arg(px.header().recordCount).arg(rows.size()));
        // The table's columns and rows are untouched up to here, so a failed read leaves the
        // former ones in place.
        m_columns = columns;
        m_declaredTypes = types;
        setPackedRows(std::move(rows));
    } catch (const QlException &) {
        throw;
    } catch (const std::exception &e) {
        // Other standard exceptions become a QlException that names the file, so a caller can
        // catch one type for them.
        throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, QString::fromLocal8Bit(e.what())));
    }
    m_state = State::Browse;
    setPosition(0);
    m_bof = true;
}

void TQlWorkTable::open()
{
    // The rows were read when the table was made; a closed table has lost
    // them, so it is read again.
    if (isActive())
        return;
    // A table built from a column list has no file to read again and just becomes active.
    if (m_fileName.isEmpty()) {
        m_state = State::Browse;
        setPosition(0);
        m_bof = true;
        return;
    }
    // The file is read into a second table first: if Load throws, this one keeps its columns and
    // stays closed.
    auto again = Load(m_fileName);
    m_columns = again->m_columns;
    m_declaredTypes = again->m_declaredTypes;
    setPackedRows(again->m_packed);
    m_state = State::Browse;
    setPosition(0);
    m_bof = true;
}

void TQlWorkTable::GotoRow(int row)
{
    checkActive();
    setPosition(row);
}

QVariant TQlWorkTable::ValueAt(int row, const QString &column) const
{
    // Looks the value up by row and column without moving the current row.
    const int index = columnIndex(column);
    if (index < 0 || row < 0 || row >= recordCount())
        return {};
    return storedValue(row, index);
}

QString TQlWorkTable::MissingColumn(const QStringList &columns) const
{
    for (const QString &column : columns) {
        if (columnIndex(column) < 0)
            return column;
    }
    return {};
}
