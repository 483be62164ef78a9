// SPDX-License-Identifier: LicenseRef-Proprietary
#include "paradoxtable.h"

#include "paradoxblob.h"
#include "paradoxerror.h"
#include "paradoxlayout.h"
#include "paradoxutil.h"
#include "qlcp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <limits>

using namespace QlPxLayout;

namespace {

// The largest file read into memory: blocks and offsets are counted in int,
// and no table of 65,535 blocks of 32 KiB, nor a memo file of the program,
// comes near it. A larger file is refused before it is read.
constexpr qint64 MaxFileSize = std::numeric_limits<int>::max();

bool validBlockSizeCode(int code)
{
    return (code >= 1 && code <= 4) || code == 8 || code == 16 || code == 32;
}

// An index record's trailing numbers: unsigned, stored big-endian with the
// top bit inverted like every number in a record.
int indexNumber(const char *data)
{
    return int(qFromBigEndian<quint16>(data) ^ 0x8000);
}

} // namespace

QlPxTable::QlPxTable(const QString &fileName) : m_fileName(fileName)
{
    // Only the header is read now; blocks are read from the file as they
    // are asked for, so that a large table is never held whole.
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        throw QlPxError(QlPxError::FileIo, QStringLiteral("Cannot open the table file \"%1\": %2")
                                               .arg(fileName, file->errorString()));
    if (file->size() > MaxFileSize)
        throw QlPxError(QlPxError::FileCorrupt, QStringLiteral("\"%1\" is larger than any Paradox table (%2 bytes).")
                                                    .arg(fileName).arg(file->size()));
    m_fileSize = file->size();
    // The header's size is a 16-bit count: it lies within the first 64 KiB.
    m_contents = file->read(std::min<qint64>(m_fileSize, 0x10000));
    if (file->error() != QFileDevice::NoError)
        throw QlPxError(QlPxError::FileIo, QStringLiteral("Cannot read the table file \"%1\": %2")
                                               .arg(fileName, file->errorString()));
    m_file = std::move(file);
    parseHeader();
}

QlPxTable::~QlPxTable() = default;

