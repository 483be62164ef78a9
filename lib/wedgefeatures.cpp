// SPDX-License-Identifier: LicenseRef-Proprietary
#include "wedgefeatures.h"

#include <cstdlib>
#include <limits>
#include <optional>

namespace {

constexpr int BaseStep = 0;
constexpr int FirstStep = 1;
constexpr int LastStep = 21;
constexpr int BeyondWedge = 22;

// The speed step must still lie on the straight part of the curve.
constexpr int SpeedStepLimit = 135;

// Levels above base plus fog, in hundredths.
constexpr int SpeedLevel = 100;
constexpr int ContrastLevel = 240;
constexpr int MeanGradientLower = 25;
constexpr int MeanGradientUpper = 200;
constexpr int ToeGradientLower = 10;
constexpr int ToeGradientUpper = 50;
constexpr int UpperGradientLower = 100;
constexpr int UpperGradientUpper = 200;

// Density of index i in hundredths; 0 outside the wedge (index 22 above all).
int S(const TQlWedgeDensities &densities, int i)
{
    return i >= BaseStep && i <= LastStep ? densities[i] : 0;
}

// Round(num / den), half to even, exactly; nothing when den is 0.
std::optional<int64_t> roundHalfEven(int64_t num, int64_t den)
{
    if (den == 0)
        return std::nullopt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t q = num / den;
    int64_t r = num % den;
    if (r < 0) {   // towards minus infinity
        --q;
        r += den;
    }
    const int64_t twice = 2 * r;
    if (twice > den || (twice == den && (q & 1) != 0))
        ++q;
    return q;
}

int asFeature(std::optional<int64_t> value)
{
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return -1;
    return int(*value);
}

// A step of the wedge (0..21) without a density; the virtual step 22 is
// never missing.
bool missing(const TQlWedgeDensities &densities, int i)
{
    return i >= BaseStep && i <= LastStep && densities[i] < 0;
}

// The first step from 1 upwards whose density reaches t (hundredths);
// BeyondWedge when none does.
int firstReaching(const TQlWedgeDensities &densities, int t)
{
    int k = FirstStep;
    while (k < BeyondWedge && S(densities, k) < t)
        ++k;
    return k;
}

int nearestStep(const TQlWedgeDensities &densities, int t)
{
    const int k = firstReaching(densities, t);
    return std::abs(S(densities, k) - t) < std::abs(S(densities, k - 1) - t) ? k : k - 1;
}

// The key step nearest to base + level; nothing when the base or one of the
// two steps compared is missing.
std::optional<int> keyStep(const TQlWedgeDensities &densities, int level)
{
    if (missing(densities, BaseStep))
        return std::nullopt;
    const int t = S(densities, BaseStep) + level;
    const int k = firstReaching(densities, t);
    if (missing(densities, k - 1) || missing(densities, k))
        return std::nullopt;
    return nearestStep(densities, t);
}

// A fractional step position as the exact fraction numerator / denominator,
// denominator > 0.
struct Position
{
    int64_t numerator;
    int64_t denominator;
};

// The position of density base + level between the first step that reaches
// it and the step below; nothing when the base is missing, no step reaches
// the density, either step is missing or the two densities are equal.
std::optional<Position> positionOf(const TQlWedgeDensities &densities, int level)
{
    if (missing(densities, BaseStep))
        return std::nullopt;
    const int t = S(densities, BaseStep) + level;
    const int k = firstReaching(densities, t);
    if (k == BeyondWedge || missing(densities, k - 1) || missing(densities, k))
        return std::nullopt;
    const int64_t below = S(densities, k - 1);
    const int64_t d = S(densities, k) - below;
    if (d == 0)
        return std::nullopt;
    // x = (k - 1) + (t - below) / d; d > 0 here because the search passed
    // step k - 1 (or it is the base, below every level).
    return Position{int64_t(k - 1) * d + (t - below), d};
}

// At least two of steps 1..21 whose density in hundredths, less offset,
// exceeds limit.
bool twoStepsAbove(const TQlWedgeDensities &densities, int offset, int limit)
{
    int count = 0;
    for (int i = FirstStep; i <= LastStep; ++i)
        if (S(densities, i) - offset > limit)
            ++count;
    return count >= 2;
}

// Feature 3: the log exposure at base plus fog + 1.00, times 100:
// 100 x 0.15 x (21 - x) = 15 (21 d - n) / d.
std::optional<int64_t> speed(const TQlWedgeDensities &densities)
{
    const std::optional<Position> x = positionOf(densities, SpeedLevel);
    if (!x)
        return std::nullopt;
    return roundHalfEven(15 * (21 * x->denominator - x->numerator), x->denominator);
}

// The gradient between base plus fog + lower and + upper (hundredths):
// 100 x (upper - lower) / 100 / (0.15 (xu - xl)) = 20 (upper - lower) / (3 (xu - xl)),
// with xu - xl = (nu dl - nl du) / (dl du).
std::optional<int64_t> gradient(const TQlWedgeDensities &densities, int lower, int upper)
{
    const std::optional<Position> xl = positionOf(densities, lower);
    const std::optional<Position> xu = positionOf(densities, upper);
    if (!xl || !xu)
        return std::nullopt;
    const int64_t span = xu->numerator * xl->denominator - xl->numerator * xu->denominator;
    return roundHalfEven(20 * int64_t(upper - lower) * xl->denominator * xu->denominator, 3 * span);
}

bool isWedgeStep(int step)
{
    return step >= FirstStep && step <= LastStep;
}

} // namespace

