// SPDX-License-Identifier: LicenseRef-Proprietary
// The table check on the live SQLite store: a clean database reports nothing;
// a damaged page is reported and the table rebuilt from its readable rows in
// one transaction; an id counter behind the highest id is reported and set;
// orphans found by the rules of "OCHECK.INI" are kept or deleted as the user
// answers.
#include "qldatabase.h"
#include "qldataset.h"
#include "tablecheckfixture.h"
#include "tablecheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Everything a run reports and asks.
using Recorder = TRbldRecorder;

// Fetched again for each statement and never stored, because the tests close all connections
// midway. After QlDatabase::closeAll() the next call simply brings up a connection to the current
// file again.
QSqlDatabase db()
{
    return QlDatabase::connection();
}

// Takes one statement per call, as Qt's SQLite driver refuses several in one exec(). A failing
// QVERIFY2 leaves only this helper: the calling test is marked as failed but runs on to its next
// line.
void sql(const QString &statement)
{
    QSqlQuery query(db());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + "\n" + statement));
}

// A failed query or an empty result comes back as text beginning with "error: ", so a comparison
// of strings prints the SQL error in place of the expected value.
QVariant scalar(const QString &statement)
{
    QSqlQuery query(db());
    if (!query.exec(statement) || !query.next())
        return QStringLiteral("error: %1").arg(query.lastError().text());
    return query.value(0);
}

// The hash covers the main database file only. Callers close all connections first, so that
// nothing they want compared is still waiting in the write-ahead log. A file that cannot be opened
// gives an empty array.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Another user holding the write lock.
class LockHolder
{
public:
    // A connection of its own is needed because SQLite locks are held per connection: a lock taken
    // on the shared one would not stop the engine. m_db is declared before m_name, so it is
    // already set when its name is read.
    LockHolder() : m_db(QlDatabase::newConnection()), m_name(m_db.connectionName()) {}
    ~LockHolder()
    {
        // The order matters: end the transaction so the lock is released, drop the handle, then
        // close by name. Qt wants no QSqlDatabase copy left when a connection is removed.
        QSqlQuery(m_db).exec("ROLLBACK");
        m_db = QSqlDatabase();
        QlDatabase::closeConnection(m_name);
    }
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only with the first
    // write. Readers are still let in, so the engine can verify the table while this lock is held.
    bool lock() { return QSqlQuery(m_db).exec("BEGIN IMMEDIATE"); }

private:
    QSqlDatabase m_db;
    QString m_name;
};

// Also the highest id that makeManyGroups() writes: ids run from 1 to this number without a gap,
// which lets a test name each row that is missing later. The table must fill more than ten leaf
// pages, or damagePage() fails.
constexpr int ManyGroups = 3000;

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each data row of it, so
// no test sees rows or damage left by another. The tests reach the store through QlDatabase, whose
// current file init() sets.
class TestTableCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cleanDatabaseReportsNothing();
    void damagedPageIsReportedAndRebuilt_data();
    void damagedPageIsReportedAndRebuilt();
    void rebuildingEveryTableKeepsRowsAndIndexes();
    void damagedTableWithCompositeKeyKeepsItsKey();
    void failedRebuildLeavesTableAsItWas();
    void counterBehindIsReportedAndRepaired_data();
    void counterBehindIsReportedAndRepaired();
    void keptOrphansStayPendingAndReachTheirDetails();
    void deletedOrphansAreRemoved();
    void reportOnlyFindsOrphansWithoutAsking();
    void brokenRulesEndTheRun_data();
    void brokenRulesEndTheRun();
    void abortEndsTheRunSilently();
    void oneTableOnly();
    void tableDataSetsCannotReadIsReported();

private:
    QString newDatabase(const QString &name);
    void addFilmTree();
    void makeManyGroups();
    void damagePage(const QString &file, const QString &object);

    QTemporaryDir m_home;
    QString m_file;
    // Counts init() calls, so data rows of one test get separate folders too: db1, db2 and so on.
    int m_count = 0;
};

// The environment has to be set before the first database is opened. It points the configuration
// and data folders into the temporary directory, away from those of the user running the test, and
// the program data to the source tree.
void TestTableCheck::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
}

void TestTableCheck::init()
{
    m_file = newDatabase(QStringLiteral("db%1").arg(++m_count));
}

// Runs after a failed test as well, so the next init() never switches files while a connection to
// the old one is open.
void TestTableCheck::cleanup()
{
    QlDatabase::closeAll();
}

QString TestTableCheck::newDatabase(const QString &name)
{
    // Each database in a folder of its own: the rule file beside it decides.
    const QString dir = m_home.filePath(name);
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/quil3.sqlite");
    // The file must be set before connection() is called, as that opens whatever file is current.
    // Afterwards the program's tables exist, among them fvnum with the one row that the tests
    // change by UPDATE.
    QlDatabase::setDatabaseFile(file);
    QlDatabase::connection();
    return file;
}

