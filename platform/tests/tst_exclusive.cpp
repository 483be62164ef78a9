// SPDX-License-Identifier: LicenseRef-Proprietary
// "Opening a table exclusively": an immediate transaction, retried while
// another connection holds the write lock.
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlretrypauses.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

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
    bool exec(const char *sql)
    {
        QSqlQuery query(m_db);
        return query.exec(QLatin1String(sql));
    }
    void release() { end("ROLLBACK"); }
    void commit() { end("COMMIT"); }

private:
    void end(const char *sql)
    {
        if (!m_locked)
            return;
        exec(sql);
        m_locked = false;
    }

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
    {
        QlRetryPauses recorder;
        QVERIFY_THROWS_EXCEPTION(QlDatabaseError, QlDatabase::runExclusive("Quil3", [&] { ran = true; }, 4, 50));
        QVERIFY(!ran);
        // Three pauses between four tries, each the given delay (the busy
        // handler's 5 s wait per try is off while trying).
        QCOMPARE(recorder.pauses, QList<int>({50, 50, 50}));
    }

    // Once the other user lets go, the next run gets the lock at the first try.
    other.release();
    QlRetryPauses recorder;
    int id = -1;
    QlDatabase::runExclusive("Quil3", [&] { id = takeId(); }, 1, 0);
    QCOMPARE(id, 100);
    QVERIFY(recorder.pauses.isEmpty());
}

void TestExclusive::succeedsWhenLockIsReleasedInTime()
{
    // Another user takes an id and holds the lock until this run has waited
    // once; this run then takes the next one.
    LockHolder other;
    QVERIFY(other.lock());
    QVERIFY(other.exec("update testnum set ntgid = ntgid + 1"));
    QlRetryPauses recorder([&other] { other.commit(); });
    int id = -1;
    try {
        QlDatabase::runExclusive("Quil3", [&] { id = takeId(); }, 5, 100);
    } catch (const QlDatabaseError &error) {
        QFAIL(qPrintable(error.message()));
    }
    QCOMPARE(recorder.pauses, QList<int>({100}));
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
    QlRetryPauses recorder;
    QString message;
    try {
        QlDatabase::runExclusive("Quil3", [] {});
        QFAIL("the locked database was taken");
    } catch (const QlDatabaseError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QLatin1String("(5 attempts)")), qPrintable(message));
    QCOMPARE(recorder.pauses, QList<int>({500, 500, 500, 500}));
}

QTEST_GUILESS_MAIN(TestExclusive)
#include "tst_exclusive.moc"
