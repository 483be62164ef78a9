// SPDX-License-Identifier: LicenseRef-Proprietary
// The monthly form printout on the recording canvas, without a window: the
// day marks, the range of configurations, its sheets, charts and tables.
#include "monthfixture_film.h"
#include "fvfeatures.h"
#include "fvmonthprintout.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qlnumbertext.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QImage>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Korv;
using namespace monthfixture;

// The tests read a printed page in two ways: as the recorded canvas lines, where texts stand in
// quotes, and through DrawnMarks and DrawnCharts, which tell what the last recorded page placed.
// There is no reset between the tests, so those that store rows use months no other test prints:
// June 2024 for configuration 11 and May 2024 for 13.
class TestFVMonthPrintout : public QObject, protected monthfixture::TMonthFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void markAveragesTheDay();
    void markAveragesOnlyReadings_data();
    void markAveragesOnlyReadings();
    void combRange_data();
    void combRange();
    void pagesRunThroughMonthsAndSheets();
    void chartSheetRecordsDaysBandsAndLimits();
    void withoutAveragingTheLastReadingCounts();
    void textSheetListsTheMeasurements();
    void longTableContinuesOnFurtherTextSheet();
    void emptyMonthPrintsFrameOnly();
    void longFilmTypeIsCut();
    void featureWithoutValueKeepsEveryDayOnItsChart();
};

void TestFVMonthPrintout::markAveragesTheDay()
{
    TActMark mark(day(2024, 3, 5), 5);
    // -1 stands for "no reading" and is what a new mark reports.
    QCOMPARE(mark.GetTemp(), -1.0);
    mark.SetTemp(34.0);
    QCOMPARE(mark.GetTemp(), 34.0);
    mark.AddTemp(35.0);
    mark.AddTemp(36.5);
    // All readings weigh the same: 105.5 / 3 is about 35.17. Averaging each new reading with the
    // mean so far would give 35.5 instead.
    QCOMPARE(mark.GetTemp(), (34.0 + 35.0 + 36.5) / 3);
}

// A reading of -1 counts neither in the sum nor in the number of readings. For -1, 35 and 36 the
// mean is 71 / 2 = 35.5; counting the -1 would give 70 / 3, about 23.3. With no reading at all the
// result stays -1.
void TestFVMonthPrintout::markAveragesOnlyReadings_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<QList<double>>("added");
    QTest::addColumn<double>("expected");
    QTest::newRow("first without reading") << -1.0 << QList<double>{35.0, 36.0} << 35.5;
    QTest::newRow("later without reading") << 34.0 << QList<double>{-1.0, 36.0} << 35.0;
    QTest::newRow("no reading at all") << -1.0 << QList<double>{-1.0} << -1.0;
}

void TestFVMonthPrintout::markAveragesOnlyReadings()
{
    QFETCH(double, first);
    QFETCH(QList<double>, added);
    QFETCH(double, expected);
    TActMark mark(day(2024, 3, 5), 0);
    mark.SetTemp(first);
    for (double t : added)
        mark.AddTemp(t);
    QCOMPARE(mark.GetTemp(), expected);
}

// The two ends may come in either order and the list still runs forwards. If one end is not found,
// the other stands alone; the range does not run on to the end of the group.
void TestFVMonthPrintout::combRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int32_t>>("expected");
    QTest::newRow("in order") << 11 << 13 << QList<int32_t>{11, 12, 13};
    QTest::newRow("reversed") << 13 << 11 << QList<int32_t>{11, 12, 13};
    QTest::newRow("one") << 12 << 12 << QList<int32_t>{12};
    QTest::newRow("only one found") << 99 << 12 << QList<int32_t>{12};
    QTest::newRow("none found") << 98 << 99 << QList<int32_t>{};
}

void TestFVMonthPrintout::combRange()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int32_t>, expected);
    TFVMonthPrintout p;
    p.GroupID = 3;
    p.Comb1ID = first;
    p.Comb2ID = last;
    // Without text sheets a configuration takes one page here, so the page count must equal the
    // length of the list, including 0 for an empty one.
    p.TextSheet = false;
    p.BuildCombList();
    QCOMPARE(p.CombIDs(), expected);
    QCOMPARE(p.PageCount(), int(expected.size()));
}

