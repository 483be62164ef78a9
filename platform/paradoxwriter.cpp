// SPDX-License-Identifier: LicenseRef-Proprietary
#include "paradoxwriter.h"

#include "paradoxblob.h"
#include "paradoxerror.h"
#include "paradoxlayout.h"
#include "paradoxtable.h"
#include "paradoxutil.h"
#include "qlcp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

using namespace QlPxLayout;

namespace {

// Turns a table definition and records into the files of a Paradox table: the table, its memo file
// and its primary index. QlPxWriter::build() takes all records at once, encodes them, sorts those
// of a keyed table and lays everything out in memory, and write() saves the result.
// QlPxStreamWriter handles tables without key and holds one data block at a time; records come
// through append(), or through beginRecord(), the setters and endRecord(), and finish() completes
// the header and commits. Both ways share the field checks, block size choice, table header and
// record encoding.
constexpr quint8 FileVersionId = 12;     // version 7 format
constexpr int HeaderUnit = 0x800;
constexpr quint8 SortOrderAnsi = 0x62;
const char SortOrderName[] = "ANSIINTL";  // Windows ANSI (1252) with its sort order
constexpr quint16 CodePage = 1252;
constexpr int MaxFieldName = 25;

[[noreturn]] void unsupported(const QString &why)
{
    throw QlPxError(QlPxError::Unsupported, why);
}

// Kinds refused here stop checkedFields(), so both writers reject such a definition before a file
// is opened.
bool writable(QlPxFieldType type)
{
    switch (type) {
    case QlPxFieldType::FmtMemo:
    case QlPxFieldType::Ole:
    case QlPxFieldType::Graphic:
    case QlPxFieldType::Bcd:
        return false;
    default:
        return true;
    }
}

// Checks the structure and answers the fields with their descriptor sizes.
QVector<QlPxField> checkedFields(const QlPxTableDef &def)
{
    if (def.fields.isEmpty() || def.fields.size() > 255)
        unsupported(QStringLiteral("A table needs 1 to 255 fields, not %1.").arg(def.fields.size()));
    if (def.keyFieldCount < 0 || def.keyFieldCount > def.fields.size())
        unsupported(QStringLiteral("%1 key fields for %2 fields.").arg(def.keyFieldCount).arg(def.fields.size()));
    QVector<QlPxField> fields;
    QSet<QString> names;
    for (int i = 0; i < def.fields.size(); ++i) {
        // A copy, because the size is replaced below for types whose width is fixed.
        QlPxField f = def.fields.at(i);
        const QString what = QStringLiteral("Field \"%1\"").arg(f.name);
        if (f.name.isEmpty() || f.name.size() > MaxFieldName || !QlCp1252::canEncode(f.name)
            || f.name.contains(QChar(0)))
            unsupported(QStringLiteral("%1: a field name has 1 to %2 Windows-1252 characters.")
                            .arg(what).arg(MaxFieldName));
        // Names are compared in lower case, since QlPxTable::fieldIndex() ignores case too: "Name"
        // and "NAME" in one table could not be told apart.
        if (names.contains(f.name.toLower()))
            unsupported(QStringLiteral("%1 appears twice.").arg(what));
        names.insert(f.name.toLower());
        if (!writable(f.type))
            unsupported(QStringLiteral("%1: fields of type %2 are not written.")
                            .arg(what, QlPxFieldTypes::letter(f.type)));
        // Zero means that the type has no fixed width and the size given in the definition counts,
        // within the limits checked below.
        const int fixed = QlPxFieldTypes::fixedSize(f.type);
        if (fixed) {
            f.size = fixed;
        } else if (f.type == QlPxFieldType::Memo) {
            // The size includes 10 bytes besides the text kept in the record, so 11 stands for 1
            // byte of text and 250 for 240. A blob may keep none, which is why its lower limit is
            // 10.
            if (f.size < 11 || f.size > 250)
                unsupported(QStringLiteral("%1: a memo keeps 1 to 240 bytes in the record.").arg(what));
        } else if (f.type == QlPxFieldType::Blob) {
            if (f.size < 10 || f.size > 250)
                unsupported(QStringLiteral("%1: a blob keeps 0 to 240 bytes in the record.").arg(what));
        } else if (f.size < 1 || f.size > 255) {
            unsupported(QStringLiteral("%1: the size must be 1 to 255, not %2.").arg(what).arg(f.size));
        }
        // The key order and the index are taken from the record bytes alone, and a memo or blob
        // has only the start of its value there.
        if (i < def.keyFieldCount && QlPxFieldTypes::isBlob(f.type))
            unsupported(QStringLiteral("%1: a memo or blob field cannot be part of the key.").arg(what));
        fields << f;
    }
    return fields;
}

// Block numbers are 16-bit.
constexpr qint64 MaxBlocks = 0xFFFF;

// Number of blocks that hold the records, rounded up: with 10 records to a block, 25 records give
// (25 + 9) / 10 = 3, and no records give 0. A block must have room for at least one record, or
// this divides by zero; chooseBlockSizeCode() sees to that.
qint64 blocksFor(qint64 records, int recordSize, int code)
{
    const qint64 perBlock = (code * 1024 - BlockHeaderSize) / recordSize;
    return (records + perBlock - 1) / perBlock;
}

// The block size for records records of recordSize bytes: the one the
// definition names, or of 4 to 32 KiB the one that holds them in the fewest
// bytes within the blocks a table can have (the smaller of two alike): a
// block holds whole records, and what is left of it stays empty. For more
// records than even blocks of 32 KiB hold, 32 KiB: the writer refuses them
// when they come.
int chooseBlockSizeCode(const QlPxTableDef &def, int recordSize, qint64 records)
{
    // A size named in the definition is kept even where another would waste less; it is only
    // checked for being known and for holding one record.
    if (def.blockSizeCode != 0) {
        const int c = def.blockSizeCode;
        if (!((c >= 1 && c <= 4) || c == 8 || c == 16 || c == 32))
            unsupported(QStringLiteral("Unknown block size code %1.").arg(c));
        if (recordSize + BlockHeaderSize > c * 1024)
            unsupported(QStringLiteral("Records of %1 bytes do not fit into blocks of %2 KiB.")
                            .arg(recordSize).arg(c));
        return c;
    }
    if (recordSize + BlockHeaderSize > 32 * 1024)
        unsupported(QStringLiteral("Records of %1 bytes are too long for a table.").arg(recordSize));
    // Stays at 32 when no size keeps the table within MaxBlocks.
    int best = 32;
    qint64 fewest = std::numeric_limits<qint64>::max();
    for (int c : {4, 8, 16, 32}) {
        if (recordSize + BlockHeaderSize > c * 1024)
            continue;
        const qint64 blocks = blocksFor(records, recordSize, c);
        // Sizes are compared in KiB. If 4 KiB blocks need 10 (40 KiB) and 8 KiB blocks need 5
        // (also 40 KiB), the strict comparison keeps 4. With no records each candidate costs 0, so
        // the smallest block that holds one record is taken.
        if (blocks <= MaxBlocks && blocks * c < fewest) {
            best = c;
            fewest = blocks * c;
        }
    }
    return best;
}

[[noreturn]] void tooManyBlocks(qint64 records, int recordSize, int code)
{
    unsupported(QStringLiteral("%1 records of %2 bytes need more blocks of %3 KiB than a table can have.")
                    .arg(records).arg(recordSize).arg(code));
}

// Gives exactly TableNameLong bytes, so that what follows the name in a header starts at the same
// distance for any name. Cutting to one byte less leaves room for at least one terminating zero.
QByteArray tableNameBytes(const QString &name)
{
    QByteArray bytes = QlCp1252::fromUnicode(name).left(TableNameLong - 1);
    bytes.append(QByteArray(TableNameLong - bytes.size(), '\0'));
    return bytes;
}

// Lays data blocks out one after the other, each linked to its neighbours.
QByteArray buildBlocks(const QVector<QByteArray> &records, int recordSize, int blockSize,
                       QVector<int> *firstRecordOfBlock)
{
    // With 10 records to a block, 25 records make three blocks that start at records 0, 10 and 20;
    // the last holds 5. Those starts go to firstRecordOfBlock, from which buildIndex() makes its
    // lowest level. No records give no blocks and an empty result.
    const int perBlock = (blockSize - BlockHeaderSize) / recordSize;
    const int blocks = int((records.size() + perBlock - 1) / perBlock);
    QByteArray data(qsizetype(blocks) * blockSize, '\0');
    for (int b = 0; b < blocks; ++b) {
        const int first = b * perBlock;
        const int count = qMin(perBlock, int(records.size()) - first);
        const int at = b * blockSize;
        // Blocks are numbered from 1 while b counts from 0, so the next block is b + 2 and the
        // previous one b. Zero ends the chain at both sides, which b gives by itself for the first
        // block.
        put16(data, at, b + 1 < blocks ? quint16(b + 2) : 0);
        put16(data, at + 2, quint16(b));
        // Holds the offset of the last record, not a count: 5 records of 20 bytes give 80. The
        // largest block is 32 KiB, so the value fits a signed 16-bit number.
        put16(data, at + 4, quint16(qint16((count - 1) * recordSize)));
        for (int i = 0; i < count; ++i)
            std::memcpy(data.data() + at + BlockHeaderSize + i * recordSize,
                        records.at(first + i).constData(), size_t(recordSize));
        if (firstRecordOfBlock)
            *firstRecordOfBlock << first;
    }
    return data;
}

// Common part of table and index headers.
QByteArray baseHeader(int recordSize, int fileType, int blockSizeCode, qint64 records, int blocks,
                      int fields, int keyFields, int changeCount)
{
    // Starts as zeros, so a field not set here or by the caller reads as 0. The header's own size
    // and its used end are left to the callers, who know them only after appending the rest.
    QByteArray h(BaseSize, '\0');
    put16(h, OffRecordSize, quint16(recordSize));
    put8(h, OffFileType, quint8(fileType));
    put8(h, OffMaxTableSize, quint8(blockSizeCode));
    put32(h, OffRecordCount, quint32(records));
    put16(h, OffUsedBlocks, quint16(blocks));
    put16(h, OffFileBlocks, quint16(blocks));
    // The blocks lie in chain order without unused ones between them, so the first is 1, the last
    // equals the count, and the used and file counts agree. An empty table has 0 for all of them.
    put16(h, OffFirstBlock, blocks > 0 ? 1 : 0);
    put16(h, OffLastBlock, quint16(blocks));
    put16(h, OffFieldCount, quint16(fields));
    put16(h, OffKeyFieldCount, quint16(keyFields));
    put8(h, OffSortOrder, SortOrderAnsi);
    put8(h, OffChangeCount1, 1);
    put8(h, OffChangeCount2, quint8(changeCount));
    put8(h, OffFileVersion, FileVersionId);
    put16(h, OffMaxBlocks, quint16(blocks));
    put16(h, OffUnknown3E, 0x1F0F);
    return h;
}

// Rounds up to whole units of 2048 bytes: 2048 stays 2048, 2049 becomes 4096.
int roundUpHeader(int used)
{
    return ((used + HeaderUnit - 1) / HeaderUnit) * HeaderUnit;
}

// The key bytes of a record: the first key fields, encoded so that they sort
// like their values.
QByteArray keyOf(const QByteArray &record, int keyBytes)
{
    return record.left(keyBytes);
}

// Builds the index file from the bottom up. It relies on records sorted by key and on
// firstRecordOfBlock and recordsPerBlock describing the same blocks as the table file, since
// entries refer to data blocks by number. An empty table gives an index of its header alone, with
// root and levels 0.
QByteArray buildIndex(const QVector<QlPxField> &keyFields, const QString &tableName,
                      const QVector<QByteArray> &records, const QVector<int> &firstRecordOfBlock,
                      int recordsPerBlock, int blockSizeCode, int changeCount)
{
    int keyBytes = 0;
    for (const QlPxField &f : keyFields)
        keyBytes += f.recordBytes();
    // Three numbers of two bytes follow the key in an entry: block, record count and a zero.
    const int entrySize = keyBytes + 6;
    const int blockSize = blockSizeCode * 1024;
    const int perBlock = (blockSize - BlockHeaderSize) / entrySize;
    // With one entry to a block, each level would need as many blocks as the one below, and the
    // loop would never get down to a single root.
    if (perBlock < 2)
        unsupported(QStringLiteral("A key of %1 bytes is too long for index blocks of %2 KiB.")
                        .arg(keyBytes).arg(blockSizeCode));

    auto number = [](quint16 v) {
        QByteArray b(2, '\0');
        // Index numbers are stored big-endian with the top bit flipped, so 1 becomes the bytes 80
        // 01 and 0 becomes 80 00. The block headers below go through put16() instead.
        qToBigEndian<quint16>(quint16(v ^ 0x8000), b.data());
        return b;
    };
    struct Entry { QByteArray key; int block; int count; };

    // Level 1: one entry per data block; each higher level indexes the blocks
    // of the level below until one block, the root, holds them all.
    QVector<Entry> level;
    for (int b = 0; b < firstRecordOfBlock.size(); ++b) {
        const int first = firstRecordOfBlock.at(b);
        // The last data block may be partly filled: of 25 records at 10 to a block, the third
        // entry counts 5.
        const int count = qMin(recordsPerBlock, int(records.size()) - first);
        level.push_back({keyOf(records.at(first), keyBytes), b + 1, count});
    }
    QByteArray blocks;
    int blockCount = 0;
    int levels = 0;
    int root = 0;
    qint64 entries = 0;
    // Levels are appended one after another, so the root comes last. With 100 entries to a block
    // and 250 data blocks, the first level takes blocks 1 to 3 and the second one block, 4, which
    // becomes the root with two levels.
    while (!level.isEmpty()) {
        ++levels;
        const int n = int((level.size() + perBlock - 1) / perBlock);
        const int firstBlock = blockCount + 1;
        QVector<Entry> upper;
        for (int b = 0; b < n; ++b) {
            QByteArray block(blockSize, '\0');
            const int from = b * perBlock;
            const int count = qMin(perBlock, int(level.size()) - from);
            // Neighbour links stay within a level: its first block has no previous and its last no
            // next, though blocks of other levels lie beside them in the file.
            put16(block, 0, b + 1 < n ? quint16(firstBlock + b + 1) : 0);
            put16(block, 2, b > 0 ? quint16(firstBlock + b - 1) : 0);
            put16(block, 4, quint16(qint16((count - 1) * entrySize)));
            int total = 0;
            for (int i = 0; i < count; ++i) {
                const Entry &e = level.at(from + i);
                const QByteArray rec = e.key + number(quint16(e.block))
                                       + number(quint16(qMin(e.count, 0xFFFF))) + number(0);
                std::memcpy(block.data() + BlockHeaderSize + i * entrySize, rec.constData(),
                            size_t(entrySize));
                total += e.count;
            }
            blocks += block;
            entries += count;
            // The block goes into the level above under the key of its first entry, with the
            // number of all records below it.
            upper.push_back({level.at(from).key, firstBlock + b, total});
        }
        blockCount += n;
        if (n == 1) {
            root = blockCount;
            break;
        }
        level = upper;
    }

    // Header: the key fields' descriptors, the table-name pointer and name;
    // index files carry no field names.
    QByteArray h = baseHeader(entrySize, 1, blockSizeCode, entries, blockCount,
                              int(keyFields.size()), 0, changeCount);
    put16(h, OffIndexRoot, quint16(root));
    put8(h, OffIndexLevels, quint8(levels));
    for (const QlPxField &f : keyFields) {
        h.append(char(f.type));
        h.append(char(f.size));
    }
    h.append(QByteArray(4, '\0'));
    h.append(tableNameBytes(tableName));
    // Taken before the padding, so that it marks the end of the used part; the header size is the
    // rounded figure. Swapping these steps would make both the same.
    put16(h, OffHeaderEnd, quint16(h.size()));
    const int headerSize = roundUpHeader(int(h.size()));
    put16(h, OffHeaderSize, quint16(headerSize));
    h.append(QByteArray(headerSize - h.size(), '\0'));
    return h + blocks;
}

// The table file's header, padded to whole header units. Its size depends
// on the structure only, not on the records.
QByteArray tableHeader(const QlPxTableDef &def, const QVector<QlPxField> &fields, int recordSize, int code,
                       qint64 recordCount, int blockCount, qint64 autoInc)
{
    // The file type tells a keyed table (0) from one without key (2), which is how
    // QlPxHeaderInfo::isKeyed() sees it later.
    QByteArray h = baseHeader(recordSize, def.keyFieldCount > 0 ? 0 : 2, code, recordCount,
                              blockCount, int(fields.size()), def.keyFieldCount, def.changeCount);
    // Versions from 4.0 keep the password code in the extension and this mark
    // in the old place.
    put32(h, OffEncryption1, 0xFF00FF00u);
    put32(h, OffAutoInc, quint32(autoInc));

    QByteArray ext(ExtSize, '\0');
    put16(ext, ExtFileVersion2, 0x0100 | FileVersionId);
    put16(ext, ExtFileVersion3, 0x0100 | FileVersionId);
    // One above the highest field number in use: five fields are numbered 1 to 5 below and this
    // becomes 6.
    put16(ext, ExtHighFieldId, quint16(fields.size() + 1));
    put16(ext, ExtCodePage, CodePage);
    h += ext;

    for (const QlPxField &f : fields) {
        h.append(char(f.type));
        h.append(char(f.size));
    }
    h.append(QByteArray(4 + 4 * int(fields.size()), '\0'));   // pointers of a loaded header
    h.append(tableNameBytes(def.tableName));
    for (const QlPxField &f : fields) {
        h.append(QlCp1252::fromUnicode(f.name));
        h.append('\0');
    }
    // Positions in the extension count from its own start, not from the file's. The current length
    // is where the next part begins, so it has to be noted before the field numbers are appended;
    // the same goes for the sort order name further down.
    put16(h, BaseSize + ExtFieldNumbers, quint16(h.size() - BaseSize));
    for (int i = 0; i < fields.size(); ++i) {
        QByteArray n(2, '\0');
        put16(n, 0, quint16(i + 1));
        h.append(n);
    }
    put16(h, BaseSize + ExtSortOrderName, quint16(h.size() - BaseSize));
    h.append(SortOrderName, int(sizeof SortOrderName));   // with its terminating zero
    put16(h, OffHeaderEnd, quint16(h.size()));
    const int headerSize = roundUpHeader(int(h.size()));
    put16(h, OffHeaderSize, quint16(headerSize));
    h.append(QByteArray(headerSize - h.size(), '\0'));

    return h;
}

// Encodes one record (as many values as fields) into data.
void encodeRecord(const QVector<QlPxField> &fields, const QlPxRecord &rec, char *data, QlPxBlobWriter &blobWriter)
{
    for (int i = 0; i < fields.size(); ++i) {
        const QlPxField &f = fields.at(i);
        if (QlPxFieldTypes::isBlob(f.type))
            QlPxBlobField::encode(f, rec.at(i), data, blobWriter);
        else
            QlPxCodec::encode(f, rec.at(i), data);
        data += f.recordBytes();
    }
}

// Removes the files of an older table under this name that would no longer
// fit the new one: a memo file or primary index it does not need, and
// secondary indexes.
void removeStaleFiles(const QString &fileName, bool hasBlobs, bool hasIndex)
{
    // companionFile() answers a name even when no such file exists, hence the exists() tests
    // below.
    const QString blobName = QlPx::companionFile(fileName, QStringLiteral("MB"));
    const QString indexName = QlPx::companionFile(fileName, QStringLiteral("PX"));
    const QFileInfo info(fileName);
    QStringList stale;
    if (!hasBlobs && QFileInfo::exists(blobName))
        stale << blobName;
    if (!hasIndex && QFileInfo::exists(indexName))
        stale << indexName;
    // Matches secondary index names such as "orders.X01" or "orders.YG0" in any case. The base
    // name is escaped so that a dot or bracket in it is taken literally and files of other tables
    // are not removed.
    const QRegularExpression secondary(
        QStringLiteral("^%1\\.(X|Y)(G[0-9A-F]|[0-9A-F]{2})$")
            .arg(QRegularExpression::escape(info.completeBaseName())),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &entry : info.dir().entryList(QDir::Files)) {
        if (secondary.match(entry).hasMatch())
            stale << info.dir().filePath(entry);
    }
    for (const QString &name : stale) {
        if (!QFile::remove(name))
            throw QlPxError(QlPxError::FileIo,
                            QStringLiteral("Cannot remove the outdated file \"%1\".").arg(name));
    }
}

} // namespace

