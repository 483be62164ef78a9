// SPDX-License-Identifier: LicenseRef-Proprietary
// The step-curve frame: its defaults, comparison curves with their colours,
// the popup menu, the plot's labels on narrow and wide plots, the
// cross-hair read-out, and a comparison curve picked in the selection
// navigator. The curve itself is tested without a window in
// tst_fvstepcurve.
#include <QTest>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>

#include "fvcurve.h"
#include "qldatetext.h"
#include "fvnav.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"

using namespace Korv;

using Steps = QList<int>;   // index, value pairs flattened: i0, v0, i1, v1, ...

namespace {

// Returns the point in time as the plain double that the records' SetDate() takes. Hour and minute
// default to midnight, for records where only the day matters.
double day(int y, int m, int d, int h = 0, int min = 0)
{
    return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase() first and
// cleanupTestCase() last; a slot ending in _data fills the rows for the slot of the same name.
// Every test builds its own frame, so curves, colours and options do not carry over. Only the
// temporary home, the loaded texts and the database outlive a single test.
class TestFVCurve : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void constructionDefaults();
    void comparisonCurvesTakeColoursAndScale();
    void deletedColourIsReusedFirst();
    void popupMenuFollowsTheCurves();
    void optionsApplyToAllCurves();
    void plotLabelsOnNarrowAndWidePlots_data();
    void plotLabelsOnNarrowAndWidePlots();
    void plotAxesAndFirstLabels();
    void crossReadout_data();
    void crossReadout();
    void crossHairDrawing();
    void crossHairFollowsTheMouse();
    void legendRows();
    void frameOnScreen();
    void pickedComparisonCurve_data();
    void pickedComparisonCurve();

private:
    // Removed from disk when the test object is destroyed, which is after cleanupTestCase() has
    // closed the database connections.
    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;
};

void TestFVCurve::initTestCase()
{
    // A failure here ends initTestCase(), and Qt Test then runs none of the tests.
    QVERIFY(UseTemporaryHome(m_home));
    // The expected strings are German, with decimal commas such as "0,4". QLocale() in
    // pickedComparisonCurve_data() also formats its time with this default, so it has to be set
    // before any test data is built.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadGermanTexts(m_lc);
}

void TestFVCurve::cleanupTestCase()
{
    UnloadTexts(m_lc);
    QlDatabase::closeAll();
}

void TestFVCurve::constructionDefaults()
{
    TStufenKurveFrame frame;
    QCOMPARE(frame.MainCurve()->MaxGraphDensity(), 3.0);
    QCOMPARE(frame.MainCurve()->Color(), QColor(255, 0, 0));
    // The order matters: new comparison curves take colours from the front, blue first and then
    // green. The length matters too, since five colours allow five comparison curves.
    QCOMPARE(frame.FreeColors(), (QList<QColor>{QColor(0, 0, 255), QColor(0, 128, 0), QColor(255, 255, 0),
                                                QColor(0, 0, 128), QColor(0, 128, 128)}));
}

// ---- TStufenKurveFrame

void TestFVCurve::comparisonCurvesTakeColoursAndScale()
{
    TStufenKurveFrame frame;
    frame.resize(400, 300);
    // The list holds pairs of step index and value, with values in hundredths of density: step 0
    // has 0.18 and step 21 has 2.50. That stays below 3, so the scale remains at its default.
    frame.SetStepData(FVStepsOf({0, 18, 21, 250}), QStringLiteral("Messung"), dlAct, 7);
    QCOMPARE(frame.MainCurve()->MaxGraphDensity(), 3.0);
    QCOMPARE(frame.MainCurve()->ID(), 7);
    QCOMPARE(frame.MainCurve()->DataLevel(), dlAct);

    frame.AddCurve(FVStepsOf({0, 20, 21, 345}), QStringLiteral("A"), dlComb, 1);
    frame.AddCurve(FVStepsOf({0, 20, 21, 280}), QStringLiteral("B"), dlSingle, 2);
    const QList<TKurve *> curves = frame.CompareCurves();
    QCOMPARE(curves.size(), 2);
    QCOMPARE(curves[0]->Color(), QColor(0, 0, 255));
    QCOMPARE(curves[1]->Color(), QColor(0, 128, 0));
    // No option has been switched on for the main curve, so the added curve starts without any.
    QCOMPARE(int(curves[1]->Options()), 0);
    // 3.45 in a comparison curve puts every curve on a scale of 4.
    QCOMPARE(frame.MainCurve()->MaxGraphDensity(), 4.0);
    QCOMPARE(curves[0]->MaxGraphDensity(), 4.0);
    QCOMPARE(curves[1]->MaxGraphDensity(), 4.0);
    // The main curve's legend comes first, then the comparison curves in the order they were
    // added. The separator is line feed followed by carriage return, and none follows the last
    // legend.
    QCOMPARE(frame.GetLegendsText(), QStringLiteral("Messung\n\rA\n\rB"));

    // Bounds follow the plot's size.
    const QSize plot = frame.CurveWin->size();
    // The margins are 25 pixels left and below, 20 above and right. The 45 pixels they take in
    // each direction reappear in the plot sizes of the later tests.
    QCOMPARE(curves[1]->Bounds(), (TQlChartRect{25, 20, plot.width() - 20, plot.height() - 25}));

    // Two of the five colours are in use, so X0 to X2 take the remaining three and X3 is turned
    // away: six curves were offered, five are kept.
    for (int i = 0; i < 4; ++i)
        frame.AddCurve(FVStepsOf({0, 20}), QStringLiteral("X%1").arg(i), dlAct, 10 + i);
    QCOMPARE(frame.CompareCurves().size(), 5);
    QVERIFY(frame.FreeColors().isEmpty());

    // Removing the 3.45 curve brings the scale back to 3.
    frame.DeleteCurve(0);
    QCOMPARE(frame.MainCurve()->MaxGraphDensity(), 3.0);
    // An index outside the list is ignored. That includes -1, which means "remove all" only as the
    // data of the menu item, not as an argument here.
    frame.DeleteCurve(9);
    frame.DeleteCurve(-1);
    QCOMPARE(frame.CompareCurves().size(), 4);
}

void TestFVCurve::deletedColourIsReusedFirst()
{
    TStufenKurveFrame frame;
    for (const char *name : {"A", "B", "C"})
        frame.AddCurve(FVStepsOf({0, 20}), QString::fromLatin1(name), dlAct, 1);
    // A gives blue back, and it goes to the front of the free colours, ahead of the two never
    // used. D therefore becomes blue, while B moves up to index 0 and D is appended at the end.
    frame.DeleteCurve(0);
    QCOMPARE(frame.FreeColors().value(0), QColor(0, 0, 255));
    frame.AddCurve(FVStepsOf({0, 20}), QStringLiteral("D"), dlAct, 1);
    const QList<TKurve *> curves = frame.CompareCurves();
    QCOMPARE(curves.last()->LegendText(), QStringLiteral("D"));
    QCOMPARE(curves.last()->Color(), QColor(0, 0, 255));
    QCOMPARE(curves.first()->LegendText(), QStringLiteral("B"));
}

void TestFVCurve::popupMenuFollowsTheCurves()
{
    TStufenKurveFrame frame;
    // Enabled states, check marks and the list of removable curves are brought up to date by this
    // call, so the test repeats it after changing curves and before looking at the menu.
    frame.PreparePopupMenu();
    QVERIFY(frame.GraphEinfuegen->isEnabled());
    // GraphLoeschen is a submenu; its entry in the parent menu is its menuAction(), and that is
    // where the enabled state is read.
    QVERIFY(!frame.GraphLoeschen->menuAction()->isEnabled());
    QVERIFY(frame.GraphLoeschen->actions().isEmpty());
    QCOMPARE(frame.GraphEinfuegen->text(), QStringLiteral("Vergleichsgraph hinzufügen"));

    frame.AddCurve(FVStepsOf({0, 20}), QStringLiteral("Erste"), dlAct, 1);
    frame.AddCurve(FVStepsOf({0, 20}), QStringLiteral("Zweite"), dlAct, 2);
    frame.PreparePopupMenu();
    QVERIFY(frame.GraphLoeschen->menuAction()->isEnabled());
    QStringList items;
    // Flattens each item to "text=data" and a separator to "-", so one comparison covers texts,
    // order and data. The data is the curve's index, or -1 for the item that removes them all.
    for (const QAction *a : frame.GraphLoeschen->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'=' + a->data().toString());
    QCOMPARE(items, (QStringList{"Erste=0", "Zweite=1", "-", "Alle entfernen=-1"}));

    // The legend items keep their legends when the menu is translated again.
    frame.PreparePopupMenu();
    QCOMPARE(frame.GraphLoeschen->actions().value(1)->text(), QStringLiteral("Zweite"));

    // Removes the curve at index 0, after which "Zweite" holds that index. Indices written into
    // the menu earlier no longer fit, hence the new PreparePopupMenu() before the menu is used
    // again.
    frame.GraphLoeschen->actions().value(0)->trigger();
    QCOMPARE(frame.CompareCurves().size(), 1);
    QCOMPARE(frame.CompareCurves().first()->LegendText(), QStringLiteral("Zweite"));

    // With "Zweite" this makes five curves and no free colour, which is what disables adding.
    // Equal legends and equal IDs are accepted.
    for (int i = 0; i < 4; ++i)
        frame.AddCurve(FVStepsOf({0, 20}), QStringLiteral("X"), dlAct, 1);
    frame.PreparePopupMenu();
    QVERIFY(!frame.GraphEinfuegen->isEnabled());
    // The last item removes every comparison curve, and all five colours become free again.
    frame.GraphLoeschen->actions().last()->trigger();
    QVERIFY(frame.CompareCurves().isEmpty());
    QCOMPARE(frame.FreeColors().size(), 5);
}

void TestFVCurve::optionsApplyToAllCurves()
{
    TStufenKurveFrame frame;
    frame.AddCurve(FVStepsOf({0, 20}), QStringLiteral("A"), dlAct, 1);
    // Each click toggles one option on the main curve and all comparison curves. Here points go
    // on, then thick lines go on, then points go off, leaving koDick alone; comparing the whole
    // option value shows that the two are independent flags.
    frame.PunkteMenuClick();
    frame.PreparePopupMenu();
    QVERIFY(frame.PunkteMenu->isChecked());
    QVERIFY(!frame.DickeMenu->isChecked());
    QCOMPARE(int(frame.CompareCurves().first()->Options()), int(koPunkte));
    frame.DickeMenuClick();
    frame.PunkteMenuClick();
    QCOMPARE(int(frame.MainCurve()->Options()), int(koDick));
    QCOMPARE(int(frame.CompareCurves().first()->Options()), int(koDick));
    frame.PreparePopupMenu();
    QVERIFY(!frame.PunkteMenu->isChecked());
    QVERIFY(frame.DickeMenu->isChecked());
}

// Scale 3: 15 rows of 0.2 density. W - 45 = 21 x step width, H - 45 = 15 x
// row height.
void TestFVCurve::plotLabelsOnNarrowAndWidePlots_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("stepLabels");
    QTest::addColumn<int>("densityLabels");
    QTest::addColumn<int>("fineLines");

