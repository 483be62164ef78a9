// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCURVE_H
#define QL_VKCURVE_H

#include "mammocurves.h"
#include "vkvalues.h"

#include <QString>

namespace Varm {

// One curve of the 21-step wedge: the 22 densities (index 0 the unexposed
// base) over the steps.
class TKurve : public TQlMammoStepsCurve<TVKSteps, TVKSteps::Count>
{
};

// What both curve frames of this module draw alike: a 100-pixel opaque
// read-out box and cross-hair lines inside the plot; the density caption
// and the x read-out (its caption and the values at the first and the last
// step) by text number.
TQlWedgeChartLook VKWedgeLook(int stepCount, int firstLabel, int densityText, int xText, double xFirst,
                             double xLast);

// The step-curve frame: density over the 21 steps of the sensitometric
// wedge, the main curve in red with up to five comparison curves, legend,
// cross-hair read-out of density and log exposure while the left button is
// held, and a menu (on the chart and on the legend) for measuring-point
// markers and thick lines.
class TVKStufenKurveFrame : public TQlMammoStepCurveFrame<TKurve>
{
    Q_OBJECT

public:
    explicit TVKStufenKurveFrame(QWidget *parent = nullptr);

protected:
    TQlWedgeChartLook Look() const override;
};

} // namespace Varm

#endif
