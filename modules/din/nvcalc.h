// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVCALC_H
#define QL_NVCALC_H

#include "nvtypes.h"
#include "wedgefeatures.h"

// Sensitometric features of a 21-step wedge with the DIN numbering (1..12),
// computed by the library's wedge routines, which the phantom module shares.
namespace Norv {

using TFSteps = TQlWedgeKeySteps;

// Fills the fixed steps: all -1, then entry 16 (speed step), 18 (upper
// contrast step) and 19 (lower contrast step).
void CalcFSteps(const TNorvSteps &steps, TFSteps &fSteps);
// The feature in hundredths, -1 when it cannot be computed.
int32_t CalcFeature(int32_t feature, const TNorvSteps &steps, const TFSteps &fSteps);

} // namespace Norv

#endif
