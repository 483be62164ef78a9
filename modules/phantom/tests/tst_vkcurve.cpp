// SPDX-License-Identifier: LicenseRef-Proprietary
// The step-curve frame as it shows: the chart window is grabbed and its
// pixels are checked at positions computed from the curves' scale.
#include "qlcanvas.h"
#include "qlmodulelangcache.h"
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkcurve.h"

#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Varm;

namespace {

// Builds a wedge from index and density pairs, densities in hundredths. Steps that are not listed
// stay empty.
TVKSteps stepsOf(std::initializer_list<std::pair<int, int>> values)
{
    TVKSteps steps;
    for (const auto &[index, value] : values)
        steps.SetSteps(index, value);
    return steps;
}

// A rising curve over every step except those in gaps.
TVKSteps risingSteps(int top, QList<int> gaps = {})
{
    TVKSteps steps;
    for (int i = 0; i < TVKSteps::Count; ++i) {
        // Multiplying before the integer division keeps the slope: with top 200, step 0 is 20,
        // step 10 is 105 and step 21 is exactly 200. A step in gaps is never set and so stays
        // empty.
        if (!gaps.contains(i))
            steps.SetSteps(i, 20 + (top - 20) * i / 21);
    }
    return steps;
}

// Each channel is compared by itself. At the default tolerance the dark green (0, 128, 0) still
// differs from black.
bool near(const QColor &a, const QColor &b, int tolerance = 60)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Some pixel within one pixel of p has roughly colour c.
bool colourAround(const QImage &image, QPointF p, const QColor &c)
{
    // The position is cut to whole pixels; the 3 x 3 block around it takes up that loss and the
    // smoothing of the line's edge.
    const QPoint centre(int(p.x()), int(p.y()));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (near(image.pixelColor(centre + QPoint(dx, dy)), c))
                return true;
    return false;
}

int countColour(const QImage &image, const QColor &c, int tolerance = 40)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y), c, tolerance))
                ++n;
    return n;
}

// Does nothing unless QL_SCREENSHOT_DIR is set. A failed save fails the running test, though
// QVERIFY leaves only this helper.
void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(widget->grab().save(dir + QLatin1Char('/') + name));
}

// The constants are written blue, green, red from the high byte down, so 0x0000FF is red and
// 0xFF0000 is blue.
const QColor Red = QlColorFromBGR(0x0000FF);
const QColor Blue = QlColorFromBGR(0xFF0000);
const QColor Green = QlColorFromBGR(0x008000);

} // namespace

// Each test gets a new frame from init(), so curves, colours and menu options do not carry over.
// The temporary home, the locale and the language cache are set up once for all tests.
class TestVKCurve : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void emptyFrame();
    void scaleFollowsHighestCurve_data();
    void scaleFollowsHighestCurve();
    void emptyStepsBridged();
    void comparisonColoursAndLegend();
    void deletedColourComesBack();
    void markersAndThickLines();
    void crossHair();
    void outOfRangeStepIsEmpty();

private:
    // Renders the chart window anew on each call. An image taken earlier does not follow later
    // changes, so tests grab again after each click or mouse event.
    QImage chartImage() const { return m_frame->CurveWin()->grab().toImage(); }

    QTemporaryDir m_home;
    // Replaced before each test, which ends the life of curve pointers taken from the previous
    // frame.
    std::unique_ptr<TVKStufenKurveFrame> m_frame;
};

void TestVKCurve::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LC = new TLangCache(3, QStringLiteral("QuilDB"));
    LC->SetLanguage(1);
}

void TestVKCurve::cleanupTestCase()
{
    // The frame goes first, while the global language cache still exists; this reverses the order
    // of the set-up.
    m_frame.reset();
    delete LC;
    LC = nullptr;
}

