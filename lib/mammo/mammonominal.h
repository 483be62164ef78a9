// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMONOMINAL_H
#define QL_MAMMONOMINAL_H

#include "qlmammo_export.h"

#include <array>
#include <cstdint>
#include <functional>

// Taking over reference values from the film-processing module: the module
// asks it with MM_GET_NOMINAL_DATA for the reference features of a
// configuration (the user picks the record there). Features 1..9, which
// film processing fills, are taken as they come, "no value" (-1) included;
// features 10..12 keep the targets set here. The 24 fixed steps are taken as
// they come.
// The features film processing fills.
constexpr int QL_NOMINAL_FILM_FEATURES = 9;

struct TQlNominalTakeOver
{
    // Sends the message to the film-processing module and answers its
    // result (anything but 0 when it was not delivered).
    std::function<intptr_t(intptr_t code, intptr_t param)> SendToFilm;
    // Sets one target feature (1..9, hundredths; -1 for no value).
    std::function<void(int feature, int value)> SetTarget;
    std::function<void(const std::array<int16_t, 24> &steps)> SetFixedSteps;
};

// True when the user chose reference values there and they were taken over;
// false, with nothing changed, otherwise.
QL_MAMMO_EXPORT bool QlTakeOverNominal(const TQlNominalTakeOver &how, int32_t combId);


#endif