// Produces the files in memory without touching the disk, so a refused definition or record
// changes nothing there. Numbers are filled in first, then records are encoded, sorted when keyed,
// and laid out in blocks; the index comes last because it needs the sorted records and the start
// of each block.
QlPxFileSet QlPxWriter::build(const QlPxTableDef &def, const QVector<QlPxRecord> &input)
{
    const QVector<QlPxField> fields = checkedFields(def);
    int recordSize = 0;
    bool hasBlobs = false;
    for (const QlPxField &f : fields) {
        recordSize += f.recordBytes();
        hasBlobs = hasBlobs || QlPxFieldTypes::isBlob(f.type);
    }
    const int code = chooseBlockSizeCode(def, recordSize, input.size());
    const int blockSize = code * 1024;

    // Autoincrement fields: numbers given are kept, missing ones continue
    // after the highest.
    QVector<QlPxRecord> records = input;
    qint64 autoInc = 0;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).type != QlPxFieldType::AutoInc)
            continue;
        // Numbers given as 5, missing, 3, missing become 5, 6, 3, 7. Starting from 0 makes the
        // first number 1 when none is given. Record lengths are not checked yet at this point, so
        // both loops test the index themselves.
        qint64 highest = 0;
        for (const QlPxRecord &r : records) {
            if (i < r.size() && r.at(i).isValid() && !r.at(i).isNull())
                highest = qMax<qint64>(highest, r.at(i).toLongLong());
        }
        for (QlPxRecord &r : records) {
            if (i < r.size() && (!r.at(i).isValid() || r.at(i).isNull())) {
                // Checked before counting on, so that no given number, however
                // large, makes the count overflow.
                if (highest >= 0x7FFFFFFF)
                    unsupported(QStringLiteral("The autoincrement numbers run past the largest integer."));
                r[i] = QVariant(int(++highest));
            }
        }
        // The header has one counter for the whole table, so it takes the highest number of all
        // autoincrement fields.
        autoInc = qMax(autoInc, highest);
    }
    // Catches a given number that is too large when no missing one followed it up in the loop
    // above.
    if (autoInc > 0x7FFFFFFF)
        unsupported(QStringLiteral("The autoincrement numbers run past the largest integer."));

    QlPxBlobWriter blobWriter;
    QVector<QByteArray> encoded;
    encoded.reserve(records.size());
    for (int r = 0; r < records.size(); ++r) {
        const QlPxRecord &rec = records.at(r);
        if (rec.size() != fields.size())
            unsupported(QStringLiteral("Record %1 has %2 values for %3 fields.")
                            .arg(r + 1).arg(rec.size()).arg(fields.size()));
        QByteArray bytes(recordSize, '\0');
        // Encoding comes before sorting, so blobWriter receives the values in the order of the
        // input, whatever order the records end up in.
        encodeRecord(fields, rec, bytes.data(), blobWriter);
        encoded << bytes;
    }

    int keyBytes = 0;
    for (int i = 0; i < def.keyFieldCount; ++i)
        keyBytes += fields.at(i).recordBytes();
    if (def.keyFieldCount > 0) {
        // The stored bytes of numbers and dates sort like their values, so
        // the key order is the order of the key bytes.
        std::stable_sort(encoded.begin(), encoded.end(), [keyBytes](const QByteArray &a, const QByteArray &b) {
            return std::memcmp(a.constData(), b.constData(), size_t(keyBytes)) < 0;
        });
        // After sorting, equal keys lie next to each other, so comparing neighbours finds every
        // duplicate.
        for (int i = 1; i < encoded.size(); ++i) {
            if (std::memcmp(encoded.at(i - 1).constData(), encoded.at(i).constData(), size_t(keyBytes)) == 0)
                throw QlPxError(QlPxError::KeyViolation,
                                QStringLiteral("Two records have the same key in table \"%1\".")
                                    .arg(def.tableName));
        }
    }

    // Checked before the layout, because a block number above 65535 would wrap in the 16-bit
    // links.
    if (blocksFor(encoded.size(), recordSize, code) > MaxBlocks)
        tooManyBlocks(encoded.size(), recordSize, code);
    QVector<int> firstRecordOfBlock;
    const QByteArray blocks = buildBlocks(encoded, recordSize, blockSize, &firstRecordOfBlock);
    const int blockCount = int(firstRecordOfBlock.size());

    const QByteArray h = tableHeader(def, fields, recordSize, code, encoded.size(), blockCount, autoInc);

    QlPxFileSet files;
    files.table = h + blocks;
    if (hasBlobs)
        files.blobs = blobWriter.contents();
    // Built for a keyed table even when it has no records, so that write() does not take the index
    // for unneeded and remove it.
    if (def.keyFieldCount > 0)
        files.index = buildIndex(fields.mid(0, def.keyFieldCount), def.tableName, encoded,
                                 firstRecordOfBlock, (blockSize - BlockHeaderSize) / recordSize, code,
                                 def.changeCount);
    return files;
}

