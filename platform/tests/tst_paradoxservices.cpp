// SPDX-License-Identifier: LicenseRef-Proprietary
// Password codes (checked against pxlib's implementation of the same code),
// the stand-in of the table-protection library, and the small services the
// table check uses.
#include <QTest>

#include "paradoxerror.h"
#include "paradoxheader.h"
#include "paradoxprotect.h"
#include "paradoxtexts.h"
#include "paradoxutil.h"
#include "qlcp1252.h"

// Compares password codes with the pxlib function declared here and checks the key handling and
// the small path, list, lock, text and stamp helpers of the table check. QlPxProtection keeps its
// loader, backend and current key in state shared by the process. Tests therefore install a loader
// that hands out a RecordingBackend, call applyKey, resetKey or matchPassword, and compare the
// recorded calls. After each test or data row, cleanup puts the built-in backend back. The other
// helpers work on temporary folders made by each test.
extern "C" long px_passwd_checksum(const char *password);

namespace {

// A backend that records what it is asked and answers a set result.
struct RecordingBackend : QlPxProtectionBackend
{
    // Points to a list owned by the test function, so the recorded calls can still be read after
    // the backend has been released.
    QStringList *calls;
    // 0 means that the key was taken; another number makes applyKey throw, as
    // protectionErrorResult shows with 7.
    int result;
    RecordingBackend(QStringList *calls, int result) : calls(calls), result(result) {}
    int protect(const char *key) override
    {
        // A null key is the request to reset. It is recorded under its own mark, so it cannot be
        // mistaken for an empty key.
        calls->append(key ? QString::fromLatin1(key) : QStringLiteral("<reset>"));
        return result;
    }
};

} // namespace

class TestParadoxServices : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void passwordCode_data();
    void passwordCode();
    void passwordCodeCutsLongPasswords();
    void protectionLoadsOnFirstUse();
    void protectionLoadFailure();
    void protectionErrorResult();
    void matchPassword_data();
    void matchPassword();
    void splitList_data();
    void splitList();
    void addTrailingSeparator_data();
    void addTrailingSeparator();
    void privateDirectory();
    void staleLock();
    void errorTexts();
    void companionFile();
    void valStamp();
};

void TestParadoxServices::cleanup()
{
    // The loaders capture local variables of the tests by reference, so none may stay installed
    // once its test has returned.
    QlPxProtection::setLoader({});
}

void TestParadoxServices::passwordCode_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("one letter") << QStringLiteral("a");
    QTest::newRow("word") << QStringLiteral("geheim");
    QTest::newRow("mixed case") << QStringLiteral("Quillane3");
    QTest::newRow("length divides 256") << QStringLiteral("abcdefghijklmnop");
    QTest::newRow("umlauts") << QStringLiteral("Größe");
    // The euro sign is one byte, 0x80, in Windows-1252, so the code must be taken from those bytes
    // and not from UTF-16 units or UTF-8.
    QTest::newRow("blanks and signs") << QStringLiteral("  x-y/z € ");
    QTest::newRow("long") << QString(QStringLiteral("0123456789")).repeated(20);
    // The longest password that counts in full; passwordCodeCutsLongPasswords covers what lies
    // beyond.
    QTest::newRow("256 characters") << QString(256, QLatin1Char('q'));
}

void TestParadoxServices::passwordCode()
{
    QFETCH(QString, password);
    const QByteArray bytes = QlCp1252::fromUnicode(password);
    // The C function reads up to the zero byte that QByteArray keeps after its data. Its long can
    // be wider than 32 bits, so it is cut to the width of our code.
    const quint32 expected = quint32(px_passwd_checksum(bytes.constData()));
    QCOMPARE(QlPxPasswordCode(password), expected);
    // 0 is the code of an empty password, so a real password must not yield it.
    QVERIFY(QlPxPasswordCode(password) != 0);
}

void TestParadoxServices::passwordCodeCutsLongPasswords()
{
    const QString base = QString(QStringLiteral("abc")).repeated(90);   // 270 characters
    // 270 characters give the same code as their first 256. The next check, 255 against 256, shows
    // that the 256th character still counts and the cut does not come earlier.
    QCOMPARE(QlPxPasswordCode(base), QlPxPasswordCode(base.left(256)));
    QVERIFY(QlPxPasswordCode(base.left(255)) != QlPxPasswordCode(base.left(256)));
    QCOMPARE(QlPxPasswordCode(QString()), 0u);
}

