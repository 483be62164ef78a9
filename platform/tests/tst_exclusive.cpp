// SPDX-License-Identifier: LicenseRef-Proprietary
// "Opening a table exclusively": an immediate transaction, retried while
// another connection holds the write lock.
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <future>
#include <thread>

namespace {

// The counter step of a new id: read the value, write it plus one.
int takeId()
{
    QlTable counter("Quil3", "testnum.db");
    counter.open();
    const int id = counter.fieldByName("ntgid").asInteger();
    counter.edit();
    counter.fieldByName("ntgid").setAsInteger(id + 1);
    counter.post();
    return id;
}

int storedCounter()
{
    QSqlQuery query(QlDatabase::connection());
    if (!query.exec("select ntgid from testnum") || !query.next())
        return -999;
    return query.value(0).toInt();
}

// Another user: a connection of its own that holds the write lock.
class LockHolder
{
public:
    LockHolder() : m_db(QlDatabase::newConnection()), m_name(m_db.connectionName()) {}
    ~LockHolder()
    {
        release();
        m_db = QSqlDatabase();
        QlDatabase::closeConnection(m_name);
    }
    bool lock()
    {
        QSqlQuery query(m_db);
        m_locked = query.exec("BEGIN IMMEDIATE");
        return m_locked;
    }
    void release()
    {
        if (!m_locked)
            return;
        QSqlQuery query(m_db);
        query.exec("ROLLBACK");
        m_locked = false;
    }

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_locked = false;
};

} // namespace

class TestExclusive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void commitsWork();
    void failsAfterTheLastTry();
    void succeedsWhenLockIsReleasedInTime();
    void exceptionRollsBack();
    void nestedRunsInOneTransaction();
    void defaultIsFiveTriesHalfASecondApart();

private:
    QTemporaryDir m_dir;
};

void TestExclusive::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
    QlDatabase::setDatabaseFile(m_dir.filePath("exclusive.sqlite"));
    QlDatabase::execSql("Quil3", "create table testnum (ntgid integer, ntcid integer)");
}

void TestExclusive::init()
{
    QlDatabase::execSql("Quil3", "delete from testnum");
    QlDatabase::execSql("Quil3", "insert into testnum values (100, 200)");
}

void TestExclusive::cleanupTestCase()
{
    QlDatabase::closeAll();
}

void TestExclusive::commitsWork()
{
    int id = -1;
    QlDatabase::runExclusive("QuilDB", [&] { id = takeId(); });
    QCOMPARE(id, 100);
    QCOMPARE(storedCounter(), 101);
    // The normal busy timeout is back after the lock was taken.
    QSqlQuery query(QlDatabase::connection());
    QVERIFY(query.exec("pragma busy_timeout") && query.next());
    QCOMPARE(query.value(0).toInt(), 5000);
}

void TestExclusive::failsAfterTheLastTry()
{
    LockHolder other;
    QVERIFY(other.lock());
    bool ran = false;
    QElapsedTimer timer;
    timer.start();
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, QlDatabase::runExclusive("Quil3", [&] { ran = true; }, 4, 50));
    const qint64 elapsed = timer.elapsed();
    QVERIFY(!ran);
    QVERIFY2(elapsed >= 150, qPrintable(QString::number(elapsed)));   // three pauses between four tries
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));   // not the 5 s busy wait per try

    // Once the other user lets go, the next run gets the lock at the first try.
    other.release();
    int id = -1;
    QlDatabase::runExclusive("Quil3", [&] { id = takeId(); }, 1, 0);
    QCOMPARE(id, 100);
}

void TestExclusive::succeedsWhenLockIsReleasedInTime()
{
    // Another user in another thread takes an id and holds the lock for a
    // while; this run waits for it and takes the next one.
    std::promise<bool> locked;
    std::thread otherUser([&locked] {
        bool ok = false;
        {
            QSqlDatabase db = QlDatabase::newConnection();
            const QString name = db.connectionName();
            {
                QSqlQuery query(db);
                ok = query.exec("BEGIN IMMEDIATE") && query.exec("update testnum set ntgid = ntgid + 1");
                locked.set_value(ok);
                QThread::msleep(300);
                query.exec(ok ? "COMMIT" : "ROLLBACK");
            }
            db = QSqlDatabase();
            QlDatabase::closeConnection(name);
        }
    });
    const bool otherLocked = locked.get_future().get();
    int id = -1;
    QElapsedTimer timer;
    timer.start();
    try {
        QlDatabase::runExclusive("Quil3", [&] { id = takeId(); }, 5, 100);
    } catch (const QlDatabaseError &error) {
        otherUser.join();
        QFAIL(qPrintable(error.message()));
    }
    const qint64 elapsed = timer.elapsed();
    otherUser.join();
    QVERIFY(otherLocked);
    QVERIFY2(elapsed >= 150, qPrintable(QString::number(elapsed)));   // it had to wait
    QCOMPARE(id, 101);
    QCOMPARE(storedCounter(), 102);
}

void TestExclusive::exceptionRollsBack()
{
    QVERIFY_THROWS_EXCEPTION(QlException, QlDatabase::runExclusive("Quil3", [] {
        takeId();
        throw QlException("stop");
    }));
    QCOMPARE(storedCounter(), 100);
    // The connection is usable and outside any transaction afterwards.
    int id = -1;
    QlDatabase::runExclusive("Quil3", [&] { id = takeId(); });
    QCOMPARE(id, 100);
    QCOMPARE(storedCounter(), 101);
}

void TestExclusive::nestedRunsInOneTransaction()
{
    int first = -1;
    int second = -1;
    QlDatabase::runExclusive("Quil3", [&] {
        first = takeId();
        QlDatabase::runExclusive("Quil3", [&] { second = takeId(); });
    });
    QCOMPARE(first, 100);
    QCOMPARE(second, 101);
    QCOMPARE(storedCounter(), 102);
}

void TestExclusive::defaultIsFiveTriesHalfASecondApart()
{
    LockHolder other;
    QVERIFY(other.lock());
    QElapsedTimer timer;
    timer.start();
    QString message;
    try {
        QlDatabase::runExclusive("Quil3", [] {});
        QFAIL("the locked database was taken");
    } catch (const QlDatabaseError &e) {
        message = e.message();
    }
    const qint64 elapsed = timer.elapsed();
    // Five tries, so four pauses of 500 ms: the count from the report, the
    // pauses from the clock (with room for a busy machine above).
    QVERIFY2(message.contains(QLatin1String("(5 attempts)")), qPrintable(message));
    QVERIFY2(elapsed >= 1950 && elapsed < 3500, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestExclusive)
#include "tst_exclusive.moc"
