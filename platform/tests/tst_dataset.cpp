// SPDX-License-Identifier: LicenseRef-Proprietary
// The data-set API (tables and queries) against a real SQLite file.
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qltdatetime.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// Runs QlTable and QlQuery against one SQLite file that lives as long as the test class. init()
// replaces the table fvact and its index before each test run, while the shipped tables such as
// config and lang keep what a test leaves in them. Rows get in either through the API or past it
// with addAct(); results are checked through the data set with ids() and in the file with
// stored(). A group of tests also looks below the API, at query plans, prepared statements and the
// write-ahead log, to hold the promises about reading and reuse.
class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void openByAnyName_data();
    void openByAnyName();
    void unknownNamesThrow();
    void navigation();
    void insertEditPostCancelDelete();
    void postReachesOtherConnections();
    void navigationPostsPendingEdit();
    void insertLandsInIndexOrder();
    void rangeInIndexOrder();
    void rangeOnDates();
    void rangeReadFromIndex_data();
    void rangeReadFromIndex();
    void statementsPreparedOnce();
    void editMovesRowInIndexOrder();
    void postedRowsFollowSqliteOrder_data();
    void postedRowsFollowSqliteOrder();
    void locate_data();
    void locate();
    void locateKeyFollowsChanges();
    void findKey();
    void nullsBytesMemoDates();
    void failedInsertKeepsBuffer();
    void failedUpdateLeavesRowUnchanged();
    void queryParameters();
    void queryErrors();
    void fieldNamesInAnyCase();
    void columnLookupBuiltOncePerColumns();
    void columnLookupFollowsAChangedList();
    void keptStatementsOutliveTheConnection();
    void closingReleasesKeptStatements();
    void appendTakesTheStoredKey();
    void localSqlCreatesPerTableIndex();

private:
    static void addAct(int id, int deleted, int nid, const QDateTime &date, int number, const QString &name = {});
    static QList<int> ids(QlTable &table, const QString &column = QStringLiteral("AID"));
    static QVariant stored(const QString &sql);

    QTemporaryDir m_dir;
};

void TestDataSet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the first connection is made, so that neither settings nor data of the user take
    // part.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
    QlDatabase::setDatabaseFile(m_dir.filePath("test.sqlite"));
}

void TestDataSet::init()
{
    // A fresh measurement table for each test, with the program's index.
    QlDatabase::execSql("Quil3", "drop table if exists fvact");
    // AID is declared INTEGER PRIMARY KEY and is therefore the rowid itself: changing AID changes
    // the rowid, and a row stored without it is numbered by SQLite.
    QlDatabase::execSql("Quil3",
                        "create table fvact (AID INTEGER PRIMARY KEY, ADeleted INTEGER, AFkNID INTEGER, "
                        "ADate TIMESTAMP, ANumber INTEGER, AName TEXT, AData BLOB, ANote TEXT)");
    // Dropping the table above also dropped its indexes and triggers, so what a test adds to fvact
    // (NameIdx, MixIdx, fvact_guard) does not reach the next one.
    QlDatabase::execSql("Quil3", "create index NavIdx on fvact (ADeleted, AFkNID, ADate, ANumber)");
}

void TestDataSet::cleanupTestCase()
{
    QlDatabase::closeAll();
}

void TestDataSet::addAct(int id, int deleted, int nid, const QDateTime &date, int number, const QString &name)
{
    // Writes past the data sets: a table that is already open shows the row after refresh(), not
    // before.
    QSqlQuery query(QlDatabase::connection());
    QVERIFY(query.prepare("insert into fvact (AID, ADeleted, AFkNID, ADate, ANumber, AName) values (?, ?, ?, ?, ?, ?)"));
    query.addBindValue(id);
    query.addBindValue(deleted);
    query.addBindValue(nid);
    // Dates are stored as day numbers: 10 May 2024, 12:00 goes in as 45422.5.
    query.addBindValue(QlTDateTime::fromDateTime(date));
    query.addBindValue(number);
    // A null QString, the default argument, stores NULL, whereas an empty but not null one stores
    // an empty text.
    query.addBindValue(name.isNull() ? QVariant() : QVariant(name));
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

QList<int> TestDataSet::ids(QlTable &table, const QString &column)
{
    QList<int> result;
    // The walk moves the cursor. Since next() on the last row sets eof without moving, the table
    // is left on its last row, and tests that go on with edit() or remove() build on that.
    for (table.first(); !table.eof(); table.next())
        result.append(table.fieldByName(column).asInteger());
    return result;
}

QVariant TestDataSet::stored(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection());
    // A failed statement and an empty result both give this text, which cannot be confused with a
    // stored NULL.
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<no row>");
    // NULL is turned into a plain invalid QVariant, because the driver may answer a null that
    // carries a type and would not equal QVariant().
    return query.isNull(0) ? QVariant() : query.value(0);
}

void TestDataSet::openByAnyName_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("table");
    QTest::newRow("alias, lower .db") << "Quil3" << "config.db";
    QTest::newRow("database name, upper .DB") << "QuilDB" << "CONFIG.DB";
    QTest::newRow("any case, no suffix") << "QUIL3" << "Config";
}

void TestDataSet::openByAnyName()
{
    QFETCH(QString, database);
    QFETCH(QString, table);
    QlTable config(database, table);
    config.open();
    // The name loses its suffix but keeps the case of the caller: CONFIG.DB gives CONFIG.
    QCOMPARE(config.tableName(), table.section('.', 0, 0));
    QVERIFY(config.locate({"Key"}, {"DBVersion"}));
    QCOMPARE(config.fieldByName("value").asString(), QString("6"));
    QCOMPARE(config.primaryKey(), QStringList{"Key"});
    QVERIFY(QlTable::exists(database, table));
}

void TestDataSet::unknownNamesThrow()
{
    QlTable wrongDb("Quil4", "config");
    // Making the object with an unknown database name is accepted; the name is looked up by
    // open().
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, wrongDb.open());
    QlTable missing("Quil3", "nosuch.db");
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, missing.open());
    // A failed open() leaves the table closed, not half open.
    QVERIFY(!missing.isActive());
    QVERIFY(!QlTable::exists("Quil3", "nosuch.db"));
    QlTable config("Quil3", "config");
    config.open();
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, config.fieldByName("nosuch"));
    QlTable badIndex("Quil3", "fvact");
    badIndex.setIndexName("NoIdx");
    // Like the other names, the index name is checked when the table opens, not when it is set.
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, badIndex.open());
}

