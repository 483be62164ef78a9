// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvfeatures.h"

#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "wedgefeatures.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace Korv {

namespace {

// The first and the last step of the strip; index 22 stands for "beyond the
// strip", read as density 0.
constexpr int FirstStep = 1;
constexpr int LastStep = 21;
constexpr int BeyondStrip = 22;

// Stored hundredths of index i; 0 outside 0..21, as the strip reads there.
int S(const TFVSteps &steps, int i)
{
    return steps.GetSteps(i);
}

// A result as a feature value, -1 when it does not fit the 16-bit store.
int asFeature(std::optional<int64_t> value)
{
    // The range is tested on the 64-bit value before it is narrowed. 32767 is passed on, while
    // 32768 becomes -1 instead of wrapping to a negative number.
    if (!value || *value < -32768 || *value > 32767)
        return -1;
    return int(*value);
}

// The strip as the shared wedge arithmetic reads it; a missing density next
// to a level gives no value there.
TQlWedgeDensities densitiesOf(const TFVSteps &steps)
{
    TQlWedgeDensities densities;
    for (int i = 0; i < QL_WEDGE_STEP_COUNT; ++i)
        densities[size_t(i)] = int16_t(S(steps, i));
    return densities;
}

bool usesKeyPoints(int featId)
{
    // Must list exactly the features whose case in CalcFeatureWith reads kPoints. CalcFeature
    // skips the database for all others and gives them key points of -1, so a feature missing here
    // would never be computed.
    return featId == 4 || featId == 6 || featId == 7;
}

} // namespace

QString FVFeatureStem(int featId)
{
    static const char *const stems[FVFeatureCount] = {"dmin",    "d21",       "le",
                                                     "lk",      "relempf",   "mittlgrad",
                                                     "fussgrad", "empfind",  "kontrind"};
    if (featId < 1 || featId > FVFeatureCount)
        return {};
    return QString::fromLatin1(stems[featId - 1]);
}

void CalcFSteps(const TFVSteps &steps, TFVFixedSteps &fSteps)
{
    // Clearing comes first, so the early return below leaves all entries at -1 and nothing from an
    // earlier strip.
    FVClearFixedSteps(fSteps);
    const int d0 = S(steps, 0);
    if (d0 < 0)
        return;
    const TQlWedgeDensities densities = densitiesOf(steps);
    // With a base plus fog of 20 the target is 120. If the nearest step is 11 and its density is
    // 138, the check below makes the speed step 10.
    int speedStep = QlWedgeNearestStep(densities, d0 + 100);
    // A step of 1.36 or more has left the straight part of the curve.
    if (S(steps, speedStep) >= 136)
        --speedStep;
    fSteps[FVSpeedStepIndex] = int16_t(speedStep);
    fSteps[FVContrastStepIndex] = int16_t(QlWedgeNearestStep(densities, d0 + 240));
    // Feature 8 reads the speed step at index 16, the two-step contrast index reads it at 19, so
    // both entries must be kept equal.
    fSteps[FVSpeedStepCopyIndex] = fSteps[FVSpeedStepIndex];
}

