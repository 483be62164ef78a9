// SPDX-License-Identifier: LicenseRef-Proprietary
// The exchange skeleton's guards against files that are not what they claim:
// names that would leave the work folder, archives that are not whole, and
// archives that would unpack into far more than any export holds.
#include "qlexchange.h"
#include "qlfailuretext.h"
#include "qllazylibrary.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <dlfcn.h>
#include <signal.h>
#include <zip.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Truncate matters because the tests write the same path twice, first a packed archive and then
// its altered bytes: a shorter second version would otherwise keep the tail of the first.
// Comparing the count turns a short write into a failure here and not in a later check.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty bytes, so a comparison with a non-empty table fails
// without a separate check for existence.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the sizes an entry declares, in its local header and in the central
// directory alike (the checksums do not cover them); -1 keeps a size. An
// empty name stands for every entry.
QByteArray withDeclaredSizes(QByteArray zip, const QByteArray &name, qint64 size, qint64 compressed)
{
    // Offsets of the fields to read or patch, counted from the first byte of the signature. The
    // two kinds of header hold the same fields at different places, so one loop serves both.
    struct Header
    {
        QByteArray signature;
        int nameLengthAt, nameAt, compressedAt, sizeAt;
    };
    // The name follows the fixed part of the header: 30 bytes in a local header, 46 in a central
    // one. In both, the compressed size stands four bytes before the unpacked size, 18 and 22
    // against 20 and 24.
    const Header headers[] = {{QByteArray("PK\x03\x04", 4), 26, 30, 18, 22},
                              {QByteArray("PK\x01\x02", 4), 28, 46, 20, 24}};
    for (const Header &h : headers) {
        // The search resumes behind the four signature bytes, so the same header is not found
        // again after a match or after the continue below.
        for (qsizetype at = zip.indexOf(h.signature); at >= 0; at = zip.indexOf(h.signature, at + 4)) {
            // ZIP stores its numbers in little-endian order whatever the host uses, so they are
            // read and written through the Qt endian helpers.
            const int length = qFromLittleEndian<quint16>(zip.constData() + at + h.nameLengthAt);
            // The whole name is compared at its declared length, so t0000.db does not match a
            // longer name that merely begins with it.
            if (!name.isEmpty() && zip.mid(at + h.nameAt, length) != name)
                continue;
            // A size of 0 is a value to write, which is why a negative number, and not zero,
            // stands for leaving the field alone. The field has 32 bits, so a size passed in has
            // to fit them.
            if (size >= 0)
                qToLittleEndian<quint32>(quint32(size), zip.data() + at + h.sizeAt);
            if (compressed >= 0)
                qToLittleEndian<quint32>(quint32(compressed), zip.data() + at + h.compressedAt);
        }
    }
    // The archive came in by value, so the caller's bytes keep their old sizes and the altered
    // ones exist only in the result.
    return zip;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and _data behind it, and
// QFETCH picks the columns by name. Most cases build a real archive or container in a temporary
// folder, damage it byte by byte and check both the exception type and that the target folder
// stays empty.
class TestQlExchange : public QObject
{
    Q_OBJECT

private slots:
    void substitute_data();
    void substitute();
    void safeFileName_data();
    void safeFileName();
    void unzipRefusesNamesOutsideTheFolder_data();
    void unzipRefusesNamesOutsideTheFolder();
    void unzipLimits_data();
    void unzipLimits();
    void unzipTakesEveryLevel();
    void packingUsesTheExportLevel();
    void libraryWordsGoToTheLog_data();
    void libraryWordsGoToTheLog();
    void extractContainerStreamsAndKeepsLimits();
    void extractContainerTellsContainerFromArchive_data();
    void extractContainerTellsContainerFromArchive();
    void containerHeadTellsHowItIsDamaged_data();
    void containerHeadTellsHowItIsDamaged();
    void headVerdictFollowsTheRule_data();
    void headVerdictFollowsTheRule();
    void staleWorkFoldersRemoved();
    void lazySymbolBindsToTheLibrary_data();
    void lazySymbolBindsToTheLibrary();
};

void TestQlExchange::substitute_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("in place") << "Fehler: {1}." << "Fehler: x.y.";
    QTest::newRow("first only") << "{1} und {1}" << "x.y und {1}";
    // A text that has lost its {1} still has to show the argument, so it is appended after a
    // space: "Error" becomes "Error x.y".
    QTest::newRow("translation without it") << "Error" << "Error x.y";
}