void TestFVMonthPrintout::pagesRunThroughMonthsAndSheets()
{
    double start = 0, end = 0;
    // Any day of the month will do: 17 December gives the 1st at 00:00 up to the last millisecond
    // of the 31st, so that a measurement late on the last day still belongs to the month.
    FVMonthBounds(QDate(2024, 12, 17), start, end);
    QCOMPARE(QlTDateTime::toDateTime(start), QDateTime(QDate(2024, 12, 1), QTime(0, 0)));
    QCOMPARE(QlTDateTime::toDateTime(end), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)));

    TFVMonthPrintout p;
    choose(p, 11, 12, QDate(2024, 11, 1));
    p.Months = 3;
    p.TextSheet = false;
    p.BuildCombList();
    // Two configurations times three months, one chart sheet each. The months of one configuration
    // come before the next configuration, so pages 1 to 3 are November, December and January of
    // configuration 11.
    QCOMPARE(p.PageCount(), 6);
    // Page 3: the third month of the first configuration runs into January.
    const QStringList page3 = record(p, 3);
    QVERIFY(page3.join('\n').contains(QStringLiteral("\"von: 01.01.2025\"")));
    QVERIFY(page3.join('\n').contains(QStringLiteral("\"bis: 31.01.2025\"")));

    p.Months = 1;
    p.TextSheet = true;
    // The count follows the changed settings without a new BuildCombList. The order is now chart
    // and text of 11, then chart and text of 12.
    QCOMPARE(p.PageCount(), 4);
    // Page 4 is the text sheet of the second configuration ("Maschine 7" in
    // its left column and the table header, no chart bands).
    const QString page4 = record(p, 4).join('\n');
    QVERIFY(page4.contains(QStringLiteral("ABCDEFGHIJKLMNOPQR...")));
    QVERIFY(page4.contains(QStringLiteral("\"Datum:\"")));
}

void TestFVMonthPrintout::chartSheetRecordsDaysBandsAndLimits()
{
    TFVMonthPrintout p;
    choose(p, 11, 11, QDate(2024, 3, 1), {1, 3, 8});
    p.Averaged = true;
    p.BuildCombList();
    const QString page = record(p, 1).join('\n');

    // Check band: one mark per day and reference set, in date order.
    QCOMPARE(p.DrawnMarks.size(), 3);
    QCOMPARE(p.DrawnMarks[0].nomId, 21);
    QCOMPARE(QlTDateTime::toDate(p.DrawnMarks[0].date), QDate(2024, 3, 5));
    // The mean of the two readings of 5 March, (34.0 + 35.0) / 2.
    QCOMPARE(p.DrawnMarks[0].temp, 34.5);
    // One bit per check row, the lowest for row 1: 0b00101 crosses rows 1 and 3.
    QCOMPARE(p.DrawnMarks[0].value, 0b00101);
    QCOMPARE(QlTDateTime::toDate(p.DrawnMarks[1].date), QDate(2024, 3, 12));
    QCOMPARE(p.DrawnMarks[2].nomId, 22);
    // The measurement of 20 March has no temperature. Its mark keeps -1, and the page must not
    // print that as a number.
    QCOMPARE(p.DrawnMarks[2].temp, -1.0);
    // The marks lie within their chart, the second chart right of the first.
    QVERIFY(p.DrawnMarks[1].x > p.DrawnMarks[0].x);
    QVERIFY(p.DrawnMarks[2].x > p.DrawnMarks[1].x);
    // Dates and temperatures run upwards; the first day's crosses (rows 1
    // and 3) are diagonals of their squares.
    QVERIFY(page.contains(QStringLiteral("\"05.03.\" #000000 a90")));
    QVERIFY(page.contains(QStringLiteral("\"34,5 °C\" #000000 a90")));
    QVERIFY(!page.contains(QStringLiteral("\"-1,0 °C\"")));
    QVERIFY(page.contains(QStringLiteral("\"Kontrollen\"")));

    // Three feature bands with two charts each (sets 21 and 22).
    QCOMPARE(p.DrawnCharts.size(), 6);
    const TFVDrawnChart &c21 = p.DrawnCharts[0];
    QCOMPARE(c21.nomId, 21);
    QCOMPARE(c21.featNo, 1);
    // Samples are single measurements, not daily means: two from the 5th and one from the 12th,
    // although the check band has just two marks for this set.
    QCOMPARE(c21.samples.size(), 3);
    QCOMPARE(c21.samples[0].second, 0.18);
    QCOMPARE(c21.limits, TChartLimits(clUpper | clLower));
    QCOMPARE(c21.scaleType, dcsBothLimits);
    // The tolerances lie on both sides of the target and may differ: 0.10 above, 0.15 below.
    QCOMPARE(c21.upper, c21.target + 0.10);
    QCOMPARE(c21.lower, c21.target - 0.15);
    const TFVDrawnChart &c22 = p.DrawnCharts[1];
    QCOMPARE(c22.nomId, 22);
    QCOMPARE(c22.samples.size(), 1);
    // Set 22 has no upper tolerance, so just the lower limit is drawn and the scale is chosen to
    // match.
    QCOMPARE(c22.limits, TChartLimits(clLower));
    QCOMPARE(c22.scaleType, dcsBottomLimit);
    QCOMPARE(c21.left, 57.0);
    // The charts of one band touch: the second begins exactly where the first ends.
    QCOMPARE(c22.left, c21.right);
    // Feature 8 (one fixed step) names its step beside the emulsion.
    const TFVDrawnChart &speed = p.DrawnCharts[4];
    QCOMPARE(speed.featNo, 8);
    QCOMPARE(speed.samples.size(), 3);
    QVERIFY(page.contains(QStringLiteral("\"E-21  Stufe ")));
    // Left column: the reference values of the last chart drawn.
    QVERIFY(page.contains(QStringLiteral("\"E-22\"")));
    QVERIFY(page.contains(QStringLiteral("\"34,5\"")));
}

