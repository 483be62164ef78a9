// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKPRINTOUT_H
#define QL_VKPRINTOUT_H

class TDateChart;
class TQlMetCanvas;

namespace Varm {

// Where a chart of a sheet goes, in millimetres of the canvas: from the left
// edge to right and from top to bottom, the first day's column centred on
// leftBorder, a day's column xStep wide, topBorder left free above it.
struct TVKChartPlace
{
    double right, top, bottom, leftBorder, topBorder, xStep;
};
// Places the chart, gives it the sheets' pens and font (all black on a
// sheet without colour) and prints it on the canvas.
void VKPrintChart(TDateChart &chart, TQlMetCanvas &canvas, const TVKChartPlace &place, bool coloured);

} // namespace Varm

#endif
