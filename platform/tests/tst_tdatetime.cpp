// SPDX-License-Identifier: LicenseRef-Proprietary
// Day numbers (days since 30 December 1899) and QDateTime.
#include "qltdatetime.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

// Checks the conversion between QDateTime and a double that counts days from 30 December 1899.
// Data rows give fixed pairs, rounding cases and values outside the years 1 to 9999, and a loop
// sends 20000 pseudo-random times there and back. Below zero the whole part counts days backwards
// while the fraction still counts the time of day forwards. The last tests cover plain dates and a
// clock time that the time zone skips, which needs the zone set in initTestCase().
class TestTDateTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void known_data();
    void known();
    void roundsToNearestMillisecond_data();
    void roundsToNearestMillisecond();
    void roundTripEveryMillisecondPattern();
    void invalid_data();
    void invalid();
    void dateOnly();
    void clockTimeSkippedByTheZone();
};

// Runs before every test, so the variable is in place before local times are worked out.
void TestTDateTime::initTestCase()
{
    // A zone with summer time, so that the hour it skips is met.
    qputenv("TZ", "Europe/Berlin");
}

void TestTDateTime::known_data()
{
    QTest::addColumn<double>("day");
    QTest::addColumn<QDateTime>("dateTime");
    auto dt = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms));
    };
    QTest::newRow("epoch") << 0.0 << dt(1899, 12, 30);
    QTest::newRow("day 1") << 1.0 << dt(1899, 12, 31);
    QTest::newRow("1900-01-01 noon") << 2.5 << dt(1900, 1, 1, 12);
    QTest::newRow("2000-01-01") << 36526.0 << dt(2000, 1, 1);
    QTest::newRow("2024-02-29 18:00") << 45351.75 << dt(2024, 2, 29, 18);
    // Day -1 is 29 December and .25 adds six hours to it. Plain subtraction of 1.25 days would
    // give 28 December, 18:00.
    QTest::newRow("before epoch, fraction forward") << -1.25 << dt(1899, 12, 29, 6);
    QTest::newRow("before epoch, whole day") << -1.0 << dt(1899, 12, 29);
    QTest::newRow("1800-01-01 18:00") << -36522.75 << dt(1800, 1, 1, 18);
    QTest::newRow("first day of year 1") << -693593.0 << dt(1, 1, 1);
    // Day 2958465 is 31 December 9999, and the fraction is 86399999 of the day's 86400000
    // milliseconds.
    QTest::newRow("last ms of 9999")
        << 2958465.0 + 86399999.0 / 86400000.0 << dt(9999, 12, 31, 23, 59, 59, 999);
}

void TestTDateTime::known()
{
    QFETCH(double, day);
    QFETCH(QDateTime, dateTime);
    QCOMPARE(QlTDateTime::toDateTime(day), dateTime);
    QCOMPARE(QlTDateTime::fromDateTime(dateTime), day);
}

void TestTDateTime::roundsToNearestMillisecond_data()
{
    QTest::addColumn<double>("day");
    QTest::addColumn<QDateTime>("dateTime");
    const double ms = 1.0 / 86400000.0;
    QTest::newRow("0.4 ms down") << 2.0 + 0.4 * ms << QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    QTest::newRow("0.6 ms up") << 2.0 + 0.6 * ms << QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0, 1));
    // A value a hair below midnight is midnight of the next day.
    QTest::newRow("just below next day") << 2.0 - 0.2 * ms << QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // Day -2 is 28 December. Its fraction rounds up to a full 24 hours, which carries forward to
    // 29 December although the number itself lies close to -3.
    QTest::newRow("negative, just below next day")
        << -2.0 - (1.0 - 0.2 * ms) << QDateTime(QDate(1899, 12, 29), QTime(0, 0));
}

