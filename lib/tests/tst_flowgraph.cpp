// SPDX-License-Identifier: LicenseRef-Proprietary
#include "flowgraph.h"
#include "qlcanvas.h"
#include "qlexception.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// One call of Add() on a sample list. The day comes first here, but Add() takes visibility, value
// and day in that order.
struct DayValue
{
    double day;
    double value;
};

// One row of a sample list after normalizing: its day, average and whether it
// was filled in.
struct Expected
{
    double day;
    double average;
    bool interpolated;
};

using Days = QList<DayValue>;
using Rows = QList<Expected>;

// Colours that the checks can tell apart; none of them is anti-aliased into
// another at the pixels checked.
const QColor Background(255, 255, 255);
const QColor Axis(0, 0, 0);
const QColor Limit(255, 0, 0);
const QColor TargetColor(0, 170, 0);
const QColor GraphColor(0, 0, 255);
const QColor GroupColor(255, 128, 0);
// Images are filled with this before painting, so a pixel that still has it was not painted.
const QColor Outside(255, 0, 255);

// Used both ways: to show that something was drawn in an area, and, negated, that nothing was. An
// area wholly outside the image has no pixels to compare and gives false, so a negated check with
// a wrong rectangle passes without testing anything.
bool anyPixelDiffers(const QImage &image, const QRect &area, const QColor &color)
{
    // Some callers pass areas that reach past the image, such as 200 columns starting at 91 in an
    // image 200 wide.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (image.pixelColor(x, y) != color)
                return true;
    return false;
}

} // namespace

// The list types are columns of the data tables, which keep their values in QVariant. The macro
// specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Days)
Q_DECLARE_METATYPE(Rows)

class TestFlowGraph : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. With the C locale as default, text formatted
    // by it does not change with the settings of the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Qt Test runs a slot ending in _data first and then the slot of the same name once for each
    // row, so the two names have to stay in step.
    void sampleValues_data();
    void sampleValues();
    void samplePlaceholder();

    void listAdd();
    void normalize_data();
    void normalize();
    void getItems();
    void clearResetsDatesOnly();

    void layout_data();
    void layout();
    void verticalScale_data();
    void verticalScale();
    void flatRangeKeepsScale();
    void badXStepRefused_data();
    void badXStepRefused();
    void tidy();

    void paintSamples_data();
    void paintSamples();
    void recordedDrawing();
    void recordedLabels();
    void paintInsideDestRect();
    void paintDateLabels();
    void paintWithoutData();
    void graphIndex();
};

void TestFlowGraph::sampleValues_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("average");

    QTest::newRow("one value") << QList<double>{2.5} << 2.5 << 2.5 << 2.5;
    QTest::newRow("rising") << QList<double>{1, 2, 6} << 1.0 << 6.0 << 3.0;
    // The sum is 4 - 2 + 1 = 3, so the average is 1. The minimum is below the first value here and
    // the maximum is the first value itself, so both have to start from it.
    QTest::newRow("falling below zero") << QList<double>{4, -2, 1} << -2.0 << 4.0 << 1.0;
    QTest::newRow("repeated value") << QList<double>{3, 3} << 3.0 << 3.0 << 3.0;
}

// The first value goes in through the constructor and the others through Add(); they must count
// alike and keep their order.
void TestFlowGraph::sampleValues()
{
    QFETCH(QList<double>, values);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, average);

    // The time of day is dropped: 45000.75 becomes day 45000.
    TFlowGraphSample sample(45000.75, values.first(), false);
    for (int i = 1; i < values.size(); ++i)
        sample.Add(values[i]);

    QCOMPARE(sample.Date(), 45000.0);
    QCOMPARE(sample.Count(), values.size());
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(sample.GetValues(i), values[i]);
    QCOMPARE(sample.Min(), min);
    QCOMPARE(sample.Max(), max);
    QCOMPARE(sample.Average(), average);
    QVERIFY(sample.Visible());
    QVERIFY(!sample.Interpolated());
    // Valid indexes end at Count() - 1. Any other index throws, whereas At() of the sample list
    // answers with a null pointer.
    QVERIFY_THROWS_EXCEPTION(QlException, sample.GetValues(int(values.size())));
    QVERIFY_THROWS_EXCEPTION(QlException, sample.GetValues(-1));
}

// A sample made from a day alone is not empty: it holds one value, 0, and is hidden until it is
// shown explicitly.
void TestFlowGraph::samplePlaceholder()
{
    TFlowGraphSample sample(100);
    QCOMPARE(sample.Count(), 1);
    QCOMPARE(sample.GetValues(0), 0.0);
    QCOMPARE(sample.Average(), 0.0);
    QVERIFY(!sample.Visible());
    sample.SetVisible(true);
    QVERIFY(sample.Visible());
}

