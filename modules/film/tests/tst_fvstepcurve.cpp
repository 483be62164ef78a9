// SPDX-License-Identifier: LicenseRef-Proprietary
// The characteristic curve without a window: its scale rule and defaults,
// the curve painted on the recording canvas (gaps bridged, points, thick
// and plain pens) and printed in millimetres on a page. The frame that
// shows it is tested in tst_fvcurve.
#include "fvstepcurve.h"
#include "qlcanvas.h"
#include "qlmetcanvas.h"
#include "testutil_film.h"

#include <QColor>
#include <QTest>

using namespace Korv;

using Steps = QList<int>;   // index, value pairs flattened: i0, v0, i1, v1, ...

class TestFVStepCurve : public QObject
{
    Q_OBJECT

private slots:
    void maxDensityAndScale_data();
    void maxDensityAndScale();
    void curveDefaults();
    void paintOnScreen_data();
    void paintOnScreen();
    void paintWithPlainPens();
    void printInMillimetres_data();
    void printInMillimetres();
};

void TestFVStepCurve::maxDensityAndScale_data()
{
    QTest::addColumn<Steps>("main");
    QTest::addColumn<Steps>("compare");
    QTest::addColumn<int>("maxDensity");
    QTest::addColumn<double>("scale");

    QTest::newRow("empty curve") << Steps{} << Steps{} << 299 << 3.0;
    QTest::newRow("below 3.00") << Steps{0, 18, 21, 298} << Steps{} << 299 << 3.0;
    QTest::newRow("exactly 3.00") << Steps{21, 300} << Steps{} << 300 << 4.0;
    QTest::newRow("3.99") << Steps{21, 399} << Steps{} << 399 << 4.0;
    QTest::newRow("4.00") << Steps{21, 400} << Steps{} << 400 << 5.0;
    QTest::newRow("comparison curve sets the scale") << Steps{21, 250} << Steps{20, 412} << 299 << 5.0;
}

void TestFVStepCurve::maxDensityAndScale()
{
    QFETCH(Steps, main);
    QFETCH(Steps, compare);
    QFETCH(int, maxDensity);
    QFETCH(double, scale);

    TKurve mainCurve;
    mainCurve.Steps().Assign(FVStepsOf(main));
    QCOMPARE(mainCurve.GetMaxDensity(), std::max(maxDensity, 299));
    TKurve other;
    other.Steps().Assign(FVStepsOf(compare));
    FVApplyScaleRule(mainCurve, {&other});
    QCOMPARE(mainCurve.MaxGraphDensity(), scale);
    QCOMPARE(other.MaxGraphDensity(), scale);
}

void TestFVStepCurve::curveDefaults()
{
    TKurve curve;
    QCOMPARE(curve.Color(), QColor(255, 0, 0));
    QCOMPARE(curve.MaxGraphDensity(), 4.0);
    QCOMPARE(curve.Bounds(), (TQlChartRect{0, 0, 10, 10}));
    QCOMPARE(int(curve.Options()), 0);
    QCOMPARE(curve.GetSteps(0), -1);
    QCOMPARE(curve.GetSteps(22), 0);
    QCOMPARE(curve.GetSteps(-1), 0);
}

// Plot (25, 20)-(235, 120): 10 pixels per step, 25 pixels per density at a
// scale of 4. Steps 0 = 0.20, 1 = 0.25, 2 missing, 3 = 1.00: the gap at
// step 2 is bridged by one line.
void TestFVStepCurve::paintOnScreen_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("plain") << 0
                           << QStringList{"line 25,115 35,113.75 #ff0000 w1", "line 35,113.75 55,95 #ff0000 w1"};
    // No square on the first point: it has no predecessor.
    QTest::newRow("points") << int(koPunkte)
                            << QStringList{"line 25,115 35,113.75 #ff0000 w1", "fill 33,112,38,117 #ff0000",
                                           "line 35,113.75 55,95 #ff0000 w1", "fill 53,93,58,98 #ff0000"};
    QTest::newRow("thick with points")
        << int(koPunkte | koDick)
        << QStringList{"line 25,115 35,113.75 #ff0000 w1", "line 24,114 34,112.75 #ff0000 w1",
                       "line 26,114 36,112.75 #ff0000 w1", "line 24,116 34,114.75 #ff0000 w1",
                       "line 26,116 36,114.75 #ff0000 w1", "fill 32,111,39,118 #ff0000",
                       "line 35,113.75 55,95 #ff0000 w1",  "line 34,112.75 54,94 #ff0000 w1",
                       "line 36,112.75 56,94 #ff0000 w1",  "line 34,114.75 54,96 #ff0000 w1",
                       "line 36,114.75 56,96 #ff0000 w1",  "fill 52,92,59,99 #ff0000"};
}

