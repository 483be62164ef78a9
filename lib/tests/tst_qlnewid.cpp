// SPDX-License-Identifier: LicenseRef-Proprietary
// Blocks of new ids from a counter table, as an import draws them.
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlnewid.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>

// Draws ids from a one-row counter table and reads the counter back to see how far each draw moved
// it. init() rebuilds xnum before every test with nta at 10 and ntb at 20, so the expected numbers
// depend on no other test. A column holds the next free id: a draw returns it and moves it on by
// the count. initTestCase() has to redirect the directories and the database file before the first
// statement runs.
class TestQlNewID : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static void exec(const QString &sql) { QlDatabase::execSql(QStringLiteral("Quil3"), sql); }
    static QVariant counter(const QString &column = QStringLiteral("nta"))
    {
        QlQuery query(QStringLiteral("Quil3"));
        query.setSql(QStringLiteral("select %1 from xnum").arg(column));
        query.open();
        // A missing row comes back as a text, so it can't pass for a null counter when two
        // readings are compared.
        return query.isEmpty() ? QVariant(QStringLiteral("<no row>")) : query.field(0).value();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
        QlDatabase::setDatabaseFile(m_home.filePath("test.sqlite"));
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void init()
    {
        exec(QStringLiteral("drop table if exists xnum"));
        exec(QStringLiteral("create table xnum (nta integer, ntb integer)"));
        exec(QStringLiteral("insert into xnum values (10, 20)"));
    }

    void blockFollowsTheCounter()
    {
        QCOMPARE(QlNewIDBlock(QStringLiteral("QuilDB"), QStringLiteral("xnum"), QStringLiteral("nta"), 5), 10);
        QCOMPARE(counter(), QVariant(15));
        // Single ids go on after the block.
        QCOMPARE(QlNewID(QStringLiteral("QuilDB"), QStringLiteral("xnum"), QStringLiteral("nta"), 1), 15);
        QCOMPARE(counter(QStringLiteral("ntb")), QVariant(20));
    }

    void brokenCountersRefuseABlock_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("count");
        QTest::newRow("null counter") << "update xnum set nta=null" << "nta" << 3;
        QTest::newRow("negative counter") << "update xnum set nta=-4" << "nta" << 3;
        QTest::newRow("no row") << "delete from xnum" << "nta" << 3;
        QTest::newRow("no such column") << "" << "nomore" << 3;
        QTest::newRow("empty block") << "" << "nta" << 0;
        // The block would be 2147483645 to 2147483647, which still fits, but the counter would
        // then have to hold 2147483648, more than an int32_t takes.
        QTest::newRow("past the largest key")
            << QStringLiteral("update xnum set nta=%1").arg(std::numeric_limits<int32_t>::max() - 2) << "nta" << 3;
    }

    void brokenCountersRefuseABlock()
    {
        QFETCH(QString, setup);
        QFETCH(QString, column);
        QFETCH(int, count);
        if (!setup.isEmpty())
            exec(setup);
        const QVariant before = counter();
        QVERIFY_THROWS_EXCEPTION(QlDatabaseError,
                                 QlNewIDBlock(QStringLiteral("Quil3"), QStringLiteral("xnum"), column, count));
        // A refusal leaves the counter as it stood. In the row with the unknown column this still
        // reads nta.
        QCOMPARE(counter(), before);
    }

    void unusedKeysGoBack()
    {
        QlDatabase::runExclusive(QStringLiteral("Quil3"), [] {
            TQlNewIDBlocks keys(QStringLiteral("Quil3"), QStringLiteral("xnum"));
            keys.Reserve(QStringLiteral("nta"), 5);
            keys.Reserve(QStringLiteral("ntb"), 1);
            QCOMPARE(keys.Next(QStringLiteral("nta")), 10);
            QCOMPARE(keys.Next(QStringLiteral("nta")), 11);
            QCOMPARE(keys.Next(QStringLiteral("ntb")), 20);
            // Beyond the reservation: one more key, then the next block.
            QCOMPARE(keys.Next(QStringLiteral("ntb")), 21);
            // Five keys from 10 put the counter at 15 although only 10 and 11 are used; GiveBack()
            // returns it to 12. Both ntb keys are used, so that counter stays at 22.
            QCOMPARE(counter(QStringLiteral("nta")), QVariant(15));
            keys.GiveBack();
        });
        QCOMPARE(counter(QStringLiteral("nta")), QVariant(12));
        QCOMPARE(counter(QStringLiteral("ntb")), QVariant(22));
    }

    void rollbackGivesTheBlockBack()
    {
        QVERIFY_THROWS_EXCEPTION(QlException, QlDatabase::runExclusive(QStringLiteral("Quil3"), [] {
            TQlNewIDBlocks keys(QStringLiteral("Quil3"), QStringLiteral("xnum"));
            keys.Reserve(QStringLiteral("nta"), 100);
            QCOMPARE(keys.Next(QStringLiteral("nta")), 10);
            // GiveBack() would keep the used key 10 and stop at 11. The 10 expected below takes
            // undoing the whole transaction.
            throw QlException(QStringLiteral("the import failed"));
        }));
        QCOMPARE(counter(), QVariant(10));
    }
};

QTEST_GUILESS_MAIN(TestQlNewID)
#include "tst_qlnewid.moc"
