// SPDX-License-Identifier: LicenseRef-Proprietary
// The trend chart printout on the recording canvas, without a window: its
// pages, the charts' samples and limits, the reference sets by index.
#include "trendfixture_film.h"
#include "fvfeatures.h"
#include "fvrecords.h"
#include "fvtrendprintout.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Korv;
using namespace trendfixture;

class TestFVTrendPrintout : public QObject, protected trendfixture::TTrendFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void pages_data();
    void pages();
    void chartsCarrySamplesAndLimits();
    void wholeDaysCount();
    void referenceSetsReadByIndex();
    void oneDayStillShowsItsPoint();
    void valueBeyondTheRangeOnTheEdge();
    void emptyRangePrintsHeaderOnly();
    void featureWithoutValueKeepsEveryDayOnItsChart();
};

void TestFVTrendPrintout::pages_data()
{
    QTest::addColumn<QList<int>>("features");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("expectedPages");
    QTest::addColumn<QList<int>>("firstFeatures");
    // Three reference sets in the range (21, 22 of configuration 11; 23 of 12).
    QTest::newRow("seven features, four a page") << QList<int>{1, 2, 3, 4, 5, 6, 7} << 4 << 6
                                                  << QList<int>{0, 4, 0, 4, 0, 4};
    QTest::newRow("three features, three a page") << QList<int>{1, 3, 8} << 3 << 3 << QList<int>{0, 0, 0};
    QTest::newRow("none selected") << QList<int>{} << 5 << 3 << QList<int>{0, 0, 0};
}

void TestFVTrendPrintout::pages()
{
    QFETCH(QList<int>, features);
    QFETCH(int, perPage);
    QFETCH(int, expectedPages);
    QFETCH(QList<int>, firstFeatures);
    TFVTrendPrintout p;
    choose(p, 3, 12, 11, QDate(2024, 3, 1), QDate(2024, 3, 31), features, perPage);
    p.GenerateLists();
    QCOMPARE(p.CombIDs(), (QList<int32_t>{11, 12}));
    QCOMPARE(p.NomsOf(0)->Count(), 2);
    QCOMPARE(p.NomsOf(0)->Item(0)->ID(), 21);
    QCOMPARE(p.NomsOf(1)->Count(), 1);
    QCOMPARE(p.PageCount(), expectedPages);
    QList<int> first;
    for (const TFVTrendPageEntry &e : p.Pages())
        first.append(e.firstFeature);
    QCOMPARE(first, firstFeatures);
}

void TestFVTrendPrintout::chartsCarrySamplesAndLimits()
{
    TFVTrendPrintout p;
    choose(p, 3, 11, 12, QDate(2024, 3, 1), QDate(2024, 3, 31), {1, 2, 3, 4, 5, 6, 7}, 4);
    p.GenerateLists();
    QCOMPARE(p.PageCount(), 6);

    // Page 2: features 5..7 of set 21, then the next configuration's first
    // feature at the same set index (set 23).
    const QString page2 = record(p, 2).join('\n');
    QCOMPARE(p.DrawnCharts.size(), 4);
    QCOMPARE(p.DrawnCharts[0].featNo, 5);
    QCOMPARE(p.DrawnCharts[2].featNo, 7);
    QCOMPARE(p.DrawnCharts[3].featNo, 1);
    QCOMPARE(p.DrawnCharts[3].nomId, 23);
    QVERIFY(page2.contains(QStringLiteral("\"Seite 2/6\"")));

    // Page 1: D min of set 21. The reading without base plus fog is not
    // plotted; samples sit on whole days.
    record(p, 1);
    QCOMPARE(p.DrawnCharts.size(), 4);
    const TFVDrawnChart &dmin = p.DrawnCharts[0];
    QCOMPARE(dmin.featNo, 1);
    QCOMPARE(dmin.nomId, 21);
    QVERIFY(dmin.title.startsWith(QStringLiteral("D min ( Konfiguration: A Entwickler )")));
    QCOMPARE(dmin.samples.size(), 2);
    QCOMPARE(dmin.samples[0].first, day(2024, 3, 5));
    QCOMPARE(dmin.samples[0].second, 0.20);
    QCOMPARE(dmin.samples[1].second, 0.22);
    QCOMPARE(dmin.limits, TChartLimits(clUpper | clLower));
    QCOMPARE(dmin.upper, dmin.target + 0.10);
    QCOMPARE(dmin.lower, dmin.target - 0.15);

    // Page 3: set 22 has no upper tolerance, page 5 (set 23) no lower one.
    record(p, 3);
    QCOMPARE(p.DrawnCharts[0].nomId, 22);
    QCOMPARE(p.DrawnCharts[0].limits, TChartLimits(clLower));
    QCOMPARE(p.DrawnCharts[0].scaleType, dcsBottomLimit);
    record(p, 5);
    QCOMPARE(p.DrawnCharts[0].nomId, 23);
    QCOMPARE(p.DrawnCharts[0].limits, TChartLimits(clUpper));
    QCOMPARE(p.DrawnCharts[0].scaleType, dcsTopLimit);
}

