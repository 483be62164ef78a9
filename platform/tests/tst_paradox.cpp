// SPDX-License-Identifier: LicenseRef-Proprietary
// Writes Paradox tables with the platform layer and reads them back twice:
// with the layer's own reader and with pxlib, an independent implementation
// of the format, so that a mistake shared by our writer and reader cannot
// pass unnoticed. Damaged files must give a clear exception and stay as they
// were.
#include <QTest>

#include "paradoxblob.h"
#include "paradoxerror.h"
#include "paradoxlayout.h"
#include "paradoxtable.h"
#include "paradoxutil.h"
#include "paradoxwriter.h"
#include "qlcp1252.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

extern "C" {
#include <paradox.h>
}

namespace {

// ---- pxlib as the independent reader ----

void collectPxlibError(pxdoc_t *, int, const char *msg, void *data)
{
    // The data pointer is the last argument given to PX_new3, here the m_errors list of the
    // PxlibTable that owns the document, so errors of tables open side by side stay apart.
    static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(msg));
}

// One value as pxlib decodes it: text kinds as raw bytes (no recoding), dates
// and times through pxlib's own formatting.
struct PxlibValue
{
    // A value starts as null and record() fills number, real, bytes or text only when pxlib does
    // not flag it null. The members that do not belong to the type keep these defaults.
    bool isNull = true;
    int type = 0;
    qint64 number = 0;
    double real = 0;
    QByteArray bytes;
    QString text;   // dates and times formatted by pxlib
};

// Stream callbacks for a memo file that pxlib reads through a FILE.
size_t blobRead(pxblob_t *, pxstream_t *s, size_t n, void *buffer)
{
    // With an item size of 1, fread counts in bytes, so a short read at the end of the file
    // returns the number of bytes really read.
    return std::fread(buffer, 1, n, s->s.fp);
}
int blobSeek(pxblob_t *, pxstream_t *s, long offset, int whence)
{
    // fseek gives 0 on success and this is passed on unchanged.
    return std::fseek(s->s.fp, offset, whence);
}
long blobTell(pxblob_t *, pxstream_t *s)
{
    return std::ftell(s->s.fp);
}
size_t blobWrite(pxblob_t *, pxstream_t *, size_t, void *)
{
    // The memo file is opened with "rb", so there is nothing to write to. Returning 0 tells the
    // caller that no byte was taken.
    return 0;
}

// pxlib leaves part of what it allocates for a table behind after PX_delete
// (the primary index it read, among others). Its allocations go through
// these, and what is still held once no table is open any more is freed, so
// that the leak checker sees the program's own leaks only.
std::set<void *> pxlibAllocations;
// Counts the PxlibTable objects alive. Tests hold several at once, for example a table and its
// index in keyedTable(), so what one of them left behind may be released only when the count is
// back at 0.
int pxlibTablesOpen = 0;

void *pxlibMalloc(pxdoc_t *, size_t size, const char *)
{
    // A failed allocation is not recorded, so the set holds real blocks only.
    void *mem = std::malloc(size);
    if (mem)
        pxlibAllocations.insert(mem);
    return mem;
}

void *pxlibRealloc(pxdoc_t *, void *mem, size_t size, const char *)
{
    void *moved = std::realloc(mem, size);
    // When realloc fails it returns null and the old block stays valid and still needs freeing, so
    // the set is left as it is. When it succeeds the block may have moved, and the old address has
    // to go before the new one is entered. Erasing a null pointer, as after a realloc of nothing,
    // does nothing.
    if (moved) {
        pxlibAllocations.erase(mem);
        pxlibAllocations.insert(moved);
    }
    return moved;
}

void pxlibFree(pxdoc_t *, void *mem)
{
    // The address leaves the set before the memory is released. If it stayed, the last PxlibTable
    // to close would free the same block a second time.
    pxlibAllocations.erase(mem);
    std::free(mem);
}

// Holds one pxlib document for the length of a scope: the constructor opens the table and, if
// named, its memo file, and the destructor undoes both. Failure is kept in ok() and errors()
// instead of being thrown, so a test checks ok() before it reads. pxlib holds pointers to members
// of this object (the error list, the blob stream and head), so the object must stay at its
// address and not be copied.
class PxlibTable
{
public:
    explicit PxlibTable(const QString &fileName, const QString &blobFile = QString())
    {
        // Counted before PX_new3 makes its first allocation, so that a table closing elsewhere
        // cannot find the count at 0 while this document already owns memory.
        ++pxlibTablesOpen;
        m_doc = PX_new3(collectPxlibError, pxlibMalloc, pxlibRealloc, pxlibFree, &m_errors);
        // PX_open_file returns 0 on success. The encoded name is a temporary that lives until the
        // end of this statement, long enough for the call.
        m_ok = PX_open_file(m_doc, QFile::encodeName(fileName).constData()) == 0;
        if (m_ok && !blobFile.isEmpty())
            m_ok = attachBlobFile(blobFile);
    }
    ~PxlibTable()
    {
        // m_blob is set only after the memo file was opened, so the FILE is valid here. The blob
        // is taken off the document first, so that PX_close does not meet a blob whose file is
        // already closed, and it is freed with the document's own function while the document
        // still exists.
        if (m_blob) {
            m_doc->px_blob = nullptr;
            std::fclose(m_blobStream.s.fp);
            m_doc->free(m_doc, m_blob);
        }
        PX_close(m_doc);
        PX_delete(m_doc);
        // This has to follow PX_delete, which still uses the document's memory. Only the last open
        // table sweeps the set: with a table and its index open, the first to close brings the
        // count from 2 to 1 and leaves the set alone.
        if (--pxlibTablesOpen == 0) {
            for (void *mem : pxlibAllocations)
                std::free(mem);
            pxlibAllocations.clear();
        }
    }
    bool ok() const { return m_ok; }
    QString errors() const { return m_errors.join(QStringLiteral("; ")); }
    pxdoc_t *doc() const { return m_doc; }
    int records() const { return PX_get_num_records(m_doc); }
    int fieldCount() const { return PX_get_num_fields(m_doc); }
    pxfield_t *field(int i) const { return PX_get_field(m_doc, i); }

    // The record's bytes as pxlib finds them in the blocks.
    QByteArray rawRecord(int recno)
    {
        // The buffer is sized from the table's own header, because pxlib copies a whole record
        // into it. A record that cannot be read gives an empty array, which callers tell from a
        // real one by its size.
        QByteArray data(PX_get_recordsize(m_doc), '\0');
        return PX_get_record(m_doc, recno, data.data()) ? data : QByteArray();
    }

    // Decodes one record, counted from 0, into values that no longer depend on pxlib's memory. The
    // array, its values and the strings of non-null values are handed over by pxlib and freed here
    // with the document's own function. On failure the result is empty, so callers check the size
    // before they index it.
    QVector<PxlibValue> record(int recno)
    {
        QVector<PxlibValue> values;
        pxval_t **vals = PX_retrieve_record(m_doc, recno);
        if (!vals)
            return values;
        for (int i = 0; i < fieldCount(); ++i) {
            pxval_t *v = vals[i];
            PxlibValue out;
            out.isNull = v->isnull;
            out.type = v->type;
            // A null value carries no content to copy, so its string pointer is neither read nor
            // freed.
            if (!out.isNull) {
                switch (v->type) {
                case pxfShort: case pxfLong: case pxfAutoInc: case pxfLogical:
                    out.number = v->value.lval;
                    break;
                case pxfDate:
                    out.number = v->value.lval;
                    // The format gives year, month and day with hyphens, such as 2024-02-29, the
                    // text the tests compare with. The raw day number is kept beside it in number.
                    out.text = take(PX_date2string(m_doc, v->value.lval, "Y-m-d"));
                    break;
                case pxfTime:
                    out.number = v->value.lval;
                    out.text = timeText(v->value.lval);
                    break;
                case pxfTimestamp:
                    out.real = v->value.dval;
                    out.text = timestampText(v->value.dval);
                    break;
                case pxfNumber: case pxfCurrency:
                    out.real = v->value.dval;
                    break;
                default:
                    // The text, bytes and memo kinds end here. The copy goes by length and not up
                    // to a zero byte, because binary values such as 01 02 FF FF 00 10 7F 80
                    // contain zeros. pxlib's string is released after the copy.
                    out.bytes = QByteArray(v->value.str.val, v->value.str.len);
                    m_doc->free(m_doc, v->value.str.val);
                }
            }
            m_doc->free(m_doc, v);
            values << out;
        }
        m_doc->free(m_doc, vals);
        return values;
    }

private:
    // pxlib 0.6.8 as packaged overruns a stack buffer while it opens a memo
    // file (PX_set_blob_file, PX_open_blob_fp; fixed upstream later). Its
    // reading of memo values does not need what that function builds, so the
    // memo file is attached by hand: a blob object with plain file callbacks.
    bool attachBlobFile(const QString &blobFile)
    {
        // If the memo file cannot be opened, m_blob stays null. The destructor then skips the blob
        // part and ok() reports false.
        FILE *fp = std::fopen(QFile::encodeName(blobFile).constData(), "rb");
        if (!fp)
            return false;
        m_blob = PX_new_blob(m_doc);
        m_blobStream.type = pxfIOFile;
        m_blobStream.mode = pxfFileRead;
        // The stream, its FILE and the head belong to this object and not to pxlib. The destructor
        // closes the FILE itself.
        m_blobStream.close = 0;
        m_blobStream.s.fp = fp;
        m_blobHead.modcount = 1;
        m_blob->pxdoc = m_doc;
        m_blob->mb_stream = &m_blobStream;
        m_blob->mb_head = &m_blobHead;
        m_blob->read = blobRead;
        m_blob->seek = blobSeek;
        m_blob->tell = blobTell;
        m_blob->write = blobWrite;
        // From here on pxlib finds memo values through the callbacks above. This comes last, when
        // the blob is complete.
        m_doc->px_blob = m_blob;
        return true;
    }

