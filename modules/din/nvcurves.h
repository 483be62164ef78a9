// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVCURVES_H
#define QL_NVCURVES_H

#include "mammocurves.h"
#include "nvtypes.h"

#include <QString>
#include <QWidget>

namespace Norv {

// One curve of the 21-step wedge: the 22 densities (index 0 the base step).
class TKurve : public TQlMammoStepsCurve<TNorvSteps, 22>
{
};

// One curve of the aluminium contrast wedge: its four values.
class TAlKurve : public TQlMammoStepsCurve<TNorvAlSteps, 4>
{
};

// The step-wedge curve frame: density over the steps 0 to 21, the main curve
// with up to five comparison curves, the legend, a cross-hair while the left
// button is held and the menu of markers and thick lines, on the chart and on
// the legend. Unlike the phantom module's frame its light plot area ends 26
// pixels short of the right edge and 21 of the bottom, its cross-hair lines run
// across the whole window, the read-out box is 90 pixels wide and
// translucent, the values stand in a column of their own, and the wedge
// position reads 3.0 at step 0 falling to 0.0 at step 21.
class TNorvStufenKurveFrame : public TQlMammoStepCurveFrame<TKurve>
{
    Q_OBJECT

public:
    explicit TNorvStufenKurveFrame(QWidget *parent = nullptr);
};

// The aluminium-wedge curve frame: built like the step-wedge frame, with the
// four contrast steps labelled 1 to 4, a cross-hair that reads the density
// only, and no menu on the legend.
class TNorvAlukeilKurveFrame : public TQlMammoAlCurveFrame<TAlKurve>
{
    Q_OBJECT

public:
    explicit TNorvAlukeilKurveFrame(QWidget *parent = nullptr);
};

} // namespace Norv

#endif
