// SPDX-License-Identifier: LicenseRef-Proprietary
// The export container's header and chunks and the e-mail cipher. Expected
// bytes are written out by hand here, so that a change of the layout, the
// byte order or the key fails even when writer and reader change together.
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "exportcontainer.h"
#include "qlexception.h"

namespace {

// The spaces are taken out first, so expected bytes can be grouped by field. fromHex skips
// characters that are not hex digits, so a mistyped digit shortens the result instead of raising
// an error.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A small container: header, info chunk with one name, file chunk "data.zip".
QByteArray sampleContainer()
{
    TQlExportInfo info;
    info.FromDate = 45292;   // 1 January 2024
    info.ToDate = 45657.5;   // 31 December 2024, noon
    info.Names = {QStringLiteral("Ab")};
    // The tests cut this apart by size: 36 bytes of header, 42 of info chunk (16 + 20 + 4 + 2) and
    // 31 of file chunk (16 + 8 + 7), 109 in all. Another name or content here moves those cuts.
    return QlBuildExportHeader(1, 4) + QlBuildInfoChunk(info)
           + QlBuildFileChunk(QStringLiteral("data.zip"), QByteArray("PK\x05\x06zip", 7));
}

// Puts the low byte first whatever the byte order of the host: 0xFFFFFFF0 becomes F0 FF FF FF.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

}

// The byte tests fix the layout with literal bytes; the tests for spoiled headers and containers
// start from built data and change one field by its offset. In the header these are 0 for the
// magic, 8 for the tag length, 9 for the tag and 32 for the format number, and the first chunk
// starts at 36.
class TestExportContainer : public QObject
{
    Q_OBJECT

private slots:
    void headerBytes()
    {
        // The tag is stored as a length byte, nine characters and 14 zeros, so the format number
        // starts at 4 + 4 + 1 + 9 + 14 = 32 however long the tag is within its field.
        QCOMPARE(QlBuildExportHeader(3, 6),
                 hex("45362718 03000000 09 5175696c6c616e6533 0000000000000000000000000000"
                     "06000000"));
    }

    void parseHeader_data()
    {
        QTest::addColumn<quint32>("moduleId");
        QTest::addColumn<quint32>("format");
        // The u suffix is needed: a value must have exactly the type its column was declared with,
        // and a plain 1 would be an int.
        QTest::newRow("film processing") << 1u << 4u;
        QTest::newRow("phantom mammography") << 3u << 6u;
        QTest::newRow("DIN mammography") << 4u << 5u;
    }
    void parseHeader()
    {
        QFETCH(quint32, moduleId);
        QFETCH(quint32, format);
        TQlExportHeader header;
        QVERIFY(QlParseExportHeader(QlBuildExportHeader(moduleId, format), header));
        QCOMPARE(header.Magic, QlExport::ContainerMagic);
        QCOMPARE(header.ModuleID, moduleId);
        QCOMPARE(header.ProductTag, QByteArray("Quillane3"));
        QCOMPARE(header.FormatNumber, format);
        QVERIFY(header.isValid());
    }