    // At 10 pixels per step the numbers 0 to 9 are all shown and from there only 11, 13, 15, 17,
    // 19 and 21, which makes 16. Of the 16 density rows every other one is labelled, from 0,0 to
    // 2,8, which makes 8.
    QTest::newRow("narrow: no even steps from 10, every other density")
        << QSize(45 + 21 * 10, 45 + 15 * 10) << 16 << 8 << 0;
    QTest::newRow("14 pixels still narrow") << QSize(45 + 21 * 14, 45 + 15 * 14) << 16 << 8 << 0;
    QTest::newRow("wide: every label") << QSize(45 + 21 * 20, 45 + 15 * 20) << 22 << 16 << 0;
    // The fine grid halves both spacings and also has lines at the full positions: 2 x 21 + 1 = 43
    // vertical and 2 x 15 + 1 = 31 horizontal.
    QTest::newRow("very wide: fine grid both ways") << QSize(45 + 21 * 31, 45 + 15 * 31) << 22 << 16 << 43 + 31;
}

void TestFVCurve::plotLabelsOnNarrowAndWidePlots()
{
    QFETCH(QSize, size);
    QFETCH(int, stepLabels);
    QFETCH(int, densityLabels);
    QFETCH(int, fineLines);

    TStufenKurveFrame frame;
    TQlRecordingCanvas canvas(size);
    // Paints straight onto the recording canvas at the given size, so the frame need not be shown
    // or resized.
    frame.PaintCurveBmp(canvas, size);
    int steps = 0, densities = 0, fine = 0;
    for (const TQlCanvasOp &op : canvas.ops()) {
        // Only density labels contain a decimal comma, so the comma tells "0,4" from a step number
        // such as "11".
        if (op.kind == TQlCanvasOp::Text)
            ++(op.text.contains(u',') ? densities : steps);
        // Fine lines are recognised by their lighter grey; the normal grid lines are drawn in
        // #808080.
        if (op.kind == TQlCanvasOp::Line && op.color == QColor(0xB0, 0xB0, 0xB0))
            ++fine;
    }
    QCOMPARE(steps, stepLabels);
    QCOMPARE(densities, densityLabels);
    QCOMPARE(fine, fineLines);
}