void QlPxWriter::write(const QString &fileName, const QlPxTableDef &definition,
                       const QVector<QlPxRecord> &records)
{
    QlPxTableDef def = definition;
    if (def.tableName.isEmpty())
        def.tableName = QFileInfo(fileName).completeBaseName();
    // Done before any file is opened, so an error in the data leaves the files on disk as they
    // are.
    const QlPxFileSet files = build(def, records);

    // Takes the name of an existing file in whatever case it has, so that it is replaced and no
    // second one appears beside it.
    const QString blobName = QlPx::companionFile(fileName, QStringLiteral("MB"));
    const QString indexName = QlPx::companionFile(fileName, QStringLiteral("PX"));
    struct Target { QString name; const QByteArray *bytes; };
    QVector<Target> targets{{fileName, &files.table}};
    if (!files.blobs.isEmpty())
        targets.push_back({blobName, &files.blobs});
    if (!files.index.isEmpty())
        targets.push_back({indexName, &files.index});

    // Every file is written beside its target first and only then put in its
    // place, so that a full disk leaves the old family untouched.
    std::vector<std::unique_ptr<QSaveFile>> saves;
    // An error here destroys the savers made so far, and a QSaveFile that was not committed
    // discards its temporary file.
    for (const Target &t : targets) {
        auto save = std::make_unique<QSaveFile>(t.name);
        if (!save->open(QIODevice::WriteOnly) || save->write(*t.bytes) != t.bytes->size())
            throw QlPxError(QlPxError::FileIo, QStringLiteral("Cannot write \"%1\": %2")
                                                   .arg(t.name, save->errorString()));
        saves.push_back(std::move(save));
    }
    for (auto &save : saves) {
        if (!save->commit())
            throw QlPxError(QlPxError::FileIo, QStringLiteral("Cannot write \"%1\": %2")
                                                   .arg(save->fileName(), save->errorString()));
    }

    // Comes after the commits, so the old index and memo files are still there if writing fails.
    removeStaleFiles(fileName, !files.blobs.isEmpty(), !files.index.isEmpty());
}