void TestQlExchange::substitute()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(QlSubstitute(text, QStringLiteral("x.y")), result);
}

void TestQlExchange::safeFileName_data()
{
    // An empty result stands for a refused name. Names are refused as a whole and not repaired:
    // "../expma.db" gives nothing, not "expma.db".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain, lower-cased") << QStringLiteral("EXPMA.DB") << QStringLiteral("expma.db");
    QTest::newRow("parent folder") << QStringLiteral("..") << QString();
    QTest::newRow("path") << QStringLiteral("../expma.db") << QString();
    // On Linux a backslash is an ordinary character in a file name, yet the name is refused, since
    // elsewhere it separates folders.
    QTest::newRow("windows path") << QStringLiteral("c:\\expma.db") << QString();
    QTest::newRow("control character") << QStringLiteral("exp\nma.db") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestQlExchange::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(QlSafeFileName(name), safe);
}

void TestQlExchange::unzipRefusesNamesOutsideTheFolder_data()
{
    // The names here must be as long as "expma.db", eight bytes, because the test swaps them
    // inside the finished archive. A different length would contradict the name length in the
    // headers and shift the offsets behind it, and the archive would be refused for the wrong
    // reason.
    QTest::addColumn<QByteArray>("entryName");
    QTest::newRow("unchanged") << QByteArray("expma.db");
    QTest::newRow("parent folder") << QByteArray("../ma.db");
    QTest::newRow("absolute") << QByteArray("/tmp/x.d");
}

