// SPDX-License-Identifier: LicenseRef-Proprietary
// The time chart: its data model, the scaling of dates and values to device
// coordinates, and what it draws, recorded call by call. The recording canvas
// measures every character 6 wide and every line 13 high, so each expected
// position below is worked out by hand from the chart's rules.
#include <QTest>

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>
#include <limits>

#include "datechart.h"
#include "qlcanvas.h"
#include "qltdatetime.h"

Q_DECLARE_METATYPE(TDCScaleType)

namespace {

// 1 March 2024, so that days 1, 2, 3 after it read "02.03.", "03.03.", "04.03.".
const double Start = QlTDateTime::fromDate(QDate(2024, 3, 1));

// Bounds 200 x 140 with the default border (50, 0, 0, 20): plot 50..200 x
// 0..120, 120 high. Limits 0..10 around target 5 with overhang 0.1 give 10
// pixels per unit and an offset of -10, so yPix(v) = 110 - 10 v. Samples 4,
// 6, 5 on the three days after the start lie at x 63, 76, 89; the current day
// is the second of them.
void setUpSmallChart(TDateChart &chart)
{
    chart.SetBounds({0, 0, 200, 140});
    chart.SetGraphBGColor(QlColorFromBGR(0xF0F0F0));
    chart.SetScaleType(dcsBothLimits);
    chart.SetUpperLimitValue(10);
    chart.SetLowerLimitValue(0);
    chart.SetTargetValue(5);
    chart.SetXStartValue(Start);
    chart.SetCurrentX(Start + 2);
    chart.AddSample(Start + 1, 4);
    chart.AddSample(Start + 2, 6);
    chart.AddSample(Start + 3, 5);
    chart.RecalcLimits();
}

QStringList recordPaint(TDateChart &chart, const QSize &size = QSize(200, 140))
{
    TQlRecordingCanvas canvas(size);
    chart.Paint(canvas);
    return canvas.lines();
}

QStringList recordPrint(TDateChart &chart, const QSize &size = QSize(200, 140))
{
    TQlRecordingCanvas canvas(size);
    chart.Print(canvas);
    return canvas.lines();
}

QStringList matching(const QStringList &lines, const QString &pattern)
{
    return lines.filter(QRegularExpression(pattern));
}

// x of every vertical line in the given colour.
QList<int> verticalLines(const QStringList &lines, const QString &colour)
{
    QList<int> xs;
    const QRegularExpression re(QStringLiteral("^line (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+) ") + colour);
    for (const QString &line : lines) {
        const auto m = re.match(line);
        if (m.hasMatch() && m.captured(1) == m.captured(3))
            xs << m.captured(1).toInt();
    }
    return xs;
}

}

class TestDateChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void defaults();
    void startDatesAreTheCalendarDays();
    void chartLineKeepsBothColourFormsInStep();
    void sampleValues_data();
    void sampleValues();
    void sampleIndexesOutOfRange();
    void addSampleMergesExactDatesOnly();
    void addSampleFindsItsDateInAnyOrder_data();
    void addSampleFindsItsDateInAnyOrder();
    void addSampleIgnoresInvalidGraph();
    void graphExtremes();
    void clearKeepsSettings();

    void recalcLimits_data();
    void recalcLimits();
    void xPix_data();
    void xPix();
    void yPix_data();
    void yPix();
    void valueAtInvertsPix();
    void zeroScalesAnswerTheirOrigin_data();
    void zeroScalesAnswerTheirOrigin();

    void paintSmallChart();
    void printSmallChart();
    void segmentReachesPlot_data();
    void segmentReachesPlot();
    void rangeModeDrawsMaxMinAndBar();
    void printedMarksAreEllipses();
    void gridLinesEveryLabelStep();
    void singleSample();
    void noBottomBorderNoDateLabels();
    void upperLineWithoutLimitShowsMaximum();
    void noTargetNoLines_data();
    void noTargetNoLines();
    void titleAtTopLeftOfSurface();
    void emptyChartDraws();
    void unusableDayStepDrawsNoLabels_data();
    void unusableDayStepDrawsNoLabels();

    void bitmapPixels();
    void valueOutsideRangeStandsOnTheEdge();
    void linesOutsideRangeStandOnTheEdge();
};

