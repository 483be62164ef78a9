// SPDX-License-Identifier: LicenseRef-Proprietary
#include "overviewgrid.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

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

// Shows a real window, because the grid has to receive paint events before its records say
// anything about scrolling.
class TestOverviewGrid : public QObject
{
    Q_OBJECT

private slots:
    // The head follows the horizontal position, the titles the vertical.
    void scrollingRepaintsTheirWindows()
    {
        RecordingGrid grid;
        grid.resize(600, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetScrollRanges(3000, 25, 3000);
        // Without a horizontal range above zero, a move to 50 could have no effect.
        QVERIFY(grid.DataWin()->horizontalScrollBar()->maximum() > 0);
        // Showing the window has already filled the records. Emptied here, they hold only what the
        // scrolling causes.
        grid.heads.clear();
        grid.cols.clear();
        grid.SetH(50);
        // Painting comes through the event loop, so the check is repeated until the head has been
        // painted.
        QTRY_VERIFY(!grid.heads.isEmpty());
        QCOMPARE(grid.H(), 50);
        // Checked after the head's paint has arrived, since an empty list before that would prove
        // nothing.
        QVERIFY(grid.cols.isEmpty());
        grid.VScroll(30);
        QTRY_VERIFY(!grid.cols.isEmpty());
        QCOMPARE(grid.V(), 30);
        // Ranges of zero pull the position back from 50 to 0.
        grid.SetScrollRanges(0, 25, 0);
        QCOMPARE(grid.H(), 0);
        QCOMPARE(grid.DataWin()->horizontalScrollBar()->maximum(), 0);
    }
};

QTEST_MAIN(TestOverviewGrid)
#include "tst_overviewgrid.moc"