    // pxlib's own time and time-stamp formatting writes past the buffer it
    // allocates; the day goes through its date formatting, the time of day
    // is plain arithmetic on the milliseconds.
    static QString timeText(long msecs)
    {
        // QTime keeps the milliseconds but the format drops them: 52,215,250 ms are 14:30:15.250
        // and give "14:30:15".
        return QTime::fromMSecsSinceStartOfDay(int(msecs)).toString(QStringLiteral("HH:mm:ss"));
    }
    QString timestampText(double msecs)
    {
        const double day = 86400000.0;
        // Rounding down, and not towards zero, keeps the time of day from going negative for
        // moments before the first day. For -1 ms the day is -1 and the rest 86,399,999 ms, which
        // is 23:59:59. For 129,600,000 ms it is day 1 and 43,200,000 ms, which is 12:00:00.
        const long days = long(std::floor(msecs / day));
        return take(PX_date2string(m_doc, days, "Y-m-d")) + QLatin1Char(' ')
               + timeText(long(std::llround(msecs - days * day)));
    }

    QString take(char *s)
    {
        // Takes over a string that pxlib allocated: the text is copied first and the original
        // freed, so the pointer must not be used after the call.
        const QString text = QString::fromLatin1(s);
        m_doc->free(m_doc, s);
        return text;
    }

    pxdoc_t *m_doc = nullptr;
    bool m_ok = false;
    QStringList m_errors;
    pxblob_t *m_blob = nullptr;
    pxstream_t m_blobStream{};
    mbhead_t m_blobHead{};
};

QByteArray readFile(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened gives the same empty array as an empty one. Tests that compare
    // contents before and after therefore read files they have just written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // A failed check in a helper marks the test as failed but returns from the helper only, so the
    // calling test runs on. The file is closed when f goes out of scope, so the bytes are in place
    // once the function returns.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QDateTime localDateTime(int y, int mo, int d, int h, int mi, int s, int ms)
{
    // No time zone is given, so Qt takes the values as local time.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    // The bytes run 3, 10, 17 and so on and wrap at 256: index 36 gives 255, index 37 gives 6. As
    // 7 and 256 have no common factor, the first 256 bytes hold each byte value once. pattern(300)
    // therefore tests a blob with zeros and high bytes in it.
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + 3) & 0xFF);
    return b;
}

// A table with one field of every kind the writer supports.
QlPxTableDef everyTypeDef()
{
    QlPxTableDef def;
    // The order matters: everyTypeRecords() fills the fields by position and the tests address
    // them by number, for example 9 for Serial, 10 for Steps, 11 for Note and 12 for Data. A field
    // added in the middle shifts them all.
    def.fields = {
        QlPxField::alpha(QStringLiteral("Name"), 30),
        QlPxField::shortInt(QStringLiteral("Count")),
        QlPxField::longInt(QStringLiteral("Total")),
        QlPxField::number(QStringLiteral("Price")),
        QlPxField::currency(QStringLiteral("Amount")),
        QlPxField::date(QStringLiteral("Day")),
        QlPxField::time(QStringLiteral("Clock")),
        QlPxField::timestamp(QStringLiteral("Stamp")),
        QlPxField::logical(QStringLiteral("Done")),
        QlPxField::autoInc(QStringLiteral("Serial")),
        QlPxField::bytes(QStringLiteral("Steps"), 8),
        QlPxField::memo(QStringLiteral("Note"), 1),
        QlPxField::blob(QStringLiteral("Data"), 0),
    };
    return def;
}

// The line has 24 characters, so 200 of them make 4,800, which is also 4,800 bytes in
// Windows-1252. That is well past the 2,048 bytes up to which memoSizes_data() expects values to
// share a block.
const QString LongMemo = QString(QStringLiteral("Zeile mit Ä Ö Ü ß und € ")).repeated(200);

QVector<QlPxRecord> everyTypeRecords()
{
    QVector<QlPxRecord> records;
    // An ordinary record with awkward details: the euro sign and the dash are in Windows-1252 but
    // not in Latin-1, the date is a leap day, time and stamp carry milliseconds, and the bytes
    // value fills its 8 bytes exactly with zeros and high bytes among them.
    records << QlPxRecord{
        QStringLiteral("Grüße aus Köln – 5 €"), 12, -100000, 3.25, 19.99,
        QDate(2024, 2, 29), QTime(14, 30, 15, 250), localDateTime(2023, 12, 31, 23, 59, 58, 500),
        true, 1, QByteArray::fromHex("0102FFFF00107F80"),
        QStringLiteral("Notiz mit Umlauten: äöü, und dem Euro: €"), pattern(300)};
    records << QlPxRecord(13);   // every value null; the serial number is given by the table
    // The limits: -32767 is the lowest short that can be stored, as rejectedValues_data() has
    // -32768 refused, and 2147483647 is the highest long. 0.0, midnight and false check that a
    // zero value is not taken for a blank, and a single byte goes into the 8-byte field to test
    // the padding.
    records << QlPxRecord{
        QStringLiteral("x"), -32767, 2147483647, -0.5, 0.0,
        QDate(1800, 6, 15), QTime(0, 0), localDateTime(1899, 12, 30, 0, 0, 0, 0),
        false, 7, QByteArray::fromHex("FF"), LongMemo, pattern(3)};
    return records;
}

// What the reader gives back for everyTypeRecords(): the serial number the
// table assigned, and the bytes field padded to its size.
QVector<QlPxRecord> everyTypeExpected()
{
    QVector<QlPxRecord> records = everyTypeRecords();
    // The serial numbers given are 1, none and 7. The blank one continues after the highest of
    // them and not after the record before it, so it becomes 8 and not 2.
    records[1][9] = 8;   // after the highest given number, 7
    records[2][10] = QByteArray::fromHex("FF00000000000000");
    return records;
}

} // namespace

// Qt Test calls the private slots in turn, with init() before and cleanup() after each run of a
// test, once per data row where a _data() slot supplies rows. The tests share no files and may run
// alone or in another order.
class TestParadox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyTypeReadBack();
    void everyTypeWithPxlib();
    void windows1252Text_data();
    void windows1252Text();
    void memoSizes_data();
    void memoSizes();
    void emptyTable();
    void keyedTable();
    void multiLevelIndex();
    void keyViolationWritesNothing();
    void badValueLeavesOldFiles();
    void rewriteRemovesStaleFamily();
    void autoIncrementHeader();
    void damagedHeader_data();
    void damagedHeader();
    void truncatedDataArea();
    void brokenBlockChain_data();
    void brokenBlockChain();
    void blockAccess();
    void damagedMemoFile();
    void missingMemoFile();
    void oversizedFilesRefused_data();
    void oversizedFilesRefused();
    void definitionOfExistingTable();
    void rejectedValues_data();
    void rejectedValues();
    void readsPxlibWrittenTable();
    void largerBlocksReadBack_data();
    void largerBlocksReadBack();
    void blocksForTheRows_data();
    void blocksForTheRows();

private:
    // Valid only between init() and cleanup(), because m_dir is null outside them.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString writeRows(const QString &name, int textSize, int rows) const;
    // Held by pointer so that init() can make a fresh directory for a run and cleanup() can delete
    // it with its contents by dropping the object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Writes table `name` of 1 KiB blocks with an ID and a text field of
// textSize characters, rows 0 .. rows - 1 holding "row <i>"; its path.
QString TestParadox::writeRows(const QString &name, int textSize, int rows) const
{
    // A record takes 4 bytes for the ID plus textSize, and a block keeps 6 bytes for itself. With
    // textSize 200 a record is 204 bytes, 1018 / 204 gives 4 records a block, and 20 rows fill 5
    // blocks. The tests that damage or count blocks depend on these numbers.
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("ID")), QlPxField::alpha(QStringLiteral("Text"), textSize)};
    // The code is the block size in KiB, so 1 stands for 1024 bytes.
    def.blockSizeCode = 1;
    QVector<QlPxRecord> records;
    for (int i = 0; i < rows; ++i)
        records << QlPxRecord{i, QStringLiteral("row %1").arg(i)};
    const QString file = path(name);
    QlPxWriter::write(file, def, records);
    return file;
}

