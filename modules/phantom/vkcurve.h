// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCURVE_H
#define QL_VKCURVE_H

#include "mammocurves.h"
#include "vkvalues.h"

#include <QString>

namespace Varm {

// The wedge-curve frames of the module: the step wedge's and the aluminium
// wedge's.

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

// One curve of the aluminium wedge: the ten densities over wedge steps 1 to
// 10 (index 0 to 9).
class TAlKurve : public TQlMammoStepsCurve<TVKAlSteps, TVKAlSteps::Count>
{
};

// The aluminium-wedge curve frame: built like the step-curve frame, with
// ten points per curve labelled 1 to 10, and a cross-hair that reads the
// density and the aluminium thickness (3.00 mm at the first step down to
// 0.75 mm at the tenth).
class TVKAlukeilKurveFrame : public TQlMammoAlCurveFrame<TAlKurve>
{
    Q_OBJECT

public:
    explicit TVKAlukeilKurveFrame(QWidget *parent = nullptr);
};

} // namespace Varm

#endif