void TestFVMonthPrintout::withoutAveragingTheLastReadingCounts()
{
    TFVMonthPrintout p;
    choose(p, 11, 11, QDate(2024, 3, 1));
    p.Averaged = false;
    p.BuildCombList();
    record(p, 1);
    QVERIFY(!p.DrawnMarks.isEmpty());
    // With averaging off, the later reading of the day replaces the earlier one, 35.0 instead of
    // 34.5, while the crosses stay the same as with averaging.
    QCOMPARE(p.DrawnMarks[0].temp, 35.0);
    QCOMPARE(p.DrawnMarks[0].value, 0b00101);
}

void TestFVMonthPrintout::textSheetListsTheMeasurements()
{
    TFVMonthPrintout p;
    choose(p, 11, 11, QDate(2024, 3, 1), {1});
    p.BuildCombList();
    const QString page = record(p, 2).join('\n');
    // Page 2 is the text sheet. The list of charts describes the page just recorded, so it has to
    // be empty here.
    QVERIFY(p.DrawnCharts.isEmpty());
    QVERIFY(page.contains(QStringLiteral("\"05.03.2024 #1\"")));
    // Both measurements of 5 March get a row of their own, unlike in the check band.
    QVERIFY(page.contains(QStringLiteral("\"05.03.2024 #2\"")));
    QVERIFY(page.contains(QStringLiteral("\"20.03.2024 #4\"")));
    QVERIFY(!page.contains(QStringLiteral("#5\"")));   // April
    QVERIFY(page.contains(QStringLiteral("\"0,18    ( 0,18 )\"")));
}

// Day and hour come from the running index: i = 54 gives day 1 + 27 = 28 at 08:00 and number 55,
// and i = 55 the same day at 14:00 with number 56. The sheet break therefore falls in the middle
// of a day.
void TestFVMonthPrintout::longTableContinuesOnFurtherTextSheet()
{
    // June 2024: 60 measurements, two a day; a text sheet holds 55.
    for (int i = 0; i < 60; ++i)
        storeAct(100 + i, 21, day(2024, 6, 1 + i / 2, 8 + 6 * (i % 2)), i + 1, 34.0, 0, 2);
    TFVMonthPrintout p;
    choose(p, 11, 11, QDate(2024, 6, 1));
    p.BuildCombList();
    // One chart sheet and two text sheets, since 60 rows split into 55 and 5.
    QCOMPARE(p.PageCount(), 3);
    const QString first = record(p, 2).join('\n');
    QVERIFY(first.contains(QStringLiteral("\"01.06.2024 #1\"")));
    QVERIFY(first.contains(QStringLiteral("\"28.06.2024 #55\"")));
    QVERIFY(!first.contains(QStringLiteral("#56\"")));
    const QString second = record(p, 3).join('\n');
    QVERIFY(p.DrawnCharts.isEmpty());
    // The further sheet repeats the table header and the left column, but no row of the sheet
    // before.
    QVERIFY(second.contains(QStringLiteral("\"Datum:\"")));
    QVERIFY(second.contains(QStringLiteral("\"Maschine 7\"")));
    QVERIFY(!second.contains(QStringLiteral("#55\"")));
    for (int n = 56; n <= 60; ++n)
        QVERIFY2(second.contains(QStringLiteral(" #%1\"").arg(n)), qPrintable(QString::number(n)));
    // Without text sheets the month is one chart sheet.
    p.TextSheet = false;
    QCOMPARE(p.PageCount(), 1);
}