void TestParadox::init()
{
    // A new directory for each run, so that a check such as "no file was written" cannot be upset
    // by what another test left.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestParadox::cleanup()
{
    m_dir.reset();
}

void TestParadox::everyTypeReadBack()
{
    const QString file = path(QStringLiteral("every.db"));
    QlPxWriter::write(file, everyTypeDef(), everyTypeRecords());
    // The memo and blob fields call for an .mb file even though the table has no key. Without a
    // key there must be no .px file.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("every.mb"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("every.px"))));

    QlPxTable table(file);
    QCOMPARE(table.header().version, 70);
    // The file type tells the kinds of file apart: 2 for this table without a key, 0 for a keyed
    // table and 1 for a primary index, as keyedTable() checks.
    QCOMPARE(table.header().fileType, 2);
    QCOMPARE(table.header().recordCount, 3);
    QCOMPARE(table.header().codePage, 1252);
    // No table name was set in the definition, so the header carries the file name without its
    // extension.
    QCOMPARE(table.header().tableName, QStringLiteral("every"));
    QCOMPARE(table.header().sortOrderName, QStringLiteral("ANSIINTL"));
    QCOMPARE(table.fields(), everyTypeDef().fields);

    const QVector<QlPxRecord> records = table.readAll();
    const QVector<QlPxRecord> expected = everyTypeExpected();
    QCOMPARE(records.size(), expected.size());
    for (int r = 0; r < records.size(); ++r) {
        for (int f = 0; f < expected.at(r).size(); ++f) {
            QVERIFY2(records.at(r).at(f) == expected.at(r).at(f),
                     qPrintable(QStringLiteral("record %1 field %2: %3 instead of %4")
                                    .arg(r).arg(table.fields().at(f).name)
                                    .arg(records.at(r).at(f).toString(), expected.at(r).at(f).toString())));
            // Checked apart from equality, so that a blank given back as a default value, such as
            // 0 or an empty text, does not count as right.
            QCOMPARE(records.at(r).at(f).isValid(), expected.at(r).at(f).isValid());
        }
    }
}

void TestParadox::everyTypeWithPxlib()
{
    const QString file = path(QStringLiteral("every.db"));
    QlPxWriter::write(file, everyTypeDef(), everyTypeRecords());

    // The memo file is passed as well, since fields 11 and 12 keep their long values there.
    PxlibTable px(file, path(QStringLiteral("every.mb")));
    QVERIFY2(px.ok(), qPrintable(px.errors()));
    QCOMPARE(px.records(), 3);
    const QlPxTableDef def = everyTypeDef();
    QCOMPARE(px.fieldCount(), def.fields.size());
    for (int i = 0; i < def.fields.size(); ++i) {
        QCOMPARE(QString::fromLatin1(px.field(i)->px_fname), def.fields.at(i).name);
        // The type is a plain char in pxlib. Going through quint8 keeps a code above 127 from
        // turning negative where char is signed.
        QCOMPARE(int(quint8(px.field(i)->px_ftype)), int(def.fields.at(i).type));
        // This is the width inside the record and not the declared size. A memo with a leader of 1
        // takes 11 bytes, as the pxlib-made table in readsPxlibWrittenTable() shows.
        QCOMPARE(px.field(i)->px_flen, def.fields.at(i).recordBytes());
    }

    const QVector<PxlibValue> r0 = px.record(0);
    QVERIFY2(r0.size() == 13, qPrintable(px.errors()));
    // pxlib hands text over without recoding it, so the comparison is with the Windows-1252 bytes
    // and also proves the encoding in the file.
    QCOMPARE(r0[0].bytes, QlCp1252::fromUnicode(QStringLiteral("Grüße aus Köln – 5 €")));
    QCOMPARE(r0[1].number, 12);
    QCOMPARE(r0[2].number, -100000);
    QCOMPARE(r0[3].real, 3.25);
    QCOMPARE(r0[4].real, 19.99);
    QCOMPARE(r0[5].text, QStringLiteral("2024-02-29"));
    QCOMPARE(r0[6].text, QStringLiteral("14:30:15"));
    // 14 h, 30 min and 15.250 s are 52,215,250 ms. The text above has lost the 250 ms, so the
    // number is what shows that they were stored.
    QCOMPARE(r0[6].number, 14 * 3600000 + 30 * 60000 + 15250);
    QCOMPARE(r0[7].text, QStringLiteral("2023-12-31 23:59:58"));
    QCOMPARE(r0[8].number, 1);
    QCOMPARE(r0[9].number, 1);
    QCOMPARE(r0[10].bytes, QByteArray::fromHex("0102FFFF00107F80"));
    QCOMPARE(r0[11].bytes, QlCp1252::fromUnicode(QStringLiteral("Notiz mit Umlauten: äöü, und dem Euro: €")));
    QCOMPARE(r0[12].bytes, pattern(300));

    const QVector<PxlibValue> r1 = px.record(1);
    QCOMPARE(r1.size(), 13);
    // pxlib 0.6.8 as packaged does not report blank numbers through
    // PX_retrieve_record: it tests a 4-byte value for blank by reading 8 bytes
    // from a 4-byte buffer, and marks blank doubles as 0. So a blank long,
    // date or time is checked as all-zero bytes in the record pxlib reads, a
    // blank double through pxlib's own PX_get_data_double.
    const QByteArray raw1 = px.rawRecord(1);
    QCOMPARE(raw1.size(), QlPxTable(file).header().recordSize);
    // Walks through the raw record by field widths: Name takes 30 bytes, so Count starts at 30,
    // Total at 32 and Price at 36. The step at the end of the loop has to be taken for every
    // field, or all later checks look at the wrong bytes.
    int offset = 0;
    for (int i = 0; i < r1.size(); ++i) {
        const QlPxField &f = def.fields.at(i);
        const int n = f.recordBytes();
        // Serial is 4 bytes wide too but holds the assigned number. It has to be caught before the
        // width test, which would demand zeros.
        if (i == 9) {
            QCOMPARE(r1[9].number, 8);
        } else if (n == 4) {
            QVERIFY2(raw1.mid(offset, n) == QByteArray(n, '\0'),
                     qPrintable(QStringLiteral("field %1 is not blank").arg(f.name)));
        } else if (n == 8) {
            // Besides the three doubles this branch also gets Steps, which is 8 bytes wide and
            // blank in the same way. The result 0 stands for a blank, where a present value gives
            // 1. The bytes are copied because the function wants a writable buffer.
            QByteArray bytes = raw1.mid(offset, n);
            double value = -1;
            QVERIFY2(PX_get_data_double(px.doc(), bytes.data(), 8, &value) == 0,
                     qPrintable(QStringLiteral("field %1 is not blank").arg(f.name)));
        } else {
            // What is left are the widths for which pxlib's own null flag is used: Name, Count,
            // Done, Note and Data.
            QVERIFY2(r1[i].isNull, qPrintable(QStringLiteral("field %1 is not null").arg(f.name)));
        }
        offset += n;
    }

    const QVector<PxlibValue> r2 = px.record(2);
    QCOMPARE(r2.size(), 13);
    QCOMPARE(r2[1].number, -32767);
    QCOMPARE(r2[2].number, 2147483647);
    QCOMPARE(r2[3].real, -0.5);
    QVERIFY(!r2[4].isNull);
    QCOMPARE(r2[4].real, 0.0);
    QCOMPARE(r2[5].text, QStringLiteral("1800-06-15"));
    QCOMPARE(r2[6].text, QStringLiteral("00:00:00"));
    QCOMPARE(r2[7].text, QStringLiteral("1899-12-30 00:00:00"));
    // A stored false must come back as a value and not as a blank.
    QVERIFY(!r2[8].isNull);
    QCOMPARE(r2[8].number, 0);
    QCOMPARE(r2[11].bytes, QlCp1252::fromUnicode(LongMemo));
    QCOMPARE(r2[12].bytes, pattern(3));
    // Comes last, so that it covers the opening and the reading of all three records.
    QVERIFY2(px.errors().isEmpty(), qPrintable(px.errors()));
}

void TestParadox::windows1252Text_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("umlauts") << QStringLiteral("Größe Ärger Übel ößäü");
    QTest::newRow("euro") << QStringLiteral("Preis: 1.234,50 €");
    // These signs sit in the range 0x80 to 0x9F of Windows-1252, where Latin-1 has control codes.
    // Text stored as Latin-1 would pass the umlaut row but not this one.
    QTest::newRow("typographic") << QStringLiteral("„Zitat“ – ‚halb‘ … ™ œ Š");
    QTest::newRow("accents") << QStringLiteral("Déjà vu, naïve façade, señor");
}

