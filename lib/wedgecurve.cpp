// SPDX-License-Identifier: LicenseRef-Proprietary
#include "wedgecurve.h"

#include "qlcanvas.h"
#include "qldockpanel.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// A window the frame paints and whose mouse events it takes.
class PaintWindow : public QWidget
{
public:
    // The attribute makes Qt skip clearing the background, so an onPaint handler has to cover the
    // whole area. Pixels it leaves out would keep stale content.
    explicit PaintWindow(QWidget *parent) : QWidget(parent)
    {
        // The frame paints every pixel: no erase before a paint, no flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // These hooks stay empty until the frame assigns them, and each event handler tests its hook
    // before the call. The legend window sets just onPaint and onUp, so a press or move over it
    // has no effect.
    std::function<void(QPainter &)> onPaint;
    std::function<void(Qt::MouseButton, const QPoint &)> onDown;
    std::function<void(const QPoint &)> onMove;
    std::function<void(Qt::MouseButton, const QPoint &)> onUp;
    std::function<void()> onResize;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (onPaint)
            onPaint(painter);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (onDown)
            onDown(event->button(), event->position().toPoint());
    }
    // Mouse tracking is not switched on for this widget, so Qt delivers moves just while a button
    // is held down. That suits the cross-hair, which follows a drag.
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (onMove)
            onMove(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onUp)
            onUp(event->button(), event->position().toPoint());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

} // namespace

// ---------------------------------------------------------------------------
// TQlWedgeCurveFrame

TQlWedgeCurveFrame::TQlWedgeCurveFrame(QWidget *parent, const Names &names, bool legendMenu,
                                       std::unique_ptr<TQlWedgeCurveSet> set)
    : QWidget(parent), m_legendMenu(legendMenu), m_set(std::move(set))
{
    DockPanel1 = new TQlDockPanel(this);
    DockPanel1->setObjectName(QStringLiteral("DockPanel1"));
    ChartPanel = new QWidget(DockPanel1->ClientArea());
    ChartPanel->setObjectName(names.chartPanel);
    LegendPanel = new QWidget(DockPanel1->ClientArea());
    LegendPanel->setObjectName(names.legendPanel);

    auto *chart = new PaintWindow(ChartPanel);
    chart->setObjectName(names.chartWindow);
    chart->onPaint = [this](QPainter &p) { paintChart(p); };
    chart->onDown = [this](Qt::MouseButton b, const QPoint &pos) { CurveWinMouseDown(b, pos); };
    chart->onMove = [this](const QPoint &pos) { CurveWinMouseMove(pos); };
    chart->onUp = [this](Qt::MouseButton b, const QPoint &pos) { CurveWinMouseUp(b, pos); };
    // The chart window can change height while the frame keeps its size, for instance when the
    // legend grows by a row. The curve bounds therefore follow the chart window's own resize as
    // well as the frame's.
    chart->onResize = [this] { DockPanel1Resize(); };
    ChartWindow = chart;

    auto *legend = new PaintWindow(LegendPanel);
    legend->setObjectName(names.legendWindow);
    legend->onPaint = [this](QPainter &p) { paintLegend(p); };
    legend->onUp = [this](Qt::MouseButton b, const QPoint &pos) { QLWindow1MouseUp(b, pos); };
    LegendWindow = legend;

    auto *chartLayout = new QVBoxLayout(ChartPanel);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(ChartWindow);
    auto *legendLayout = new QVBoxLayout(LegendPanel);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    legendLayout->addWidget(LegendWindow);
    // The cast is unchecked, so the client area must already carry a QVBoxLayout. Stretch 1 gives
    // the chart the spare height, while the legend with stretch 0 keeps the fixed height that
    // relayout sets.
    auto *clientLayout = static_cast<QVBoxLayout *>(DockPanel1->ClientArea()->layout());
    clientLayout->addWidget(ChartPanel, 1);
    clientLayout->addWidget(LegendPanel, 0);
    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(DockPanel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PunkteMenu = PopupMenu1->addAction(QStringLiteral("Messpunkte anzeigen"));
    PunkteMenu->setObjectName(QStringLiteral("PunkteMenu"));
    PunkteMenu->setCheckable(true);
    DickeMenu = PopupMenu1->addAction(QStringLiteral("Dicke Linien"));
    DickeMenu->setObjectName(QStringLiteral("DickeMenu"));
    DickeMenu->setCheckable(true);
    // Their text numbers, the same in every module's language table.
    PunkteMenu->setProperty("tag", 565);
    DickeMenu->setProperty("tag", 566);
    // triggered flips the check mark before the handler runs; the handlers
    // go by the main curve's options, which the mark was set from.
    connect(PunkteMenu, &QAction::triggered, this, [this] { PunkteMenuClick(); });
    connect(DickeMenu, &QAction::triggered, this, [this] { DickeMenuClick(); });

    // This has to come last, since relayout measures the legend font and uses both windows.
    relayout();
}

TQlWedgeCurveFrame::~TQlWedgeCurveFrame() = default;

// The legend needs one row for the main curve and one for each comparison curve, plus 6 pixels.
// With a font height of 16 and two comparison curves that is 3 * 16 + 6 = 54.
void TQlWedgeCurveFrame::relayout()
{
    const int h = QFontMetrics(LegendWindow->font()).height();
    LegendPanel->setFixedHeight((CurveCount() + 1) * h + 6);
    // This works with the chart window's present size. If the new legend height then makes the
    // layout resize the chart, onResize sets the bounds again.
    DockPanel1Resize();
    LegendWindow->update();
    ChartWindow->update();
}

void TQlWedgeCurveFrame::MainStepsChanged()
{
    ChartWindow->update();
    LegendWindow->update();
}

void TQlWedgeCurveFrame::MainLegendChanged()
{
    LegendWindow->update();
}

void TQlWedgeCurveFrame::CurvesChanged()
{
    relayout();
}

void TQlWedgeCurveFrame::DeleteCurve(int index)
{
    if (m_set->DeleteCurve(index))
        relayout();
}

void TQlWedgeCurveFrame::PunkteMenuClick()
{
    m_set->ToggleOption(TQlWedgeCurve::koPunkte);
    ChartWindow->update();
}

void TQlWedgeCurveFrame::DickeMenuClick()
{
    m_set->ToggleOption(TQlWedgeCurve::koDick);
    ChartWindow->update();
}

void TQlWedgeCurveFrame::PreparePopupMenu()
{
    const TQlWedgeCurve::Options options = m_set->MainCurveObject()->GetOptions();
    // setChecked emits toggled but not triggered, so setting the marks here does not run the click
    // handlers and toggle the options back.
    PunkteMenu->setChecked(options.testFlag(TQlWedgeCurve::koPunkte));
    DickeMenu->setChecked(options.testFlag(TQlWedgeCurve::koDick));
}

void TQlWedgeCurveFrame::DockPanel1Resize()
{
    m_set->SetChartSize(ChartWindow->size());
}

void TQlWedgeCurveFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    DockPanel1Resize();
}