void TestDateChart::initTestCase()
{
    // Value labels follow the user's locale: thousands separators, 2 decimals.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestDateChart::defaults()
{
    TDateChart chart;
    QCOMPARE(chart.CustYScale(), 1.0);
    QCOMPARE(chart.CustXScale(), 1.0);
    QCOMPARE(chart.Bounds(), (TQlChartRect{0, 0, 0, 0}));
    QCOMPARE(chart.Border(), (TQlChartRect{50, 0, 0, 20}));
    QCOMPARE(chart.ScaleType(), dcsMaxValues);
    QCOMPARE(chart.MaxValue(), -2147483647.0);
    QCOMPARE(chart.MinValue(), 2147483647.0);
    QCOMPARE(chart.BGColor(), QColor(255, 255, 255));
    QCOMPARE(chart.GraphBGColor(), QColor(255, 255, 255));
    QCOMPARE(chart.AxisPen().Color(), QColor(0, 0, 0));
    QCOMPARE(chart.GridPen().Color(), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(chart.TargetPen().Color(), QColor(0, 0x80, 0));
    QCOMPARE(chart.LimitPen().Color(), QColor(255, 0, 0));
    QCOMPARE(chart.LimitPen().Width(), 1);
    QCOMPARE(chart.CurrentMarkColor(), QColor(0, 0, 255, 0x20));
    QCOMPARE(chart.Limits(), TChartLimits(clUpper) | clLower);
    QCOMPARE(chart.PaintTarget(), true);
    QCOMPARE(chart.XStep(), 13.0);
    QCOMPARE(chart.ScaleOverhang(), 0.1);
    QCOMPARE(chart.DataPointSize(), 2);
    QCOMPARE(chart.PaintAverage(), true);
    QCOMPARE(chart.PaintPoints(), false);
    QCOMPARE(chart.DrawXDescription(), true);
    QCOMPARE(chart.DrawTitle(), false);
    QCOMPARE(chart.DrawXGrid(), false);
    QCOMPARE(chart.Font().family(), QStringLiteral("Ms Sans Serife"));
    QCOMPARE(chart.Font().pointSize(), 8);
    QCOMPARE(chart.YScale(), 1.0);
    QCOMPARE(chart.YOffset(), 0);
    QCOMPARE(chart.GraphCount(), 1);
    QCOMPARE(chart.Graph(0)->Count(), 0);
    QCOMPARE(chart.Graph(0)->GraphPen().Color(), QColor(0, 0, 0));
    QVERIFY(!chart.HasData());
}

void TestDateChart::startDatesAreTheCalendarDays()
{
    QCOMPARE(QL_CHART_START_LAST_DATE, QlTDateTime::fromDate(QDate(1900, 1, 1)));
    QCOMPARE(QL_CHART_START_FIRST_DATE, QlTDateTime::fromDate(QDate(3000, 1, 1)));
    TDateChart chart;
    QCOMPARE(chart.FirstDate(), QL_CHART_START_FIRST_DATE);
    QCOMPARE(chart.LastDate(), QL_CHART_START_LAST_DATE);
}

void TestDateChart::chartLineKeepsBothColourFormsInStep()
{
    TChartLine line;
    line.SetColor32(QColor(10, 20, 30, 40));
    QCOMPARE(line.Color32(), QColor(10, 20, 30, 40));
    QCOMPARE(line.Color(), QColor(10, 20, 30));
    QCOMPARE(QlColorToBGR(line.Color()), 0x1E140Au);

    // A Windows colour has no alpha: it becomes opaque in both forms.
    line.SetColor(QColor(1, 2, 3, 4));
    QCOMPARE(line.Color32(), QColor(1, 2, 3, 255));

    line.SetWidth(4);
    QCOMPARE(line.GetPen().width(), 4);
    QCOMPARE(line.GetPen().color(), QColor(1, 2, 3));
    QCOMPARE(line.GetPen().style(), Qt::SolidLine);

    // A pen given by SetPen stands until the colour or the width changes.
    line.SetPen(QPen(Qt::green, 9));
    QCOMPARE(line.GetPen().width(), 9);
    line.SetStyle(lsSolid);
    QCOMPARE(line.GetPen().width(), 9);
    line.SetWidth(2);
    QCOMPARE(line.GetPen().width(), 2);
    QCOMPARE(line.GetPen().color(), QColor(1, 2, 3));
}

void TestDateChart::sampleValues_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("max");

    QTest::newRow("one value") << QList<double>{3.25} << 3.25 << 3.25 << 3.25;
    QTest::newRow("two values") << QList<double>{3.0, 3.5} << 3.0 << 3.25 << 3.5;
    QTest::newRow("negative values") << QList<double>{-4.0, -1.0, -1.0} << -4.0 << -2.0 << -1.0;
}

void TestDateChart::sampleValues()
{
    QFETCH(QList<double>, values);
    QFETCH(double, min);
    QFETCH(double, average);
    QFETCH(double, max);

    TChartSample sample(Start, values.first());
    for (qsizetype i = 1; i < values.size(); ++i)
        sample.AddValue(values.at(i));
    QCOMPARE(sample.Count(), int(values.size()));
    QCOMPARE(sample.Min(), min);
    QCOMPARE(sample.Average(), average);
    QCOMPARE(sample.Max(), max);
    QCOMPARE(sample.Date(), Start);
}

void TestDateChart::sampleIndexesOutOfRange()
{
    TChartSample sample(Start, 2.0);
    sample.AddValue(4.0);
    sample.SetValues(2, 100.0);
    sample.SetValues(-1, 100.0);
    QCOMPARE(sample.Count(), 2);
    QCOMPARE(sample.Max(), 4.0);
    QCOMPARE(sample.GetValues(2), 0.0);
    QCOMPARE(sample.GetValues(-1), 0.0);

    sample.SetValues(0, 8.0);
    QCOMPARE(sample.GetValues(0), 8.0);
    QCOMPARE(sample.Min(), 4.0);
    QCOMPARE(sample.Average(), 6.0);
    QCOMPARE(sample.Max(), 8.0);
}

void TestDateChart::addSampleMergesExactDatesOnly()
{
    TDateChart chart;
    chart.AddSample(Start, 3.0);
    chart.AddSample(Start, 4.0);
    chart.AddSample(Start + 0.25, 9.0);   // same day, other time: a sample of its own

    const TChartGraph *graph = chart.Graph(0);
    QCOMPARE(graph->Count(), 2);
    QCOMPARE(graph->Sample(0)->Count(), 2);
    QCOMPARE(graph->Sample(0)->Average(), 3.5);
    QCOMPARE(graph->Sample(1)->Average(), 9.0);
    QCOMPARE(graph->FindSample(Start + 0.25), graph->Sample(1));
    QCOMPARE(graph->FindSample(Start + 0.5), nullptr);
}

void TestDateChart::addSampleFindsItsDateInAnyOrder_data()
{
    QTest::addColumn<QList<double>>("days");       // offsets from Start, in the order added
    QTest::addColumn<QList<int>>("counts");        // values per sample, in the order of the samples
    QTest::newRow("ascending") << QList<double>{0, 1, 1, 2, 5, 5, 5} << QList<int>{1, 2, 1, 3};
    QTest::newRow("back to an earlier day") << QList<double>{0, 1, 2, 1, 0, 3} << QList<int>{2, 2, 1, 1};
    QTest::newRow("descending") << QList<double>{3, 2, 1, 2, 3} << QList<int>{2, 2, 1};
    QTest::newRow("one day") << QList<double>{4, 4, 4} << QList<int>{3};
}

void TestDateChart::addSampleFindsItsDateInAnyOrder()
{
    QFETCH(QList<double>, days);
    QFETCH(QList<int>, counts);
    TDateChart chart;
    for (double d : days)
        chart.AddSample(Start + d, d);
    const TChartGraph *graph = chart.Graph(0);
    QCOMPARE(graph->Count(), counts.size());
    for (int i = 0; i < graph->Count(); ++i) {
        QCOMPARE(graph->Sample(i)->Count(), counts.at(i));
        QCOMPARE(graph->FindSample(graph->Sample(i)->Date()), graph->Sample(i));
    }
    QCOMPARE(graph->FindSample(Start - 1), nullptr);
    QCOMPARE(graph->FindSample(Start + 10), nullptr);
    QCOMPARE(graph->FindSample(Start + 0.5), nullptr);
}

void TestDateChart::addSampleIgnoresInvalidGraph()
{
    TDateChart chart;
    chart.AddSample(-1, Start, 1.0);
    chart.AddSample(1, Start, 1.0);
    QVERIFY(!chart.HasData());

    QCOMPARE(chart.AddGraph(QStringLiteral("second")), 1);
    chart.AddSample(1, Start, 1.0);
    QCOMPARE(chart.Graph(1)->Count(), 1);
    QCOMPARE(chart.Graph(1)->Title(), QStringLiteral("second"));
    QCOMPARE(chart.Graph(0)->Count(), 0);
    QCOMPARE(chart.Graph(2), nullptr);
    QVERIFY(chart.HasData());
}

void TestDateChart::graphExtremes()
{
    TDateChart chart;
    chart.AddSample(Start + 2, 5.0);
    chart.AddSample(Start + 1, 1.0);
    chart.AddSample(Start + 1, 3.0);   // the day's average 2 counts, not its minimum 1

    // Adding through the chart leaves the extremes to RecalcLimits.
    QCOMPARE(chart.Graph(0)->MaxValue(), QL_CHART_START_MAX_VALUE);
    QCOMPARE(chart.Graph(0)->FirstDate(), QL_CHART_START_FIRST_DATE);

    const int second = chart.AddGraph(QString());
    chart.AddSample(second, Start + 9, -4.0);
    chart.RecalcLimits();
    QCOMPARE(chart.Graph(0)->MaxValue(), 5.0);
    QCOMPARE(chart.Graph(0)->MinValue(), 2.0);
    QCOMPARE(chart.Graph(0)->FirstDate(), Start + 1);
    QCOMPARE(chart.Graph(0)->LastDate(), Start + 2);
    QCOMPARE(chart.MaxValue(), 5.0);
    QCOMPARE(chart.MinValue(), -4.0);
    QCOMPARE(chart.FirstDate(), Start + 1);
    QCOMPARE(chart.LastDate(), Start + 9);

    // A graph's own AddSample widens at once; its plain Add does not.
    TChartGraph graph;
    graph.Add(std::make_unique<TChartSample>(Start, 7.0));
    QCOMPARE(graph.MaxValue(), QL_CHART_START_MAX_VALUE);
    graph.AddSample(std::make_unique<TChartSample>(Start + 1, 6.0));
    QCOMPARE(graph.MaxValue(), 6.0);
    QCOMPARE(graph.LastDate(), Start + 1);
    graph.RecalcLimits();
    QCOMPARE(graph.MaxValue(), 7.0);
    QCOMPARE(graph.FirstDate(), Start);
}

void TestDateChart::clearKeepsSettings()
{
    TDateChart chart;
    chart.SetTargetValue(3.25);
    chart.AddGraph(QStringLiteral("x"));
    chart.AddSample(Start, 1.0);
    chart.RecalcLimits();
    chart.Clear();
    QCOMPARE(chart.GraphCount(), 1);
    QCOMPARE(chart.Graph(0)->Count(), 0);
    QVERIFY(!chart.HasData());
    QCOMPARE(chart.MaxValue(), QL_CHART_START_MAX_VALUE);
    QCOMPARE(chart.MinValue(), QL_CHART_START_MIN_VALUE);
    QCOMPARE(chart.LastDate(), QL_CHART_START_LAST_DATE);
    QCOMPARE(chart.FirstDate(), QL_CHART_START_FIRST_DATE);
    QCOMPARE(chart.TargetValue(), 3.25);
}

void TestDateChart::recalcLimits_data()
{
    QTest::addColumn<TDCScaleType>("scaleType");
    QTest::addColumn<QList<double>>("samples");   // one per day
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("overhang");
    QTest::addColumn<int>("plotHeight");
    QTest::addColumn<double>("yScale");
    QTest::addColumn<double>("centre");
    QTest::addColumn<int>("yOffset");

    QTest::newRow("both limits, target midway")
        << dcsBothLimits << QList<double>{} << 10.0 << 0.0 << 5.0 << 0.1 << 120 << 10.0 << 5.0 << -10;
    QTest::newRow("both limits, target off centre")
        << dcsBothLimits << QList<double>{} << 10.0 << 0.0 << 8.0 << 0.1 << 120 << 10.0 << 8.0 << 20;
    QTest::newRow("both limits, samples outside them")
        << dcsBothLimits << QList<double>{100.0, -50.0} << 10.0 << 0.0 << 5.0 << 0.1 << 120 << 10.0 << 5.0 << -10;
    QTest::newRow("max values")
        << dcsMaxValues << QList<double>{2.0, 4.0, 6.0} << 10.0 << 0.0 << 5.0 << 0.1 << 120 << 25.0 << 4.0 << 40;
    QTest::newRow("reference without a value: the samples' range")
        << dcsBothLimits << QList<double>{2.0, 4.0, 6.0} << 10.0 << 0.0 << -0.01 << 0.1 << 120 << 25.0 << 4.0 << 40;
    QTest::newRow("top limit")
        << dcsTopLimit << QList<double>{2.0, 4.0} << 10.0 << 0.0 << 5.0 << 0.1 << 120 << 12.5 << 6.0 << 15;
    QTest::newRow("bottom limit")
        << dcsBottomLimit << QList<double>{4.0, 6.0} << 10.0 << 1.0 << 5.0 << 0.1 << 120 << 20.0 << 3.5 << 10;
    QTest::newRow("all samples equal: span 1")
        << dcsMaxValues << QList<double>{3.0, 3.0, 3.0} << 10.0 << 0.0 << 5.0 << 0.1 << 120 << 100.0 << 3.0 << 240;
    QTest::newRow("single sample: span 1")
        << dcsMaxValues << QList<double>{7.0} << 10.0 << 0.0 << 5.0 << 0.1 << 120 << 100.0 << 7.0 << 640;
    // The start extremes stay: a negative span turns the value axis over.
    QTest::newRow("empty chart, max values")
        << dcsMaxValues << QList<double>{} << 10.0 << 0.0 << 5.0 << 0.1 << 120 << -2.3283064376228985e-08 << 0.0
        << -60;
    QTest::newRow("empty chart, both limits")
        << dcsBothLimits << QList<double>{} << 3.35 << 3.15 << 3.25 << 0.2 << 120 << 428.5714285714282 << 3.25
        << 1333;
    QTest::newRow("overhang cancels the range: one unit per pixel")
        << dcsBothLimits << QList<double>{} << 10.0 << 0.0 << 5.0 << -0.5 << 120 << 1.0 << 5.0 << 5;
    QTest::newRow("plot without height")
        << dcsBothLimits << QList<double>{} << 10.0 << 0.0 << 5.0 << 0.1 << 0 << 0.0 << 5.0 << 0;
}

void TestDateChart::recalcLimits()
{
    QFETCH(TDCScaleType, scaleType);
    QFETCH(QList<double>, samples);
    QFETCH(double, upper);
    QFETCH(double, lower);
    QFETCH(double, target);
    QFETCH(double, overhang);
    QFETCH(int, plotHeight);
    QFETCH(double, yScale);
    QFETCH(double, centre);
    QFETCH(int, yOffset);

    TDateChart chart;
    chart.SetBounds({0, 0, 200, 20 + plotHeight});
    chart.SetScaleType(scaleType);
    chart.SetUpperLimitValue(upper);
    chart.SetLowerLimitValue(lower);
    chart.SetTargetValue(target);
    chart.SetScaleOverhang(overhang);
    for (qsizetype i = 0; i < samples.size(); ++i)
        chart.AddSample(Start + double(i), samples.at(i));
    chart.RecalcLimits();

    QCOMPARE(chart.YScale(), yScale);
    QCOMPARE(chart.CenterYValue(), centre);
    QCOMPARE(chart.YOffset(), yOffset);
}

void TestDateChart::xPix_data()
{
    QTest::addColumn<double>("xStep");
    QTest::addColumn<double>("custXScale");
    QTest::addColumn<int>("boundsLeft");
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("x");

    // Start date 100, border left 50.
    QTest::newRow("one day at 13 pixels") << 13.0 << 1.0 << 0 << 101.0 << 63;
    QTest::newRow("bounds moved right") << 13.0 << 1.0 << 10 << 101.0 << 73;
    QTest::newRow("zoomed twice") << 13.0 << 2.0 << 0 << 101.0 << 76;
    QTest::newRow("the start date") << 13.0 << 1.0 << 0 << 100.0 << 50;
    QTest::newRow("before the start") << 13.0 << 1.0 << 0 << 99.0 << 37;
    QTest::newRow("half a pixel rounds down to even") << 13.0 << 1.0 << 0 << 100.5 << 56;
    QTest::newRow("half a pixel rounds up to even") << 13.0 << 1.0 << 0 << 101.5 << 70;
    QTest::newRow("time of day") << 10.0 << 1.0 << 0 << 100.25 << 52;
}

void TestDateChart::xPix()
{
    QFETCH(double, xStep);
    QFETCH(double, custXScale);
    QFETCH(int, boundsLeft);
    QFETCH(double, date);
    QFETCH(int, x);

    TDateChart chart;
    chart.SetBounds({boundsLeft, 0, 400, 140});
    chart.SetXStartValue(100.0);
    chart.SetXStep(xStep);
    chart.SetCustXScale(custXScale);
    QCOMPARE(chart.xPix(date), x);
}

void TestDateChart::yPix_data()
{
    QTest::addColumn<double>("custYScale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("y");

    // Limits 0..10, target 5, overhang 0.1, plot 0..120: 10 pixels per unit.
    QTest::newRow("upper limit plus overhang: top edge") << 1.0 << 11.0 << 0;
    QTest::newRow("lower limit minus overhang: bottom edge") << 1.0 << -1.0 << 120;
    QTest::newRow("upper limit") << 1.0 << 10.0 << 10;
    QTest::newRow("target in the middle") << 1.0 << 5.0 << 60;
    QTest::newRow("half a pixel rounds down to even") << 1.0 << 5.25 << 58;
    QTest::newRow("half a pixel rounds up to even") << 1.0 << 5.75 << 52;
    QTest::newRow("zoom 2 keeps the centre") << 2.0 << 5.0 << 60;
    QTest::newRow("zoom 2 doubles the distance") << 2.0 << 10.0 << -40;
    QTest::newRow("zoom 0.5 halves the distance") << 0.5 << 10.0 << 35;
    QTest::newRow("far above the limits") << 1.0 << 100.0 << -890;
}

void TestDateChart::yPix()
{
    QFETCH(double, custYScale);
    QFETCH(double, value);
    QFETCH(int, y);

    TDateChart chart;
    chart.SetBounds({0, 0, 200, 140});
    chart.SetScaleType(dcsBothLimits);
    chart.SetUpperLimitValue(10);
    chart.SetLowerLimitValue(0);
    chart.SetTargetValue(5);
    chart.SetCustYScale(custYScale);
    chart.RecalcLimits();
    QCOMPARE(chart.yPix(value), y);
}

void TestDateChart::valueAtInvertsPix()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.SetCustXScale(2.0);
    chart.SetCustYScale(1.5);
    for (int day = -3; day <= 10; ++day)
        QCOMPARE(chart.xValueAt(chart.xPix(Start + day), 0), Start + day);
    for (double v = -2.0; v <= 12.0; v += 0.4)
        QCOMPARE(chart.yValueAt(0, chart.yPix(v)), 5.0 + std::round((v - 5.0) * 15.0) / 15.0);
}

void TestDateChart::zeroScalesAnswerTheirOrigin_data()
{
    QTest::addColumn<double>("xStep");
    QTest::addColumn<double>("custXScale");
    QTest::addColumn<double>("custYScale");
    QTest::addColumn<int>("plotHeight");
    QTest::addColumn<double>("dayAtX63");
    QTest::addColumn<double>("valueAtY10");

    QTest::newRow("regular scales") << 13.0 << 1.0 << 1.0 << 120 << Start + 1 << 10.0;
    QTest::newRow("no step per day: the start date") << 0.0 << 1.0 << 1.0 << 120 << Start << 10.0;
    QTest::newRow("no horizontal zoom: the start date") << 13.0 << 0.0 << 1.0 << 120 << Start << 10.0;
    QTest::newRow("plot without height: the centre value") << 13.0 << 1.0 << 1.0 << 0 << Start + 1 << 5.0;
    QTest::newRow("no vertical zoom: the centre value") << 13.0 << 1.0 << 0.0 << 120 << Start + 1 << 5.0;
}

void TestDateChart::zeroScalesAnswerTheirOrigin()
{
    QFETCH(double, xStep);
    QFETCH(double, custXScale);
    QFETCH(double, custYScale);
    QFETCH(int, plotHeight);
    QFETCH(double, dayAtX63);
    QFETCH(double, valueAtY10);

    TDateChart chart;
    chart.SetBounds({0, 0, 200, 20 + plotHeight});
    chart.SetScaleType(dcsBothLimits);
    chart.SetUpperLimitValue(10);
    chart.SetLowerLimitValue(0);
    chart.SetTargetValue(5);
    chart.SetXStartValue(Start);
    chart.SetXStep(xStep);
    chart.SetCustXScale(custXScale);
    chart.SetCustYScale(custYScale);
    chart.RecalcLimits();
    QCOMPARE(chart.xValueAt(63, 10), dayAtX63);
    QCOMPARE(chart.yValueAt(63, 10), valueAtY10);
    QVERIFY(std::isfinite(chart.xValueAt(0, 0)));
    QVERIFY(std::isfinite(chart.yValueAt(0, 0)));
}

void TestDateChart::paintSmallChart()
{
    TDateChart chart;
    setUpSmallChart(chart);
    const QStringList expected{
        // backgrounds, axes, limits and target
        "fill 0,0,200,140 #ffffff",
        "fill 50,0,200,120 #f0f0f0",
        "line 50,0 50,120 #000000 w1",
        "line 50,120 200,120 #000000 w1",
        "line 50,10 200,10 #ff0000 w1",
        "line 50,110 200,110 #ff0000 w1",
        "line 50,60 200,60 #008000 w1",
        // the graph
        "line 63,70 76,50 #000000 w1",
        "line 76,50 89,60 #000000 w1",
        // the current day, from xPix(day - 0.5) = 69.5 -> 70 to xPix(day + 0.5) = 82.5 -> 82
        "fill 70,0,82,120 #200000ff",
        // margins cleared: left and bottom (right and top are 0 wide)
        "fill 0,0,50,140 #ffffff",
        "fill 0,121,200,140 #ffffff",
        // value labels right-aligned 4 left of the axis, centred on their lines
        "text 22,54 \"5,00\" #000000",
        "text 16,4 \"10,00\" #000000",
        "text 22,104 \"0,00\" #000000",
        "fill 0,121,200,140 #ffffff",
        // date labels: spacing round(13 * 4 / 5) = 10, so one a day, up to the last sample
        "fill 0,121,200,141 #ffffff",
        "clip 0,121,200,141",
        "text 58,139 \"02.03.\" #000000 a90",
        "text 71,139 \"03.03.\" #000000 a90",
        "text 84,139 \"04.03.\" #000000 a90",
        "noclip",
        "fill 70,120,82,140 #200000ff",
    };
    QCOMPARE(recordPaint(chart), expected);
}

void TestDateChart::printSmallChart()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.AxisPen().SetWidth(3);
    chart.Graph(0)->GraphPen().SetWidth(2);
    // Turned labels hang from a blank below the axis, centred on their day by
    // half the text height: x = xPix - 6, end at y = 120 + 6, start 36 lower.
    const QStringList dateLabels{
        "text 57,162 \"02.03.\" #000000 a90",
        "text 70,162 \"03.03.\" #000000 a90",
        "text 83,162 \"04.03.\" #000000 a90",
    };
    QStringList expected{
        "line 50,0 50,120 #000000 w3",
        "line 50,120 200,120 #000000 w3",
        "line 50,10 200,10 #ff0000 w1",
        "line 50,110 200,110 #ff0000 w1",
        "line 50,60 200,60 #008000 w1",
    };
    expected << dateLabels;
    expected << QStringList{
        "clip 50,0,200,120",
        "line 63,70 76,50 #000000 w2",
        "line 76,50 89,60 #000000 w2",
        "noclip",
        // a blank appended to each value label
        "text 16,54 \"5,00 \" #000000",
        "text 10,4 \"10,00 \" #000000",
        "text 16,104 \"0,00 \" #000000",
    };
    expected << dateLabels;
    QCOMPARE(recordPrint(chart), expected);
}