// A consistent little tree: group 1, configuration 10, reference values 20
// and 21, measurements 30 and 31; the counters above every id.
void TestTableCheck::addFilmTree()
{
    sql("INSERT INTO fvgroup (GrpID, GrpName, GrpDeleted) VALUES (1, 'Group', 0)");
    sql("INSERT INTO fvcomb (CID, CFkGroup, CName, CDeleted) VALUES (10, 1, 'Comb', 0)");
    sql("INSERT INTO fvnom (NID, NFkCID, NDate, NDeleted) VALUES (20, 10, 45000, 0)");
    sql("INSERT INTO fvnom (NID, NFkCID, NDate, NDeleted) VALUES (21, 10, 45100, 0)");
    sql("INSERT INTO fvact (AID, AFkNID, AFkCID, ADate, ANumber, ADeleted) VALUES (30, 20, 10, 45001, 1, 0)");
    sql("INSERT INTO fvact (AID, AFkNID, AFkCID, ADate, ANumber, ADeleted) VALUES (31, 21, 10, 45101, 1, 0)");
    sql("INSERT INTO fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, NdActDate) "
        "VALUES (21, 0, 31, 21, 45100, 45101)");
    // A counter holds the next free id, so one above the highest id is the smallest value that
    // passes: reference value 21 needs ntnid 22. Tests that add rows to this tree must raise the
    // counters too, or the check reports them.
    sql("UPDATE fvnum SET ntgid = 2, ntcid = 11, ntnid = 22, ntaid = 32, nteid = 1");
}

void TestTableCheck::makeManyGroups()
{
    // One transaction around all inserts, so SQLite commits once and not 3000 times.
    QVERIFY(db().transaction());
    QSqlQuery insert(db());
    insert.prepare("INSERT INTO fvgroup (GrpID, GrpName, GrpNote, GrpDeleted) VALUES (?, ?, ?, 0)");
    for (int id = 1; id <= ManyGroups; ++id) {
        insert.addBindValue(id);
        insert.addBindValue(QStringLiteral("Group %1").arg(id));
        // Repeating the note makes the rows longer and spreads them over more pages. Name and note
        // follow from the id alone, so a test can work out what each surviving row must contain.
        insert.addBindValue(QStringLiteral("Note of group %1 ").arg(id).repeated(3));
        QVERIFY(insert.exec());
    }
    QVERIFY(db().commit());
    sql(QStringLiteral("UPDATE fvnum SET ntgid = %1").arg(ManyGroups + 1));
}

// Garbage over a leaf page of a table or index near the middle of the file,
// with every connection closed and the log written into the file.
void TestTableCheck::damagePage(const QString &file, const QString &object)
{
    // Page size and page list are read first, while the database is still whole and open; further
    // down all connections are closed.
    const int pageSize = scalar("PRAGMA page_size").toInt();
    QSqlQuery pages(db());
    // The dbstat table lists the pages of each table and index under its own name, so an index can
    // be damaged without touching its table. Only leaf pages are taken: garbage in an interior
    // page would cut off all the leaves below it.
    pages.prepare("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno");
    pages.addBindValue(object);
    QVERIFY(pages.exec());
    QList<int> leaves;
    while (pages.next())
        leaves << pages.value(0).toInt();
    // An unfinished SELECT would keep a read transaction open and could stop the checkpoint below
    // from emptying the log.
    pages.finish();
    QVERIFY(leaves.size() > 10);
    // The middle as a page number: a file of 400 pages gives 200. With leaves 50, 190 and 230 the
    // loop below picks 190, being 10 pages away; on a tie the lower page stays. This keeps well
    // away from page 1, which holds the file header and the schema.
    const qint64 middle = QFileInfo(file).size() / pageSize / 2;
    int page = leaves.first();
    for (int p : std::as_const(leaves)) {
        if (qAbs(p - middle) < qAbs(page - middle))
            page = p;
    }
    // Moves all pages from the write-ahead log into the main file. A newer copy of the page left
    // in the log would be read in place of the garbage. Closing the connections next drops the
    // cached pages for the same reason.
    sql("PRAGMA wal_checkpoint(TRUNCATE)");
    QlDatabase::closeAll();
    WriteGarbageOverPage(file, page, pageSize);
}

