// SPDX-License-Identifier: LicenseRef-Proprietary
#include "datechart.h"
#include "overviewgrid.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <cmath>

// A grid that records what its windows were asked to paint.
class RecordingGrid : public TQlOverviewGrid
{
public:
    RecordingGrid() : TQlOverviewGrid(120) {}
    QList<QRect> heads, cols, datas;

protected:
    void HeadWinPaint(TQlCanvas &, const QRect &rect) override { heads << rect; }
    void ColWinPaint(TQlCanvas &, const QRect &rect, const TQlGridBlit &) override { cols << rect; }
    void DataWinPaint(TQlCanvas &, const QRect &rect, const TQlGridBlit &) override { datas << rect; }
};

Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<TQlDaySlot>)

class TestOverviewGrid : public QObject
{
    Q_OBJECT

private slots:
    void tolOver_data()
    {
        QTest::addColumn<int>("measured");
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<double>("off");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 120 << 120 << 0.1 << 0.1 << -1.0 << 0;
        QTest::newRow("on lower bound") << 110 << 120 << 0.1 << 0.1 << -1.0 << 0;
        QTest::newRow("below lower bound") << 109 << 120 << 0.1 << 0.1 << -1.0 << 1;
        QTest::newRow("on upper bound") << 130 << 120 << 0.1 << 0.1 << -1.0 << 0;
        QTest::newRow("above upper bound") << 131 << 120 << 0.1 << 0.1 << -1.0 << 1;
        QTest::newRow("upper side off at -1") << 500 << 120 << 0.1 << -1.0 << -1.0 << 0;
        QTest::newRow("lower side off at -1") << 0 << 120 << -1.0 << 0.1 << -1.0 << 0;
        QTest::newRow("-1 is a limit with a lower switch") << 219 << 120 << -1.0 << 5.0 << -1073741823.5 << 1;
        QTest::newRow("plus 0: anything above") << 121 << 120 << 0.1 << 0.0 << -1.0 << 1;
        QTest::newRow("no measured value") << -1 << 120 << 0.1 << 0.1 << -1.0 << -1;
        QTest::newRow("no target") << 120 << -1 << 0.1 << 0.1 << -1.0 << -1;
    }

    void tolOver()
    {
        QFETCH(int, measured);
        QFETCH(int, target);
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(double, off);
        QFETCH(int, expected);
        QCOMPARE(QlTolOver(measured, target, minus, plus, off), expected);
    }

    void fillDayHoles_data()
    {
        QTest::addColumn<std::vector<double>>("dates");
        QTest::addColumn<std::vector<TQlDaySlot>>("expected");
        QTest::newRow("3rd and 6th") << std::vector<double>{3.25, 6.5}
                                     << std::vector<TQlDaySlot>{{0, 3}, {-1, 4}, {-1, 5}, {1, 6}};
        QTest::newRow("single test") << std::vector<double>{3.25} << std::vector<TQlDaySlot>{{0, 3}};
        QTest::newRow("no tests") << std::vector<double>{} << std::vector<TQlDaySlot>{};
        QTest::newRow("same day twice") << std::vector<double>{3.2, 3.7, 5.0}
                                        << std::vector<TQlDaySlot>{{0, 3}, {1, 3}, {-1, 4}, {2, 5}};
        QTest::newRow("no gap") << std::vector<double>{7.0, 8.0} << std::vector<TQlDaySlot>{{0, 7}, {1, 8}};
    }

    void fillDayHoles()
    {
        QFETCH(std::vector<double>, dates);
        QFETCH(std::vector<TQlDaySlot>, expected);
        const std::vector<TQlDaySlot> result = QlFillDayHoles(dates);
        QCOMPARE(result.size(), expected.size());
        for (size_t i = 0; i < result.size(); ++i) {
            QCOMPARE(result[i].source, expected[i].source);
            QCOMPARE(result[i].day, expected[i].day);
        }
    }

    void visibleColumns_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("start") << 0 << 99 << 0 << 30 << 0 << 4;
        QTest::newRow("scrolled") << 0 << 99 << 45 << 30 << 1 << 6;
        QTest::newRow("clipped by count") << 0 << 999 << 0 << 3 << 0 << 2;
        QTest::newRow("empty month") << 0 << 99 << 0 << 0 << 0 << -1;
    }

    void visibleColumns()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, h);
        QFETCH(int, count);
        const TQlGridColumns cols = QlVisibleColumns(left, right, h, 25, count);
        QTEST(cols.first, "first");
        QTEST(cols.last, "last");
    }

    // A column already in view does not scroll; one at or beyond an edge is
    // centred.
    void scrollTarget_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("expected");
        QTest::newRow("in view") << 5 << 0 << -1;
        QTest::newRow("at the right edge") << 8 << 0 << 8 * 25 - 100;
        QTest::newRow("far right") << 20 << 0 << 20 * 25 - 100;
        QTest::newRow("at the left edge") << 4 << 100 << 0;
        QTest::newRow("left of view") << 10 << 400 << 150;
    }

    void scrollTarget()
    {
        QFETCH(int, column);
        QFETCH(int, h);
        QTEST(QlScrollTarget(column, h, 25, 200), "expected");
    }

    void darkerByLightness()
    {
        QCOMPARE(QlDarkerByLightness(Qt::black), QColor(Qt::black));
        const QColor grey(0xF0, 0xF0, 0xF0);
        const QColor darker = QlDarkerByLightness(grey);
        QVERIFY(std::abs(darker.lightnessF() - (grey.lightnessF() - 0.2)) < 0.01);
    }

    // The head follows the horizontal position, the titles the vertical.
    void scrollingRepaintsTheirWindows()
    {
        RecordingGrid grid;
        grid.resize(600, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetScrollRanges(3000, 25, 3000);
        QVERIFY(grid.DataWin()->horizontalScrollBar()->maximum() > 0);
        grid.heads.clear();
        grid.cols.clear();
        grid.SetH(50);
        QTRY_VERIFY(!grid.heads.isEmpty());
        QCOMPARE(grid.H(), 50);
        QVERIFY(grid.cols.isEmpty());
        grid.VScroll(30);
        QTRY_VERIFY(!grid.cols.isEmpty());
        QCOMPARE(grid.V(), 30);
        grid.SetScrollRanges(0, 25, 0);
        QCOMPARE(grid.H(), 0);
        QCOMPARE(grid.DataWin()->horizontalScrollBar()->maximum(), 0);
    }

    void standardChart()
    {
        auto chart = TQlOverviewGrid::MakeChart(300, 100, 40, Qt::white);
        QCOMPARE(chart->Bounds(), (TQlChartRect{0, 0, 300, 100}));
        QCOMPARE(chart->Border(), (TQlChartRect{40, 0, 0, 0}));
        QCOMPARE(chart->ScaleType(), dcsBothLimits);
        QCOMPARE(chart->TargetValue(), 3.25);
        QVERIFY(!chart->DrawXDescription());
        QVERIFY(chart->DrawXGrid());
    }
};

QTEST_MAIN(TestOverviewGrid)
#include "tst_overviewgrid.moc"
