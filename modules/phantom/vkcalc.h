// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCALC_H
#define QL_VKCALC_H

#include <QList>

#include "vkvalues.h"
#include "wedgefeatures.h"

namespace Varm {

// The phantom module's feature calculation of a 21-step wedge. The rules
// live in the shared library (wedgefeatures.h), which the DIN module uses
// too; feature numbers, values and the cases that give -1 are listed there.

// The 24 key steps of a wedge; the same type as a reference record's stored
// FixedSteps, so that a stored array can stand in for a computed one.
using TVKKeySteps = TQlWedgeKeySteps;

// Fills keySteps from the wedge: entry 16 the speed step, 18 the contrast
// step, 19 a copy of 16, every other entry -1.
void CalcFSteps(const TVKSteps &steps, TVKKeySteps &keySteps);

// Feature `feature` of the wedge in hundredths, -1 when it cannot be
// computed. keySteps comes from CalcFSteps on the same wedge (or a reference
// record's stored array). The last argument is kept for the callers, which
// pass 0; the calculation does not read it.
int CalcFeature(int feature, const TVKSteps &steps, const TVKKeySteps &keySteps, int reserved = 0);

// The feature positions the unit's displayed-feature setting shows: the base
// density (1) and the pair, for setting 3 also a third one.
QList<int> VKFeaturePositions(int actFeat);

} // namespace Varm

#endif