void TestTableCheck::cleanDatabaseReportsNothing()
{
    addFilmTree();
    TTableCheck engine;
    Recorder rec;
    // "Quil3" with true selects the live store; the Paradox tests pass a directory and false. The
    // second true asks for packing, which is why each table is expected in the packing phase
    // below.
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, true, rec.callbacks());

    QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.dump()));
    QVERIFY(rec.questions.isEmpty());
    QVERIFY(engine.PendingOrphans().isEmpty());

    // Every table went through verification, the orphan rules where they
    // have some, and packing; each phase begins and ends.
    QSet<QString> verified;
    QSet<QString> orphanChecked;
    QSet<QString> packed;
    int open = 0;
    for (const TRbldProgress &p : std::as_const(rec.reports)) {
        // Begin adds one, end takes one off, other states leave it. Staying at 0 or 1 means that
        // phases never nest and that none ends before it began; 0 after the loop means that the
        // last one was closed.
        open += p.state == rsBegin ? 1 : p.state == rsEnd ? -1 : 0;
        QVERIFY(open == 0 || open == 1);
        if (p.state == rsBegin && p.phase == rpVerify)
            verified << p.tableName;
        if (p.state == rsBegin && p.phase == rpOrphans)
            orphanChecked << p.tableName;
        if (p.state == rsBegin && p.phase == rpPack)
            packed << p.tableName;
    }
    QCOMPARE(open, 0);
    for (const char *t : {"config", "lang", "fvgroup", "fvcomb", "fvnom", "fvact", "fvnum"})
        QVERIFY2(verified.contains(QString::fromLatin1(t)) && packed.contains(QString::fromLatin1(t)), t);
    // The comparison is exact, so a new rule in the shipped rule file needs a change here. Tables
    // count even when they hold no rows, as fvfilmd does in this test.
    QCOMPARE(orphanChecked, (QSet<QString>{"fvcomb", "fvnom", "fvact", "fvnomdoc", "fvfilmd"}));
    // The percentage already includes the table being started: with 8 tables the first report says
    // 12.5, rounded to 13, and the last table's reports reach 100.
    QCOMPARE(rec.reports.first().percent, qint16(qRound(100.0 / verified.size())));
    QCOMPARE(rec.reports.last().percent, qint16(100));
    QCOMPARE(scalar("SELECT count(*) FROM fvact").toInt(), 2);
}

void TestTableCheck::damagedPageIsReportedAndRebuilt_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("rowsLost");
    // A lost table page takes its rows with it. An index page only repeats values that the table
    // still has, so a rebuild must bring back every row.
    QTest::newRow("table page") << "fvgroup" << true;
    QTest::newRow("index page") << "fvgroup_NavIdx" << false;
}

void TestTableCheck::damagedPageIsReportedAndRebuilt()
{
    QFETCH(QString, object);
    QFETCH(bool, rowsLost);
    makeManyGroups();
    // A row in a second table, to show later that rebuilding fvgroup leaves its neighbours alone.
    // Its counter is raised with it, so that it causes no message of its own.
    sql("INSERT INTO fvcomb (CID, CFkGroup, CName, CDeleted) VALUES (10, 1, 'Comb', 0)");
    sql("UPDATE fvnum SET ntcid = 11");
    damagePage(m_file, object);

    // Report only: the damage is found and nothing is written.
    const QByteArray before = fileHash(m_file);
    {
        TTableCheck engine;
        Recorder rec;
        engine.Run(QStringLiteral("Quil3"), true, rmReportOnly, false, rec.callbacks());
        const QVector<TRbldProgress> found = rec.messages(QStringLiteral("fvgroup"));
        QVERIFY2(!found.isEmpty(), qPrintable(rec.dump()));
        for (const TRbldProgress &p : found) {
            QCOMPARE(p.phase, rpVerify);
            // Which of these codes appears depends on how the garbage is met while reading, so
            // each of them is accepted. A code from a later phase would mean that the report-only
            // run had gone on to a repair.
            QVERIFY(p.errorCode == 8962 || p.errorCode == 8965 || p.errorCode == 2031);
        }
        // Closing the last connection writes the log back into the file. Without it, a write made
        // by the report-only run could stay in the log and escape the hash.
        QlDatabase::closeAll();
    }
    QCOMPARE(fileHash(m_file), before);

    TTableCheck engine;
    Recorder rec;
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, true, rec.callbacks());
    const QList<int> codes = rec.codes(QStringLiteral("fvgroup"));
    // 2007 stands for a rebuilt table, 2030 gives the number of records recovered, and 2008 says
    // that the rebuild failed.
    QVERIFY2(codes.contains(2007) && codes.contains(2030) && !codes.contains(2008), qPrintable(rec.dump()));

    // The readable rows are back, unchanged; what is missing is the one
    // damaged page: a short run of ids.
    QCOMPARE(scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QSqlQuery rows(db());
    QVERIFY(rows.exec("SELECT GrpID, GrpName, GrpNote FROM fvgroup ORDER BY GrpID"));
    QList<int> missing;
    // The next id not yet accounted for. With ids 1, 2 and 5, the row with 5 finds expected at 3,
    // notes 3 and 4 as missing and moves on to 6. An id below it would be a duplicate and fails
    // the test.
    int expected = 1;
    int kept = 0;
    while (rows.next()) {
        const int id = rows.value(0).toInt();
        QVERIFY(id >= expected && id <= ManyGroups);
        for (; expected < id; ++expected)
            missing << expected;
        ++expected;
        ++kept;
        QCOMPARE(rows.value(1).toString(), QStringLiteral("Group %1").arg(id));
        QCOMPARE(rows.value(2).toString(), QStringLiteral("Note of group %1 ").arg(id).repeated(3));
    }
    // Ids after the last row read, which the loop above cannot notice: if rows stop at 2990, then
    // 2991 to 3000 are added here.
    for (; expected <= ManyGroups; ++expected)
        missing << expected;
    if (rowsLost) {
        QVERIFY(!missing.isEmpty());
        QVERIFY2(missing.size() < 100, qPrintable(QString::number(missing.size())));
        // True only for a run without gaps: 41 to 60 gives 60 - 41 + 1 = 20, the number of ids
        // listed. Were a row between them still there, the list would be shorter than the span and
        // the test would fail.
        QCOMPARE(missing.last() - missing.first() + 1, missing.size());
    } else {
        QCOMPARE(missing, QList<int>());
    }
    for (const TRbldProgress &p : rec.messages(QStringLiteral("fvgroup"))) {
        if (p.errorCode == 2030)
            QCOMPARE(p.message, QStringLiteral("%1 records recovered").arg(kept));
    }
    // The index is there again, and the other tables are untouched.
    QCOMPARE(scalar("SELECT count(*) FROM sqlite_master WHERE name = 'fvgroup_NavIdx'").toInt(), 1);
    QCOMPARE(scalar("SELECT CName FROM fvcomb WHERE CID = 10").toString(), QStringLiteral("Comb"));
    // Reads the table the way the program does, by data set and through the index, as the
    // integrity check alone does not show that the data set can use it. The name with ".db"
    // reaches the SQLite table fvgroup.
    QlTable table(QStringLiteral("Quil3"), QStringLiteral("fvgroup.db"));
    table.setIndexName(QStringLiteral("NavIdx"));
    table.open();
    QCOMPARE(table.recordCount(), kept);

    // A second run finds nothing left to do.
    TTableCheck again;
    Recorder second;
    again.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, true, second.callbacks());
    QVERIFY2(second.messages().isEmpty(), qPrintable(second.dump()));
}