void TestFlowGraph::listAdd()
{
    TFlowGraphSampleList list;
    // The empty list has its range the wrong way round, with the first date at the largest signed
    // 32-bit number and the last at 0, so the first sample added replaces both.
    QCOMPARE(list.FirstDate(), 2147483647.0);
    QCOMPARE(list.LastDate(), 0.0);
    QCOMPARE(list.MinValue(), 2147483647.0);
    QCOMPARE(list.MaxValue(), 0.0);

    // The arguments are visibility, value and day; 200.2 is stored as day 200.
    list.Add(true, -3, 200.2);
    // A later time on the same day is a further value of that day's sample.
    list.Add(false, -1, 200.9);
    // An earlier day added later is put behind the others: At() follows the order of adding until
    // Normalize() is called, while the date range takes in the new day at once.
    list.Add(false, -5, 198);

    QCOMPARE(list.GetCount(), 2);
    QCOMPARE(list.FirstDate(), 198.0);
    QCOMPARE(list.LastDate(), 200.0);
    QCOMPARE(list.MinValue(), -5.0);
    // The value range starts at 0 from above, so it always includes 0.
    QCOMPARE(list.MaxValue(), 0.0);

    const TFlowGraphSample *day200 = list.At(0);
    QCOMPARE(day200->Date(), 200.0);
    QCOMPARE(day200->Count(), 2);
    // (-3 - 1) / 2 = -2, from the two values that share day 200.
    QCOMPARE(day200->Average(), -2.0);
    QVERIFY(day200->Visible()); // visibility is taken from the first value only
    const TFlowGraphSample *day198 = list.At(1);
    QCOMPARE(day198->Date(), 198.0);
    QVERIFY(!day198->Visible());
    QVERIFY(!day198->Interpolated());
    QCOMPARE(list.At(2), nullptr);
}

// The rows list days and averages after Normalize(), which sorts the samples and fills the missing
// days on a straight line between their neighbours.
void TestFlowGraph::normalize_data()
{
    QTest::addColumn<Days>("input");
    QTest::addColumn<Rows>("expected");

    QTest::newRow("days 1 and 4 get days 2 and 3")
        << Days{{1, 1}, {4, 4}}
        << Rows{{1, 1, false}, {2, 2, true}, {3, 3, true}, {4, 4, false}};
    QTest::newRow("neighbouring days stay as they are")
        << Days{{10, 5}, {11, 7}} << Rows{{10, 5, false}, {11, 7, false}};
    // Day 19 lies halfway between 18 (value 3) and 20 (value 0), which gives 1.5. Without sorting
    // first, the gap would be looked for between the wrong days.
    QTest::newRow("unsorted input, falling values")
        << Days{{20, 0}, {17, 6}, {18, 3}}
        << Rows{{17, 6, false}, {18, 3, false}, {19, 1.5, true}, {20, 0, false}};
    // Day 5 has the average (2 + 4) / 2 = 3. From there to 0 on day 8 are three steps of -1: 2 on
    // day 6 and 1 on day 7.
    QTest::newRow("several values: the averages are the ends")
        << Days{{5, 2}, {5, 4}, {8, 0}}
        << Rows{{5, 3, false}, {6, 2, true}, {7, 1, true}, {8, 0, false}};
    // Each gap has a slope of its own: +5 a day from 0 to 10, then -2 a day from 10 to 4.
    QTest::newRow("two gaps")
        << Days{{1, 0}, {3, 10}, {6, 4}}
        << Rows{{1, 0, false}, {2, 5, true}, {3, 10, false}, {4, 8, true}, {5, 6, true}, {6, 4, false}};
    QTest::newRow("single sample") << Days{{7, 1}} << Rows{{7, 1, false}};
}

void TestFlowGraph::normalize()
{
    QFETCH(Days, input);
    QFETCH(Rows, expected);

    TFlowGraphSampleList list;
    // The rows are added in the order given, so an unsorted row reaches the list unsorted.
    for (const DayValue &dv : input)
        list.Add(true, dv.value, dv.day);
    // Filling only adds days between existing ones, so the date range noted here must still hold
    // afterwards.
    const double firstDate = list.FirstDate();
    const double lastDate = list.LastDate();
    list.Normalize();

    QCOMPARE(list.GetCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const TFlowGraphSample *sample = list.At(i);
        QCOMPARE(sample->Date(), expected[i].day);
        QCOMPARE(sample->Average(), expected[i].average);
        QCOMPARE(sample->Interpolated(), expected[i].interpolated);
        // The input samples are all visible here, and the filled-in ones must be so too.
        QVERIFY(sample->Visible());
        // One sample per day: the positional look-up finds each of them.
        QCOMPARE(list.GetItems(expected[i].day), sample);
    }
    QCOMPARE(list.FirstDate(), firstDate);
    QCOMPARE(list.LastDate(), lastDate);
}