void TestQlExchange::unzipRefusesNamesOutsideTheFolder()
{
    QFETCH(QByteArray, entryName);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("expma.db"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("rows");
    file.close();
    const QString zip = dir.filePath(QStringLiteral("data.zip"));
    QlPackZip(zip, {source});
    QFile::remove(source);

    // The name stands in the local header and in the central directory; the
    // checksums do not cover it.
    QFile archive(zip);
    QVERIFY(archive.open(QIODevice::ReadOnly));
    QByteArray bytes = archive.readAll();
    archive.close();
    // Two hits show that the name stands in plain bytes in both headers and nowhere else, so the
    // replacement below changes names and no data.
    QCOMPARE(bytes.count("expma.db"), 2);
    bytes.replace("expma.db", entryName);
    QVERIFY(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archive.write(bytes);
    archive.close();

    // The target lies two levels down so that "../ma.db" would land in out, still inside the
    // temporary folder, where the last check looks for it.
    const QString target = dir.filePath(QStringLiteral("out/in"));
    QVERIFY(QDir().mkpath(target));
    // The control row replaces the name by itself. It shows that the rewriting leaves a good
    // archive, so the refusals in the other rows come from the name.
    if (entryName == "expma.db") {
        QlUnzip(zip, target);
        QFile out(QDir(target).filePath(QStringLiteral("expma.db")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("rows"));
        return;
    }
    // Two calls check the same failure under two types: code that knows only a damaged export
    // catches it, and code that asks more precisely gets TQlUnsafeFileName. Both must hold, so the
    // second type has to stay derived from the first.
    QVERIFY_THROWS_EXCEPTION(TQlDamagedExport, QlUnzip(zip, target));
    // A module names the refused entry in its own text.
    try {
        QlUnzip(zip, target);
        QFAIL("an unsafe entry name was unpacked");
    } catch (const TQlUnsafeFileName &e) {
        // The exception carries the name as the archive declares it, path included, not a
        // shortened or corrected form.
        QCOMPARE(e.Name(), QString::fromUtf8(entryName));
    }
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
    // An escaped file would not show up in the target's own listing, so the folder above it is
    // checked as well.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out/ma.db"))));
}

void TestQlExchange::unzipLimits_data()
{
    // The columns have fixed types, so the rows below cast their literals: a plain -1 is an int
    // and would not fit a qint64 column.
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("entryBytes");
    QTest::addColumn<qint64>("declaredSize");         // of the first entry; -1 as packed
    QTest::addColumn<qint64>("declaredCompressed");   // of the first entry; -1 as packed
    QTest::addColumn<bool>("everyEntry");             // the declared sizes for all entries
    QTest::addColumn<bool>("refused");

    // Taken from the code under test, so the row just over the limit moves along when the limit
    // changes.
    const qint64 limit = QlArchiveLimits::MaxUnpackedBytes;
    const qint64 mib = 1024 * 1024;
    // This row and the next mark the boundary: 1,000 entries are still accepted and 1,001 are not.
    QTest::newRow("1,000 entries") << 1000 << 3 << qint64(-1) << qint64(-1) << false << false;
    QTest::newRow("1,001 entries") << 1001 << 3 << qint64(-1) << qint64(-1) << false << true;
    // The operators run from left to right on the row, so 1 and 40 are two columns, one entry of
    // 40 bytes, and not a shift. The product 1024 * mib binds more tightly and arrives as one
    // value, 1,073,741,824, which still fits the 32-bit field.
    QTest::newRow("declares 1 GiB") << 1 << 40 << 1024 * mib << qint64(-1) << false << true;
    QTest::newRow("declares just over the limit") << 1 << 40 << limit + 1 << qint64(-1) << false << true;
    // Each entry declares a mere 1 MiB while holding 3 bytes; together they claim 600 MiB. The row
    // is refused for what the entries add up to, not for one large entry.
    QTest::newRow("600 entries of 1 MiB") << 600 << 3 << mib << qint64(-1) << true << true;
    // The entry holds 40 bytes, so 41 here and 39 in the next row miss by one in either direction.
    // A declared size has to agree exactly with what is unpacked.
    QTest::newRow("declares more than it holds") << 1 << 40 << qint64(41) << qint64(-1) << false << true;
    QTest::newRow("declares less than it holds") << 1 << 40 << qint64(39) << qint64(-1) << false << true;
    QTest::newRow("compressed size beyond the archive") << 1 << 40 << qint64(-1) << mib << false << true;
    // Zeros pack about a thousand to one, far beyond any table of rows.
    QTest::newRow("absurd ratio") << 1 << 4 * int(mib) << qint64(-1) << qint64(-1) << false << true;
}

void TestQlExchange::unzipTakesEveryLevel()
{
    // Another installation may pack at any deflate level, or store: every
    // archive unpacks to the same bytes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray table;
    // Repetitive but not constant text of numbers from 0 to 1008, with a line break at every fifth
    // value. For i = 28 the product 1036 wraps to 27.
    for (int i = 0; i < 4000; ++i)
        table += QByteArray::number(i * 37 % 1009) + (i % 5 ? ";" : "\n");
    // The archives are built with libzip directly, because QlPackZip offers no choice of level.
    // Level 0 stands for storing without deflate.
    for (int level = 0; level <= 9; ++level) {
        const QString zipFile = dir.filePath(QStringLiteral("level%1.zip").arg(level));
        int code = 0;
        zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        QVERIFY(archive);
        // With a last argument of 0 libzip neither copies nor frees the bytes. It reads them when
        // the archive is closed, so table must stay alive and unchanged until zip_close has
        // returned.
        zip_source_t *source = zip_source_buffer(archive, table.constData(), zip_uint64_t(table.size()), 0);
        const zip_int64_t index = zip_file_add(archive, "expact.db", source, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
        QCOMPARE(zip_set_file_compression(archive, zip_uint64_t(index), level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                          zip_uint32_t(level)),
                 0);
        // Nothing is written before this call: a fault in the source or in the compression shows
        // up here as a non-zero result.
        QCOMPARE(zip_close(archive), 0);
        const QString target = dir.filePath(QStringLiteral("out%1").arg(level));
        QVERIFY(QDir().mkpath(target));
        QlUnzip(zipFile, target);
        QCOMPARE(readFile(QDir(target).filePath(QStringLiteral("expact.db"))), table);
    }
}

void TestQlExchange::libraryWordsGoToTheLog_data()
{
    QTest::addColumn<bool>("pack");          // pack into the path, else unpack it
    QTest::addColumn<QString>("path");       // relative to a fresh folder
    QTest::addColumn<int>("step");           // TQlLibraryStep of the message
    QTest::addColumn<QString>("words");      // what libzip says, for the log
    // The path is a copy of a plain text file, so libzip can open the file but finds no archive in
    // it.
    QTest::newRow("not a ZIP archive") << false << "data.zip" << int(TQlLibraryStep::ArchiveUnreadable)
                                       << "Not a zip archive";
    // The folder gone is not created, so the archive has no place to be written.
    QTest::newRow("archive in a missing folder") << true << "gone/data.zip" << int(TQlLibraryStep::ArchiveNotWritten)
                                                 << "No such file or directory";
}

// What libzip says is English and in its own terms: it goes to the log, and
// the message a wizard shows names the failure in the program's words.
void TestQlExchange::libraryWordsGoToTheLog()
{
    QFETCH(bool, pack);
    QFETCH(QString, path);
    QFETCH(int, step);
    QFETCH(QString, words);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("expma.db"));
    writeFile(source, "no archive, only rows");
    const QString archive = dir.filePath(path);
    // The message must be announced before the call that logs it. This is a check as well as a
    // filter: Qt Test fails the case when no warning containing the words arrives. Escaping them
    // keeps their characters from being read as a pattern.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(words)));
    QString message;
    try {
        if (pack) {
            QlPackZip(archive, {source});
        } else {
            QFile::copy(source, archive);
            // The folder out is not created in this test, as the failure is expected while the
            // archive is opened.
            QlUnzip(archive, dir.filePath(QStringLiteral("out")));
        }
        QFAIL("the failure was not thrown");
    } catch (const QlException &e) {
        message = e.message();
    }
    // The two checks complement each other: the first keeps libzip's wording out of the message,
    // the second pins the exact text for this step, with the path in the platform's notation.
    QVERIFY2(!message.contains(words, Qt::CaseInsensitive), qPrintable(message));
    QCOMPARE(message, QlLibraryStepText(TQlLibraryStep(step), QDir::toNativeSeparators(archive)));
}

void TestQlExchange::packingUsesTheExportLevel()
{
    // The export's archive is deflated at QL_EXPORT_ZIP_LEVEL: bits 1 and 2 of
    // an entry's flags tell the option libzip writes for it (00 normal =
    // levels 3 to 7, 01 maximum = 8 and 9, 10 fast = 1 and 2).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("expnom.db"));
    QByteArray table;
    for (int i = 0; i < 2000; ++i)
        table += QByteArray::number(i % 97) + ';';
    writeFile(file, table);
    const QString zipFile = dir.filePath(QStringLiteral("data.zip"));
    QlPackZip(zipFile, {file});
    const QByteArray zip = readFile(zipFile);
    // The first entry begins at byte 0, so the fixed offsets used below, 6 for the flags and 8 for
    // the method, count from the start of the file.
    QVERIFY(zip.startsWith(QByteArray("PK\x03\x04", 4)));
    QCOMPARE(qFromLittleEndian<quint16>(zip.constData() + 8), quint16(8));   // deflate
    // Shifting by one drops bit 0, and the mask keeps bits 1 and 2 as a number: flags of 2 give 1
    // (maximum), flags of 4 give 2 (fast).
    const int option = (qFromLittleEndian<quint16>(zip.constData() + 6) >> 1) & 3;
    // The expectation follows the constant, so changing the level within the code does not break
    // the test: 9 expects 1, 6 expects 0 and 1 expects 2.
    const int expected = QL_EXPORT_ZIP_LEVEL > 7 ? 1 : QL_EXPORT_ZIP_LEVEL < 3 ? 2 : 0;
    QCOMPARE(option, expected);
    const QString target = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(target));
    QlUnzip(zipFile, target);
    QCOMPARE(readFile(QDir(target).filePath(QStringLiteral("expnom.db"))), table);
}

void TestQlExchange::unzipLimits()
{
    QFETCH(int, entries);
    QFETCH(int, entryBytes);
    QFETCH(qint64, declaredSize);
    QFETCH(qint64, declaredCompressed);
    QFETCH(bool, everyEntry);
    QFETCH(bool, refused);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("src"))));
    QStringList files;
    for (int i = 0; i < entries; ++i) {
        // The number is padded to four digits, so the first file is t0000.db, the name whose sizes
        // are altered below. Entry 1,001 is t1000.db, still four digits.
        files << dir.filePath(QStringLiteral("src/t%1.db").arg(i, 4, 10, QLatin1Char('0')));
        // Text of real rows packs a few to one; the ratio case packs zeros.
        QByteArray bytes = entryBytes > 1000 ? QByteArray(entryBytes, '\0')
                                             : QByteArray::number(i).repeated(entryBytes).left(entryBytes);
        writeFile(files.last(), bytes);
    }
    const QString zip = dir.filePath(QStringLiteral("data.zip"));
    QlPackZip(zip, files);
    QByteArray packed = readFile(zip);
    // The sizes are changed after packing, so the data and its checksum stay right and the
    // declaration alone is false. Rows with -1 in both columns go through unchanged.
    packed = withDeclaredSizes(packed, everyEntry ? QByteArray() : QByteArray("t0000.db"), declaredSize,
                               declaredCompressed);
    writeFile(zip, packed);

    const QString target = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(target));
    if (!refused) {
        QlUnzip(zip, target);
        QCOMPARE(QDir(target).entryList(QDir::Files).size(), entries);
        return;
    }
    // Refused as the archive it is, and nothing of it stays behind.
    try {
        // Too many entries, huge declared sizes and the absurd ratio must end in
        // TQlArchiveTooLarge. A plain TQlDamagedExport is accepted just for the rows with an
        // altered compressed size or with a declared size of 41 or 39.
        QlUnzip(zip, target);
        QFAIL("the archive was unpacked");
    } catch (const TQlArchiveTooLarge &) {
    } catch (const TQlDamagedExport &e) {
        // libzip itself may see a size that disagrees with the data first;
        // the limits are never left to it.
        QVERIFY2(declaredCompressed >= 0 || (declaredSize >= 0 && declaredSize < 100), qPrintable(e.message()));
    }
    // The refusal may come after some entries have been unpacked, so this also covers files
    // already written by then.
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
}