    void parseHeaderRejects_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Two kinds of refusal are kept apart: with fewer than 36 bytes the parser itself returns
        // false, while a full header with wrong contents is parsed and then fails isValid().
        QTest::addColumn<bool>("parsed");
        const QByteArray good = QlBuildExportHeader(1, 4);
        QTest::newRow("35 bytes") << good.left(35) << false;
        QByteArray otherTag = good;
        otherTag[9] = 'q';
        QTest::newRow("other product") << otherTag << true;
        QByteArray shortTag = good;
        // The nine characters stay in place; with a length of 8 the tag read from them is one
        // character short.
        shortTag[8] = 8;
        QTest::newRow("tag length 8") << shortTag << true;
        QByteArray hugeTag = good;
        // Only 23 bytes follow the length byte in the tag field, so a length of 200 must not be
        // followed past it.
        hugeTag[8] = char(200);
        QTest::newRow("tag length past its field") << hugeTag << true;
        QByteArray magic = good;
        magic[0] = 0x46;
        QTest::newRow("other magic") << magic << true;
    }
    void parseHeaderRejects()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, parsed);
        TQlExportHeader header;
        QCOMPARE(QlParseExportHeader(data, header), parsed);
        if (parsed)
            QVERIFY(!header.isValid());
    }

    // A chunk starts with 16 bytes: magic, type, size and one extra number. The size 0x1f is 31: 4
    // for the count and 16 for the two dates, 4 + 3 for the first name, and 4 for the bare length
    // of the empty one.
    void infoChunkBytes()
    {
        TQlExportInfo info;
        info.FromDate = 1.0;
        info.ToDate = 2.5;
        // The empty name checks that an entry of length 0 is written and read back rather than
        // dropped.
        info.Names = {QStringLiteral("Süd"), QString()};
        // "Süd" in Windows-1252 is 53 FC 64; stored inverted: AC 03 9B.
        const QByteArray expected =
            hex("54637281 02000000 1f000000 00000000")   // magic, type 2, 20 + 7 + 4, extra 0
            + hex("02000000 000000000000f03f 0000000000000440")
            + hex("03000000 ac039b") + hex("00000000");
        QCOMPARE(QlBuildInfoChunk(info), expected);

        TQlExportInfo back;
        // The parser takes the payload alone, so the 16 bytes of chunk header are cut off first.
        QVERIFY(QlParseInfoChunk(QByteArrayView(expected).sliced(16), back));
        QCOMPARE(back.FromDate, 1.0);
        QCOMPARE(back.ToDate, 2.5);
        // Qt treats a null and an empty QString as equal, so the second name may come back as
        // either.
        QCOMPARE(back.Names, info.Names);
    }

    void infoChunkRejects_data()
    {
        QTest::addColumn<QByteArray>("payload");
        const QByteArray dates(16, '\0');
        // One byte less than the 20 that the count and the two dates need.
        QTest::newRow("shorter than count and dates") << QByteArray(19, '\0');
        QTest::newRow("name length past the end") << le32(1) + dates + le32(5) + "abc";
        QTest::newRow("count past the names") << le32(2) + dates + le32(1) + "a";
        // The names have to use up the payload exactly; here one byte is left over.
        QTest::newRow("bytes after the names") << le32(1) + dates + le32(1) + "ab";
    }
    void infoChunkRejects()
    {
        QFETCH(QByteArray, payload);
        TQlExportInfo info;
        QVERIFY(!QlParseInfoChunk(payload, info));
    }

    void fileChunkBytes()
    {
        // The size field counts the content only (3) and the extra field the name (8), so the
        // chunk is 16 + 8 + 3 bytes long. Unlike the names of the info chunk, this name is stored
        // as plain text.
        QCOMPARE(QlBuildFileChunk(QStringLiteral("data.zip"), QByteArray("xyz")),
                 hex("54637281 01000000 03000000 08000000") + "data.zipxyz");
    }

    void checkContainer_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<TQlExportCheck>("expected");
        const QByteArray good = sampleContainer();
        const QByteArray header = QlBuildExportHeader(1, 4);
        const QByteArray info = good.mid(36, good.size() - 36 - 16 - 8 - 7);
        const QByteArray file = good.right(16 + 8 + 7);
        QTest::newRow("valid") << good << TQlExportCheck::Valid;
        // The info chunk is optional, the file chunk is not: see the "no file chunk" row.
        QTest::newRow("file chunk only") << header + file << TQlExportCheck::Valid;
        QTest::newRow("empty") << QByteArray() << TQlExportCheck::TooShort;
        QTest::newRow("header cut") << good.left(30) << TQlExportCheck::TooShort;
        QByteArray magic = good;
        magic[3] = 0;
        QTest::newRow("not a container") << magic << TQlExportCheck::BadMagic;
        QByteArray tag = good;
        tag[8] = 7;
        QTest::newRow("another product") << tag << TQlExportCheck::BadProductTag;
        QByteArray chunkMagic = good;
        chunkMagic[36] = 0;
        QTest::newRow("chunk magic wrong") << chunkMagic << TQlExportCheck::BadChunk;
        QByteArray type = good;
        type[40] = 3;
        QTest::newRow("unknown chunk type") << type << TQlExportCheck::BadChunk;
        QTest::newRow("file cut short") << good.chopped(1) << TQlExportCheck::Truncated;
        QTest::newRow("chunk header cut") << header + file.left(10) << TQlExportCheck::Truncated;
        // A single byte after the last chunk counts as the start of another chunk whose header is
        // cut.
        QTest::newRow("bytes after the last chunk") << good + "x" << TQlExportCheck::Truncated;
        QByteArray hugeSize = header + file;
        // The size field is 8 bytes into the chunk. In 32-bit arithmetic 16 + 8 + 0xFFFFFFF0 wraps
        // round to 8, which would seem to fit the file, so the sum has to be formed in a wider
        // type.
        hugeSize.replace(36 + 8, 4, le32(0xFFFFFFF0u));
        QTest::newRow("size near 4 GiB") << hugeSize << TQlExportCheck::Truncated;
        QByteArray hugeInfo = header + info + file;
        hugeInfo.replace(36 + 8, 4, le32(0xFFFFFFF0u));
        QTest::newRow("info size near 4 GiB") << hugeInfo << TQlExportCheck::Truncated;
        QByteArray hugeName = header + file;
        hugeName.replace(36 + 12, 4, le32(0xFFFFFFF0u));
        QTest::newRow("name length near 4 GiB") << hugeName << TQlExportCheck::Truncated;
        QTest::newRow("no file chunk") << header + info << TQlExportCheck::NoFile;
        QTest::newRow("header only") << header << TQlExportCheck::NoFile;
        QByteArray badInfo = header + info + file;
        // The size field is still right, so the chunk itself fits the file and the error is
        // BadInfo, not Truncated.
        badInfo[36 + 16] = 9;   // count of names 9, but only one follows
        QTest::newRow("info chunk inconsistent") << badInfo << TQlExportCheck::BadInfo;
    }
    void checkContainer()
    {
        QFETCH(QByteArray, data);
        QFETCH(TQlExportCheck, expected);
        QCOMPARE(QlCheckExportContainer(data), expected);

        // Walking the file, reading only what the sizes allow, finds the same.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("quilexp.ql3")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(data), data.size());
        // After the write the file stands at its end, so the check has to go back to the start by
        // itself.
        QCOMPARE(QlCheckExportContainerFile(file), expected);
    }

    void readChunkPayload_data()
    {
        QTest::addColumn<quint32>("size");
        QTest::addColumn<bool>("read");
        // A 61-byte file read from offset 52: nine bytes are left.
        QTest::newRow("all that is left") << 9u << true;
        // Nothing to read is a success with an empty payload, not a failure.
        QTest::newRow("nothing") << 0u << true;
        QTest::newRow("one byte more") << 10u << false;
        QTest::newRow("near 4 GiB") << 0xFFFFFFF0u << false;
    }
    void readChunkPayload()
    {
        QFETCH(quint32, size);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray bytes(61, '\0');
        // A byte holds its own offset, so a read from the wrong place shows: the nine bytes from
        // 52 are 52 to 60.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i);
        QFile file(dir.filePath(QStringLiteral("short.ql3")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(bytes), bytes.size());
        QVERIFY(file.seek(52));
        // The old contents show that a refused read empties the payload instead of leaving it as
        // it was.
        QByteArray payload("old");
        QCOMPARE(QlReadChunkPayload(file, size, payload), read);
        QCOMPARE(payload, read ? bytes.mid(52, size) : QByteArray());
        // A refused size reads nothing.
        QCOMPARE(file.pos(), read ? 52 + qint64(size) : 52);
    }

    void mailCipherKeyStream()
    {
        // Enciphering zeros shows the key at each offset: nothing at offsets
        // 0, 32, 64, ..., then the phrase from its first character; its last
        // character ('0') never appears.
        const QByteArray zeros(70, '\0');
        const QByteArray phrase("30948172650391827465019283746150");
        QByteArray expected;
        // Offset 1 takes character 0 of the phrase and offset 31 character 30; offset 32 is plain
        // again and 33 starts over with character 0.
        for (int k = 0; k < zeros.size(); ++k)
            expected.append(k % 32 == 0 ? '\0' : phrase.at(k % 32 - 1));
        QCOMPARE(QlMailCipher(zeros), expected);
        QCOMPARE(QlMailCipher(QByteArray("AB")), QByteArray("A") + char('B' ^ '3'));
    }

    void mailCipherIsItsOwnInverse()
    {
        const QByteArray container = sampleContainer();
        const QByteArray mailed = QlMailCipher(container);
        QCOMPARE(mailed.size(), container.size());
        // Without this a cipher that changes nothing would pass as its own inverse.
        QVERIFY(mailed != container);
        QCOMPARE(QlMailCipher(mailed), container);
    }

    void mailCipherInPieces()
    {
        QByteArray data(1000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        QByteArray pieces = data;
        // The last argument is the offset of the piece within the whole data. Neither 13 nor 513
        // is a multiple of 32, so a piece that started the key afresh would come out differently.
        QlApplyMailCipher(pieces.data(), 13, 0);
        QlApplyMailCipher(pieces.data() + 13, 500, 13);
        QlApplyMailCipher(pieces.data() + 513, 487, 513);
        QCOMPARE(pieces, QlMailCipher(data));
    }

    void cryptFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // More than two blocks of 8192 bytes and a tail.
        QByteArray data(20000, '\0');
        // A period of 251 fits neither the 32 bytes of the key nor the block size, so blocks that
        // are swapped or repeated show up.
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i % 251);
        QFile source(dir.filePath(QStringLiteral("quilexp.ql3")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(data);
        // Closing writes out what is still buffered before the file is opened again by its name.
        source.close();
        const QString mailed = dir.filePath(QStringLiteral("quilexp.qc3"));
        const QString back = dir.filePath(QStringLiteral("back.ql3"));
        QlCryptExportFile(source.fileName(), mailed);
        // The same call deciphers, as the cipher is its own inverse.
        QlCryptExportFile(mailed, back);
        QFile mailedFile(mailed);
        QVERIFY(mailedFile.open(QIODevice::ReadOnly));
        QCOMPARE(mailedFile.readAll(), QlMailCipher(data));
        QFile backFile(back);
        QVERIFY(backFile.open(QIODevice::ReadOnly));
        QCOMPARE(backFile.readAll(), data);
    }

    void cryptFileFailure()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("out.qc3"));
        QVERIFY_THROWS_EXCEPTION(QlException,
                                 QlCryptExportFile(dir.filePath(QStringLiteral("missing.ql3")),
                                                 target));
        // A source that cannot be opened must not leave an empty target behind.
        QVERIFY(!QFile::exists(target));
    }
};

// A core application is enough here, as nothing is drawn. The moc file has to be included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestExportContainer)
#include "tst_exportcontainer.moc"