void TestDateChart::segmentReachesPlot_data()
{
    QTest::addColumn<double>("firstDay");
    QTest::addColumn<double>("secondDay");
    QTest::addColumn<bool>("drawn");

    // Ten pixels a day from the plot's left edge at 50; its right edge is 200.
    QTest::newRow("both left of the plot") << -8.0 << -1.0 << false;
    QTest::newRow("from the left into the plot") << -1.0 << 3.0 << true;
    QTest::newRow("ending on the left edge") << -1.0 << 0.0 << true;
    QTest::newRow("across the whole plot") << -1.0 << 16.0 << true;
    QTest::newRow("starting on the right edge") << 15.0 << 20.0 << true;
    QTest::newRow("both right of the plot") << 16.0 << 20.0 << false;
}

void TestDateChart::segmentReachesPlot()
{
    QFETCH(double, firstDay);
    QFETCH(double, secondDay);
    QFETCH(bool, drawn);

    TDateChart chart;
    chart.SetBounds({0, 0, 200, 140});
    chart.SetXStep(10);
    chart.SetXStartValue(Start);
    chart.SetPaintPoints(true);
    chart.Graph(0)->GraphPen().SetColor(QColor(0, 0, 255));
    chart.AddSample(Start + firstDay, 1.0);
    chart.AddSample(Start + secondDay, 2.0);
    chart.RecalcLimits();

    const QStringList painted = recordPaint(chart);
    QCOMPARE(matching(painted, "^line .* #0000ff w1$").size(), drawn ? 1 : 0);
    // Marks are drawn whether or not the segment is.
    QCOMPARE(matching(painted, "^fill .* #0000ff$").size(), 2);

    const QStringList printed = recordPrint(chart);
    QCOMPARE(matching(printed, "^line .* #0000ff w1$").size(), drawn ? 1 : 0);
    QCOMPARE(matching(printed, "^ellipse ").size(), 2);
}

