// SPDX-License-Identifier: LicenseRef-Proprietary
// A table opened again after its structure changed, by this or another
// connection, or on another database file, reads the structure and rows that
// are there now: what the data sets keep of earlier opens never outlives a
// change.
#include "qldatabase.h"
#include "qldataset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks that a QlTable opened after a change shows the columns and rows of that moment, not those
// of an earlier open. init() gives each test its own database file with a two-row table t. A test
// opens t once, changes the database through run() or execSql, then opens t again and compares.
// rowsOf() turns the rows into id:name strings in table order, so one list comparison covers both
// content and order. cleanup() closes the connections before the next file is chosen.
void run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    // A failure is recorded but leaves only this helper; the calling test goes on with its next
    // line.
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text() + QStringLiteral("\n") + sql));
}

// The rows of table t in the table's order: "id:name" each.
QStringList rowsOf(QlTable &table)
{
    // Reading begins with first(), so the cursor may stand anywhere on entry. It is left at the
    // end of the table.
    QStringList rows;
    for (table.first(); !table.eof(); table.next())
        rows.append(QStringLiteral("%1:%2").arg(table.fieldByName(QStringLiteral("id")).asInteger())
                        .arg(table.fieldByName(QStringLiteral("name")).asString()));
    return rows;
}

// SQLite keeps this counter in the database file and raises it when the schema changes, not when
// rows are inserted. A failed query gives -1.
int schemaVersion()
{
    QSqlQuery query(QlDatabase::connection());
    return query.exec(QStringLiteral("pragma schema_version")) && query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class TestTableStructure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void followsSchemaChanges_data();
    void followsSchemaChanges();
    void followsAnotherDatabaseFile();
    void readsRowsWrittenSinceTheLastOpen();

private:
    QTemporaryDir m_dir;
    // Raised by init(), which Qt runs before each data row too, so no two rows share a file.
    int m_file = 0;
};

void TestTableStructure::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the first test, so that code following the XDG variables uses the temporary
    // directory instead of the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
}

void TestTableStructure::init()
{
    // A database of its own per test, with a table t of two rows.
    QlDatabase::setDatabaseFile(m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_file)));
    QlDatabase::execSql("Quil3", "create table t (id integer primary key, name text)");
    // Names run against ids on purpose: by id the order is 1:b, 2:a, by name it is 2:a, 1:b, so
    // the rows reveal which order was used.
    QlDatabase::execSql("Quil3", "insert into t values (1, 'b'), (2, 'a')");
}

void TestTableStructure::cleanup()
{
    // Connections are closed first, so that none is still open on the old file when the file name
    // changes.
    QlDatabase::closeAll();
    QlDatabase::setDatabaseFile(QString());
}

void TestTableStructure::followsSchemaChanges_data()
{
    QTest::addColumn<bool>("otherConnection");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");

    const QStringList addColumn{"alter table t add column extra integer default 7"};
    QTest::newRow("column added here") << false << addColumn << QString() << QStringList{"id", "name", "extra"}
                                       << QStringList{"1:b", "2:a"};
    QTest::newRow("column added by another connection")
        << true << addColumn << QString() << QStringList{"id", "name", "extra"} << QStringList{"1:b", "2:a"};
    // The columns stay as they were; only the order of the rows shows that the new index is in
    // use.
    const QStringList byName{"create index NavIdx on t (name)"};
    QTest::newRow("index added by another connection")
        << true << byName << QStringLiteral("NavIdx") << QStringList{"id", "name"} << QStringList{"2:a", "1:b"};
    // Same table name, but name and id have swapped places. Columns remembered by position would
    // mix up the two values.
    const QStringList recreated{"drop table t", "create table t (name text, id integer primary key, kind text)",
                                "insert into t values ('c', 3, 'x')"};
    QTest::newRow("table made anew by another connection")
        << true << recreated << QString() << QStringList{"name", "id", "kind"} << QStringList{"3:c"};
}