void QlPxTable::parseHeader()
{
    const QByteArray &c = m_contents;
    auto bad = [this](const QString &why) {
        throw QlPxError(QlPxError::HeaderCorrupt,
                        QStringLiteral("The header of \"%1\" is damaged: %2.").arg(m_fileName, why));
    };
    if (c.size() < BaseSize)
        bad(QStringLiteral("the file has only %1 bytes").arg(c.size()));

    QlPxHeaderInfo &h = m_info;
    h.recordSize = u16(c, OffRecordSize);
    h.headerSize = u16(c, OffHeaderSize);
    h.fileType = u8(c, OffFileType);
    h.blockSizeCode = u8(c, OffMaxTableSize);
    h.recordCount = u32(c, OffRecordCount);
    h.usedBlocks = u16(c, OffUsedBlocks);
    h.fileBlocks = u16(c, OffFileBlocks);
    h.firstBlock = u16(c, OffFirstBlock);
    h.lastBlock = u16(c, OffLastBlock);
    h.indexRoot = u16(c, OffIndexRoot);
    h.indexLevels = u8(c, OffIndexLevels);
    h.fieldCount = s16(c, OffFieldCount);
    h.keyFieldCount = s16(c, OffKeyFieldCount);
    h.sortOrder = u8(c, OffSortOrder);
    h.changeCount2 = u8(c, OffChangeCount2);
    h.fileVersionId = u8(c, OffFileVersion);
    h.version = versionOfId(h.fileVersionId);
    h.auxPasswords = u8(c, OffAuxPasswords);
    h.autoIncrement = qint32(u32(c, OffAutoInc));
    h.headerEnd = u16(c, OffHeaderEnd);

    if (h.headerSize < BaseSize)
        bad(QStringLiteral("its size %1 is below %2").arg(h.headerSize).arg(BaseSize));
    if (h.headerSize > c.size())
        bad(QStringLiteral("the file ends after %1 bytes, inside the header of %2 bytes")
                .arg(c.size()).arg(h.headerSize));
    if (h.fileType > 8)
        bad(QStringLiteral("unknown file type %1").arg(h.fileType));
    if (!validBlockSizeCode(h.blockSizeCode))
        bad(QStringLiteral("unknown block size code %1").arg(h.blockSizeCode));
    h.blockSize = h.blockSizeCode * 1024;
    if (h.version == -1)
        bad(QStringLiteral("unknown file version id %1").arg(h.fileVersionId));
    if (h.fieldCount < 1 || h.fieldCount > 255)
        bad(QStringLiteral("%1 fields").arg(h.fieldCount));
    if (h.keyFieldCount < 0 || h.keyFieldCount > h.fieldCount)
        bad(QStringLiteral("%1 key fields of %2").arg(h.keyFieldCount).arg(h.fieldCount));

    const bool index = h.isIndexFile();
    const bool extended = h.version >= 40 && !index;
    int pos = BaseSize;
    auto need = [&](int n, const char *what) {
        if (pos + n > h.headerSize)
            bad(QStringLiteral("the %1 run past the header's end").arg(QLatin1String(what)));
    };
    if (extended) {
        need(ExtSize, "extension");
        h.encryption = u32(c, pos + ExtEncryption);
        h.codePage = u16(c, pos + ExtCodePage);
        pos += ExtSize;
    } else {
        h.encryption = u32(c, OffEncryption1);
    }

    need(2 * h.fieldCount, "field descriptors");
    int bytes = 0;
    for (int i = 0; i < h.fieldCount; ++i) {
        const int type = u8(c, pos + 2 * i);
        const int size = u8(c, pos + 2 * i + 1);
        if (!QlPxFieldTypes::isKnown(type))
            bad(QStringLiteral("field %1 has the unknown type %2").arg(i + 1).arg(type));
        QlPxField field;
        field.type = QlPxFieldType(type);
        field.size = size;
        const int fixed = QlPxFieldTypes::fixedSize(field.type);
        bool sizeOk;
        if (field.type == QlPxFieldType::Bcd)
            sizeOk = size <= 32;
        else if (fixed)
            sizeOk = size == fixed;
        else if (QlPxFieldTypes::isBlob(field.type))
            sizeOk = size >= (field.type == QlPxFieldType::Memo ? 11 : 10);
        else
            sizeOk = size >= 1;
        if (!sizeOk)
            bad(QStringLiteral("field %1 of type %2 has the size %3")
                    .arg(i + 1).arg(QlPxFieldTypes::letter(field.type)).arg(size));
        if (index)
            field.name = QStringLiteral("Key%1").arg(i + 1);
        bytes += field.recordBytes();
        m_fields << field;
    }
    const int expected = index ? h.recordSize - 6 : h.recordSize;
    if (bytes != expected)
        bad(QStringLiteral("the fields take %1 bytes, the header says %2").arg(bytes).arg(expected));
    if (h.recordSize < 1 || h.recordSize + BlockHeaderSize > h.blockSize)
        bad(QStringLiteral("records of %1 bytes do not fit into blocks of %2")
                .arg(h.recordSize).arg(h.blockSize));
    pos += 2 * h.fieldCount;

    // Pointers that only mean something while a program holds the header.
    pos += 4 + (index ? 0 : 4 * h.fieldCount);
    const int nameLength = h.version >= 70 ? TableNameLong : TableNameShort;
    need(nameLength, "table name");
    h.tableName = QlCp1252::toUnicode(QByteArray(c.constData() + pos,
                                                 int(qstrnlen(c.constData() + pos, uint(nameLength)))));
    pos += nameLength;

    auto readName = [&](const char *what) {
        const int room = qMin(h.headerSize - pos, MaxNameLength + 1);
        const int len = int(qstrnlen(c.constData() + pos, uint(qMax(room, 0))));
        if (len >= room)
            bad(QStringLiteral("a %1 is not terminated").arg(QLatin1String(what)));
        const QString name = QlCp1252::toUnicode(QByteArray(c.constData() + pos, len));
        pos += len + 1;
        return name;
    };
    if (!index) {
        for (QlPxField &field : m_fields)
            field.name = readName("field name");
    }
    if (extended) {
        const int numbersAt = BaseSize + u16(c, BaseSize + ExtFieldNumbers);
        const int sortOrderAt = BaseSize + u16(c, BaseSize + ExtSortOrderName);
        if (numbersAt < pos || numbersAt + 2 * h.fieldCount > h.headerSize)
            bad(QStringLiteral("the field numbers are said to lie at %1").arg(numbersAt));
        for (int i = 0; i < h.fieldCount; ++i)
            m_fieldNumbers << u16(c, numbersAt + 2 * i);
        if (sortOrderAt != numbersAt + 2 * h.fieldCount || sortOrderAt >= h.headerSize)
            bad(QStringLiteral("the sort-order name is said to lie at %1").arg(sortOrderAt));
        pos = sortOrderAt;
        h.sortOrderName = readName("sort-order name");
    }
}