void TestFlowGraph::getItems()
{
    TFlowGraphSampleList list;
    // An empty list must give no sample instead of reading at a position it does not have.
    QCOMPARE(list.GetItems(0), nullptr);
    list.Add(true, 1, 103);
    list.Add(true, 2, 100);
    list.Add(true, 3, 101);

    QCOMPARE(list.GetItems(99), nullptr);
    QCOMPARE(list.GetItems(104), nullptr);
    // Before normalizing the positions are not the days; the answer must
    // still be the sample of the day asked for, or none.
    QCOMPARE(list.GetItems(103.5)->Date(), 103.0);
    QCOMPARE(list.GetItems(100)->Date(), 100.0);
    // Day 102 is inside the date range but has no sample. Its position would be 102 - 100 = 2,
    // where day 101 stands in the order of adding, so the date found has to be compared as well.
    QCOMPARE(list.GetItems(102), nullptr);

    list.Normalize();
    // Normalizing has filled day 102 between days 101 and 103, so the same question now has an
    // answer.
    QCOMPARE(list.GetItems(102)->Date(), 102.0);
    QVERIFY(list.GetItems(102)->Interpolated());
}

// Clear() removes the samples and puts the dates back to their start values, but the value range,
// 2 to 7 here, outlives the samples it came from.
void TestFlowGraph::clearResetsDatesOnly()
{
    TFlowGraphSampleList list;
    list.Add(true, 7, 50);
    list.Add(true, 2, 52);
    list.Clear();
    QCOMPARE(list.GetCount(), 0);
    QCOMPARE(list.FirstDate(), 2147483647.0);
    QCOMPARE(list.LastDate(), 0.0);
    QCOMPARE(list.MinValue(), 2.0);
    QCOMPARE(list.MaxValue(), 7.0);
    QCOMPARE(list.GetItems(50), nullptr);
}

// The inner rectangle starts at the axis position and 5 rows down; it loses 5 pixels on the right,
// 10 rows of height, and 45 more rows for date labels. The plot is 5 rows lower than that. Columns
// are the inner width divided by the step, rounded, plus one: 155 / 12 = 12.9 gives 13 + 1 = 14.
void TestFlowGraph::layout_data()
{
    QTest::addColumn<QRect>("dest");
    QTest::addColumn<int>("yAxisPos");
    QTest::addColumn<bool>("dateLabels");
    QTest::addColumn<double>("xStep");
    QTest::addColumn<QRect>("inner");
    QTest::addColumn<int>("plotHeight");
    QTest::addColumn<int>("columns");

    QTest::newRow("at the origin")
        << QRect(0, 0, 200, 150) << 40 << false << 12.0 << QRect(40, 5, 155, 140) << 135 << 14;
    // The width is 300 - 30 - 5 = 265 and the height 200 - 10 - 45 = 145. 265 / 12 = 22.1 gives 22
    // + 1 = 23 columns.
    QTest::newRow("moved, with date labels")
        << QRect(10, 20, 300, 200) << 30 << true << 12.0 << QRect(40, 25, 265, 145) << 140 << 23;
    // 150 / 12 is exactly 12.5. Halves go to the even neighbour, so this is 12 + 1 = 13, while the
    // next row has 162 / 12 = 13.5, which gives 14 + 1 = 15. Rounding halves up would change only
    // this row.
    QTest::newRow("12.5 columns round down to even")
        << QRect(0, 0, 195, 100) << 40 << false << 12.0 << QRect(40, 5, 150, 90) << 85 << 13;
    QTest::newRow("13.5 columns round up to even")
        << QRect(0, 0, 207, 100) << 40 << false << 12.0 << QRect(40, 5, 162, 90) << 85 << 15;
    // 155 / 7.5 = 20.7 gives 21 + 1 = 22, so the step must not be cut to a whole number.
    QTest::newRow("fractional step")
        << QRect(0, 0, 200, 150) << 40 << false << 7.5 << QRect(40, 5, 155, 140) << 135 << 22;
}