void TestDataSet::navigation()
{
    QlTable table("Quil3", "fvact");
    table.open();
    QVERIFY(table.isEmpty());
    // With no rows the cursor is at both ends at once, recNo() is -1 and fields read as null
    // instead of throwing.
    QVERIFY(table.eof() && table.bof());
    QCOMPARE(table.recNo(), -1);
    QVERIFY(table.fieldByName("AName").isNull());
    table.close();

    const QDateTime d(QDate(2024, 1, 1), QTime(8, 0));
    // Stored in the order 3, 1, 2, so that the order seen below comes from the key and not from
    // the time of storing.
    addAct(3, 0, 1, d, 1);
    addAct(1, 0, 1, d, 2);
    addAct(2, 0, 1, d, 3);
    table.open();
    QCOMPARE(table.recordCount(), 3);
    QVERIFY(table.bof() && !table.eof());
    QCOMPARE(table.fieldByName("AID").asInteger(), 1);   // primary key order
    table.next();
    QVERIFY(!table.bof() && !table.eof());
    table.next();
    QCOMPARE(table.fieldByName("AID").asInteger(), 3);
    QVERIFY(!table.eof());
    // The step past the end sets eof and nothing else; the cursor does not move to a place behind
    // the last row.
    table.next();
    QVERIFY(table.eof());
    QCOMPARE(table.fieldByName("AID").asInteger(), 3);   // stays on the last row
    // Because the cursor stayed on row 3, one step back leads to row 2 and not to row 3 again.
    table.prior();
    QCOMPARE(table.fieldByName("AID").asInteger(), 2);
    QVERIFY(!table.eof() && !table.bof());
    table.first();
    table.prior();
    QVERIFY(table.bof());
    QCOMPARE(table.recNo(), 0);
    // last() sets eof at once, without a further next().
    table.last();
    QVERIFY(table.eof());
    QCOMPARE(table.recNo(), 2);
    QCOMPARE(ids(table), (QList<int>{1, 2, 3}));
}

void TestDataSet::insertEditPostCancelDelete()
{
    QlTable table("Quil3", "fvact.db");
    table.open();
    table.insert();
    QCOMPARE(table.state(), QlDataSet::State::Insert);
    table.fieldByName("AID").setAsInteger(10);
    table.fieldByName("AName").setAsString("ten");
    table.fieldByName("ANumber").setValue(7);
    // The INSERT names just the three columns that were set, so ADeleted is left to SQLite and
    // becomes NULL.
    table.post();
    QCOMPARE(table.state(), QlDataSet::State::Browse);
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(table.fieldByName("AName").asString(), QString("ten"));
    QVERIFY(table.fieldByName("ADeleted").isNull());
    QCOMPARE(stored("select AName from fvact where AID=10"), QVariant("ten"));

    // Setting a field needs edit or insert state.
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, table.fieldByName("AName").setAsString("x"));

    table.edit();
    table.fieldByName("AName").setAsString("zehn");
    QCOMPARE(table.fieldByName("AName").asString(), QString("zehn"));
    // cancel() drops the buffer, so the field shows the stored row again and the file was never
    // touched.
    table.cancel();
    QCOMPARE(table.state(), QlDataSet::State::Browse);
    QCOMPARE(table.fieldByName("AName").asString(), QString("ten"));
    QCOMPARE(stored("select AName from fvact where AID=10"), QVariant("ten"));

    table.edit();
    table.fieldByName("AName").setAsString("zehn");
    table.fieldByName("ANumber").clear();
    // Two columns were set and the UPDATE writes those two; clear() counts as setting a column, to
    // NULL.
    table.post();
    QCOMPARE(stored("select AName from fvact where AID=10"), QVariant("zehn"));
    QCOMPARE(stored("select ANumber from fvact where AID=10"), QVariant());
    QVERIFY(table.fieldByName("ANumber").isNull());

    // A cancelled insert stores nothing.
    table.insert();
    table.fieldByName("AID").setAsInteger(11);
    table.cancel();
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(stored("select count(*) from fvact"), QVariant(1));

    // Deleting: the next row becomes current; deleting the last leaves eof.
    addAct(20, 0, 1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 1);
    addAct(30, 0, 1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 1);
    // The two rows were stored past the table, which learns of them here.
    table.refresh();
    QCOMPARE(ids(table), (QList<int>{10, 20, 30}));
    // ids() left the cursor on the last row.
    table.first();
    // The rows behind the deleted one move up, so the same position 0 now holds row 20.
    table.remove();
    QCOMPARE(table.fieldByName("AID").asInteger(), 20);
    QVERIFY(!table.eof());
    table.last();
    table.remove();
    // Deleting row 30 leaves the cursor on row 20 with eof set, so that a loop of deleting or
    // stepping comes to its end.
    QVERIFY(table.eof());
    QCOMPARE(table.fieldByName("AID").asInteger(), 20);
    // eof does not stand in the way of a delete: the cursor is still on row 20, and that row goes.
    table.remove();
    QVERIFY(table.isEmpty() && table.eof() && table.bof());
    QCOMPARE(stored("select count(*) from fvact"), QVariant(0));
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, table.remove());

    // edit() of an empty table starts an insert.
    table.edit();
    QCOMPARE(table.state(), QlDataSet::State::Insert);
    table.cancel();
}