void TestParadoxServices::protectionLoadsOnFirstUse()
{
    QStringList calls;
    int loads = 0;
    QlPxProtection::setLoader([&] {
        ++loads;
        return std::make_unique<RecordingBackend>(&calls, 0);
    });
    // Setting a loader does not run it; the first applyKey does.
    QVERIFY(!QlPxProtection::isLoaded());
    QlPxProtection::applyKey(QStringLiteral("K1"));
    QlPxProtection::applyKey(QStringLiteral("K2"));
    QCOMPARE(QlPxProtection::currentKey(), QStringLiteral("K2"));
    QlPxProtection::resetKey();
    QCOMPARE(QlPxProtection::currentKey(), QString());
    // Two keys and a reset share one backend, so the loader ran once.
    QCOMPARE(loads, 1);
    QCOMPARE(calls, QStringList({"K1", "K2", "<reset>"}));

    // Releasing drops the backend but keeps the loader, so the next key calls it again and the
    // count goes to 2.
    QlPxProtection::release();
    QVERIFY(!QlPxProtection::isLoaded());
    QlPxProtection::applyKey(QStringLiteral("K3"));
    QCOMPARE(loads, 2);

    // The built-in backend accepts every key.
    QlPxProtection::setLoader({});
    QlPxProtection::applyKey(QStringLiteral("any"));
    QCOMPARE(QlPxProtection::currentKey(), QStringLiteral("any"));
}

void TestParadoxServices::protectionLoadFailure()
{
    // A loader that returns a null pointer stands for a library that cannot be loaded. applyKey
    // must throw, and nothing may count as loaded afterwards.
    QlPxProtection::setLoader([] { return std::unique_ptr<QlPxProtectionBackend>(); });
    try {
        QlPxProtection::applyKey(QStringLiteral("K"));
        QFAIL("a key was applied without a library");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot load Px3P.DLL"));
    }
    QVERIFY(!QlPxProtection::isLoaded());
}

void TestParadoxServices::protectionErrorResult()
{
    QStringList calls;
    QlPxProtection::setLoader([&] { return std::make_unique<RecordingBackend>(&calls, 7); });
    try {
        QlPxProtection::applyKey(QStringLiteral("K"));
        QFAIL("a failed key was taken");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), QStringLiteral("Error in Px3PProtect (7)"));
    }
    // The key is remembered after the backend has accepted it, so a refused key leaves the current
    // key empty.
    QCOMPARE(QlPxProtection::currentKey(), QString());
}

void TestParadoxServices::matchPassword_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("calls");
    // The empty key means no protection key. None is set at the start, so trying it needs no
    // backend call, and the match at index 0 ends the search before K.
    QTest::newRow("plain key first") << QStringList{"", "K"} << "geheim" << 0 << QStringList{};
    // K is applied and matches at index 0, and the reset then clears it. The recording backend
    // changes nothing in the code, so the first key tried decides.
    QTest::newRow("keys tried in order") << QStringList{"K", ""} << "geheim" << 0
                                         << QStringList{"K", "<reset>"};
    QTest::newRow("wrong password") << QStringList{"K", ""} << "falsch" << -1
                                    << QStringList{"K", "<reset>"};
    QTest::newRow("empty password") << QStringList{""} << "" << -1 << QStringList{};
    QTest::newRow("no keys") << QStringList{} << "geheim" << -1 << QStringList{};
}

void TestParadoxServices::matchPassword()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, password);
    QFETCH(int, index);
    QFETCH(QStringList, calls);
    QStringList seen;
    QlPxProtection::setLoader([&] { return std::make_unique<RecordingBackend>(&seen, 0); });
    // The expected code is that of "geheim" in each row, so other passwords must give -1.
    QCOMPARE(QlPxProtection::matchPassword(keys, password, QlPxPasswordCode(QStringLiteral("geheim"))), index);
    QCOMPARE(seen, calls);
    // Found or not, no key may stay applied after the search, or later table access would run
    // under it.
    QCOMPARE(QlPxProtection::currentKey(), QString());
}

void TestParadoxServices::splitList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("list");
    // Empty parts are dropped, so separators at the ends or doubled add no entries: five parts
    // become A and B.
    QTest::newRow("separators around and doubled") << ";A;;B;" << QStringList{"A", "B"};
    QTest::newRow("one entry") << "CID" << QStringList{"CID"};
    QTest::newRow("three fields") << "NDeleted;NFkCID;NDate" << QStringList{"NDeleted", "NFkCID", "NDate"};
    QTest::newRow("only separators") << ";;" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("blanks are kept") << " A ; B" << QStringList{" A ", " B"};
}

void TestParadoxServices::splitList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, list);
    QCOMPARE(QlPx::splitList(text), list);
}

void TestParadoxServices::addTrailingSeparator_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("result");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("folder") << "/data/quil" << "/data/quil/";
    QTest::newRow("already there") << "/data/quil/" << "/data/quil/";
    // A backslash at the end counts as a separator too, so no slash is added after it.
    QTest::newRow("backslash kept") << "C:\\Quil3\\" << "C:\\Quil3\\";
    // A bare drive gets no separator, because C: means the current folder of the drive and C:/ its
    // root.
    QTest::newRow("drive") << "C:" << "C:";
    QTest::newRow("zero character") << QString(QStringLiteral("abc")) + QChar(0) << QString(QStringLiteral("abc")) + QChar(0);
}