void TestFVCurve::plotAxesAndFirstLabels()
{
    // 255 x 195: 10 pixels per step, 10 per 0.2 density.
    TStufenKurveFrame frame;
    frame.SetStepData(FVStepsOf({0, 20, 1, 25}), dlAct, 1);
    // The frame itself has not been sized to 255 x 195, so the bounds are set by hand to match the
    // painted size: 255 - 20 = 235 and 195 - 25 = 170. Otherwise curve and grid would not line up.
    frame.MainCurve()->SetBounds({25, 20, 235, 170});
    TQlRecordingCanvas canvas(QSize(255, 195), 6, 13);
    frame.PaintCurveBmp(canvas, QSize(255, 195));
    const QStringList lines = canvas.lines();
    // The density rows from the bottom up, the first label "0,0" 6 pixels
    // above its row; step numbers centred on their lines ("11" is 12 pixels
    // wide), the even ones from 10 left out at 10 pixels per step.
    QCOMPARE(lines.value(0), QStringLiteral("line 25,170 235,170 #808080 w1"));
    // Sixteen rows 10 pixels apart, from y 170 up to y 20, fill entries 0 to 15 before any label
    // is drawn.
    QCOMPARE(lines.value(15), QStringLiteral("line 25,20 235,20 #808080 w1"));
    QVERIFY(lines.contains(QStringLiteral("text 5,164 \"0,0\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 5,144 \"0,4\" #000000")));
    QVERIFY(!lines.contains(QStringLiteral("text 5,154 \"0,2\" #000000")));
    // Step 9 lies at 25 + 9 x 10 = 115; half of the 6 pixel wide "9" to the left gives 112.
    QVERIFY(lines.contains(QStringLiteral("text 112,175 \"9\" #000000")));
    QVERIFY(!lines.contains(QStringLiteral("text 119,175 \"10\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 129,175 \"11\" #000000")));
    // Axes in black after the grid, then the curve on top.
    const int axis = int(lines.indexOf(QStringLiteral("line 25,20 25,170 #000000 w1")));
    // indexOf() gives -1 when the line is missing, so this also checks that the axis was drawn at
    // all.
    QVERIFY(axis > 0);
    QCOMPARE(lines.value(axis + 1), QStringLiteral("line 25,170 235,170 #000000 w1"));
    // The plot is 150 pixels high for a density of 3. Step 0 at 0.20 lies 10 pixels above 170, and
    // step 1 at 0.25 lies 12.5 above it, so positions are not rounded to whole pixels.
    QCOMPARE(lines.value(axis + 2), QStringLiteral("line 25,160 35,157.5 #ff0000 w1"));
    // Nothing follows the single segment: steps without a value add no lines.
    QCOMPARE(lines.size(), axis + 3);
}