void TestTableCheck::rebuildingEveryTableKeepsRowsAndIndexes()
{
    addFilmTree();
    // The blob holds a zero byte and a byte that is not valid UTF-8, so it would come back changed
    // if the rebuild copied values as text.
    sql("INSERT INTO fvfilm (FID, FFilmname, FFSteps) VALUES (1, 'Film', x'00ff10')");
    sql("INSERT INTO fvfilmd (FdFkFID, FdFkLangID, FdFilmname) VALUES (1, 2, 'Film')");
    // Puts the whole database into lines of text: first each schema entry with its SQL, then each
    // row of each table. Two snapshots are equal only if schema, values and value types all agree.
    auto snapshot = []() {
        QStringList out;
        QSqlQuery tables(db());
        tables.exec("SELECT name, sql FROM sqlite_master ORDER BY name");
        QStringList names;
        while (tables.next()) {
            out << tables.value(0).toString() + ": " + tables.value(1).toString();
            // Automatic indexes have no SQL text and named ones begin otherwise, so only real
            // tables are read for rows.
            if (tables.value(1).toString().startsWith(u"CREATE TABLE"))
                names << tables.value(0).toString();
        }
        for (const QString &t : std::as_const(names)) {
            // Rows in the order of all their values: a rebuild may renumber
            // the hidden rowids of tables without an integer key.
            QSqlQuery shape(db());
            // Fetches no row, only the column count. A table with three columns gives "1,2,3", and
            // ORDER BY takes these numbers as column positions.
            shape.exec(QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(t));
            QStringList order;
            for (int i = 1; i <= shape.record().count(); ++i)
                order << QString::number(i);
            QSqlQuery rows(db());
            if (!rows.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2").arg(t, order.join(u','))))
                out << t + ": unreadable";
            while (rows.next()) {
                QStringList values;
                for (int i = 0; i < rows.record().count(); ++i)
                    values << rows.value(i).toString() + "/" + rows.value(i).typeName();
                // The type name is part of each value, so an integer 1 that came back as the text
                // "1" shows as a difference.
                out << t + ": " + values.join(u'|');
            }
        }
        return out;
    };
    const QStringList before = snapshot();
    // Makes sure that the snapshot really holds rows. If it read nothing, before and after would
    // be equal whatever the rebuild had done.
    QVERIFY(before.filter(QRegularExpression("^config: .*DBVersion")).size() == 1);
    QVERIFY(before.filter(QRegularExpression("^lang: ")).size() > 100);
    TTableCheck engine;
    Recorder rec;
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildAll, true, rec.callbacks());
    int rebuilt = 0;
    for (const TRbldProgress &p : rec.messages()) {
        QVERIFY2(p.errorCode == 2007 || p.errorCode == 2030, qPrintable(rec.dump()));
        // The comparison counts as 1 or 0, so only the "rebuilt" messages add up, one for each
        // table.
        rebuilt += p.errorCode == 2007;
    }
    // The pattern allows lowercase letters only up to the colon, which leaves out SQLite's own
    // tables such as sqlite_sequence: they are not rebuilt.
    QCOMPARE(rebuilt, before.filter(QRegularExpression("^[a-z]+: CREATE TABLE")).size());
    QCOMPARE(snapshot(), before);
    QCOMPARE(scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

void TestTableCheck::damagedTableWithCompositeKeyKeepsItsKey()
{
    QVERIFY(db().transaction());
    QSqlQuery insert(db());
    insert.prepare("INSERT INTO fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, NdActDate) "
                   "VALUES (1, 0, ?, 1, 45000, ?)");
    for (int aid = 1; aid <= 4000; ++aid) {
        insert.addBindValue(aid);
        // The date follows from NdFkAID, so each row can be checked by itself later: 250 gives
        // 45002.5. The query below does the same sum in double precision, so an exact comparison
        // holds.
        insert.addBindValue(45000.0 + aid / 100.0);
        QVERIFY(insert.exec());
    }
    QVERIFY(db().commit());
    // Reference value, configuration and group for the id 1 that all rows refer to. With this
    // chain complete the rows are no orphans, and the row count can fall only through the damaged
    // page.
    sql("INSERT INTO fvnom (NID, NFkCID, NDate) VALUES (1, 1, 45000)");
    sql("INSERT INTO fvcomb (CID, CFkGroup, CName) VALUES (1, 1, 'C')");
    sql("INSERT INTO fvgroup (GrpID, GrpName) VALUES (1, 'G')");
    sql("UPDATE fvnum SET ntgid = 2, ntcid = 2, ntnid = 2");
    damagePage(m_file, QStringLiteral("fvnomdoc"));

    TTableCheck engine;
    Recorder rec;
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, true, rec.callbacks());
    const QList<int> codes = rec.codes(QStringLiteral("fvnomdoc"));
    QVERIFY2(codes.contains(2007) && !codes.contains(2008), qPrintable(rec.dump()));
    QCOMPARE(scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    const int kept = scalar("SELECT count(*) FROM fvnomdoc").toInt();
    // Below 4000, as the damaged page must have cost some rows; above 3800, as no more than about
    // one page may be gone.
    QVERIFY2(kept > 3800 && kept < 4000, qPrintable(QString::number(kept)));
    QCOMPARE(scalar("SELECT count(*) FROM fvnomdoc WHERE NdActDate <> 45000.0 + NdFkAID / 100.0").toInt(), 0);
    // The key is still enforced, through the index SQLite keeps for it.
    QCOMPARE(scalar("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_autoindex_fvnomdoc_1' "
                    "AND tbl_name = 'fvnomdoc'").toInt(), 1);
    QSqlQuery duplicate(db());
    // Copies the key of a row that exists, so the insert has to fail if the key survived the
    // rebuild.
    QVERIFY(!duplicate.exec("INSERT INTO fvnomdoc (NdFkNID, NdFkAID, NdNomDate, NdActDate) "
                            "SELECT NdFkNID, NdFkAID, NdNomDate, NdActDate FROM fvnomdoc LIMIT 1"));
    // The 22 characters take in the name and the blank after it, without quotes. SQLite puts
    // quotes around the name when it renames a table, so this also shows that the stored SQL kept
    // its first form.
    QCOMPARE(scalar("SELECT sql FROM sqlite_master WHERE name = 'fvnomdoc'").toString().left(22),
             QStringLiteral("CREATE TABLE fvnomdoc "));
}

void TestTableCheck::failedRebuildLeavesTableAsItWas()
{
    makeManyGroups();
    damagePage(m_file, QStringLiteral("fvgroup"));
    const QByteArray before = fileHash(m_file);
    {
        // Another user holds the write lock: the rebuild cannot begin.
        LockHolder other;
        QVERIFY(other.lock());
        TTableCheck engine;
        Recorder rec;
        // Limited to the one table and without packing, so the rebuild is the only step that would
        // write.
        engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, rec.callbacks(),
                   QStringLiteral("fvgroup"));
        const QList<int> codes = rec.codes(QStringLiteral("fvgroup"));
        QVERIFY2(codes.contains(2008) && !codes.contains(2007), qPrintable(rec.dump()));
    }
    // The lock holder has gone at the end of the block above, so its transaction is rolled back by
    // now. Closing the rest brings the file to its final state before the hash.
    QlDatabase::closeAll();
    QCOMPARE(fileHash(m_file), before);
}

void TestTableCheck::counterBehindIsReportedAndRepaired_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("stored");
    QTest::newRow("behind") << "UPDATE fvnum SET ntgid = 3" << "3";
    // Counts as behind too: the counter is the next id to hand out, and 7 is already taken.
    QTest::newRow("on the highest id") << "UPDATE fvnum SET ntgid = 7" << "7";
    QTest::newRow("empty") << "UPDATE fvnum SET ntgid = NULL" << "nothing";
    QTest::newRow("no row") << "DELETE FROM fvnum" << "nothing";
}