void TestDateChart::rangeModeDrawsMaxMinAndBar()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.Clear();
    chart.Graph(0)->GraphPen().SetColor(QColor(0, 0, 255));
    chart.AddSample(Start + 1, 2);
    chart.AddSample(Start + 1, 4);
    chart.AddSample(Start + 2, 6);
    chart.SetPaintAverage(false);
    chart.SetPaintPoints(true);
    chart.RecalcLimits();

    // yPix: 4 -> 70, 2 -> 90, 6 -> 50; marks are squares of twice the point size.
    const QStringList expected{
        "line 63,70 76,50 #0000ff w1",
        "line 63,90 76,50 #0000ff w1",
        "line 63,90 63,70 #0000ff w1",
        "fill 61,68,65,72 #0000ff",
        "fill 61,88,65,92 #0000ff",
        "fill 74,48,78,52 #0000ff",
        "fill 74,48,78,52 #0000ff",
    };
    QCOMPARE(matching(recordPaint(chart), "#0000ff"), expected);
}

void TestDateChart::printedMarksAreEllipses()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.Clear();
    chart.Graph(0)->GraphPen().SetColor(QColor(0, 0, 255));
    chart.Graph(0)->GraphPen().SetWidth(2);
    chart.AddSample(Start + 1, 4);
    chart.AddSample(Start + 2, 6);
    chart.SetPaintPoints(true);
    chart.SetDataPointSize(3);
    chart.RecalcLimits();

    const QStringList expected{
        "line 63,70 76,50 #0000ff w2",
        "ellipse 60,67,66,73 #0000ff w2 brush #ffffff",
        "ellipse 73,47,79,53 #0000ff w2 brush #ffffff",
    };
    QCOMPARE(matching(recordPrint(chart), "#0000ff"), expected);
}

