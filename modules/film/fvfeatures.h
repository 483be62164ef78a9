// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVFEATURES_H
#define QL_FVFEATURES_H

#include "fvvalues.h"

#include <QString>

namespace Korv {

class TFVNom;

// The nine sensitometric features of a 21-step strip and their tolerance
// check against the reference values of a configuration.
//
// Values are hundredths (density x 100, log exposure x 100); -1 is "no value"
// or "not computable". Step i sits at log exposure (21 - i) x 0.15, so step 21
// is at 0 and base plus fog (index 0) at 3.15.
//
// Feature numbers:
//   1 base plus fog         (density of index 0)
//   2 maximum density       (density of step 21)
//   3 speed                 (log exposure at base plus fog + 1.00)
//   4 light-contrast gradient between key points 6 and 7
//   5 relative speed        (3.15 minus feature 3)
//   6 mean gradient         (the same rule and key points as feature 4)
//   7 toe gradient          between key points 12 and 13
//   8 speed index           (density of the fixed speed step)
//   9 contrast index        (from the fixed steps, by the method KontFixSteps)
// Computed features sit at index = number in a TFVFeatures; a reference
// value's Target, Plus and Minus hold feature k at index k - 1.
//
// All comparisons and interpolations are done exactly on the hundredths and
// rounded half to even, so that a density exactly on a threshold counts as
// reaching it and a result exactly halfway rounds the same on every machine.
//
// Beyond the bare rules, a feature is not computable (-1) when the strip
// cannot support it:
//  - features 3 to 7 without base plus fog (index 0 missing): every target
//    density is measured from it;
//  - an interpolation whose neighbouring step is missing (-1): a missing step
//    would otherwise be read as density -0.01 and shift the position;
//  - an interpolation whose target density no step reaches: the strip ends
//    there, and reaching "past" step 21 towards density 0 is no measurement;
//  - features 4, 6 and 7 when a key point they use is negative (a film type
//    that does not exist has all key points -1);
//  - a division by zero (two equal densities around a target, two targets
//    at the same position) or a result outside -32768..32767.

constexpr int FVFeatureCount = 9;

// Entries of the 24 fixed steps.
constexpr int FVSpeedStepIndex = 16;
constexpr int FVContrastStepIndex = 18;
constexpr int FVSpeedStepCopyIndex = 19;

// Key points of a film type used by the calculation (indexes of FFSteps).
constexpr int FVKPointLKUpper = 6;
constexpr int FVKPointLKLower = 7;
constexpr int FVKPointToeUpper = 12;
constexpr int FVKPointToeLower = 13;

// The stem of feature featId's tolerance keys in table "config" ("p" + stem
// plus, "m" + stem minus): "dmin", "d21", "le", "lk", "relempf",
// "mittlgrad", "fussgrad", "empfind", "kontrind"; empty outside 1..9.
QString FVFeatureStem(int featId);

// The fixed steps of a (reference) strip: all 24 entries -1, then the speed
// step at 16 (the step nearest to base plus fog + 1.00, one lower when that
// step's density is 1.36 or more), the contrast step at 18 (nearest to base
// plus fog + 2.40) and a copy of the speed step at 19. A strip without base
// plus fog gets no fixed steps (all -1).
void CalcFSteps(const TFVSteps &steps, TFVFixedSteps &fSteps);

// Feature featId x 100, -1 when it cannot be computed, 0 for a featId
// outside 1..9. kPoints: the film type's key points; kontFixSteps: the
// contrast-index method (2 step difference, below 2 single density step,
// above 2 gives 0). Needs no database.
int CalcFeatureWith(int featId, const TFVSteps &steps, const TFVFixedSteps &fSteps,
                     const TFVFixedSteps &kPoints, int kontFixSteps);

// The same with the key points of film type filmId (GetKPoints, read only
// for the features that use them) and the module's KontFixSteps. Database
// failures of GetKPoints are thrown.
int CalcFeature(int featId, const TFVSteps &steps, const TFVFixedSteps &fSteps, int filmId);

// Features 1 to 9 in this order into index 1..9 of features (SetFeatures, so
// that a record's container marks its record changed); index 0, 10 and 11
// are left alone.
void CalcFeaturesWith(const TFVSteps &steps, const TFVFixedSteps &fSteps,
                      const TFVFixedSteps &kPoints, int kontFixSteps, TFVFeatures &features);
void CalcFeatures(const TFVSteps &steps, const TFVFixedSteps &fSteps, int filmId,
                  TFVFeatures &features);

// ---- Tolerance check.

enum class TFVTolState {
    NoCheck,   // the value or the target is missing (negative): nothing to compare
    Inside,    // within the tolerances; a deviation equal to a tolerance is inside
    Below,     // value - target < -minus, with minus >= 0
    Above      // value - target > plus, with plus >= 0
};

// A negative tolerance sets no limit on its side. The value and target are
// hundredths; a missing value or target (-1) gives NoCheck, as there is no
// deviation to judge.
TFVTolState FVCheckTolerance(int value, int target, int plus, int minus);
inline bool FVOutOfTolerance(int value, int target, int plus, int minus)
{
    const TFVTolState state = FVCheckTolerance(value, target, plus, minus);
    return state == TFVTolState::Below || state == TFVTolState::Above;
}

// Computed feature featId (index featId of computed) against the reference
// value's target, plus and minus of that feature (index featId - 1).
// NoCheck for a featId outside 1..9.
TFVTolState FVCheckFeature(int featId, const TFVFeatures &computed, const TFVNom &nom);

} // namespace Korv

#endif
