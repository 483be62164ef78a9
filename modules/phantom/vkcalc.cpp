// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcalc.h"

namespace Varm {

namespace {

// Hands wedges to the shared feature functions, first copying the module's step object into the
// density array they take, each value narrowed to 16 bits.
TQlWedgeDensities densitiesOf(const TVKSteps &steps)
{
    TQlWedgeDensities densities;
    for (int i = 0; i < QL_WEDGE_STEP_COUNT; ++i)
        densities[i] = int16_t(steps.GetSteps(i));
    return densities;
}

} // namespace

void CalcFSteps(const TVKSteps &steps, TVKKeySteps &keySteps)
{
    keySteps = QlWedgeCalcKeySteps(densitiesOf(steps));
}

int CalcFeature(int feature, const TVKSteps &steps, const TVKKeySteps &keySteps, int /*reserved*/)
{
    return QlWedgeCalcFeature(feature, densitiesOf(steps), keySteps);
}

QList<int> VKFeaturePositions(int actFeat)
{
    switch (actFeat) {
    case 1: return {1, 8, 9};
    case 2: return {1, 5, 6};
    case 3: return {1, 10, 11, 12};
    // Any other setting, 0 included, shows the base density with positions 3 and 4.
    default: return {1, 3, 4};
    }
}

} // namespace Varm
