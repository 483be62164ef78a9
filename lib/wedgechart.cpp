// SPDX-License-Identifier: LicenseRef-Proprietary
#include "wedgechart.h"

#include "qlcanvas.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Round half to even, as every rounding of the chart does.
int roundInt(double value)
{
    // nearbyint follows the floating-point rounding mode, which is half to even by default: 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

// Uses the default locale, so the decimal separator of scale labels and read-outs follows the
// application's locale setting.
QString numberText(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

const QColor GridFine = QlColorFromARGB(0xFFB0B0B0);
const QColor GridGray = QlColorFromBGR(0x808080);
const QColor PlotFill = QlColorFromARGB(0xFFF0F0F0);

} // namespace

// ---------------------------------------------------------------------------
// TQlWedgeCurve

TQlWedgeCurve::TQlWedgeCurve() : m_color(QlColorFromBGR(0x0000FF))
{
}

TQlWedgeCurve::~TQlWedgeCurve() = default;

bool TQlWedgeCurve::GetIsEmpty() const
{
    // A density of 0 counts as a value; a curve with no steps at all is empty.
    for (int i = 0; i < StepCount(); ++i) {
        if (GetSteps(i) >= 0)
            return false;
    }
    return true;
}

int TQlWedgeCurve::GetMaxDensity() const
{
    // Negative "no value" entries can never win against this floor, so they need no separate test.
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
    // With a single step the divisor stays 1 and the point lies on the left edge.
    const int intervals = std::max(1, StepCount() - 1);
    const double xStep = double(m_bounds.Right - m_bounds.Left) / intervals;
    const double yScale = (m_bounds.Bottom - m_bounds.Top) / EffectiveMaxDensity();
    // Steps are hundredths, hence the division by 100. In bounds 0 to 10 with a maximum of 4.0,
    // one density unit is 2.5 pixels, so a step of 200 lies at y = 10 - 2.0 * 2.5 = 5. A negative
    // step would land below Bottom; Paint filters those out before calling.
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
        // Only the start of a segment is tested: a line into a point with a negative coordinate is
        // still drawn, the one leaving it is not. Lines and markers share this condition, so the
        // first plotted point gets neither.
        if (hasPrevious && !(m_noLineFromNegative && (previous.x() < 0 || previous.y() < 0))) {
            canvas.drawLine(previous, point, pen);
            if (m_options & koDick) {
                for (const QPointF shift : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
                    canvas.drawLine(previous + shift, point + shift, pen);
            }
            if (m_options & koPunkte) {
                // The square reaches lo pixels left and up, hi pixels right and down. For x = 40
                // it spans 38 to 43, or 37 to 44 with koDick.
                const int lo = (m_options & koDick) ? 3 : 2;
                const int hi = (m_options & koDick) ? 4 : 3;
                const int left = roundInt(point.x() - lo);
                const int top = roundInt(point.y() - lo);
                canvas.fillRect(QRectF(left, top, roundInt(point.x() + hi) - left, roundInt(point.y() + hi) - top),
                                m_color);
            }
        }
        // Stored even when no segment was drawn, so the line resumes from the next usable point.
        previous = point;
        hasPrevious = true;
    }
}

double QlWedgeScaleTop(int maxDensity)
{
    // The integer division must come before the conversion to double: 299 gives 2 + 1 = 3, 300
    // gives 4. The top therefore lies above the largest density.
    return maxDensity / 100 + 1;
}

void QlWedgeApplyScale(const QList<TQlWedgeCurve *> &curves)
{
    // The maximum over all curves must be complete before any scale is set, hence two loops. An
    // empty list changes nothing; the pointers are dereferenced without a check, so none may be
    // null.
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

// Grid, labels and cross-hair take their scale from the main curve alone. Comparison curves draw
// with their own maximum, so they match the grid only when all share one scale, as
// QlWedgeApplyScale sets it.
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
    // A window smaller than the margins would give a rectangle of negative size, so the fill is
    // left out.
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
    // yStep is the pixel distance of 0.2 density; 45 is the top and bottom margins together. With
    // h = 685 and d = 4.0 it is 640 / 20 = 32, so fine lines are drawn every 16 pixels. Every
    // second one coincides with a grey line, which is drawn over it afterwards.
    if (yStep > 30) {
        for (int k = 0; k <= int(10 * d); ++k) {
            const int y = roundInt(bottom - k * yStep / 2);
            canvas.drawLine(QPointF(left, y), QPointF(right - m_look.fineRowInset, y), fine);
        }
    }
    // Each line is computed from the bottom edge, so rounding errors do not add up. For d = 4.0, k
    // runs from 0 to 20.
    for (int k = 0; k <= int(5 * d); ++k) {
        const int y = roundInt(bottom - k * yStep);
        canvas.drawLine(QPointF(left, y), QPointF(right, y), gray);
    }
    for (int k = 0; k <= int(5 * d); ++k) {
        // With 14 pixels or less between lines, only every second label is drawn: 0.0, 0.4, 0.8
        // and so on.
        if (yStep > 14 || k % 2 == 0)
            canvas.drawText(QPointF(5, roundInt(bottom - k * yStep) - 6), numberText(0.2 * k, 1), m_font, Qt::black);
    }

    // Step grid.
    const int n = m_look.stepCount;
    // 45 is the left and right margins together. 22 points make 21 intervals, so w = 696 gives 651
    // / 21 = 31 pixels.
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
    // On a narrow plot, or where the font's two-digit numbers are wider than
    // a step, the even numbers from 10 on would run together.
    const int widest = canvas.textExtent(QString::number(n - 1 + m_look.firstLabel), m_font).width();
    const bool crowded = xStep <= 14 || widest + 2 > xStep;
    for (int k = 0; k < n; ++k) {
        // The test is on the step index, not on the printed number: with firstLabel 1, index 10
        // drops the label 11.
        if (crowded && k % 2 == 0 && k >= 10)
            continue;
        const QString text = QString::number(k + m_look.firstLabel);
        const int x = roundInt(left + k * xStep) - canvas.textExtent(text, m_font).width() / 2;
        canvas.drawText(QPointF(x, h - 20), text, m_font, Qt::black);
    }

    // The axes come after the grid, because they cover its grey lines at the left and bottom
    // edges.
    canvas.drawLine(QPointF(left, top), QPointF(left, bottom), black);
    canvas.drawLine(QPointF(left, bottom), QPointF(right, bottom), black);

    if (painter)
        painter->setRenderHint(QPainter::Antialiasing, true);
    // Each curve places itself by its own Bounds, which the chart does not set. They must match
    // the plot margins used here, or the curves will not line up with the grid. The list holds
    // plain pointers, so the curves must outlive the chart.
    for (int i = 1; i < m_curves.size(); ++i)
        m_curves[i]->Paint(canvas);
    if (!m_curves.isEmpty())
        m_curves.first()->Paint(canvas);
    // Leaves the hint off, whatever it was before the call.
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
        // The row position depends on the curve's index, so a skipped curve does not move the
        // later ones up. With h = 16 the third row has its line at y = 42 and its text at 34.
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
    // max is applied last, so the lower limit wins when the two cross; std::clamp would be
    // undefined there.
    out.pos.setY(std::max(QL_WEDGE_PLOT_TOP, std::min(cursor.y(), h - QL_WEDGE_PLOT_BOTTOM)));
    const int x = out.pos.x();
    const int y = out.pos.y();
    // The height is always two text rows plus 6 pixels, even when only the density is shown.
    // Position (300, 200) with text height 14 and width 100 gives a box from (190, 156) to (290,
    // 190).
    TQlChartRect box{x - 10 - m_look.crossBoxWidth, y - 16 - 2 * textHeight, x - 10, y - 10};
    // Moves the box without resizing it. At x = 60 and width 100 it shifts from -50 to 35, and
    // then covers the cursor's column.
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
    // The inverse of the grid's scale: h = 445, y = 220 and d = 4.0 give 200 / 400 * 4.0 = 2.0.
    // The test on h prevents a division by zero or by a negative height.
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
    // Measured with the font that draws the rows, so the box from ReadCross fits their spacing.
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
    // Below 255 the shadow and the chart show through the inside of the box.
    inside.setAlpha(m_look.crossBoxAlpha);
    if (m_look.crossFrameFirst) {
        // One pixel in from each side, so the frame already drawn stays visible.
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
        // Caption and value were drawn as one string, so the column drawing below must not run as
        // well.
        return;
    }
    const auto value = [&](const Row &row) {
        canvas.drawText(QPointF(b.Left + m_look.valueColumn, row.y), numberText(row.value, 2), m_font, Qt::black);
    };
    // Both orders put the texts at the same positions; only the sequence of the canvas calls
    // differs.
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