// The cursor is first held inside the plot, and everything else follows from that position. In the
// middle row y 120 is 100 of 200 pixels above the bottom, so the density is 1.5; the exposure
// falls from 3 at the left edge to 0 at the right. The box is 90 wide and 2 x 13 + 6 = 32 high,
// with its lower right corner 10 pixels left of and above the cursor.
void TestFVCurve::crossReadout_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<TQlChartRect>("box");
    QTest::addColumn<double>("density");
    QTest::addColumn<double>("exposure");

    // Plot 255 x 245 (210 x 200 pixels inside the margins), scale 3, text
    // lines 13 pixels high.
    QTest::newRow("middle") << QPoint(140, 120) << QPoint(140, 120) << TQlChartRect{40, 78, 130, 110} << 1.5
                            << 3.0 - 3.0 * 115 / 210;
    // The usual place would start at 60 - 100 = -40. The box is instead held 10 pixels inside the
    // left margin, at 35, and is not mirrored to the other side of the cursor.
    QTest::newRow("box moves right near the left edge")
        << QPoint(60, 120) << QPoint(60, 120) << TQlChartRect{35, 78, 125, 110} << 1.5 << 3.0 - 3.0 * 35 / 210;
    // The usual top would be 40 - 42 = -2, so it is held at 20 + 10 = 30. The horizontal position
    // is unaffected.
    QTest::newRow("box moves down near the top") << QPoint(200, 40) << QPoint(200, 40) << TQlChartRect{100, 30, 190, 62}
                                                 << 2.7 << 3.0 - 3.0 * 175 / 210;
    QTest::newRow("cursor beyond the plot is held at its edge")
        << QPoint(400, 400) << QPoint(235, 220) << TQlChartRect{135, 178, 225, 210} << 0.0 << 0.0;
    QTest::newRow("top left corner") << QPoint(-5, 3) << QPoint(25, 20) << TQlChartRect{35, 30, 125, 62} << 3.0
                                     << 3.0;
}