void TestParadoxServices::addTrailingSeparator()
{
    QFETCH(QString, path);
    QFETCH(QString, result);
    QCOMPARE(QlPx::addTrailingSeparator(path), result);
}

void TestParadoxServices::privateDirectory()
{
    QTemporaryDir temp;
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path() + QStringLiteral("/sub/tmp")));
    QVERIFY(QDir().mkpath(temp.path() + QStringLiteral("/sub/tmp")));
    const QString dir = QlPx::setPrivateDirectory();
    // Set back before the checks that follow: a failing check returns from the function at once
    // and would leave later tests with a temporary folder that is gone.
    qputenv("TMPDIR", old);
    // Named after the program file the process runs (the folder's test program).
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QVERIFY(!program.isEmpty());
    QCOMPARE(dir, temp.path() + QStringLiteral("/sub/tmp/") + QFileInfo(program).completeBaseName());
    QVERIFY(QFileInfo(dir).isDir());
    QCOMPARE(QlPx::privateDirectory(), dir);
}

void TestParadoxServices::staleLock()
{
    QTemporaryDir dir;
    // A missing lock is the normal case and must not throw.
    QlPx::removeStaleLock(dir.path());   // nothing there: fine

    QFile lock(dir.filePath(QStringLiteral("PDOXUSRS.LCK")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();
    QlPx::removeStaleLock(dir.path());
    QVERIFY(!lock.exists());

    // A lock that cannot be deleted (here: a folder of that name that is
    // not empty) means another program holds the database.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Pdoxusrs.Lck/held")));
    try {
        QlPx::removeStaleLock(dir.path());
        QFAIL("a lock that stays was ignored");
    } catch (const EDatabaseInUse &e) {
        QCOMPARE(e.message(), QStringLiteral("Database in use"));
    }
}

void TestParadoxServices::errorTexts()
{
    QCOMPARE(QlPx::engineErrorText(QlPxError::HeaderCorrupt), QStringLiteral("Corrupt table/index header."));
    QVERIFY(!QlPx::engineErrorText(QlPxError::KeyViolation).isEmpty());
    // An unknown number gives an empty string and no exception, so callers can test for it.
    QCOMPARE(QlPx::engineErrorText(12345), QString());
    // The text comes back with its %s still in place; filling in the table name is left to the
    // caller.
    QCOMPARE(QlPxTexts::text(2100), QStringLiteral("Table \"%s\" is password protected"));
    QCOMPARE(QlPxTexts::text(2013), QStringLiteral("Database in use"));
    QCOMPARE(QlPxTexts::text(2015), QStringLiteral("Table header successfuly replaced"));
    QCOMPARE(QlPxTexts::text(9999), QString());
}

void TestParadoxServices::companionFile()
{
    QTemporaryDir dir;
    const QString upper = dir.filePath(QStringLiteral("FVCOMB.DB"));
    const QString lower = dir.filePath(QStringLiteral("expcomb.db"));
    // With no companion on disk, the extension follows the case of the table name: FVCOMB.DB gives
    // .MB and expcomb.db gives .mb.
    QCOMPARE(QlPx::companionFile(upper, QStringLiteral("MB")), dir.filePath(QStringLiteral("FVCOMB.MB")));
    QCOMPARE(QlPx::companionFile(lower, QStringLiteral("MB")), dir.filePath(QStringLiteral("expcomb.mb")));
    QFile other(dir.filePath(QStringLiteral("FvComb.Px")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    // A companion that exists under another case wins over the derived name, so FVCOMB.DB leads to
    // FvComb.Px.
    QCOMPARE(QlPx::companionFile(upper, QStringLiteral("PX")), dir.filePath(QStringLiteral("FvComb.Px")));
}

void TestParadoxServices::valStamp()
{
    QTemporaryDir dir;
    const QString val = dir.filePath(QStringLiteral("fvcomb.val"));
    // A missing file reads as -1, which no stamp byte from 0 to 255 can be.
    QCOMPARE(QlPx::readValStamp(val), -1);
    try {
        QlPx::writeValStamp(val, 3);
        QFAIL("a missing validity file was written");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::FileIo);
    }
    QVERIFY(!QFileInfo::exists(val));

    QFile file(val);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("0902AABB"));
    file.close();
    QCOMPARE(QlPx::readValStamp(val), 9);
    // 0xE1 is above 127, so reading it back shows that the stamp is taken as unsigned: 225, where
    // a signed byte would give -31.
    QlPx::writeValStamp(val, 0xE1);
    QCOMPARE(QlPx::readValStamp(val), 0xE1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Writing replaces the first byte in place; the three bytes after it and the length stay as
    // they were.
    QCOMPARE(file.readAll(), QByteArray::fromHex("E102AABB"));
}

QTEST_GUILESS_MAIN(TestParadoxServices)
#include "tst_paradoxservices.moc"
