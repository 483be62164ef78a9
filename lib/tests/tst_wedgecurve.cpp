// SPDX-License-Identifier: LicenseRef-Proprietary
// The shared drawing of the wedge-curve frames, recorded through the
// recording canvas: scale, curve segments and markers, grid labels, legend
// rows and the cross-hair read-out.
#include "qlcanvas.h"
#include "wedgechart.h"

#include <QLocale>
#include <QTest>

#include <vector>

namespace {

// Each test paints a curve or chart into a recording canvas and compares the recorded operations,
// as text, with positions worked out by hand. TestCurve supplies the input: fixed step values in
// hundredths of a density, with -1 for a step without value. Tests that depend on the density
// scale set it before painting, either through QlWedgeApplyScale over all curves or directly on
// the curve. The two look helpers give the starting settings, and a test changes only the fields
// it is about. Because coordinates are compared exactly, a shift of one pixel in the drawing code
// fails here.
class TestCurve : public TQlWedgeCurve
{
public:
    explicit TestCurve(std::vector<int> values = {}) : m_values(std::move(values)) {}
    int StepCount() const override { return int(m_values.size()); }
    // An index outside the vector reads as -1, the same as a step without value, so a chart that
    // asks for more steps than the curve holds gets gaps instead of reading past the end.
    int GetSteps(int index) const override
    {
        return index >= 0 && index < StepCount() ? m_values[size_t(index)] : -1;
    }

