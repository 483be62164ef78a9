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
};

} // namespace Varm

#endif