void TestFVCurve::crossReadout()
{
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, pos);
    QFETCH(TQlChartRect, box);
    QFETCH(double, density);
    QFETCH(double, exposure);

    TStufenKurveFrame frame;
    const TStufenKurveFrame::CrossReadout r = frame.ReadCross(cursor, QSize(255, 245), 13);
    QCOMPARE(r.pos, pos);
    QCOMPARE(r.box, box);
    // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing at 0.0. The
    // row beyond the plot therefore needs an exact zero for density and exposure.
    QCOMPARE(r.density, density);
    QCOMPARE(r.exposure, exposure);
}

void TestFVCurve::crossHairDrawing()
{
    TStufenKurveFrame frame;
    TQlRecordingCanvas canvas(QSize(255, 245), 6, 13);
    frame.PaintCross(canvas, QSize(255, 245), QPoint(140, 120));
    // The tooltip colour depends on the platform's palette, so it is read at run time and given
    // the box's alpha of about three quarters.
    QColor info = QApplication::palette().color(QPalette::ToolTipBase);
    info.setAlpha(0xBF);
    // The whole list is compared, so drawing order counts: the cross lines span the full canvas
    // including the margins, then come the box outline, a shadow shifted by 5 pixels, the
    // translucent filling inside the outline, and the texts last. The exposure 3 - 3 x 115 / 210 =
    // 1.357 is shown as "1,36".
    QCOMPARE(canvas.lines(), (QStringList{
                                 "line 0,120 254,120 #000000 w1",
                                 "line 140,0 140,244 #000000 w1",
                                 "rect 40,78,129,109 #000000 w1 brush none",
                                 "fill 45,83,135,115 #20000000",
                                 "fill 41,79,129,109 " + info.name(QColor::HexArgb),
                                 "text 43,81 \"Dichte: \" #000000",
                                 "text 43,94 \"log H: \" #000000",
                                 "text 100,81 \"1,50\" #000000",
                                 "text 100,94 \"1,36\" #000000",
                             }));
}

