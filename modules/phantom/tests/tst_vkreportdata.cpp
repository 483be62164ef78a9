// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkreportdata.h"
#include "vkrecords.h"
#include "vktestrecords.h"

#include "qltdatetime.h"

#include <QTest>

using namespace Varm;

// Exercises the month and year containers of the reports in memory, without a database. Values go
// into numbered slots, and the month additionally computes a correction from a day's density once
// it has been given a unit and a reference. Reading an unset slot or one outside the bounds gives
// an empty value instead of failing.
class TestVKReportData : public QObject
{
    Q_OBJECT

private slots:
    void dailySlotBounds();
    void korr_data();
    void korr();
    void weeklySlotBounds();
    void weekOfSlot();
};

void TestVKReportData::dailySlotBounds()
{
    TVKDailyMonth month;
    // Slots 0 to 31 are valid; writes to 32 and -1 are dropped without an error.
    month.SetOD(32, 150);
    month.SetOD(-1, 150);
    QCOMPARE(month.GetOD(32), -1);
    QCOMPARE(month.GetOD(-1), -1);
    month.SetOD(31, 150);
    month.SetmAs(0, 12.5);
    QCOMPARE(month.GetOD(31), 150);
    QCOMPARE(month.GetmAs(0), 12.5);
    QCOMPARE(month.GetmAs(32), -1.0);
    month.Clear();
    QCOMPARE(month.GetOD(31), -1);
    QCOMPARE(month.GetmAs(0), -1.0);
}

void TestVKReportData::korr_data()
{
    QTest::addColumn<int>("refOD");
    QTest::addColumn<int>("dayOD");
    QTest::addColumn<double>("von");
    QTest::addColumn<double>("bis");
    QTest::addColumn<int>("odVon");
    QTest::addColumn<int>("odBis");
    QTest::addColumn<double>("korr");
    // The day is 140 - 120 = 20 below the reference. That is 20 / 40 of the density range, and
    // times the correction limit 2.0 it gives 1.0.
    QTest::newRow("too light") << 140 << 120 << -2.0 << 2.0 << 40 << 40 << 1.0;
    // -60 / 40 * 2.0 would be -3.0, which is limited to the lower end of the range, -2.0.
    QTest::newRow("too dark, clamped") << 140 << 200 << -2.0 << 2.0 << 40 << 40 << -2.0;
    // -10 / 40 * 2.0 gives -0.5, inside the range and therefore not limited.
    QTest::newRow("too dark") << 140 << 150 << -2.0 << 2.0 << 40 << 40 << -0.5;
    QTest::newRow("empty OD range") << 140 << 120 << -2.0 << 2.0 << -1 << 40 << VKNoFloat;
    QTest::newRow("empty correction range") << 140 << 120 << VKNoFloat << 2.0 << 40 << 40 << VKNoFloat;
    QTest::newRow("zero OD range") << 140 << 120 << -2.0 << 2.0 << 40 << 0 << VKNoFloat;
    QTest::newRow("no reference OD") << -1 << 120 << -2.0 << 2.0 << 40 << 40 << VKNoFloat;
    QTest::newRow("no day OD") << 140 << -1 << -2.0 << 2.0 << 40 << 40 << VKNoFloat;
}

void TestVKReportData::korr()
{
    QFETCH(int, refOD);
    QFETCH(int, dayOD);
    QFETCH(double, von);
    QFETCH(double, bis);
    QFETCH(int, odVon);
    QFETCH(int, odBis);
    QFETCH(double, korr);
    TVKMammo unit;
    unit.SetKorrVon(von);
    unit.SetKorrBis(bis);
    unit.SetKorrODVon(odVon);
    unit.SetKorrODBis(odBis);
    TVKNom reference;
    reference.SetOD(refOD);
    TVKDailyMonth month;
    month.SetOD(7, dayOD);
    QCOMPARE(month.GetKorr(7), VKNoFloat);   // no unit and reference yet
    // The month is handed addresses of local records, which have to stay alive while GetKorr is
    // called.
    month.SetCurMammoRec(&unit);
    month.SetCurNomRec(&reference);
    // The absolute tolerance also suits the rows that expect VKNoFloat, where the difference is 0.
    QVERIFY2(qAbs(month.GetKorr(7) - korr) < 1e-9, qPrintable(QString::number(month.GetKorr(7))));
}

void TestVKReportData::weeklySlotBounds()
{
    TVKWeeklyYear year;
    QCOMPARE(year.WeekCount(), 20);
    // With the default count of 20 the slots run from 0 to 20, so 21 is already outside.
    year.SetOD20(21, 150);
    QCOMPARE(year.GetOD20(21), -1);
    year.SetOD20(20, 150);
    QCOMPARE(year.GetOD20(20), 150);
    QCOMPARE(year.GetmAs45(-1), -1.0);
    year.SetOD45Var(3, 12);
    year.Clear();
    QCOMPARE(year.GetOD20(20), -1);
    QCOMPARE(year.GetOD45Var(3), 12);   // deviations survive a clear

    // A bound beyond the capacity accepts no slot past the last one.
    year.SetWeekCount(100);
    // Slot 60 is below the requested 100 but past the capacity, so it stays empty, while 52 still
    // takes a value.
    year.SetOD20(60, 150);
    QCOMPARE(year.GetOD20(60), -1);
    year.SetOD20(52, 151);
    QCOMPARE(year.GetOD20(52), 151);
}

void TestVKReportData::weekOfSlot()
{
    TVKWeeklyYear year;
    // A slot without a date has no week and gives -1.
    for (int i = 0; i <= year.WeekCount(); ++i)
        QCOMPARE(year.GetKW(i), -1);
    year.SetDate(0, QlTDateTime::fromDate(QDate(2024, 1, 3)));
    // A Monday that ISO 8601 counts as week 1 of the next year, although its calendar year is
    // still 2024.
    year.SetDate(1, QlTDateTime::fromDate(QDate(2024, 12, 30)));
    QCOMPARE(year.GetKW(0), 1);
    QCOMPARE(year.GetKW(1), 1);   // the Monday of week 1 of 2025
    QCOMPARE(year.GetKW(21), -1);
    QCOMPARE(year.GetCurrentYear(), 2024);
}

QTEST_GUILESS_MAIN(TestVKReportData)
#include "tst_vkreportdata.moc"