void TestTableCheck::counterBehindIsReportedAndRepaired()
{
    QFETCH(QString, setup);
    QFETCH(QString, stored);
    sql("INSERT INTO fvgroup (GrpID, GrpName, GrpDeleted) VALUES (2, 'A', 0)");
    // Group 7 is marked as deleted but its row still holds the id. The highest id is therefore 7
    // and the counter must be at least 8, not 3.
    sql("INSERT INTO fvgroup (GrpID, GrpName, GrpDeleted) VALUES (7, 'B', 1)");
    sql("UPDATE fvnum SET ntgid = 8, ntcid = 40");
    sql(setup);
    // With no row in fvnum this is the "error: " text of scalar(). The comparison after the
    // report-only run still works, as the same query then gives the same text.
    const QVariant before = scalar("SELECT ntgid FROM fvnum");

    TTableCheck engine;
    Recorder report;
    engine.Run(QStringLiteral("Quil3"), true, rmReportOnly, false, report.callbacks());
    QCOMPARE(report.codes(QStringLiteral("fvgroup")), (QList<int>{2010, 2032}));
    QCOMPARE(report.messages(QStringLiteral("fvgroup")).at(1).message,
             QStringLiteral("fvnum.ntgid holds %1; it must be at least 8").arg(stored));
    QCOMPARE(scalar("SELECT ntgid FROM fvnum"), before);

    Recorder repair;
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, repair.callbacks());
    QCOMPARE(repair.codes(QStringLiteral("fvgroup")), (QList<int>{2010, 2032, 2011}));
    QCOMPARE(scalar("SELECT ntgid FROM fvnum").toInt(), 8);
    // In the "no row" case the repair has to insert a row; in the others it must change the one
    // that is there and not add a second.
    QCOMPARE(scalar("SELECT count(*) FROM fvnum").toInt(), 1);
    // Repairing one counter must leave the others in the row alone. After the DELETE the 40 is
    // gone, so there is nothing to compare.
    if (setup.startsWith(u"UPDATE"))
        QCOMPARE(scalar("SELECT ntcid FROM fvnum").toInt(), 40);
    // Only the counters of tables that exist: no report on other tables.
    for (const TRbldProgress &p : repair.messages())
        QVERIFY2(p.tableName == u"fvgroup" || (setup.startsWith(u"DELETE") && p.errorCode >= 2010), qPrintable(repair.dump()));

    Recorder after;
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, after.callbacks());
    QVERIFY2(after.messages().isEmpty(), qPrintable(after.dump()));
}