void TestFlowGraph::layout()
{
    QFETCH(QRect, dest);
    QFETCH(int, yAxisPos);
    QFETCH(bool, dateLabels);
    QFETCH(double, xStep);
    QFETCH(QRect, inner);
    QFETCH(int, plotHeight);
    QFETCH(int, columns);

    // The graph starts with another rectangle, so the expected numbers can only come from the
    // setters, which have to work the layout out again.
    TFlowGraph graph(nullptr, QRect(0, 0, 10, 10));
    QCOMPARE(graph.XStep(), 12.0);
    graph.SetDestRect(dest);
    graph.SetYAxisPos(yAxisPos);
    graph.SetXAxisDecriptionVisible(dateLabels);
    graph.SetXStep(xStep);

    QCOMPARE(graph.InnerRect(), inner);
    QCOMPARE(graph.PlotHeight(), plotHeight);
    QCOMPARE(graph.DayColumns(), columns);
}

// The scale is the plot height divided by 1.1 times the value range. The lowest value sits on row
// 135, and the highest on 135 - 135 / 1.1 = 12.3, so row 12 whatever the range is.
void TestFlowGraph::verticalScale_data()
{
    QTest::addColumn<int>("destTop");
    QTest::addColumn<double>("upperLimit");
    QTest::addColumn<double>("lowerLimit");
    QTest::addColumn<TFlowGraphLimitSet>("visible");
    QTest::addColumn<double>("yScale");
    QTest::addColumn<double>("topValue");
    QTest::addColumn<int>("topY");
    QTest::addColumn<double>("bottomValue");
    QTest::addColumn<int>("bottomY");

    // Data from 10 to 40 on a plot of 135 rows: the range plus a tenth.
    QTest::newRow("data range") << 0 << 50.0 << 0.0 << TFlowGraphLimitSet() << 135.0 / 33
                                << 40.0 << 12 << 10.0 << 135;
    // The visible limit takes the place of the highest value: (50 - 10) * 1.1 = 44.
    QTest::newRow("upper limit visible") << 0 << 50.0 << 0.0 << TFlowGraphLimitSet(fgUpper)
                                         << 135.0 / 44 << 50.0 << 12 << 10.0 << 135;
    QTest::newRow("lower limit visible") << 0 << 50.0 << 0.0 << TFlowGraphLimitSet(fgLower)
                                         << 135.0 / 44 << 40.0 << 12 << 0.0 << 135;
    // (50 + 5) * 1.1 = 60.5, as both ends of the range now come from the limits.
    QTest::newRow("both limits visible") << 0 << 50.0 << -5.0 << (fgUpper | fgLower)
                                         << 135.0 / 60.5 << 50.0 << 12 << -5.0 << 135;
    QTest::newRow("targets do not move the scale")
        << 0 << 50.0 << 0.0 << (fgUpperTarget | fgLowerTarget) << 135.0 / 33 << 40.0 << 12 << 10.0 << 135;
    // Moving the rectangle down by 20 moves both rows by 20 and leaves the scale alone.
    QTest::newRow("moved rectangle") << 20 << 50.0 << 0.0 << TFlowGraphLimitSet() << 135.0 / 33
                                     << 40.0 << 32 << 10.0 << 155;
}

void TestFlowGraph::verticalScale()
{
    QFETCH(int, destTop);
    QFETCH(double, upperLimit);
    QFETCH(double, lowerLimit);
    QFETCH(TFlowGraphLimitSet, visible);
    QFETCH(double, yScale);
    QFETCH(double, topValue);
    QFETCH(int, topY);
    QFETCH(double, bottomValue);
    QFETCH(int, bottomY);

    TFlowGraph graph(nullptr, QRect(0, destTop, 200, 150));
    graph.SetYAxisPos(40);
    TGraph *g = graph.GetGraph(graph.AddGraph());
    g->Samples().Add(true, 10, 100);
    g->Samples().Add(true, 40, 101);
    // Tidy() takes the range 10 to 40 over from the samples; adding them to the graph's list alone
    // does not go through the flow graph.
    graph.Tidy();
    graph.SetUpperLimit(upperLimit);
    graph.SetLowerLimit(lowerLimit);
    // Set last: showing a limit alone must bring the scale up to date.
    graph.SetVisibleLimits(visible);

    QCOMPARE(graph.YScale(), yScale);
    QCOMPARE(graph.Y2Screen(topValue), topY);
    QCOMPARE(graph.Y2Screen(bottomValue), bottomY);
}