void TestQlExchange::extractContainerStreamsAndKeepsLimits()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("expma.db"));
    // 4 MiB of zeros shrink to a few KB, the same absurd ratio as in the limits test, now reached
    // through a container.
    writeFile(source, QByteArray(4 * 1024 * 1024, '\0'));
    const QString zip = dir.filePath(QStringLiteral("data.zip"));
    QlPackZip(zip, {source});
    QFile::remove(source);
    // The order is that of a real export: header, information chunk, then the file chunk with the
    // archive as its payload.
    const QByteArray container = QlBuildExportHeader(QlExport::ModulePhantom, 5)
                                 + QlBuildInfoChunk(TQlExportInfo{1.0, 2.0, {QStringLiteral("Raum 1")}})
                                 + QlBuildFileChunk(QStringLiteral("data.zip"), readFile(zip));
    const QString path = dir.filePath(QStringLiteral("quilexp.ql3"));
    writeFile(path, container);

    const QString target = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(target));
    QVERIFY_THROWS_EXCEPTION(TQlArchiveTooLarge, QlExtractContainer(path, target));
    // Neither the archive nor any of its entries is left in the work folder.
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());

    // A file chunk claiming more than the file holds is damaged as a whole.
    QByteArray cut = container;
    // The four bytes overwritten begin eight bytes before the chunk's name and now claim
    // 4,294,967,040 bytes. The name data.zip is found at its place in the file chunk, since
    // neither the header, the information nor the archive's entry contains it.
    qToLittleEndian<quint32>(0xFFFFFF00u, cut.data() + container.indexOf("data.zip") - 8);
    writeFile(path, cut);
    QVERIFY_THROWS_EXCEPTION(TQlDamagedExport, QlExtractContainer(path, target));
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
}

