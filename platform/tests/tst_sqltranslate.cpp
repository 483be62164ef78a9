// SPDX-License-Identifier: LicenseRef-Proprietary
// Translation of the program's local SQL to SQLite.
#include "qlexception.h"
#include "qlsql.h"

#include <QTest>

// Feeds statements in the local SQL dialect to QlSql::translate and compares the SQLite text and
// the ordered parameter names with the expected ones. Each data row is one named rule, so a
// changed rule fails under its own name. A separate test expects an exception for an alter
// statement with two clauses, and names() checks the table and index helpers against the same
// naming the translated statements show. The tests run no SQL; they compare strings exactly, so
// spacing and letter case count.
class TestSqlTranslate : public QObject
{
    Q_OBJECT

private slots:
    void translate_data();
    void translate();
    void multipleAlterClausesAreRefused();
    void names_data();
    void names();
};

void TestSqlTranslate::translate_data()
{
    // QFETCH in translate() looks these columns up by name and type, and each row must stream its
    // values in this order.
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("params");

    // Typed, because a row's value must match the type of its column.
    const QStringList none;
    // Statements the program runs.
    QTest::newRow("add bytes, quoted table") << "alter table \"maanl.db\" add MaKorrAnlage bytes(20)"
                                             << "alter table \"maanl\" add column MaKorrAnlage BLOB" << none;
    // The length in char(80) is dropped and the missing column keyword is inserted.
    QTest::newRow("add char") << "alter table mad add MdConditions char(80)"
                              << "alter table mad add column MdConditions TEXT" << none;
    QTest::newRow("add integer") << "alter table maem add MeFVConfID integer"
                                 << "alter table maem add column MeFVConfID INTEGER" << none;
    QTest::newRow("add timestamp") << "alter table fvact add tempdate timestamp"
                                   << "alter table fvact add column tempdate TIMESTAMP" << none;
    QTest::newRow("drop column") << "alter table \"man.db\" drop MnFVTarget"
                                 << "alter table \"man\" drop column MnFVTarget" << none;
    // SQLite index names are unique per database, not per table. The table name goes in front so
    // that two tables can each have a NavIdx.
    QTest::newRow("create index") << "create index NavIdx on fvact (ADeleted, AFkNID, ADate, ANumber)"
                                  << "create index fvact_NavIdx on fvact (ADeleted, AFkNID, ADate, ANumber)" << none;
    // The ? marks are positional, so paramNames also gives the order for binding. Names are listed
    // without colons.
    QTest::newRow("param with colons") << "select * from ldef where ldid=:ldid:"
                                       << "select * from ldef where ldid=?" << QStringList{"ldid"};
    // A parameter may lack its closing colon: :date2 ends at the space.
    QTest::newRow("params, unquoted .db, open colon")
        << "select * from fvnom.db where ndeleted=0 and nFKCID=:combid: and ndate>=:date1: and ndate<=:date2 order by ndeleted, nFkCID, nDate"
        << "select * from fvnom where ndeleted=0 and nFKCID=? and ndate>=? and ndate<=? order by ndeleted, nFkCID, nDate"
        << QStringList{"combid", "date1", "date2"};
    QTest::newRow("add Integer, quoted table") << "alter table \"expcomb.db\" add newCID Integer"
                                               << "alter table \"expcomb\" add column newCID INTEGER" << none;
    QTest::newRow("plain select unchanged") << "select * from fvnomdoc where ndfknid=-4711"
                                            << "select * from fvnomdoc where ndfknid=-4711" << none;
    QTest::newRow("update quoted table") << "update \"mat.db\" set MtBildKontrastT=3"
                                         << "update \"mat\" set MtBildKontrastT=3" << none;

    // The rules at their edges.
    QTest::newRow("string literal untouched") << "select * from x where a=':no:' and b='t.db' and c=:yes:"
                                              << "select * from x where a=':no:' and b='t.db' and c=?"
                                              << QStringList{"yes"};
    // The doubled quote does not end the literal, so :x: and f.db stay as text and only :b becomes
    // a parameter.
    QTest::newRow("quote inside literal") << "update t set a='it''s :x: in f.db' where b=:b"
                                          << "update t set a='it''s :x: in f.db' where b=?" << QStringList{"b"};
    // A repeated name is listed once per ? mark, which keeps marks and names paired one to one.
    QTest::newRow("name used twice") << "select * from t where a>=:d and b<=:d: or c=:E:"
                                     << "select * from t where a>=? and b<=? or c=?"
                                     << QStringList{"d", "d", "E"};
    QTest::newRow("upper-case suffix") << "SELECT * FROM CONFIG.DB" << "SELECT * FROM CONFIG" << none;
    // In t.dbx the letters .db are followed by another letter, so they are part of a column name
    // and not a suffix.
    QTest::newRow("qualified column stays") << "select t.dbx from \"t.db\" t"
                                            << "select t.dbx from \"t\" t" << none;
    // The comma in numeric(10,2) lies inside parentheses and must not count as the start of a
    // second alter clause.
    QTest::newRow("add column keyword kept") << "ALTER TABLE t ADD COLUMN c numeric(10,2)"
                                             << "ALTER TABLE t ADD COLUMN c REAL" << none;
    // The inserted keyword follows the case of the statement's own add: ADD gets COLUMN, add gets
    // column.
    QTest::newRow("upper-case add") << "ALTER TABLE t ADD c SMALLINT" << "ALTER TABLE t ADD COLUMN c INTEGER"
                                    << none;
    // The second number picks the type: 1 gives TEXT, while 2 in the next row gives BLOB.
    QTest::newRow("memo blob") << "alter table t add m blob(10, 1)" << "alter table t add column m TEXT" << none;
    QTest::newRow("binary blob") << "alter table t add g blob(10,2)" << "alter table t add column g BLOB" << none;
    // The primary key clause follows a comma just as a column does, yet key must not be replaced
    // as if it were a type.
    QTest::newRow("date, boolean, money")
        << "create table \"w.db\" (d date, b boolean, m money, s varchar(5), primary key (d))"
        << "create table \"w\" (d TIMESTAMP, b INTEGER, m REAL, s TEXT, primary key (d))" << none;
    QTest::newRow("unique index, quoted table") << "create unique index NewIdx on \"expcomb.db\" (newCID, CID)"
                                                << "create unique index expcomb_NewIdx on \"expcomb\" (newCID, CID)"
                                                << none;
    // The dropped name must be built the same way as in create index, or SQLite would not find the
    // index.
    QTest::newRow("drop index of table") << "drop index \"fvact.db\".NavIdx" << "drop index fvact_NavIdx" << none;
    // The comment ends at the line break, so :c: stays and :b: after it is replaced.
    QTest::newRow("time literal and comment") << "select * from t where a > '12:30' -- :c:\n and b=:b:"
                                              << "select * from t where a > '12:30' -- :c:\n and b=?"
                                              << QStringList{"b"};
}

