// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXTABLE_H
#define QL_PARADOXTABLE_H

#include "qlplatform_export.h"

#include "paradoxfield.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <memory>

class QlPxBlobReader;

// What the header of a Paradox table (.DB) or index (.PX, .Xnn, .Ynn) file
// says. Offsets are in paradoxlayout.h.
struct QL_PLATFORM_EXPORT QlPxHeaderInfo
{
    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;           // 0 keyed table, 1 primary index, 2 table without key, 3..8 secondary indexes
    int blockSizeCode = 0;      // block size in KiB
    int blockSize = 0;
    qint64 recordCount = 0;
    int usedBlocks = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int lastBlock = 0;
    int fieldCount = 0;
    int keyFieldCount = 0;
    int indexRoot = 0;          // index files: block of the root
    int indexLevels = 0;        // index files
    quint32 encryption = 0;     // 0: the data blocks are plain
    int sortOrder = 0;
    int fileVersionId = 0;
    int version = 0;            // 30, 35, 40, 50, 70
    qint32 autoIncrement = 0;
    int codePage = 0;
    int changeCount2 = 0;       // header byte 46, mirrored in the .VAL file
    int auxPasswords = 0;
    int headerEnd = 0;          // stored end of the used part of the header
    QString tableName;
    QString sortOrderName;

    bool isIndexFile() const { return fileType == 1 || fileType == 4 || fileType == 7; }
    bool isKeyed() const { return fileType == 0; }
};

// The header of one data or index block.
struct QL_PLATFORM_EXPORT QlPxBlockInfo
{
    int number = 0;             // 1 = first block after the header
    qint64 offset = 0;          // in the file
    int next = 0;               // 0: last block of its chain
    int prev = 0;               // 0: first block of its chain
    int lastRecordOffset = 0;   // (records - 1) x record size; negative when empty
    // Records the block holds, -1 when the offset of its last record is not a
    // whole number of records or points past the block.
    int recordCount = 0;
};

// One entry of a primary index block: the key of the first record of a block
// one level down, that block's number (a table block at level 1, an index
// block above), and the number of records below it.
struct QL_PLATFORM_EXPORT QlPxIndexEntry
{
    QlPxRecord key;
    int block = 0;
    int count = 0;
};

// Read access to a Paradox table or index file, down to its blocks, for
// reading data and for checking and repairing files.
//
// The file is read once, when the object is made; later changes on disk are
// not seen. Nothing is ever written. Fields of the memo and blob kinds are
// read from the memo file (.MB) beside the table when they need it; it is
// looked for with any case of its extension.
class QL_PLATFORM_EXPORT QlPxTable
{
public:
    // Reads the file and checks its header. Throws QlPxError: FileIo when the
    // file cannot be read, HeaderCorrupt when the header is damaged or cut
    // short (with the reason in the message).
    explicit QlPxTable(const QString &fileName);
    ~QlPxTable();
    QlPxTable(const QlPxTable &) = delete;
    QlPxTable &operator=(const QlPxTable &) = delete;

    QString fileName() const { return m_fileName; }
    const QlPxHeaderInfo &header() const { return m_info; }
    // The raw header, headerSize bytes.
    QByteArray headerBytes() const;
    qint64 fileSize() const { return m_fileSize; }

    // Fields of a table file; for an index file, its key fields (named
    // "Key1"... since index files carry no names).
    const QVector<QlPxField> &fields() const { return m_fields; }
    // Index of a field by name, ignoring case; -1 when missing.
    int fieldIndex(const QString &name) const;
    // Field numbers and sort-order name (tables from version 4.0).
    const QVector<int> &fieldNumbers() const { return m_fieldNumbers; }

    // Blocks as far as the file holds them: whole blocks after the header.
    int physicalBlockCount() const;
    // Whether the file is shorter than the blocks its header counts.
    bool isTruncated() const;
    // The header of block n (1-based). Throws QlPxError (FileCorrupt) when the
    // block is not in the file, (Protected) when the table is enciphered.
    QlPxBlockInfo blockInfo(int n) const;
    // The block's bytes as stored (enciphered when the table is).
    QByteArray rawBlock(int n) const;
    // The raw records of block n. Throws QlPxError (FileCorrupt) when the
    // block's record count is invalid.
    QVector<QByteArray> rawRecords(int n) const;
    // The blocks from the first one along their next links. Throws QlPxError
    // (FileCorrupt) for a link outside the file, a loop, or a previous link
    // that does not point back.
    QVector<int> blockChain() const;

    // Decodes one raw record (memo fields from the memo file).
    QlPxRecord decodeRecord(const QByteArray &raw) const;
    // The same with dates, times and timestamps as day numbers
    // (QlPxCodec::decodeWithDayNumbers).
    QlPxRecord decodeRecordWithDayNumbers(const QByteArray &raw) const;
    // One field of the memo and blob kinds of a raw record: data points to
    // the field's bytes in the record (its value from the memo file).
    QVariant decodeBlobField(int field, const char *data) const;
    // Every record along the block chain. Throws QlPxError: FileCorrupt when
    // the file is cut short, a block is damaged or the count differs from
    // the header's; MemoCorrupt when a memo value cannot be read; Protected
    // when the table is enciphered.
    QVector<QlPxRecord> readAll() const;

    // Index files: the entries of one index block (keys decoded).
    QVector<QlPxIndexEntry> indexEntries(int block) const;

    // The memo file found beside the table; empty when there is none.
    QString blobFileName() const;

private:
    void parseHeader();
    void requirePlain() const;
    const QlPxBlobReader *blobs() const;

    QString m_fileName;
    QByteArray m_contents;   // the start of the file, the header within it
    qint64 m_fileSize = 0;
    std::unique_ptr<QFile> m_file;
    QlPxHeaderInfo m_info;
    QVector<QlPxField> m_fields;
    QVector<int> m_fieldNumbers;
    mutable std::unique_ptr<QlPxBlobReader> m_blobs;
    mutable bool m_blobsLoaded = false;
};

#endif