void TestQlExchange::extractContainerTellsContainerFromArchive_data()
{
    // Each row is what follows a good header. The fault names the exception expected: container
    // for a broken chunk structure, name for a refused file name, archive for a sound container
    // around something that is not a ZIP.
    QTest::addColumn<QByteArray>("chunks");
    QTest::addColumn<QString>("fault");
    const QByteArray info = QlBuildInfoChunk(TQlExportInfo{1.0, 2.0, {QStringLiteral("Raum 1")}});
    QTest::newRow("no file chunk") << info << "container";
    QTest::newRow("unknown chunk") << info + QlBuildChunkHeader(7, 0, 0) << "container";
    QTest::newRow("unsafe chunk name") << info + QlBuildFileChunk(QStringLiteral("../data.zip"), "PK") << "name";
    QTest::newRow("no archive") << info + QlBuildFileChunk(QStringLiteral("data.zip"), QByteArray(64, 'x')) << "archive";
}

void TestQlExchange::extractContainerTellsContainerFromArchive()
{
    QFETCH(QByteArray, chunks);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("quilexp.ql3"));
    writeFile(path, QlBuildExportHeader(QlExport::ModuleFilm, 4) + chunks);
    const QString target = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(target));
    QString seen;
    try {
        // The general TQlDamagedExport is caught last; placed first, it would also take the unsafe
        // name and hide which kind was thrown. If nothing is thrown, seen stays empty and the
        // comparison below fails.
        QlExtractContainer(path, target);
    } catch (const TQlUnsafeFileName &e) {
        seen = QStringLiteral("name");
        QCOMPARE(e.Name(), QStringLiteral("../data.zip"));
    } catch (const TQlDamagedContainer &) {
        seen = QStringLiteral("container");
    } catch (const TQlDamagedExport &) {
        seen = QStringLiteral("archive");
    }
    QCOMPARE(seen, fault);
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
}