    using TQlWedgeCurve::SetNoLineFromNegative;

private:
    std::vector<int> m_values;
};

// Keeps the drawing order within one kind but loses the order between kinds; a test that cares
// which kind comes first has to compare canvas.lines() instead.
QStringList opsOfKind(const TQlRecordingCanvas &canvas, TQlCanvasOp::Kind kind)
{
    QStringList out;
    for (const TQlCanvasOp &op : canvas.ops()) {
        if (op.kind == kind)
            out << op.toString();
    }
    return out;
}

// The texts drawn on row y, left to right as drawn.
QStringList textsAtY(const TQlRecordingCanvas &canvas, qreal y)
{
    QStringList out;
    for (const TQlCanvasOp &op : canvas.ops()) {
        // value(0) yields the point (0, 0) for an operation without points, so the lookup cannot
        // run out of range. The comparison with y is exact, so callers must pass the very row the
        // chart computes.
        if (op.kind == TQlCanvasOp::Text && op.points.value(0).y() == y)
            out << op.text;
    }
    return out;
}

// The 22 steps are numbered 0 to 21, and the x read-out rises from 0.0 at the left edge of the
// plot to 3.0 at the right.
TQlWedgeChartLook stepLook()
{
    TQlWedgeChartLook look;
    look.stepCount = 22;
    look.densityCaption = QStringLiteral("D");
    look.xReadout = TQlWedgeAxisReadout{QStringLiteral("logE"), 0.0, 3.0};
    return look;
}

// Ten steps numbered from 1. The x read-out falls from 3.0 at the left to 0.75 at the right, so
// the interpolation is also tested with a descending axis.
TQlWedgeChartLook alLook()
{
    TQlWedgeChartLook look;
    look.stepCount = 10;
    look.firstLabel = 1;
    look.densityCaption = QStringLiteral("D");
    look.xReadout = TQlWedgeAxisReadout{QStringLiteral("Al"), 3.0, 0.75};
    return look;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named like a test plus "_data" first to
// fill its table; the test then runs once per row. The names and types in QFETCH must match the
// columns added there, or the test fails at run time.
class TestWedgeCurve : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. The expected texts, such as "1.50", use a decimal point, which a
    // default locale taken from the machine might not.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void scale_data();
    void scale();
    void paintCurve_data();
    void paintCurve();
    void stepLabels_data();
    void stepLabels();
    void densityLabels_data();
    void densityLabels();
    void negativePointStartsNoLine_data();
    void negativePointStartsNoLine();
    void tooLowWindowDrawsOnlyFills();
    void lowWindowDrawnWhenTheLookSaysSo();
    void fineRowsEndShortOfTheEdge_data();
    void fineRowsEndShortOfTheEdge();
    void legendSkipsEmptyCurves();
    void legendKeepsRowsOfEmptyCurves();
    void crossReadout_data();
    void crossReadout();
    void crossLinesFollowLook();
    void crossBoxFramedFirstCaptionsFirst();
};

// The top is the next whole density above the highest value of all curves, and at least 3.0. The
// limits matter: 299 still fits under 3.0, while 300 would touch the top and therefore gives 4.0.
void TestWedgeCurve::scale_data()
{
    QTest::addColumn<std::vector<int>>("main");
    QTest::addColumn<std::vector<int>>("other");
    QTest::addColumn<double>("top");
    QTest::newRow("empty curves") << std::vector<int>{-1, -1, -1} << std::vector<int>{-1, -1, -1} << 3.0;
    QTest::newRow("highest 2.99") << std::vector<int>{10, 299, -1} << std::vector<int>{-1, -1, -1} << 3.0;
    QTest::newRow("highest 3.00") << std::vector<int>{10, 300, -1} << std::vector<int>{-1, -1, -1} << 4.0;
    // The first curve alone, with its highest value 250, would stay at 3.0; the 412 in the second
    // lifts the common top to 5.0.
    QTest::newRow("comparison 4.12 raises both") << std::vector<int>{10, 200, 250} << std::vector<int>{412, -1, 5}
                                                 << 5.0;
}

// Both curves are checked although only one of them may hold the highest value, since curves on
// different scales could not be compared in one chart.
void TestWedgeCurve::scale()
{
    QFETCH(std::vector<int>, main);
    QFETCH(std::vector<int>, other);
    QFETCH(double, top);
    TestCurve a(main);
    TestCurve b(other);
    QlWedgeApplyScale({&a, &b});
    QCOMPARE(a.MaxGraphDensity(), top);
    QCOMPARE(b.MaxGraphDensity(), top);
}

// With these bounds x is 100 times the step index and y is 300 minus the value: 50 lands on y 250,
// 100 on y 200 and 180 on y 120. In the first row step 2 has no value, so the second segment runs
// straight from step 1 to step 3.
void TestWedgeCurve::paintCurve_data()
{
    QTest::addColumn<std::vector<int>>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("expected");
    // Bounds (0, 0, 300, 300), four steps 100 pixels apart, scale 3.0: one
    // hundredth of density is one pixel.
    QTest::newRow("gap bridged by one segment")
        << std::vector<int>{50, 100, -1, 180} << 0
        << QStringList{"line 0,250 100,200 #ff0000 w1", "line 100,200 300,120 #ff0000 w1"};
    // Markers are switched on and still nothing appears: a marker is drawn only together with a
    // segment that arrives at its point, and a lone point has none.
    QTest::newRow("single point draws nothing") << std::vector<int>{-1, 150, -1, -1} << int(TQlWedgeCurve::koPunkte)
                                                << QStringList{};
    // The square is 5 pixels wide around its point, 98 up to but not including 103 for x = 100. It
    // follows its segment, and the starting point at 0,250 gets none.
    QTest::newRow("markers after the first point")
        << std::vector<int>{50, 100, -1, 180} << int(TQlWedgeCurve::koPunkte)
        << QStringList{"line 0,250 100,200 #ff0000 w1", "fill 98,198,103,203 #ff0000",
                       "line 100,200 300,120 #ff0000 w1", "fill 298,118,303,123 #ff0000"};
    // A thick line is the plain segment plus four copies shifted diagonally by one pixel, all of
    // pen width 1. The marker grows to 7 pixels, 297 up to but not including 304 around x = 300.
    QTest::newRow("thick lines and 7-pixel markers")
        << std::vector<int>{-1, -1, 100, 100} << int(TQlWedgeCurve::koPunkte | TQlWedgeCurve::koDick)
        << QStringList{"line 200,200 300,200 #ff0000 w1", "line 199,199 299,199 #ff0000 w1",
                       "line 201,199 301,199 #ff0000 w1", "line 199,201 299,201 #ff0000 w1",
                       "line 201,201 301,201 #ff0000 w1", "fill 297,197,304,204 #ff0000"};
}

void TestWedgeCurve::paintCurve()
{
    QFETCH(std::vector<int>, values);
    QFETCH(int, options);
    QFETCH(QStringList, expected);
    TestCurve curve(values);
    curve.SetBounds({0, 0, 300, 300});
    curve.SetMaxGraphDensity(3.0);
    curve.SetOptions(TQlWedgeCurve::Options(options));
    TQlRecordingCanvas canvas(QSize(320, 320));
    curve.Paint(canvas);
    // The whole recording is compared, so an additional, missing or reordered operation fails as
    // well as a wrong coordinate.
    QCOMPARE(canvas.lines(), expected);
}

// A step is (W - 45) / 21 pixels wide: 16.9 at W = 400, 13.6 at 330 and 15 at 360. Numbers are
// thinned out when the step is too narrow or when a two-digit number does not fit it, hence the
// two rows at 360 that differ only in character width.
void TestWedgeCurve::stepLabels_data()
{
    QTest::addColumn<bool>("aluminium");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("charWidth");
    QTest::addColumn<QStringList>("labels");
    QStringList all21;
    for (int k = 0; k <= 21; ++k)
        all21 << QString::number(k);
    QStringList narrow21;
    for (int k = 0; k <= 21; ++k) {
        // One-digit numbers all stay; of the two-digit ones only the odd remain, which keeps the
        // last step, 21, labelled.
        if (k < 10 || k % 2 == 1)
            narrow21 << QString::number(k);
    }
    const QStringList all10{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // (W - 45) / 21 > 14 from W = 340 on.
    QTest::newRow("21 steps, wide") << false << 400 << 6 << all21;
    QTest::newRow("21 steps, narrower than 360") << false << 330 << 6 << narrow21;
    // 15 pixels a step, but "10" is 16 wide: the numbers would run together.
    QTest::newRow("21 steps, numbers wider than a step") << false << 360 << 8 << narrow21;
    QTest::newRow("21 steps, numbers that fit a step") << false << 360 << 6 << all21;
    QTest::newRow("aluminium, wide") << true << 400 << 6 << all10;
    // At W = 150 a step is (150 - 45) / 9 = 11.7 pixels, below the limit that thins out the
    // 21-step axis, yet no number may be dropped here.
    QTest::newRow("aluminium, narrow still all ten") << true << 150 << 6 << all10;
}

// The curves hold only -1, so the labels have to come from the look and the canvas size and not
// from the values.
void TestWedgeCurve::stepLabels()
{
    QFETCH(bool, aluminium);
    QFETCH(int, width);
    QFETCH(int, charWidth);
    QFETCH(QStringList, labels);
    TestCurve curve(std::vector<int>(aluminium ? 10 : 22, -1));
    TQlWedgeChart chart(aluminium ? alLook() : stepLook(), {&curve}, QFont());
    const int height = 300;
    TQlRecordingCanvas canvas(QSize(width, height), charWidth);
    chart.PaintCurveBmp(canvas);
    // The step numbers share the row 20 pixels above the canvas bottom, 5 pixels below the plot;
    // density labels lie on other rows and are not picked up.
    QCOMPARE(textsAtY(canvas, height - 20), labels);
}

// The spacing decides which labels appear: (300 - 45) / 15 = 17 pixels is enough for each 0.2,
// (200 - 45) / 15 = 10.3 is not. On the scale to 5.0 the divisor is 25, so a height of 500 gives
// 18.2 pixels and all 26 labels.
void TestWedgeCurve::densityLabels_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<QStringList>("labels");
    QStringList every;
    QStringList even;
    for (int k = 0; k <= 15; ++k) {
        every << QString::number(0.2 * k, 'f', 1);
        // Only even k stay, so the thinned list ends at 2.8 and the top of the scale, 3.0, has no
        // label.
        if (k % 2 == 0)
            even << QString::number(0.2 * k, 'f', 1);
    }
    // 0.2 density is (H - 45) / 15 pixels on a scale of 3.0.
    QTest::newRow("every 0.2 labelled") << 300 << -1 << every;
    QTest::newRow("low chart: every 0.4") << 200 << -1 << even;
    QStringList five;
    for (int k = 0; k <= 25; ++k)
        five << QString::number(0.2 * k, 'f', 1);
    QTest::newRow("4.12 gives a scale to 5.0") << 500 << 412 << five;
}

void TestWedgeCurve::densityLabels()
{
    QFETCH(int, height);
    QFETCH(int, maxValue);
    QFETCH(QStringList, labels);
    TestCurve curve(std::vector<int>{10, maxValue, -1});
    // Has to precede painting, as the labels depend on the scale. With maxValue -1 the highest
    // value is 10, which leaves the top at 3.0.
    QlWedgeApplyScale({&curve});
    TQlWedgeChartLook look = stepLook();
    look.stepCount = 3;
    TQlWedgeChart chart(look, {&curve}, QFont());
    TQlRecordingCanvas canvas(QSize(300, height));
    chart.PaintCurveBmp(canvas);
    QStringList drawn;
    for (const TQlCanvasOp &op : canvas.ops()) {
        // The density labels all start at x = 5, which separates them from the other texts. They
        // are expected from the bottom upwards, beginning with "0.0".
        if (op.kind == TQlCanvasOp::Text && op.points.value(0).x() == 5)
            drawn << op.text;
    }
    QCOMPARE(drawn, labels);
    // "0.0" sits 6 pixels above the bottom line of the plot.
    QStringList bottomRow;
    for (const TQlCanvasOp &op : canvas.ops()) {
        if (op.kind == TQlCanvasOp::Text && op.points.value(0) == QPointF(5, height - QL_WEDGE_PLOT_BOTTOM - 6))
            bottomRow << op.text;
    }
    QCOMPARE(bottomRow, QStringList{labels.first()});
}

// The bounds follow from the 300 x 29 window: right 300 - 20 = 280 and bottom 29 - 25 = 4, which
// lies above the top at 20. Although the curve has a value in each step, only the background may
// be filled.
void TestWedgeCurve::tooLowWindowDrawsOnlyFills()
{
    TestCurve curve(std::vector<int>(22, 100));
    curve.SetBounds({25, 20, 280, 4});
    TQlWedgeChart chart(stepLook(), {&curve}, QFont());
    TQlRecordingCanvas canvas(QSize(300, 29));
    chart.PaintWindow(canvas, Qt::white);
    QCOMPARE(canvas.lines(), QStringList{"fill 0,0,300,29 #ffffff"});
}

// The four points stand at x = -100, 0, 100 and 200, and the value 100 gives y = 200. "Negative"
// means the x position, not the value -1: with the option on, the segment from -100 to 0 goes, and
// with it the marker at 0, while x = 0 itself may start the next segment.
void TestWedgeCurve::negativePointStartsNoLine_data()
{
    QTest::addColumn<bool>("noLineFromNegative");
    QTest::addColumn<QStringList>("expected");
    // Bounds (-100, 0, 200, 300): the first point lies left of the canvas.
    QTest::newRow("default: every point continues the line")
        << false
        << QStringList{"line -100,200 0,200 #ff0000 w1", "fill -2,198,3,203 #ff0000", "line 0,200 100,200 #ff0000 w1",
                       "fill 98,198,103,203 #ff0000"};
    QTest::newRow("no line and no square from a negative point")
        << true << QStringList{"line 0,200 100,200 #ff0000 w1", "fill 98,198,103,203 #ff0000"};
}

void TestWedgeCurve::negativePointStartsNoLine()
{
    QFETCH(bool, noLineFromNegative);
    QFETCH(QStringList, expected);
    // The last step has no value, so nothing reaches x = 200 and two segments remain at most.
    TestCurve curve(std::vector<int>{100, 100, 100, -1});
    curve.SetNoLineFromNegative(noLineFromNegative);
    curve.SetBounds({-100, 0, 200, 300});
    curve.SetMaxGraphDensity(3.0);
    curve.SetOptions(TQlWedgeCurve::koPunkte);
    TQlRecordingCanvas canvas(QSize(300, 300));
    curve.Paint(canvas);
    QCOMPARE(canvas.lines(), expected);
}

void TestWedgeCurve::lowWindowDrawnWhenTheLookSaysSo()
{
    TestCurve curve(std::vector<int>(22, 100));
    curve.SetBounds({25, 20, 280, 4});
    TQlWedgeChartLook look = stepLook();
    // The plot is 4 - 20 = -16 pixels high, less than this limit, and is drawn all the same: 0
    // switches the limit off.
    look.minPlotHeight = 0;
    TQlRecordingCanvas canvas(QSize(300, 29));
    TQlWedgeChart(look, {&curve}, QFont()).PaintWindow(canvas, Qt::white);
    // The axes come after the grid, whatever the window's height.
    const QStringList lines = canvas.lines();
    // Only the two axes are looked for, because grid and labels are recorded too and are not the
    // subject here.
    QVERIFY(lines.contains(QStringLiteral("line 25,20 25,4 #000000 w1")));
    QVERIFY(lines.contains(QStringLiteral("line 25,4 280,4 #000000 w1")));
}

void TestWedgeCurve::fineRowsEndShortOfTheEdge_data()
{
    QTest::addColumn<int>("inset");
    QTest::addColumn<QString>("bottomRow");
    // 345 x 520 at scale 3.0: 31.7 pixels per 0.2 density, so the fine rows
    // are drawn; the plot's bottom is at 495 and its right edge at 325.
    QTest::newRow("to the edge") << 0 << QStringLiteral("line 25,495 325,495 #b0b0b0 w1");
    QTest::newRow("one pixel short") << 1 << QStringLiteral("line 25,495 324,495 #b0b0b0 w1");
}

void TestWedgeCurve::fineRowsEndShortOfTheEdge()
{
    QFETCH(int, inset);
    QFETCH(QString, bottomRow);
    TestCurve curve(std::vector<int>(22, -1));
    QlWedgeApplyScale({&curve});
    TQlWedgeChartLook look = stepLook();
    look.fineRowInset = inset;
    TQlRecordingCanvas canvas(QSize(345, 520));
    TQlWedgeChart(look, {&curve}, QFont()).PaintCurveBmp(canvas);
    // The bottom fine row has to be the very first operation. value(0) returns an empty string if
    // nothing was drawn, so that case ends in a failed comparison and not in an access out of
    // range.
    QCOMPARE(canvas.lines().value(0), bottomRow);
}

// A legend row keeps its place by curve index: the text of row i starts at y = 2 + 13 * i and the
// sample line lies at 8 + 13 * i, so row 3 gives 41 and 47. Skipped curves leave a gap and do not
// move later rows up. One value, even 0.05, is enough for a curve to count as filled.
void TestWedgeCurve::legendSkipsEmptyCurves()
{
    TestCurve main(std::vector<int>{-1, -1});
    main.SetLegendText(QStringLiteral("main"));
    TestCurve first(std::vector<int>{100, -1});
    first.SetLegendText(QStringLiteral("first"));
    // The constant has blue in its highest byte, so 0xFF0000 is recorded as #0000ff.
    first.SetColor(QlColorFromBGR(0xFF0000));
    TestCurve second(std::vector<int>{-1, -1});
    second.SetLegendText(QStringLiteral("second"));
    TestCurve third(std::vector<int>{-1, 5});
    third.SetLegendText(QStringLiteral("third"));
    third.SetColor(QlColorFromBGR(0x00FFFF));
    TQlWedgeChart chart(stepLook(), {&main, &first, &second, &third}, QFont());
    TQlRecordingCanvas canvas(QSize(200, 80), 6, 13);
    chart.PaintLegend(canvas, Qt::black);
    // Rows are 13 high: row 1 for the first comparison curve, row 3 for the
    // third; the empty main curve and second row stay blank.
    QCOMPARE(canvas.lines(), (QStringList{"line 4,21 20,21 #0000ff w3", "text 24,15 \"first\" #000000",
                                          "line 4,47 20,47 #ffff00 w3", "text 24,41 \"third\" #000000"}));
}

// With skipping turned off, the empty main curve takes row 0 like a filled one. It is given no
// colour here, so the expected red is the curve's default.
void TestWedgeCurve::legendKeepsRowsOfEmptyCurves()
{
    TestCurve main(std::vector<int>{-1, -1});
    main.SetLegendText(QStringLiteral("main"));
    TestCurve first(std::vector<int>{100, -1});
    first.SetLegendText(QStringLiteral("first"));
    first.SetColor(QlColorFromBGR(0xFF0000));
    TQlWedgeChartLook look = stepLook();
    look.legendSkipsEmpty = false;
    TQlRecordingCanvas canvas(QSize(200, 80), 6, 13);
    TQlWedgeChart(look, {&main, &first}, QFont()).PaintLegend(canvas, Qt::black);
    QCOMPARE(canvas.lines(), (QStringList{"line 4,8 20,8 #ff0000 w3", "text 24,2 \"main\" #000000",
                                          "line 4,21 20,21 #0000ff w3", "text 24,15 \"first\" #000000"}));
}

// The cursor is first clamped to the plot, then read: density is (320 - y) / 100, so y = 170 gives
// 1.5. The box is 100 wide and 2 * 13 + 6 = 32 high and normally ends 10 pixels left of and above
// the position: from 175,170 it spans 65 to 165 and 128 to 160.
void TestWedgeCurve::crossReadout_data()
{
    QTest::addColumn<bool>("aluminium");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QRect>("box");   // left, top, right, bottom as x, y, width, height
    QTest::addColumn<double>("density");
    QTest::addColumn<double>("xValue");
    // Window 345 x 345: the plot is 300 x 300 from (25, 20), scale 3.0 (one
    // pixel 0.01 density); th = 13.
    QTest::newRow("step: middle") << false << QPoint(175, 170) << QPoint(175, 170) << QRect(65, 128, 165, 160) << 1.5
                                  << 1.5;
    // Left of x = 25 there is no room for the box, nor above y = 20, so it starts 10 pixels right
    // of and below the clamped position.
    QTest::newRow("step: left end, box pushed right and down")
        << false << QPoint(3, 2) << QPoint(25, 20) << QRect(35, 30, 135, 62) << 3.0 << 0.0;
    QTest::newRow("step: right end, bottom") << false << QPoint(400, 400) << QPoint(325, 320)
                                             << QRect(215, 278, 315, 310) << 0.0 << 3.0;
    // The box changes sides per axis: at x = 25 it moves to the right, but at y = 200 it stays
    // above, from 158 to 190.
    QTest::newRow("aluminium: left end reads 3.00") << true << QPoint(25, 200) << QPoint(25, 200)
                                                    << QRect(35, 158, 135, 190) << 1.2 << 3.0;
    QTest::newRow("aluminium: right end reads 0.75") << true << QPoint(500, 200) << QPoint(325, 200)
                                                     << QRect(215, 158, 315, 190) << 1.2 << 0.75;
}

void TestWedgeCurve::crossReadout()
{
    QFETCH(bool, aluminium);
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, pos);
    QFETCH(QRect, box);
    QFETCH(double, density);
    QFETCH(double, xValue);
    TestCurve curve(std::vector<int>(aluminium ? 10 : 22, -1));
    QlWedgeApplyScale({&curve});
    TQlWedgeChart chart(aluminium ? alLook() : stepLook(), {&curve}, QFont());
    const TQlWedgeCrossReadout r = chart.ReadCross(cursor, QSize(345, 345), 13);
    QCOMPARE(r.pos, pos);
    QCOMPARE(r.box, (TQlChartRect{box.x(), box.y(), box.width(), box.height()}));
    // Compared in whole hundredths, the precision the read-out shows, so that rounding errors of
    // the floating-point interpolation do not matter.
    QCOMPARE(qRound(r.density * 100), qRound(density * 100));
    QCOMPARE(qRound(r.xValue * 100), qRound(xValue * 100));
}