// State of a table being streamed. At most one block is held here; earlier ones are already in the
// temporary file. Outside a record open is null. Once failed or finished is set, append(),
// beginRecord(), endRecord() and finish() refuse to go on.
struct QlPxStreamWriter::Data
{
    QString fileName;
    QlPxTableDef def;
    QVector<QlPxField> fields;
    bool hasBlobs = false;
    int recordSize = 0;
    int code = 0;
    int blockSize = 0;
    int perBlock = 0;
    qint64 autoInc = 0;
    qint64 records = 0;
    int blocksWritten = 0;
    // The block being filled and how many records it holds.
    QByteArray block;
    int inBlock = 0;
    QVector<int> offsets;            // of each field within a record
    QVector<int> autoIncFields;
    // The record being filled value by value, and which of the
    // autoincrement fields it was given.
    char *open = nullptr;
    QVector<bool> autoIncSet;
    QlPxBlobWriter blobWriter;
    std::unique_ptr<QSaveFile> table;
    // Not cleared again: a record that broke off may have left bytes in the block or the memo
    // contents that cannot be taken back.
    bool failed = false;
    bool finished = false;

    [[noreturn]] void fileError(QFileDevice &file)
    {
        failed = true;
        throw QlPxError(QlPxError::FileIo, QStringLiteral("Cannot write \"%1\": %2")
                                               .arg(file.fileName(), file.errorString()));
    }