void TestDataSet::postReachesOtherConnections()
{
    QlTable table("QuilDB", "fvact");
    table.open();
    table.insert();
    table.fieldByName("AID").setAsInteger(5);
    table.fieldByName("AName").setAsString("seen");
    table.post();

    // A connection of its own sees the row at once: the post was committed.
    QSqlDatabase other = QlDatabase::newConnection();
    // The name is kept because the handle must be given up before the connection is closed by
    // name.
    const QString otherName = other.connectionName();
    {
        QSqlQuery query(other);
        // Another connection cannot see uncommitted work, so finding the row here proves the
        // commit; reading it back on the connection that wrote it would not.
        QVERIFY(query.exec("select AName from fvact where AID=5"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QString("seen"));
    }
    other = QSqlDatabase();
    QlDatabase::closeConnection(otherName);
}

void TestDataSet::navigationPostsPendingEdit()
{
    const QDateTime d(QDate(2024, 1, 1), QTime(8, 0));
    addAct(1, 0, 1, d, 1, "a");
    addAct(2, 0, 1, d, 2, "b");
    QlTable table("Quil3", "fvact");
    table.open();
    table.edit();
    table.fieldByName("AName").setAsString("changed");
    // A move first posts the pending edit and then steps, so the change belongs to row 1 and the
    // cursor ends on row 2.
    table.next();
    QCOMPARE(table.state(), QlDataSet::State::Browse);
    QCOMPARE(stored("select AName from fvact where AID=1"), QVariant("changed"));
    QCOMPARE(table.fieldByName("AID").asInteger(), 2);
}

void TestDataSet::insertLandsInIndexOrder()
{
    const QDateTime d(QDate(2024, 3, 1), QTime(9, 0));
    addAct(1, 0, 7, d, 1);
    addAct(2, 0, 7, d.addDays(2), 1);
    QlTable table("Quil3", "fvact");
    table.setIndexName("NavIdx");
    table.open();
    QCOMPARE(table.indexColumns(), (QStringList{"ADeleted", "AFkNID", "ADate", "ANumber"}));
    // The cursor starts on row 2, so the place found below cannot come from where the insert was
    // begun.
    table.last();
    table.insert();
    table.fieldByName("AID").setAsInteger(3);
    table.fieldByName("ADeleted").setAsInteger(0);
    table.fieldByName("AFkNID").setAsInteger(7);
    table.fieldByName("ADate").setAsDateTime(d.addDays(1));
    table.fieldByName("ANumber").setAsInteger(1);
    table.post();
    QCOMPARE(table.fieldByName("AID").asInteger(), 3);   // the new row is current
    // The dates are d, d+1 and d+2 days with the other index columns equal, which puts the new row
    // at position 1.
    QCOMPARE(table.recNo(), 1);                          // between the other two
    QCOMPARE(ids(table), (QList<int>{1, 3, 2}));
}

void TestDataSet::rangeInIndexOrder()
{
    const QDateTime d(QDate(2024, 5, 10), QTime(12, 0));
    // Inserted out of order; two deleted rows and other parents around them.
    addAct(1, 0, 10, d.addDays(3), 1);
    addAct(2, 1, 10, d, 1);
    addAct(3, 0, 10, d, 2);
    addAct(4, 0, 9, d, 1);
    addAct(5, 0, 10, d, 1);
    addAct(6, 0, 11, d, 1);
    addAct(7, 0, 10, d.addDays(-1), 5);
    addAct(8, 1, 9, d, 1);

    QlTable table("Quil3", "fvact");
    table.setIndexName("NavIdx");
    table.open();
    // Compared column by column: parent 9 (4), then parent 10 by date and number (7, 5, 3, 1),
    // then parent 11 (6), and after these the rows with ADeleted 1 (8, 2).
    QCOMPARE(ids(table), (QList<int>{4, 7, 5, 3, 1, 6, 8, 2}));

    // Setting a range on an open table takes effect at once and puts the cursor on the first row
    // of the range.
    table.setRange({0, 10}, {0, 10});
    QCOMPARE(table.recNo(), 0);
    QCOMPARE(ids(table), (QList<int>{7, 5, 3, 1}));

    // Wider on one column only.
    table.setRange({0, 10}, {0, 11});
    QCOMPARE(ids(table), (QList<int>{7, 5, 3, 1, 6}));
    // Fewer values than index columns bound the leading columns and leave the rest free.
    table.setRange({0}, {0});
    QCOMPARE(ids(table), (QList<int>{4, 7, 5, 3, 1, 6}));

    // An empty range.
    table.setRange({0, 12}, {0, 20});
    QVERIFY(table.isEmpty() && table.eof());

    table.cancelRange();
    // All 8 rows are back, without closing and opening the table.
    QCOMPARE(table.recordCount(), 8);

    // More values than the index has columns is refused.
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, table.setRange({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}));

    // Without an index name the primary key orders the rows.
    table.setIndexName("");
    // The order changes on the open table, and the refused range has left no limit behind.
    QCOMPARE(ids(table), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

void TestDataSet::rangeOnDates()
{
    const QDateTime d(QDate(2024, 5, 10), QTime(0, 0));
    addAct(1, 0, 10, d.addSecs(3600), 1);
    addAct(2, 0, 10, d.addDays(1), 1);
    // One second before midnight still belongs to 9 May and falls below the start.
    addAct(3, 0, 10, d.addSecs(-1), 1);
    addAct(4, 0, 10, d.addSecs(86399), 1);
    QlTable table("Quil3", "fvact");
    table.setIndexName("navidx");   // any case
    // Both ends are included. The end is 23:59:59.999, so row 4 at 23:59:59 is in and row 2 at the
    // next midnight is out. The range is set on a closed table and is applied when it opens.
    table.setRange({0, 10, d}, {0, 10, d.addMSecs(86399999)});
    table.open();
    QCOMPARE(ids(table), (QList<int>{1, 4}));
    table.first();
    QCOMPARE(table.fieldByName("ADate").asDateTime(), d.addSecs(3600));
}

void TestDataSet::rangeReadFromIndex_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QVariantList>("start");
    QTest::addColumn<QVariantList>("end");
    QTest::addColumn<QList<int>>("expected");

    // The same instant as in rangeReadFromIndex(), which stores the rows; the bounds fit them only
    // while the two agree.
    const QDateTime d(QDate(2024, 5, 10), QTime(12, 0));
    QTest::newRow("one parent") << "NavIdx" << QVariantList{0, 10} << QVariantList{0, 10} << QList<int>{7, 5, 3, 1};
    QTest::newRow("parents 10 to 11") << "NavIdx" << QVariantList{0, 10} << QVariantList{0, 11}
                                      << QList<int>{7, 5, 3, 1, 6};
    // Row 7 is a day too early and row 1 a day too late; 5 and 3 share the date and follow
    // ANumber.
    QTest::newRow("days of one parent") << "NavIdx" << QVariantList{0, 10, d} << QVariantList{0, 10, d.addDays(2)}
                                        << QList<int>{5, 3};
    // The end may have fewer values than the start: it then takes in the whole of parent 10, row 1
    // included.
    QTest::newRow("from a day on, open end") << "NavIdx" << QVariantList{0, 10, d} << QVariantList{0, 10}
                                             << QList<int>{5, 3, 1};
    // The bounds are compared as tuples, not column by column: row 7 has a date before d but lies
    // in, because (0, 10) is already greater than (0, 9). Row 1 lies out, its date being after d
    // under parent 10.
    QTest::newRow("tuple across two columns") << "NavIdx" << QVariantList{0, 9, d} << QVariantList{0, 10, d}
                                              << QList<int>{4, 7, 5, 3};
    // Dora is greater than the bound D and lies out. Berta and berta are equal under this
    // collation, so the rowid decides and 3 comes before 5.
    QTest::newRow("names, no case") << "NameIdx" << QVariantList{0, "b"} << QVariantList{0, "D"}
                                    << QList<int>{3, 5, 1};
    QTest::newRow("one name, no case") << "NameIdx" << QVariantList{0, "BERTA"} << QVariantList{0, "berta"}
                                       << QList<int>{3, 5};
}

void TestDataSet::rangeReadFromIndex()
{
    // Rows of a range come from a search of the index, never from a scan of
    // it, and they are the rows the range's tuples select.
    QFETCH(QString, index);
    QFETCH(QVariantList, start);
    QFETCH(QVariantList, end);
    QFETCH(QList<int>, expected);
    // The collation belongs to the index, and the range must compare its bounds in the same way.
    QlDatabase::execSql("Quil3", "create index NameIdx on fvact (ADeleted, AName collate nocase)");
    const QDateTime d(QDate(2024, 5, 10), QTime(12, 0));
    addAct(1, 0, 10, d.addDays(3), 1, "Cäsar");
    addAct(2, 1, 10, d, 1, "berta");
    addAct(3, 0, 10, d, 2, "Berta");
    addAct(4, 0, 9, d, 1, "Anton");
    addAct(5, 0, 10, d, 1, "berta");
    addAct(6, 0, 11, d, 1, "Dora");
    addAct(7, 0, 10, d.addDays(-1), 5, "Axel");
    QlTable table("Quil3", "fvact");
    table.setIndexName(index);
    table.setRange(start, end);
    table.open();
    QCOMPARE(ids(table), expected);
    const QString plan = table.queryPlan().join(u'\n');
    // A read of the whole index would begin with SCAN. The two checks leave room between them for
    // the word COVERING, which SQLite puts in when the index alone answers.
    QVERIFY2(plan.startsWith(QStringLiteral("SEARCH fvact USING ")) && plan.contains(QStringLiteral("INDEX fvact_") + index),
             qPrintable(plan));
    // A temporary b-tree would mean that SQLite sorts the rows afterwards instead of taking them
    // in the order of the index.
    QVERIFY2(!plan.contains(u"TEMP B-TREE"), qPrintable(plan));
}

// The statements prepared on the connection of database name.
static int preparedStatements(const QString &name)
{
    // The driver hands out its sqlite3 pointer inside a QVariant; data() is the address of that
    // pointer, hence the extra dereference.
    sqlite3 *db = *static_cast<sqlite3 *const *>(QlDatabase::connection(name).driver()->handle().data());
    int count = 0;
    // A null statement starts the walk, which visits the statements of the connection that are not
    // yet finalized, whether or not they are running.
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        ++count;
    return count;
}

void TestDataSet::statementsPreparedOnce()
{
    // Stepping through ranges and appending rows bind the statements of
    // their first run again: none is prepared anew, so the connection holds
    // no more statements after many runs than after the first.
    const QDateTime d(QDate(2024, 5, 10), QTime(12, 0));
    // Parents 11, 12, 10, 11, 12, 10: two rows each, which the counts below rely on.
    for (int i = 1; i <= 6; ++i)
        addAct(i, 0, 10 + i % 3, d.addDays(i), 1);
    QlTable table("Quil3", "fvact");
    table.setIndexName("NavIdx");
    QlTable appended("Quil3", "fvact");
    appended.setIndexName("NavIdx");
    // No row has this ADeleted value, so the table opens empty and the appended rows fall outside
    // its range: post() stores them without taking them into the table.
    appended.setRange({-4711}, {-4711});
    appended.open();
    int nextId = 100;
    auto round = [&](int nid) {
        table.close();
        // The number of bounds stays the same from round to round, so the SQL stays the same and
        // just the values differ.
        table.setRange({0, nid}, {0, nid});
        table.open();
        appended.insert();
        // Numbers from 100 on keep clear of the rows 1 to 6, and parent 99 keeps the new rows out
        // of the ranges and counts.
        appended.fieldByName(QStringLiteral("AID")).setAsInteger(nextId++);
        appended.fieldByName(QStringLiteral("ADeleted")).setAsInteger(0);
        appended.fieldByName(QStringLiteral("AFkNID")).setAsInteger(99);
        appended.post();
    };
    round(10);
    round(11);
    // Taken after two rounds, when both tables have prepared what they need; from here on the
    // count must stand still.
    const int afterTwo = preparedStatements("Quil3");
    for (int i = 0; i < 20; ++i)
        round(10 + i % 3);
    QCOMPARE(preparedStatements("Quil3"), afterTwo);

    // A query made for one look-up and dropped again runs the statement its
    // predecessor with the same SQL prepared: one statement of that text,
    // run once per query.
    for (int i = 0; i < 7; ++i) {
        // The query object is destroyed at the end of each turn, so the statement has to outlive
        // it to be found by the next one.
        QlQuery query("Quil3");
        query.setSql(QStringLiteral("select count(*) from fvact where afknid = :nid:"));
        query.setParam(0, 10 + i % 3);
        query.open();
        QCOMPARE(query.field(0).asInteger(), 2);   // every parent has two rows
    }
    sqlite3 *db = *static_cast<sqlite3 *const *>(QlDatabase::connection("Quil3").driver()->handle().data());
    int copies = 0;
    int runs = 0;
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
        if (QByteArray(sqlite3_sql(s)).contains("count(*) from fvact where afknid")) {
            ++copies;
            // The last argument 0 reads the counter without setting it back.
            runs = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0);
        }
    }
    QCOMPARE(copies, 1);
    // One statement with seven runs: each query really ran it instead of being given an earlier
    // result.
    QCOMPARE(runs, 7);
    table.close();
    table.setRange({0, 11}, {0, 11});
    table.open();
    // Used again after so many other bounds, the statement must answer for parent 11 and not with
    // values left from an earlier run.
    QCOMPARE(ids(table), (QList<int>{1, 4}));
}

