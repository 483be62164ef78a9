// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_WEDGEFEATURES_H
#define QL_WEDGEFEATURES_H

#include "qllib_export.h"

#include <array>
#include <cstdint>
#include <optional>

// Sensitometric features of a 21-step wedge, shared by the phantom and the
// DIN mammography modules, whose calculations are the same rule for rule.
// Each module keeps its own named routines (CalcFSteps, CalcFeature) over its
// own step container and hands the plain densities in here.
//
// Densities are hundredths (1.23 is 123), index 0 base plus fog, 1..21 the
// exposed steps, -1 a missing step. A missing step is never a density: a
// feature whose determination reads one (as a density, as the base or as a
// step on either side of a level) has no value, while a missing step that
// the search for a level only passes over changes nothing. A virtual step 22
// beyond the wedge reads as density 0. Step position x (fractional) sits at
// log exposure 0.15 x (21 - x): step 21 at 0, step 0 at 3.15.
//
// All comparisons and interpolations are exact on the hundredths, and every
// rounding is half to even on the exact value, so that a density exactly on a
// level counts as reaching it and a result exactly halfway rounds the same on
// every machine.
//
// Feature numbers (values in hundredths, -1 = not computable):
//   1 base plus fog, 2 maximum density (step 21)            always
//   3 speed: log exposure at base plus fog + 1.00            two steps > base + 1.00
//   4, 6, 11 mean gradient, base + 0.25 .. base + 2.00       two steps > base + 2.00
//   5, 10 the speed point from step 0: 315 - feature 3       two steps > base + 1.00
//   7 toe gradient, base + 0.10 .. base + 0.50               two steps >= 0.52 absolute
//   8 density of the speed step (key entry 16)               entry within 1..21
//   9 contrast step (entry 18) - speed step (entry 19)       both within 1..21, both > 0
//  12 gradient, base + 1.00 .. base + 2.00                   two steps > base + 2.00
//   any other number                                         -1
//
// Beyond those conditions a feature is -1 when
//  - a gradient level is reached by no step of the wedge: interpolating
//    towards the virtual step 22 (density 0) would put the level somewhere
//    inside the wedge, or at step 0 when step 21 reads 0, and give a gradient
//    of a level the wedge never had;
//  - an interpolation would divide by zero (two equal neighbouring densities
//    around a level, two levels at the same position); within the wedge the
//    step found always lies above its lower neighbour, so this is a guard;
//  - the result does not fit a 32-bit integer.

constexpr int QL_WEDGE_STEP_COUNT = 22;
constexpr int QL_WEDGE_KEY_STEP_COUNT = 24;

// Entries of the key-step array that QlWedgeCalcKeySteps sets; all others
// stay -1.
constexpr int QL_WEDGE_SPEED_STEP_ENTRY = 16;      // feature 8
constexpr int QL_WEDGE_CONTRAST_STEP_ENTRY = 18;   // feature 9, upper step
constexpr int QL_WEDGE_SPEED_STEP_COPY_ENTRY = 19;  // feature 9, lower step: the speed step again

using TQlWedgeDensities = std::array<int16_t, QL_WEDGE_STEP_COUNT>;
// Step indices, a pair per feature number F (entries 2F and 2F + 1).
using TQlWedgeKeySteps = std::array<int16_t, QL_WEDGE_KEY_STEP_COUNT>;

// The key steps of a wedge: all entries -1, then the speed step (the step
// nearest to base plus fog + 1.00, one step lower when that step's density is
// above 1.35), the contrast step (nearest to base plus fog + 2.40) and a copy
// of the speed step. "Nearest" compares the first step that reaches the
// density with the step below and takes the lower one on a tie; it may
// answer the virtual step 22 when no step reaches the density and step 21
// lies farther from it than 0 does. A key step is -1 when the base or one of
// the two steps compared is missing; features 8 and 9 then give -1.
QL_LIB_EXPORT TQlWedgeKeySteps QlWedgeCalcKeySteps(const TQlWedgeDensities &densities);

// Feature `feature` of the wedge in hundredths, -1 when it cannot be computed
// (see above). keySteps normally comes from QlWedgeCalcKeySteps on the same
// wedge; a reference record's stored array may stand in for it.
QL_LIB_EXPORT int QlWedgeCalcFeature(int feature, const TQlWedgeDensities &densities,
                                                            const TQlWedgeKeySteps &keySteps);

// The building blocks of the features, for a module whose feature numbers
// and conditions are its own (the film strips), on the same arithmetic.

// The step nearest to density (hundredths), the lower one on a tie; 22 as
// described for the key steps. The film strips' own rule: a missing step
// compared here counts as the density -0.01 (the wedges' key steps give no
// step then).
QL_LIB_EXPORT int QlWedgeNearestStep(const TQlWedgeDensities &densities, int density);
// At least two of steps 1..21 whose density less offset exceeds limit.
QL_LIB_EXPORT bool QlWedgeTwoStepsAbove(const TQlWedgeDensities &densities, int offset, int limit);
// The log exposure at base plus fog + 1.00, times 100 and rounded; nothing
// when the base is missing, no step reaches the level, or a step on either
// side of it is missing.
QL_LIB_EXPORT std::optional<int64_t> QlWedgeSpeed(const TQlWedgeDensities &densities);
// The gradient between base plus fog + lower and + upper (hundredths, a
// negative level is none), times 100 and rounded; nothing as above or when
// both levels sit at one position.
QL_LIB_EXPORT std::optional<int64_t> QlWedgeGradient(const TQlWedgeDensities &densities, int lower, int upper);

#endif