void TestParadox::windows1252Text()
{
    QFETCH(QString, text);
    QlPxTableDef def;
    // The same text goes two ways: whole into the 60-byte field, and into the memo file, because
    // each test text is longer than the 10 bytes that the memo keeps in the record.
    def.fields = {QlPxField::alpha(QStringLiteral("Text"), 60), QlPxField::memo(QStringLiteral("Memo"), 10)};
    const QString file = path(QStringLiteral("text.db"));
    QlPxWriter::write(file, def, {{text, text}});

    const QVector<QlPxRecord> back = QlPxTable(file).readAll();
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0][0].toString(), text);
    QCOMPARE(back[0][1].toString(), text);

    // The stored bytes are Windows-1252, one byte per character.
    PxlibTable px(file, path(QStringLiteral("text.mb")));
    QVERIFY2(px.ok(), qPrintable(px.errors()));
    const QVector<PxlibValue> r = px.record(0);
    QCOMPARE(r.size(), 2);
    // UTF-8 would be caught here, since it needs two bytes for an umlaut and three for the euro
    // sign.
    QCOMPARE(r[0].bytes.size(), text.size());
    QCOMPARE(r[0].bytes, QlCp1252::fromUnicode(text));
    QCOMPARE(r[1].bytes, QlCp1252::fromUnicode(text));
}

void TestParadox::memoSizes_data()
{
    QTest::addColumn<int>("leader");
    QTest::addColumn<QList<int>>("lengths");
    // The lengths sit on both sides of the leader: 20 bytes still fit into the record, while 21 in
    // the next row must go to the memo file.
    QTest::newRow("fits the leader") << 20 << QList<int>{1, 19, 20};
    QTest::newRow("one past the leader") << 20 << QList<int>{21};
    // With a leader of 1 each of these values goes to the memo file. 16 and 17 lie on either side
    // of a 16-byte step, and 2048 is the longest value meant to share a block. The lengths are not
    // sorted, so large and small values alternate.
    QTest::newRow("shared block, many values") << 1 << QList<int>{2, 16, 17, 100, 500, 1000, 2048, 5, 33};
    // 70 values of 40 bytes are little data but more values than the 64 one shared block can list,
    // so a second block is needed because of their number and not their size.
    QTest::newRow("more than 64 small values") << 1 << QList<int>(70, 40);
    QTest::newRow("own blocks") << 1 << QList<int>{2049, 4087, 4088, 9000, 70000};
    // Values in the record, in a shared block and in blocks of their own follow one another, with
    // a blank (length 0) in between, so the position of one value cannot be derived from a uniform
    // pattern.
    QTest::newRow("mixed") << 5 << QList<int>{3, 3000, 30, 0, 2100, 7};
}

void TestParadox::memoSizes()
{
    QFETCH(int, leader);
    QFETCH(QList<int>, lengths);
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("No")), QlPxField::memo(QStringLiteral("Memo"), leader)};
    QVector<QlPxRecord> records;
    QStringList texts;
    for (int i = 0; i < lengths.size(); ++i) {
        QString text;
        // The alphabet starts one letter later with each record: "abc" for the first, "bcd" for
        // the second. Values of equal length then differ from their neighbours, and a reference to
        // the wrong memo shows up. The letters repeat after 26 records.
        for (int c = 0; c < lengths.at(i); ++c)
            text += QChar(u'a' + (c + i) % 26);
        texts << text;
        // An empty text is given as a null value, because that is how it is expected back: the
        // loop below requires null exactly where the text is empty.
        records << QlPxRecord{i + 1, text.isEmpty() ? QVariant() : QVariant(text)};
    }
    const QString file = path(QStringLiteral("memo.db"));
    QlPxWriter::write(file, def, records);

    const QVector<QlPxRecord> back = QlPxTable(file).readAll();
    QCOMPARE(back.size(), records.size());
    PxlibTable px(file, path(QStringLiteral("memo.mb")));
    QVERIFY2(px.ok(), qPrintable(px.errors()));
    QCOMPARE(px.records(), records.size());
    for (int i = 0; i < records.size(); ++i) {
        QCOMPARE(back[i][1].toString(), texts.at(i));
        QCOMPARE(back[i][1].isNull(), texts.at(i).isEmpty());
        const QVector<PxlibValue> r = px.record(i);
        QVERIFY2(r.size() == 2, qPrintable(px.errors()));
        QCOMPARE(r[1].isNull, texts.at(i).isEmpty());
        // For a blank both sides are empty arrays, so one comparison serves both cases. The
        // letters are plain ASCII, so Latin-1 gives the stored bytes.
        QCOMPARE(r[1].bytes, texts.at(i).toLatin1());
    }
}

void TestParadox::emptyTable()
{
    QlPxTableDef def = everyTypeDef();
    const QString file = path(QStringLiteral("empty.db"));
    QlPxWriter::write(file, def, {});
    QlPxTable table(file);
    QCOMPARE(table.readAll().size(), 0);
    // A table without records has no data block at all, not one empty block.
    QCOMPARE(table.header().fileBlocks, 0);
    QCOMPARE(table.physicalBlockCount(), 0);
    // The memo file exists with its header even without values, as the export
    // packs it in any case.
    QCOMPARE(readFile(path(QStringLiteral("empty.mb"))).size(), 4096);

    PxlibTable px(file, path(QStringLiteral("empty.mb")));
    QVERIFY2(px.ok(), qPrintable(px.errors()));
    QCOMPARE(px.records(), 0);
    QCOMPARE(px.fieldCount(), def.fields.size());
}

void TestParadox::keyedTable()
{
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("NdFkNID")), QlPxField::longInt(QStringLiteral("NdFkAID")),
                  QlPxField::alpha(QStringLiteral("Text"), 10)};
    def.keyFieldCount = 2;
    // Given out of order, with negative and large keys.
    const QVector<QlPxRecord> records = {
        {5, 1, QStringLiteral("e")}, {-3, 9, QStringLiteral("a")}, {5, -1, QStringLiteral("d")},
        {100000, 0, QStringLiteral("f")}, {0, 0, QStringLiteral("c")}, {-3, 10, QStringLiteral("b")}};
    const QString file = path(QStringLiteral("keyed.db"));
    QlPxWriter::write(file, def, records);

    QlPxTable table(file);
    QCOMPARE(table.header().fileType, 0);
    QCOMPARE(table.header().keyFieldCount, 2);
    QStringList order;
    for (const QlPxRecord &r : table.readAll())
        order << r[2].toString();
    QCOMPARE(order, QStringList({"a", "b", "c", "d", "e", "f"}));

    const QString pxFile = path(QStringLiteral("keyed.px"));
    QlPxTable index(pxFile);
    QCOMPARE(index.header().fileType, 1);
    QCOMPARE(index.header().indexLevels, 1);
    QCOMPARE(index.header().indexRoot, 1);
    // The six records fit into one data block, so the index has a single entry: the key of the
    // first record in sorted order, the number of the block and how many records it holds.
    const QVector<QlPxIndexEntry> entries = index.indexEntries(1);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].key, QlPxRecord({-3, 9}));
    QCOMPARE(entries[0].block, 1);
    QCOMPARE(entries[0].count, 6);

    // pxlib reads the table and its index, and the index leads to the data.
    PxlibTable px(file);
    QVERIFY2(px.ok(), qPrintable(px.errors()));
    QCOMPARE(px.records(), 6);
    PxlibTable pindex(pxFile);
    QVERIFY2(pindex.ok(), qPrintable(pindex.errors()));
    QCOMPARE(pindex.records(), 1);
    // The index carries the key fields only, so two fields here against the three of the table.
    QCOMPARE(pindex.fieldCount(), 2);
    QCOMPARE(int(pindex.doc()->px_head->px_filetype), pxfFileTypPrimIndex);
    // The index has to be read before it can be attached to the table. Records are fetched after
    // both steps, so that they are found by way of the index.
    QVERIFY2(PX_read_primary_index(pindex.doc()) == 0, qPrintable(pindex.errors()));
    QVERIFY2(PX_add_primary_index(px.doc(), pindex.doc()) == 0, qPrintable(px.errors()));
    const QVector<PxlibValue> first = px.record(0);
    QCOMPARE(first.size(), 3);
    QCOMPARE(first[0].number, -3);
    QCOMPARE(first[1].number, 9);
    const QVector<PxlibValue> last = px.record(5);
    QCOMPARE(last.size(), 3);
    QCOMPARE(last[2].bytes, QByteArray("f"));
}