void TestTableStructure::followsSchemaChanges()
{
    QFETCH(bool, otherConnection);
    QFETCH(QStringList, change);
    QFETCH(QString, index);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);

    {
        // This first open gives the data set something to remember. The block destroys the table
        // before the change, so its cursor cannot stand in the way of an alter or drop.
        QlTable before("Quil3", "t");
        before.open();
        QCOMPARE(before.fieldNames(), (QStringList{"id", "name"}));
        QCOMPARE(rowsOf(before), (QStringList{"1:b", "2:a"}));
    }
    if (otherConnection) {
        QSqlDatabase other = QlDatabase::newConnection();
        const QString name = other.connectionName();
        for (const QString &sql : std::as_const(change))
            run(other, sql);
        // Qt wants no QSqlDatabase copy left when a connection is removed, so the handle is
        // emptied first and only its name is kept.
        other = QSqlDatabase();
        QlDatabase::closeConnection(name);
    } else {
        for (const QString &sql : std::as_const(change))
            run(QlDatabase::connection(), sql);
    }
    QlTable after("Quil3", "t");
    after.setIndexName(index);
    after.open();
    QCOMPARE(after.fieldNames(), columns);
    QCOMPARE(rowsOf(after), rows);
    // The cursor is still where rowsOf() left it. The rows are older than the column, so their 7
    // comes from the column's default.
    if (columns.contains(QStringLiteral("extra")))
        QCOMPARE(after.fieldByName(QStringLiteral("extra")).asInteger(), 7);
}

void TestTableStructure::followsAnotherDatabaseFile()
{
    {
        QlTable first("Quil3", "t");
        first.open();
        QCOMPARE(first.fieldNames(), (QStringList{"id", "name"}));
    }
    // Another file whose schema has the same version number (made the
    // same way) but another table t.
    const int version = schemaVersion();
    // The version had to be read before this point, while the connection still led to the first
    // file.
    QlDatabase::closeAll();
    QlDatabase::setDatabaseFile(m_dir.filePath(QStringLiteral("other%1.sqlite").arg(m_file)));
    QlDatabase::execSql("Quil3", "create table t (code text, id integer primary key, name text)");
    QlDatabase::execSql("Quil3", "insert into t values ('q', 5, 'e')");
    // Each file has seen one create table, so the numbers agree. A structure remembered by table
    // name and version alone would wrongly be reused here.
    QCOMPARE(schemaVersion(), version);
    QlTable second("Quil3", "t");
    second.open();
    QCOMPARE(second.fieldNames(), (QStringList{"code", "id", "name"}));
    QCOMPARE(rowsOf(second), QStringList{"5:e"});
    QCOMPARE(second.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("q"));
}

void TestTableStructure::readsRowsWrittenSinceTheLastOpen()
{
    // One object is closed and reopened with the schema unchanged: its remembered structure still
    // holds, but remembered rows would not.
    QlTable table("Quil3", "t");
    table.open();
    QCOMPARE(rowsOf(table), (QStringList{"1:b", "2:a"}));
    table.close();
    QSqlDatabase other = QlDatabase::newConnection();
    const QString name = other.connectionName();
    run(other, "insert into t values (3, 'c')");
    run(other, "update t set name = 'z' where id = 1");
    other = QSqlDatabase();
    QlDatabase::closeConnection(name);
    table.open();
    QCOMPARE(rowsOf(table), (QStringList{"1:z", "2:a", "3:c"}));
    // The same select with a range bound anew.
    table.setRange({2}, {3});
    // Both bounds are included, and the range takes effect without another open: id 1 drops out, 2
    // and 3 stay.
    QCOMPARE(rowsOf(table), (QStringList{"2:a", "3:c"}));
}

QTEST_GUILESS_MAIN(TestTableStructure)
#include "tst_tablestructure.moc"