    // Writes the block being filled as block number blocksWritten + 1.
    void flushBlock(bool last)
    {
        const int b = blocksWritten;
        // Needs at least one record in the block and must be told whether it is the last, since
        // the link to the next block is written now and not revisited. Therefore a full block
        // waits until another record arrives or finish() is called.
        put16(block, 0, last ? 0 : quint16(b + 2));
        put16(block, 2, quint16(b));
        put16(block, 4, quint16(qint16((inBlock - 1) * recordSize)));
        if (table->write(block) != block.size())
            fileError(*table);
        ++blocksWritten;
        // Blank again for the next records, because beginRecord() counts on zeros where a field is
        // not set.
        block.fill('\0');
        inBlock = 0;
    }
};

QlPxStreamWriter::QlPxStreamWriter(const QString &fileName, const QlPxTableDef &definition,
                                   qint64 expectedRecords)
    : d(std::make_unique<Data>())
{
    d->fileName = fileName;
    d->def = definition;
    if (d->def.tableName.isEmpty())
        d->def.tableName = QFileInfo(fileName).completeBaseName();
    if (d->def.keyFieldCount != 0)
        unsupported(QStringLiteral("A keyed table is sorted before it is written; it cannot be written "
                                   "record by record."));
    d->fields = checkedFields(d->def);
    for (int i = 0; i < d->fields.size(); ++i) {
        const QlPxField &f = d->fields.at(i);
        // Noted before the field's own size is added: fields of 10, 4 and 8 bytes start at 0, 10
        // and 14, and the record takes 22.
        d->offsets.append(d->recordSize);
        if (f.type == QlPxFieldType::AutoInc)
            d->autoIncFields.append(i);
        d->recordSize += f.recordBytes();
        d->hasBlobs = d->hasBlobs || QlPxFieldTypes::isBlob(f.type);
    }
    // The expected number only steers the choice of the block size. More records may follow, as
    // long as the blocks chosen here stay within MaxBlocks.
    d->code = chooseBlockSizeCode(d->def, d->recordSize, expectedRecords);
    d->blockSize = d->code * 1024;
    d->perBlock = (d->blockSize - BlockHeaderSize) / d->recordSize;
    d->block = QByteArray(d->blockSize, '\0');

    // The header's size does not depend on the records: its place is kept
    // now and it is written with the counts at the end.
    const QByteArray header = tableHeader(d->def, d->fields, d->recordSize, d->code, 0, 0, 0);
    // Blocks go to a temporary file; a table already under this name stays readable until finish()
    // commits.
    d->table = std::make_unique<QSaveFile>(fileName);
    if (!d->table->open(QIODevice::WriteOnly))
        d->fileError(*d->table);
    if (d->table->write(header) != header.size())
        d->fileError(*d->table);
}