void TestQlExchange::containerHeadTellsHowItIsDamaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cutHeader");
    QTest::addColumn<bool>("infoDamaged");
    QTest::addColumn<bool>("hasInfo");
    const QByteArray header = QlBuildExportHeader(QlExport::ModuleFilm, 4);
    const QByteArray info = QlBuildInfoChunk(TQlExportInfo{1.0, 2.0, {QStringLiteral("Raum 1")}});
    // The columns hold int, so the enumerators are converted before they enter a row.
    const int ok = TQlContainerHead::Ok;
    QTest::newRow("whole") << header + info << ok << false << false << true;
    // A null QByteArray means that no file is written at all, unlike an empty file.
    QTest::newRow("missing file") << QByteArray() << int(TQlContainerHead::Unreadable) << false << false << false;
    QTest::newRow("header cut short") << header.left(20) << int(TQlContainerHead::NotContainer) << true << false
                                      << false;
    QTest::newRow("other file") << QByteArray(40, 'x') << int(TQlContainerHead::NotContainer) << false << false
                                << false;
    // Damage behind the header leaves the status at Ok and is told by infoDamaged alone, so a
    // caller has to look at both.
    QTest::newRow("info cut short") << header + info.chopped(3) << ok << false << true << false;
    // The chunk claims 4,294,967,280 bytes and none follow. Its size must be judged before memory
    // is taken for it.
    QTest::newRow("info beyond a few MB") << header + QlBuildChunkHeader(QlExport::ChunkInfo, 0xFFFFFFF0u, 0) << ok
                                          << false << true << false;
    // Information that is absent is not damaged: both flags stay false, and hasInfo tells the
    // difference from a whole head.
    QTest::newRow("file chunk first") << header + QlBuildFileChunk(QStringLiteral("data.zip"), "PK") << ok << false
                                      << false << false;
}

void TestQlExchange::containerHeadTellsHowItIsDamaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(bool, cutHeader);
    QFETCH(bool, infoDamaged);
    QFETCH(bool, hasInfo);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("quilexp.ql3"));
    if (!bytes.isNull())
        writeFile(path, bytes);
    const TQlContainerHead head = QlReadContainerHead(path);
    QCOMPARE(int(head.status), status);
    QCOMPARE(head.cutHeader, cutHeader);
    QCOMPARE(head.infoDamaged, infoDamaged);
    QCOMPARE(head.hasInfo, hasInfo);
    // An error text is expected for an unreadable file and for no other status; the comparison
    // checks both directions at once.
    QCOMPARE(head.error.isEmpty(), status != TQlContainerHead::Unreadable);
}

void TestQlExchange::headVerdictFollowsTheRule_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("verdict");
    const QByteArray info = QlBuildInfoChunk(TQlExportInfo{1.0, 2.0, {QStringLiteral("Raum 1")}});
    auto header = [](quint32 module, quint32 format) { return QlBuildExportHeader(module, format); };
    QByteArray otherProduct = header(QlExport::ModuleDin, 5);
    // One byte of the product tag is changed while module and format still fit the rule, so
    // nothing but the product can decide the verdict.
    otherProduct[QlExport::ProductTagOffset + 1] = 'X';
    // The rule: DIN containers of format 5 only.
    QTest::newRow("readable") << header(QlExport::ModuleDin, 5) + info << int(TQlHeadVerdict::Readable);
    QTest::newRow("missing file") << QByteArray() << int(TQlHeadVerdict::Unreadable);
    QTest::newRow("other file") << QByteArray(40, 'x') << int(TQlHeadVerdict::NotContainer);
    QTest::newRow("header cut short") << header(QlExport::ModuleDin, 5).left(20) << int(TQlHeadVerdict::CutHeader);
    QTest::newRow("other product") << otherProduct + info << int(TQlHeadVerdict::OtherProduct);
    QTest::newRow("other module") << header(QlExport::ModuleFilm, 5) + info << int(TQlHeadVerdict::OtherModule);
    // Format 9 would also be too new. The module is judged first, so nobody is told to update for
    // a file that belongs elsewhere.
    QTest::newRow("other module, newer format") << header(QlExport::ModuleFilm, 9) + info
                                                << int(TQlHeadVerdict::OtherModule);
    QTest::newRow("newer format") << header(QlExport::ModuleDin, 6) + info << int(TQlHeadVerdict::TooNew);
    QTest::newRow("format 4") << header(QlExport::ModuleDin, 4) + info << int(TQlHeadVerdict::TooOld);
    QTest::newRow("format 0") << header(QlExport::ModuleDin, 0) + info << int(TQlHeadVerdict::TooOld);
    QTest::newRow("no chunk") << header(QlExport::ModuleDin, 5) + QByteArray(16, 'y') << int(TQlHeadVerdict::NoChunk);
    QTest::newRow("info cut short") << header(QlExport::ModuleDin, 5) + info.chopped(3)
                                    << int(TQlHeadVerdict::DamagedInfo);
    // Format 3 with no valid chunk breaks two rules, and the format wins: TooOld and not NoChunk.
    QTest::newRow("old format, no chunk") << header(QlExport::ModuleDin, 3) + QByteArray(16, 'y')
                                          << int(TQlHeadVerdict::TooOld);
}

