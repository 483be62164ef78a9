// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvcalc.h"

#include "normeltglobals.h"

namespace Norv {

namespace {

WedgeDensities densitiesOf(const TNorvSteps &steps)
{
    WedgeDensities d{};
    for (int i = 0; i < WedgeStepCount; ++i)
        d[size_t(i)] = int16_t(steps.GetSteps(i));
    return d;
}

} // namespace

void CalcFSteps(const TNorvSteps &steps, TFSteps &fSteps)
{
    // The contrast uses the speed step as its lower step (selection 2).
    static_assert(WedgeSpeedStepCopyEntry == 19);
    fSteps = WedgeCalcKeySteps(densitiesOf(steps));
}

int32_t CalcFeature(int32_t feature, const TNorvSteps &steps, const TFSteps &fSteps)
{
    return WedgeCalcFeature(feature, densitiesOf(steps), fSteps);
}

} // namespace Norv