void TestTableCheck::keptOrphansStayPendingAndReachTheirDetails()
{
    addFilmTree();
    // Configuration 11 belongs to no group, reference value 22 to it, and
    // measurement 32 to a reference value that does not exist.
    sql("INSERT INTO fvcomb (CID, CFkGroup, CName, CDeleted) VALUES (11, 99, 'Lost', 0)");
    sql("INSERT INTO fvnom (NID, NFkCID, NDate, NDeleted) VALUES (22, 11, 45200, 0)");
    sql("INSERT INTO fvact (AID, AFkNID, AFkCID, ADate, ANumber, ADeleted) VALUES (32, 98, 10, 45300, 1, 0)");
    sql("INSERT INTO fvact (AID, AFkNID, AFkCID, ADate, ANumber, ADeleted) VALUES (33, 22, 11, 45201, 1, 0)");
    sql("UPDATE fvnum SET ntcid = 12, ntnid = 23, ntaid = 34");

    TTableCheck engine;
    Recorder first;
    first.answer = false;
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, first.callbacks());
    // "fvact" comes before "fvcomb" and "fvnom": measurement 33 is found only
    // once its reference value is known to be an orphan.
    QCOMPARE(first.codes(QStringLiteral("fvact")), (QList<int>{2018, 2021}));
    QCOMPARE(first.messages(QStringLiteral("fvact")).first().message,
             QStringLiteral("Table contains orphaned records (total 1)"));
    QCOMPARE(first.codes(QStringLiteral("fvcomb")), (QList<int>{2018, 2021}));
    QCOMPARE(first.codes(QStringLiteral("fvnom")), (QList<int>{2018, 2021}));
    QCOMPARE(first.questions.size(), 3);
    QCOMPARE(first.questions.first(),
             QStringLiteral("Orphaned records found in table fvact. Delete all orphaned records?"));
    QCOMPARE(engine.PendingOrphans().size(), 3);
    // The list keeps the table name in capitals, although the messages use "fvact". Each entry
    // holds the key values of the record and the number of the run that found it.
    QCOMPARE(engine.PendingOrphans().first().tableName, QStringLiteral("FVACT"));
    QCOMPARE(engine.PendingOrphans().first().keyValues, (QVariantList{32}));
    QCOMPARE(engine.PendingOrphans().first().run, 1);
    QCOMPARE(scalar("SELECT count(*) FROM fvact").toInt(), 4);

    // The next run counts them again, and now measurement 33 too, whose
    // reference value is a pending orphan.
    Recorder second;
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, second.callbacks());
    QCOMPARE(engine.RunNumber(), 2);
    QCOMPARE(second.messages(QStringLiteral("fvact")).first().message,
             QStringLiteral("Table contains orphaned records (total 2)"));
    // Measurements 32 and 33, configuration 11 and reference value 22. Entries are renewed and not
    // added up: each must carry run 2, with none left over from the first run.
    QCOMPARE(engine.PendingOrphans().size(), 4);
    for (const TPendingOrphan &p : engine.PendingOrphans())
        QCOMPARE(p.run, 2);
    QCOMPARE(scalar("SELECT count(*) FROM fvact").toInt(), 4);

    // Another database starts afresh.
    newDatabase(QStringLiteral("other"));
    Recorder third;
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, third.callbacks());
    QVERIFY(engine.PendingOrphans().isEmpty());
    QCOMPARE(engine.RunNumber(), 1);
}

