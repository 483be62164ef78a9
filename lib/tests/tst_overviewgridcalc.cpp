// SPDX-License-Identifier: LicenseRef-Proprietary
#include "overviewgridcalc.h"

#include "datechart.h"

#include <QTest>

#include <cmath>

// Checks the calculations behind the overview grid, which need no window: day slots, visible
// columns, scroll targets, the darker colour and the ready-made chart. The first three are driven
// by tables: a slot ending in _data fills the rows, and the slot named like it runs once per row
// and fetches the columns by name. Registering the two vector types lets a table row carry them,
// and this has to happen at file level before they are used as columns.
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<TQlDaySlot>)

class TestOverviewGridCalc : public QObject
{
    Q_OBJECT

private slots:
    void fillDayHoles_data()
    {
        QTest::addColumn<std::vector<double>>("dates");
        QTest::addColumn<std::vector<TQlDaySlot>>("expected");
        // A slot holds the index of its date and the day, with -1 for a day that has no date. 3.25
        // and 6.5 give days 3 and 6, and days 4 and 5 are put in between.
        QTest::newRow("3rd and 6th") << std::vector<double>{3.25, 6.5}
                                     << std::vector<TQlDaySlot>{{0, 3}, {-1, 4}, {-1, 5}, {1, 6}};
        QTest::newRow("single test") << std::vector<double>{3.25} << std::vector<TQlDaySlot>{{0, 3}};
        QTest::newRow("no tests") << std::vector<double>{} << std::vector<TQlDaySlot>{};
        // Two dates on one day keep a slot each (sources 0 and 1), so the result can be longer
        // than the span of days.
        QTest::newRow("same day twice") << std::vector<double>{3.2, 3.7, 5.0}
                                        << std::vector<TQlDaySlot>{{0, 3}, {1, 3}, {-1, 4}, {2, 5}};
        QTest::newRow("no gap") << std::vector<double>{7.0, 8.0} << std::vector<TQlDaySlot>{{0, 7}, {1, 8}};
    }

    void fillDayHoles()
    {
        QFETCH(std::vector<double>, dates);
        QFETCH(std::vector<TQlDaySlot>, expected);
        const std::vector<TQlDaySlot> result = QlFillDayHoles(dates);
        // A failed QCOMPARE leaves the method, so the loop below cannot read past the end of the
        // shorter list.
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
        // Columns are 25 wide. Pixel 99 lies in column 3, and the expected last column is one
        // further, 4.
        QTest::newRow("start") << 0 << 99 << 0 << 30 << 0 << 4;
        // Scrolled by 45, the left edge falls in column 45 / 25 = 1 and the right one in 144 / 25
        // = 5, again plus one.
        QTest::newRow("scrolled") << 0 << 99 << 45 << 30 << 1 << 6;
        QTest::newRow("clipped by count") << 0 << 999 << 0 << 3 << 0 << 2;
        // With no columns the last lies before the first, so a loop from first to last does not
        // run.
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
        // -1 stands for "stay where you are". Column 5 starts at 125, inside a view of 200.
        QTest::newRow("in view") << 5 << 0 << -1;
        // Column 8 starts at 200, just outside the view. Half the view width is taken off its
        // start: 200 - 100 = 100.
        QTest::newRow("at the right edge") << 8 << 0 << 8 * 25 - 100;
        QTest::newRow("far right") << 20 << 0 << 20 * 25 - 100;
        // Column 4 starts at 100, exactly at the scroll position, and still counts as out of view:
        // 100 - 100 = 0.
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
        // Black has no lightness to lose and must stay black.
        QCOMPARE(QlDarkerByLightness(Qt::black), QColor(Qt::black));
        const QColor grey(0xF0, 0xF0, 0xF0);
        const QColor darker = QlDarkerByLightness(grey);
        // Grey 0xF0 has a lightness of about 0.94, so about 0.74 is expected. The tolerance
        // absorbs the rounding of colour channels.
        QVERIFY(std::abs(darker.lightnessF() - (grey.lightnessF() - 0.2)) < 0.01);
    }

    // The standard chart of the overviews: on its bitmap with the value axis
    // in the left margin, scaled to both limits, no date labels.
    void standardChart()
    {
        auto chart = QlOverviewChart(300, 100, 40, Qt::white);
        QCOMPARE(chart->Bounds(), (TQlChartRect{0, 0, 300, 100}));
        QCOMPARE(chart->Border(), (TQlChartRect{40, 0, 0, 0}));
        QCOMPARE(chart->ScaleType(), dcsBothLimits);
        QCOMPARE(chart->TargetValue(), 3.25);
        QVERIFY(!chart->DrawXDescription());
        QVERIFY(chart->DrawXGrid());
    }
};

QTEST_GUILESS_MAIN(TestOverviewGridCalc)
#include "tst_overviewgridcalc.moc"