void TestQlExchange::headVerdictFollowsTheRule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, verdict);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("quilexp.ql3"));
    if (!bytes.isNull())
        writeFile(path, bytes);
    // The lowest and the highest accepted format are both 5, so 6 gives TooNew and 4 gives TooOld.
    const TQlContainerRule rule{QlExport::ModuleDin, 5, 5};
    QCOMPARE(int(QlHeadVerdict(QlReadContainerHead(path), rule)), verdict);
}

namespace {

// A work folder made by another process, which stays alive (holding the
// folder's lock) until it is killed, as an import is when the program dies.
struct OtherProcessFolder
{
    // Stays -1 when the pipe or the fork fails; path is then empty, which the test checks before
    // going on.
    pid_t pid = -1;
    QString path;

    OtherProcessFolder()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // The folder must be made in the child, after the fork, so that the lock belongs to
            // the child's process and not to the test's. The line break ends the message for the
            // reader.
            const QByteArray made = QFile::encodeName(QlMakeExchangeDir()) + '\n';
            // The temporary QFile closes at the end of the statement and leaves an empty file. It
            // is made before the path is sent, so once the parent has the path the file is there
            // too.
            QFile(QFile::decodeName(made.trimmed()) + QStringLiteral("/expma.db")).open(QIODevice::WriteOnly);
            if (::write(fds[1], made.constData(), size_t(made.size())) < 0)
                ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        ::close(fds[1]);
        QByteArray line;
        char c = 0;
        // Reading stops at the line break, or at the end of the pipe if the child dies early. The
        // parent closed its own writing end above; with it open, that end would not come and the
        // loop would hang.
        while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(fds[0]);
        path = QFile::decodeName(line);
    }
    void kill()
    {
        // The guard matters because a pid of -1 would send the signal to every process the user
        // may signal. SIGKILL leaves the child no chance to clean up, so its folder and lock stay
        // behind. Waiting then reaps it, as a dead child that is not reaped keeps its process id.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            // Makes a second call do nothing, so the destructor cannot hit an unrelated process
            // that has been given the same id.
            pid = -1;
        }
    }
    // Also ends the child when a failed check leaves the test early; otherwise it would stay in
    // pause.
    ~OtherProcessFolder() { kill(); }
};

} // namespace