void TestFVCurve::crossHairFollowsTheMouse()
{
    TStufenKurveFrame frame;
    frame.resize(300, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(!frame.CrossActive());
    // Positions are relative to CurveWin, not to the frame. The cross-hair is active only while
    // the left button is held.
    QTest::mousePress(frame.CurveWin, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(frame.CrossActive());
    QTest::mouseMove(frame.CurveWin, QPoint(120, 110));
    QTest::mouseRelease(frame.CurveWin, Qt::LeftButton, {}, QPoint(120, 110));
    QVERIFY(!frame.CrossActive());
    // A right click opens the popup menu where it happened.
    QTest::mouseRelease(frame.CurveWin, Qt::RightButton, {}, QPoint(50, 60));
    // Keeps processing events until the menu is visible, since it need not be open as soon as the
    // release has been delivered.
    QTRY_VERIFY(frame.PopupMenu1->isVisible());
    // An open popup holds the mouse, which would disturb the tests that follow.
    frame.PopupMenu1->close();
}

void TestFVCurve::legendRows()
{
    TStufenKurveFrame frame;
    // Curves without any steps still get their legend row.
    frame.SetStepData(TFVSteps(), QStringLiteral("Haupt"), dlAct, 1);
    frame.AddCurve(TFVSteps(), QStringLiteral("Vergleich"), dlAct, 2);
    TQlRecordingCanvas canvas(QSize(200, 60), 6, 13);
    frame.PaintLegend(canvas);
    const QString text = frame.palette().color(QPalette::WindowText).name();
    // Rows are one 13 pixel text line apart, starting at y 2; each stroke sits 6 pixels below the
    // top of its row, at 8 and 21.
    QCOMPARE(canvas.lines(), (QStringList{"line 4,8 20,8 #ff0000 w3", "text 24,2 \"Haupt\" " + text,
                                          "line 4,21 20,21 #0000ff w3", "text 24,15 \"Vergleich\" " + text}));
    // The panel is sized from the real widget font, not from the 13 pixels of the recording
    // canvas: two rows plus 6 pixels.
    const int h = QFontMetrics(frame.QLWindow1->font()).height();
    QCOMPARE(frame.Panel1->height(), 2 * h + 6);
}

void TestFVCurve::frameOnScreen()
{
    TStufenKurveFrame frame;
    frame.resize(520, 420);
    TFVSteps steps;
    const int reference[22] = {18, 19, 20, 22, 25, 30, 38, 50, 68, 92, 122,
                               158, 196, 234, 268, 296, 318, 334, 346, 354, 359, 362};
    // The main curve runs 0.06 above the reference values, so the two curves stay apart in the
    // picture. Its highest value, 362 + 6 = 368, needs the scale of 4.
    for (int i = 0; i < 22; ++i)
        steps.SetSteps(i, reference[i] + 6);
    frame.SetStepData(steps, QStringLiteral("05.03.2024 #1 (09:30)"), dlAct, 31);
    for (int i = 0; i < 22; ++i)
        steps.SetSteps(i, i == 5 ? -1 : reference[i]);
    frame.AddCurve(steps, QStringLiteral("Entwickler A  (Referenzmessung)"), dlComb, 11);
    frame.PunkteMenuClick();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    // QL_PRINT_SAMPLES names a folder to keep the pictures in for a look.
    const QString folder = qEnvironmentVariable("QL_PRINT_SAMPLES");
    const QImage plain = frame.grab().toImage();
    // grab() pictures the whole frame, so positions in the plot have to be shifted by the plot's
    // corner within it.
    const QPoint origin = frame.CurveWin->mapTo(&frame, QPoint(0, 0));
    // Counts clearly red pixels, with limits wide enough to accept slightly blended ones. QRect's
    // bottom() and right() are the last row and column inside the area, hence the <= in both
    // loops.
    auto redIn = [](const QImage &image, const QRect &area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb px = image.pixel(x, y);
                n += qRed(px) > 200 && qGreen(px) < 90 && qBlue(px) < 90;
            }
        return n;
    };
    const QSize plot = frame.CurveWin->size();
    // Only the area inside the plot's margins is searched, so the main curve has to be visible
    // there; red elsewhere in the frame does not count.
    QVERIFY(redIn(plain, QRect(origin + QPoint(25, 20), plot - QSize(45, 45))) > 100);

    const QPoint cursor(200, 150);
    // The picture has to be taken between press and release, because the cross-hair disappears
    // with the release.
    QTest::mousePress(frame.CurveWin, Qt::LeftButton, {}, cursor);
    const QImage cross = frame.grab().toImage();
    QTest::mouseRelease(frame.CurveWin, Qt::LeftButton, {}, cursor);
    // The cross-hair's vertical line runs through the cursor, over the grid.
    const int x = origin.x() + cursor.x();
    int black = 0;
    // The limit of 40 leaves out the grid's grey of 128. Three quarters of the height are enough,
    // which leaves room for places where something else covers the line.
    for (int y = origin.y(); y < origin.y() + plot.height(); ++y)
        black += qGray(cross.pixel(x, y)) < 40;
    QVERIFY2(black > plot.height() * 3 / 4, qPrintable(QString::number(black)));
    if (!folder.isEmpty()) {
        plain.save(folder + QStringLiteral("/stepcurve-frame.png"));
        cross.save(folder + QStringLiteral("/stepcurve-crosshair.png"));
    }
}

void TestFVCurve::pickedComparisonCurve_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("legend");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("step21");

    // Built from the default locale set in initTestCase(), which Qt Test runs before any _data
    // slot.
    const QString act = QlDateText(QDate(2024, 3, 5)) + QStringLiteral(" #1 (")
                        + QLocale().toString(QTime(9, 30), QLocale::ShortFormat) + QStringLiteral(")");
    const QString single = QlDateText(QDate(2024, 3, 6)) + QStringLiteral(": Probe");
    // Each kind of record has its own ID and its own value at step 21, so a curve taken from the
    // wrong record shows up in both. The first column is the object name of the radio button to
    // select.
    QTest::newRow("measurement") << "ActRadio" << act + QStringLiteral("  (Entwickler A)") << int(dlAct) << 31 << 330;
    QTest::newRow("reference steps") << "CombRadio" << QStringLiteral("Entwickler A  (Referenzmessung)") << int(dlComb)
                                     << 11 << 310;
    QTest::newRow("single measurement") << "SingleRadio" << single + QStringLiteral("  (Einzelmessung)")
                                        << int(dlSingle) << 41 << 350;
}