void TestDataSet::editMovesRowInIndexOrder()
{
    const QDateTime d(QDate(2024, 5, 10), QTime(12, 0));
    addAct(1, 0, 10, d, 1);
    addAct(2, 0, 10, d.addDays(1), 1);
    addAct(3, 0, 10, d.addDays(2), 1);
    QlTable table("Quil3", "fvact");
    table.setIndexName("NavIdx");
    table.open();
    // The new range puts the cursor on its first row, AID 1, which is the row edited next.
    table.setRange({0, 10}, {0, 10});
    table.edit();
    table.fieldByName("ADate").setValue(d.addDays(5));
    table.post();
    QCOMPARE(table.fieldByName("AID").asInteger(), 1);
    // The date d+5 days is now the latest of the three, so the row goes from position 0 to 2 and
    // the cursor goes with it.
    QCOMPARE(table.recNo(), 2);
    QCOMPARE(ids(table), (QList<int>{2, 3, 1}));

    // A new primary key (the rowid itself) keeps the row.
    table.edit();
    // ids() left the cursor on the last row, which is AID 1. The UPDATE looks for rowid 1 and
    // answers rowid 50 through RETURNING; without that answer post() could not find the row it has
    // just written.
    table.fieldByName("AID").setAsInteger(50);
    table.post();
    QCOMPARE(table.fieldByName("AID").asInteger(), 50);
    QCOMPARE(ids(table), (QList<int>{2, 3, 50}));
    QCOMPARE(stored("select count(*) from fvact where AID=1"), QVariant(0));

    // Soft-deleting a row takes it out of the range; the cursor stays in place.
    table.first();
    table.edit();
    table.fieldByName("ADeleted").setAsInteger(1);
    table.post();
    // Row 2 no longer fits the range and leaves the rows; position 0 then holds row 3.
    QCOMPARE(table.recordCount(), 2);
    QCOMPARE(table.fieldByName("AID").asInteger(), 3);
}

void TestDataSet::postedRowsFollowSqliteOrder_data()
{
    QTest::addColumn<QString>("columns");
    QTest::newRow("text, binary") << "AName";
    QTest::newRow("text, nocase") << "AName collate nocase";
    // This collation ignores trailing spaces, and many names are equal or null, so ANumber and
    // finally the rowid have to decide.
    QTest::newRow("text, rtrim, descending") << "AName collate rtrim desc, ANumber";
    // ANote is a TEXT column: the number 3 is stored as the text 3 while bytes stay a BLOB. The
    // place must therefore follow from the stored value, not from the one that was set.
    QTest::newRow("mixed types") << "ANote, ANumber desc";
}

void TestDataSet::postedRowsFollowSqliteOrder()
{
    // A posted row is put in place without reading the table again; where it
    // lands must be where SQLite's own order puts it.
    QFETCH(QString, columns);
    QlDatabase::execSql("Quil3", "create index MixIdx on fvact (" + columns + ")");
    // Chosen to part the comparisons: nocase folds ASCII letters alone, so ä and Ä stay different,
    // and as texts 10 comes before 9.
    const QStringList names{"b", "B", "a", "ä", "Ä", "z", "Z ", "z", "", "10", "9", "ab", "aB", "a b", "€", "Œ", "😀"};
    const QVariantList notes{QVariant(), 3, 2.5, "2", QByteArray("\x01\xff", 2), QByteArray(), "", -1, 1e10, "x"};
    QlTable table("Quil3", "fvact");
    table.setIndexName("MixIdx");
    table.open();
    for (int i = 0; i < 40; ++i) {
        table.insert();
        table.fieldByName("AID").setAsInteger(i + 1);
        // Rows 3, 10, 17 and so on get no name and are stored with NULL. Steps of 5 through 17
        // names and of 3 through 10 notes reach each entry, as the numbers have no common factor.
        if (i % 7 != 3)
            table.fieldByName("AName").setAsString(names.at((i * 5) % names.size()));
        table.fieldByName("ANote").setValue(notes.at((i * 3) % notes.size()));
        table.fieldByName("ANumber").setAsInteger(i % 4);
        table.post();
        // Wherever the row lands, the cursor must be on it.
        QCOMPARE(table.fieldByName("AID").asInteger(), i + 1);
    }
    // Edits that move rows, too.
    for (int i = 0; i < 40; i += 3) {
        QVERIFY(table.locate({"AID"}, {i + 1}));
        table.edit();
        table.fieldByName("AName").setAsString(names.at((i * 11) % names.size()));
        // 3 - x differs from x for each whole x, so the number changes in each of these edits: 0
        // becomes 3, 1 becomes 2.
        table.fieldByName("ANumber").setAsInteger(3 - i % 4);
        table.post();
        QCOMPARE(table.fieldByName("AID").asInteger(), i + 1);
    }
    // A table opened now gets its order from SQLite itself and serves as the measure for the one
    // that placed its rows one by one.
    QlTable fresh("Quil3", "fvact");
    fresh.setIndexName("MixIdx");
    fresh.open();
    QCOMPARE(ids(table), ids(fresh));
}

