// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkprintout.h"

#include "datechart.h"
#include "qlmetcanvas.h"

#include <algorithm>
#include <cmath>

namespace Varm {

// Turns a chart's place from millimetres into device dots, gives the chart its pens, font and
// point size, and prints it on the canvas's target. Limits are recalculated after all settings are
// made and right before printing.
void VKPrintChart(TDateChart &chart, TQlMetCanvas &canvas, const TVKChartPlace &place, bool coloured)
{
    // A pen is never thinner than one dot.
    const auto pix = [&canvas](double mm) { return std::max(1, int(std::lround(canvas.xToPix(mm)))); };
    const QRectF dev = canvas.ToDevice(0, place.top, place.right, place.bottom);
    chart.SetBounds({int(std::lround(dev.left())), int(std::lround(dev.top())), int(std::lround(dev.right())),
                     int(std::lround(dev.bottom()))});
    chart.SetBorder(
        {int(std::lround(canvas.xToPix(place.leftBorder))), int(std::lround(canvas.yToPix(place.topBorder))), 0, 0});
    // The step is passed on unrounded, unlike bounds and borders, since a rounding error would add
    // up from column to column.
    chart.SetXStep(canvas.xToPix(place.xStep));
    chart.SetXStartValue(0);
    chart.SetDataPointSize(std::max(1, int(std::lround(canvas.yToPix(0.45)))));
    chart.SetAxisPen(TChartLine(Qt::black, pix(0.25)));
    // At 3 dots a millimetre 0.15 mm is 0.45 dots and rounds to 0, which pix raises to 1.
    chart.SetGridPen(TChartLine(Qt::gray, pix(0.15)));
    chart.SetTargetPen(TChartLine(coloured ? QColor(0, 128, 0) : QColor(Qt::black), pix(0.15)));
    chart.SetLimitPen(TChartLine(coloured ? QColor(Qt::red) : QColor(Qt::black), pix(0.15)));
    chart.SetFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400));
    // A chart without a first graph is printed with its axes and lines alone.
    if (TChartGraph *graph = chart.Graph(0))
        graph->SetGraphPen(TChartLine(coloured ? QColor(Qt::blue) : QColor(Qt::black), pix(0.25)));
    chart.RecalcLimits();
    chart.Print(canvas.Target());
}

} // namespace Varm
