// SPDX-License-Identifier: LicenseRef-Proprietary
// The trend chart page: its charts filled from the navigator with the scroll
// range over the measurements' days, the mark moved with the measurement, a
// day's point on the screen, and the vertical zoom. The charts' contents
// themselves are checked without a window in tst_fvtrenddata.
#include "chartfixture_film.h"

#include "datechart.h"
#include "fvnav.h"
#include "fvtrendchart.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace chartfixture;

class TestFVTrendChart : public QObject, protected chartfixture::TChartFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }

    // The page reads the charts' features from the settings, fills its
    // charts and scrolls over the measurements' days; moving to another
    // measurement moves the mark to its day.
    void fillFromMeasurements()
    {
        setUpData(true);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVTrendChart trend;
        trend.resize(700, 500);
        QCOMPARE(QList<int>(trend.GraphFeatures().begin(), trend.GraphFeatures().end()), (QList<int>{0, 1, 7}));
        trend.FillChartGraphs(nav);

        TDateChart *dmin = trend.Chart(0);
        QCOMPARE(dmin->Graph(0)->Count(), 2);
        QCOMPARE(trend.Chart(2)->LowerLimitValue(), 1.05);
        QCOMPARE(dmin->CurrentX(), day(2024, 1, 5));
        QCOMPARE(trend.GraphPosBar()->minimum(), int(day(2024, 1, 1)));
        QCOMPARE(trend.GraphPosBar()->maximum(), int(day(2024, 1, 5)));

        trend.SetCurrentDate(day(2024, 1, 2) + 0.75);
        QCOMPARE(dmin->CurrentX(), day(2024, 1, 2));

        trend.show();
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(trend.grab().save(dir + QStringLiteral("/fvtrendchart.png")));
    }

    // All measurements on one day make one sample; the chart still shows
    // its point.
    void oneDayShowsItsPoint()
    {
        setUpData(false);
        for (int i = 0; i < 2; ++i)
            exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ADeleted) "
                                "values (%1, 100, 11, %2, %3, %4, 0)")
                     .arg(1010 + i)
                     .arg(QString::number(day(2024, 1, 3) + 0.25 + 0.5 * i, 'g', 17))
                     .arg(i + 1)
                     .arg(stepsHex(shifted(4 * i))));
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVTrendChart trend;
        trend.resize(700, 500);
        trend.show();
        QVERIFY(QTest::qWaitForWindowExposed(&trend));
        trend.FillChartGraphs(nav);
        trend.LayoutCharts();
        TDateChart *dmin = trend.Chart(0);
        QCOMPARE(dmin->Graph(0)->Count(), 1);
        dmin->RecalcLimits();
        const int x = dmin->xPix(day(2024, 1, 3));
        const int y = dmin->yPix(0.22);
        QVERIFY(x > dmin->PlotRect().Left && x < dmin->PlotRect().Right);
        const QImage image = trend.ChartWindow()->grab().toImage();
        QVERIFY2(image.pixelColor(x, y).lightness() < 100,
                 qPrintable(image.pixelColor(x, y).name()));
    }

    void withoutMeasurements()
    {
        setUpData(false);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVTrendChart trend;
        trend.FillChartGraphs(nav);
        for (int i = 0; i < TFVTrendChart::ChartCount; ++i)
            QVERIFY(!trend.Chart(i)->HasData());
        QCOMPARE(trend.GraphPosBar()->minimum(), 0);
        QCOMPARE(trend.GraphPosBar()->maximum(), 0);
        QCOMPARE(trend.GraphPosBar()->value(), 0);
    }

    void verticalZoom_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("factor");
        QTest::newRow("form default") << 90 << 1.0;
        QTest::newRow("top") << 10 << 1.8;
        QTest::newRow("bottom") << 180 << 0.1;
    }

    void verticalZoom()
    {
        QFETCH(int, position);
        QFETCH(double, factor);
        TFVTrendChart trend;
        trend.VScaleBar()->setValue(position == 90 ? 100 : 90);
        trend.VScaleBar()->setValue(position);
        for (int i = 0; i < TFVTrendChart::ChartCount; ++i)
            QCOMPARE(trend.Chart(i)->CustYScale(), factor);
    }
};

QTEST_MAIN(TestFVTrendChart)
#include "tst_fvtrendchart.moc"
