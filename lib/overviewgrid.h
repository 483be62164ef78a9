// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_OVERVIEWGRID_H
#define QL_OVERVIEWGRID_H

#include "overviewgridcalc.h"
#include "qllib_export.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractScrollArea;
class QFrame;
class TQlCanvas;
class TDateChart;

// How a grid window's painting copies part of a chart bitmap: the part
// source of bitmap goes to the window point to (top-left).
using TQlGridBlit = std::function<void(const QImage &bitmap, const QPoint &to, const QRect &source)>;

// ---- The window frame shared by the daily and weekly overviews: a head
// panel (blank corner + column heads), a column of row titles at the left
// and the data window with both scroll bars. The heads scroll horizontally
// with the data, the titles vertically. Subclasses draw the three windows
// and own the charts; this class owns the chart bitmaps' list and knows how
// to cut a chart so that day i's sample falls in the middle of column i.
class QL_LIB_EXPORT TQlOverviewGrid : public QWidget
{
    Q_OBJECT
public:
    // cornerWidth: width of the corner and the row-title column.
    TQlOverviewGrid(int cornerWidth, QWidget *parent = nullptr);
    ~TQlOverviewGrid() override;

    enum Window { HeadWindow, ColWindow, DataWindow };
    // Paints one window for the repaint rectangle rect: texts, cells and
    // lines on canvas, chart parts through blit. The windows' paint events
    // come here with a canvas on the window; a test passes a recorder.
    void PaintWindow(Window window, TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit);

    // The width of the corner and the row-title column.
    void SetTitleWidth(int width);

    QWidget *HeadWin() const { return m_headWin; }
    QWidget *CornerWin() const { return m_cornerWin; }
    QWidget *ColWin() const { return m_colWin; }
    QAbstractScrollArea *DataWin() const { return m_dataWin; }
    QWidget *DataViewport() const;

    int H() const;
    int V() const;
    void SetH(int value);
    void SetV(int value);
    int HRange() const;
    int VRange() const;
    // Ranges are the scrolled content sizes; the bars' maximum subtracts the
    // visible part.
    void SetScrollRanges(int hRange, int hStep, int vRange);
    void VScroll(int delta);
    void RepaintAll();

    // Copies the value-axis part (0 .. colWidth / 2 + axisWidth) of a chart
    // bitmap right-aligned into the title column at top y.
    void DrawChartAxis(const TQlGridBlit &blit, const QImage &bitmap, int y, int colWidth, int axisWidth) const;
    // Copies the plot part (from axisWidth + colWidth / 2) at x = -H, top y.
    void DrawChartPlot(const TQlGridBlit &blit, const QImage &bitmap, int y, int colWidth, int axisWidth) const;

protected:
    virtual void HeadWinPaint(TQlCanvas &canvas, const QRect &rect) = 0;
    virtual void ColWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) = 0;
    virtual void DataWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) = 0;
    virtual void DataWinMouseMove(const QPoint &) {}
    virtual void DataWinClick(const QPoint &) {}
    bool eventFilter(QObject *watched, QEvent *event) override;

    QColor TodayColor() const { return QlDarkerByLightness(m_headWin->palette().color(QPalette::Window)); }

private:
    void updateBars();

    QFrame *m_headPanel = nullptr;
    QWidget *m_cornerWin = nullptr;
    QWidget *m_headWin = nullptr;
    QWidget *m_colWin = nullptr;
    QAbstractScrollArea *m_dataWin = nullptr;
    int m_hRange = 0;
    int m_vRange = 0;
};

#endif
