// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QtTest>

#include "qlnavigator.h"
#include "qltdatetime.h"

// The whole-day periods in which a module allows one test: a day, an ISO
// calendar week (Monday to Monday, across the year's end), a month.
class TestQlNavPeriods : public QObject
{
    Q_OBJECT

private slots:
    void periods_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("time");
        QTest::addColumn<QDate>("weekFrom");
        QTest::addColumn<QDate>("monthFrom");
        QTest::addColumn<QDate>("monthUntil");
        QTest::newRow("mid-year") << QDate(2026, 6, 17) << 0.75 << QDate(2026, 6, 15) << QDate(2026, 6, 1)
                                  << QDate(2026, 7, 1);
        // 1 January 2021 is a Friday of week 53 of 2020.
        QTest::newRow("new year in the old year's week") << QDate(2021, 1, 1) << 0.0 << QDate(2020, 12, 28)
                                                         << QDate(2021, 1, 1) << QDate(2021, 2, 1);
        // 30 December 2025 is a Tuesday of week 1 of 2026.
        QTest::newRow("December in the new year's week") << QDate(2025, 12, 30) << 0.5 << QDate(2025, 12, 29)
                                                         << QDate(2025, 12, 1) << QDate(2026, 1, 1);
        QTest::newRow("Sunday") << QDate(2026, 3, 8) << 0.99 << QDate(2026, 3, 2) << QDate(2026, 3, 1)
                                << QDate(2026, 4, 1);
    }

    void periods()
    {
        QFETCH(QDate, date);
        QFETCH(double, time);
        QFETCH(QDate, weekFrom);
        QFETCH(QDate, monthFrom);
        QFETCH(QDate, monthUntil);
        const double at = QlTDateTime::fromDate(date) + time;
        const TQlPeriod d = QlDayPeriod(at);
        QCOMPARE(d.from, QlTDateTime::fromDate(date));
        QCOMPARE(d.until, QlTDateTime::fromDate(date.addDays(1)));
        const TQlPeriod w = QlWeekPeriod(at);
        QCOMPARE(w.from, QlTDateTime::fromDate(weekFrom));
        QCOMPARE(w.until, QlTDateTime::fromDate(weekFrom.addDays(7)));
        const TQlPeriod m = QlMonthPeriod(at);
        QCOMPARE(m.from, QlTDateTime::fromDate(monthFrom));
        QCOMPARE(m.until, QlTDateTime::fromDate(monthUntil));
    }
};

QTEST_GUILESS_MAIN(TestQlNavPeriods)
#include "tst_qlnavperiods.moc"
