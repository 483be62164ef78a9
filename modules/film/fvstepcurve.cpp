// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvstepcurve.h"

#include "qlcanvas.h"
#include "qlmetcanvas.h"

#include <cmath>


namespace Korv {

namespace {

// Round half to even, as every rounding of the plot does.
int roundInt(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

// ---------------------------------------------------------------------------
// TKurve

TKurve::TKurve()
{
    // PaintDC and Print do not consult this setting; they test the previous point's coordinates
    // themselves.
    SetNoLineFromNegative(true);
}

void TKurve::PaintDC(TQlCanvas &dc) const
{
    const TQlChartRect &b = Bounds();
    // The 22 values have 21 gaps between them, so step 0 lies on the left edge and step 21 on the
    // right.
    const double xStep = (b.Right - b.Left) / 21.0;
    const double yScale = (b.Bottom - b.Top) / EffectiveMaxDensity();
    const QPen pen(Color(), (GetOptions() & koDick) ? 3 : 1);
    QPoint previous(-1, -1);
    for (int i = 0; i < TFVSteps::Count; ++i) {
        const int value = Steps().GetSteps(i);
        // A missing step leaves previous untouched, so the line bridges the gap: with step 4
        // missing, step 3 is joined straight to step 5.
        if (value < 0)
            continue;
        // Values are hundredths and y grows downwards. With 300 pixels for a maximum of 3, a value
        // of 150 lies 150 pixels above Bottom.
        const QPoint point(b.Left + roundInt(i * xStep), b.Bottom - roundInt(value / 100.0 * yScale));
        if (previous.x() >= 0 && previous.y() >= 0)
            dc.drawLine(previous, point, pen);
        previous = point;
    }
}

void TKurve::Print(TQlMetCanvas &canvas, bool points, bool colour) const
{
    Q_UNUSED(colour);
    const TQlChartRect &b = m_printBounds;
    const double xStep = (b.Right - b.Left) / 21.0;
    const double yScale = (b.Bottom - b.Top) / EffectiveMaxDensity();
    const double r = (b.Right - b.Left) / 210.0;
    canvas.SetPenWidth(0.5);
    canvas.SetPenColor(Color());
    canvas.SetBrushColor(Qt::white);

    // The points are kept until all lines are drawn, so that the white circles cover the line ends
    // beneath them.
    QList<QPointF> measured;
    double px = -1.0;
    double py = -1.0;
    for (int i = 0; i < TFVSteps::Count; ++i) {
        const int value = Steps().GetSteps(i);
        if (value < 0)
            continue;
        const double x = b.Left + i * xStep;
        const double y = b.Bottom - value / 100.0 * yScale;
        if (px >= 0 && py >= 0)
            canvas.MetLine(px, py, x, y);
        px = x;
        py = y;
        measured.append(QPointF(x, y));
    }
    if (points) {
        for (const QPointF &p : std::as_const(measured))
            canvas.MetEllipse(p.x() - r, p.y() - r, p.x() + r, p.y() + r);
    }
}

void FVApplyScaleRule(TKurve &mainCurve, const QList<TKurve *> &compareCurves)
{
    // The main curve is always in the list, so it gets a scale even without comparison curves.
    QList<TQlWedgeCurve *> curves{&mainCurve};
    for (TKurve *curve : compareCurves)
        curves.append(curve);
    QlWedgeApplyScale(curves);
}

} // namespace Korv