void TestFVTrendPrintout::wholeDaysCount()
{
    // The reading at 18:30 on the last day counts, the one after midnight
    // does not.
    TFVTrendPrintout p;
    choose(p, 3, 12, 12, QDate(2024, 3, 31), QDate(2024, 3, 31), {1});
    p.GenerateLists();
    QCOMPARE(p.PageCount(), 1);
    record(p, 1);
    QCOMPARE(p.DrawnCharts.size(), 1);
    QCOMPARE(p.DrawnCharts[0].samples.size(), 1);
    QCOMPARE(p.DrawnCharts[0].samples[0].first, day(2024, 3, 31));
}

void TestFVTrendPrintout::referenceSetsReadByIndex()
{
    // The reference sets of a range come from the measurements' print index
    // and the sets' keys: no table is scanned, nothing is sorted aside, and
    // no measurement row is read for it.
    QlQuery plan(QStringLiteral("QuilDB"));
    plan.setSql(QStringLiteral("explain query plan ") + QLatin1String(TFVTrendPrintout::NomsInRangeSql));
    plan.setParam(0, 11);
    plan.setParam(1, 45000.0);
    plan.setParam(2, 46000.0);
    plan.open();
    QStringList steps;
    for (plan.first(); !plan.eof(); plan.next())
        steps.append(plan.field(3).asString());
    const QString text = steps.join(u'\n');
    QVERIFY2(text.contains(QStringLiteral("fvact USING COVERING INDEX fvact_PrnIdx")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("SEARCH fvnom USING INTEGER PRIMARY KEY")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("SCAN")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")), qPrintable(text));
}

void TestFVTrendPrintout::oneDayStillShowsItsPoint()
{
    // Every measurement of the range on one day: one sample, and its mark.
    TFVTrendPrintout p;
    choose(p, 3, 12, 12, QDate(2024, 3, 31), QDate(2024, 3, 31), {1});
    p.GenerateLists();
    const QStringList lines = record(p, 1);
    QCOMPARE(p.DrawnCharts.size(), 1);
    QCOMPARE(p.DrawnCharts[0].samples.size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("ellipse ")).size(), 1);
}

void TestFVTrendPrintout::valueBeyondTheRangeOnTheEdge()
{
    // Group 4 of its own: configuration 13 with set 24 (D min within +0,10
    // and -0,15 of the reference); the second day reads 1,00 more than the
    // reference, far beyond the chart's range. Its point stands on the top
    // edge of the chart's plot with an arrow-head, and nothing of the graph
    // lies outside the plot.
    storeGroup(4, QStringLiteral("Außenstelle"));
    storeComb(13, QStringLiteral("C Entwickler"), 4);
    storeNom(24, 13, 10, 15);
    storeAct(41, 24, 13, day(2024, 5, 2, 9, 0), 0);
    storeAct(42, 24, 13, day(2024, 5, 3, 9, 0), 100);
    storeAct(43, 24, 13, day(2024, 5, 4, 9, 0), 1);

    TFVTrendPrintout p;
    choose(p, 4, 13, 13, QDate(2024, 5, 1), QDate(2024, 5, 31), {1});
    p.GenerateLists();
    const QStringList lines = record(p, 1);
    QCOMPARE(p.DrawnCharts.size(), 1);
    QCOMPARE(p.DrawnCharts[0].samples.size(), 3);
    QVERIFY(p.DrawnCharts[0].samples[1].second > p.DrawnCharts[0].upper + 0.5);

    // The first chart's plot: 14 mm into the printable area (which starts
    // 15 mm down the paper), below its top border of 10 mm.
    const int plotTop = 15 + 14 + 10;
    const QStringList arrows = lines.filter(QRegularExpression(QStringLiteral("^polygon ")));
    QCOMPARE(arrows.size(), 1);
    QCOMPARE(arrows[0].section(u' ', 1, 1).section(u',', 1, 1).toInt(), plotTop);
    // The two other days keep their round marks.
    QCOMPARE(lines.filter(QStringLiteral("ellipse ")).size(), 2);
    // The graph's and the axes' lines (black, one dot) stay at or below
    // the plot's top.
    const QStringList black = lines.filter(QRegularExpression(QStringLiteral("^line .* #000000 w1$")));
    QVERIFY(black.size() >= 4);
    for (const QString &line : black) {
        const QStringList parts = line.split(u' ');
        QVERIFY2(parts[1].section(u',', 1, 1).toDouble() >= plotTop && parts[2].section(u',', 1, 1).toDouble() >= plotTop,
                 qPrintable(line));
    }

    // The page as paper shows it, for a look (QL_PRINT_SAMPLES).
    QImage image(210 * 4, 297 * 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TQlPainterCanvas target(painter);
        TQlMetCanvas canvas(target, 4.0, 4.0, QRectF(20, 15, 180, 267));
        p.PrintPage(canvas, 1, 1);
    }
    QVERIFY(image.save(PrintSampleFolder(m_home) + QStringLiteral("/trendprint-beyond.png")));
}

void TestFVTrendPrintout::emptyRangePrintsHeaderOnly()
{
    TFVTrendPrintout p;
    choose(p, 3, 11, 12, QDate(2023, 1, 1), QDate(2023, 1, 31), {1});
    p.GenerateLists();
    QVERIFY(p.Pages().isEmpty());
    QCOMPARE(p.PageCount(), 1);
    const QString page = record(p, 1).join('\n');
    QVERIFY(p.DrawnCharts.isEmpty());
    QVERIFY(page.contains(QStringLiteral("\"Seite 1/1\"")));
}

// A reading that gives the feature no value (its base step missing) still
// counts for the chart's days: the later reading is drawn on the chart, not
// past the page's right edge.
void TestFVTrendPrintout::featureWithoutValueKeepsEveryDayOnItsChart()
{
    storeGroup(5, QStringLiteral("Nebenstelle"));
    storeComb(14, QStringLiteral("D Entwickler"), 5);
    storeNom(25, 14, 10, 15);
    storeAct(51, 25, 14, day(2024, 5, 6, 9, 0), 0, true);
    storeAct(52, 25, 14, day(2024, 5, 20, 9, 0), 0);

    TFVTrendPrintout p;
    choose(p, 5, 14, 14, QDate(2024, 5, 1), QDate(2024, 5, 31), {1});
    p.GenerateLists();
    const QStringList lines = record(p, 1);
    QCOMPARE(p.DrawnCharts.size(), 1);
    QCOMPARE(p.DrawnCharts[0].samples.size(), 1);   // the 20th only
    // Its mark stands inside the printable area (20 .. 200 mm).
    const QStringList marks = lines.filter(QStringLiteral("ellipse "));
    QCOMPARE(marks.size(), 1);
    const double right = marks[0].section(u' ', 1, 1).section(u',', 2, 2).toDouble();
    QVERIFY2(right <= 200, qPrintable(marks[0]));
}

QTEST_MAIN(TestFVTrendPrintout)
#include "tst_fvtrendprintout.moc"