void TestFlowGraph::flatRangeKeepsScale()
{
    TFlowGraph graph(nullptr, QRect(0, 0, 200, 150));
    TGraph *g = graph.GetGraph(graph.AddGraph());
    g->Samples().Add(true, 10, 100);
    g->Samples().Add(true, 40, 101);
    graph.Tidy();
    // These belong to the range 10 to 40. Both have to be kept, as a new offset with the old scale
    // would shift the curve.
    const double scale = graph.YScale();
    const double offset = graph.YOffset();

    // Top and bottom equal: no range to divide by, the last scale stays.
    graph.SetUpperLimit(10);
    graph.SetLowerLimit(10);
    graph.SetVisibleLimits(fgUpper | fgLower);
    QCOMPARE(graph.YScale(), scale);
    QCOMPARE(graph.YOffset(), offset);
}

void TestFlowGraph::badXStepRefused_data()
{
    QTest::addColumn<double>("step");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -12.0;
    // Comparisons with NaN are false, so a test for a step of 0 or less would let it through.
    // Infinity in turn passes a test for a positive step, so both need a check of their own.
    QTest::newRow("not a number") << std::nan("");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
}

void TestFlowGraph::badXStepRefused()
{
    QFETCH(double, step);
    TFlowGraph graph(nullptr, QRect(0, 0, 200, 150));
    QVERIFY_THROWS_EXCEPTION(QlException, graph.SetXStep(step));
    // A refused step must leave the old one in force, and the column count that was worked out
    // from it.
    QCOMPARE(graph.XStep(), 12.0);
    QCOMPARE(graph.DayColumns(), 17);
}

void TestFlowGraph::tidy()
{
    TFlowGraph graph(nullptr, QRect(0, 0, 200, 150));
    // This pointer is used again after the second graph is added, so adding a graph must not move
    // those already there.
    TGraph *first = graph.GetGraph(graph.AddGraph());
    TGraph *second = graph.GetGraph(graph.AddGraph());
    first->Samples().Add(true, 5, 10);
    first->Samples().Add(true, 7, 12);
    second->Samples().Add(true, 1, 9);
    second->Samples().Add(true, 20, 8);
    graph.Tidy();

    // The first date comes from the second graph and the last from the first, so the range has to
    // be gathered over both.
    QCOMPARE(graph.FirstDate(), 8.0);
    QCOMPARE(graph.LastDate(), 12.0);
    QCOMPARE(graph.MinValue(), 1.0);
    QCOMPARE(graph.MaxValue(), 20.0);
    QCOMPARE(graph.XPos(), 8.0);
    // Days 10 to 12 only: a graph is filled within its own dates and not stretched to day 8, where
    // the other one starts.
    QCOMPARE(first->Samples().GetCount(), 3);
    QCOMPARE(first->Samples().GetItems(11)->Average(), 6.0);
    // The range is 20 - 1 = 19, with a tenth added as in verticalScale.
    QCOMPARE(graph.YScale(), graph.PlotHeight() / (19 * 1.1));
}

void TestFlowGraph::paintSamples_data()
{
    QTest::addColumn<bool>("show1Value");
    QTest::newRow("several values as a group") << false;
    QTest::newRow("one value per day") << true;
}

