// SPDX-License-Identifier: LicenseRef-Proprietary
#include "wedgecurve.h"

#include "qlcanvas.h"
#include "qldockpanel.h"

#include <QAction>
#include <QFontMetrics>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Round half to even, as every rounding of the chart does.
int roundInt(double value)
{
    return int(std::nearbyint(value));
}

QString numberText(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

const QColor GridFine = QlColorFromARGB(0xFFB0B0B0);
const QColor GridGray = QlColorFromBGR(0x808080);
const QColor PlotFill = QlColorFromARGB(0xFFF0F0F0);

// A window the frame paints and whose mouse events it takes.
class PaintWindow : public QWidget
{
public:
    explicit PaintWindow(QWidget *parent) : QWidget(parent)
    {
        // The frame paints every pixel: no erase before a paint, no flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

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
// TQlWedgeCurve

TQlWedgeCurve::TQlWedgeCurve() : m_color(QlColorFromBGR(0x0000FF))
{
}

TQlWedgeCurve::~TQlWedgeCurve() = default;

bool TQlWedgeCurve::GetIsEmpty() const
{
    for (int i = 0; i < StepCount(); ++i) {
        if (GetSteps(i) >= 0)
            return false;
    }
    return true;
}

int TQlWedgeCurve::GetMaxDensity() const
{
    int result = 299;
    for (int i = 0; i < StepCount(); ++i)
        result = std::max(result, GetSteps(i));
    return result;
}

double TQlWedgeCurve::EffectiveMaxDensity() const
{
    return m_maxGraphDensity == 0.0 ? 5.0 : m_maxGraphDensity;
}

QPointF TQlWedgeCurve::PointOf(int index) const
{
    const int intervals = std::max(1, StepCount() - 1);
    const double xStep = double(m_bounds.Right - m_bounds.Left) / intervals;
    const double yScale = (m_bounds.Bottom - m_bounds.Top) / EffectiveMaxDensity();
    return QPointF(m_bounds.Left + index * xStep, m_bounds.Bottom - GetSteps(index) / 100.0 * yScale);
}

void TQlWedgeCurve::Paint(TQlCanvas &canvas) const
{
    const QPen pen(m_color, 1);
    bool hasPrevious = false;
    QPointF previous;
    for (int i = 0; i < StepCount(); ++i) {
        if (GetSteps(i) < 0)
            continue;   // no value: the line bridges the step
        const QPointF point = PointOf(i);
        if (hasPrevious && !(m_noLineFromNegative && (previous.x() < 0 || previous.y() < 0))) {
            canvas.drawLine(previous, point, pen);
            if (m_options & koDick) {
                for (const QPointF shift : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
                    canvas.drawLine(previous + shift, point + shift, pen);
            }
            if (m_options & koPunkte) {
                const int lo = (m_options & koDick) ? 3 : 2;
                const int hi = (m_options & koDick) ? 4 : 3;
                const int left = roundInt(point.x() - lo);
                const int top = roundInt(point.y() - lo);
                canvas.fillRect(QRectF(left, top, roundInt(point.x() + hi) - left, roundInt(point.y() + hi) - top),
                                m_color);
            }
        }
        previous = point;
        hasPrevious = true;
    }
}

double QlWedgeScaleTop(int maxDensity)
{
    return maxDensity / 100 + 1;
}

void QlWedgeApplyScale(const QList<TQlWedgeCurve *> &curves)
{
    int maximum = 299;
    for (const TQlWedgeCurve *curve : curves)
        maximum = std::max(maximum, curve->GetMaxDensity());
    const double top = QlWedgeScaleTop(maximum);
    for (TQlWedgeCurve *curve : curves)
        curve->SetMaxGraphDensity(top);
}

// ---------------------------------------------------------------------------
// TQlWedgeChart

TQlWedgeChart::TQlWedgeChart(const TQlWedgeChartLook &look, QList<const TQlWedgeCurve *> curves, const QFont &font)
    : m_look(look), m_curves(std::move(curves)), m_font(font)
{
}

double TQlWedgeChart::mainDensity() const
{
    return m_curves.isEmpty() ? 5.0 : m_curves.first()->EffectiveMaxDensity();
}

void TQlWedgeChart::PaintWindow(TQlCanvas &canvas, const QColor &buttonFace, QPainter *painter) const
{
    const QSize size = canvas.size();
    canvas.fillRect(QRectF(0, 0, size.width(), size.height()), buttonFace);
    const int right = size.width() - m_look.plotFillRight;
    const int bottom = size.height() - m_look.plotFillBottom;
    if (right > QL_WEDGE_PLOT_LEFT && bottom > QL_WEDGE_PLOT_TOP)
        canvas.fillRect(QRectF(QL_WEDGE_PLOT_LEFT, QL_WEDGE_PLOT_TOP, right - QL_WEDGE_PLOT_LEFT, bottom - QL_WEDGE_PLOT_TOP),
                        PlotFill);
    PaintCurveBmp(canvas, painter);
}

void TQlWedgeChart::PaintCurveBmp(TQlCanvas &canvas, QPainter *painter) const
{
    const int w = canvas.size().width();
    const int h = canvas.size().height();
    if (h < m_look.minPlotHeight)
        return;   // no room for a plot between the margins
    const double d = mainDensity();
    const QPen fine(GridFine, 1);
    const QPen gray(GridGray, 1);
    const QPen black(Qt::black, 1);
    const int left = QL_WEDGE_PLOT_LEFT;
    const int top = QL_WEDGE_PLOT_TOP;
    const int right = w - QL_WEDGE_PLOT_RIGHT;
    const int bottom = h - QL_WEDGE_PLOT_BOTTOM;
    if (painter)
        painter->setRenderHint(QPainter::Antialiasing, false);

    // Density grid: a grey line every 0.2, a fine one between when there is
    // room for it.
    const double yStep = (h - 45) / (5.0 * d);
    if (yStep > 30) {
        for (int k = 0; k <= int(10 * d); ++k) {
            const int y = roundInt(bottom - k * yStep / 2);
            canvas.drawLine(QPointF(left, y), QPointF(right - m_look.fineRowInset, y), fine);
        }
    }
    for (int k = 0; k <= int(5 * d); ++k) {
        const int y = roundInt(bottom - k * yStep);
        canvas.drawLine(QPointF(left, y), QPointF(right, y), gray);
    }
    for (int k = 0; k <= int(5 * d); ++k) {
        if (yStep > 14 || k % 2 == 0)
            canvas.drawText(QPointF(5, roundInt(bottom - k * yStep) - 6), numberText(0.2 * k, 1), m_font, Qt::black);
    }

    // Step grid.
    const int n = m_look.stepCount;
    const double xStep = double(w - 45) / std::max(1, n - 1);
    if (xStep > 30) {
        for (int k = 0; k <= 2 * (n - 1); ++k) {
            const int x = roundInt(left + k * xStep / 2);
            canvas.drawLine(QPointF(x, top), QPointF(x, bottom), fine);
        }
    }
    for (int k = 0; k < n; ++k) {
        const int x = roundInt(left + k * xStep);
        canvas.drawLine(QPointF(x, top), QPointF(x, bottom), gray);
    }
    for (int k = 0; k < n; ++k) {
        // On a narrow plot the even numbers from 10 on would run together.
        if (!(xStep > 14 || k % 2 == 1 || k < 10))
            continue;
        const QString text = QString::number(k + m_look.firstLabel);
        const int x = roundInt(left + k * xStep) - canvas.textExtent(text, m_font).width() / 2;
        canvas.drawText(QPointF(x, h - 20), text, m_font, Qt::black);
    }

    canvas.drawLine(QPointF(left, top), QPointF(left, bottom), black);
    canvas.drawLine(QPointF(left, bottom), QPointF(right, bottom), black);

    if (painter)
        painter->setRenderHint(QPainter::Antialiasing, true);
    for (int i = 1; i < m_curves.size(); ++i)
        m_curves[i]->Paint(canvas);
    if (!m_curves.isEmpty())
        m_curves.first()->Paint(canvas);
    if (painter)
        painter->setRenderHint(QPainter::Antialiasing, false);
}

void TQlWedgeChart::PaintLegend(TQlCanvas &canvas, const QColor &textColor) const
{
    const int h = canvas.textExtent(QStringLiteral("Mg"), m_font).height();
    for (int k = 0; k < m_curves.size(); ++k) {
        const TQlWedgeCurve *curve = m_curves[k];
        if (m_look.legendSkipsEmpty && curve->GetIsEmpty())
            continue;
        const int y = k * h + h / 2 + 2;
        canvas.drawLine(QPointF(4, y), QPointF(20, y), QPen(curve->Color(), 3));
        canvas.drawText(QPointF(24, k * h + 2), curve->LegendText(), m_font, textColor);
    }
}

TQlWedgeCrossReadout TQlWedgeChart::ReadCross(const QPoint &cursor, const QSize &size, int textHeight) const
{
    const int w = size.width();
    const int h = size.height();
    TQlWedgeCrossReadout out;
    // On a window too small for a plot the upper limit lies below the lower.
    out.pos.setX(std::max(QL_WEDGE_PLOT_LEFT, std::min(cursor.x(), w - QL_WEDGE_PLOT_RIGHT)));
    out.pos.setY(std::max(QL_WEDGE_PLOT_TOP, std::min(cursor.y(), h - QL_WEDGE_PLOT_BOTTOM)));
    const int x = out.pos.x();
    const int y = out.pos.y();
    TQlChartRect box{x - 10 - m_look.crossBoxWidth, y - 16 - 2 * textHeight, x - 10, y - 10};
    if (box.Left < 35) {
        const int shift = 35 - box.Left;
        box.Left += shift;
        box.Right += shift;
    }
    if (box.Top < 30) {
        const int shift = 30 - box.Top;
        box.Top += shift;
        box.Bottom += shift;
    }
    out.box = box;
    const double d = mainDensity();
    out.density = h > 45 ? double(h - QL_WEDGE_PLOT_BOTTOM - y) / (h - 45) * d : 0.0;
    if (m_look.xReadout) {
        const double fraction = w > 45 ? double(x - QL_WEDGE_PLOT_LEFT) / (w - 45) : 0.0;
        out.xValue = m_look.xReadout->atFirst + fraction * (m_look.xReadout->atLast - m_look.xReadout->atFirst);
    }
    return out;
}

void TQlWedgeChart::PaintCross(TQlCanvas &canvas, const QPoint &cursor, const QColor &toolTipBase) const
{
    const QSize size = canvas.size();
    const int th = canvas.textExtent(QStringLiteral("Mg"), m_font).height();
    const TQlWedgeCrossReadout r = ReadCross(cursor, size, th);
    const TQlChartRect &b = r.box;
    const QPen black(Qt::black, 1);
    if (m_look.crossLinesInPlot) {
        canvas.drawLine(QPointF(QL_WEDGE_PLOT_LEFT, r.pos.y()), QPointF(size.width() - QL_WEDGE_PLOT_RIGHT, r.pos.y()), black);
        canvas.drawLine(QPointF(r.pos.x(), QL_WEDGE_PLOT_TOP), QPointF(r.pos.x(), size.height() - QL_WEDGE_PLOT_BOTTOM),
                        black);
    } else {
        canvas.drawLine(QPointF(0, r.pos.y()), QPointF(size.width() - 1, r.pos.y()), black);
        canvas.drawLine(QPointF(r.pos.x(), 0), QPointF(r.pos.x(), size.height() - 1), black);
    }
    // Either way the frame ends up black over the shadow and the inside
    // shows the tool-tip colour over it; only the order of drawing differs.
    const QRectF frame(b.Left, b.Top, b.Width() - 1, b.Height() - 1);
    if (m_look.crossFrameFirst)
        canvas.drawRect(frame, black, Qt::NoBrush);
    canvas.fillRect(QRectF(b.Left + 5, b.Top + 5, b.Width(), b.Height()), QlColorFromARGB(0x20000000));
    QColor inside = toolTipBase;
    inside.setAlpha(m_look.crossBoxAlpha);
    if (m_look.crossFrameFirst) {
        canvas.fillRect(QRectF(b.Left + 1, b.Top + 1, b.Width() - 2, b.Height() - 2), inside);
    } else {
        canvas.fillRect(QRectF(b.Left, b.Top, b.Width(), b.Height()), inside);
        canvas.drawRect(frame, black, Qt::NoBrush);
    }

    struct Row
    {
        int y;
        QString caption;
        double value;
    };
    QList<Row> rows{{b.Top + 3, m_look.densityCaption + QStringLiteral(": "), r.density}};
    if (m_look.xReadout)
        rows.append({b.Top + 3 + th, m_look.xReadout->caption + QStringLiteral(": "), r.xValue});
    if (m_look.valueColumn <= 0) {
        for (const Row &row : std::as_const(rows))
            canvas.drawText(QPointF(b.Left + 3, row.y), row.caption + numberText(row.value, 2), m_font, Qt::black);
        return;
    }
    const auto value = [&](const Row &row) {
        canvas.drawText(QPointF(b.Left + m_look.valueColumn, row.y), numberText(row.value, 2), m_font, Qt::black);
    };
    for (const Row &row : std::as_const(rows)) {
        canvas.drawText(QPointF(b.Left + 3, row.y), row.caption, m_font, Qt::black);
        if (!m_look.captionsFirst)
            value(row);
    }
    if (m_look.captionsFirst) {
        for (const Row &row : std::as_const(rows))
            value(row);
    }
}

// ---------------------------------------------------------------------------
// TQlWedgeCurveFrame

TQlWedgeCurveFrame::TQlWedgeCurveFrame(QWidget *parent, const Names &names, bool legendMenu,
                                     std::unique_ptr<TQlWedgeCurve> mainCurve)
    : QWidget(parent), m_legendMenu(legendMenu), m_mainCurve(std::move(mainCurve))
{
    // Blue, green, yellow, navy, teal: the order in which comparison curves
    // take them.
    for (quint32 bgr : {0xFF0000u, 0x008000u, 0x00FFFFu, 0x800000u, 0x808000u})
        m_freeColors.append(QlColorFromBGR(bgr));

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
    // triggered flips the check mark before the handler runs; the handlers
    // go by the main curve's options, which the mark was set from.
    connect(PunkteMenu, &QAction::triggered, this, [this] { PunkteMenuClick(); });
    connect(DickeMenu, &QAction::triggered, this, [this] { DickeMenuClick(); });

    rescale();
    relayout();
}

TQlWedgeCurveFrame::~TQlWedgeCurveFrame() = default;

QList<TQlWedgeCurve *> TQlWedgeCurveFrame::allCurves() const
{
    QList<TQlWedgeCurve *> curves{m_mainCurve.get()};
    for (const auto &curve : m_curves)
        curves.append(curve.get());
    return curves;
}

const TQlWedgeCurve *TQlWedgeCurveFrame::CurveObject(int index) const
{
    return index >= 0 && index < CurveCount() ? m_curves[size_t(index)].get() : nullptr;
}

TQlWedgeCurve *TQlWedgeCurveFrame::CurveObject(int index)
{
    return index >= 0 && index < CurveCount() ? m_curves[size_t(index)].get() : nullptr;
}

void TQlWedgeCurveFrame::rescale()
{
    QlWedgeApplyScale(allCurves());
}

void TQlWedgeCurveFrame::relayout()
{
    const int h = QFontMetrics(LegendWindow->font()).height();
    LegendPanel->setFixedHeight((CurveCount() + 1) * h + 6);
    DockPanel1Resize();
    LegendWindow->update();
    ChartWindow->update();
}

void TQlWedgeCurveFrame::MainStepsChanged()
{
    rescale();
    ChartWindow->update();
    LegendWindow->update();
}

void TQlWedgeCurveFrame::MainLegendChanged()
{
    LegendWindow->update();
}

bool TQlWedgeCurveFrame::AddCurveObject(std::unique_ptr<TQlWedgeCurve> curve)
{
    if (m_freeColors.isEmpty())
        return false;
    curve->SetColor(m_freeColors.takeFirst());
    m_curves.push_back(std::move(curve));
    rescale();
    relayout();
    return true;
}

void TQlWedgeCurveFrame::DeleteCurve(int index)
{
    if (index < 0 || index >= CurveCount())
        return;
    m_freeColors.prepend(m_curves[size_t(index)]->Color());
    m_curves.erase(m_curves.begin() + index);
    rescale();
    relayout();
}

void TQlWedgeCurveFrame::PunkteMenuClick()
{
    m_mainCurve->SetOptions(m_mainCurve->GetOptions() ^ TQlWedgeCurve::koPunkte);
    for (auto &curve : m_curves)
        curve->SetOptions(m_mainCurve->GetOptions());
    ChartWindow->update();
}

void TQlWedgeCurveFrame::DickeMenuClick()
{
    m_mainCurve->SetOptions(m_mainCurve->GetOptions() ^ TQlWedgeCurve::koDick);
    for (auto &curve : m_curves)
        curve->SetOptions(m_mainCurve->GetOptions());
    ChartWindow->update();
}

void TQlWedgeCurveFrame::PreparePopupMenu()
{
    PunkteMenu->setChecked(m_mainCurve->GetOptions().testFlag(TQlWedgeCurve::koPunkte));
    DickeMenu->setChecked(m_mainCurve->GetOptions().testFlag(TQlWedgeCurve::koDick));
}

void TQlWedgeCurveFrame::DockPanel1Resize()
{
    const TQlChartRect bounds{QL_WEDGE_PLOT_LEFT, QL_WEDGE_PLOT_TOP, ChartWindow->width() - QL_WEDGE_PLOT_RIGHT,
                            ChartWindow->height() - QL_WEDGE_PLOT_BOTTOM};
    for (TQlWedgeCurve *curve : allCurves())
        curve->SetBounds(bounds);
}

void TQlWedgeCurveFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    DockPanel1Resize();
}

TQlWedgeChart TQlWedgeCurveFrame::Chart() const
{
    QList<const TQlWedgeCurve *> curves;
    for (const TQlWedgeCurve *curve : allCurves())
        curves.append(curve);
    return TQlWedgeChart(Look(), curves, ChartWindow->font());
}

QImage TQlWedgeCurveFrame::RenderPlot(const QSize &size) const
{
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
    QList<const TQlWedgeCurve *> curves;
    for (const TQlWedgeCurve *curve : allCurves())
        curves.append(curve);
    TQlWedgeChart(Look(), curves, LegendWindow->font()).PaintLegend(canvas, palette().color(QPalette::WindowText));
}

void TQlWedgeCurveFrame::paintLegend(QPainter &painter)
{
    painter.fillRect(LegendWindow->rect(), palette().color(QPalette::Button));
    TQlPainterCanvas canvas(painter, LegendWindow->size());
    PaintLegend(canvas);
}

void TQlWedgeCurveFrame::showPopup(QWidget *window, const QPoint &pos)
{
    PreparePopupMenu();
    PopupMenu1->popup(window->mapToGlobal(pos));
}

void TQlWedgeCurveFrame::CurveWinMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::LeftButton || m_tracking)
        return;
    m_tracking = true;
    ChartWindow->grabMouse();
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
