// SPDX-License-Identifier: LicenseRef-Proprietary
#include "gridfixture_phantom.h"
#include "vkcollections.h"
#include "vkgrids.h"

#include "datechart.h"
#include "qlcanvas.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QScrollBar>
#include <QTest>

using namespace Varm;

using namespace gridfixture;

// Tests the daily overview grid against months read from a fixture database. Each test builds a
// GridMonth, hands its month to a frame with SetData and then checks layout sums, hit areas,
// charts or scrolling. Charts come into being only with FillGraphs, and tests that change the
// database do so before building the GridMonth. Coordinates follow from column width and row
// height: a column starts at its index times the width, a row at its index times the height.
class TestVKDailyGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Start()); }

    void cleanupTestCase() { End(); }

    // QtTest calls this before every test function and every data row, so the fixture is also
    // filled again after tests that write to the mad table.
    void init() { QVERIFY(Fill()); }

    void layout_data()
    {
        QTest::addColumn<bool>("withUnit");
        QTest::addColumn<int>("actFeat");
        QTest::addColumn<int>("rows");
        QTest::newRow("no collection") << false << 0 << 5;
        QTest::newRow("feature set 0") << true << 0 << 7;
        QTest::newRow("feature set 3") << true << 3 << 8;
    }

    void layout()
    {
        QFETCH(bool, withUnit);
        QFETCH(int, actFeat);
        QFETCH(int, rows);
        GridMonth m;
        m.nav.MammoRec()->SetActFeat(actFeat);
        TVKDailyOverviewFrame frame;
        frame.SetColWidth(30);
        frame.SetRowHeight(16);
        // Without SetData the frame has no month: it still reports its five rows, but both scroll
        // ranges stay 0.
        if (withUnit)
            frame.SetData(&m.month);
        QCOMPARE(frame.RowCount(), rows);
        // One row height more than the rows themselves. With 7 rows of 16 pixels this is 128,
        // which puts KorrTop at 260, GraphsTop at 308 and ChartTop(2) at 428.
        QCOMPARE(frame.FirstGraphTop(), (rows + 1) * 16);
        QCOMPARE(frame.KorrTop(), frame.FirstGraphTop() + 100 + 32);
        QCOMPARE(frame.GraphsTop(), frame.KorrTop() + 48);
        QCOMPARE(frame.ChartTop(2), frame.GraphsTop() + 120);
        // The month has three tests; the range is one column wider, so 4 * 30 = 120.
        QCOMPARE(frame.HRange(), withUnit ? 4 * 30 : 0);
        // With 7 rows this is 6 * 120 + 308 = 1028.
        QCOMPARE(frame.VRange(), withUnit ? (rows - 1) * 120 + frame.GraphsTop() : 0);
    }

    void hitTestAndHelp()
    {
        GridMonth m;
        m.nav.MammoRec()->Tols().Tol(1)->SetMinus(0.10);
        m.nav.MammoRec()->Tols().Tol(1)->SetPlus(0.10);
        TVKDailyOverviewFrame frame;
        frame.SetColWidth(30);
        frame.SetRowHeight(16);
        frame.SetData(&m.month);
        // x = 65 falls into column 2 (60 to 89) and y = 5 into row 0 (0 to 15).
        QVERIFY(frame.IsTolOver(2 * 30 + 5, 5));         // OD of the third test
        QVERIFY(!frame.IsTolOver(0 * 30 + 5, 5));        // inside
        QVERIFY(!frame.IsTolOver(2 * 30 + 5, 16 + 5));   // mAs row
        QVERIFY(!frame.IsTolOver(3 * 30 + 5, 5));        // right of the last test
        QVERIFY(!frame.IsTolOver(2 * 30 + 5, frame.KorrTop()));

        frame.resize(500, 400);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QList<int> topics;
        frame.OnHelp = [&](int topic) { topics << topic; };
        QWidget *data = frame.DataViewport();
        // The same cell that IsTolOver reported above: the help cursor and the click have to agree
        // with the hit test.
        QTest::mouseMove(data, QPoint(65, 5));
        QCOMPARE(data->cursor().shape(), Qt::WhatsThisCursor);
        QTest::mouseMove(data, QPoint(5, 5));
        QCOMPARE(data->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(5, 5));
        // A click on a value inside its tolerance must not ask for help.
        QVERIFY(topics.isEmpty());
        QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(65, 5));
        // Comparing the whole list also catches a topic reported twice for one click.
        QCOMPARE(topics, QList<int>{20033});
    }

    // The grid makes its seven charts (what they hold: tst_vkgriddata) when
    // first filled, each on a bitmap as wide as the columns, and throws them
    // away with the layout.
    void charts()
    {
        GridMonth m;
        TVKDailyOverviewFrame frame;
        frame.SetData(&m.month);
        // SetData alone makes no charts; FillGraphs has to be called.
        QVERIFY(frame.Graphs().empty());
        frame.FillGraphs();
        QCOMPARE(int(frame.Graphs().size()), 7);
        QCOMPARE(frame.Graphs()[0]->Graph(0)->Count(), 2);
        // Three columns, 40 pixels and half a column: at a column width of 30 that is 90 + 40 + 15
        // = 145.
        QCOMPARE(frame.Bitmaps()[0].width(), 3 * frame.ColWidth() + 40 + frame.ColWidth() / 2);
        // A change of layout throws the charts away.
        frame.RecalcBounds();
        QVERIFY(frame.Graphs().empty());
    }

    // With asymmetric tolerances (-0,57/+0,10 around 1,20) the range centred
    // on the target leaves the lower limit outside: its line and a test on
    // it lie on the plot's bottom edge, each with an arrow-head, and nothing
    // of the chart is drawn beyond the plot.
    void asymmetricLimitsStayOnTheChart()
    {
        // MdOD holds hundredths, so 63 is 0,63, exactly the lower limit 1,20 - 0,57. The update
        // comes before the GridMonth so that the month is built on the changed row.
        QVERIFY(ExecSql(QStringLiteral("update mad set MdOD=63 where MdID=1002")));
        GridMonth m;
        m.nav.MammoRec()->Tols().Tol(1)->SetMinus(0.57);
        m.nav.MammoRec()->Tols().Tol(1)->SetPlus(0.10);
        TVKDailyOverviewFrame frame;
        frame.SetData(&m.month);
        frame.FillGraphs();
        TDateChart &od = *frame.Graphs()[0];
        QCOMPARE(od.LowerLimitValue(), 0.63);
        const TQlChartRect plot = od.PlotRect();
        // y grows downwards, so a larger value is below the plot. yPix does not clamp; this proves
        // that the limit really is out of range, without which the edge checks below would show
        // nothing.
        QVERIFY(od.yPix(0.63) > plot.Bottom);

        // Sized to the chart's right and bottom bounds, so recorded points can be compared with
        // PlotRect without an offset.
        TQlRecordingCanvas canvas(QSize(od.Bounds().Right, od.Bounds().Bottom));
        od.Paint(canvas);
        const QColor limit = od.LimitPen().Color();
        const QColor graph = od.Graph(0)->GraphPen().Color();
        bool lowerLine = false, limitArrow = false, valueArrow = false;
        for (const TQlCanvasOp &op : canvas.ops()) {
            // Only lines and polygons must keep to the plot; axis texts may stand outside it.
            if (op.kind != TQlCanvasOp::Line && op.kind != TQlCanvasOp::Polygon)
                continue;
            for (const QPointF &p : op.points)
                QVERIFY2(p.y() >= plot.Top && p.y() <= plot.Bottom, qPrintable(op.toString()));
            // Both ends on the bottom edge in the limit colour: the lower limit moved to the edge,
            // not a line that just touches it.
            if (op.kind == TQlCanvasOp::Line && op.color == limit && op.points[0].y() == plot.Bottom
                && op.points[1].y() == plot.Bottom)
                lowerLine = true;
            // Arrow-heads are polygons whose first point lies on the edge. Limit and test share
            // that edge, so the pen colour tells their arrows apart.
            if (op.kind == TQlCanvasOp::Polygon && op.points[0].y() == plot.Bottom) {
                limitArrow = limitArrow || op.color == limit;
                valueArrow = valueArrow || op.color == graph;
            }
        }
        QVERIFY(lowerLine);
        QVERIFY(limitArrow);
        QVERIFY(valueArrow);
        // Its value label still says 0,63, at the edge, whole on the chart.
        bool label = false;
        for (const TQlCanvasOp &op : canvas.ops())
            if (op.kind == TQlCanvasOp::Text && op.text == QStringLiteral("0,63")) {
                label = true;
                const int height = canvas.textExtent(op.text, QFont()).height();
                // The recorded point is taken as the top of the text, so the measured height is
                // added to find its lower end.
                QVERIFY2(op.points[0].y() >= od.Bounds().Top && op.points[0].y() + height <= od.Bounds().Bottom,
                         qPrintable(op.toString()));
            }
        QVERIFY(label);
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(frame.Bitmaps()[0].save(QDir(dir).filePath(QStringLiteral("vkdailygrid-asymmetric-od.png"))));
    }

    // An empty day gets a column of its own (what it shows: tst_vkgriddata).
    void holeFilledDay()
    {
        GridMonth m(true);
        TVKDailyOverviewFrame frame;
        frame.SetData(&m.month);
        // The extra day makes four columns, and the range is again one column wider.
        QCOMPARE(frame.HRange(), 5 * frame.ColWidth());
    }

    void currentDate()
    {
        // Thirty tests, so that the month is wider than the window.
        for (int i = 0; i < 30; ++i)
            QVERIFY(ExecSql(QStringLiteral("insert into mad (MdID, MdFkMnID, MdDate, MdOD, MdDeleted) values "
                                           "(%1, 101, %2, 120, 0)")
                                .arg(3000 + i)
                                .arg(SqlDay(2024, 4, 1 + i))));
        // Built after the inserts, so it covers the three fixture tests and the thirty new ones.
        GridMonth m;
        TVKDailyOverviewFrame frame;
        frame.SetColWidth(30);
        frame.SetData(&m.month);
        frame.resize(120 + 300 + 20, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Read from the shown frame, because the layout decides how much width the data area gets.
        const int width = frame.DataViewport()->width();
        // The added 0.5 is noon; CurrentDate has to drop the time of day.
        frame.SetCurrentDate(Day(2024, 3, 3) + 0.5);
        QCOMPARE(frame.CurrentDate(), QDate(2024, 3, 3));
        QCOMPARE(frame.H(), 0);   // column 1 is in view
        // 1 April follows the three March tests as column 3, so 20 April is column 3 + 19 = 22.
        frame.SetCurrentDate(Day(2024, 4, 20));   // column 22: off screen
        // The column's left edge goes to the middle of the viewport: with a width of 300 that
        // would be 660 - 150 = 510.
        QCOMPARE(frame.H(), 22 * 30 - width / 2);
        frame.SetCurrentDate(Day(2024, 3, 4));    // no test that day
        // A day without a column leaves the scroll position where the previous call put it.
        QCOMPARE(frame.H(), 22 * 30 - width / 2);
    }

    void screenshot()
    {
        GridMonth m;
        m.nav.MammoRec()->Tols().Tol(1)->SetMinus(0.10);
        m.nav.MammoRec()->Tols().Tol(1)->SetPlus(0.10);
        m.nav.MammoRec()->Tols().Tol(5)->SetMinus(0.05);
        m.nav.MammoRec()->Tols().Tol(5)->SetPlus(0.05);
        TVKDailyOverviewFrame frame;
        frame.SetData(&m.month);
        frame.SetCurrentDate(Day(2024, 3, 2));
        frame.resize(740, 614);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QImage image = frame.grab().toImage();
        // The exceeded OD of the third test is tinted light red.
        const int rowHeight = frame.RowHeight();
        // The grab covers the whole frame, so the viewport point is mapped to frame coordinates.
        // Three pixels in from the column's left edge and half way down row 0 keeps clear of the
        // grid lines. The image is in device pixels, so this fits at a pixel ratio of 1.
        const QPoint cell = frame.DataViewport()->mapTo(&frame, QPoint(2 * frame.ColWidth() + 3, rowHeight / 2));
        QCOMPARE(image.pixelColor(cell), QColor(0xFF, 0xCC, 0xCC));
        const QPoint inside = frame.DataViewport()->mapTo(&frame, QPoint(3, rowHeight / 2));
        // The first test lies within the tolerance and is tinted light green.
        QCOMPARE(image.pixelColor(inside), QColor(0xCC, 0xFF, 0xCC));
        SaveScreenshot(&frame, QStringLiteral("vkdailygrid.png"));
    }
};

QTEST_MAIN(TestVKDailyGrid)
#include "tst_vkdailygrid.moc"