// One look keeps the lines within the plot, 25 to 325 and 20 to 320; the other runs them over the
// whole canvas, 0 to 344. The shadow is the box moved by 5 pixels and must be filled first, or it
// would cover the box.
void TestWedgeCurve::crossLinesFollowLook()
{
    TestCurve curve(std::vector<int>(22, -1));
    QlWedgeApplyScale({&curve});
    TQlWedgeChartLook inPlot = stepLook();
    TQlWedgeChartLook across = stepLook();
    across.crossLinesInPlot = false;
    across.crossBoxWidth = 90;
    // Without an x read-out only the density text is left. Its x is 175 - 10 - 90 + 3 = 78 because
    // of the narrower box.
    across.xReadout.reset();

    TQlRecordingCanvas a(QSize(345, 345), 6, 13);
    TQlWedgeChart(inPlot, {&curve}, QFont()).PaintCross(a, QPoint(175, 170), Qt::white);
    QCOMPARE(opsOfKind(a, TQlCanvasOp::Line),
             (QStringList{"line 25,170 325,170 #000000 w1", "line 175,20 175,320 #000000 w1"}));
    QCOMPARE(opsOfKind(a, TQlCanvasOp::Fill), (QStringList{"fill 70,133,170,165 #20000000", "fill 65,128,165,160 #ffffff"}));
    QCOMPARE(opsOfKind(a, TQlCanvasOp::Text),
             (QStringList{"text 68,131 \"D: 1.50\" #000000", "text 68,144 \"logE: 1.50\" #000000"}));

    TQlRecordingCanvas b(QSize(345, 345), 6, 13);
    TQlWedgeChart(across, {&curve}, QFont()).PaintCross(b, QPoint(175, 170), Qt::white);
    QCOMPARE(opsOfKind(b, TQlCanvasOp::Line),
             (QStringList{"line 0,170 344,170 #000000 w1", "line 175,0 175,344 #000000 w1"}));
    QCOMPARE(opsOfKind(b, TQlCanvasOp::Text), QStringList{"text 78,131 \"D: 1.50\" #000000"});
}

