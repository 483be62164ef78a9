// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvcalc.h"

#include "normeltglobals.h"

namespace Norv {

namespace {

TQlWedgeDensities densitiesOf(const TNorvSteps &steps)
{
    TQlWedgeDensities d{};
    for (int i = 0; i < QL_WEDGE_STEP_COUNT; ++i)
        d[size_t(i)] = int16_t(steps.GetSteps(i));
    return d;
}

} // namespace

void CalcFSteps(const TNorvSteps &steps, TFSteps &fSteps)
{
    // The contrast uses the speed step as its lower step (selection 2).
    static_assert(QL_WEDGE_SPEED_STEP_COPY_ENTRY == 19);
    fSteps = QlWedgeCalcKeySteps(densitiesOf(steps));
}

int32_t CalcFeature(int32_t feature, const TNorvSteps &steps, const TFSteps &fSteps)
{
    return QlWedgeCalcFeature(feature, densitiesOf(steps), fSteps);
}

} // namespace Norv