void TestDateChart::gridLinesEveryLabelStep()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.SetXStep(4);
    chart.SetDrawXGrid(true);
    chart.AddSample(Start + 40, 5);
    chart.RecalcLimits();

    // Grid spacing is the text height 13: every 4 days (16 pixels) from x 54.
    QList<int> grid;
    for (int x = 54; x < 200; x += 16)
        grid << x;
    const QStringList painted = recordPaint(chart);
    QCOMPARE(verticalLines(painted, "#c0c0c0"), grid);
    QCOMPARE(matching(painted, "^line 54,0 54,120 #c0c0c0 w1$").size(), 1);

    // Bitmap labels need 10 pixels: every 3 days (12 pixels), x = xPix - 5.
    QStringList labelsAt;
    for (int x = 54; x < 200; x += 12)
        labelsAt << QString::number(x - 5);
    QStringList painterLabels;
    for (const QString &line : matching(painted, " a90$"))
        painterLabels << line.section(' ', 1, 1).section(',', 0, 0);
    QCOMPARE(painterLabels, labelsAt);

    // On paper both use the text height: every 4 days, x = xPix - 6.
    const QStringList printed = recordPrint(chart);
    QCOMPARE(verticalLines(printed, "#c0c0c0"), grid);
    QStringList printedLabels;
    for (const QString &line : matching(printed, " a90$"))
        printedLabels << line.section(' ', 1, 1).section(',', 0, 0);
    QStringList expectedPrinted;
    for (int x = 54; x < 200; x += 16)
        expectedPrinted << QString::number(x - 6);
    QCOMPARE(printedLabels, expectedPrinted + expectedPrinted);
}