// Days 100 (values 20 and 30), 101 (10), 102 missing, 103 (40), 104 hidden.
void TestFlowGraph::paintSamples()
{
    QFETCH(bool, show1Value);

    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(Outside);
    TFlowGraph graph(&image, QRect(0, 0, 200, 150));
    graph.SetYAxisPos(40);
    graph.SetBackgroundColor(Background);
    graph.SetAxisColor(Axis);
    graph.SetTargetColor(TargetColor);
    graph.SetShow1Value(show1Value);
    TGraph *g = graph.GetGraph(graph.AddGraph());
    g->SetColor(GraphColor);
    g->SetGroupColor(GroupColor);
    g->Samples().Add(true, 20, 100);
    g->Samples().Add(true, 30, 100);
    g->Samples().Add(true, 10, 101);
    g->Samples().Add(true, 40, 103);
    g->Samples().Add(false, 15, 104);
    graph.Tidy();
    graph.SetTarget(-100); // keep the target line off the plot
    // One empty column first, so that no sample sits on the value axis.
    graph.SetXPos(99);
    graph.RePaint();

    // Column k shows day 99 + k, at the axis position 40 plus k steps of 12 pixels.
    auto x = [](int k) { return 40 + 12 * k; };
    // 25 serves twice: it is the average of day 100, (20 + 30) / 2, and the value filled in for
    // day 102 between 10 and 40.
    const int y25 = graph.Y2Screen(25);

    // Day 100: the group line from 20 to 30 and a frame around each value,
    // or a single frame around the average.
    const QColor middle = show1Value ? Background : GroupColor;
    // At about 4 rows per unit the group line reaches some 20 rows either side of 25. Eight rows
    // up is therefore on that line, yet clear of the frame around the average, which reaches only
    // 2.
    QCOMPARE(image.pixelColor(x(1), y25 - 8), middle);
    QCOMPARE(image.pixelColor(x(1) - 2, graph.Y2Screen(30) - 2),
             show1Value ? Background : GraphColor);
    QCOMPARE(image.pixelColor(x(1) + 2, graph.Y2Screen(20) + 2),
             show1Value ? Background : GraphColor);
    QCOMPARE(image.pixelColor(x(1) - 2, y25 - 2), show1Value ? GraphColor : Background);

    // Day 101: one value, framed.
    const int y10 = graph.Y2Screen(10);
    QCOMPARE(image.pixelColor(x(2) - 2, y10 - 2), GraphColor);
    QCOMPARE(image.pixelColor(x(2) + 2, y10 + 2), GraphColor);

    // Day 102: filled in; joined, but without a frame.
    QVERIFY(image.pixelColor(x(3), y25) != Background);
    // The joining line rises from left to right through this point, so the upper left and lower
    // right corners are free of it and could only be coloured by a frame.
    QCOMPARE(image.pixelColor(x(3) - 2, y25 - 2), Background);
    QCOMPARE(image.pixelColor(x(3) + 2, y25 + 2), Background);

    // Day 103: framed.
    const int y40 = graph.Y2Screen(40);
    QCOMPARE(image.pixelColor(x(4) - 2, y40 - 2), GraphColor);

    // Day 104 is hidden: nothing right of day 103 but the background.
    QVERIFY(!anyPixelDiffers(image, QRect(x(4) + 3, 0, 200, 140), Background));
    // The whole destination is painted: nothing of the old colour is left.
    QVERIFY(!anyPixelDiffers(image, QRect(0, 0, 1, 150), Background));
}

// Every call of one small graph, worked out by hand: plot rows 5..75
// (65 high), values 1..6 -> YScale 65 / 5.5, six day columns 12 pixels apart
// from x = 30.
void TestFlowGraph::recordedDrawing()
{
    // No image is needed, as the canvas to draw on is handed to RePaint().
    TFlowGraph graph(nullptr, QRect(0, 0, 100, 80));
    graph.SetYAxisPos(30);
    graph.SetShowGrid(true);
    graph.SetBackgroundColor(Background);
    graph.SetGridColor(QColor(0xd2, 0xd2, 0xd2));
    graph.SetAxisColor(Axis);
    graph.SetTextColor(QColor(0, 0, 0));
    graph.SetLimitColor(Limit);
    graph.SetTargetColor(QColor(0, 0xa0, 0));
    TGraph *g = graph.GetGraph(graph.AddGraph());
    g->SetColor(GraphColor);
    g->SetGroupColor(GroupColor);
    g->Samples().Add(true, 1, 10);
    g->Samples().Add(true, 2, 11);
    g->Samples().Add(true, 4, 11);
    g->Samples().Add(true, 5, 13);
    graph.Tidy();
    // The visible limit 6 raises the top of the range above the highest value, 5, which makes it 6
    // - 1 = 5 and the divisor 5.5.
    graph.SetUpperLimit(6);
    graph.SetLowerLimit(0);     // hidden: neither drawn nor part of the scale
    graph.SetUpperTarget(4.5);  // hidden
    graph.SetTarget(3);         // always drawn
    graph.SetVisibleLimits(fgUpper);

    TQlRecordingCanvas canvas(QSize(100, 80));
    graph.RePaint(canvas);

    // Value v is on row 65 - (v - 1) * 65 / 5.5, rounded: 1 is on 65, 2 on 53, 3 on 41, 4 on 30, 5
    // on 18 and 6 on 6. Day 11 joins at its average 3, and day 12 is filled in with (3 + 5) / 2 =
    // 4.
    const QStringList expected = {
        "clip 0,0,100,80",
        "fill 0,0,100,80 #ffffff",
        // grid: every column but the first, inner top - 5 to inner bottom + 5
        "line 42,0 42,80 #d2d2d2 w1",
        "line 54,0 54,80 #d2d2d2 w1",
        "line 66,0 66,80 #d2d2d2 w1",
        "line 78,0 78,80 #d2d2d2 w1",
        "line 90,0 90,80 #d2d2d2 w1",
        "line 30,0 30,80 #000000 w1",
        // upper limit and target: from inner left - 2, the value ending at
        // YAxisPos - 1, 5 rows above the line
        "line 28,6 95,6 #ff0000 w1",
        "text 5,1 \"6.00\" #000000",
        "line 28,41 95,41 #00a000 w1",
        "text 5,36 \"3.00\" #000000",
        // day 10: one value, framed
        "rect 28,63,32,67 #0000ff w1 brush none",
        // day 11: values 2 and 4, the group line, their frames, then joined
        "line 42,53 42,30 #ff8000 w1",
        "rect 40,51,44,55 #0000ff w1 brush none",
        "rect 40,28,44,32 #0000ff w1 brush none",
        "line 30,65 42,41 #0000ff w1",
        // day 12: filled in, joined without a frame
        "line 42,41 54,30 #0000ff w1",
        // day 13
        "line 54,30 66,18 #0000ff w1",
        "rect 64,16,68,20 #0000ff w1 brush none",
        "noclip",
    };
    // The whole list is compared, so a changed order fails as well. The order matters, because
    // later calls paint over earlier ones.
    QCOMPARE(canvas.lines(), expected);
}

