// SPDX-License-Identifier: LicenseRef-Proprietary
// The table check on a directory of Paradox tables: good tables report
// nothing; a missing primary index, an out-of-date validity file, a broken
// autoincrement value and a damaged data block are reported and mended; a
// damaged header is taken from a backup copy when the user agrees; protected
// tables ask for their password; orphans follow the directory's rule file.
#include "paradoxheader.h"
#include "paradoxlayout.h"
#include "paradoxprotect.h"
#include "paradoxtable.h"
#include "paradoxutil.h"
#include "paradoxwriter.h"
#include "tablecheckfixture.h"
#include "tablecheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Paradox file names know no case.
struct Recorder : TRbldRecorder
{
    Recorder() { tableNameCase = Qt::CaseInsensitive; }
};

// One key field gives the table a primary index, written beside it as a .PX file. The memo field
// adds values that are stored outside the data block, so rebuilding and packing have to carry
// those along too.
QlPxTableDef keyedDef()
{
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("ID")), QlPxField::alpha(QStringLiteral("Name"), 100),
                  QlPxField::memo(QStringLiteral("Note"), 5)};
    def.keyFieldCount = 1;
    def.blockSizeCode = 1;    // small blocks: many of them
    return def;
}

// Ids run from 1 without a gap, so the record with id n is at index n - 1. Every third record has
// a note and the others hold null: 3 and 6 have one, 1 and 2 do not.
QVector<QlPxRecord> keyedRecords(int count)
{
    QVector<QlPxRecord> records;
    for (int i = 1; i <= count; ++i)
        records << QlPxRecord{i, QStringLiteral("Name %1").arg(i),
                              i % 3 == 0 ? QVariant(QStringLiteral("A longer note of record %1").arg(i)) : QVariant()};
    return records;
}

QlPxTableDef autoIncDef()
{
    QlPxTableDef def;
    def.fields = {QlPxField::autoInc(QStringLiteral("Serial")), QlPxField::alpha(QStringLiteral("Name"), 20)};
    return def;
}

// Overwrites bytes in place and leaves the rest of the file alone. ReadWrite also creates a file
// that is not there, which the tests use to make .VAL, .X02 and rule files from nothing.
void patch(const QString &file, qint64 offset, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Goes through the layout helper, as le32() does, so that patched fields have the byte order of
// the code that defines the format.
QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    QlPxLayout::put16(b, 0, quint16(v));
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    QlPxLayout::put32(b, 0, v);
    return b;
}

} // namespace

// The tests write good tables with QlPxWriter and then spoil single bytes, so the damage is known
// exactly. Each test and each data row works in a directory of its own.
class TestTableCheckParadox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void goodTablesReportNothing();
    void missingPrimaryIndexIsWrittenAnew();
    void validityFile_data();
    void validityFile();
    void autoIncrementBehindIsFixed();
    void packingKeepsTheAutoIncrementValue();
    void damagedBlockIsRebuiltFromTheReadableRecords();
    void damagedHeaderIsBorrowedFromBackup_data();
    void damagedHeaderIsBorrowedFromBackup();
    void rebuildWithoutVerificationBorrowsTheHeaderUnasked();
    void unsupportedVersionIsSkipped();
    void protectedTableAsksForItsPassword_data();
    void protectedTableAsksForItsPassword();
    void secondaryIndexStopsRebuild();
    void orphansAreDeletedFromTheDetailTable();
    void directoryWithoutTablesEndsTheRun();

private:
    // Keeps the case of the name as given. On a file system that knows case, "good.val" and
    // "GOOD.VAL" are two files, and some tests rely on the engine finding either.
    QString table(const QString &name) const { return QDir(m_dir).filePath(name); }

    QTemporaryDir m_home;
    QString m_dir;
    int m_count = 0;
};

void TestTableCheckParadox::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    // The work directory of table operations lies under the temporary folder.
    qputenv("TMPDIR", QFile::encodeName(m_home.path()));
}