void TestDateChart::singleSample()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.Clear();
    chart.Graph(0)->GraphPen().SetColor(QColor(0, 0, 255));
    chart.AddSample(Start + 2, 6);
    chart.RecalcLimits();

    // A lone sample has no line: its mark shows, with or without points,
    // 2 around (76, 50).
    const QStringList painted = recordPaint(chart);
    QCOMPARE(matching(painted, "#0000ff"), QStringList{"fill 74,48,78,52 #0000ff"});
    QCOMPARE(matching(painted, "^text .*[0-9]\" #000000$").size(), 3);
    QCOMPARE(matching(painted, "^text .* a90$"),
             (QStringList{"text 58,139 \"02.03.\" #000000 a90", "text 71,139 \"03.03.\" #000000 a90"}));

    // On paper too, with the values of the lines at the axis.
    const QStringList printed = recordPrint(chart);
    QCOMPARE(matching(printed, "#0000ff"), QStringList{"ellipse 74,48,78,52 #0000ff w1 brush #ffffff"});
    QCOMPARE(matching(printed, "^text .*[0-9] \" #000000$").size(), 3);
}

void TestDateChart::noBottomBorderNoDateLabels()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.SetBorder({50, 0, 0, 0});
    chart.RecalcLimits();
    const QStringList painted = recordPaint(chart);
    QCOMPARE(matching(painted, " a90$"), QStringList());
    QCOMPARE(matching(painted, "^text ").size(), 3);
}