void TestParadox::multiLevelIndex()
{
    // 1 KiB blocks and records of 600 bytes: one record a block, and index
    // blocks of 101 entries, so 250 records need a second index level.
    QlPxTableDef def;
    // 4 + 255 + 255 + 86 bytes make the 600. An index entry is the 4-byte key plus 6 bytes, 10 in
    // all, and (1024 - 6) / 10 gives the 101 entries.
    def.fields = {QlPxField::longInt(QStringLiteral("ID")), QlPxField::alpha(QStringLiteral("Pad"), 255),
                  QlPxField::alpha(QStringLiteral("Pad2"), 255), QlPxField::alpha(QStringLiteral("Pad3"), 86)};
    def.keyFieldCount = 1;
    def.blockSizeCode = 1;
    QVector<QlPxRecord> records;
    // Given from the highest key to the lowest, so the writer has to sort them. The keys are ten
    // times the block number, record 10 in block 1 and 2500 in block 250, so a key and a block
    // number cannot be mistaken for each other.
    for (int i = 250; i >= 1; --i)
        records << QlPxRecord{i * 10, QStringLiteral("p%1").arg(i), QVariant(), QVariant()};
    const QString file = path(QStringLiteral("big.db"));
    QlPxWriter::write(file, def, records);

    QlPxTable table(file);
    QCOMPARE(table.header().fileBlocks, 250);
    QlPxTable index(path(QStringLiteral("big.px")));
    QCOMPARE(index.header().indexLevels, 2);
    const QVector<QlPxIndexEntry> root = index.indexEntries(index.header().indexRoot);
    QCOMPARE(root.size(), 3);   // 101 + 101 + 48 level-1 entries
    int total = 0;
    // These two run on across the root entries and are not reset inside the loop. The root keys
    // are therefore expected to be 10, 1020 and 2030, after 101 and 202 entries below them.
    int expectedKey = 10;
    int dataBlock = 1;
    for (const QlPxIndexEntry &top : root) {
        QCOMPARE(top.key, QlPxRecord({expectedKey}));
        const QVector<QlPxIndexEntry> leaves = index.indexEntries(top.block);
        int below = 0;
        for (const QlPxIndexEntry &leaf : leaves) {
            // Each level-1 entry names the first key of its data block.
            QCOMPARE(leaf.block, dataBlock);
            const QlPxRecord firstInBlock = table.decodeRecord(table.rawRecords(leaf.block).first());
            QCOMPARE(leaf.key.first(), firstInBlock.first());
            below += leaf.count;
            expectedKey += 10;
            ++dataBlock;
        }
        // A root entry counts the records of all data blocks below it and not its index entries.
        // Here both are 101, 101 and 48, because each block holds one record.
        QCOMPARE(top.count, below);
        total += below;
    }
    QCOMPARE(total, 250);

    // pxlib reads the index header and, along the chain of level-1 blocks,
    // every entry. (Its loading of a whole index assumes the root to be the
    // first block of one chain through all levels, which is how pxlib itself
    // writes indexes; here each level has its own chain, in key order.)
    PxlibTable pindex(path(QStringLiteral("big.px")));
    QVERIFY2(pindex.ok(), qPrintable(pindex.errors()));
    QCOMPARE(pindex.doc()->px_head->px_numindexlevels, 2);
    QCOMPARE(pindex.doc()->px_head->px_indexroot, index.header().indexRoot);
    QCOMPARE(pindex.doc()->px_head->px_recordsize, 10);
    for (int i = 0; i < 250; ++i) {
        // The entry is taken raw because its last 6 bytes are no table fields: the key is in bytes
        // 0 to 3, the block number in 4 and 5, the record count in 6 and 7.
        QByteArray entry = pindex.rawRecord(i);
        QVERIFY2(entry.size() == 10, qPrintable(pindex.errors()));
        long key = 0;
        short block = 0;
        short count = 0;
        // A result of 1 means that a value was found. The variable is a long because pxlib writes
        // through a pointer to long, whatever its size on the platform.
        QCOMPARE(PX_get_data_long(pindex.doc(), entry.data(), 4, &key), 1);
        QCOMPARE(PX_get_data_short(pindex.doc(), entry.data() + 4, 2, &block), 1);
        QCOMPARE(PX_get_data_short(pindex.doc(), entry.data() + 6, 2, &count), 1);
        QCOMPARE(int(key), (i + 1) * 10);
        QCOMPARE(int(block), i + 1);
        QCOMPARE(int(count), 1);
    }
    PxlibTable px(file);
    QVERIFY2(px.ok(), qPrintable(px.errors()));
    QCOMPARE(px.records(), 250);
    const QVector<PxlibValue> r = px.record(249);
    QCOMPARE(r.size(), 4);
    QCOMPARE(r[0].number, 2500);
}

void TestParadox::keyViolationWritesNothing()
{
    QlPxTableDef def;
    def.fields = {QlPxField::shortInt(QStringLiteral("ID")), QlPxField::alpha(QStringLiteral("Name"), 5)};
    def.keyFieldCount = 1;
    const QString file = path(QStringLiteral("dup.db"));
    try {
        // The two equal keys are not next to each other in the input, so comparing neighbours
        // before sorting would miss them.
        QlPxWriter::write(file, def, {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {1, QStringLiteral("c")}});
        // QFAIL leaves the test at once. Without it a missing exception would go unnoticed, as the
        // checks in the catch block would simply not run.
        QFAIL("a duplicate key was written");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::KeyViolation);
    }
    // The directory was empty before, so this also rules out a half-written table and leftover
    // temporary files.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestParadox::badValueLeavesOldFiles()
{
    QlPxTableDef def;
    def.fields = {QlPxField::alpha(QStringLiteral("Name"), 5), QlPxField::memo(QStringLiteral("Note"))};
    const QString file = path(QStringLiteral("keep.db"));
    QlPxWriter::write(file, def, {{QStringLiteral("old"), QStringLiteral("old memo text")}});
    const QByteArray db = readFile(file);
    const QByteArray mb = readFile(path(QStringLiteral("keep.mb")));

    try {
        // The first record is good and the second is not: "far too long" has 12 characters for a
        // field of 5. The error thus turns up after the writer has already accepted data, and the
        // old table and memo must still be there byte for byte.
        QlPxWriter::write(file, def, {{QStringLiteral("fine"), QStringLiteral("new memo")},
                                      {QStringLiteral("far too long"), QVariant()}});
        QFAIL("a text longer than its field was written");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::Unsupported);
        QVERIFY2(e.message().contains(QStringLiteral("Name")), qPrintable(e.message()));
    }
    QCOMPARE(readFile(file), db);
    QCOMPARE(readFile(path(QStringLiteral("keep.mb"))), mb);
    // Just the .db and the .mb: nothing temporary may remain from the failed attempt.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