QlPxStreamWriter::~QlPxStreamWriter()
{
    // Dropping the writer before finish() gives up the temporary file and keeps the old table.
    if (d->table && !d->finished)
        d->table->cancelWriting();
}

void QlPxStreamWriter::append(const QlPxRecord &record)
{
    if (d->failed || d->finished || d->open)
        throw QlPxError(QlPxError::Unsupported, QStringLiteral("The table \"%1\" is no longer being written.")
                                                    .arg(d->fileName));
    if (record.size() != d->fields.size()) {
        d->failed = true;
        unsupported(QStringLiteral("Record %1 has %2 values for %3 fields.")
                        .arg(d->records + 1).arg(record.size()).arg(d->fields.size()));
    }
    // Anything thrown while the record is taken in ends the whole table, since part of the record
    // may already be in the block.
    try {
        for (int i = 0; i < d->fields.size(); ++i) {
            if (d->fields.at(i).type != QlPxFieldType::AutoInc)
                continue;
            // Missing numbers would continue after the highest of all
            // records, which is not known yet.
            if (!record.at(i).isValid() || record.at(i).isNull())
                unsupported(QStringLiteral("Record %1 has no autoincrement number in field \"%2\".")
                                .arg(d->records + 1).arg(d->fields.at(i).name));
            d->autoInc = qMax<qint64>(d->autoInc, record.at(i).toLongLong());
            if (d->autoInc > 0x7FFFFFFF)
                unsupported(QStringLiteral("The autoincrement numbers run past the largest integer."));
        }
        // Only now is it certain that the full block has a successor. This has to come before the
        // test below, which looks at the empty block and the number of blocks written.
        if (d->inBlock == d->perBlock)
            d->flushBlock(false);
        if (d->inBlock == 0 && d->blocksWritten >= MaxBlocks)
            tooManyBlocks(d->records + 1, d->recordSize, d->code);
        encodeRecord(d->fields, record, d->block.data() + BlockHeaderSize + d->inBlock * d->recordSize,
                     d->blobWriter);
    } catch (...) {
        d->failed = true;
        throw;
    }
    // Counted only once encoded completely; until then the messages name the record as records +
    // 1.
    ++d->inBlock;
    ++d->records;
}