QByteArray QlPxTable::headerBytes() const
{
    return m_contents.left(m_info.headerSize);
}

int QlPxTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int QlPxTable::physicalBlockCount() const
{
    return int((m_fileSize - m_info.headerSize) / m_info.blockSize);
}

bool QlPxTable::isTruncated() const
{
    return m_fileSize < qint64(m_info.headerSize) + qint64(m_info.fileBlocks) * m_info.blockSize;
}

void QlPxTable::requirePlain() const
{
    if (m_info.encryption != 0)
        throw QlPxError(QlPxError::Protected,
                        QStringLiteral("The table \"%1\" is password protected: its data blocks are "
                                       "enciphered and cannot be read here.").arg(m_fileName));
}

QByteArray QlPxTable::rawBlock(int n) const
{
    if (n < 1 || n > physicalBlockCount())
        throw QlPxError(QlPxError::FileCorrupt, QStringLiteral("Block %1 of \"%2\" is not in the file "
                                                               "(it holds %3 blocks).")
                                                    .arg(n).arg(m_fileName).arg(physicalBlockCount()));
    const qint64 at = qint64(m_info.headerSize) + qint64(n - 1) * m_info.blockSize;
    QByteArray block;
    if (m_file->seek(at))
        block = m_file->read(m_info.blockSize);
    if (block.size() != m_info.blockSize)
        throw QlPxError(QlPxError::FileIo, QStringLiteral("Cannot read block %1 of \"%2\": %3")
                                               .arg(n).arg(m_fileName, m_file->errorString()));
    return block;
}

QlPxBlockInfo QlPxTable::blockInfo(int n) const
{
    requirePlain();
    const QByteArray block = rawBlock(n);
    QlPxBlockInfo info;
    info.number = n;
    info.offset = m_info.headerSize + qint64(n - 1) * m_info.blockSize;
    info.next = u16(block, 0);
    info.prev = u16(block, 2);
    info.lastRecordOffset = s16(block, 4);
    const int size = m_info.recordSize;
    if (info.lastRecordOffset % size != 0) {
        info.recordCount = -1;
    } else {
        info.recordCount = info.lastRecordOffset / size + 1;
        if (info.recordCount < 0 || BlockHeaderSize + info.recordCount * size > m_info.blockSize)
            info.recordCount = -1;
    }
    return info;
}

QVector<QByteArray> QlPxTable::rawRecords(int n) const
{
    const QlPxBlockInfo info = blockInfo(n);
    if (info.recordCount < 0)
        throw QlPxError(QlPxError::FileCorrupt,
                        QStringLiteral("Block %1 of \"%2\" gives %3 as the offset of its last record, "
                                       "which is not a record of %4 bytes within the block.")
                            .arg(n).arg(m_fileName).arg(info.lastRecordOffset).arg(m_info.recordSize));
    const QByteArray block = rawBlock(n);
    QVector<QByteArray> records;
    for (int i = 0; i < info.recordCount; ++i)
        records << block.mid(BlockHeaderSize + i * m_info.recordSize, m_info.recordSize);
    return records;
}

QVector<int> QlPxTable::blockChain() const
{
    requirePlain();
    QVector<int> chain;
    QSet<int> seen;
    int prev = 0;
    for (int n = m_info.firstBlock; n != 0;) {
        if (n < 1 || n > physicalBlockCount())
            throw QlPxError(QlPxError::FileCorrupt,
                            QStringLiteral("\"%1\": %2 links to block %3, which is not in the file.")
                                .arg(m_fileName,
                                     prev ? QStringLiteral("block %1").arg(prev) : QStringLiteral("the header"))
                                .arg(n));
        if (seen.contains(n))
            throw QlPxError(QlPxError::FileCorrupt,
                            QStringLiteral("\"%1\": the blocks link back to block %2.").arg(m_fileName).arg(n));
        const QlPxBlockInfo info = blockInfo(n);
        if (info.prev != prev)
            throw QlPxError(QlPxError::FileCorrupt,
                            QStringLiteral("\"%1\": block %2 names block %3 as its previous one, not %4.")
                                .arg(m_fileName).arg(n).arg(info.prev).arg(prev));
        seen.insert(n);
        chain << n;
        prev = n;
        n = info.next;
    }
    return chain;
}