void TestParadox::rewriteRemovesStaleFamily()
{
    QlPxTableDef keyed;
    keyed.fields = {QlPxField::longInt(QStringLiteral("ID")), QlPxField::memo(QStringLiteral("Note"))};
    keyed.keyFieldCount = 1;
    // The name is in capitals, and the companion files are expected with capital extensions to
    // match.
    const QString file = path(QStringLiteral("FAM.DB"));
    QlPxWriter::write(file, keyed, {{1, QStringLiteral("memo")}});
    QVERIFY(QFileInfo::exists(path(QStringLiteral("FAM.PX"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("FAM.MB"))));
    // Files planted next to the table. The two secondary index files belong to it, one of them in
    // lower case, so the match must ignore case. FAMILY.X02 only begins with the same letters and
    // must survive, which a search for names starting with FAM would get wrong.
    writeFile(path(QStringLiteral("FAM.X02")), "old secondary index");
    writeFile(path(QStringLiteral("fam.yg0")), "old secondary index");
    writeFile(path(QStringLiteral("FAM.VAL")), "\x01validity");
    writeFile(path(QStringLiteral("FAMILY.X02")), "another table's index");

    QlPxTableDef plain;
    // No key and no memo field, so neither the .PX nor the .MB of the first version is needed any
    // more. Left in place, they would describe records that are gone.
    plain.fields = {QlPxField::longInt(QStringLiteral("ID"))};
    QlPxWriter::write(file, plain, {{1}});
    QStringList left = QDir(m_dir->path()).entryList(QDir::Files);
    left.sort();
    // The .VAL file stays, unlike the indexes.
    QCOMPARE(left, QStringList({"FAM.DB", "FAM.VAL", "FAMILY.X02"}));
}

void TestParadox::autoIncrementHeader()
{
    QlPxTableDef def;
    def.fields = {QlPxField::autoInc(QStringLiteral("CID")), QlPxField::alpha(QStringLiteral("CName"), 10)};
    def.keyFieldCount = 1;
    const QString file = path(QStringLiteral("auto.db"));
    QlPxWriter::write(file, def, {{QVariant(), QStringLiteral("one")}, {40, QStringLiteral("forty")},
                                  {QVariant(), QStringLiteral("next")}});
    QlPxTable table(file);
    // The header keeps the last number used and not the next one to give. The highest number given
    // is 40, so the two blanks become 41 and 42, although one of them stands before the 40 in the
    // input.
    QCOMPARE(table.header().autoIncrement, 42);
    QVector<int> ids;
    for (const QlPxRecord &r : table.readAll())
        ids << r[0].toInt();
    QCOMPARE(ids, QVector<int>({40, 41, 42}));

    PxlibTable px(file);
    QVERIFY2(px.ok(), qPrintable(px.errors()));
    QCOMPARE(px.doc()->px_head->px_autoinc, 42);
    // No number can be counted on past the largest integer, whatever the
    // number given before it.
    for (const qlonglong given : {qlonglong(2147483647), std::numeric_limits<qlonglong>::max()}) {
        const QString far = path(QStringLiteral("far.db"));
        QVERIFY_THROWS_EXCEPTION(QlPxError, QlPxWriter::write(far, def, {{given, QStringLiteral("given")},
                                                                       {QVariant(), QStringLiteral("next")}}));
        // The refusal must come before a file is created.
        QVERIFY(!QFileInfo::exists(far));
    }
}

void TestParadox::damagedHeader_data()
{
    using namespace QlPxLayout;
    QTest::addColumn<int>("offset");    // -1: cut the file to `value` bytes
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("reason");
    // The two cuts lead to different messages: 50 bytes are too few to hold even the fixed part of
    // a header, while with 1,000 bytes that part can be read and shows that the header should be
    // longer.
    QTest::newRow("shorter than a header") << -1 << 50 << 0 << "only 50 bytes";
    QTest::newRow("cut inside the header") << -1 << 1000 << 0 << "inside the header";
    QTest::newRow("no fields") << OffFieldCount << 0 << 2 << "0 fields";
    QTest::newRow("256 fields") << OffFieldCount << 256 << 2 << "256 fields";
    QTest::newRow("unknown field type") << 0x78 << 0x07 << 1 << "unknown type 7";
    // The field widths add up to a different record size than 99. The header is at odds with
    // itself, which is found without looking at a record.
    QTest::newRow("record size") << OffRecordSize << 99 << 2 << "the header says 99";
    QTest::newRow("block size code") << OffMaxTableSize << 7 << 1 << "block size code 7";
    QTest::newRow("file type") << OffFileType << 12 << 1 << "file type 12";
    QTest::newRow("version") << OffFileVersion << 13 << 1 << "version id 13";
    // 0x4000 is 16,384 bytes, more than the whole file has. The file thus ends inside the header
    // it claims, and the message is the same as for a file that was cut.
    QTest::newRow("header size") << OffHeaderSize << 0x4000 << 2 << "inside the header";
    QTest::newRow("field numbers offset") << BaseSize + ExtFieldNumbers << 0x0010 << 2 << "field numbers";
    QTest::newRow("sort-order offset") << BaseSize + ExtSortOrderName << 0x0700 << 2 << "sort-order name";
}

void TestParadox::damagedHeader()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(QString, reason);
    const QString file = path(QStringLiteral("bad.db"));
    QlPxWriter::write(file, everyTypeDef(), everyTypeRecords());
    QByteArray bytes = readFile(file);
    // A row changes one thing only: the length of the file, one byte or a 16-bit number. The rest
    // stays a valid table, so the message can be tied to that change.
    if (offset < 0) {
        bytes.truncate(value);
    } else if (width == 1) {
        QlPxLayout::put8(bytes, offset, quint8(value));
    } else {
        QlPxLayout::put16(bytes, offset, quint16(value));
    }
    writeFile(file, bytes);
    const QByteArray mb = readFile(path(QStringLiteral("bad.mb")));

    try {
        // Opening alone must throw. The header is checked in the constructor, before a record is
        // asked for.
        QlPxTable table(file);
        QFAIL("a damaged header was accepted");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::HeaderCorrupt);
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
    }
    // Reading must not repair or touch anything, so both files are compared with their state after
    // the damage was done.
    QCOMPARE(readFile(file), bytes);
    QCOMPARE(readFile(path(QStringLiteral("bad.mb"))), mb);
}

void TestParadox::truncatedDataArea()
{
    const QString file = writeRows(QStringLiteral("cut.db"), 200, 20);
    QByteArray bytes = readFile(file);
    // The five blocks take 5,120 bytes. Cutting 1,500 removes the whole fifth block and the last
    // 476 bytes of the fourth.
    bytes.chop(1500);
    writeFile(file, bytes);

    QlPxTable table(file);   // the header itself is whole
    // A shortened file can still be opened to look at its header and fields. The error comes when
    // the records are read.
    QVERIFY(table.isTruncated());
    try {
        table.readAll();
        QFAIL("a cut file was read");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::FileCorrupt);
        QVERIFY2(e.message().contains(QStringLiteral("cut short")), qPrintable(e.message()));
    }
    QCOMPARE(readFile(file), bytes);
}

void TestParadox::brokenBlockChain_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("reason");
    // A block begins with three 16-bit numbers: the next block at offset 0, the previous one at 2
    // and the offset of its last record at 4. The file has 5 blocks, so 99 leads nowhere, and a
    // link from block 3 to block 2 would go round for ever.
    QTest::newRow("link outside the file") << 1 << 0 << 99 << "not in the file";
    QTest::newRow("loop") << 3 << 0 << 2 << "link back";
    QTest::newRow("wrong previous link") << 2 << 2 << 3 << "previous one";
    // In a full block of four 204-byte records the last one starts at 3 * 204 = 612. 5 is not a
    // multiple of 204, and 2000 in the next row lies beyond the 1,024 bytes of the block.
    QTest::newRow("record offset not a record") << 2 << 4 << 5 << "offset of its last record";
    QTest::newRow("record offset past the block") << 2 << 4 << 2000 << "offset of its last record";
}

void TestParadox::brokenBlockChain()
{
    QFETCH(int, block);
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(QString, reason);
    const QString file = writeRows(QStringLiteral("chain.db"), 200, 20);
    QByteArray bytes = readFile(file);
    const int headerSize = QlPxLayout::u16(bytes, QlPxLayout::OffHeaderSize);
    // Blocks are numbered from 1 and follow the header directly: block 3 begins 2,048 bytes after
    // it. The 1024 has to match the block size that writeRows() sets.
    QlPxLayout::put16(bytes, headerSize + (block - 1) * 1024 + offset, quint16(value));
    writeFile(file, bytes);

    // Opening succeeds, as the header is whole. The chain is followed only when the records are
    // read.
    QlPxTable table(file);
    try {
        table.readAll();
        QFAIL("a damaged block chain was read");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::FileCorrupt);
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

void TestParadox::blockAccess()
{
    // (1024 - 6) / 100 = 10 records a block
    const QString file = writeRows(QStringLiteral("blocks.db"), 96, 25);

    QlPxTable table(file);
    QCOMPARE(table.header().blockSize, 1024);
    QCOMPARE(table.physicalBlockCount(), 3);
    QCOMPARE(table.blockChain(), QVector<int>({1, 2, 3}));
    QVector<int> counts;
    QVector<QlPxRecord> viaBlocks;
    for (int n = 1; n <= 3; ++n) {
        const QlPxBlockInfo info = table.blockInfo(n);
        QCOMPARE(info.number, n);
        QCOMPARE(info.offset, qint64(table.header().headerSize + (n - 1) * 1024));
        // 0 stands for "no block", which is why numbering starts at 1: the first block has 0 as
        // its previous one and the last has 0 as its next.
        QCOMPARE(info.prev, n - 1);
        QCOMPARE(info.next, n < 3 ? n + 1 : 0);
        counts << info.recordCount;
        QCOMPARE(table.rawBlock(n).size(), 1024);
        for (const QByteArray &raw : table.rawRecords(n)) {
            QCOMPARE(raw.size(), 100);
            viaBlocks << table.decodeRecord(raw);
        }
    }
    QCOMPARE(counts, QVector<int>({10, 10, 5}));
    // Reading block by block and reading everything at once must agree in content and order.
    QCOMPARE(viaBlocks, table.readAll());
    QCOMPARE(viaBlocks.size(), 25);

    PxlibTable px(file);
    QVERIFY2(px.ok(), qPrintable(px.errors()));
    QCOMPARE(int(px.doc()->px_head->px_fileblocks), 3);
    QCOMPARE(px.doc()->px_head->px_maxtablesize, 1);
    QCOMPARE(px.records(), 25);

    try {
        // One past the last block, the nearest number that has to be refused.
        table.rawBlock(4);
        QFAIL("a block past the file was given");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::FileCorrupt);
    }
}

void TestParadox::damagedMemoFile()
{
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("ID")), QlPxField::memo(QStringLiteral("Note"))};
    const QString file = path(QStringLiteral("memo.db"));
    QlPxWriter::write(file, def, {{1, QStringLiteral("a memo in a shared block")}});
    const QString mbFile = path(QStringLiteral("memo.mb"));
    QByteArray mb = readFile(mbFile);
    // The entry of the first value in the shared block (entry 63) loses its length.
    mb[4096 + 12 + 5 * 63 + 4] = 0;
    writeFile(mbFile, mb);

    try {
        QlPxTable(file).readAll();
        QFAIL("a damaged memo was read");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::MemoCorrupt);
        QVERIFY2(e.message().contains(QStringLiteral("not in use")), qPrintable(e.message()));
    }
    QCOMPARE(readFile(mbFile), mb);
}