void TestSqlTranslate::translate()
{
    QFETCH(QString, local);
    QFETCH(QString, expected);
    QFETCH(QStringList, params);
    const QlSql::Translated result = QlSql::translate(local);
    // A mismatch leaves the function at once, so the parameter names are compared only when the
    // SQL text is right.
    QCOMPARE(result.sql, expected);
    QCOMPARE(result.paramNames, params);
}

void TestSqlTranslate::multipleAlterClausesAreRefused()
{
    // SQLite changes one column per statement; running half of it is worse
    // than refusing it.
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, QlSql::translate("alter table t add a integer, add b integer"));
}

void TestSqlTranslate::names_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("table");
    QTest::newRow("lower") << "config.db" << "config";
    QTest::newRow("upper") << "CONFIG.DB" << "CONFIG";
    QTest::newRow("plain") << "config" << "config";
    QTest::newRow("quoted") << "\"man.db\"" << "man";
    // Ends in db but has no dot, so nothing is cut off.
    QTest::newRow("only suffix-like") << "xdb" << "xdb";
}

void TestSqlTranslate::names()
{
    QFETCH(QString, given);
    QFETCH(QString, table);
    QCOMPARE(QlSql::tableName(given), table);
    // For "man.db" in quotes this expects man_NavIdx: quotes and suffix go before the names are
    // joined.
    QCOMPARE(QlSql::indexName(given, QStringLiteral("NavIdx")), table + QStringLiteral("_NavIdx"));
}

QTEST_GUILESS_MAIN(TestSqlTranslate)
#include "tst_sqltranslate.moc"