// The box spans 75 to 165 and 128 to 160. With the frame drawn first, the inside has to be filled
// one pixel smaller on each side, from 76,129 up to 164,159, or it would paint over the frame.
// Values start at 75 + 60 = 135 whatever the width of their captions.
void TestWedgeCurve::crossBoxFramedFirstCaptionsFirst()
{
    TestCurve curve(std::vector<int>(22, -1));
    QlWedgeApplyScale({&curve});
    TQlWedgeChartLook look = stepLook();
    look.crossBoxWidth = 90;
    look.valueColumn = 60;
    look.crossFrameFirst = true;
    look.captionsFirst = true;
    TQlRecordingCanvas canvas(QSize(345, 345), 6, 13);
    TQlWedgeChart(look, {&curve}, QFont()).PaintCross(canvas, QPoint(175, 170), Qt::white);
    // The frame, then the shadow and the inside within the frame; both
    // captions, then both values in their column.
    QStringList ops = canvas.lines();
    // Drops the two cross-hair lines; the frame is recorded as "rect" and stays, so its place
    // before the fills can be checked.
    ops.removeIf([](const QString &op) { return op.startsWith(QStringLiteral("line ")); });
    QCOMPARE(ops, (QStringList{"rect 75,128,164,159 #000000 w1 brush none", "fill 80,133,170,165 #20000000",
                               "fill 76,129,164,159 #ffffff", "text 78,131 \"D: \" #000000",
                               "text 78,144 \"logE: \" #000000", "text 135,131 \"1.50\" #000000",
                               "text 135,144 \"1.50\" #000000"}));
}

// Creates the application object that the QFont arguments need, then runs the tests. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestWedgeCurve)
#include "tst_wedgecurve.moc"