const QlPxBlobReader *QlPxTable::blobs() const
{
    if (!m_blobsLoaded) {
        m_blobsLoaded = true;
        const QString name = blobFileName();
        if (!name.isEmpty()) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly))
                throw QlPxError(QlPxError::FileIo, QStringLiteral("Cannot open the memo file \"%1\": %2")
                                                       .arg(name, file.errorString()));
            if (file.size() > MaxFileSize)
                throw QlPxError(QlPxError::MemoCorrupt, QStringLiteral("The memo file \"%1\" is too large (%2 bytes).")
                                                            .arg(name).arg(file.size()));
            m_blobs = std::make_unique<QlPxBlobReader>(file.readAll());
        }
    }
    return m_blobs.get();
}

QString QlPxTable::blobFileName() const
{
    const QString name = QlPx::companionFile(m_fileName, QStringLiteral("MB"));
    return QFileInfo::exists(name) ? name : QString();
}

namespace {

QlPxRecord decodeFields(const QVector<QlPxField> &fields, const QByteArray &raw, const QlPxBlobReader *blobs,
                        QVariant (*decodeFixed)(const QlPxField &, const char *))
{
    QlPxRecord record;
    record.reserve(fields.size());
    const char *data = raw.constData();
    for (const QlPxField &field : fields) {
        if (QlPxFieldTypes::isBlob(field.type))
            record << QlPxBlobField::decode(field, data, blobs);
        else
            record << decodeFixed(field, data);
        data += field.recordBytes();
    }
    return record;
}

} // namespace

QlPxRecord QlPxTable::decodeRecord(const QByteArray &raw) const
{
    return decodeFields(m_fields, raw, blobs(), QlPxCodec::decode);
}

QlPxRecord QlPxTable::decodeRecordWithDayNumbers(const QByteArray &raw) const
{
    return decodeFields(m_fields, raw, blobs(), QlPxCodec::decodeWithDayNumbers);
}

QVariant QlPxTable::decodeBlobField(int field, const char *data) const
{
    return QlPxBlobField::decode(m_fields.at(field), data, blobs());
}

QVector<QlPxRecord> QlPxTable::readAll() const
{
    requirePlain();
    if (isTruncated())
        throw QlPxError(QlPxError::FileCorrupt,
                        QStringLiteral("\"%1\" is cut short: it holds %2 of the %3 blocks its header counts.")
                            .arg(m_fileName).arg(physicalBlockCount()).arg(m_info.fileBlocks));
    QVector<QlPxRecord> records;
    for (int n : blockChain()) {
        for (const QByteArray &raw : rawRecords(n))
            records << decodeRecord(raw);
    }
    if (records.size() != m_info.recordCount)
        throw QlPxError(QlPxError::FileCorrupt,
                        QStringLiteral("\"%1\": the header counts %2 records, the blocks hold %3.")
                            .arg(m_fileName).arg(m_info.recordCount).arg(records.size()));
    return records;
}

QVector<QlPxIndexEntry> QlPxTable::indexEntries(int block) const
{
    if (!m_info.isIndexFile())
        throw QlPxError(QlPxError::IndexCorrupt,
                        QStringLiteral("\"%1\" is not an index file.").arg(m_fileName));
    QVector<QlPxIndexEntry> entries;
    for (const QByteArray &raw : rawRecords(block)) {
        QlPxIndexEntry entry;
        const char *data = raw.constData();
        for (const QlPxField &field : m_fields) {
            entry.key << QlPxCodec::decode(field, data);
            data += field.recordBytes();
        }
        entry.block = indexNumber(data);
        entry.count = indexNumber(data + 2);
        entries << entry;
    }
    return entries;
}
