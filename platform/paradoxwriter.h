// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXWRITER_H
#define QL_PARADOXWRITER_H

#include "qlplatform_export.h"

#include "paradoxfield.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

class QlPxTable;

// The structure of a table to write.
struct QL_PLATFORM_EXPORT QlPxTableDef
{
    QVector<QlPxField> fields;
    // The first keyFieldCount fields form the primary key. A keyed table is
    // written with its records in key order and with its primary index (.PX).
    int keyFieldCount = 0;
    // The name stored in the header; empty: the file name without extension.
    QString tableName;
    // Block size in KiB (1, 2, 3, 4, 8, 16, 32); 0: of 4 to 32 KiB (the
    // version 7 format takes blocks up to 32 KiB) the size that holds the
    // table's records in the fewest bytes within the 65,535 blocks a table
    // can have, the smaller of two alike.
    int blockSizeCode = 0;
    // Header byte 46, which a validity file (.VAL) repeats while it is up to
    // date; keep an old table's value when rewriting it.
    int changeCount = 1;
};

// The bytes of a table's files.
struct QL_PLATFORM_EXPORT QlPxFileSet
{
    QByteArray table;   // .DB
    QByteArray blobs;   // .MB, empty when the table has no memo or blob field
    QByteArray index;   // .PX, empty when the table has no key
};

// Writes Paradox tables (version 7 format, Windows-1252 text, sort order
// "ANSIINTL") that other programs read: the table file, its memo file when
// a field needs one, its primary index when it has a key.
//
// Field kinds written: alpha, short, long, number, currency, date, time,
// timestamp, logical, autoincrement, bytes, memo and blob. Autoincrement
// fields that are null get the next numbers after the highest one given; the
// header keeps the highest number in use. Alpha keys are ordered by their
// bytes.
class QL_PLATFORM_EXPORT QlPxWriter
{
public:
    // Builds the files' bytes. Throws QlPxError: Unsupported for a structure
    // or value this layer cannot write (the message names the field),
    // KeyViolation for two records with the same key.
    static QlPxFileSet build(const QlPxTableDef &def, const QVector<QlPxRecord> &records);

    // Builds and then writes the table. The family's files are replaced
    // together, only after every record has been encoded: a failure leaves
    // the old files as they were. A memo file or primary index the new table
    // does not need, and secondary indexes (which this layer does not keep),
    // are removed. A validity file (.VAL) is left alone. Throws what build
    // throws, and QlPxError (FileIo) when a file cannot be written.
    static void write(const QString &fileName, const QlPxTableDef &def,
                      const QVector<QlPxRecord> &records);

    // The block size in KiB that write() takes for records records of this
    // structure (see blockSizeCode of QlPxTableDef).
    static int blockSizeCode(const QlPxTableDef &def, qint64 records);
    // The bytes of the table file (.DB) that write() makes of records
    // records of this structure, without its memo file; for more records
    // than a table can have, what they would take in blocks of 32 KiB.
    // Both throw QlPxError (Unsupported) for a structure that cannot be
    // written.
    static qint64 tableFileSize(const QlPxTableDef &def, qint64 records);

    // The width of an alpha field for a column: the longest value in
    // Windows-1252 bytes, at least 1 and at most 255.
    static int alphaWidth(const QVector<QlPxRecord> &records, int column);

    // The structure of an existing table, to write it anew.
    static QlPxTableDef definitionOf(const QlPxTable &table);
};

// Writes an unkeyed table record by record, so that an export of many rows
// never holds more than the block being filled: each full block goes to the
// file as the next record arrives, the header is written last. The bytes are
// those QlPxWriter::write gives for the same records, when their count is
// given at the start. Values of memo and blob fields gather in memory until
// finish(), as the memo file is written whole.
//
// The files are written beside their targets and put in place by finish();
// an object destroyed before that leaves the old files as they were.
class QL_PLATFORM_EXPORT QlPxStreamWriter
{
public:
    // Checks the structure and opens the table file. The blocks are chosen
    // for expectedRecords records (a block size in def is taken as it is):
    // with the count of the records that come, the bytes are those of
    // QlPxWriter::write. Throws QlPxError: Unsupported for a structure that
    // cannot be written, or for a key (a keyed table must be sorted first;
    // use QlPxWriter); FileIo when the file cannot be opened.
    QlPxStreamWriter(const QString &fileName, const QlPxTableDef &def, qint64 expectedRecords = 0);
    ~QlPxStreamWriter();
    QlPxStreamWriter(const QlPxStreamWriter &) = delete;
    QlPxStreamWriter &operator=(const QlPxStreamWriter &) = delete;

    // Encodes a record into the block being filled. Throws QlPxError:
    // Unsupported for a value that cannot be written (an autoincrement field
    // needs its number here), or when the table would need more blocks than
    // it can have; FileIo when a block cannot be written. After a throw the
    // table cannot be finished.
    void append(const QlPxRecord &record);
    // The same value by value, for values held as they are written (no
    // QVariant each): beginRecord() starts a record whose values are all
    // null, the setters encode one field each as append() would the same
    // value, endRecord() adds the record. Throws as append(); the setters
    // throw QlPxError (Unsupported) for a field index out of range.
    //   setInteger   a whole number (Short, Long, AutoInc)
    //   setNumber    a double (Number, Currency), a day number (Timestamp)
    //   setBytes     Windows-1252 text (Alpha, Memo) or bytes (Bytes, Blob)
    void beginRecord();
    void setInteger(int field, qint64 value);
    void setNumber(int field, double value);
    void setBytes(int field, const char *bytes, qsizetype size);
    void endRecord();
    // Writes the last block, the header and the memo file, puts the files in
    // place and removes what an older table under the name left that no
    // longer fits. Throws QlPxError (FileIo).
    void finish();

    qint64 recordCount() const;
    // Records held in memory: those of the block being filled.
    int bufferedRecords() const;
    int recordsPerBlock() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

#endif