void TestDateChart::upperLineWithoutLimitShowsMaximum()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.SetLimits(clLower);
    chart.RecalcLimits();
    // MaxValue 6 at y 50, in the grid colour; its label "6,00" (24 wide).
    QStringList painted = recordPaint(chart);
    QVERIFY(painted.contains("line 50,50 200,50 #c0c0c0 w1"));
    QVERIFY(painted.contains("text 22,44 \"6,00\" #000000"));
    QVERIFY(!painted.contains("line 50,10 200,10 #ff0000 w1"));
    QVERIFY(painted.contains("line 50,110 200,110 #ff0000 w1"));

    chart.SetLimits({});
    chart.AddSample(Start + 4, 1234.5);
    chart.RecalcLimits();
    painted = recordPaint(chart);
    QCOMPARE(matching(painted, "^text .*\"1.234,50\""). size(), 1);
    QCOMPARE(matching(painted, "^text .*\"4,00\"").size(), 1);   // the minimum
}

void TestDateChart::noTargetNoLines_data()
{
    QTest::addColumn<bool>("printed");
    QTest::newRow("screen") << false;
    QTest::newRow("paper") << true;
}

// A reference without a value (a density of -1 hundredths): no target or limit
// line around it and no label of it; the samples' extremes stand instead.
void TestDateChart::noTargetNoLines()
{
    QFETCH(bool, printed);
    TDateChart chart;
    setUpSmallChart(chart);
    chart.SetTargetValue(-0.01);
    chart.SetUpperLimitValue(0.14);
    chart.SetLowerLimitValue(-0.16);
    chart.RecalcLimits();
    const QStringList drawn = printed ? recordPrint(chart) : recordPaint(chart);
    QCOMPARE(matching(drawn, "#ff0000|#008000"), QStringList());
    QCOMPARE(matching(drawn, "^text .*\"-?0,(01|14|16)"), QStringList());
    QCOMPARE(matching(drawn, "^text .*\"6,00").size(), 1);
    QCOMPARE(matching(drawn, "^text .*\"4,00").size(), 1);
}

void TestDateChart::titleAtTopLeftOfSurface()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.SetBounds({30, 40, 230, 180});
    chart.SetTitle(QStringLiteral("Empfindlichkeit"));
    chart.SetDrawTitle(true);
    chart.RecalcLimits();
    QCOMPARE(recordPaint(chart, QSize(240, 190)).last(), QStringLiteral("text 2,2 \"Empfindlichkeit\" #000000"));
    QCOMPARE(matching(recordPrint(chart, QSize(240, 190)), "Empfindlichkeit"), QStringList());
}

void TestDateChart::emptyChartDraws()
{
    TDateChart chart;
    chart.SetBounds({0, 0, 200, 140});
    chart.RecalcLimits();
    // The limit and target values (0) sit at the centre of the overturned axis.
    const QStringList expected{
        "fill 0,0,200,140 #ffffff",
        "fill 50,0,200,120 #ffffff",
        "line 50,0 50,120 #000000 w1",
        "line 50,120 200,120 #000000 w1",
        "line 50,60 200,60 #ff0000 w1",
        "line 50,60 200,60 #ff0000 w1",
        "line 50,60 200,60 #008000 w1",
        "fill 44,0,56,120 #200000ff",
        "fill 0,0,50,140 #ffffff",
        "fill 0,121,200,140 #ffffff",
    };
    QCOMPARE(recordPaint(chart), expected);
    // On paper only the lines, and the clipping around the (empty) graph.
    const QStringList printed = expected.mid(2, 5) + QStringList{"clip 50,0,200,120", "noclip"};
    QCOMPARE(recordPrint(chart), printed);

    // A chart that was never scaled, on real surfaces.
    TDateChart fresh;
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    fresh.Paint(image);
    {
        QPainter painter(&image);
        fresh.Print(painter);
    }
    fresh.SetBounds({0, 0, 120, 80});
    fresh.RecalcLimits();
    fresh.Paint(image);
    QCOMPARE(image.pixelColor(10, 10), QColor(255, 255, 255));
}

void TestDateChart::unusableDayStepDrawsNoLabels_data()
{
    QTest::addColumn<double>("xStep");
    QTest::addColumn<double>("custXScale");
    QTest::addColumn<double>("xStart");

    QTest::newRow("no step per day") << 0.0 << 1.0 << Start;
    QTest::newRow("negative step") << -13.0 << 1.0 << Start;
    QTest::newRow("no horizontal zoom") << 13.0 << 0.0 << Start;
    QTest::newRow("start is not a number") << 13.0 << 1.0 << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("start is infinite") << 13.0 << 1.0 << std::numeric_limits<double>::infinity();
}

void TestDateChart::unusableDayStepDrawsNoLabels()
{
    QFETCH(double, xStep);
    QFETCH(double, custXScale);
    QFETCH(double, xStart);

    // No whole number of days spreads the labels: the loops that look for one
    // must end, and draw neither labels nor grid lines.
    TDateChart chart;
    setUpSmallChart(chart);
    chart.SetXStep(xStep);
    chart.SetCustXScale(custXScale);
    chart.SetXStartValue(xStart);
    chart.SetDrawXGrid(true);
    chart.RecalcLimits();

    const QStringList painted = recordPaint(chart);
    QCOMPARE(matching(painted, " a90$"), QStringList());
    QCOMPARE(matching(painted, "#c0c0c0"), QStringList());
    QCOMPARE(matching(painted, "^text ").size(), 3);
    const QStringList printed = recordPrint(chart);
    QCOMPARE(matching(printed, " a90$"), QStringList());
    QCOMPARE(matching(printed, "#c0c0c0"), QStringList());

    QImage image(200, 140, QImage::Format_ARGB32);
    chart.Paint(image);
    QCOMPARE(image.pixelColor(50, 30), QColor(0, 0, 0));
}