void TestVKCurve::init()
{
    m_frame = std::make_unique<TVKStufenKurveFrame>();
    // The pixel checks need a window that is really laid out: the frame gets a fixed size and the
    // test waits until it is exposed.
    m_frame->resize(520, 420);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void TestVKCurve::emptyFrame()
{
    // Without any step the scale stays at its lowest value, 3.0.
    QCOMPARE(m_frame->MainCurve()->MaxGraphDensity(), 3.0);
    const QImage image = chartImage();
    const int h = image.height();
    // 3.0 is the top grid line; 3.2 would lie above the plot.
    const double yStep = (h - 45) / 15.0;
    // The plot leaves 20 pixels free above and 25 below, and 15 grid steps of 0.2 fill the rest.
    // With h = 345 a step is 20 pixels and the line lies at 320 - 300 = 20.
    QCOMPARE(image.pixelColor(QL_WEDGE_PLOT_LEFT + 5, qRound(h - 25 - 15 * yStep)), QlColorFromBGR(0x808080));
    QCOMPARE(countColour(image, Red), 0);
    // No legend line for an empty main curve.
    const QImage legend = m_frame->QLWindow1()->grab().toImage();
    QCOMPARE(countColour(legend, Red), 0);
    // The panel keeps the height of one legend row even when no curve has steps.
    QCOMPARE(m_frame->Panel1()->height(), QFontMetrics(m_frame->QLWindow1()->font()).height() + 6);
    saveScreenshot(m_frame.get(), QStringLiteral("vkcurve-empty.png"));
}

void TestVKCurve::scaleFollowsHighestCurve_data()
{
    QTest::addColumn<int>("mainTop");
    QTest::addColumn<int>("compareTop");
    QTest::addColumn<double>("scale");
    // Tops are in hundredths, and -1 means no comparison curve. The scale is a whole density of at
    // least 3: 299 fits on 3.0, 350 needs 4.0 and 412 needs 5.0.
    QTest::newRow("all below 3.00") << 250 << 299 << 3.0;
    QTest::newRow("main 3.50") << 350 << -1 << 4.0;
    QTest::newRow("comparison 4.12 raises every curve") << 250 << 412 << 5.0;
}

void TestVKCurve::scaleFollowsHighestCurve()
{
    QFETCH(int, mainTop);
    QFETCH(int, compareTop);
    QFETCH(double, scale);
    m_frame->SetStepData(risingSteps(mainTop), QStringLiteral("Tagestest"));
    if (compareTop > 0)
        m_frame->AddCurve(risingSteps(compareTop), QStringLiteral("Bezug"));
    // The main curve must follow a higher comparison curve too, or the two could not be compared
    // by eye.
    QCOMPARE(m_frame->MainCurve()->MaxGraphDensity(), scale);
    for (const TKurve *curve : m_frame->Curves())
        QCOMPARE(curve->MaxGraphDensity(), scale);

    // The main curve's last point lies at its density on that scale.
    const QImage image = chartImage();
    const int w = image.width();
    const int h = image.height();
    // Density 0 lies at h - 25. With h = 345, a top of 350 and scale 4, the point is at 320 - 3.5
    // x 300 / 4 = 57.5.
    const QPointF last(w - 20, (h - 25) - mainTop / 100.0 * (h - 45) / scale);
    QCOMPARE(m_frame->MainCurve()->PointOf(21), last);
    // Subtracting (2, -1) looks two pixels left and one below the end point, where the rising line
    // comes in.
    QVERIFY(colourAround(image, last - QPointF(2, -1), Red));
    // The top grid line is the scale's whole density.
    QCOMPARE(image.pixelColor(QL_WEDGE_PLOT_LEFT + 3, QL_WEDGE_PLOT_TOP), QlColorFromBGR(0x808080));
}

void TestVKCurve::emptyStepsBridged()
{
    // Steps 5 to 7 empty: one straight segment from step 4 to step 8.
    m_frame->SetStepData(stepsOf({{0, 20}, {1, 40}, {2, 60}, {3, 80}, {4, 100}, {8, 260}, {9, 280}}),
                         QStringLiteral("Tagestest"));
    const QImage image = chartImage();
    const TKurve *curve = m_frame->MainCurve();
    const QPointF a = curve->PointOf(4);
    const QPointF b = curve->PointOf(8);
    // The three samples lie inside the gap, where a line broken at the empty steps would leave no
    // red.
    for (double t : {0.25, 0.5, 0.75})
        QVERIFY2(colourAround(image, a + t * (b - a), Red), qPrintable(QString::number(t)));
    // Nothing falls to the base line at the empty steps.
    const int x6 = qRound(a.x() + (b.x() - a.x()) / 2);
    // The plot ends at h - 25, so the 3 x 3 block around h - 27 covers the rows just above the
    // base line, where a step drawn as density 0 would show.
    QVERIFY(!colourAround(image, QPointF(x6, image.height() - 27), Red));
}

void TestVKCurve::comparisonColoursAndLegend()
{
    m_frame->SetStepData(risingSteps(200), QStringLiteral("Tagestest"));
    // The gap at step 10 lies before step 15, which is sampled below, so the curve must go on
    // after an empty step.
    m_frame->AddCurve(risingSteps(250, {10}), QStringLiteral("Bezug"));
    m_frame->AddCurve(risingSteps(150), QStringLiteral("Vorwoche"));
    QCOMPARE(m_frame->Curves().size(), 2);
    QCOMPARE(m_frame->Curves()[0]->Color(), Blue);
    QCOMPARE(m_frame->Curves()[1]->Color(), Green);
    QCOMPARE(m_frame->Curves()[0]->GetOptions(), TKurveOptionen());
    // Pending layout and paint events are handled before the panel is measured and the windows are
    // grabbed.
    QApplication::processEvents();

    const QImage image = chartImage();
    QVERIFY(colourAround(image, m_frame->Curves()[0]->PointOf(15), Blue));
    QVERIFY(colourAround(image, m_frame->Curves()[1]->PointOf(15), Green));
    QVERIFY(colourAround(image, m_frame->MainCurve()->PointOf(15), Red));

    // One legend row per curve: the main curve first, then in order added.
    const int th = QFontMetrics(m_frame->QLWindow1()->font()).height();
    QCOMPARE(m_frame->Panel1()->height(), 3 * th + 6);
    const QImage legend = m_frame->QLWindow1()->grab().toImage();
    const QList<QColor> rows{Red, Blue, Green};
    // Samples the middle of each row at x = 12, inside the coloured mark. With a text height of 14
    // the rows are read at y = 9, 23 and 37.
    for (int k = 0; k < rows.size(); ++k)
        QCOMPARE(legend.pixelColor(12, k * th + th / 2 + 2), rows[k]);
    saveScreenshot(m_frame.get(), QStringLiteral("vkcurve-compare.png"));
}

void TestVKCurve::deletedColourComesBack()
{
    // Six attempts against five comparison colours: the last one finds no free colour and leaves
    // the list as it was.
    for (int i = 0; i < 6; ++i)
        m_frame->AddCurve(risingSteps(100 + 20 * i), QStringLiteral("K%1").arg(i));
    // A sixth comparison curve is not added.
    QCOMPARE(m_frame->Curves().size(), 5);
    QVERIFY(m_frame->FreeColors().isEmpty());
    // Valid indexes are 0 to 4 here; one past the end and a negative one must change nothing.
    m_frame->DeleteCurve(5);
    m_frame->DeleteCurve(-1);
    QCOMPARE(m_frame->Curves().size(), 5);
    // The first curve held blue. Its colour returns to the free list, and the next curve added
    // takes it although it stands last in the list.
    m_frame->DeleteCurve(0);
    QCOMPARE(m_frame->FreeColors(), QList<QColor>{Blue});
    m_frame->AddCurve(risingSteps(90), QStringLiteral("neu"));
    QCOMPARE(m_frame->Curves().last()->Color(), Blue);
    QCOMPARE(m_frame->Curves().last()->LegendText(), QStringLiteral("neu"));
}

void TestVKCurve::markersAndThickLines()
{
    // A flat curve: a marker shows as red pixels two below the line.
    m_frame->SetStepData(stepsOf({{0, 150}, {1, 150}, {2, 150}, {3, 150}}), QStringLiteral("flach"));
    m_frame->AddCurve(stepsOf({{0, 50}, {1, 50}}), QStringLiteral("Bezug"));
    // One click switches the option for the main curve and the comparison curves alike; a second
    // click takes it back.
    m_frame->PunkteMenuClick();
    QCOMPARE(m_frame->MainCurve()->GetOptions(), TKurveOptionen(koPunkte));
    QCOMPARE(m_frame->Curves()[0]->GetOptions(), TKurveOptionen(koPunkte));
    // The check marks are read only after this call, which brings them in line with the options.
    m_frame->PreparePopupMenu();
    QVERIFY(m_frame->PunkteMenu->isChecked());
    QVERIFY(!m_frame->DickeMenu->isChecked());

    // Both lambdas below capture this variable by reference, so assigning a new grab to it is
    // enough for them to read the new state.
    QImage image = chartImage();
    const TKurve *curve = m_frame->MainCurve();
    // The lowest row of a step's marker: markers reach from round(y - 2)
    // to round(y + 3) (thick: y - 3 to y + 4), bottom edge excluded, rounded
    // half to even.
    auto markerRow = [&](int step, bool thick) {
        const QPointF p = curve->PointOf(step);
        // For a line at y = 100 this gives row 102, or 103 with thick lines; both lie below the
        // line itself, so red there can only come from a marker.
        const int bottom = int(std::nearbyint(p.y() + (thick ? 4 : 3))) - 1;
        return image.pixelColor(int(std::nearbyint(p.x())), bottom);
    };
    QVERIFY(markerRow(0, false) != Red);   // the first point has no marker
    QCOMPARE(markerRow(1, false), Red);
    QCOMPARE(markerRow(3, false), Red);

    m_frame->DickeMenuClick();
    image = chartImage();
    QCOMPARE(markerRow(2, true), Red);    // 7 x 7 markers with thick lines
    // Switches the markers off again and must leave the thick lines on, as the two options are
    // independent.
    m_frame->PunkteMenuClick();
    QCOMPARE(m_frame->MainCurve()->GetOptions(), TKurveOptionen(koDick));
    image = chartImage();
    QVERIFY(markerRow(2, true) != Red);
    // Between two steps, the thick line covers three rows, the plain one
    // at most two.
    auto lineRows = [&] {
        const QPointF mid = (curve->PointOf(1) + curve->PointOf(2)) / 2;
        int n = 0;
        for (int y = qRound(mid.y()) - 4; y <= qRound(mid.y()) + 4; ++y) {
            const QColor c = image.pixelColor(qRound(mid.x()), y);
            // Looser than an exact match so that smoothed rows count as well: red half mixed with
            // white, about (255, 128, 128), is counted, a paler tint is not.
            if (c.red() > 200 && c.green() < 160 && c.blue() < 160)
                ++n;
        }
        return n;
    };
    QVERIFY(lineRows() >= 3);
    m_frame->DickeMenuClick();
    image = chartImage();
    QVERIFY(lineRows() <= 2);
}

void TestVKCurve::crossHair()
{
    m_frame->SetStepData(risingSteps(280), QStringLiteral("Tagestest"));
    QWidget *win = m_frame->CurveWin();
    const QSize size = win->size();
    // Two thirds across the plot and half way up. A window of 345 x 345 gives (225, 170), which
    // reads as density 1.5 and log exposure 2.0.
    const QPoint cursor(25 + (size.width() - 45) * 2 / 3, 20 + (size.height() - 45) / 2);
    // The cross hair shows only while the button is held, so the grab and the pixel checks come
    // before the release.
    QTest::mousePress(win, Qt::LeftButton, {}, cursor);
    QVERIFY(m_frame->Tracking());
    QImage image = chartImage();
    // The lines run through the cursor across the plot only.
    QCOMPARE(image.pixelColor(cursor.x(), size.height() - 30), QColor(Qt::black));
    QCOMPARE(image.pixelColor(cursor.x() + 40, cursor.y()), QColor(Qt::black));
    // y = 10 lies in the free strip above the plot, and width - 10 in the one to its right; the
    // lines must not reach either.
    QVERIFY(image.pixelColor(cursor.x(), 10) != QColor(Qt::black));
    QVERIFY(image.pixelColor(size.width() - 10, cursor.y()) != QColor(Qt::black));
    saveScreenshot(m_frame.get(), QStringLiteral("vkcurve-cross.png"));

    // Read-out: density from the bottom of the plot, log exposure 0 at
    // step 0 rising to 3.0 at step 21.
    const TQlWedgeChart chart = m_frame->Chart();
    const TQlWedgeCrossReadout r = chart.ReadCross(cursor, size, 13);
    QCOMPARE(r.density, double(size.height() - 25 - cursor.y()) / (size.height() - 45) * 3.0);
    QCOMPARE(r.xValue, double(cursor.x() - 25) / (size.width() - 45) * 3.0);
    // The recorder keeps drawn texts as strings, so the labels can be compared exactly instead of
    // through pixels.
    TQlRecordingCanvas recording(size, 6, 13);
    chart.PaintCross(recording, cursor, Qt::white);
    QStringList texts;
    for (const TQlCanvasOp &op : recording.ops()) {
        if (op.kind == TQlCanvasOp::Text)
            texts << op.text;
    }
    // QLocale() is the German default set in initTestCase(), so a density of 1.5 is expected as
    // 1,50.
    QCOMPARE(texts, (QStringList{QStringLiteral("Dichte: ") + QLocale().toString(r.density, 'f', 2),
                                 QStringLiteral("log E: ") + QLocale().toString(r.xValue, 'f', 2)}));

    QTest::mouseRelease(win, Qt::LeftButton, {}, cursor);
    QVERIFY(!m_frame->Tracking());
    // Needs a new grab; the earlier image still holds the lines.
    image = chartImage();
    QVERIFY(image.pixelColor(cursor.x() + 40, cursor.y()) != QColor(Qt::black));
}

void TestVKCurve::outOfRangeStepIsEmpty()
{
    m_frame->SetStepData(risingSteps(200));
    QCOMPARE(m_frame->MainCurve()->GetSteps(21), 200);
    // 22 is the first index past the last step; it and a negative index read as empty instead of
    // reaching outside the array.
    QCOMPARE(m_frame->MainCurve()->GetSteps(22), -1);
    QCOMPARE(m_frame->MainCurve()->GetSteps(-3), -1);
    // The highest step is 200, yet 299 is reported: the maximum has a lower bound, which matches
    // the smallest scale of 3.0.
    QCOMPARE(m_frame->MainCurve()->GetMaxDensity(), 299);
}

// The tests show and grab widgets, so they need the full application object that this macro
// creates.
QTEST_MAIN(TestVKCurve)
#include "tst_vkcurve.moc"