void TestFlowGraph::recordedLabels()
{
    TFlowGraph graph(nullptr, QRect(0, 0, 100, 120));
    graph.SetYAxisPos(30);
    graph.SetXAxisDecriptionVisible(true);
    graph.SetBackgroundColor(Background);
    graph.SetTextColor(QColor(0, 0, 0));
    graph.SetYAxisCaption(QStringLiteral("Dichte"));
    TGraph *g = graph.GetGraph(graph.AddGraph());
    // Day 45000 is 15 March 2023.
    g->Samples().Add(true, 1, 45000);
    g->Samples().Add(true, 2, 45001);
    graph.Tidy();
    // The inner width is 100 - 30 - 5 = 65, and 65 / 12 = 5.4 gives 5 + 1 columns; with the extra
    // one, seven dates are expected below.
    QCOMPARE(graph.DayColumns(), 6);

    TQlRecordingCanvas canvas(QSize(100, 120));
    graph.RePaint(canvas);
    QStringList texts;
    // Only the texts and the clearing of the label area are kept; lines and frames are covered by
    // recordedDrawing.
    for (const QString &op : canvas.lines())
        if (op.startsWith(QLatin1String("text")) || op.startsWith(QLatin1String("fill 0,76")))
            texts << op;

    // The plot is 60 rows high for the range 1 to 2, so 0 falls on 60 + 60 / 1.1 = 115, and its
    // label 5 rows higher on 110. The area is cleared after that label and before the dates, so
    // the label does not show through them. A date starts 4 pixels left of its column: 30 - 4 =
    // 26, then every 12.
    const QStringList expected = {
        // the caption reads upwards, centred on the plot (rows 5..70), 2 in
        "text 2,55 \"Dichte\" #000000 a90",
        // the target 0 lies below the data (1 and 2): under the date labels
        "text 5,110 \"0.00\" #000000",
        // below the plot: cleared, then one date per column and one more
        "fill 0,76,100,120 #ffffff",
        "text 26,113 \"15.03.23\" #000000 a90",
        "text 38,113 \"16.03.23\" #000000 a90",
        "text 50,113 \"17.03.23\" #000000 a90",
        "text 62,113 \"18.03.23\" #000000 a90",
        "text 74,113 \"19.03.23\" #000000 a90",
        "text 86,113 \"20.03.23\" #000000 a90",
        "text 98,113 \"21.03.23\" #000000 a90",
    };
    QCOMPARE(texts, expected);
}