// Works only on its arguments, so the same strip, steps, key points and method always give the
// same result. In cases 3 to 7 the guards come before the interpolation and turn an unusable strip
// into -1.
int CalcFeatureWith(int featId, const TFVSteps &steps, const TFVFixedSteps &fSteps,
                    const TFVFixedSteps &kPoints, int kontFixSteps)
{
    const int d0 = S(steps, 0);
    const bool hasBase = d0 >= 0;
    const TQlWedgeDensities densities = densitiesOf(steps);
    switch (featId) {
    case 1:
        return d0;
    case 2:
        return S(steps, LastStep);
    case 3:
        if (!hasBase || !QlWedgeTwoStepsAbove(densities, 100, d0))
            return -1;
        return asFeature(QlWedgeSpeed(densities));
    case 4:
    case 6:
        if (!hasBase || !QlWedgeTwoStepsAbove(densities, 200, d0))
            return -1;
        // Lower key point first, then upper; feature 7 passes its pair in the same order.
        return asFeature(QlWedgeGradient(densities, kPoints[FVKPointLKLower], kPoints[FVKPointLKUpper]));
    case 5: {
        if (!hasBase || !QlWedgeTwoStepsAbove(densities, 100, d0))
            return -1;
        const std::optional<int64_t> le = QlWedgeSpeed(densities);
        if (!le)
            return -1;
        // 315 is the log exposure of index 0, so a speed of 165 gives a relative speed of 150. The
        // missing result is handled before the subtraction because there is nothing to dereference
        // then.
        return asFeature(315 - *le);
    }
    case 7:
        if (!hasBase || !QlWedgeTwoStepsAbove(densities, 1, kPoints[FVKPointToeUpper]))
            return -1;
        return asFeature(QlWedgeGradient(densities, kPoints[FVKPointToeLower], kPoints[FVKPointToeUpper]));
    case 8: {
        const int s = fSteps[FVSpeedStepIndex];
        // An unset fixed step is -1 and fails this test, so it never reads a density.
        return s > 0 && s < BeyondStrip ? S(steps, s) : -1;
    }
    case 9: {
        const int a = fSteps[FVContrastStepIndex];
        if (kontFixSteps == 2) {
            const int b = fSteps[FVSpeedStepCopyIndex];
            // Both steps must lie on the strip and have a density above 0. With 260 at the
            // contrast step and 120 at the speed step the index is 140.
            const bool inStrip = a >= FirstStep && a <= LastStep && b >= FirstStep && b <= LastStep;
            if (!inStrip || S(steps, a) <= 0 || S(steps, b) <= 0)
                return -1;
            return S(steps, a) - S(steps, b);
        }
        // No upper bound is needed for a: outside the strip the density reads as 0, which fails
        // the second test.
        if (kontFixSteps < 2)
            return a > 0 && S(steps, a) > 0 ? S(steps, a) : -1;
        return 0;
    }
    default:
        return 0;
    }
}

int CalcFeature(int featId, const TFVSteps &steps, const TFVFixedSteps &fSteps, int filmId)
{
    TFVFixedSteps kPoints;
    if (usesKeyPoints(featId))
        GetKPoints(filmId, kPoints);
    else
        kPoints.fill(-1);
    return CalcFeatureWith(featId, steps, fSteps, kPoints, KontFixSteps);
}

void CalcFeaturesWith(const TFVSteps &steps, const TFVFixedSteps &fSteps,
                      const TFVFixedSteps &kPoints, int kontFixSteps, TFVFeatures &features)
{
    for (int featId = 1; featId <= FVFeatureCount; ++featId)
        features.SetFeatures(featId, CalcFeatureWith(featId, steps, fSteps, kPoints, kontFixSteps));
}

void CalcFeatures(const TFVSteps &steps, const TFVFixedSteps &fSteps, int filmId,
                  TFVFeatures &features)
{
    TFVFixedSteps kPoints;
    // The key points are read once for all nine features. A database failure is thrown here,
    // before the first feature is stored, so features is then unchanged.
    GetKPoints(filmId, kPoints);
    CalcFeaturesWith(steps, fSteps, kPoints, KontFixSteps, features);
}

TFVTolState FVCheckTolerance(int value, int target, int plus, int minus)
{
    if (value < 0 || target < 0)
        return TFVTolState::NoCheck;
    // With a target of 130 and a minus tolerance of 10, a value of 120 deviates by -10 and is
    // inside, while 118 deviates by -12 and is below. A tolerance of 0 is a real limit that allows
    // no deviation on its side.
    const int deviation = value - target;
    if (minus >= 0 && deviation < -minus)
        return TFVTolState::Below;
    if (plus >= 0 && deviation > plus)
        return TFVTolState::Above;
    return TFVTolState::Inside;
}

TFVTolState FVCheckFeature(int featId, const TFVFeatures &computed, const TFVNom &nom)
{
    // The number is checked before any access because index featId - 1 would be negative for 0.
    if (featId < 1 || featId > FVFeatureCount)
        return TFVTolState::NoCheck;
    return FVCheckTolerance(computed.GetFeatures(featId), nom.Target().GetFeatures(featId - 1),
                            nom.Plus().GetFeatures(featId - 1), nom.Minus().GetFeatures(featId - 1));
}

} // namespace Korv