void TestFVMonthPrintout::emptyMonthPrintsFrameOnly()
{
    TFVMonthPrintout p;
    choose(p, 11, 11, QDate(2024, 2, 1));
    p.BuildCombList();
    // A month without measurements still takes its chart sheet and its text sheet.
    QCOMPARE(p.PageCount(), 2);
    const QString chart = record(p, 1).join('\n');
    QVERIFY(p.DrawnCharts.isEmpty());
    QVERIFY(p.DrawnMarks.isEmpty());
    QVERIFY(chart.contains(QStringLiteral("\"Maschine 7\"")));
    const QString text = record(p, 2).join('\n');
    // The pattern looks for a table row, the last digit of a year followed by a number and the
    // closing quote, as in "05.03.2024 #1". Colours such as #000000 are not followed by a quote
    // and do not match.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("\\d #\\d+\""))));
    QVERIFY(text.contains(QStringLiteral("\"Datum:\"")));

    // No configuration at all: a page count of 0 and nothing to fail on.
    TFVMonthPrintout none;
    none.GroupID = 3;
    none.Comb1ID = 98;
    none.Comb2ID = 99;
    none.BuildCombList();
    QCOMPARE(none.PageCount(), 0);
    // Page 1 does not exist when the count is 0; asking for it must draw no chart and must not
    // fail.
    record(none, 1);
    QVERIFY(none.DrawnCharts.isEmpty());
}

void TestFVMonthPrintout::longFilmTypeIsCut()
{
    TFVMonthPrintout p;
    choose(p, 12, 12, QDate(2024, 3, 1));
    p.BuildCombList();
    const QString page = record(p, 1).join('\n');
    // Eighteen letters remain, followed by three dots; the next check makes sure that the
    // nineteenth is nowhere on the page.
    QVERIFY(page.contains(QStringLiteral("\"ABCDEFGHIJKLMNOPQR...\"")));
    QVERIFY(!page.contains(QStringLiteral("ABCDEFGHIJKLMNOPQRS")));
}

// A reading that gives the feature no value (its base step missing) still
// counts for the chart's days: a later day is drawn on the chart, not past
// its right edge.
void TestFVMonthPrintout::featureWithoutValueKeepsEveryDayOnItsChart()
{
    TFVNom nom;
    // Configuration 13 gets a reference set dated before the printed month, so both days of May
    // are measured against it.
    nom.SetID(23);
    nom.SetParentID(13);
    nom.SetDate(day(2024, 4, 20));
    nom.SetEmulsion(QStringLiteral("E-23"));
    nom.SetTemp(34.5);
    SetReferenceTargets(nom, 10, 15);
    store(nom, QStringLiteral("fvnom"));
    for (const int d : {6, 20}) {
        TFVAct act;
        act.SetID(40 + d);
        act.SetParentID(23);
        act.SetParentCombID(13);
        act.SetDate(day(2024, 5, d, 9, 0));
        act.SetNumber(d);
        act.SetTemp(34.0);
        for (int i = 0; i < 22; ++i)
            act.Steps().SetSteps(i, ReferenceSteps[i]);
        // The day without a value comes first on purpose: the 20th is then the second day of the
        // chart but its first sample.
        if (d == 6)
            act.Steps().SetSteps(0, -1);   // no base density: no D min that day
        store(act, QStringLiteral("fvact"));
    }
    TFVMonthPrintout p;
    choose(p, 13, 13, QDate(2024, 5, 1), {1});
    p.Averaged = true;
    p.BuildCombList();
    record(p, 1);
    QVERIFY(!p.DrawnCharts.isEmpty());
    const TFVDrawnChart &chart = p.DrawnCharts[0];
    QCOMPARE(chart.featNo, 1);
    QCOMPARE(chart.samples.size(), 1);   // the 20th only
    // Both days have a mark although the chart has one sample, so days and samples must not be
    // counted as the same thing.
    QCOMPARE(p.DrawnMarks.size(), 2);
    for (const TFVDrawnMark &mark : p.DrawnMarks)
        QVERIFY2(mark.x > chart.left && mark.x < chart.right,
                 qPrintable(QStringLiteral("%1 at %2 mm, chart %3..%4 mm")
                                .arg(QlTDateTime::toDate(mark.date).toString(Qt::ISODate))
                                .arg(mark.x)
                                .arg(chart.left)
                                .arg(chart.right)));
}

QTEST_MAIN(TestFVMonthPrintout)
#include "tst_fvmonthprintout.moc"