TQlWedgeChart TQlWedgeCurveFrame::Chart() const
{
    return m_set->Chart(Look(), ChartWindow->font());
}

QImage TQlWedgeCurveFrame::RenderPlot(const QSize &size) const
{
    // An empty size is raised to 1 x 1, because QPainter cannot paint on a null image. The size
    // affects just the image: the curves keep the bounds last taken from the chart window.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    TQlPainterCanvas canvas(painter, image.size());
    Chart().PaintWindow(canvas, palette().color(QPalette::Button), &painter);
    return image;
}

void TQlWedgeCurveFrame::paintChart(QPainter &painter)
{
    if (m_tracking && !m_crossBack.isNull()) {
        // The chart was drawn once when tracking began; a move only lays the
        // cross-hair over a copy of it.
        QImage work = m_crossBack;
        {
            // The copy shares its pixels with m_crossBack until this painter writes to it, then
            // detaches, so the stored chart stays free of cross-hairs. The inner block ends the
            // painter before the image is drawn.
            QPainter workPainter(&work);
            TQlPainterCanvas canvas(workPainter, work.size());
            Chart().PaintCross(canvas, m_cursor, palette().color(QPalette::ToolTipBase));
        }
        painter.drawImage(0, 0, work);
        return;
    }
    painter.drawImage(0, 0, RenderPlot(ChartWindow->size()));
}

void TQlWedgeCurveFrame::PaintLegend(TQlCanvas &canvas) const
{
    m_set->Chart(Look(), LegendWindow->font()).PaintLegend(canvas, palette().color(QPalette::WindowText));
}

void TQlWedgeCurveFrame::paintLegend(QPainter &painter)
{
    // The legend window is opaque to Qt, so the background must be filled before the rows are
    // drawn.
    painter.fillRect(LegendWindow->rect(), palette().color(QPalette::Button));
    TQlPainterCanvas canvas(painter, LegendWindow->size());
    PaintLegend(canvas);
}

void TQlWedgeCurveFrame::showPopup(QWidget *window, const QPoint &pos)
{
    // The marks must be refreshed before the menu shows. popup returns at once, and a choice
    // arrives later through the triggered signal.
    PreparePopupMenu();
    PopupMenu1->popup(window->mapToGlobal(pos));
}

void TQlWedgeCurveFrame::CurveWinMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::LeftButton || m_tracking)
        return;
    m_tracking = true;
    // The grab keeps moves and the release coming to the chart window even when the pointer leaves
    // it. CurveWinMouseUp gives it back.
    ChartWindow->grabMouse();
    // The picture is taken once per drag, so a change to the curves during tracking does not alter
    // the drawn background until the button is released.
    m_crossBack = RenderPlot(ChartWindow->size());
    m_cursor = pos;
    ChartWindow->update();
}

void TQlWedgeCurveFrame::CurveWinMouseMove(const QPoint &pos)
{
    if (!m_tracking)
        return;
    m_cursor = pos;
    ChartWindow->update();
}

void TQlWedgeCurveFrame::CurveWinMouseUp(Qt::MouseButton button, const QPoint &pos)
{
    if (button == Qt::LeftButton && m_tracking) {
        // The flag is cleared before the repaint, so that paintChart takes its full drawing path
        // and the cross-hair disappears immediately.
        m_tracking = false;
        ChartWindow->releaseMouse();
        m_crossBack = QImage();
        ChartWindow->repaint();
    } else if (button == Qt::RightButton) {
        showPopup(ChartWindow, pos);
    }
}

void TQlWedgeCurveFrame::QLWindow1MouseUp(Qt::MouseButton button, const QPoint &pos)
{
    if (button == Qt::RightButton && m_legendMenu)
        showPopup(LegendWindow, pos);
}