void TestDataSet::locate_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("found");   // AID, or 0 when not found

    // Rows 2 and 3 both have parent 20; the first in the order of the table is taken.
    QTest::newRow("integer") << QStringList{"AFkNID"} << QVariantList{20} << 0 << 2;
    QTest::newRow("two columns") << QStringList{"AFkNID", "ANumber"} << QVariantList{20, 3} << 0 << 3;
    // One entry may name several columns, parted by semicolons, and then takes as many values.
    QTest::newRow("semicolon list") << QStringList{"AFkNID;ANumber"} << QVariantList{20, 3} << 0 << 3;
    QTest::newRow("case-sensitive miss") << QStringList{"AName"} << QVariantList{"mÜller"} << 0 << 0;
    // Ignoring case has to cover letters beyond ASCII here, Ü and ü.
    QTest::newRow("case-insensitive") << QStringList{"AName"} << QVariantList{"mÜller"}
                                      << int(QlDataSet::CaseInsensitive) << 2;
    QTest::newRow("partial") << QStringList{"AName"} << QVariantList{"Mey"} << int(QlDataSet::PartialKey) << 3;
    QTest::newRow("partial, no case") << QStringList{"aname"} << QVariantList{"mey"}
                                      << int(QlDataSet::PartialKey | QlDataSet::CaseInsensitive) << 3;
    QTest::newRow("whole value needed") << QStringList{"AName"} << QVariantList{"Mey"} << 0 << 0;
    // A null value looks for a null column, unlike an equals sign in SQL, which no NULL satisfies.
    QTest::newRow("null") << QStringList{"AName"} << QVariantList{QVariant()} << 0 << 4;
    // The time has to match down to the millisecond: row 3 is d plus one day, 2 June at
    // 10:30:15.250.
    QTest::newRow("date") << QStringList{"ADate"}
                          << QVariantList{QDateTime(QDate(2024, 6, 2), QTime(10, 30, 15, 250))} << 0 << 3;
    QTest::newRow("number as text") << QStringList{"ANumber"} << QVariantList{"3"} << 0 << 3;
}

void TestDataSet::locate()
{
    QFETCH(QStringList, columns);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(int, found);
    const QDateTime d(QDate(2024, 6, 1), QTime(10, 30, 15, 250));
    addAct(1, 0, 10, d, 1, "Schmidt");
    addAct(2, 0, 20, d, 2, "Müller");
    addAct(3, 0, 20, d.addDays(1), 3, "Meyer");
    addAct(4, 0, 30, d, 4);
    QlTable table("Quil3", "fvact");
    table.open();
    // Start on row 4 with eof set: a miss must leave the cursor there, and a hit must clear eof,
    // even in the case null, where the row found is row 4 itself.
    table.last();
    QCOMPARE(table.locate(columns, values, options), found != 0);
    // Not found: the cursor stays where it was.
    QCOMPARE(table.fieldByName("AID").asInteger(), found != 0 ? found : 4);
    if (found)
        QVERIFY(!table.eof() && !table.bof());
}

void TestDataSet::locateKeyFollowsChanges()
{
    // Locate by a key column answers from a map of the rows; inserted,
    // changed and deleted rows must be found where they are now.
    const QDateTime d(QDate(2024, 6, 1), QTime(10, 0));
    for (int i = 1; i <= 6; ++i)
        addAct(i, 0, 10, d.addDays(7 - i), i);
    QlTable table("Quil3", "fvact");
    table.setIndexName("NavIdx");
    table.setRange({0, 10}, {0, 10});
    table.open();
    QVERIFY(table.locate({"AID"}, {2}));
    // The dates run against the numbers, so the order is 6, 5, 4, 3, 2, 1 and AID 2 is at position
    // 4.
    QCOMPARE(table.recNo(), 4);
    QVERIFY(table.locate({"AID"}, {2.0}));   // a whole float is the same key
    QCOMPARE(table.recNo(), 4);
    QVERIFY(!table.locate({"AID"}, {2.5}));

    table.insert();
    table.fieldByName("AID").setAsInteger(7);
    table.fieldByName("ADeleted").setAsInteger(0);
    table.fieldByName("AFkNID").setAsInteger(10);
    // Earlier than all other rows: the new row takes position 0 and pushes each known position up
    // by one.
    table.fieldByName("ADate").setAsDateTime(d.addDays(-10));
    table.post();
    // Moves the cursor away from the new row, so that locate() has to find it.
    table.last();
    QVERIFY(table.locate({"AID"}, {7}));
    QCOMPARE(table.recNo(), 0);
    QVERIFY(table.locate({"AID"}, {2}));
    // One more than before the insert; a map kept from then would still say 4.
    QCOMPARE(table.recNo(), 5);

    // A changed key.
    table.edit();
    table.fieldByName("AID").setAsInteger(20);
    table.post();
    // The old key must be gone from the map, not just the new one added.
    QVERIFY(!table.locate({"AID"}, {2}));
    QVERIFY(table.locate({"AID"}, {20}));
    QCOMPARE(table.fieldByName("ANumber").asInteger(), 2);

    // A deleted row.
    table.remove();
    QVERIFY(!table.locate({"AID"}, {20}));
    QVERIFY(table.locate({"AID"}, {1}));
    // The order is 7, 6, 5, 4, 3, 1 after the delete, so AID 1 has moved from position 6 to 5.
    QCOMPARE(table.recNo(), 5);

    // The same value in several rows: the first in index order; a value
    // stored as text still matches a number.
    QVERIFY(table.locate({"AFkNID"}, {10}));
    QCOMPARE(table.fieldByName("AID").asInteger(), 7);
    QlDatabase::execSql("Quil3", "update fvact set ANumber='4' where AID=4");
    // The statement before went past the table, so the rows and what locate() derived from them
    // are read anew.
    table.refresh();
    QVERIFY(table.locate({"ANumber"}, {4}));
    QCOMPARE(table.fieldByName("AID").asInteger(), 4);
}

