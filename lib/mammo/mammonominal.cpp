// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammonominal.h"

#include "qlmodulemsg.h"

#include <algorithm>
#include <limits>

bool QlTakeOverNominal(const TQlNominalTakeOver &how, int32_t combId)
{
    if (!how.SendToFilm)
        return false;
    TFVNomDataRec rec{};
    rec.CombID = combId;
    std::fill(std::begin(rec.Features), std::end(rec.Features), -1);
    std::fill(std::begin(rec.FixedSteps), std::end(rec.FixedSteps), int16_t(-1));
    if (how.SendToFilm(MM_GET_NOMINAL_DATA, reinterpret_cast<intptr_t>(&rec)) != 0)
        return false;
    // Film processing fills the first nine features; a value it has not got
    // empties the target too, or tests would be checked against a mix of two
    // references. It never fills the last three, which keep what was set here.
    for (int i = 0; i < QL_NOMINAL_FILM_FEATURES; ++i) {
        int32_t value = rec.Features[i];
        // A value the 16-bit targets cannot hold is no value.
        if (value < 0 || value > std::numeric_limits<int16_t>::max())
            value = -1;
        if (how.SetTarget)
            how.SetTarget(i + 1, value);
    }
    std::array<int16_t, 24> steps{};
    std::copy(std::begin(rec.FixedSteps), std::end(rec.FixedSteps), steps.begin());
    if (how.SetFixedSteps)
        how.SetFixedSteps(steps);
    return true;
}