void TestTDateTime::roundsToNearestMillisecond()
{
    QFETCH(double, day);
    QFETCH(QDateTime, dateTime);
    // Checked one way only, since the part below a millisecond is lost and the original number
    // cannot come back.
    QCOMPARE(QlTDateTime::toDateTime(day), dateTime);
}

void TestTDateTime::roundTripEveryMillisecondPattern()
{
    // Any millisecond of any day survives the trip through a day number.
    QRandomGenerator random(4711);
    // 200000 days from 1700 reach into 2247, so dates on both sides of day zero occur. The fixed
    // seed repeats the same values on each run.
    const QDate first(1700, 1, 1);
    for (int i = 0; i < 20000; ++i) {
        const QDate date = first.addDays(random.bounded(200000));
        const QTime time = QTime::fromMSecsSinceStartOfDay(random.bounded(86400000));
        const QDateTime dateTime(date, time, Qt::UTC);   // UTC: every clock time exists
        const double day = QlTDateTime::fromDateTime(dateTime);
        const QDateTime back = QlTDateTime::toDateTime(day);
        // Date and clock time are compared apart from the zone, as dateTime is in UTC and back
        // usually is not. The number is compared with != because QCOMPARE tolerates about one part
        // in 10^12, some 4 ms at day 45000.
        if (back.date() != date || back.time() != time || QlTDateTime::fromDateTime(back) != day)
            QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3")
                                 .arg(dateTime.toString(Qt::ISODateWithMs))
                                 .arg(day, 0, 'g', 17)
                                 .arg(back.toString(Qt::ISODateWithMs))));
    }
}

void TestTDateTime::invalid_data()
{
    QTest::addColumn<double>("day");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
    // One day past the last valid day; the next row is one day before the first.
    QTest::newRow("after 9999") << 2958466.0;
    QTest::newRow("before year 1") << -693594.0;
    // Too large for any integer type, so the range must be checked before the value is converted
    // to one.
    QTest::newRow("huge") << 1e300;
}

void TestTDateTime::invalid()
{
    QFETCH(double, day);
    QVERIFY(!QlTDateTime::toDateTime(day).isValid());
    QVERIFY(!QlTDateTime::toDate(day).isValid());
}

void TestTDateTime::dateOnly()
{
    QCOMPARE(QlTDateTime::fromDate(QDate(2000, 1, 1)), 36526.0);
    QCOMPARE(QlTDateTime::fromDate(QDate(1899, 12, 29)), -1.0);
    // The fraction is cut off, not rounded: 0.99 of a day is still the same day.
    QCOMPARE(QlTDateTime::toDate(36526.99), QDate(2000, 1, 1));
    // Cutting goes towards zero, to day -1. Rounding down would give -2, which is 28 December.
    QCOMPARE(QlTDateTime::toDate(-1.75), QDate(1899, 12, 29));
    // An invalid date becomes 0.0, which is also the number of 30 December 1899.
    QCOMPARE(QlTDateTime::fromDate(QDate()), 0.0);
    QCOMPARE(QlTDateTime::fromDateTime(QDateTime()), 0.0);
}

void TestTDateTime::clockTimeSkippedByTheZone()
{
    // 26 March 2023, 02:30 does not exist in Berlin; the stored value stays.
    const double day = QlTDateTime::fromDate(QDate(2023, 3, 26)) + 2.5 / 24.0;
    // A local QDateTime cannot hold the skipped 02:30, so the result must carry it in another time
    // spec.
    const QDateTime back = QlTDateTime::toDateTime(day);
    QVERIFY(back.isValid());
    QCOMPARE(back.date(), QDate(2023, 3, 26));
    QCOMPARE(back.time(), QTime(2, 30));
    QCOMPARE(QlTDateTime::fromDateTime(back), day);
    // An ordinary time is local time.
    QCOMPARE(QlTDateTime::toDateTime(day + 1.0).timeSpec(), Qt::LocalTime);
}

QTEST_GUILESS_MAIN(TestTDateTime)
#include "tst_tdatetime.moc"