void TestDataSet::findKey()
{
    // Module 99 has no shipped texts, so the rows are the test's own.
    QlTable lang("Quil3", "lang");
    lang.open();
    lang.insert();
    lang.fieldByName("lfkmodid").setAsInteger(99);
    lang.fieldByName("llang").setAsInteger(2);
    lang.fieldByName("lid").setAsInteger(3);
    lang.fieldByName("ltext").setAsString("one-two-three");
    lang.post();
    // Language 2 was stored first and language 1 second, so key order and order of storing differ.
    lang.insert();
    lang.fieldByName("lfkmodid").setAsInteger(99);
    lang.fieldByName("llang").setAsInteger(1);
    lang.fieldByName("lid").setAsInteger(3);
    lang.fieldByName("ltext").setAsString("eins-eins-drei");
    lang.post();
    QCOMPARE(lang.primaryKey(), (QStringList{"lfkmodid", "llang", "lid"}));
    lang.first();
    QVERIFY(lang.findKey({99, 2, 3}));
    QCOMPARE(lang.fieldByName("ltext").asString(), QString("one-two-three"));
    QVERIFY(!lang.findKey({99, 2, 4}));
    // A miss leaves the cursor on the row found before.
    QCOMPARE(lang.fieldByName("ltext").asString(), QString("one-two-three"));
    QVERIFY(lang.findKey({99}));   // leading key columns only
    // Of the two rows of module 99 the first in key order is taken, (99, 1, 3), although it was
    // stored later.
    QCOMPARE(lang.fieldByName("ltext").asString(), QString("eins-eins-drei"));
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, lang.findKey({99, 2, 3, 4}));

    QlTable ldef("QuilDB", "ldef.db");
    ldef.open();
    QVERIFY(ldef.findKey({2}));
    QCOMPARE(ldef.fieldByName("ldISO").asString(), QString("en"));
}

void TestDataSet::nullsBytesMemoDates()
{
    QByteArray bytes(20, '\0');
    // The conversion to char wraps: 250, 7, 20, 33 and so on. The first byte, 0xFA, cannot occur
    // in UTF-8, so a detour through text would show.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + 250);   // zeros, high bytes, no text
    QString memo;
    for (int i = 0; i < 400; ++i)
        memo += QStringLiteral("Zeile %1: äöü ß € 😀\r\n").arg(i);
    // The last millisecond of a day, where a rounding error in the day fraction would give the
    // next day.
    const QDateTime when(QDate(2023, 11, 5), QTime(23, 59, 59, 999));

    QlTable table("Quil3", "fvact");
    table.open();
    table.insert();
    table.fieldByName("AID").setAsInteger(1);
    table.fieldByName("AData").setAsBytes(bytes);
    table.fieldByName("ANote").setAsMemo(memo);
    table.fieldByName("ADate").setAsDateTime(when);
    table.fieldByName("AName").setAsString("");
    table.post();
    table.insert();
    table.fieldByName("AID").setAsInteger(2);
    // One day before 30 December 1899, the zero of the day numbers, hence the -1.0 expected below;
    // a plain QDate is accepted and means midnight.
    table.fieldByName("ADate").setValue(QDate(1899, 12, 29));
    table.post();
    // Closed so that the values checked below are read from the file and not left over from the
    // post.
    table.close();

    // Stored as they should be: the bytes as a BLOB, the date as a number.
    QCOMPARE(stored("select typeof(AData) || length(AData) from fvact where AID=1"), QVariant("blob20"));
    QCOMPARE(stored("select typeof(ADate) from fvact where AID=1"), QVariant("real"));
    QCOMPARE(stored("select ADate from fvact where AID=2"), QVariant(-1.0));

    table.open();
    QVERIFY(table.findKey({1}));
    QCOMPARE(table.fieldByName("AData").asBytes(), bytes);
    QCOMPARE(table.fieldByName("ANote").asMemo(), memo);
    QCOMPARE(table.fieldByName("ADate").asDateTime(), when);
    QCOMPARE(table.fieldByName("ADate").asTDateTime(), QlTDateTime::fromDateTime(when));
    QVERIFY(!table.fieldByName("AName").isNull());   // an empty text is not null
    QVERIFY(table.fieldByName("ANumber").isNull());
    // A null reads as 0, an empty text or 0.0, so isNull() is needed to tell it from a stored
    // value.
    QCOMPARE(table.fieldByName("ANumber").asInteger(), 0);
    QCOMPARE(table.fieldByName("ANumber").asString(), QString(""));
    QCOMPARE(table.fieldByName("ANumber").asFloat(), 0.0);

    QVERIFY(table.findKey({2}));
    QCOMPARE(table.fieldByName("ADate").asDateTime(), QDateTime(QDate(1899, 12, 29), QTime(0, 0)));
    QVERIFY(table.fieldByName("AData").isNull());
    QVERIFY(table.fieldByName("AData").asBytes().isEmpty());
    // A date has no neutral value: null gives an invalid QDateTime, not day 0.
    QVERIFY(!table.fieldByName("ANote").asDateTime().isValid());

    // Clearing makes a column null again.
    table.edit();
    table.fieldByName("ADate").clear();
    table.post();
    QVERIFY(table.fieldByName("ADate").isNull());
    QVERIFY(!table.fieldByName("ADate").asDateTime().isValid());
    QCOMPARE(stored("select ADate is null from fvact where AID=2"), QVariant(1));
}

void TestDataSet::failedInsertKeepsBuffer()
{
    QlTable config("Quil3", "config.db");
    config.open();
    // Taken from the table rather than written as a number, since config is a shipped table and
    // not made anew by init().
    const int before = config.recordCount();
    config.insert();
    config.fieldByName("Key").setAsString("DBVersion");   // already there
    config.fieldByName("Value").setAsString("99");
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, config.post());
    // post() throws before it changes state, so the insert is still open with its values and can
    // be corrected.
    QCOMPARE(config.state(), QlDataSet::State::Insert);
    QCOMPARE(config.fieldByName("Value").asString(), QString("99"));
    QCOMPARE(stored("select Value from config where Key='DBVersion'"), QVariant("6"));

    // The user corrects the key and posts again.
    config.fieldByName("Key").setAsString("Other");
    // Key and Value are the columns set, as before, so the same INSERT runs again with the new
    // key.
    config.post();
    QCOMPARE(config.recordCount(), before + 1);
    QCOMPARE(stored("select Value from config where Key='Other'"), QVariant("99"));
    // The new row is current after the post. It is deleted because config is shared with the other
    // tests.
    config.remove();
    QCOMPARE(stored("select count(*) from config where Key='Other'"), QVariant(0));
}

void TestDataSet::failedUpdateLeavesRowUnchanged()
{
    addAct(1, 0, 10, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 1, "old");
    // The trigger fires when ANumber is among the columns written and refuses negative values; it
    // goes with the table when init() drops it.
    QlDatabase::execSql("Quil3",
                        "create trigger fvact_guard before update of ANumber on fvact "
                        "when new.ANumber < 0 begin select raise(abort, 'negative number'); end");
    QlTable table("Quil3", "fvact");
    table.open();
    table.edit();
    table.fieldByName("AName").setAsString("new");
    table.fieldByName("ANumber").setAsInteger(-5);
    try {
        table.post();
        QFAIL("post did not fail");
    } catch (const QlDatabaseError &error) {
        // The text given to raise() must reach the caller inside the message of the exception.
        QVERIFY2(error.message().contains("negative number"), qPrintable(error.message()));
    }
    // Nothing of the row was written, and the user's values are still there.
    QCOMPARE(stored("select AName || '/' || ANumber from fvact where AID=1"), QVariant("old/1"));
    // The state is still Edit for the same reason as with an insert: the exception leaves post()
    // before the buffer is given up.
    QCOMPARE(table.state(), QlDataSet::State::Edit);
    QCOMPARE(table.fieldByName("AName").asString(), QString("new"));
    QCOMPARE(table.fieldByName("ANumber").asInteger(), -5);

    table.cancel();
    QCOMPARE(table.fieldByName("AName").asString(), QString("old"));
    QCOMPARE(table.fieldByName("ANumber").asInteger(), 1);

    table.edit();
    table.fieldByName("ANumber").setAsInteger(2);
    table.post();
    // Just ANumber was set this time, so AName keeps its stored value: the new of the cancelled
    // edit has left no trace.
    QCOMPARE(stored("select AName || '/' || ANumber from fvact where AID=1"), QVariant("old/2"));
}