void TestParadox::missingMemoFile()
{
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("ID")), QlPxField::memo(QStringLiteral("Note"), 10)};
    const QString file = path(QStringLiteral("nomb.db"));
    QlPxWriter::write(file, def, {{1, QStringLiteral("short")}});
    QVERIFY(QFile::remove(path(QStringLiteral("nomb.mb"))));
    // A memo that fits its leader reads without the memo file ...
    QCOMPARE(QlPxTable(file).readAll().at(0).at(1).toString(), QStringLiteral("short"));

    // Writing the table again also brings back the memo file, so it has to be removed a second
    // time.
    QlPxWriter::write(file, def, {{1, QStringLiteral("longer than ten bytes")}});
    QVERIFY(QFile::remove(path(QStringLiteral("nomb.mb"))));
    // ... a longer one does not.
    try {
        QlPxTable(file).readAll();
        QFAIL("a memo was read without its memo file");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::MemoCorrupt);
        QVERIFY2(e.message().contains(QStringLiteral("missing")), qPrintable(e.message()));
    }
}

void TestParadox::oversizedFilesRefused_data()
{
    QTest::addColumn<QString>("grown");
    QTest::addColumn<int>("code");
    QTest::newRow("table") << QStringLiteral("big.db") << int(QlPxError::FileCorrupt);
    QTest::newRow("memo file") << QStringLiteral("big.mb") << int(QlPxError::MemoCorrupt);
}

void TestParadox::oversizedFilesRefused()
{
    QFETCH(QString, grown);
    QFETCH(int, code);
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("ID")), QlPxField::memo(QStringLiteral("Note"))};
    const QString file = path(QStringLiteral("big.db"));
    QlPxWriter::write(file, def, {{1, QStringLiteral("a memo in a shared block")}});
    // Grown to 2 GiB without writing a byte (a sparse file): refused before
    // anything is read into memory.
    QFile big(path(grown));
    // 2^31 bytes is one more than the largest 32-bit signed integer, 2,147,483,647. A size kept in
    // an int would turn negative here and pass a check for "too large".
    QVERIFY(big.resize(qint64(1) << 31));
    try {
        // Opening and reading stand in one statement, so it makes no difference which of the two
        // refuses the table or the memo file.
        QlPxTable(file).readAll();
        QFAIL("a file of 2 GiB was read");
    } catch (const QlPxError &e) {
        QCOMPARE(int(e.code()), code);
        QVERIFY2(e.message().contains(QStringLiteral("2147483648")), qPrintable(e.message()));
    }
    // Removed at once and not left to cleanup(). If the file system does not support sparse files,
    // it takes up the full 2 GiB.
    QVERIFY(big.remove());
}

void TestParadox::definitionOfExistingTable()
{
    QlPxTableDef def = everyTypeDef();
    // Differs from the file name "orig", so the check below shows that the name comes from the
    // header and is not made from the file name again.
    def.tableName = QStringLiteral("Original");
    def.changeCount = 7;
    const QString file = path(QStringLiteral("orig.db"));
    QlPxWriter::write(file, def, everyTypeRecords());

    // Rewritten from what the reader found, the table is the same.
    QlPxTable original(file);
    const QlPxTableDef again = QlPxWriter::definitionOf(original);
    QCOMPARE(again.fields, def.fields);
    QCOMPARE(again.tableName, QStringLiteral("Original"));
    QCOMPARE(again.changeCount, 7);
    const QString copy = path(QStringLiteral("copy.db"));
    QlPxWriter::write(copy, again, original.readAll());
    // The serial number that was blank in the input is read back as 8 and written as a given
    // number, so both tables agree in that field too.
    QCOMPARE(QlPxTable(copy).readAll(), original.readAll());
    // The longest first value has 20 characters. Counted in UTF-8 bytes it would be wider, as it
    // holds umlauts and a euro sign. A column without any text still gets a width of 1.
    QCOMPARE(QlPxWriter::alphaWidth(everyTypeRecords(), 0), 20);
    QCOMPARE(QlPxWriter::alphaWidth({QlPxRecord{QVariant()}}, 0), 1);
}

void TestParadox::rejectedValues_data()
{
    QTest::addColumn<QlPxField>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("reason");
    // A blank number is stored as a reserved value, which for a short is -32768. Written as a
    // number it would come back as null, so it is refused, while -32767 is accepted.
    QTest::newRow("short: the blank value") << QlPxField::shortInt(QStringLiteral("S")) << QVariant(-32768) << "outside";
    QTest::newRow("short: too large") << QlPxField::shortInt(QStringLiteral("S")) << QVariant(40000) << "outside";
    QTest::newRow("long: the blank value") << QlPxField::longInt(QStringLiteral("L")) << QVariant(qint64(-2147483648LL)) << "outside";
    QTest::newRow("long: not a number") << QlPxField::longInt(QStringLiteral("L")) << QVariant(QStringLiteral("abc")) << "whole number";
    // A fraction is refused and not rounded, as the value read back would otherwise differ from
    // the one given.
    QTest::newRow("long: a fraction") << QlPxField::longInt(QStringLiteral("L")) << QVariant(1.5) << "whole number";
    QTest::newRow("number: infinite") << QlPxField::number(QStringLiteral("N")) << QVariant(qInf()) << "finite";
    QTest::newRow("alpha: too long") << QlPxField::alpha(QStringLiteral("A"), 3) << QVariant(QStringLiteral("abcd")) << "longer than 3";
    QTest::newRow("bytes: too long") << QlPxField::bytes(QStringLiteral("Y"), 2) << QVariant(QByteArray("abc")) << "do not fit";
    // Two characters would fit into the field, but text needs an encoding to become bytes, so a
    // byte array is demanded whatever the length.
    QTest::newRow("bytes: text") << QlPxField::bytes(QStringLiteral("Y"), 2) << QVariant(QStringLiteral("ab")) << "byte array";
    QTest::newRow("date: year 10000") << QlPxField::date(QStringLiteral("D")) << QVariant(QDate(10000, 1, 1)) << "years 1 to 9999";
    QTest::newRow("date: text") << QlPxField::date(QStringLiteral("D")) << QVariant(QStringLiteral("2024-01-01")) << "not a date";
    QTest::newRow("blob: text") << QlPxField::blob(QStringLiteral("B")) << QVariant(QStringLiteral("x")) << "byte array";
}

void TestParadox::rejectedValues()
{
    QFETCH(QlPxField, field);
    QFETCH(QVariant, value);
    QFETCH(QString, reason);
    QlPxTableDef def;
    def.fields = {field};
    try {
        // Only the contents are built and no file is named, so the refusal has to come from
        // checking the values.
        QlPxWriter::build(def, {{value}});
        QFAIL("a value that cannot be kept was written");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::Unsupported);
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        // The field name is looked for with its quotation marks. A bare "S" or "A" could occur
        // elsewhere in the message.
        QVERIFY2(e.message().contains(QStringLiteral("\"%1\"").arg(field.name)), qPrintable(e.message()));
    }
}