void TestFlowGraph::paintInsideDestRect()
{
    // The image is larger than the destination on all four sides, which leaves a margin where
    // stray drawing can be seen.
    QImage image(300, 220, QImage::Format_ARGB32);
    image.fill(Outside);
    const QRect dest(20, 30, 200, 150);
    TFlowGraph graph(&image, dest);
    graph.SetYAxisPos(40);
    graph.SetBackgroundColor(Background);
    graph.SetYAxisCaption(QStringLiteral("Dichte"));
    TGraph *g = graph.GetGraph(graph.AddGraph());
    g->Samples().Add(true, 10, 100);
    g->Samples().Add(true, 40, 101);
    graph.Tidy();
    graph.RePaint();

    QCOMPARE(image.pixelColor(dest.topLeft()), Background);
    // bottomRight() of a QRect is the last pixel inside it, here (219, 179), so the background has
    // to reach the very edge.
    QCOMPARE(image.pixelColor(dest.bottomRight()), Background);
    // Nothing is drawn outside the destination, the caption included.
    QVERIFY(!anyPixelDiffers(image, QRect(0, 0, 300, 30), Outside));
    QVERIFY(!anyPixelDiffers(image, QRect(0, 0, 20, 220), Outside));
    QVERIFY(!anyPixelDiffers(image, QRect(220, 0, 80, 220), Outside));
    QVERIFY(!anyPixelDiffers(image, QRect(0, 180, 300, 40), Outside));
    // The caption sits in the value-label column, 2 pixels in from the left.
    QVERIFY(anyPixelDiffers(image, QRect(22, 40, 14, 130), Background));
    QVERIFY(!anyPixelDiffers(image, QRect(20, 30, 2, 150), Background));
}

void TestFlowGraph::paintDateLabels()
{
    QImage image(200, 200, QImage::Format_ARGB32);
    // The image is not filled beforehand, so its pixels are undefined until RePaint() covers the
    // destination, which is the whole image here.
    TFlowGraph graph(&image, QRect(0, 0, 200, 200));
    graph.SetYAxisPos(40);
    graph.SetBackgroundColor(Background);
    graph.SetXAxisDecriptionVisible(true);
    TGraph *g = graph.GetGraph(graph.AddGraph());
    // 45000 is 15 March 2023.
    g->Samples().Add(true, 10, 45000);
    g->Samples().Add(true, 40, 45003);
    graph.Tidy();
    graph.RePaint();

    const QRect inner = graph.InnerRect();
    // bottom() is the last row inside, 149, so the label area starts on row 150: 200 less 45 for
    // the labels and 5 for the margin.
    QCOMPARE(inner.bottom() + 1, 150);
    // "dd.mm.yy" reads upwards from 7 rows above the bottom, starting 4
    // pixels left of its column.
    for (int k = 0; k < 4; ++k) {
        const int x = 40 + 12 * k - 4;
        // The area ends at row 192, just above the 7 rows left free at the bottom. The message
        // names the column that has no label.
        QVERIFY2(anyPixelDiffers(image, QRect(x, 150, 12, 43), Background), qPrintable(QString::number(k)));
    }
    QVERIFY(!anyPixelDiffers(image, QRect(0, 194, 200, 6), Background));
    QCOMPARE(graph.RotatedFont().family(), QStringLiteral("Arial"));
    // The size is given in pixels, so the labels take the same room at any screen resolution.
    QCOMPARE(graph.RotatedFont().pixelSize(), 12);
}

void TestFlowGraph::paintWithoutData()
{
    // No samples: the first date stays at its far-future start value, which is
    // no calendar date; the labels are left out instead of failing.
    QImage image(200, 200, QImage::Format_ARGB32);
    TFlowGraph graph(&image, QRect(0, 0, 200, 200));
    graph.SetYAxisPos(40);
    graph.SetBackgroundColor(Background);
    graph.SetXAxisDecriptionVisible(true);
    // The graph is added but left empty, so Tidy() finds no dates to take over.
    graph.AddGraph();
    graph.Tidy();
    graph.RePaint();
    // The area starts one pixel right of the value axis at 40, so that the axis itself does not
    // count as a label.
    QVERIFY(!anyPixelDiffers(image, QRect(41, 151, 159, 49), Background));

    TFlowGraph noBitmap(nullptr, QRect(0, 0, 10, 10));
    // Without an image only the RePaint() that is given a canvas can draw; this one has to throw
    // instead of using the null pointer.
    QVERIFY_THROWS_EXCEPTION(QlException, noBitmap.RePaint());
}

// AddGraph() returns the index that GetGraph() takes, counting from 0. An index outside the list
// throws, so callers need not test for a null pointer.
void TestFlowGraph::graphIndex()
{
    TFlowGraph graph(nullptr, QRect(0, 0, 100, 100));
    QCOMPARE(graph.AddGraph(), 0);
    QCOMPARE(graph.AddGraph(), 1);
    QVERIFY(graph.GetGraph(1) != graph.GetGraph(0));
    QVERIFY_THROWS_EXCEPTION(QlException, graph.GetGraph(2));
    QVERIFY_THROWS_EXCEPTION(QlException, graph.GetGraph(-1));
}

// Painting text on images needs fonts and with them a GUI application object, so the variant
// without a GUI will not do here.
QTEST_MAIN(TestFlowGraph)
#include "tst_flowgraph.moc"