void TestFVStepCurve::paintOnScreen()
{
    QFETCH(int, options);
    QFETCH(QStringList, expected);

    TKurve curve;
    curve.Steps().Assign(FVStepsOf({0, 20, 1, 25, 3, 100}));
    curve.SetBounds({25, 20, 235, 120});
    curve.SetOptions(TKurveOptionen(options));
    TQlRecordingCanvas canvas(QSize(260, 150));
    curve.Paint(canvas);
    QCOMPARE(canvas.lines(), expected);
}

void TestFVStepCurve::paintWithPlainPens()
{
    TKurve curve;
    curve.Steps().Assign(FVStepsOf({0, 20, 1, 25, 3, 100}));
    curve.SetBounds({25, 20, 235, 120});
    curve.SetOptions(koPunkte);
    TQlRecordingCanvas canvas(QSize(260, 150));
    curve.PaintDC(canvas);
    // Whole pixels (6.25 rounds to 6), no point marks.
    QCOMPARE(canvas.lines(), (QStringList{"line 25,115 35,114 #ff0000 w1", "line 35,114 55,95 #ff0000 w1"}));
    canvas.clear();
    curve.SetOptions(koDick);
    curve.PaintDC(canvas);
    QCOMPARE(canvas.lines().value(0), QStringLiteral("line 25,115 35,114 #ff0000 w3"));
}

// Print bounds (0, 30)-(210, 130) inside a printable area that starts at
// (20, 15) mm of the paper: 10 mm per step, 25 mm per density, circles of
// 1 mm radius.
void TestFVStepCurve::printInMillimetres_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("points");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("gap bridged") << Steps{0, 20, 1, 25, 3, 100} << 4.0 << false
                                 << QStringList{"line 20,140 30,138.75 #0000ff w0.5", "line 30,138.75 50,120 #0000ff w0.5"};
    QTest::newRow("points on every measured point")
        << Steps{0, 20, 1, 25, 3, 100} << 4.0 << true
        << QStringList{"line 20,140 30,138.75 #0000ff w0.5", "line 30,138.75 50,120 #0000ff w0.5",
                       "ellipse 19,139,21,141 #0000ff w0.5 brush #ffffff",
                       "ellipse 29,137.75,31,139.75 #0000ff w0.5 brush #ffffff",
                       "ellipse 49,119,51,121 #0000ff w0.5 brush #ffffff"};
    QTest::newRow("empty curve draws nothing") << Steps{} << 3.0 << true << QStringList{};
    QTest::newRow("one step: one circle, no line")
        << Steps{5, 200} << 4.0 << true << QStringList{"ellipse 69,94,71,96 #0000ff w0.5 brush #ffffff"};
    // A scale of 0 would divide by zero: the height counts as 5 densities.
    QTest::newRow("scale 0 falls back to 5") << Steps{0, 100, 1, 200} << 0.0 << false
                                             << QStringList{"line 20,125 30,105 #0000ff w0.5"};
}

void TestFVStepCurve::printInMillimetres()
{
    QFETCH(Steps, steps);
    QFETCH(double, scale);
    QFETCH(bool, points);
    QFETCH(QStringList, expected);

    TKurve curve;
    curve.Steps().Assign(FVStepsOf(steps));
    curve.SetColor(QColor(0, 0, 255));
    curve.SetMaxGraphDensity(scale);
    curve.SetPrintBounds({0, 30, 210, 130});
    TQlRecordingCanvas recording(QSize(250, 300));
    TQlMetCanvas canvas(recording, 1.0, 1.0, QRectF(20, 15, 180, 267));
    curve.Print(canvas, points, false);
    QCOMPARE(recording.lines(), expected);
}

QTEST_MAIN(TestFVStepCurve)
#include "tst_fvstepcurve.moc"
