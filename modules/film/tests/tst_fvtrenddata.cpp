// SPDX-License-Identifier: LicenseRef-Proprietary
// The trend charts' contents without a window: the features chosen in the
// settings, the samples by day with limits and scale types from the
// reference values, and what a filled chart draws on the recording canvas.
#include "chartfixture_film.h"

#include "datechart.h"
#include "fvnav.h"
#include "fvtrenddata.h"
#include "qlcanvas.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace chartfixture;

namespace {

// Three charts as the trend page starts them.
struct TCharts
{
    // The fill works on plain pointers, so owned keeps the charts alive while charts hands them
    // out in page order. A TCharts must therefore outlive every use of those pointers.
    TCharts()
    {
        for (auto &chart : owned) {
            chart = std::make_unique<TDateChart>();
            FVInitTrendChart(*chart, Qt::white);
            charts.push_back(chart.get());
        }
    }
    std::unique_ptr<TDateChart> owned[3];
    std::vector<TDateChart *> charts;
};

} // namespace

// The filling tests share one order: setUpData first, then a navigator moved to configuration 11,
// then the settings and the fill, because each step reads what the one before it left. The charts
// are created per test, so no graph carries over.
class TestFVTrendData : public QObject, protected chartfixture::TChartFixture
{
    Q_OBJECT

private slots:
    // When this check fails, Qt Test runs none of the test functions, so they may rely on the
    // fixture being up.
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }

    void graphSettings_data()
    {
        QTest::addColumn<int>("num");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("numAfter");
        // A count of zero, or a list shorter than its count, falls back to all three defaults
        // instead of keeping the part that was stored: 2 with only {3} gives {0, 1, 2}. A count
        // above three yields three features but stays 5 in the registry.
        QTest::newRow("absent") << -1 << QList<int>{} << QList<int>{0, 1, 2} << 3;
        QTest::newRow("zero") << 0 << QList<int>{4, 5, 6} << QList<int>{0, 1, 2} << 3;
        QTest::newRow("five is three") << 5 << QList<int>{4, 5, 6} << QList<int>{4, 5, 6} << 5;
        QTest::newRow("two of two") << 2 << QList<int>{3, 7} << QList<int>{3, 7} << 2;
        QTest::newRow("two, one missing") << 2 << QList<int>{3} << QList<int>{0, 1, 2} << 3;
    }

    void graphSettings()
    {
        QFETCH(int, num);
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, expected);
        QFETCH(int, numAfter);
        writeGraphs(num, stored);
        // Reading also repairs the stored settings, so the registry can only be checked after this
        // call.
        const TFVTrendSettings settings = FVReadTrendSettings();
        QCOMPARE(QList<int>(settings.Features.begin(), settings.Features.end()), expected);
        QlRegistry registry;
        QVERIFY(registry.openKey(Key, false));
        QCOMPARE(registry.readInteger(QStringLiteral("NumGraphs"), -1), numAfter);
        // Rows that end at 3 took the defaults, and these must have been written back as well, not
        // just returned.
        if (numAfter == 3 && num != 5)
            QCOMPARE(registry.readInteger(QStringLiteral("Graph2"), -1), 2);
    }

    // Samples by whole day (two measurements of one day are one sample), the
    // deleted measurement left out, limits and scale types from the
    // tolerances, the measurements' days for the scroll range.
    void fillFromMeasurements()
    {
        setUpData(true);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        QCOMPARE(nav.NomID(), 100);
        const TFVTrendSettings settings = FVReadTrendSettings();
        TCharts trend;
        const std::optional<TFVTrendFill> fill =
            FVFillTrendCharts(nav, trend.charts, settings.Features, settings.Averaged, 0);
        // Leaves the test on an empty result, before fill is dereferenced below.
        QVERIFY(fill);

        TDateChart *dmin = trend.charts[0];
        // A text starting with "##" counts as missing from the language; the title then falls back
        // to the feature's number counted from 1, so feature 0 is "Merkmal 1".
        QCOMPARE(dmin->Title(), GetLText(118).startsWith(QLatin1String("##")) ? QStringLiteral("Merkmal 1") : GetLText(118));
        QCOMPARE(dmin->TargetValue(), 0.20);
        QCOMPARE(dmin->UpperLimitValue(), 0.25);
        QCOMPARE(dmin->LowerLimitValue(), 0.15);
        QCOMPARE(dmin->Limits(), TChartLimits(clUpper) | clLower);
        QCOMPARE(dmin->ScaleType(), dcsBothLimits);
        const TChartGraph *g = dmin->Graph(0);
        QCOMPARE(g->Count(), 2);
        QCOMPARE(g->Sample(0)->Date(), day(2024, 1, 2));
        QCOMPARE(g->Sample(0)->Count(), 2);
        QCOMPARE(g->Sample(0)->Min(), 0.20);
        QCOMPARE(g->Sample(0)->Max(), 0.24);
        QCOMPARE(g->Sample(1)->Date(), day(2024, 1, 5));
        QCOMPARE(g->Sample(1)->Average(), 0.22);
        // The axis starts one day before the first sample of 2 January, while fill->Earliest below
        // stays on the sample's own day.
        QCOMPARE(dmin->XStartValue(), day(2024, 1, 1));
        QCOMPARE(dmin->CurrentX(), day(2024, 1, 5));
        QVERIFY(dmin->PaintAverage());

        // Charts are indexed by position in the settings, not by feature number.
        TDateChart *speed = trend.charts[2];
        QCOMPARE(speed->Limits(), TChartLimits(clLower));
        QCOMPARE(speed->LowerLimitValue(), 1.05);
        QCOMPARE(speed->ScaleType(), dcsBottomLimit);
        QCOMPARE(speed->Graph(0)->Sample(1)->Average(), 1.12);

        QCOMPARE(fill->Earliest, day(2024, 1, 2));
        QCOMPARE(fill->Latest, day(2024, 1, 5));
        // Rows counts measurements, not days: two on 2 January and one on 5 January make 3 rows
        // but 2 samples.
        QCOMPARE(fill->Rows, 3);
        QCOMPARE(fill->Current, day(2024, 1, 5));

        // What chart 0 draws: the limit and target labels at their heights,
        // the title.
        dmin->SetBounds({0, 0, 600, 200});
        // The bounds have to be set by now, and PlotRect and yPix are read only after this, so
        // that they match what was painted.
        dmin->RecalcLimits();
        TQlRecordingCanvas canvas(QSize(600, 200));
        dmin->Paint(canvas);
        const QStringList lines = canvas.lines();
        // The quotes make the filter match the whole text, so "0,20" is not found inside a longer
        // label, and each label must be drawn exactly once.
        for (const char *label : {"0,25", "0,20", "0,15"})
            QVERIFY2(lines.filter(QStringLiteral("\"%1\"").arg(QLatin1String(label))).size() == 1, label);
        QVERIFY(!lines.filter(QStringLiteral("\"%1\"").arg(dmin->Title())).isEmpty());
        const TQlChartRect plot = dmin->PlotRect();
        const int yUpper = dmin->yPix(0.25);
        // %2 stands for both heights, so only a horizontal line across the full plot matches; the
        // trailing space keeps a y of 30 from matching 300.
        QVERIFY(!lines.filter(QStringLiteral("line %1,%2 %3,%2 ").arg(plot.Left).arg(yUpper).arg(plot.Right)).isEmpty());
    }

    void withoutMeasurements()
    {
        setUpData(false);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TCharts trend;
        const std::optional<TFVTrendFill> fill = FVFillTrendCharts(nav, trend.charts, {0, 1, 7}, true, 0);
        // No measurements is still a successful fill, with zero rows, and not an empty optional.
        QVERIFY(fill);
        QCOMPARE(fill->Rows, 0);
        for (const TDateChart *chart : trend.charts)
            QVERIFY(!chart->HasData());
    }

    // Two graphs configured: the third chart keeps its initial settings.
    void twoGraphs()
    {
        // The order is swapped on purpose of the check: the first chart must show feature 1 with
        // target 3.50, not feature 0 with 0.20.
        setUpData(true, 2, {1, 0});
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        const TFVTrendSettings settings = FVReadTrendSettings();
        TCharts trend;
        FVFillTrendCharts(nav, trend.charts, settings.Features, settings.Averaged, 0);
        QCOMPARE(trend.charts[0]->TargetValue(), 3.50);
        QCOMPARE(trend.charts[0]->UpperLimitValue(), 3.70);
        QVERIFY(trend.charts[1]->HasData());
        QVERIFY(!trend.charts[2]->HasData());
        // Three charts meet two features here, so the last one still has the values it had when
        // TCharts was built.
        QCOMPARE(trend.charts[2]->TargetValue(), 3.25);
        QCOMPARE(trend.charts[2]->ScaleType(), dcsBothLimits);
    }
};

QTEST_MAIN(TestFVTrendData)
#include "tst_fvtrenddata.moc"
