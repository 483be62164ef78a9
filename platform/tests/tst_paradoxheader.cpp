// SPDX-License-Identifier: LicenseRef-Proprietary
// The table header as the table check reads, checks and writes it back.
// Fixtures are tables written by the platform writer and by pxlib, patched
// byte by byte where a case needs a damaged or unusual header.
#include <QTest>

#include "paradoxerror.h"
#include "paradoxheader.h"
#include "paradoxlayout.h"
#include "paradoxprotect.h"
#include "paradoxtable.h"
#include "paradoxwriter.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <paradox.h>
}

using namespace QlPxLayout;

namespace {

// pxlib takes over the field array (and frees it with the document).
pxfield_t *pxlibFields(std::initializer_list<std::pair<const char *, int>> list)
{
    // Allocated with the C functions, as pxlib releases it from C. calloc leaves the members not
    // set below at zero.
    auto *fields = static_cast<pxfield_t *>(std::calloc(list.size(), sizeof(pxfield_t)));
    int i = 0;
    for (const auto &[name, type] : list) {
        fields[i].px_fname = strdup(name);
        fields[i].px_ftype = char(type);
        // Length 4 suits pxfLong, the only type besides pxfAlpha that the tests here pass. Another
        // type would need its own length.
        fields[i].px_flen = type == pxfAlpha ? 30 : 4;
        ++i;
    }
    return fields;
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened reads as empty, so the caller's comparison with real contents
    // fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // Truncating matters when a shorter version replaces a file, or the old tail would remain. A
    // fixture that cannot be written ends the whole run, since later checks would prove nothing.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

// Three fields, so that every part of the header has something in it.
QlPxTableDef threeFields()
{
    QlPxTableDef def;
    // Parts is worked out from these three names and their order, so a change here has to be
    // carried over there.
    def.fields = {QlPxField::autoInc(QStringLiteral("CID")), QlPxField::alpha(QStringLiteral("CName"), 20),
                  QlPxField::memo(QStringLiteral("CNote"))};
    def.tableName = QStringLiteral("fvcomb");
    return def;
}

// Where the parts of a version 7 table header with three fields lie.
struct Parts
{
    // Each offset builds on the one before. A descriptor takes 2 bytes per field, followed by 4
    // bytes and another 4 per field: 120 + 6 + 4 + 12 = 142. The names end at 403 + 16 = 419, the
    // 2-byte field numbers at 425, and the sort-order name with its zero at 434, the header end.
    static constexpr int fields = 3;
    static constexpr int descs = BaseSize + ExtSize;                     // 120
    static constexpr int tableName = descs + 2 * fields + 4 + 4 * fields; // 142
    static constexpr int names = tableName + TableNameLong;              // 403
    static constexpr int namesSize = 4 + 6 + 6;                          // "CID", "CName", "CNote"
    static constexpr int numbers = names + namesSize;
    static constexpr int sortOrder = numbers + 2 * fields;
    static constexpr int end = sortOrder + 9;                            // "ANSIINTL" and its zero
};

void expectInvalid(const QString &file)
{
    // The constructor does all the checking, so creating the object is the test. A failed check in
    // here leaves only this helper by default; the calling test runs on.
    try {
        T_PxHeader header(file);
        QFAIL("the header was accepted");
    } catch (const EInvalidHeader &e) {
        QCOMPARE(e.message(), QStringLiteral("invalid header"));
    }
}

} // namespace

// Most tests write a good table, patch its bytes if needed, and then let T_PxHeader read it. The
// object keeps the parts it has read, so Write can later put selected ones back into a file that
// has been damaged in the meantime. Results are compared byte for byte with the file, which also
// shows that nothing else was touched.
class TestParadoxHeader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsWrittenTable();
    void readsPxlibTable();
    void encryptionCodeOfProtectedTable();
    void invalidHeader_data();
    void invalidHeader();
    void unknownVersionReadsBaseOnly();
    void version3Table();
    void auxiliaryPasswordArea();
    void writeBaseHeader();
    void writeRestoresParts_data();
    void writeRestoresParts();
    void writeStopsAfterLastSelectedPart();
    void writeToMissingFile();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString goodTable();
    // Owned through a pointer so that each test can get a new directory and drop the old one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestParadoxHeader::init()
{
    // Qt Test calls this before every test function and every data row, so no row sees files
    // patched by another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestParadoxHeader::cleanup()
{
    // Destroying the object removes the directory with the files in it.
    m_dir.reset();
}

QString TestParadoxHeader::goodTable()
{
    const QString file = path(QStringLiteral("fvcomb.db"));
    // The tests rely on these two records: they give the record count 2 and the auto-increment
    // value 9. The second has no memo.
    QlPxWriter::write(file, threeFields(),
                      {{5, QStringLiteral("Eins"), QStringLiteral("Notiz")}, {9, QStringLiteral("Zwei"), QVariant()}});
    return file;
}

void TestParadoxHeader::readsWrittenTable()
{
    const QString file = goodTable();
    const QByteArray bytes = readFile(file);
    // Ties the offsets worked out in Parts to a real file: 434 must be the header end the writer
    // stored. If this fails, the patches in the other tests hit the wrong bytes.
    QCOMPARE(int(u16(bytes, OffHeaderEnd)), Parts::end);

    const T_PxHeader header(file);
    QCOMPARE(header.Version(), 70);
    QCOMPARE(header.FieldCount(), 3);
    QVERIFY(!header.HasAuxPasswords());
    QCOMPARE(header.EncryptionCode(), 0u);
    QCOMPARE(header.RecordCount(), 2);
    // The highest number in use, not the next one to hand out.
    QCOMPARE(header.AutoIncrement(), 9);
    QCOMPARE(header.TableName(), QStringLiteral("fvcomb"));
    QCOMPARE(header.FieldNames(), QStringList({"CID", "CName", "CNote"}));
    QCOMPARE(header.FieldNumbers(), QVector<int>({1, 2, 3}));
    QCOMPARE(header.SortOrderName(), QStringLiteral("ANSIINTL"));
    QCOMPARE(header.BaseHeader(), bytes.left(BaseSize));
    QCOMPARE(header.ByteAt(OffChangeCount2), quint8(1));
}

void TestParadoxHeader::readsPxlibTable()
{
    // A header laid out by another implementation passes the same checks.
    const QString file = path(QStringLiteral("other.db"));
    pxdoc_t *doc = PX_new();
    pxfield_t *fields = pxlibFields({{"Nummer", pxfLong}, {"Bezeichnung", pxfAlpha}});
    QCOMPARE(PX_create_file(doc, fields, 2, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
    // Closed before the header is read, so that pxlib has finished with the file. PX_delete then
    // frees the document and the field array with it.
    PX_close(doc);
    PX_delete(doc);

    const T_PxHeader header(file);
    QCOMPARE(header.Version(), 70);
    QCOMPARE(header.FieldCount(), 2);
    QCOMPARE(header.FieldNames(), QStringList({"Nummer", "Bezeichnung"}));
    QCOMPARE(header.EncryptionCode(), 0u);
}

void TestParadoxHeader::encryptionCodeOfProtectedTable()
{
    const QString file = path(QStringLiteral("secret.db"));
    pxdoc_t *doc = PX_new();
    pxfield_t *fields = pxlibFields({{"ID", pxfLong}});
    QCOMPARE(PX_create_file(doc, fields, 1, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
    // Set before the record is inserted, so that the record is written with the password in force.
    QCOMPARE(PX_set_parameter(doc, "password", "geheim"), 0);
    pxval_t value{};
    value.type = pxfLong;
    value.value.lval = 5;
    pxval_t *record[1] = {&value};
    QVERIFY(PX_insert_record(doc, record) >= 0);
    PX_close(doc);
    PX_delete(doc);

    const T_PxHeader header(file);
    // Zero is the code of a table without a password, as the tests above expect.
    QVERIFY(header.EncryptionCode() != 0);
    QCOMPARE(header.EncryptionCode(), QlPxPasswordCode(QStringLiteral("geheim")));
    // The code depends on upper and lower case, so the same word with a capital letter must not
    // match.
    QVERIFY(header.EncryptionCode() != QlPxPasswordCode(QStringLiteral("Geheim")));

    // The reader sees the header but refuses the enciphered blocks.
    QlPxTable table(file);
    // Opening the table succeeds and both readers agree on the code. Only reading the records must
    // fail, with the error code for protection.
    QCOMPARE(table.header().encryption, header.EncryptionCode());
    try {
        table.readAll();
        QFAIL("enciphered blocks were read");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::Protected);
    }
}

void TestParadoxHeader::invalidHeader_data()
{
    // Three kinds of damage share these columns. A width of 2 writes `value` as a 16-bit number at
    // `offset`, a negative width overwrites that many bytes with a letter, and a negative offset
    // shortens the file.
    QTest::addColumn<int>("offset");   // -1: cut the file to `value` bytes
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::newRow("no fields") << OffFieldCount << 0 << 2;
    QTest::newRow("256 fields") << OffFieldCount << 256 << 2;
    // The field count must stay below the highest field id, so 3 fields with a highest id of 3 are
    // refused.
    QTest::newRow("field count reaches the highest field id") << BaseSize + ExtHighFieldId << 3 << 2;
    // Entries are 2 bytes wide, so offset 4 is the third one; its number changes from 3 to 4.
    QTest::newRow("a field number reaches the highest field id") << Parts::numbers + 4 << 4 << 2;
    // The extension stores positions counted from the end of the base header, hence the
    // subtraction. This one points one entry too far, the next row one byte too early.
    QTest::newRow("field numbers elsewhere") << BaseSize + ExtFieldNumbers << Parts::numbers - BaseSize + 2 << 2;
    QTest::newRow("sort-order name elsewhere") << BaseSize + ExtSortOrderName << Parts::sortOrder - BaseSize - 1 << 2;
    QTest::newRow("header end") << OffHeaderEnd << Parts::end + 1 << 2;
    // 256 letters from offset 403 run well past the header end at 434. They cover the zeros that
    // end the names, so the search for an end must stop at the header's limit.
    QTest::newRow("a field name without end") << Parts::names << 0 << -256;
    QTest::newRow("cut inside the base header") << -1 << 60 << 0;
    // Leaves "CID" with its zero and the first letter of "CName".
    QTest::newRow("cut inside the field names") << -1 << Parts::names + 5 << 0;
    QTest::newRow("empty file") << -1 << 0 << 0;
}

void TestParadoxHeader::invalidHeader()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(int, width);
    const QString file = goodTable();
    QByteArray bytes = readFile(file);
    // Tested first, because -1 is a marker here and must never be used as a position.
    if (offset < 0)
        bytes.truncate(value);
    else if (width == 2)
        put16(bytes, offset, quint16(value));
    else if (width < 0)   // fill a run of bytes with a letter
        std::memset(bytes.data() + offset, 'x', size_t(-width));
    writeFile(file, bytes);

    expectInvalid(file);
    // Refusing a header must leave the file as it was.
    QCOMPARE(readFile(file), bytes);
}

void TestParadoxHeader::unknownVersionReadsBaseOnly()
{
    const QString file = goodTable();
    QByteArray bytes = readFile(file);
    put8(bytes, OffFileVersion, 13);
    // With an unknown version the reader goes no further than the base header, so the header end
    // has to match that size for the file to be accepted.
    put16(bytes, OffHeaderEnd, BaseSize);
    writeFile(file, bytes);
    const T_PxHeader header(file);
    // -1 stands for an unknown version. The field count is still read, as it lies in the base
    // header.
    QCOMPARE(header.Version(), -1);
    QCOMPARE(header.FieldCount(), 3);
    QVERIFY(header.FieldNames().isEmpty());

    // The header end is checked against the base header alone.
    put16(bytes, OffHeaderEnd, Parts::end);
    writeFile(file, bytes);
    expectInvalid(file);
}

void TestParadoxHeader::version3Table()
{
    // Version 3.0: no extension, a 79-byte table name, no field numbers and
    // no sort-order name; the password code sits in the base header.
    QByteArray h(BaseSize, '\0');
    // 4 bytes for the long field plus 2 for the short one, matching the descriptors below.
    put16(h, OffRecordSize, 6);
    put16(h, OffHeaderSize, 0x800);
    put8(h, OffFileType, 2);
    put8(h, OffMaxTableSize, 1);
    put16(h, OffFieldCount, 2);
    put32(h, OffEncryption1, 0x12345678);
    put8(h, OffFileVersion, 3);
    // One pair of type and length per field: type 4 with 4 bytes, then type 3 with 2 bytes.
    h += QByteArray::fromHex("04040302");       // long, short
    // The same 4 bytes plus 4 per field that Parts counts between descriptors and table name.
    h += QByteArray(4 + 4 * 2, '\0');
    QByteArray name("OLD");
    // The name area has a fixed width, so it is filled with zeros; otherwise the field names would
    // start too early.
    name.append(QByteArray(TableNameShort - name.size(), '\0'));
    h += name;
    // The length is given because the text contains zeros, and without it the array would end
    // after "Nr". 3 + 5 bytes make 8.
    h += QByteArray("Nr\0Wert\0", 8);
    // Taken after the last part is appended and before the padding, so it marks the end of the
    // contents and not of the 2048-byte header.
    put16(h, OffHeaderEnd, quint16(h.size()));
    h.append(QByteArray(0x800 - h.size(), '\0'));
    const QString file = path(QStringLiteral("old.db"));
    writeFile(file, h);

    const T_PxHeader header(file);
    QCOMPARE(header.Version(), 30);
    QCOMPARE(header.TableName(), QStringLiteral("OLD"));
    QCOMPARE(header.FieldNames(), QStringList({"Nr", "Wert"}));
    QCOMPARE(header.EncryptionCode(), 0x12345678u);
    QVERIFY(header.FieldNumbers().isEmpty());
}

void TestParadoxHeader::auxiliaryPasswordArea()
{
    // One auxiliary password with three fields: ((27 - 1) / 256 + 1) x 256 + 3
    // bytes between the field names and the field numbers.
    const QString file = goodTable();
    QByteArray bytes = readFile(file);
    const int area = 256 + 3;
    QByteArray aux(area, '\0');
    // 13 is odd, so 256 consecutive bytes all differ, and a copy that is shifted or cut short
    // shows up in the comparison.
    for (int i = 0; i < area; ++i)
        aux[i] = char(i * 13);
    // Pushes field numbers and sort order back by 259 bytes. Without the removal that follows, the
    // data blocks would move too and no longer start at 0x800.
    bytes.insert(Parts::numbers, aux);
    bytes.remove(0x800, area);   // keep the header at 2048 bytes (its unused tail)
    // The count, both positions and the header end have to agree with the inserted area, or the
    // header is refused. The end moves from 434 to 693.
    put8(bytes, OffAuxPasswords, 1);
    put16(bytes, BaseSize + ExtFieldNumbers, Parts::numbers + area - BaseSize);
    put16(bytes, BaseSize + ExtSortOrderName, Parts::sortOrder + area - BaseSize);
    put16(bytes, OffHeaderEnd, Parts::end + area);
    writeFile(file, bytes);

    const T_PxHeader header(file);
    QVERIFY(header.HasAuxPasswords());
    QCOMPARE(header.FieldNumbers(), QVector<int>({1, 2, 3}));
    QCOMPARE(header.SortOrderName(), QStringLiteral("ANSIINTL"));

    // A rebuild that drops the area: mask 0xE0 puts area, count, offsets,
    // field numbers and sort order back.
    const QString rebuilt = path(QStringLiteral("rebuilt.db"));
    // The file as a rebuild without the area would leave it: count and positions as before the
    // insertion, and 259 + 6 + 9 = 274 bytes from the field numbers on set to zero.
    QByteArray damaged = bytes;
    put8(damaged, OffAuxPasswords, 0);
    put16(damaged, OffHeaderEnd, Parts::end);
    put16(damaged, BaseSize + ExtFieldNumbers, Parts::numbers - BaseSize);
    put16(damaged, BaseSize + ExtSortOrderName, Parts::sortOrder - BaseSize);
    std::memset(damaged.data() + Parts::numbers, 0, size_t(area + 6 + 9));
    writeFile(rebuilt, damaged);
    // Shows that the damage is real before it is repaired. The field numbers now read as zeros.
    expectInvalid(rebuilt);
    // Works from the parts read earlier, so the target file need not have a valid header.
    header.Write(rebuilt, T_PxHeader::phAuxPasswords | T_PxHeader::phFieldNumbers | T_PxHeader::phSortOrder);
    QCOMPARE(readFile(rebuilt), bytes);
    T_PxHeader again(rebuilt);
    QVERIFY(again.HasAuxPasswords());
}

void TestParadoxHeader::writeBaseHeader()
{
    const QString file = goodTable();
    const QByteArray before = readFile(file);
    T_PxHeader header(file);
    header.SetAutoIncrement(4711);
    header.Write(file, T_PxHeader::phBase);

    const QByteArray after = readFile(file);
    // The header is written in place; the data blocks behind it must survive.
    QCOMPARE(after.size(), before.size());
    QCOMPARE(T_PxHeader(file).AutoIncrement(), 4711);
    // The other reader must find the new value as well.
    QCOMPARE(QlPxTable(file).header().autoIncrement, 4711);
    QByteArray expected = before;
    put32(expected, OffAutoInc, 4711);
    // Only the auto-increment number may differ, so writing the base header must not change any
    // other byte, such as a change counter.
    QCOMPARE(after, expected);
}

void TestParadoxHeader::writeRestoresParts_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("from");      // the damaged range
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("restored");
    // The mask bits follow the order of the parts in the file: 0x01 base header, 0x02 extension,
    // 0x04 descriptors, 0x08 table name, 0x10 field names, 0x20 auxiliary passwords, 0x40 field
    // numbers, 0x80 sort order.
    QTest::newRow("field numbers with 0x40") << 0x40 << Parts::numbers << 6 << true;
    // The highest field id lies in the extension but is restored along with the field numbers,
    // without the 0x02 bit.
    QTest::newRow("highest field id with 0x40") << 0x40 << BaseSize + ExtHighFieldId << 2 << true;
    QTest::newRow("sort-order name with 0xC0") << 0xC0 << Parts::sortOrder << 8 << true;
    QTest::newRow("sort-order name not with 0x40") << 0x40 << Parts::sortOrder << 8 << false;
    QTest::newRow("field names with 0x10") << 0x10 << Parts::names << Parts::namesSize << true;
    QTest::newRow("table name with 0x08") << 0x08 << Parts::tableName << 10 << true;
    QTest::newRow("field descriptors with 0x04") << 0x04 << Parts::descs << 6 << true;
    QTest::newRow("extension with 0x02") << 0x02 << BaseSize << ExtSize << true;
    QTest::newRow("field names not with 0x08") << 0x08 << Parts::names << 3 << false;
    QTest::newRow("base header with 0x01") << 0x01 << 0 << BaseSize << true;
    // Bit 0x20 writes the password count inside the base header, while the next row shows that the
    // rest of the base header stays untouched.
    QTest::newRow("password count with 0x20") << 0x20 << OffAuxPasswords << 1 << true;
    QTest::newRow("record count not with 0x20") << 0x20 << OffRecordCount << 4 << false;
}

void TestParadoxHeader::writeRestoresParts()
{
    QFETCH(int, mask);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(bool, restored);
    const QString file = goodTable();
    const QByteArray good = readFile(file);
    // Read while the file is still good, because the constructor would refuse many of the damaged
    // ones.
    const T_PxHeader header(file);

    QByteArray damaged = good;
    // Inverting changes every byte in the range whatever it held, so a byte that is not written
    // back is noticed.
    for (int i = 0; i < length; ++i)
        damaged[from + i] = char(~damaged.at(from + i));
    writeFile(file, damaged);
    header.Write(file, mask);
    QCOMPARE(readFile(file) == good, restored);
    // Parts outside the mask must keep their damage exactly, and selected parts are rewritten with
    // the bytes they already had.
    if (!restored)
        QCOMPARE(readFile(file), damaged);
}

void TestParadoxHeader::writeStopsAfterLastSelectedPart()
{
    // A file cut after the extension: writing base and extension does not
    // reach further, so the file keeps its length.
    const QString file = goodTable();
    // Must come before the cut, since the shortened file no longer holds a complete header.
    const T_PxHeader header(file);
    QByteArray cut = readFile(file).left(BaseSize + ExtSize);
    writeFile(file, cut);
    header.Write(file, T_PxHeader::phBase | T_PxHeader::phExtension);
    QCOMPARE(readFile(file).size(), BaseSize + ExtSize);

    // The sort-order name is the last part; writing it reaches the header end.
    writeFile(file, cut);
    header.Write(file, T_PxHeader::phSortOrder | T_PxHeader::phFieldNumbers);
    // The file grows from 120 to 434 bytes, though the parts in between were not selected. Only
    // the length is checked here.
    QCOMPARE(readFile(file).size(), Parts::end);
}

void TestParadoxHeader::writeToMissingFile()
{
    const T_PxHeader header(goodTable());
    try {
        // The directory does not exist either, so the file cannot be created on the way. Reaching
        // the empty handler below is the passing result.
        header.Write(path(QStringLiteral("no/such/dir/table.db")), T_PxHeader::phBase);
        QFAIL("a header was written to a missing file");
    } catch (const QlException &) {
    }
}

// Runs without a GUI application. The moc file is included at the end because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestParadoxHeader)
#include "tst_paradoxheader.moc"
