// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVTRENDDATA_H
#define QL_FVTRENDDATA_H

#include "datechart.h"

#include <optional>
#include <vector>

namespace Korv {

class TFVNav;

// What filling the trend charts found: the first and last measurement day,
// the number of measurements, and the day the current-date mark stands on.
struct TFVTrendFill
{
    double Earliest = 0;
    double Latest = 0;
    int Rows = 0;
    double Current = 0;
};

// Rebuilds the charts for the navigator's current reference values: chart i
// shows feature features[i] (title, target and tolerance lines of the
// reference values, one sample per measurement with a value), averaged or
// not, its current-date mark on the current measurement's day (currentDate
// without one) and its scale type by the limits it has. Nothing is done and
// nothing answered without a definition of the third feature. Database
// errors are passed on.
std::optional<TFVTrendFill> FVFillTrendCharts(const TFVNav &nav, const std::vector<TDateChart *> &charts,
                                              const std::vector<int> &features, bool averaged, double currentDate);

} // namespace Korv

#endif
