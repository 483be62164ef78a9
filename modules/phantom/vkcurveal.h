// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCURVEAL_H
#define QL_VKCURVEAL_H

#include "mammocurves.h"
#include "vkvalues.h"

#include <QString>

namespace Varm {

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