void TestDataSet::queryParameters()
{
    const QDateTime d(QDate(2024, 2, 1), QTime(0, 0));
    addAct(1, 0, 10, d, 1);
    addAct(2, 0, 10, d.addDays(1), 1);
    addAct(3, 0, 10, d.addDays(2), 1);
    addAct(4, 0, 11, d.addDays(1), 1);
    addAct(5, 1, 10, d.addDays(1), 1);

    QlQuery query("QuilDB");
    // A parameter may be written with or without the closing colon, and a table name may carry its
    // suffix without quotes.
    query.setSql("select * from fvact.db where adeleted=0 and aFkNID=:combid: and adate>=:date1: and "
                 "adate<=:date2 order by adeleted, afknid, adate");
    QCOMPARE(query.paramNames(), (QStringList{"combid", "date1", "date2"}));
    query.setParam("combid", 10);
    query.setParam("DATE1", d.addDays(1));   // names in any case
    // Positions count from 0, so 2 is date2. The QDate means midnight, which is just when row 3
    // was stored, so row 3 is still in.
    query.setParam(2, d.addDays(2).date());  // by position, a QDate
    query.open();
    QStringList got;
    for (query.first(); !query.eof(); query.next())
        got.append(query.fieldByName("AID").asString());
    // Row 1 is a day too early, row 4 has another parent and row 5 is marked as deleted.
    QCOMPARE(got, (QStringList{"2", "3"}));
    // After the loop the query stands on its last row, as a table would.
    QCOMPARE(query.fieldByName("ADate").asDateTime(), d.addDays(2));

    // One name used twice is bound twice.
    query.close();
    query.setSql("select count(*) as n from fvact where AFkNID = :p or AID = :p:");
    // A name used twice is listed once, so one setParam() serves both places.
    QCOMPARE(query.paramNames(), QStringList{"p"});
    query.setParam("p", 11);
    query.open();
    // Row 4 has parent 11 and no row has AID 11, so one row counts; a second place left unbound
    // could not be told from this number alone.
    QCOMPARE(query.fieldByName("n").asInteger(), 1);
    QCOMPARE(query.recordCount(), 1);

    // A statement without a result set.
    QlQuery update;
    update.setSql("update \"fvact.db\" set ANumber=:n: where AFkNID=:nid:");
    update.setParam(0, 42);
    update.setParam(1, 10);
    // The number of changed rows is answered: 1, 2, 3 and 5, since the statement does not ask for
    // ADeleted.
    QCOMPARE(update.execSql(), 4);
    QCOMPARE(stored("select count(*) from fvact where ANumber=42"), QVariant(4));
    QCOMPARE(QlDatabase::execSql("Quil3", "update \"fvact.db\" set ANumber=1 where ANumber=42"), 4);
}

void TestDataSet::fieldNamesInAnyCase()
{
    // A name finds its column in any case; of two columns with one name the
    // first wins, whatever case the caller writes.
    QlQuery query("Quil3");
    query.setSql("select 1 as Abc, 2 as aBC, 3 as Xyz, 4 as Xyz");
    query.open();
    QCOMPARE(query.fieldByName("Abc").asInteger(), 1);
    // This is the exact spelling of the second column, yet the first one wins; otherwise the
    // answer would depend on how the caller writes the name.
    QCOMPARE(query.fieldByName("aBC").asInteger(), 1);
    QCOMPARE(query.fieldByName("XYZ").asInteger(), 3);
    QCOMPARE(query.fieldByName("Xyz").asInteger(), 3);
    // The beginning of a name is not enough.
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, query.fieldByName("Ab"));
    // Asked again and again in one order, as a record reads its columns row
    // after row, in any case and as Latin-1: the same answers each time.
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(query.fieldByName("Xyz").index(), 2);
        QCOMPARE(query.fieldByName(QLatin1StringView("ABC")).index(), 0);
        QCOMPARE(query.fieldByName("aBC").index(), 0);
        QCOMPARE(query.fieldByName(QLatin1StringView("xyz")).index(), 2);
        QVERIFY_THROWS_EXCEPTION(QlDatabaseError, query.fieldByName(QLatin1StringView("Ab")));
    }
    // Other columns after the statement changes.
    query.setSql("select 5 as Ab, 6 as Xyz");
    query.open();
    for (int round = 0; round < 3; ++round) {
        // A position remembered for a name under the old statement must not be used here: Xyz was
        // at index 2 and is now at index 1.
        QCOMPARE(query.fieldByName("ab").asInteger(), 5);
        QCOMPARE(query.fieldByName(QLatin1StringView("Xyz")).asInteger(), 6);
        QCOMPARE(query.fieldByName("XYZ").asInteger(), 6);
        QVERIFY_THROWS_EXCEPTION(QlDatabaseError, query.fieldByName("Abc"));
    }
}

void TestDataSet::columnLookupBuiltOncePerColumns()
{
    // A navigator opens the same tables again and again and its records ask
    // for their columns by name: the look-up of a list of columns is built
    // once and shared, also with a list made anew.
    const QStringList columns{QStringLiteral("AID"), QStringLiteral("aid"), QStringLiteral("AName")};
    const QHash<QString, int> first = QlDataSet::sharedColumnHash(columns);
    QStringList again;
    // Copying the characters gives strings with storage of their own, so a match can rest on the
    // names alone and not on shared string data.
    for (const QString &column : columns)
        again.append(QString(column.constData(), column.size()));
    // isSharedWith() asks for the same internal data, not for equal content: a second hash with
    // the same entries would fail.
    QVERIFY(QlDataSet::sharedColumnHash(again).isSharedWith(first));
    // Names that differ only in case are left to the search in any case.
    QCOMPARE(first, (QHash<QString, int>{{QStringLiteral("AName"), 2}}));
    QVERIFY(!QlDataSet::sharedColumnHash({QStringLiteral("AID")}).isSharedWith(first));

    // Two tables of one structure answer alike through it.
    addAct(1, 0, 10, QDateTime(QDate(2024, 6, 1), QTime(10, 0)), 1, QStringLiteral("x"));
    QlTable a("Quil3", "fvact");
    QlTable b("Quil3", "FVACT.DB");
    a.open();
    b.open();
    // The tables were opened under two spellings, but the column lists have the same names and
    // lead to one hash.
    QVERIFY(QlDataSet::sharedColumnHash(a.fieldNames()).isSharedWith(QlDataSet::sharedColumnHash(b.fieldNames())));
    QCOMPARE(a.fieldByName("aname").asString(), QStringLiteral("x"));
    QCOMPARE(b.fieldByName("AName").index(), a.fieldByName("ANAME").index());
}