// No cleanup() is needed: the directories lie inside m_home, which removes them when the test
// object goes.
void TestTableCheckParadox::init()
{
    m_dir = m_home.filePath(QStringLiteral("db%1").arg(++m_count));
    QVERIFY(QDir().mkpath(m_dir));
}

void TestTableCheckParadox::goodTablesReportNothing()
{
    QlPxWriter::write(table("GOOD.DB"), keyedDef(), keyedRecords(100));
    QlPxTableDef plain = keyedDef();
    // No key and so no primary index, which must not be reported as a missing one.
    plain.keyFieldCount = 0;
    QlPxWriter::write(table("plain.db"), plain, keyedRecords(5));
    QlPxWriter::write(table("AUTO.DB"), autoIncDef(), {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    // A validity file is current when its first byte equals this byte of the table header. Taking
    // it from the table just written makes the file match; another value would bring a 2003.
    patch(table("GOOD.VAL"), 0, QByteArray(1, char(T_PxHeader(table("GOOD.DB")).ByteAt(46))));

    TTableCheck engine;
    Recorder rec;
    engine.Run(m_dir, false, rmRebuildErrors, true, rec.callbacks());
    QVERIFY2(rec.dump().isEmpty(), qPrintable(rec.dump()));
    QStringList tables;
    for (const TRbldProgress &p : std::as_const(rec.reports)) {
        if (p.state == rsBegin && p.phase == rpVerify)
            tables << p.tableName;
    }
    // Fixes the order of the run, by name, and shows that a file name in small letters is found as
    // well.
    QCOMPARE(tables, (QStringList{"AUTO.DB", "GOOD.DB", "plain.db"}));
    // Packing wrote the tables anew with the same records.
    QCOMPARE(QlPxTable(table("GOOD.DB")).readAll(), keyedRecords(100));
    QCOMPARE(QlPxTable(table("plain.db")).readAll(), keyedRecords(5));
}

void TestTableCheckParadox::missingPrimaryIndexIsWrittenAnew()
{
    QlPxWriter::write(table("GOOD.DB"), keyedDef(), keyedRecords(40));
    QVERIFY(QFile::remove(table("GOOD.PX")));

    TTableCheck engine;
    Recorder report;
    engine.Run(m_dir, false, rmReportOnly, false, report.callbacks());
    // Code 15 is the missing index. The report-only run must leave the directory as it was, so the
    // index file is still absent afterwards.
    QCOMPARE(report.codes("GOOD.DB"), QList<int>{15});
    QCOMPARE(report.messages("GOOD.DB").first().message, QStringLiteral("The primary index GOOD.PX is missing."));
    QVERIFY(!QFile::exists(table("GOOD.PX")));

    Recorder repair;
    engine.Run(m_dir, false, rmRebuildErrors, false, repair.callbacks());
    // The finding is reported first and the repair after it. The records are then read back, as
    // mending the index must not change the table.
    QCOMPARE(repair.codes("GOOD.DB"), (QList<int>{15, 2007}));
    QVERIFY(QFile::exists(table("GOOD.PX")));
    QCOMPARE(QlPxTable(table("GOOD.DB")).readAll(), keyedRecords(40));

    Recorder after;
    engine.Run(m_dir, false, rmRebuildErrors, false, after.callbacks());
    QVERIFY2(after.dump().isEmpty(), qPrintable(after.dump()));
}

void TestTableCheckParadox::validityFile_data()
{
    // The first byte to put in the .VAL file. A table fresh from the writer has 1 in its header,
    // so 1 is up to date and 9 is not.
    QTest::addColumn<int>("stamp");     // -1: no .VAL file
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("missing") << -1 << int(rmRebuildErrors) << QList<int>{};
    QTest::newRow("up to date") << 1 << int(rmRebuildErrors) << QList<int>{};
    QTest::newRow("out of date, report") << 9 << int(rmReportOnly) << QList<int>{2003};
    QTest::newRow("out of date, repair") << 9 << int(rmRebuildErrors) << QList<int>{2003, 2004};
}

void TestTableCheckParadox::validityFile()
{
    QFETCH(int, stamp);
    QFETCH(int, mode);
    QFETCH(QList<int>, codes);
    QlPxWriter::write(table("GOOD.DB"), keyedDef(), keyedRecords(3));
    // The data rows rest on this value; should the writer begin with another, the test stops here
    // and not with a puzzling list of codes.
    QCOMPARE(int(T_PxHeader(table("GOOD.DB")).ByteAt(46)), 1);
    // Written in small letters beside GOOD.DB, so the engine has to find it whatever its case. The
    // bytes after the stamp stand for the remaining content of the file.
    if (stamp >= 0)
        patch(table("good.val"), 0, QByteArray(1, char(stamp)) + QByteArray("rest"));

    TTableCheck engine;
    Recorder rec;
    engine.Run(m_dir, false, TRbldRepairMode(mode), false, rec.callbacks());
    QCOMPARE(rec.codes("GOOD.DB"), codes);
    // After a repair the stamp equals the header's 1; otherwise it is what was written, so 9 stays
    // 9 in the report-only row. Where no file existed, none may have been created.
    if (stamp >= 0)
        QCOMPARE(QlPx::readValStamp(table("good.val")), codes.contains(2004) ? 1 : stamp);
    else
        QVERIFY(QDir(m_dir).entryList({"*.VAL"}).isEmpty());
}

void TestTableCheckParadox::autoIncrementBehindIsFixed()
{
    // The highest number is in the middle, so taking the last record's value would give 3 and not
    // 7.
    QlPxWriter::write(table("AUTO.DB"), autoIncDef(),
                      {{1, QStringLiteral("a")}, {7, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    T_PxHeader header(table("AUTO.DB"));
    QCOMPARE(header.AutoIncrement(), 7);
    // Sets the stored number below the highest one in use while the records stay as they are.
    header.SetAutoIncrement(2);
    header.Write(table("AUTO.DB"), T_PxHeader::phBase);

    TTableCheck engine;
    Recorder report;
    engine.Run(m_dir, false, rmReportOnly, false, report.callbacks());
    QCOMPARE(report.codes("AUTO.DB"), (QList<int>{2010, 2032}));
    // At least 7 and not 8: Paradox stores the last number handed out, whereas the counters in the
    // SQLite store hold the next one.
    QCOMPARE(report.messages("AUTO.DB").at(1).message, QStringLiteral("AUTO.DB (Serial) holds 2; it must be at least 7"));
    QCOMPARE(T_PxHeader(table("AUTO.DB")).AutoIncrement(), 2);

    Recorder repair;
    // Runs with packing, so the mended value also has to survive the table being written anew.
    engine.Run(m_dir, false, rmRebuildErrors, true, repair.callbacks());
    QCOMPARE(repair.codes("AUTO.DB"), (QList<int>{2010, 2032, 2011}));
    QCOMPARE(T_PxHeader(table("AUTO.DB")).AutoIncrement(), 7);
}

void TestTableCheckParadox::packingKeepsTheAutoIncrementValue()
{
    // Numbers up to 10 were handed out; the records with 8 to 10 are gone.
    QlPxWriter::write(table("AUTO.DB"), autoIncDef(), {{1, QStringLiteral("a")}, {7, QStringLiteral("b")}});
    T_PxHeader header(table("AUTO.DB"));
    // Working the value out from the remaining records would give 7, and the numbers 8 to 10 would
    // be handed out a second time. Packing has to carry the 10 over from the old header.
    header.SetAutoIncrement(10);
    header.Write(table("AUTO.DB"), T_PxHeader::phBase);

    TTableCheck engine;
    Recorder rec;
    engine.Run(m_dir, false, rmRebuildErrors, true, rec.callbacks());
    QVERIFY2(rec.dump().isEmpty(), qPrintable(rec.dump()));
    QCOMPARE(T_PxHeader(table("AUTO.DB")).AutoIncrement(), 10);
    QCOMPARE(QlPxTable(table("AUTO.DB")).readAll().size(), 2);
}

void TestTableCheckParadox::damagedBlockIsRebuiltFromTheReadableRecords()
{
    const QVector<QlPxRecord> records = keyedRecords(200);
    QlPxWriter::write(table("GOOD.DB"), keyedDef(), records);
    const QlPxTable before(table("GOOD.DB"));
    QVERIFY(before.blockChain().size() > 10);
    // The records of block 3 are read while the table is still whole, as their number is needed
    // for the count of survivors.
    const QVector<QByteArray> lost = before.rawRecords(3);
    QVERIFY(!lost.isEmpty());
    const QlPxRecord firstLost = before.decodeRecord(lost.first());
    // Block 3 says its last record lies at an offset that is no record.
    patch(table("GOOD.DB"), before.header().headerSize + 2 * before.header().blockSize + 4, le16(7));

    TTableCheck engine;
    Recorder rec;
    engine.Run(m_dir, false, rmRebuildErrors, true, rec.callbacks());
    const QList<int> codes = rec.codes("GOOD.DB");
    QVERIFY2(codes.contains(8962) && codes.contains(2007) && !codes.contains(2008), qPrintable(rec.dump()));
    // All blocks but the damaged one must be saved in full, so 200 less the records of block 3,
    // neither more nor fewer.
    QCOMPARE(rec.messages("GOOD.DB").last().message,
             QStringLiteral("%1 records recovered").arg(records.size() - lost.size()));

    const QVector<QlPxRecord> after = QlPxTable(table("GOOD.DB")).readAll();
    QCOMPARE(after.size(), records.size() - lost.size());
    QVERIFY(!after.contains(firstLost));
    // Looks each survivor up by its id, which is its place in the list plus one, and compares all
    // fields including the note.
    for (const QlPxRecord &r : after)
        QCOMPARE(r, records.at(r.at(0).toInt() - 1));

    Recorder second;
    engine.Run(m_dir, false, rmRebuildErrors, true, second.callbacks());
    QVERIFY2(second.dump().isEmpty(), qPrintable(second.dump()));
}

void TestTableCheckParadox::damagedHeaderIsBorrowedFromBackup_data()
{
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("backup");     // "good", "none", "empty", "same", "old"
    QTest::addColumn<QList<int>>("codes");
    // The text of the message box expected when the chosen directory is of no use; without one, no
    // box may be shown. In the codes, 2015 means that the header was taken from the backup and
    // 2006 that it was not.
    QTest::addColumn<QString>("box");
    QTest::newRow("borrowed") << true << "good" << QList<int>{8961, 2015} << QString();
    QTest::newRow("declined") << false << "good" << QList<int>{8961, 2006} << QString();
    QTest::newRow("no directory") << true << "none" << QList<int>{8961, 2006} << QString();
    QTest::newRow("not in the backup") << true << "empty" << QList<int>{8961, 2006}
                                       << "You must enter a valid database";
    QTest::newRow("the damaged file itself") << true << "same" << QList<int>{8961, 2006}
                                             << "You must enter a valid database";
    QTest::newRow("backup of an old version") << true << "old" << QList<int>{8961, 2006}
                                              << "Unsupported Paradox version (4)";
}

void TestTableCheckParadox::damagedHeaderIsBorrowedFromBackup()
{
    QFETCH(bool, agree);
    QFETCH(QString, backup);
    QFETCH(QList<int>, codes);
    QFETCH(QString, box);
    const QVector<QlPxRecord> records = keyedRecords(30);
    QlPxWriter::write(table("GOOD.DB"), keyedDef(), records);
    // Beside the checked directory and not in it, so the backup copies are not taken for further
    // tables of the run.
    const QString backupDir = m_dir + QStringLiteral("-backup");
    QVERIFY(QDir().mkpath(backupDir));
    if (backup == u"good" || backup == u"old") {
        // Copied before the original is damaged, and under a name in small letters. For "empty"
        // and "same" the directory stays without a table.
        QVERIFY(QFile::copy(table("GOOD.DB"), backupDir + "/good.db"));
        if (backup == u"old")
            patch(backupDir + "/good.db", QlPxLayout::OffFileVersion, QByteArray(1, 4));
    }
    // No field count: the header cannot be read.
    patch(table("GOOD.DB"), QlPxLayout::OffFieldCount, le16(0));

    TTableCheck engine;
    Recorder report;
    // A report-only run names the damage but asks nothing, as it could not act on the answer.
    engine.Run(m_dir, false, rmReportOnly, false, report.callbacks());
    QCOMPARE(report.codes("GOOD.DB"), QList<int>{8961});
    QVERIFY(report.questions.isEmpty());

    Recorder rec;
    rec.answer = agree;
    // With "same" the user points at the checked directory, where the only candidate is the
    // damaged file itself.
    rec.backupDir = backup == u"none" ? QString() : backup == u"same" ? m_dir : backupDir;
    engine.Run(m_dir, false, rmRebuildErrors, true, rec.callbacks());
    QCOMPARE(rec.codes("GOOD.DB"), codes);
    QCOMPARE(rec.questions.size(), 1);
    QVERIFY2(rec.questions.first().startsWith("The header of file GOOD.DB is corrupted (GOOD.DB: invalid header)."),
             qPrintable(rec.questions.first()));
    // The directory is asked for only after the user has agreed to borrow a header.
    QCOMPARE(rec.directoryRequests.size(), agree ? 1 : 0);
    QCOMPARE(rec.boxes, box.isEmpty() ? QStringList() : QStringList{box});
    // With a borrowed header all 30 records can be read again. In the other cases the file must
    // still be unreadable: a half-written header would be worse than the old damage.
    if (codes.contains(2015))
        QCOMPARE(QlPxTable(table("GOOD.DB")).readAll(), records);
    else
        QVERIFY_THROWS_EXCEPTION(QlException, T_PxHeader(table("GOOD.DB")));
}

void TestTableCheckParadox::rebuildWithoutVerificationBorrowsTheHeaderUnasked()
{
    const QVector<QlPxRecord> records = keyedRecords(30);
    QlPxWriter::write(table("GOOD.DB"), keyedDef(), records);
    const QString backupDir = m_dir + QStringLiteral("-backup");
    QVERIFY(QDir().mkpath(backupDir));
    QVERIFY(QFile::copy(table("GOOD.DB"), backupDir + "/GOOD.DB"));
    patch(table("GOOD.DB"), QlPxLayout::OffFieldCount, le16(0));

    TTableCheck engine;
    Recorder rec;
    rec.backupDir = backupDir;
    // This mode skips verification, so the bad header shows up only when the rebuild fails with
    // 2008.
    engine.Run(m_dir, false, rmRebuildOnly, false, rec.callbacks());
    // The rebuild fails on the header, which is then taken from the backup;
    // the table goes through its steps once more and is rebuilt.
    QCOMPARE(rec.codes("GOOD.DB"), (QList<int>{2008, 2015, 2007, 2030}));
    // No yes-or-no question here, unlike in a run that verifies first; the only request is the one
    // for the backup directory, made once with the table's name.
    QVERIFY(rec.questions.isEmpty());
    QCOMPARE(rec.directoryRequests, QStringList{"GOOD.DB"});
    QCOMPARE(QlPxTable(table("GOOD.DB")).readAll(), records);
}

void TestTableCheckParadox::unsupportedVersionIsSkipped()
{
    QlPxWriter::write(table("OLD.DB"), keyedDef(), keyedRecords(3));
    // An unknown file version id: only the base header is read.
    patch(table("OLD.DB"), QlPxLayout::OffFileVersion, QByteArray(1, 13));
    patch(table("OLD.DB"), QlPxLayout::OffHeaderEnd, le16(88));
    // Gives the engine a second thing to find. On a supported version the missing index would be
    // reported with 15 and written anew; here only 2005 may appear and no .PX file may come back.
    QVERIFY(QFile::remove(table("OLD.PX")));
    TTableCheck engine;
    Recorder rec;
    engine.Run(m_dir, false, rmRebuildErrors, true, rec.callbacks());
    QCOMPARE(rec.codes("OLD.DB"), QList<int>{2005});
    QCOMPARE(rec.messages("OLD.DB").first().message,
             QStringLiteral("Table cannot be verified: Unsupported Paradox version (13)"));
    QVERIFY(!QFile::exists(table("OLD.PX")));
}

void TestTableCheckParadox::protectedTableAsksForItsPassword_data()
{
    // A password made known to the engine before the run. The "skipped" row registers a wrong one,
    // which must lead to a prompt just as having none does.
    QTest::addColumn<QString>("registered");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<bool>("verified");
    QTest::newRow("known password") << "geheim" << int(TRbldPasswordAnswer::Skipped) << 0 << true;
    QTest::newRow("typed password") << "" << int(TRbldPasswordAnswer::Accepted) << 1 << true;
    QTest::newRow("skipped") << "other" << int(TRbldPasswordAnswer::Skipped) << 1 << false;
    QTest::newRow("aborted") << "" << int(TRbldPasswordAnswer::Aborted) << 1 << false;
}

void TestTableCheckParadox::protectedTableAsksForItsPassword()
{
    QFETCH(QString, registered);
    QFETCH(int, answer);
    QFETCH(int, prompts);
    QFETCH(bool, verified);
    QlPxWriter::write(table("SECRET.DB"), keyedDef(), keyedRecords(3));
    // Comes after SECRET.DB in the order of the run, so a report on it shows that the engine went
    // on past the protected table.
    QlPxWriter::write(table("TOTAL.DB"), keyedDef(), keyedRecords(3));
    const quint32 code = QlPxPasswordCode(QStringLiteral("geheim"));
    // Only the password code in the header is set, which is what marks the table as protected; the
    // data blocks stay as the writer left them.
    patch(table("SECRET.DB"), QlPxLayout::BaseSize + QlPxLayout::ExtEncryption, le32(code));

    TTableCheck engine;
    if (!registered.isEmpty())
        engine.RegisterPassword(QString(), registered);
    Recorder rec;
    rec.password.result = TRbldPasswordAnswer::Result(answer);
    // The recorder hands over the right password in every row, so the result alone decides whether
    // it is used.
    rec.password.password = QStringLiteral("geheim");
    // Aborting ends the whole run with an exception, while skipping passes over one table only.
    if (answer == TRbldPasswordAnswer::Aborted) {
        QVERIFY_THROWS_EXCEPTION(ERbldAbort, engine.Run(m_dir, false, rmRebuildErrors, true, rec.callbacks()));
    } else {
        engine.Run(m_dir, false, rmRebuildErrors, true, rec.callbacks());
        // The next table is checked in every case.
        bool totalChecked = false;
        for (const TRbldProgress &p : std::as_const(rec.reports))
            totalChecked = totalChecked || p.tableName == u"TOTAL.DB";
        QVERIFY(totalChecked);
    }
    QCOMPARE(rec.passwordKeys.size(), prompts);
    if (prompts > 0)
        QCOMPARE(rec.passwordKeys.first(), QStringList{QString()});
    // This layer cannot read enciphered blocks: with the password the table
    // is reported as not verifiable, without it it is passed over.
    if (verified) {
        QCOMPARE(rec.codes("SECRET.DB"), QList<int>{2005});
        QCOMPARE(rec.messages("SECRET.DB").first().message,
                 QStringLiteral("Table cannot be verified: The table is password protected."));
        // The password is known from now on.
        Recorder again;
        engine.Run(m_dir, false, rmRebuildErrors, true, again.callbacks());
        QVERIFY(again.passwordKeys.isEmpty());
    } else {
        QVERIFY(rec.codes("SECRET.DB").isEmpty());
    }
}

void TestTableCheckParadox::secondaryIndexStopsRebuild()
{
    QlPxWriter::write(table("GOOD.DB"), keyedDef(), keyedRecords(100));
    // The content is no real index. That the file is there is enough to stop the rebuild, as a
    // table written anew would no longer fit its secondary index.
    patch(table("GOOD.X02"), 0, QByteArray(16, 'x'));
    const QlPxTable before(table("GOOD.DB"));
    // The same damage as in the block test, now in block 2: one block is skipped after the header.
    // Without damage there would be no rebuild to stop.
    patch(table("GOOD.DB"), before.header().headerSize + before.header().blockSize + 4, le16(7));
    TTableCheck engine;
    Recorder rec;
    try {
        engine.Run(m_dir, false, rmRebuildErrors, true, rec.callbacks());
        QFAIL("the run went on");
    } catch (const QlException &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Rebuild would damage GOOD.X02 file - please remove GOOD.X02 and run the program again."));
    }
    // The engine leaves removal to the user, as the message says, and must not delete the file
    // itself.
    QVERIFY(QFile::exists(table("GOOD.X02")));
}

void TestTableCheckParadox::orphansAreDeletedFromTheDetailTable()
{
    QlPxTableDef master;
    master.fields = {QlPxField::longInt(QStringLiteral("ID")), QlPxField::alpha(QStringLiteral("Name"), 10)};
    master.keyFieldCount = 1;
    QlPxWriter::write(table("MASTER.DB"), master, {{1, QStringLiteral("one")}, {2, QStringLiteral("two")}});
    QlPxTableDef detail;
    detail.fields = {QlPxField::longInt(QStringLiteral("ID")), QlPxField::longInt(QStringLiteral("MasterID"))};
    detail.keyFieldCount = 1;
    // Records 11 and 13 refer to masters 5 and 6, which do not exist; 10 and 12 refer to 1 and 2,
    // which do.
    QlPxWriter::write(table("DETAIL.DB"), detail, {{10, 1}, {11, 5}, {12, 2}, {13, 6}});
    // The rule names its tables in small letters and the master with another extension, and still
    // has to find DETAIL.DB and MASTER.DB. The case of the rule file's own name does not matter
    // either.
    patch(table("Ocheck.ini"), 0, "[detail.db]\nMASTER1=master.xyz\nMFIELDS1=ID\nDFIELDS1=MasterID\n");

    TTableCheck engine;
    Recorder keep;
    keep.answer = false;
    engine.Run(m_dir, false, rmRebuildErrors, false, keep.callbacks());
    QCOMPARE(keep.codes("DETAIL.DB"), (QList<int>{2018, 2021}));
    QCOMPARE(keep.questions, QStringList{"Orphaned records found in table DETAIL.DB. Delete all orphaned records?"});
    QCOMPARE(engine.PendingOrphans().size(), 2);
    QCOMPARE(engine.PendingOrphans().at(1).tableName, QStringLiteral("DETAIL.DB"));
    // The second orphan in table order: the key value 13 of the record, not the missing master
    // number 6.
    QCOMPARE(engine.PendingOrphans().at(1).keyValues, QVariantList{13});

    Recorder remove;
    remove.answer = true;
    // The same engine runs again. Orphans kept the first time are found and asked about once more,
    // and this time they are deleted.
    engine.Run(m_dir, false, rmRebuildErrors, false, remove.callbacks());
    QCOMPARE(remove.codes("DETAIL.DB"), (QList<int>{2018, 2019}));
    QCOMPARE(QlPxTable(table("DETAIL.DB")).readAll(), (QVector<QlPxRecord>{{10, 1}, {12, 2}}));
    // Deleting changes the table's records, so its primary index has to be there again afterwards.
    QVERIFY(QFile::exists(table("DETAIL.PX")));
}

void TestTableCheckParadox::directoryWithoutTablesEndsTheRun()
{
    TTableCheck engine;
    Recorder rec;
    try {
        engine.Run(m_dir, false, rmRebuildErrors, true, rec.callbacks());
        QFAIL("the run went on");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), QStringLiteral("There are no Paradox tables in the selected database"));
    }
    // The error comes before any phase has started, so a caller sees no progress for such a
    // directory.
    QVERIFY(rec.reports.isEmpty());
}

QTEST_GUILESS_MAIN(TestTableCheckParadox)
#include "tst_tablecheckparadox.moc"