void TestTableCheck::deletedOrphansAreRemoved()
{
    addFilmTree();
    // One orphan for each table with a rule: 22 hangs on configuration 11, which is itself one.
    // Unlike in the test before, no measurement belongs to 22, so a single run finds them all.
    sql("INSERT INTO fvcomb (CID, CFkGroup, CName, CDeleted) VALUES (11, 99, 'Lost', 0)");
    sql("INSERT INTO fvnom (NID, NFkCID, NDate, NDeleted) VALUES (22, 11, 45200, 0)");
    sql("INSERT INTO fvact (AID, AFkNID, AFkCID, ADate, ANumber, ADeleted) VALUES (32, 98, 10, 45300, 1, 0)");
    sql("INSERT INTO fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, NdActDate) "
        "VALUES (97, 0, 30, 20, 45100, 45001)");
    sql("INSERT INTO fvfilm (FID, FFilmname) VALUES (1, 'Film')");
    sql("INSERT INTO fvfilmd (FdFkFID, FdFkLangID, FdFilmname) VALUES (1, 1, 'Film')");
    sql("INSERT INTO fvfilmd (FdFkFID, FdFkLangID, FdFilmname) VALUES (5, 1, 'Gone')");
    sql("UPDATE fvnum SET ntcid = 12, ntnid = 23, ntaid = 33");

    TTableCheck engine;
    Recorder rec;
    rec.answer = true;
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, true, rec.callbacks());
    for (const char *table : {"fvact", "fvcomb", "fvnom", "fvnomdoc", "fvfilmd"})
        QCOMPARE(rec.codes(QString::fromLatin1(table)), (QList<int>{2018, 2019}));
    QVERIFY(engine.PendingOrphans().isEmpty());
    // The inner SELECT sorts the ids, as group_concat() joins them in the order in which rows
    // arrive.
    QCOMPARE(scalar("SELECT group_concat(AID) FROM (SELECT AID FROM fvact ORDER BY AID)").toString(), QStringLiteral("30,31"));
    QCOMPARE(scalar("SELECT group_concat(CID) FROM fvcomb").toString(), QStringLiteral("10"));
    QCOMPARE(scalar("SELECT group_concat(NID) FROM (SELECT NID FROM fvnom ORDER BY NID)").toString(), QStringLiteral("20,21"));
    QCOMPARE(scalar("SELECT count(*) FROM fvnomdoc").toInt(), 1);
    QCOMPARE(scalar("SELECT group_concat(FdFkFID) FROM fvfilmd").toString(), QStringLiteral("1"));
    QCOMPARE(scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

void TestTableCheck::reportOnlyFindsOrphansWithoutAsking()
{
    addFilmTree();
    sql("INSERT INTO fvcomb (CID, CFkGroup, CName, CDeleted) VALUES (11, 99, 'Lost', 0)");
    sql("UPDATE fvnum SET ntcid = 12");
    TTableCheck engine;
    Recorder rec;
    // The recorder would agree to a deletion, so the two rows still in fvcomb at the end show that
    // none was offered in this mode.
    rec.answer = true;
    engine.Run(QStringLiteral("Quil3"), true, rmReportOnly, false, rec.callbacks());
    QCOMPARE(rec.codes(QStringLiteral("fvcomb")), (QList<int>{2018}));
    QVERIFY(rec.questions.isEmpty());
    QCOMPARE(engine.PendingOrphans().size(), 1);
    QCOMPARE(scalar("SELECT count(*) FROM fvcomb").toInt(), 2);
}

void TestTableCheck::brokenRulesEndTheRun_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("error");
    // Each row sets up tables, gives the text of a rule file and names the exact error. The texts
    // use a carriage return between their lines, as the engine does. Here the detail table has no
    // primary key, by which orphans would be told apart.
    QTest::newRow("detail without primary key")
        << "CREATE TABLE loose (a INTEGER, b INTEGER); INSERT INTO loose VALUES (1, 2)"
        << "[loose.db]\nMASTER1=fvgroup.db\nMFIELDS1=GrpID\nDFIELDS1=a\n"
        << "Orphans detection/removal requires primary index (table loose)";
    QTest::newRow("unknown detail field")
        << "INSERT INTO fvcomb (CID, CFkGroup) VALUES (10, 1)"
        << "[fvcomb.db]\nMASTER1=fvgroup.db\nMFIELDS1=GrpID\nDFIELDS1=CFkGruppe\n"
        << "Invalid file OCHECK.INI for detail fvcomb: \rMaster=fvgroup.db\rMaster fields=GrpID\rDetail fields=CFkGruppe";
    // Master and detail fields are matched in pairs, so two names against one cannot be a valid
    // rule.
    QTest::newRow("field lists of different length")
        << "INSERT INTO fvcomb (CID, CFkGroup) VALUES (10, 1)"
        << "[fvcomb.db]\nMASTER1=fvgroup.db\nMFIELDS1=GrpID;GrpName\nDFIELDS1=CFkGroup\n"
        << "Invalid file OCHECK.INI for detail fvcomb: \rMaster=fvgroup.db\rMaster fields=GrpID;GrpName\rDetail fields=CFkGroup";
    QTest::newRow("missing master table")
        << "INSERT INTO fvcomb (CID, CFkGroup) VALUES (10, 1)"
        << "[fvcomb.db]\nMASTER1=nothere.db\nMFIELDS1=GrpID\nDFIELDS1=CFkGroup\n"
        << "Invalid file OCHECK.INI for detail fvcomb: \rMaster=nothere.db\rMaster fields=GrpID\rDetail fields=CFkGroup";
}

