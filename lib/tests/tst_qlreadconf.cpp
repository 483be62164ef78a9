// SPDX-License-Identifier: LicenseRef-Proprietary
// The feature definitions of a configuration row: name, id and
// feature-set flag per feature, as many as the row says it has.
#include "qldatabase.h"
#include "qlexception.h"
#include "qlnavigator.h"
#include "qltestsupport.h"

#include <QTemporaryDir>
#include <QTest>

class TestQlReadConf : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static QString read(const QString &table, int confId, int maxCount = -1)
    {
        QStringList out;
        for (const auto &conf : QlReadConf(QStringLiteral("Quil3"), table, confId, maxCount))
            out << QStringLiteral("%1/%2/%3").arg(conf->Name).arg(conf->ID).arg(conf->FS);
        return out.join(u' ');
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_home));
        // Columns in another order and case than the program writes them,
        // a fourth feature's columns and a name that only looks like one.
        QVERIFY(QlExecSql(QStringLiteral(
            "create table tconf (cffs2 integer, CfID integer primary key, CFNAME2 text, CfNumFeatures integer, "
            "CfName1 text, CfID1 integer, CfFS1 integer, CfID2 integer, CfName3 text, CfID3 integer, CfFS3 integer, "
            "CfName01 text, CfNameX text)")));
        QVERIFY(QlExecSql(QStringLiteral(
            "insert into tconf values (0, 1, 'Dmax', 3, 'Dmin', 11, 1, 12, 'LK', 13, 1, 'wrong', 'wrong')")));
        QVERIFY(QlExecSql(QStringLiteral(
            "insert into tconf values (0, 2, 'Dmax', 9, 'Dmin', 11, 1, 12, 'LK', 13, 1, 'wrong', 'wrong')")));
        QVERIFY(QlExecSql(QStringLiteral(
            "insert into tconf values (0, 3, 'Dmax', 2147483647, 'Dmin', 11, 1, 12, 'LK', 13, 1, 'wrong', 'wrong')")));
        QVERIFY(QlExecSql(QStringLiteral("create table tshort (CfID integer primary key, CfNumFeatures integer, "
                                         "CfName1 text, CfID1 integer)")));
        QVERIFY(QlExecSql(QStringLiteral("insert into tshort values (1, 1, 'Dmin', 11)")));
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void features_data()
    {
        QTest::addColumn<int>("confId");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as many as the row says") << 1 << -1 << QStringLiteral("Dmin/11/1 Dmax/12/0 LK/13/1");
        QTest::newRow("no more than asked for") << 1 << 2 << QStringLiteral("Dmin/11/1 Dmax/12/0");
        QTest::newRow("a count beyond the columns") << 2 << -1 << QStringLiteral("Dmin/11/1 Dmax/12/0 LK/13/1");
        QTest::newRow("a damaged count") << 3 << -1 << QStringLiteral("Dmin/11/1 Dmax/12/0 LK/13/1");
        QTest::newRow("no such row") << 7 << -1 << QString();
    }

    void features()
    {
        QFETCH(int, confId);
        QFETCH(int, maxCount);
        QFETCH(QString, expected);
        QCOMPARE(read(QStringLiteral("tconf"), confId, maxCount), expected);
    }

    // A feature whose name is there but not its other columns is an error
    // of the table, told as a missing column.
    void missingColumnIsTold()
    {
        QVERIFY_THROWS_EXCEPTION(QlDatabaseError, read(QStringLiteral("tshort"), 1));
    }
};

QTEST_GUILESS_MAIN(TestQlReadConf)
#include "tst_qlreadconf.moc"