void TestParadox::readsPxlibWrittenTable()
{
    // The other direction: a table written by pxlib, read by our reader.
    const QString file = path(QStringLiteral("theirs.db"));
    // PX_new uses pxlib's own allocation, so this document does not take part in the set of
    // allocations above.
    pxdoc_t *doc = PX_new();
    auto *fields = static_cast<pxfield_t *>(std::calloc(5, sizeof(pxfield_t)));
    fields[0] = {strdup("Nr"), pxfLong, 4, 0};
    fields[1] = {strdup("Name"), pxfAlpha, 20, 0};
    fields[2] = {strdup("Wert"), pxfNumber, 8, 0};
    fields[3] = {strdup("Tag"), pxfDate, 4, 0};
    // The 11 bytes in the record are a leader of 1 and 10 bytes that refer to the memo file. Our
    // reader therefore has to report this field as a memo with leader 1.
    fields[4] = {strdup("Notiz"), pxfMemoBLOb, 11, 0};
    QCOMPARE(PX_create_file(doc, fields, 5, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
    QCOMPARE(PX_set_blob_file(doc, QFile::encodeName(path(QStringLiteral("theirs.mb"))).constData()), 0);
    const QByteArray name = QlCp1252::fromUnicode(QStringLiteral("Müller €"));
    const QByteArray memo = QByteArray("Eine Notiz, die nicht in den Datensatz passt.");
    for (int i = 0; i < 3; ++i) {
        pxval_t *values[5];
        // calloc clears the null flag along with the rest, so each value counts as present without
        // being marked.
        for (pxval_t *&v : values)
            v = static_cast<pxval_t *>(std::calloc(1, sizeof(pxval_t)));
        values[0]->type = pxfLong;
        values[0]->value.lval = 100 + i;
        values[1]->type = pxfAlpha;
        values[1]->value.str.val = const_cast<char *>(name.constData());
        values[1]->value.str.len = int(name.size());
        values[2]->type = pxfNumber;
        values[2]->value.dval = -2.5 * i;
        // The day runs from 28 to 30 February 2020. The last one does not exist and is expected to
        // count on to 1 March, as addDays() does in the check below. Only the day number is taken
        // from the value, which is then freed by pxlib.
        pxval_t *day = PX_make_date(doc, 2020, 2, 28 + i);
        values[3]->type = pxfDate;
        values[3]->value.lval = day->value.lval;
        doc->free(doc, day);
        values[4]->type = pxfMemoBLOb;
        values[4]->value.str.val = const_cast<char *>(memo.constData());
        values[4]->value.str.len = int(memo.size());
        QVERIFY(PX_insert_record(doc, values) >= 0);
        // Frees the value structures only. The text and memo pointers lead into name and memo,
        // which own their bytes and are used again for the next record.
        for (pxval_t *v : values)
            std::free(v);
    }
    // The document is closed before our reader opens the file, so that what pxlib still holds back
    // is written.
    PX_close(doc);
    PX_delete(doc);

    QlPxTable table(file);
    QCOMPARE(table.fields().size(), 5);
    QCOMPARE(table.fields().at(4), QlPxField::memo(QStringLiteral("Notiz"), 1));
    const QVector<QlPxRecord> records = table.readAll();
    QCOMPARE(records.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(records[i][0].toInt(), 100 + i);
        QCOMPARE(records[i][1].toString(), QStringLiteral("Müller €"));
        QCOMPARE(records[i][2].toDouble(), -2.5 * i);
        QCOMPARE(records[i][3].toDate(), QDate(2020, 2, 28).addDays(i));
        QCOMPARE(records[i][4].toString(), QString::fromLatin1(memo));
    }
}

void TestParadox::largerBlocksReadBack_data()
{
    QTest::addColumn<int>("recordSize");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("blockSize");
    // More rows than blocks of 4 KiB can take: one record of 2,046 bytes
    // each (the smallest record that needs a block of its own), 65,535
    // blocks at most.
    QTest::newRow("more rows than 4 KiB blocks hold") << 2046 << 65536 << 8;
    // Five records fill one block of 16 KiB, while 4 KiB would need five blocks (20 KiB) and 8 KiB
    // three (24 KiB). With eleven, one block of 32 KiB beats 44 KiB in small blocks and 48 KiB in
    // the sizes between.
    QTest::newRow("16 KiB") << 2907 << 5 << 16;
    QTest::newRow("32 KiB") << 2907 << 11 << 32;
}

// A table whose rows take larger blocks, written record by record as an
// export writes it, and read back by this layer's reader and by pxlib.
void TestParadox::largerBlocksReadBack()
{
    QFETCH(int, recordSize);
    QFETCH(int, rows);
    QFETCH(int, blockSize);
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("ID"))};
    // The 6 bytes set aside are the ID (4) and Tail (2). For 2,046 the other 2,040 bytes become
    // eight fields of 255. For 2,907 the other 2,901 become eleven of 255 and one of 96.
    for (int left = recordSize - 6; left > 0; left -= 255)
        def.fields << QlPxField::alpha(QStringLiteral("Text%1").arg(def.fields.size()), qMin(left, 255));
    def.fields << QlPxField::shortInt(QStringLiteral("Tail"));
    // The text goes into the last of the text fields and not the first, so both ends of the record
    // are used and the fields between stay blank. For 2,046 these are fields 8 and 9, Tail being
    // the last.
    const int text = int(def.fields.size()) - 2;
    const int tail = int(def.fields.size()) - 1;
    const QString file = path(QStringLiteral("many.db"));
    {
        // The number of rows is given in advance, as the block size depends on it. The inner scope
        // ends the writer before the file is measured and read.
        QlPxStreamWriter writer(file, def, rows);
        for (int i = 0; i < rows; ++i) {
            // Fields not set between beginRecord() and endRecord() must come out blank and must
            // not keep what the record before had. Field 1 is checked for this below.
            writer.beginRecord();
            writer.setInteger(0, i);
            const QByteArray bytes = "row " + QByteArray::number(i);
            writer.setBytes(text, bytes.constData(), bytes.size());
            writer.setInteger(tail, i % 1000);
            writer.endRecord();
        }
        writer.finish();
    }
    QCOMPARE(QFileInfo(file).size(), QlPxWriter::tableFileSize(def, rows));
    // The first and last rows, the middle, and row 4, which in the 8 KiB case is the first of the
    // second block. With 5 rows they cover the whole table, and the repeated 4 does no harm.
    const QList<int> probes{0, 1, 4, rows / 2, rows - 2, rows - 1};

    QlPxTable table(file);
    QCOMPARE(table.header().blockSizeCode, blockSize);
    QCOMPARE(qint64(table.header().recordCount), qint64(rows));
    const QVector<QlPxRecord> records = table.readAll();
    QCOMPARE(records.size(), rows);
    for (int i : probes) {
        QCOMPARE(records.at(i).at(0).toInt(), i);
        QVERIFY(!records.at(i).at(1).isValid());
        QCOMPARE(records.at(i).at(text).toString(), QStringLiteral("row %1").arg(i));
        QCOMPARE(records.at(i).at(tail).toInt(), i % 1000);
    }

    PxlibTable px(file);
    QVERIFY2(px.ok(), qPrintable(px.errors()));
    QCOMPARE(px.records(), rows);
    for (int i : probes) {
        const QVector<PxlibValue> values = px.record(i);
        QCOMPARE(values.size(), def.fields.size());
        QCOMPARE(values.at(0).number, qint64(i));
        QVERIFY(values.at(1).isNull);
        QCOMPARE(values.at(text).bytes, "row " + QByteArray::number(i));
        QCOMPARE(values.at(tail).number, qint64(i % 1000));
    }
    // pxlib must not have reported an error while it looked up the probes, not even one that left
    // the values right.
    QVERIFY2(px.errors().isEmpty(), qPrintable(px.errors()));
}

void TestParadox::blocksForTheRows_data()
{
    QTest::addColumn<int>("recordSize");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<int>("given");      // the definition's block size; 0: none
    QTest::addColumn<int>("expected");
    QTest::newRow("a few small records") << 30 << qint64(3) << 0 << 4;
    // Without rows no size takes more room than another, and the smallest is chosen.
    QTest::newRow("no records") << 2907 << qint64(0) << 0 << 4;
    // Two records of 2,907 bytes leave 2,372 bytes of 8 KiB empty, eleven
    // leave 785 of 32 KiB: a daily table of a DIN export.
    QTest::newRow("a few large records") << 2907 << qint64(5) << 0 << 16;
    // 4 KiB would need 104,340 blocks, more than a table can have. Of the others 32 KiB is the
    // smallest in total: 11 records a block make 9,486 blocks or 303,552 KiB, against 333,888 KiB
    // with 16 KiB and 417,360 KiB with 8 KiB.
    QTest::newRow("records of 20 units over 20 years") << 2907 << qint64(104340) << 0 << 32;
    // 4 KiB would take 65,536 blocks; 8, 16 and 32 KiB take 128 MiB alike.
    QTest::newRow("more records than blocks of 4 KiB") << 2046 << qint64(65536) << 0 << 8;
    // A block of 32 KiB takes one such record, so the rows need 65,536 blocks and no size is
    // enough. The function then still answers with the largest size and leaves the refusal to
    // others.
    QTest::newRow("more records than a table holds") << 30000 << qint64(65536) << 0 << 32;
    // A size set in the definition is kept as it is, even though 2 KiB is outside the sizes chosen
    // from otherwise.
    QTest::newRow("the definition's size") << 30 << qint64(100000) << 2 << 2;
}

// Blocks hold whole records: of 4 to 32 KiB the size that holds the rows in
// the fewest bytes, within the 65,535 blocks of a table.
void TestParadox::blocksForTheRows()
{
    QFETCH(int, recordSize);
    QFETCH(qint64, rows);
    QFETCH(int, given);
    QFETCH(int, expected);
    QlPxTableDef def;
    // A text field holds 255 bytes at most, so a record size is made up of several: 2,907 becomes
    // eleven of 255 and one of 102.
    for (int left = recordSize; left > 0; left -= 255)
        def.fields << QlPxField::alpha(QStringLiteral("A%1").arg(def.fields.size()), qMin(left, 255));
    def.blockSizeCode = given;
    QCOMPARE(QlPxWriter::blockSizeCode(def, rows), expected);
    // 6 bytes of a block are its head, and a record is not split, so the division rounds down:
    // (16,384 - 6) / 2,907 gives 5.
    const int perBlock = (expected * 1024 - 6) / recordSize;
    // Rounds up, so a partly filled last block counts in full: 6 rows at 5 a block would give (6 +
    // 4) / 5 = 2. No rows give no block.
    const qint64 blocks = (rows + perBlock - 1) / perBlock;
    // A table without rows is nothing but its header, so its size serves as the header size,
    // whatever the number of fields makes it.
    const qint64 header = QlPxWriter::tableFileSize(def, 0);
    QCOMPARE(QlPxWriter::tableFileSize(def, rows), header + blocks * expected * 1024);
}

// Runs the tests with a core application and needs no display. The moc output is included after it
// because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestParadox)
#include "tst_paradox.moc"