void TestTableCheck::brokenRulesEndTheRun()
{
    QFETCH(QString, setup);
    QFETCH(QString, rules);
    QFETCH(QString, error);
    // Split up because sql() runs a single statement; no semicolon may stand inside a value of the
    // setup column.
    for (const QString &statement : setup.split(u';'))
        sql(statement);
    // A rule file beside the database wins over the shipped one.
    QFile ini(QFileInfo(m_file).dir().filePath("ocheck.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(rules.toUtf8());
    ini.close();

    TTableCheck engine;
    Recorder rec;
    // A try block in place of the throwing macro, as the text of the exception is compared too.
    // QFAIL is reached only if the run came to its end.
    try {
        engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, rec.callbacks());
        QFAIL("the run went on");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), error);
    }
}

void TestTableCheck::abortEndsTheRunSilently()
{
    // Leaves the counter behind id 5, so a run that went on would have something to repair. The 0
    // still being there at the end shows that it stopped in time.
    sql("UPDATE fvnum SET ntgid = 0");
    sql("INSERT INTO fvgroup (GrpID, GrpName) VALUES (5, 'A')");
    TTableCheck engine;
    Recorder rec;
    // Makes the recorder abort at the very first report, so exactly one is recorded.
    rec.abortAfter = 0;
    QVERIFY_THROWS_EXCEPTION(ERbldAbort, engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, true,
                                                    rec.callbacks()));
    QCOMPARE(rec.reports.size(), 1);
    QCOMPARE(scalar("SELECT ntgid FROM fvnum").toInt(), 0);
}

void TestTableCheck::oneTableOnly()
{
    sql("UPDATE fvnum SET ntgid = 0");
    sql("INSERT INTO fvgroup (GrpID, GrpName) VALUES (5, 'A')");
    TTableCheck engine;
    Recorder rec;
    // The name is given in capitals and with an extension, yet finds the SQLite table fvgroup. The
    // percentage must still reach 100 when one table is the whole run, and the counter becomes 5 +
    // 1 = 6.
    engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, true, rec.callbacks(), QStringLiteral("FVGROUP.DB"));
    QSet<QString> tables;
    for (const TRbldProgress &p : std::as_const(rec.reports))
        tables << p.tableName;
    QCOMPARE(tables, QSet<QString>{QStringLiteral("fvgroup")});
    QCOMPARE(rec.reports.last().percent, qint16(100));
    QCOMPARE(scalar("SELECT ntgid FROM fvnum").toInt(), 6);

    try {
        engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, true, rec.callbacks(), QStringLiteral("nothere"));
        QFAIL("a missing table was checked");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), QStringLiteral("There are no Paradox tables in the selected database"));
    }
}

// SQLite finds nothing wrong with a table without rowids, but the program's
// data sets read every table by its rowid: the check says so.
void TestTableCheck::tableDataSetsCannotReadIsReported()
{
    sql("CREATE TABLE oddtab (k TEXT PRIMARY KEY, v) WITHOUT ROWID");
    sql("INSERT INTO oddtab VALUES ('a', 1), ('b', x'00ff')");
    TTableCheck engine;
    Recorder rec;
    engine.Run(QStringLiteral("Quil3"), true, rmReportOnly, false, rec.callbacks(), QStringLiteral("oddtab"));
    bool reported = false;
    // Other messages on the table are allowed; one with this text is enough.
    for (const TRbldProgress &p : rec.messages(QStringLiteral("oddtab")))
        reported = reported || p.message.contains(QStringLiteral("The rows cannot be read"));
    QVERIFY2(reported, qPrintable(rec.dump()));
}

// Starts without a GUI but still with an application object, which Qt's SQL drivers need.
QTEST_GUILESS_MAIN(TestTableCheck)
#include "tst_tablecheck.moc"