void TestQlExchange::staleWorkFoldersRemoved()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Points the temporary path at a private folder, so the clean-up cannot touch real work
    // folders. It has to happen before the fork below, as the child inherits the environment.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QDir dir(temp.path());
    auto made = [&](const QString &name) {
        QDir().mkpath(dir.filePath(name));
        writeFile(dir.filePath(name + QStringLiteral("/expact.db")), "rows");
        return dir.filePath(name);
    };

    // Left by a process that ended without a lock: removed once older than the start.
    const QString unlocked = made(QStringLiteral("QL3aB3dE9"));
    // Not the program's own naming, or not a folder of its own.
    const QStringList foreign = {made(QStringLiteral("QL3abc")), made(QStringLiteral("QL3abcdefg")),
                                 made(QStringLiteral("xQL3abcdef")), made(QStringLiteral("QL3ab-def"))};
    // The name has the right form, QL3 and six characters, but belongs to a file, not a folder.
    writeFile(dir.filePath(QStringLiteral("QL3file00")), "a file");
    const QString outside = made(QStringLiteral("keep"));
    // A link with a matching name leads to a folder outside the naming. Following it would delete
    // the contents of keep, which is checked at the end.
    QVERIFY(QFile::link(outside, dir.filePath(QStringLiteral("QL3link00"))));
    // In use by this process and by another one that is still running.
    const QString ours = QlMakeExchangeDir();
    QVERIFY(ours.startsWith(temp.path()));
    // The lock lies beside the folder under the same name with .lock added, not inside it.
    QVERIFY(QFileInfo::exists(ours + QStringLiteral(".lock")));
    OtherProcessFolder other;
    QVERIFY(!other.path.isEmpty());
    QVERIFY(QFileInfo::exists(other.path + QStringLiteral("/expma.db")));

    const QDateTime now = QDateTime::currentDateTime();
    // Everything is newer than a start an hour ago: only locks could say
    // that a folder was left over, and both owners are alive.
    QCOMPARE(QlRemoveStaleExchangeDirs(now.addSecs(-3600)), 0);
    QVERIFY(QFileInfo::exists(unlocked));
    QVERIFY(QFileInfo::exists(other.path));

    // The other process is killed in the middle of its import.
    other.kill();
    // Same start time as before, so age still speaks against removal. The count goes from 0 to 1
    // because the lock's owner is dead.
    QCOMPARE(QlRemoveStaleExchangeDirs(now.addSecs(-3600)), 1);
    QVERIFY(!QFileInfo::exists(other.path));
    QVERIFY(!QFileInfo::exists(other.path + QStringLiteral(".lock")));
    // The lock held by this process protects its folder, although it was made in the same way and
    // is just as young.
    QVERIFY(QFileInfo::exists(ours));

    // After the start, the folder without a lock counts as left over.
    QCOMPARE(QlRemoveStaleExchangeDirs(now.addSecs(3600)), 1);
    QVERIFY(!QFileInfo::exists(unlocked));
    // With a start an hour ahead, this folder also counts as old; its live lock outweighs its age.
    QVERIFY(QFileInfo::exists(ours));
    for (const QString &path : foreign)
        QVERIFY2(QFileInfo::exists(path + QStringLiteral("/expact.db")), qPrintable(path));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("QL3file00"))));
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("/expact.db")));

    // Removing a folder releases its lock.
    QVERIFY(QlRemoveExchangeDir(ours, 0));
    QVERIFY(!QFileInfo::exists(ours));
    QVERIFY(!QFileInfo::exists(ours + QStringLiteral(".lock")));

    // A null value means the variable was not set before. It is then removed and not set to an
    // empty string, so later tests see the environment they started with.
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

// The program binds libzip (and the mail libraries) on first use: the
// address is libzip's own, and a missing library or symbol gives none
// rather than ending the program.
void TestQlExchange::lazySymbolBindsToTheLibrary_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QByteArray>("symbol");
    QTest::addColumn<bool>("found");
    // The first row is the good case; the next two each change one part, the function or the
    // library, so a null address can be traced to that part.
    QTest::newRow("libzip's function") << QByteArray("libzip.so.4") << QByteArray("zip_open") << true;
    QTest::newRow("no such function") << QByteArray("libzip.so.4") << QByteArray("zip_no_such_function") << false;
    QTest::newRow("no such library") << QByteArray("libql-no-such-library.so.9") << QByteArray("zip_open") << false;
}

void TestQlExchange::lazySymbolBindsToTheLibrary()
{
    QFETCH(QByteArray, library);
    QFETCH(QByteArray, symbol);
    QFETCH(bool, found);
    void *address = QlLazySymbol(library.constData(), symbol.constData());
    // This test calls libzip directly and so has it loaded already. RTLD_DEFAULT finds that copy,
    // and equal addresses show that the lazy lookup did not bind to a second one.
    if (found)
        QCOMPARE(address, dlsym(RTLD_DEFAULT, symbol.constData()));
    else
        QCOMPARE(address, nullptr);
}

// No case here needs a window, so a main without a GUI application is enough and the tests run
// without a display. The moc file is included because the class with Q_OBJECT stands in this
// source file.
QTEST_GUILESS_MAIN(TestQlExchange)
#include "tst_qlexchange.moc"
