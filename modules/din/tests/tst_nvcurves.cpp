// SPDX-License-Identifier: LicenseRef-Proprietary
// The module's step-wedge and aluminium-wedge curve frames, on recorded
// drawing: curves from step data, comparison curves, the cross-hair read-out
// as this module shows it, the legend menu, and the frame's panel floating
// in its own window and docking back.
#include "nvcurves.h"

#include "qlcanvas.h"
#include "qldockpanel.h"
#include "qlmodulemsg.h"
#include "qlrecorddialogs.h"

#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Norv;

namespace {

// A chart window of 360 x 345 pixels: the plot spans x 25..340 and y
// 20..320, 100 pixels per density on the scale of 3.0; the step wedge's
// steps lie 15 pixels apart, the aluminium wedge's 105.
const QSize ChartSize(360, 345);

// Sizes the chart window and runs the panel's resize handler directly, so the frame need not be
// shown. Data, comparison curves and menu switches must be set before the call: the canvas holds
// just this one painting.
template <class Frame>
std::unique_ptr<TQlRecordingCanvas> recordChart(Frame &frame)
{
    frame.ChartWindow->resize(ChartSize);
    frame.DockPanel1Resize();
    auto canvas = std::make_unique<TQlRecordingCanvas>(ChartSize, 6, 13);
    frame.Chart().PaintWindow(*canvas, Qt::lightGray);
    return canvas;
}

// Returns the recorded operations of one kind as text, in drawing order, which comparisonCurves
// relies on to tell what lies on top.
QStringList opsIn(const TQlRecordingCanvas &canvas, TQlCanvasOp::Kind kind, const QString &colour = QString())
{
    QStringList out;
    for (const TQlCanvasOp &op : canvas.ops()) {
        const QString line = op.toString();
        // The colour has to end the text or be followed by a space, so that a longer token
        // beginning with the same characters does not match. An empty colour lets the whole kind
        // through.
        if (op.kind == kind && (colour.isEmpty() || line.endsWith(colour) || line.contains(colour + QLatin1Char(' '))))
            out << line;
    }
    return out;
}

// Takes pairs of step index and density in hundredths. Steps left out keep the state of a fresh
// TNorvSteps, which the curves treat as a gap: {0, 50}, {1, 100}, {3, 150} has none at step 2.
TNorvSteps stepsOf(const QList<QPair<int, int>> &values)
{
    TNorvSteps steps;
    for (const auto &[index, value] : values)
        steps.SetSteps(index, value);
    return steps;
}

// Here the position in the list is the index, so a gap in the middle has to be written out as -1.
TNorvAlSteps alStepsOf(const QList<int> &values)
{
    TNorvAlSteps steps;
    for (int i = 0; i < values.size(); ++i)
        steps.SetSteps(i, values[i]);
    return steps;
}

using Values = QList<QPair<int, int>>;

// Stands in for the main window: notes the floating windows that tell it
// they are gone.
class Owner : public QObject
{
public:
    // The windows' addresses as plain numbers, kept for comparison and not to be dereferenced: the
    // window may be gone by then.
    QList<intptr_t> freed;

protected:
    bool event(QEvent *event) override
    {
        // The type check is what makes the cast below valid. Every module message is consumed
        // here, but just WM_FREEFLOATFORM is noted.
        if (event->type() == TQlMessageEvent::eventType()) {
            auto *message = static_cast<TQlMessageEvent *>(event);
            if (message->message() == WM_FREEFLOATFORM)
                freed.append(message->lParam());
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

// Most tests run a step wedge frame and an aluminium wedge frame through the same checks, picked
// by the "aluminium" column. Tests on drawing compare recorded operations and need no visible
// window; those on mouse, menus and docking show real widgets.
class TestNvCurves : public QObject
{
    Q_OBJECT

private slots:
    // The read-out tests expect a decimal point, as in "1.50", whatever the locale of the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void curveFromStepData_data();
    void curveFromStepData();
    void comparisonCurves();
    void crossReadout_data();
    void crossReadout();
    void crossHairTracksLeftButton();
    void legendMenu_data();
    void legendMenu();
    void floatsAndDocksBack();
};

// Expected points follow from x = 25 + 15 * step and y = 320 - hundredths: step 3 with 150 lies at
// 70,170. The missing step 2 gets no point of its own; the line runs straight from step 1 to step
// 3.
void TestNvCurves::curveFromStepData_data()
{
    QTest::addColumn<bool>("aluminium");
    QTest::addColumn<Values>("values");
    QTest::addColumn<bool>("markers");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("fills");

    QTest::newRow("step wedge, gap bridged") << false << Values{{0, 50}, {1, 100}, {3, 150}} << false
                                             << QStringList{"line 25,270 40,220 #ff0000 w1", "line 40,220 70,170 #ff0000 w1"}
                                             << QStringList{};
    // A marker is a square of 5 pixels centred on its point, right and bottom edge exclusive:
    // 40,220 gives 38,218 to 43,223. The first point, 25,270, gets none. Step 21 ends at the
    // plot's right edge, 25 + 21 * 15 = 340.
    QTest::newRow("step wedge, markers after the first point")
        << false << Values{{0, 50}, {1, 100}, {21, 200}} << true
        << QStringList{"line 25,270 40,220 #ff0000 w1", "line 40,220 340,120 #ff0000 w1"}
        << QStringList{"fill 38,218,43,223 #ff0000", "fill 338,118,343,123 #ff0000"};
    // A line needs two points and the first point has no marker, so a lone value leaves no trace
    // even with markers switched on.
    QTest::newRow("step wedge, one value draws nothing") << false << Values{{5, 120}} << true << QStringList{}
                                                         << QStringList{};
    // 0.50, 1.00, none, 1.80: point 1 to 2 to 4, markers on 2 and 4.
    QTest::newRow("aluminium wedge, gap bridged")
        << true << Values{{0, 50}, {1, 100}, {2, -1}, {3, 180}} << true
        << QStringList{"line 25,270 130,220 #ff0000 w1", "line 130,220 340,140 #ff0000 w1"}
        << QStringList{"fill 128,218,133,223 #ff0000", "fill 338,138,343,143 #ff0000"};
}

void TestNvCurves::curveFromStepData()
{
    QFETCH(bool, aluminium);
    QFETCH(Values, values);
    QFETCH(bool, markers);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, fills);

    std::unique_ptr<TQlRecordingCanvas> canvas;
    if (aluminium) {
        // Just the values are passed on, not their indexes, so an aluminium row has to name every
        // index from 0 upwards without skipping.
        QList<int> list;
        for (const auto &[index, value] : values)
            list << value;
        TNorvAlukeilKurveFrame frame;
        frame.SetAlStepData(alStepsOf(list), QStringLiteral("Heute"));
        if (markers)
            frame.PunkteMenuClick();
        canvas = recordChart(frame);
    } else {
        TNorvStufenKurveFrame frame;
        frame.SetStepData(stepsOf(values), QStringLiteral("Heute"));
        if (markers)
            frame.PunkteMenuClick();
        canvas = recordChart(frame);
    }
    // The button face, then the light plot area short of the right edge by
    // 26 pixels and of the bottom by 21.
    QCOMPARE(opsIn(*canvas, TQlCanvasOp::Fill).mid(0, 2),
             (QStringList{"fill 0,0,360,345 #c0c0c0", "fill 25,20,334,324 #f0f0f0"}));
    QCOMPARE(opsIn(*canvas, TQlCanvasOp::Line, QStringLiteral("#ff0000 w1")), lines);
    // The colour filter leaves the grey background fills out, so only the markers remain.
    QCOMPARE(opsIn(*canvas, TQlCanvasOp::Fill, QStringLiteral("#ff0000")), fills);
}

void TestNvCurves::comparisonCurves()
{
    TNorvStufenKurveFrame frame;
    frame.SetStepData(stepsOf({{0, 20}, {1, 40}}), QStringLiteral("Heute"));
    const QStringList titles{"R1", "R2", "R3", "R4", "R5", "R6"};
    for (const QString &title : titles)
        frame.AddCurve(stepsOf({{0, 30}, {1, 60}}), title);
    // Five colours: the sixth curve finds none and is dropped.
    QCOMPARE(frame.CurveCount(), 5);
    // A stray index reads as no value, never as a density.
    QCOMPARE(frame.MainCurve()->GetSteps(22), -1);
    QCOMPARE(frame.Curves().last()->LegendText(), QStringLiteral("R5"));
    // The constants are in blue-green-red order: 0xFF0000 is blue and is recorded below as
    // #0000ff.
    const QList<QColor> order{QlColorFromBGR(0xFF0000), QlColorFromBGR(0x008000), QlColorFromBGR(0x00FFFF),
                              QlColorFromBGR(0x800000), QlColorFromBGR(0x808000)};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(frame.Curves()[i]->Color(), order[i]);

    // Index 5 is one past the last of the five curves. Both stray indexes must leave the list as
    // it is.
    frame.DeleteCurve(5);
    frame.DeleteCurve(-1);
    QCOMPARE(frame.CurveCount(), 5);
    frame.DeleteCurve(0);
    QCOMPARE(frame.Curves().first()->LegendText(), QStringLiteral("R2"));
    // The freed colour is the next one handed out; a curve above 4.0 lifts
    // every curve's scale.
    frame.AddCurve(stepsOf({{0, 30}, {1, 412}}), QStringLiteral("hoch"));
    QCOMPARE(frame.Curves().last()->Color(), order[0]);
    QCOMPARE(frame.MainCurve()->MaxGraphDensity(), 5.0);

    // On the scale of 5.0 the 300 pixels of plot height give 60 per density. The curve "hoch" thus
    // runs from 320 - 0.30 * 60 = 302 to 320 - 4.12 * 60 = 72.8, and the main curve from 308 to
    // 296.
    const auto canvas = recordChart(frame);
    const QStringList lines = opsIn(*canvas, TQlCanvasOp::Line);
    // Comparison curves first, the main curve on top.
    const int blue = lines.indexOf(QStringLiteral("line 25,302 40,72.8 #0000ff w1"));
    const int red = lines.indexOf(QStringLiteral("line 25,308 40,296 #ff0000 w1"));
    // This check also guards the next one: with no lines recorded at all, both of its sides would
    // be -1 and it would pass.
    QVERIFY(blue >= 0);
    QCOMPARE(red, lines.size() - 1);

    // Runs from the end because each deletion moves the later curves down by one.
    for (int i = frame.CurveCount() - 1; i >= 0; --i)
        frame.DeleteCurve(i);
    // The scale must fall back once the curve reaching 4.12 is gone.
    QCOMPARE(frame.MainCurve()->MaxGraphDensity(), 3.0);
    // A comparison without values keeps its legend row blank.
    frame.AddCurve(TNorvSteps(), QStringLiteral("leer"));
    frame.AddCurve(stepsOf({{3, 90}}), QStringLiteral("Referenz"));
    // Legend rows are 13 pixels high from y 2: "Heute" at 2, the blank row at 15, "Referenz" at
    // 28. One single value is enough for a legend entry, though it draws no line.
    TQlRecordingCanvas legend(QSize(200, 60), 6, 13);
    frame.Chart().PaintLegend(legend, Qt::black);
    QCOMPARE(opsIn(legend, TQlCanvasOp::Text),
             (QStringList{"text 24,2 \"Heute\" #000000", "text 24,28 \"Referenz\" #000000"}));
}

// The density is (320 - y) / 100, so y 170 reads 1.50. The wedge position is 3.0 less the share of
// the plot width: x 235 is 210 of 315 pixels, giving 3.0 - 2.0 = 1.00. The box sits 10 pixels left
// of and above the cross, with its shadow 5 pixels further right and down.
void TestNvCurves::crossReadout_data()
{
    QTest::addColumn<bool>("aluminium");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QStringList>("texts");

    // Lines over the whole window, a 90-pixel box at three quarters cover,
    // values in their own column; the wedge position falls from 3.0.
    QTest::newRow("step wedge, inside")
        << false << QPoint(235, 170) << QStringList{"line 0,170 359,170 #000000 w1", "line 235,0 235,344 #000000 w1"}
        << QStringList{"fill 140,133,230,165 #20000000", "fill 135,128,225,160 #bfffffff"}
        << QStringList{"text 138,131 \"## 408 ##: \" #000000", "text 195,131 \"1.50\" #000000",
                       "text 138,144 \"## 409 ##: \" #000000", "text 195,144 \"1.00\" #000000"};
    // The cursor 0,400 is pulled to the plot corner 25,320. There is no room on the left, so the
    // box moves to the right of the cross, starting at x 35.
    QTest::newRow("step wedge, bottom left clamped")
        << false << QPoint(0, 400) << QStringList{"line 0,320 359,320 #000000 w1", "line 25,0 25,344 #000000 w1"}
        << QStringList{"fill 40,283,130,315 #20000000", "fill 35,278,125,310 #bfffffff"}
        << QStringList{"text 38,281 \"## 408 ##: \" #000000", "text 95,281 \"0.00\" #000000",
                       "text 38,294 \"## 409 ##: \" #000000", "text 95,294 \"3.00\" #000000"};
    // The cursor 400,0 is pulled to 340,20. With no room above, the box goes below the cross,
    // starting at y 30.
    QTest::newRow("step wedge, top right clamped")
        << false << QPoint(400, 0) << QStringList{"line 0,20 359,20 #000000 w1", "line 340,0 340,344 #000000 w1"}
        << QStringList{"fill 245,35,335,67 #20000000", "fill 240,30,330,62 #bfffffff"}
        << QStringList{"text 243,33 \"## 408 ##: \" #000000", "text 300,33 \"3.00\" #000000",
                       "text 243,46 \"## 409 ##: \" #000000", "text 300,46 \"0.00\" #000000"};
    // The density alone, in a box still two rows high.
    QTest::newRow("aluminium wedge")
        << true << QPoint(235, 170) << QStringList{"line 0,170 359,170 #000000 w1", "line 235,0 235,344 #000000 w1"}
        << QStringList{"fill 140,133,230,165 #20000000", "fill 135,128,225,160 #bfffffff"}
        << QStringList{"text 138,131 \"## 357 ##: \" #000000", "text 195,131 \"1.50\" #000000"};
}

void TestNvCurves::crossReadout()
{
    QFETCH(bool, aluminium);
    QFETCH(QPoint, cursor);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, fills);
    QFETCH(QStringList, texts);

    std::unique_ptr<TQlWedgeCurveFrame> frame;
    if (aluminium)
        frame = std::make_unique<TNorvAlukeilKurveFrame>();
    else
        frame = std::make_unique<TNorvStufenKurveFrame>();
    frame->ChartWindow->resize(ChartSize);
    frame->DockPanel1Resize();
    TQlRecordingCanvas canvas(ChartSize, 6, 13);
    // The cross is painted alone on a fresh canvas, so the lists hold nothing of the chart itself.
    // No step data is set: the read-out depends on the cursor, not on a curve.
    frame->Chart().PaintCross(canvas, cursor, Qt::white);
    QCOMPARE(opsIn(canvas, TQlCanvasOp::Line), lines);
    QCOMPARE(opsIn(canvas, TQlCanvasOp::Fill), fills);
    QCOMPARE(opsIn(canvas, TQlCanvasOp::Text), texts);
}

void TestNvCurves::crossHairTracksLeftButton()
{
    TNorvStufenKurveFrame frame;
    frame.resize(400, 400);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.SetStepData(stepsOf({{0, 20}, {21, 250}}));
    // The picture to compare with has to be taken after the data is set and before the first
    // press.
    const QImage plain = frame.CurveWin()->grab().toImage();

    frame.CurveWinMouseDown(Qt::RightButton, QPoint(100, 100));
    QVERIFY(!frame.Tracking());
    frame.CurveWinMouseDown(Qt::LeftButton, QPoint(100, 100));
    QVERIFY(frame.Tracking());
    QVERIFY(frame.CurveWin()->grab().toImage() != plain);
    frame.CurveWinMouseUp(Qt::LeftButton, QPoint(120, 100));
    QVERIFY(!frame.Tracking());
    // An ordinary repaint takes the cross away again.
    QCOMPARE(frame.CurveWin()->grab().toImage(), plain);
}

void TestNvCurves::legendMenu_data()
{
    QTest::addColumn<bool>("aluminium");
    QTest::addColumn<bool>("opens");
    QTest::newRow("step wedge: legend opens the menu") << false << true;
    QTest::newRow("aluminium wedge: legend has no menu") << true << false;
}

void TestNvCurves::legendMenu()
{
    QFETCH(bool, aluminium);
    QFETCH(bool, opens);
    std::unique_ptr<TQlWedgeCurveFrame> frame;
    if (aluminium)
        frame = std::make_unique<TNorvAlukeilKurveFrame>();
    else
        frame = std::make_unique<TNorvStufenKurveFrame>();
    frame->resize(300, 300);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    // Changes one mark before any menu opens, so that the checks at the end can tell the main
    // curve's state from the default.
    frame->DickeMenuClick();

    frame->QLWindow1MouseUp(Qt::RightButton, QPoint(5, 5));
    QCOMPARE(frame->PopupMenu1->isVisible(), opens);
    // Hidden again, so that the next visibility check cannot pass on a menu left open from the
    // legend.
    frame->PopupMenu1->hide();
    // The chart's menu opens on both, its marks from the main curve.
    frame->CurveWinMouseUp(Qt::RightButton, QPoint(50, 50));
    QVERIFY(frame->PopupMenu1->isVisible());
    QVERIFY(frame->DickeMenu->isChecked());
    QVERIFY(!frame->PunkteMenu->isChecked());
    frame->PopupMenu1->hide();
}

// Follows the panel from the frame into a floating window and back, checking at each end its
// parent, its handle bar and the size the curves take from it.
void TestNvCurves::floatsAndDocksBack()
{
    QWidget home;
    auto *layout = new QVBoxLayout(&home);
    // The layout makes the frame a child of home, which deletes it; it must not be deleted here.
    auto *frame = new TNorvAlukeilKurveFrame;
    layout->addWidget(frame);
    home.resize(400, 400);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    frame->SetAlStepData(alStepsOf({50, 100, 150, 200}));
    TQlDockPanel *panel = frame->DockPanel1;
    Owner owner;

    // The form has no parent and deletes itself after closing. The QPointer turns null at that
    // moment, which the last check needs.
    QPointer<TQlFloatForm> form = new TQlFloatForm(nullptr);
    form->Undock(panel, &owner);
    form->resize(520, 300);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.data()));
    QCOMPARE(frame->AlCurveWin()->window(), form.data());
    QVERIFY(panel->HandleBar()->isHidden());
    // The curves follow the chart window in its new home.
    QTRY_COMPARE(frame->MainCurve()->Bounds().Right, frame->AlCurveWin()->width() - 20);
    // Wider than the 400 pixels of home, so the size can only come from the floating window.
    QVERIFY(frame->AlCurveWin()->width() > 400);

    QVERIFY(form->close());
    QCOMPARE(panel->parentWidget(), frame);
    // The panel has to return to its old place at the top of the frame's layout, not merely to the
    // frame.
    QCOMPARE(frame->layout()->indexOf(panel), 0);
    QVERIFY(!panel->HandleBar()->isHidden());
    // Compared before the waiting checks below run events: once the form is deleted, form.data()
    // would be null.
    QCOMPARE(owner.freed, QList<intptr_t>{reinterpret_cast<intptr_t>(form.data())});
    QTRY_VERIFY(frame->AlCurveWin()->width() < 400);
    QTRY_COMPARE(frame->MainCurve()->Bounds().Right, frame->AlCurveWin()->width() - 20);
    // Carries out the form's pending deletion now, so the last check does not depend on when the
    // event loop gets to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form.isNull());
}

QTEST_MAIN(TestNvCurves)
#include "tst_nvcurves.moc"