// Makes room for a record and points open at its place in the block, after the same flush and
// limit checks as append(). The record counts only from endRecord() on.
void QlPxStreamWriter::beginRecord()
{
    if (d->failed || d->finished || d->open)
        throw QlPxError(QlPxError::Unsupported, QStringLiteral("The table \"%1\" is no longer being written.")
                                                    .arg(d->fileName));
    try {
        if (d->inBlock == d->perBlock)
            d->flushBlock(false);
        if (d->inBlock == 0 && d->blocksWritten >= MaxBlocks)
            tooManyBlocks(d->records + 1, d->recordSize, d->code);
    } catch (...) {
        d->failed = true;
        throw;
    }
    // The block is blank where no record was put yet.
    d->open = d->block.data() + BlockHeaderSize + d->inBlock * d->recordSize;
    // Resizes the marks to the number of autoincrement fields and clears those of the record
    // before.
    d->autoIncSet.fill(false, d->autoIncFields.size());
}

namespace {

// The field of the record being filled, checked.
template <typename Fn>
void fillField(bool &failed, char *open, const QVector<QlPxField> &fields, int field, const QString &fileName, Fn fn)
{
    // Calling a setter outside a record throws without marking the table as failed, since nothing
    // has been changed. An error from here on, be it a bad index or a value that does not fit,
    // does mark it.
    if (!open || failed)
        throw QlPxError(QlPxError::Unsupported, QStringLiteral("No record of \"%1\" is being filled.").arg(fileName));
    try {
        if (field < 0 || field >= fields.size())
            unsupported(QStringLiteral("Field index %1 of %2 fields.").arg(field).arg(fields.size()));
        fn(fields.at(field));
    } catch (...) {
        failed = true;
        throw;
    }
}

} // namespace

void QlPxStreamWriter::setInteger(int field, qint64 value)
{
    fillField(d->failed, d->open, d->fields, field, d->fileName, [&](const QlPxField &f) {
        if (f.type == QlPxFieldType::AutoInc) {
            d->autoInc = qMax<qint64>(d->autoInc, value);
            if (d->autoInc > 0x7FFFFFFF)
                unsupported(QStringLiteral("The autoincrement numbers run past the largest integer."));
            // The marks run parallel to autoIncFields, not to the fields: if fields 2 and 5 are
            // autoincrement fields, field 5 has mark 1.
            d->autoIncSet[d->autoIncFields.indexOf(field)] = true;
        }
        if (QlPxFieldTypes::isBlob(f.type))
            QlPxBlobField::encode(f, QVariant(qlonglong(value)), d->open + d->offsets.at(field), d->blobWriter);
        else
            QlPxCodec::encodeInteger(f, value, d->open + d->offsets.at(field));
    });
}

void QlPxStreamWriter::setNumber(int field, double value)
{
    fillField(d->failed, d->open, d->fields, field, d->fileName, [&](const QlPxField &f) {
        if (f.type == QlPxFieldType::AutoInc) {
            // Goes through setInteger() so that the highest number and the mark are kept there
            // alone. The conversion drops the fraction, so 7.9 is stored as 7.
            setInteger(field, qint64(value));
            return;
        }
        if (QlPxFieldTypes::isBlob(f.type))
            QlPxBlobField::encode(f, QVariant(value), d->open + d->offsets.at(field), d->blobWriter);
        else
            QlPxCodec::encodeNumber(f, value, d->open + d->offsets.at(field));
    });
}

void QlPxStreamWriter::setBytes(int field, const char *bytes, qsizetype size)
{
    // Memo and blob values and those held in the record take different encoders. This way sets no
    // autoincrement mark, so for such a field endRecord() still asks for a number given by
    // setInteger() or setNumber().
    fillField(d->failed, d->open, d->fields, field, d->fileName, [&](const QlPxField &f) {
        char *at = d->open + d->offsets.at(field);
        if (QlPxFieldTypes::isBlob(f.type)) {
            if (f.type != QlPxFieldType::Memo && f.type != QlPxFieldType::Blob)
                unsupported(QStringLiteral("Field \"%1\": values of type %2 are not written here.")
                                .arg(f.name, QlPxFieldTypes::letter(f.type)));
            // Only read while it is stored.
            QlPxBlobField::encodeBytes(f, QByteArray::fromRawData(bytes, size), at, d->blobWriter);
        } else {
            QlPxCodec::encodeBytes(f, bytes, size, at);
        }
    });
}