TQlWedgeKeySteps QlWedgeCalcKeySteps(const TQlWedgeDensities &densities)
{
    TQlWedgeKeySteps keySteps;
    keySteps.fill(-1);
    if (std::optional<int> speedStep = keyStep(densities, SpeedLevel)) {
        if (S(densities, *speedStep) > SpeedStepLimit)
            --*speedStep;
        keySteps[QL_WEDGE_SPEED_STEP_ENTRY] = int16_t(*speedStep);
    }
    if (const std::optional<int> contrastStep = keyStep(densities, ContrastLevel))
        keySteps[QL_WEDGE_CONTRAST_STEP_ENTRY] = int16_t(*contrastStep);
    keySteps[QL_WEDGE_SPEED_STEP_COPY_ENTRY] = keySteps[QL_WEDGE_SPEED_STEP_ENTRY];
    return keySteps;
}

int QlWedgeCalcFeature(int feature, const TQlWedgeDensities &densities, const TQlWedgeKeySteps &keySteps)
{
    const int base = S(densities, BaseStep);
    // The three conditions: steps more than 1.00 and 2.00 above base plus
    // fog, and steps of an absolute density of 0.52 or more.
    const auto above100 = [&] { return twoStepsAbove(densities, 100, base); };
    const auto above200 = [&] { return twoStepsAbove(densities, 200, base); };
    const auto absolute52 = [&] { return twoStepsAbove(densities, 1, 50); };

    switch (feature) {
    case 1:
        return base;
    case 2:
        return S(densities, LastStep);
    case 3:
        return above100() ? asFeature(speed(densities)) : -1;
    case 5:
    case 10: {
        if (!above100())
            return -1;
        // 315 minus the rounded speed, not the rounded difference: both
        // features must add up to 315 exactly.
        const std::optional<int64_t> le = speed(densities);
        return le ? asFeature(315 - *le) : -1;
    }
    case 4:
    case 6:
    case 11:
        return above200() ? asFeature(gradient(densities, MeanGradientLower, MeanGradientUpper)) : -1;
    case 7:
        return absolute52() ? asFeature(gradient(densities, ToeGradientLower, ToeGradientUpper)) : -1;
    case 12:
        return above200() ? asFeature(gradient(densities, UpperGradientLower, UpperGradientUpper)) : -1;
    case 8: {
        const int s = keySteps[QL_WEDGE_SPEED_STEP_ENTRY];
        return isWedgeStep(s) ? S(densities, s) : -1;
    }
    case 9: {
        const int upper = keySteps[QL_WEDGE_CONTRAST_STEP_ENTRY];
        const int lower = keySteps[QL_WEDGE_SPEED_STEP_COPY_ENTRY];
        if (!isWedgeStep(upper) || !isWedgeStep(lower))
            return -1;
        if (S(densities, upper) <= 0 || S(densities, lower) <= 0)
            return -1;
        return S(densities, upper) - S(densities, lower);
    }
    default:
        return -1;
    }
}

int QlWedgeNearestStep(const TQlWedgeDensities &densities, int density)
{
    return nearestStep(densities, density);
}

bool QlWedgeTwoStepsAbove(const TQlWedgeDensities &densities, int offset, int limit)
{
    return twoStepsAbove(densities, offset, limit);
}

std::optional<int64_t> QlWedgeSpeed(const TQlWedgeDensities &densities)
{
    return speed(densities);
}

std::optional<int64_t> QlWedgeGradient(const TQlWedgeDensities &densities, int lower, int upper)
{
    if (lower < 0 || upper < 0)
        return std::nullopt;
    return gradient(densities, lower, upper);
}
