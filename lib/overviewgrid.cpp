// SPDX-License-Identifier: LicenseRef-Proprietary
#include "overviewgrid.h"

#include "datechart.h"
#include "qlcanvas.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Builds a grid of four windows, with corner and head on top and titles and data below, and passes
// their events to handlers the subclasses supply. The grid is the event filter of all four: a
// paint event becomes a canvas and a blit function in eventFilter(), and PaintWindow() picks the
// handler. Scrolling moves no widget; the bars only hold an offset, read through H() and V(), and
// the windows concerned are repainted. SetScrollRanges() keeps the size of the whole content, from
// which updateBars() works out the bars again whenever the viewport changes size.
TQlOverviewGrid::TQlOverviewGrid(int cornerWidth, QWidget *parent)
    : QWidget(parent)
{
    resize(740, 614);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);

    m_headPanel = new QFrame(this);
    m_headPanel->setObjectName(QStringLiteral("HeadPanel"));
    m_headPanel->setFixedHeight(60);
    m_cornerWin = new QWidget(m_headPanel);
    m_cornerWin->setObjectName(QStringLiteral("CornerWin"));
    m_cornerWin->setFixedWidth(cornerWidth);
    m_headWin = new QWidget(m_headPanel);
    m_headWin->setObjectName(QStringLiteral("HeadWin"));
    m_headWin->setFont(arial);
    auto *headLayout = new QHBoxLayout(m_headPanel);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->setSpacing(0);
    headLayout->addWidget(m_cornerWin);
    headLayout->addWidget(m_headWin, 1);

    m_colWin = new QWidget(this);
    m_colWin->setObjectName(QStringLiteral("ColWin"));
    m_colWin->setFixedWidth(cornerWidth);
    m_colWin->setFont(arial);
    m_dataWin = new QAbstractScrollArea(this);
    m_dataWin->setObjectName(QStringLiteral("DataWin"));
    m_dataWin->setFrameShape(QFrame::NoFrame);
    m_dataWin->viewport()->setFont(arial);
    m_dataWin->setFont(arial);
    // Without tracking, move events would come only while a button is held down.
    m_dataWin->viewport()->setMouseTracking(true);
    // With both bars always shown, the viewport's size does not depend on the ranges, so setting a
    // range cannot resize the viewport and start updateBars() again.
    m_dataWin->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_dataWin->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_dataWin->horizontalScrollBar()->setTracking(true);
    m_dataWin->verticalScrollBar()->setTracking(true);
    // The titles scroll with the data window's vertical bar, so they sit
    // beside it in one row.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_colWin);
    body->addWidget(m_dataWin, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_headPanel);
    layout->addLayout(body, 1);

    // The windows paint through the grid's handlers (eventFilter), so that
    // the subclasses need no widget classes of their own.
    for (QWidget *w : {m_headWin, m_colWin, m_dataWin->viewport(), m_cornerWin}) {
        // Qt fills the background before it sends the paint event, so each window starts out
        // cleared although the filter keeps the event from the widget.
        w->setAutoFillBackground(true);
        w->installEventFilter(this);
    }
    m_dataWin->viewport()->setBackgroundRole(QPalette::Base);
    // Sideways only head and data move, up and down only titles and data, so each bar repaints
    // just its two windows.
    connect(m_dataWin->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_headWin->update();
        m_dataWin->viewport()->update();
    });
    connect(m_dataWin->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_colWin->update();
        m_dataWin->viewport()->update();
    });
    SetScrollRanges(1000, 1, 1000);
}

TQlOverviewGrid::~TQlOverviewGrid() = default;

QWidget *TQlOverviewGrid::DataViewport() const { return m_dataWin->viewport(); }

// Both widths have to change together, or the head would no longer line up with the columns below
// it.
void TQlOverviewGrid::SetTitleWidth(int width)
{
    m_cornerWin->setFixedWidth(width);
    m_colWin->setFixedWidth(width);
}
int TQlOverviewGrid::H() const { return m_dataWin->horizontalScrollBar()->value(); }
int TQlOverviewGrid::V() const { return m_dataWin->verticalScrollBar()->value(); }
void TQlOverviewGrid::SetH(int value) { m_dataWin->horizontalScrollBar()->setValue(value); }
void TQlOverviewGrid::SetV(int value) { m_dataWin->verticalScrollBar()->setValue(value); }
int TQlOverviewGrid::HRange() const { return m_hRange; }
int TQlOverviewGrid::VRange() const { return m_vRange; }

// Takes the size of the whole content in pixels, not the bars' end values. Negative sizes become 0
// and the step is at least 1.
void TQlOverviewGrid::SetScrollRanges(int hRange, int hStep, int vRange)
{
    m_hRange = std::max(0, hRange);
    m_vRange = std::max(0, vRange);
    m_dataWin->horizontalScrollBar()->setSingleStep(std::max(1, hStep));
    updateBars();
}