void TestDataSet::columnLookupFollowsAChangedList()
{
    // A list looked up once and changed afterwards (a name replaced, one
    // added, one taken away) is looked up as it is now, never as it was.
    QStringList columns{QStringLiteral("AID"), QStringLiteral("AName")};
    QCOMPARE(QlDataSet::sharedColumnHash(columns).value(QStringLiteral("AName"), -1), 1);
    // The list keeps its length and the rest of its names, so the change can be seen from the
    // names alone.
    columns[1] = QStringLiteral("ANote");
    QHash<QString, int> now = QlDataSet::sharedColumnHash(columns);
    QCOMPARE(now.value(QStringLiteral("AName"), -1), -1);
    QCOMPARE(now.value(QStringLiteral("ANote"), -1), 1);
    columns.append(QStringLiteral("ADate"));
    QCOMPARE(QlDataSet::sharedColumnHash(columns).value(QStringLiteral("ADate"), -1), 2);
    columns.removeFirst();
    now = QlDataSet::sharedColumnHash(columns);
    // Taking away the first name moves the others down: ANote from 1 to 0 and ADate from 2 to 1.
    QCOMPARE(now, (QHash<QString, int>{{QStringLiteral("ANote"), 0}, {QStringLiteral("ADate"), 1}}));
    columns.clear();
    QVERIFY(QlDataSet::sharedColumnHash(columns).isEmpty());
}

void TestDataSet::keptStatementsOutliveTheConnection()
{
    // Queries and tables keep their prepared statements between runs; when
    // the connection was closed meanwhile they prepare them anew.
    addAct(1, 0, 10, QDateTime(QDate(2024, 6, 1), QTime(10, 0)), 1);
    QlQuery query("Quil3");
    query.setSql("select AID from fvact where AFkNID = :nid:");
    query.setParam("nid", 10);
    query.open();
    QCOMPARE(query.recordCount(), 1);
    QlTable table("Quil3", "fvact");
    table.open();
    for (int id : {2, 3}) {
        // The first turn prepares the INSERT; the second sets the same columns but finds its
        // statement finalized with the connection, so post() has to prepare it again.
        if (id == 3)
            QlDatabase::closeAll();
        table.insert();
        table.fieldByName("AID").setAsInteger(id);
        table.fieldByName("AFkNID").setAsInteger(10);
        table.post();
    }
    query.close();
    query.open();
    // The query runs again with the value set before and sees the rows 2 and 3 added meanwhile.
    QCOMPARE(query.recordCount(), 3);
    // This time the connection goes while the query is still open; closing and opening it
    // afterwards must work as well.
    QlDatabase::closeAll();
    query.close();
    query.setParam("nid", 10);
    query.open();
    QCOMPARE(query.recordCount(), 3);
    QCOMPARE(stored("select count(*) from fvact"), QVariant(3));
}

void TestDataSet::closingReleasesKeptStatements()
{
    // SQLite keeps a connection (and its write-ahead log) open while one of
    // its statements lives: closing must give the kept ones up first.
    const QString file = QlDatabase::databaseFile();
    addAct(1, 0, 10, QDateTime(QDate(2024, 6, 1), QTime(10, 0)), 1);
    QlQuery query("Quil3");
    query.setSql("select AID from fvact where AFkNID = :nid:");
    query.setParam("nid", 10);
    query.open();
    QlTable table("Quil3", "fvact");
    table.open();
    table.insert();
    table.fieldByName("AID").setAsInteger(2);
    table.fieldByName("AFkNID").setAsInteger(10);
    table.post();
    // The file exists while the connection is open, without which the check after closing would
    // prove nothing.
    QVERIFY(QFile::exists(file + "-wal"));
    QlDatabase::closeAll();
    // SQLite removes the log when the last connection to the file is really closed, so its absence
    // shows that no kept statement held the connection.
    QVERIFY(!QFile::exists(file + "-wal"));
    // Both run again on the new connection.
    table.insert();
    table.fieldByName("AID").setAsInteger(3);
    table.fieldByName("AFkNID").setAsInteger(10);
    table.post();
    query.close();
    query.open();
    QCOMPARE(query.recordCount(), 3);
}

void TestDataSet::appendTakesTheStoredKey()
{
    // A row appended without its key gets the one SQLite gave it; a row a
    // trigger dropped is reported, not taken for stored.
    addAct(7, 0, 10, QDateTime(QDate(2024, 6, 1), QTime(10, 0)), 1);
    // raise(ignore) drops the row without an error, so the INSERT looks like a success and post()
    // has to see for itself that nothing was stored.
    QlDatabase::execSql("Quil3", "create trigger fvact_drop before insert on fvact when new.ANumber = 99 "
                                 "begin select raise(ignore); end");
    QlTable table("Quil3", "fvact");
    table.open();
    table.insert();
    table.fieldByName("ANumber").setAsInteger(5);
    table.post();
    // SQLite gives one more than the greatest rowid, 7 + 1, and the field shows it although it was
    // never set.
    QCOMPARE(table.fieldByName("AID").asInteger(), 8);
    QCOMPARE(table.fieldByName("ANumber").asInteger(), 5);
    QCOMPARE(ids(table), QList<int>({7, 8}));
    table.insert();
    table.fieldByName("AID").setAsInteger(9);
    table.fieldByName("ANumber").setAsInteger(99);
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, table.post());
    // The refused row stays in the buffer as after an SQL error, until it is corrected or
    // cancelled.
    QCOMPARE(table.state(), QlDataSet::State::Insert);
    table.cancel();
    QCOMPARE(stored("select count(*) from fvact"), QVariant(2));
    QCOMPARE(ids(table), QList<int>({7, 8}));
}

void TestDataSet::queryErrors()
{
    QlQuery query;
    query.setSql("select * from ldef where ldid=:ldid:");
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, query.open());   // no value yet
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, query.setParam("nosuch", 1));
    // The one parameter has position 0, so 1 is already out of range.
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, query.setParam(1, 1));
    // The refused calls did no harm: the query takes its value and opens.
    query.setParam("ldid", 1);
    query.open();
    QCOMPARE(query.fieldByName("ldBeschreibung").asString(), QString("Deutsch"));
    // The rows of a query are for reading; changes go through a table or an SQL statement.
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, query.fieldByName("ldISO").setAsString("xx"));

    QlQuery broken;
    broken.setSql("select * from nosuchtable");
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, broken.open());
    QVERIFY(!broken.isActive());
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, QlDatabase::execSql("Quil3", "select * from ldef where ldid=:x:"));
}

void TestDataSet::localSqlCreatesPerTableIndex()
{
    // The program's index name is per table; SQLite's is global.
    QCOMPARE(stored("select tbl_name from sqlite_master where type='index' and name='fvact_NavIdx'"),
             QVariant("fvact"));
    QlDatabase::execSql("Quil3", "create table \"other.db\" (OID integer primary key, ODeleted integer)");
    // The same index name as on fvact: it succeeds because the stored name carries the table in
    // front, as in fvact_NavIdx.
    QlDatabase::execSql("Quil3", "create index NavIdx on \"other.db\" (ODeleted, OID)");
    QlTable other("Quil3", "other.db");
    other.setIndexName("NavIdx");
    other.open();
    // The name must lead to the index of this table and not to the columns of the one on fvact.
    QCOMPARE(other.indexColumns(), (QStringList{"ODeleted", "OID"}));
    other.close();
    // init() drops just fvact, so this test takes its own table away; the suffix was not part of
    // the stored name.
    QlDatabase::execSql("Quil3", "drop table other");
}

QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
