// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvfeatures.h"

#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"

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

// Round(num / den), half to even, exactly. den must not be 0.
int64_t roundHalfEven(int64_t num, int64_t den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t q = num / den;
    int64_t r = num % den;
    if (r < 0) {   // floor division
        --q;
        r += den;
    }
    const int64_t twice = 2 * r;
    if (twice > den || (twice == den && (q & 1) != 0))
        ++q;
    return q;
}

// A result as a feature value, -1 when it does not fit the 16-bit store.
int asFeature(std::optional<int64_t> value)
{
    if (!value || *value < -32768 || *value > 32767)
        return -1;
    return int(*value);
}

// The first step from 1 upwards whose density reaches t (hundredths);
// BeyondStrip when none does.
int firstStep(const TFVSteps &steps, int t)
{
    for (int i = FirstStep; i <= LastStep; ++i)
        if (S(steps, i) >= t)
            return i;
    return BeyondStrip;
}

// The step nearest to t; a tie goes to the lower step.
int nearestStep(const TFVSteps &steps, int t)
{
    const int i = firstStep(steps, t);
    return std::abs(S(steps, i) - t) >= std::abs(S(steps, i - 1) - t) ? i - 1 : i;
}

// The fractional step position of density t as the exact fraction
// numerator / denominator (denominator > 0); nothing when the strip cannot
// give it (see the header).
struct Position
{
    int64_t numerator;
    int64_t denominator;
};

std::optional<Position> positionOf(const TFVSteps &steps, int t)
{
    const int i = firstStep(steps, t);
    if (i == BeyondStrip)
        return std::nullopt;
    const int below = S(steps, i - 1);
    const int at = S(steps, i);
    if (below < 0 || at < 0)
        return std::nullopt;
    const int64_t d = int64_t(at) - below;
    if (d == 0)
        return std::nullopt;
    // x = (i - 1) + (t - below) / d
    return Position{int64_t(i - 1) * d + (int64_t(t) - below), d};
}

// At least two steps whose stored value minus offset exceeds limit.
bool twoStepsAbove(const TFVSteps &steps, int offset, int limit)
{
    int count = 0;
    for (int i = FirstStep; i <= LastStep; ++i)
        if (S(steps, i) - offset > limit && ++count >= 2)
            return true;
    return false;
}

// Feature 3: Round(LogE(x) x 100) at base plus fog + 1.00.
std::optional<int64_t> speed(const TFVSteps &steps)
{
    const std::optional<Position> x = positionOf(steps, S(steps, 0) + 100);
    if (!x)
        return std::nullopt;
    // LogE(x) x 100 = (21 - x) x 15 = 15 (21 d - n) / d
    return roundHalfEven(15 * (21 * x->denominator - x->numerator), x->denominator);
}

// Features 4, 6, 7: the gradient between the densities base plus fog +
// upper and + lower, (D2 - D1) / (LogE(x1) - LogE(x2)) x 100.
std::optional<int64_t> gradient(const TFVSteps &steps, int upper, int lower)
{
    if (upper < 0 || lower < 0)
        return std::nullopt;
    const int d0 = S(steps, 0);
    const std::optional<Position> x1 = positionOf(steps, d0 + upper);
    const std::optional<Position> x2 = positionOf(steps, d0 + lower);
    if (!x1 || !x2)
        return std::nullopt;
    // LogE(x1) - LogE(x2) = 0.15 (x2 - x1), D2 - D1 = (lower - upper) / 100:
    // result = 20 (lower - upper) / (3 (x2 - x1)), with
    // x2 - x1 = (n2 d1 - n1 d2) / (d1 d2).
    const int64_t span = x2->numerator * x1->denominator - x1->numerator * x2->denominator;
    if (span == 0)
        return std::nullopt;
    return roundHalfEven(20 * int64_t(lower - upper) * x1->denominator * x2->denominator, 3 * span);
}

bool usesKeyPoints(int featId)
{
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
    FVClearFixedSteps(fSteps);
    const int d0 = S(steps, 0);
    if (d0 < 0)
        return;
    int speedStep = nearestStep(steps, d0 + 100);
    // A step of 1.36 or more has left the straight part of the curve.
    if (S(steps, speedStep) >= 136)
        --speedStep;
    fSteps[FVSpeedStepIndex] = int16_t(speedStep);
    fSteps[FVContrastStepIndex] = int16_t(nearestStep(steps, d0 + 240));
    fSteps[FVSpeedStepCopyIndex] = fSteps[FVSpeedStepIndex];
}

int CalcFeatureWith(int featId, const TFVSteps &steps, const TFVFixedSteps &fSteps,
                    const TFVFixedSteps &kPoints, int kontFixSteps)
{
    const int d0 = S(steps, 0);
    const bool hasBase = d0 >= 0;
    switch (featId) {
    case 1:
        return d0;
    case 2:
        return S(steps, LastStep);
    case 3:
        if (!hasBase || !twoStepsAbove(steps, 100, d0))
            return -1;
        return asFeature(speed(steps));
    case 4:
    case 6:
        if (!hasBase || !twoStepsAbove(steps, 200, d0))
            return -1;
        return asFeature(gradient(steps, kPoints[FVKPointLKUpper], kPoints[FVKPointLKLower]));
    case 5: {
        if (!hasBase || !twoStepsAbove(steps, 100, d0))
            return -1;
        const std::optional<int64_t> le = speed(steps);
        if (!le)
            return -1;
        return asFeature(315 - *le);
    }
    case 7:
        if (!hasBase || !twoStepsAbove(steps, 1, kPoints[FVKPointToeUpper]))
            return -1;
        return asFeature(gradient(steps, kPoints[FVKPointToeUpper], kPoints[FVKPointToeLower]));
    case 8: {
        const int s = fSteps[FVSpeedStepIndex];
        return s > 0 && s < BeyondStrip ? S(steps, s) : -1;
    }
    case 9: {
        const int a = fSteps[FVContrastStepIndex];
        if (kontFixSteps == 2) {
            const int b = fSteps[FVSpeedStepCopyIndex];
            const bool inStrip = a >= FirstStep && a <= LastStep && b >= FirstStep && b <= LastStep;
            if (!inStrip || S(steps, a) <= 0 || S(steps, b) <= 0)
                return -1;
            return S(steps, a) - S(steps, b);
        }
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
    GetKPoints(filmId, kPoints);
    CalcFeaturesWith(steps, fSteps, kPoints, KontFixSteps, features);
}

TFVTolState FVCheckTolerance(int value, int target, int plus, int minus)
{
    if (value < 0 || target < 0)
        return TFVTolState::NoCheck;
    const int deviation = value - target;
    if (minus >= 0 && deviation < -minus)
        return TFVTolState::Below;
    if (plus >= 0 && deviation > plus)
        return TFVTolState::Above;
    return TFVTolState::Inside;
}

TFVTolState FVCheckFeature(int featId, const TFVFeatures &computed, const TFVNom &nom)
{
    if (featId < 1 || featId > FVFeatureCount)
        return TFVTolState::NoCheck;
    return FVCheckTolerance(computed.GetFeatures(featId), nom.Target().GetFeatures(featId - 1),
                            nom.Plus().GetFeatures(featId - 1), nom.Minus().GetFeatures(featId - 1));
}

} // namespace Korv