void TQlOverviewGrid::updateBars()
{
    const QSize visible = m_dataWin->viewport()->size();
    QScrollBar *hBar = m_dataWin->horizontalScrollBar();
    QScrollBar *vBar = m_dataWin->verticalScrollBar();
    // A bar ends where the last part of the content is in view: 1000 wide in a viewport of 700
    // gives 0 to 300, and in one of 1200 it gives 0 to 0. If the old position lies beyond the new
    // end, Qt pulls it back.
    hBar->setRange(0, std::max(0, m_hRange - visible.width()));
    hBar->setPageStep(std::max(1, visible.width()));
    vBar->setRange(0, std::max(0, m_vRange - visible.height()));
    vBar->setPageStep(std::max(1, visible.height()));
}

// The bar keeps the sum within its range. The titles are repainted even when it stands at its end
// and reports no change.
void TQlOverviewGrid::VScroll(int delta)
{
    SetV(V() + delta);
    m_colWin->update();
}

void TQlOverviewGrid::RepaintAll()
{
    for (QWidget *w : {m_headWin, m_colWin, m_dataWin->viewport(), m_cornerWin})
        w->update();
}

// Draws the left part of a chart, its axis and half a column, flush with the right edge of the
// titles. With a column of 20 and an axis of 40 that is 50 pixels, starting at 100 in titles 150
// wide.
void TQlOverviewGrid::DrawChartAxis(const TQlGridBlit &blit, const QImage &bitmap, int y, int colWidth, int axisWidth) const
{
    // A bitmap narrower than that is taken whole, so the source stays inside it.
    const int w = std::min(bitmap.width(), colWidth / 2 + axisWidth);
    blit(bitmap, QPoint(m_colWin->width() - w, y), QRect(0, 0, w, bitmap.height()));
}

// Draws the rest of the same bitmap, from where DrawChartAxis() stops. In the example above, its
// column 50 falls on the data window's left edge while H() is 0, so the two parts join. Both
// functions need the same widths for that.
void TQlOverviewGrid::DrawChartPlot(const TQlGridBlit &blit, const QImage &bitmap, int y, int colWidth, int axisWidth) const
{
    const int x0 = axisWidth + colWidth / 2;
    // The bitmap ends within the axis part, so nothing is left for the data window.
    if (x0 >= bitmap.width())
        return;
    blit(bitmap, QPoint(-H(), y), QRect(x0, 0, bitmap.width() - x0, bitmap.height()));
}

// The handlers draw through what the caller passes in and need no widget of their own. The head
// gets no blit function, and the corner has no case here.
void TQlOverviewGrid::PaintWindow(Window window, TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit)
{
    switch (window) {
    case HeadWindow: HeadWinPaint(canvas, rect); break;
    case ColWindow: ColWinPaint(canvas, rect, blit); break;
    case DataWindow: DataWinPaint(canvas, rect, blit); break;
    }
}

bool TQlOverviewGrid::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *viewport = m_dataWin->viewport();
    switch (event->type()) {
    case QEvent::Paint: {
        // The corner has no handler; passing its event on leaves it to paint itself.
        if (watched == m_cornerWin)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (watched != m_headWin && watched != m_colWin && watched != viewport)
            return false;
        // Qt allows painting on a widget only during its own paint event, and the filter runs
        // inside just that.
        QPainter painter(w);
        TQlPainterCanvas canvas(painter, w->size());
        // Holds the local painter by reference, so a handler may use it only during the call and
        // must not keep it.
        const TQlGridBlit blit = [&painter](const QImage &bitmap, const QPoint &to, const QRect &source) {
            painter.drawImage(to, bitmap, source);
        };
        const QRect rect = static_cast<QPaintEvent *>(event)->rect();
        PaintWindow(watched == m_headWin ? HeadWindow : watched == m_colWin ? ColWindow : DataWindow, canvas, rect,
                    blit);
        // The event is used up here; otherwise the widget's own painting would follow.
        return true;
    }
    case QEvent::Resize:
        // The bars' ends depend on the visible size. The event still goes on afterwards, because
        // the scroll area needs it too.
        if (watched == viewport)
            updateBars();
        break;
    case QEvent::MouseMove:
        // The point is in viewport coordinates; a handler has to add H() and V() to find the place
        // in the content.
        if (watched == viewport)
            DataWinMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        // A click counts on release, left button only. Qt sends the release to the window where
        // the button went down, so the point can lie outside the viewport.
        if (watched == viewport && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            DataWinClick(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