void TestFVCurve::pickedComparisonCurve()
{
    QFETCH(QString, radio);
    QFETCH(QString, legend);
    QFETCH(int, level);
    QFETCH(int, id);
    QFETCH(int, step21);

    // The test runs once per data row and stores the same IDs each time, so the tables are emptied
    // first. The dialog then offers only the records stored below.
    for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvezm"})
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("delete from %1").arg(QLatin1String(table)));
    storeGroup(3, QStringLiteral("Röntgen"));
    TFVComb comb;
    comb.SetID(11);
    comb.SetParentID(3);
    comb.SetName(QStringLiteral("Entwickler A"));
    comb.Compar().SetSteps(0, 18);
    comb.Compar().SetSteps(21, 310);
    store(comb, QStringLiteral("fvcomb"));
    TFVNom nom;
    nom.SetID(21);
    // The records form a chain: group 3 holds combination 11, which holds record 21, which holds
    // measurement 31. The single measurement 41 is stored without a parent.
    nom.SetParentID(11);
    nom.SetDate(day(2024, 1, 15));
    store(nom, QStringLiteral("fvnom"));
    TFVAct act;
    act.SetID(31);
    act.SetParentID(21);
    // The measurement refers to the combination directly as well as through its parent record 21.
    act.SetParentCombID(11);
    act.SetDate(day(2024, 3, 5, 9, 30));
    act.SetNumber(1);
    act.Steps().SetSteps(21, 330);
    store(act, QStringLiteral("fvact"));
    TFVSingle single;
    single.SetID(41);
    single.SetName(QStringLiteral("Probe"));
    single.SetDate(day(2024, 3, 6, 8, 0));
    single.Steps().SetSteps(21, 350);
    store(single, QStringLiteral("fvezm"));

    TStufenKurveFrame frame;
    // Switched on before the curve is picked, so that the check at the end can see the new curve
    // inherit it.
    frame.PunkteMenuClick();
    TFVAuswahlNavDialog dialog(&frame);
    dialog.show();
    QVERIFY(dialog.Nav());
    QCOMPARE(dialog.CombList->currentText(), QStringLiteral("Entwickler A"));
    dialog.findChild<QRadioButton *>(radio)->setChecked(true);
    // The choice is read from the dialog's controls, so this happens before the dialog is closed.
    QVERIFY(frame.AddPickedCurve(dialog));
    dialog.close();

    QCOMPARE(frame.CompareCurves().size(), 1);
    const TKurve *curve = frame.CompareCurves().first();
    QCOMPARE(curve->LegendText(), legend);
    QCOMPARE(int(curve->DataLevel()), level);
    QCOMPARE(curve->ID(), id);
    QCOMPARE(curve->GetSteps(21), step21);
    // The new curve takes the main curve's options, and the scale follows it.
    QCOMPARE(int(curve->Options()), int(koPunkte));
    // The division is between integers and drops the remainder: 330 / 100 = 3, plus 1.0 gives 4.0.
    // The values 310 and 350 lead to the same scale.
    QCOMPARE(frame.MainCurve()->MaxGraphDensity(), step21 / 100 + 1.0);
}

// The test class is declared in a .cpp file, so its moc output has to be included below; without
// it the meta-object is undefined and linking fails.
QTEST_MAIN(TestFVCurve)
#include "tst_fvcurve.moc"
