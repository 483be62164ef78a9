// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVTRENDDATA_H
#define QL_FVTRENDDATA_H

#include "datechart.h"

#include <QColor>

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

// The trend charts the user chose: the features of the charts ("Graph0"..
// "Graph2", as many as "NumGraphs", at most three) and whether they show
// averaged values ("AvgGraphs"), from the module's settings key. A list
// missing or incomplete is repaired to features 0, 1, 2 and stored so.
struct TFVTrendSettings
{
    std::vector<int> Features;
    bool Averaged = true;
};
TFVTrendSettings FVReadTrendSettings();

// A trend chart as it starts, before it is filled: the empty day before
// today to today, a target of 3.25 between 3.15 and 3.35, points, title and
// grid drawn, on background.
void FVInitTrendChart(TDateChart &chart, const QColor &background);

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