void TestDateChart::bitmapPixels()
{
    TDateChart chart;
    setUpSmallChart(chart);
    chart.SetPaintPoints(true);
    QImage image(200, 140, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    chart.Paint(image);

    QCOMPARE(image.pixelColor(100, 30), QColor(0xF0, 0xF0, 0xF0));   // plot
    QCOMPARE(image.pixelColor(10, 30), QColor(255, 255, 255));       // left margin
    QCOMPARE(image.pixelColor(50, 30), QColor(0, 0, 0));             // value axis
    QCOMPARE(image.pixelColor(120, 120), QColor(0, 0, 0));           // date axis
    QCOMPARE(image.pixelColor(120, 10), QColor(255, 0, 0));          // upper limit
    QCOMPARE(image.pixelColor(120, 110), QColor(255, 0, 0));         // lower limit
    QCOMPARE(image.pixelColor(120, 60), QColor(0, 0x80, 0));         // target
    // The mark of the first sample: 4 x 4 pixels from (61, 68).
    QCOMPARE(image.pixelColor(61, 68), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(64, 71), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(60, 72), QColor(0xF0, 0xF0, 0xF0));
    // The current day: blue blended over the plot, columns 70..81 only.
    const QColor mark = image.pixelColor(75, 100);
    QVERIFY2(mark.blue() > mark.red() && mark.red() < 0xF0 && mark.red() > 0xC0, qPrintable(mark.name()));
    QCOMPARE(image.pixelColor(69, 100), QColor(0xF0, 0xF0, 0xF0));
    QCOMPARE(image.pixelColor(82, 100), QColor(0xF0, 0xF0, 0xF0));
    // Something dark was written in the label strip under the first day.
    bool ink = false;
    for (int x = 58; x < 71 && !ink; ++x)
        for (int y = 121; y < 140 && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 128;
    QVERIFY(ink);
}

void TestDateChart::valueOutsideRangeStandsOnTheEdge()
{
    // Plot 50..190 x 10..130 with margins on every side; yPix(v) = 120 - 10 v.
    TDateChart chart;
    chart.SetBounds({0, 0, 200, 150});
    chart.SetBorder({50, 10, 10, 20});
    chart.SetScaleType(dcsBothLimits);
    chart.SetUpperLimitValue(10);
    chart.SetLowerLimitValue(0);
    chart.SetTargetValue(5);
    chart.SetXStartValue(Start);
    chart.AddSample(Start + 1, 5);
    chart.AddSample(Start + 2, 100);    // far above the upper limit
    chart.AddSample(Start + 3, -50);    // far below the lower limit
    chart.AddSample(Start + 14, 5);     // right of the plot
    chart.RecalcLimits();
    QCOMPARE(chart.PlotY(100), 10);
    QCOMPARE(chart.PlotY(-50), 130);
    int beyond = 0;
    QCOMPARE(chart.PlotY(5, &beyond), 70);
    QCOMPARE(beyond, 0);
    chart.PlotY(100, &beyond);
    QCOMPARE(beyond, -1);
    chart.PlotY(-50, &beyond);
    QCOMPARE(beyond, 1);

    // The lines end on the edges, where an arrow-head (3 wide each side, 6
    // high) points beyond; the mark size is the default 2, points are off.
    const QStringList painted = recordPaint(chart);
    QVERIFY(painted.contains("line 63,70 76,10 #000000 w1"));
    QVERIFY(painted.contains("line 76,10 89,130 #000000 w1"));
    QCOMPARE(matching(painted, "^polygon "),
             (QStringList{"polygon 76,10 73,16 79,16 #000000 w1 brush #000000",
                          "polygon 89,130 86,124 92,124 #000000 w1 brush #000000"}));
    for (const QString &line : matching(painted, "^line .*#000000")) {
        const auto m = QRegularExpression(QStringLiteral("^line (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+) ")).match(line);
        QVERIFY2(m.captured(2).toInt() >= 10 && m.captured(2).toInt() <= 130, qPrintable(line));
        QVERIFY2(m.captured(4).toInt() >= 10 && m.captured(4).toInt() <= 130, qPrintable(line));
    }

    // On paper the same, in the graph pen.
    chart.Graph(0)->GraphPen().SetWidth(2);
    const QStringList printed = recordPrint(chart);
    QVERIFY(printed.contains("line 63,70 76,10 #000000 w2"));
    QCOMPARE(matching(printed, "^polygon ").size(), 2);

    // On the bitmap the arrow-head shows inside the plot, under the value's
    // day, and the margins stay clear.
    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    chart.Paint(image);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 10; ++y)
            QCOMPARE(image.pixelColor(x, y), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(76, 13), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(89, 127), QColor(0, 0, 0));
}

// A target or limit line beyond the range (asymmetric limits centred on the
// target, a target away from the data) lies on the nearer edge with an
// arrow-head at its left end and is labelled with its own value.
void TestDateChart::linesOutsideRangeStandOnTheEdge()
{
    TDateChart chart;
    setUpSmallChart(chart);
    // Target 5, limits -0,7 and +0,1 away: the range is 5 +- 0,48, the
    // lower limit 4,3 lies below it.
    chart.SetUpperLimitValue(5.1);
    chart.SetLowerLimitValue(4.3);
    chart.RecalcLimits();
    const int bottom = chart.PlotRect().Bottom;
    QVERIFY(chart.yPix(4.3) > bottom);
    const QStringList painted = recordPaint(chart);
    QVERIFY(painted.contains(QStringLiteral("line 50,%1 200,%1 #ff0000 w1").arg(bottom)));
    QVERIFY(painted.contains(QStringLiteral("polygon 54,%1 51,%2 57,%2 #ff0000 w1 brush #ff0000").arg(bottom).arg(bottom - 6)));
    QVERIFY(!matching(painted, "^text .*\"4,30\"").isEmpty());
    const QStringList printed = recordPrint(chart);
    QVERIFY(printed.contains(QStringLiteral("line 50,%1 200,%1 #ff0000 w1").arg(bottom)));
    QCOMPARE(matching(printed, "^polygon .*#ff0000").size(), 1);

    // A target far from the data of a chart scaled to its data.
    chart.SetScaleType(dcsMaxValues);
    chart.SetLimits({});
    chart.SetTargetValue(30);
    chart.RecalcLimits();
    const QStringList data = recordPrint(chart);
    QVERIFY(data.contains(QStringLiteral("line 50,0 200,0 #008000 w1")));
    QCOMPARE(matching(data, "^polygon .*#008000"), QStringList{"polygon 54,0 51,6 57,6 #008000 w1 brush #008000"});
    QVERIFY(!matching(data, "^text .*\"30,00 \"").isEmpty());
}

QTEST_MAIN(TestDateChart)
#include "tst_datechart.moc"
