// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "fvnewid.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlretrypauses.h"
#include "testutil_film.h"

using namespace Korv;

// New keys from the counter table "fvnum" of a fresh database.
class TestFVNewID : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // Opens a new query on each call, so the value is what the database holds now, including what
    // FVNewID has just written. The column name goes into the SQL text because an identifier
    // cannot be a bound parameter.
    static int counter(const QString &column)
    {
        QlQuery q(QStringLiteral("Quil3"));
        q.setSql(QStringLiteral("select %1 from fvnum").arg(column));
        q.open();
        return q.field(0).asInteger();
    }

private slots:
    void initTestCase() { QVERIFY(UseTemporaryHome(m_home)); }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void seededCounters()
    {
        QlQuery q(QStringLiteral("Quil3"));
        q.setSql(QStringLiteral("select count(*) from fvnum"));
        q.open();
        QCOMPARE(q.field(0).asInteger(), 1);
        for (TFVDataLevel level : {dlGroup, dlComb, dlNom, dlAct, dlSingle})
            QCOMPARE(counter(FVCounterColumn(level)), 1);
    }

    void idsFollowEachOther()
    {
        // The starting values are read, not assumed, so ids drawn earlier do not matter. From a
        // counter of 1 the two calls return 1 and 2 and leave 3: the column holds the next free
        // id.
        const int group = counter(QStringLiteral("ntgid"));
        const int act = counter(QStringLiteral("ntaid"));
        QCOMPARE(FVNewID(dlGroup, QStringLiteral("QuilDB")), group);
        QCOMPARE(FVNewID(dlGroup, QStringLiteral("QuilDB")), group + 1);
        QCOMPARE(counter(QStringLiteral("ntgid")), group + 2);
        // Each level counts on its own.
        QCOMPARE(FVNewID(dlAct, QStringLiteral("QuilDB")), act);
        QCOMPARE(counter(QStringLiteral("ntaid")), act + 1);
    }

    void brokenCounter()
    {
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvnum set nteid=-1"));
        {
            QlRetryPauses recorder;
            QCOMPARE(FVNewID(dlSingle, QStringLiteral("QuilDB"), 20), -1);
            QCOMPARE(recorder.pauses, QList<int>({20, 20, 20, 20}));   // five attempts, four waits
        }
        // The failed attempts leave the -1 as it was.
        QCOMPARE(counter(QStringLiteral("nteid")), -1);
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvnum set nteid=40"));
        QCOMPARE(FVNewID(dlSingle, QStringLiteral("QuilDB"), 20), 40);
    }

    void heldByAnotherUser()
    {
        const int next = counter(QStringLiteral("ntcid"));
        QSqlDatabase other = QlDatabase::newConnection();
        const QString otherName = other.connectionName();
        {
            QSqlQuery lock(other);
            // BEGIN IMMEDIATE takes SQLite's write lock at once without changing data, so FVNewID
            // cannot advance the counter from its own connection.
            QVERIFY2(lock.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(lock.lastError().text()));
            QCOMPARE(FVNewID(dlComb, QStringLiteral("QuilDB"), 10), -1);
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        // Qt wants no query or handle left on a connection being removed: the block has ended the
        // query, and this drops the handle.
        other = QSqlDatabase();
        QlDatabase::closeConnection(otherName);
        // The refused call used up no number.
        QCOMPARE(FVNewID(dlComb, QStringLiteral("QuilDB"), 10), next);
    }

    void noCounterRow()
    {
        // Qt Test runs slots in declaration order, so the row the other tests need goes last.
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("delete from fvnum"));
        QCOMPARE(FVNewID(dlNom, QStringLiteral("QuilDB"), 1), -1);
    }
};

QTEST_GUILESS_MAIN(TestFVNewID)
#include "tst_fvnewid.moc"