void QlPxStreamWriter::endRecord()
{
    if (!d->open || d->failed)
        throw QlPxError(QlPxError::Unsupported, QStringLiteral("No record of \"%1\" is being filled.").arg(d->fileName));
    // Other fields may be left out and keep the zero bytes of the blank block; an autoincrement
    // field may not.
    for (int k = 0; k < d->autoIncFields.size(); ++k) {
        if (!d->autoIncSet.at(k)) {
            d->failed = true;
            // Missing numbers would continue after the highest of all
            // records, which is not known yet.
            unsupported(QStringLiteral("Record %1 has no autoincrement number in field \"%2\".")
                            .arg(d->records + 1).arg(d->fields.at(d->autoIncFields.at(k)).name));
        }
    }
    // Leaves the record state, so that append(), beginRecord() and finish() are accepted again.
    d->open = nullptr;
    ++d->inBlock;
    ++d->records;
}

void QlPxStreamWriter::finish()
{
    if (d->failed || d->finished || d->open)
        throw QlPxError(QlPxError::Unsupported, QStringLiteral("The table \"%1\" is no longer being written.")
                                                    .arg(d->fileName));
    // A block that is exactly full is still waiting here too, so the last one gets its end mark in
    // either case. Without records no block is written and the file is the header alone.
    if (d->inBlock > 0)
        d->flushBlock(true);
    const QByteArray header = tableHeader(d->def, d->fields, d->recordSize, d->code, d->records,
                                          d->blocksWritten, d->autoInc);
    // Overwrites the place kept by the constructor. This works only because the header has the
    // same length whatever the counts are; a longer one would run into the first block.
    if (!d->table->seek(0) || d->table->write(header) != header.size())
        d->fileError(*d->table);

    std::unique_ptr<QSaveFile> blobs;
    // Written out in full before the first commit, so a full disk shows while the old files are
    // still in place.
    if (d->hasBlobs) {
        blobs = std::make_unique<QSaveFile>(QlPx::companionFile(d->fileName, QStringLiteral("MB")));
        const QByteArray &bytes = d->blobWriter.contents();
        if (!blobs->open(QIODevice::WriteOnly) || blobs->write(bytes) != bytes.size())
            d->fileError(*blobs);
    }
    // Set before the commits, so that from here on the destructor no longer cancels and further
    // calls are refused.
    d->finished = true;
    if (!d->table->commit())
        d->fileError(*d->table);
    if (blobs && !blobs->commit())
        d->fileError(*blobs);
    // A table without key has no primary index, so one left from an older table of this name goes
    // as well.
    removeStaleFiles(d->fileName, d->hasBlobs, false);
}

qint64 QlPxStreamWriter::recordCount() const
{
    return d->records;
}

int QlPxStreamWriter::bufferedRecords() const
{
    // Ranges from 0 up to and including recordsPerBlock(), because a full block is written only
    // when the next record or finish() comes.
    return d->inBlock;
}

int QlPxStreamWriter::recordsPerBlock() const
{
    return d->perBlock;
}

int QlPxWriter::alphaWidth(const QVector<QlPxRecord> &records, int column)
{
    // Starts at 1 because checkedFields() refuses a size of 0, so a column of nulls or empty texts
    // still gives a usable field. Widths are counted in encoded bytes: "abc", null and "abcdef"
    // give 6. The cap of 255 is the largest size a field may have, even if a value is longer.
    int width = 1;
    for (const QlPxRecord &r : records) {
        if (column < r.size() && r.at(column).isValid() && !r.at(column).isNull())
            width = qMax(width, int(QlCp1252::fromUnicode(r.at(column).toString()).size()));
    }
    return qMin(width, 255);
}

int QlPxWriter::blockSizeCode(const QlPxTableDef &definition, qint64 records)
{
    int recordSize = 0;
    // Runs the same checks as writing does, so a definition that cannot be written throws here as
    // well.
    for (const QlPxField &f : checkedFields(definition))
        recordSize += f.recordBytes();
    return chooseBlockSizeCode(definition, recordSize, records);
}

qint64 QlPxWriter::tableFileSize(const QlPxTableDef &definition, qint64 records)
{
    const QVector<QlPxField> fields = checkedFields(definition);
    int recordSize = 0;
    for (const QlPxField &f : fields)
        recordSize += f.recordBytes();
    const int code = chooseBlockSizeCode(definition, recordSize, records);
    const qint64 header = tableHeader(definition, fields, recordSize, code, 0, 0, 0).size();
    // Counts the table file only, without memo file and index. For 25 records at 10 to a 4 KiB
    // block that is the header plus 3 * 4 * 1024 = 12288 bytes.
    return header + blocksFor(records, recordSize, code) * code * 1024;
}

QlPxTableDef QlPxWriter::definitionOf(const QlPxTable &table)
{
    QlPxTableDef def;
    def.fields = table.fields();
    // The key count is taken over only from a keyed table; for other file types it is set to 0,
    // which makes the writers treat the definition as one without key.
    def.keyFieldCount = table.header().isKeyed() ? table.header().keyFieldCount : 0;
    def.tableName = table.header().tableName;
    // Keeps the block size of the source instead of letting the writer choose; setting it to 0
    // would bring back the choice by record count.
    def.blockSizeCode = table.header().blockSizeCode;
    def.changeCount = table.header().changeCount2;
    return def;
}
