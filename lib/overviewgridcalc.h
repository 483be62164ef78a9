// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_OVERVIEWGRIDCALC_H
#define QL_OVERVIEWGRIDCALC_H

#include "qllib_export.h"

#include <QColor>

#include <memory>
#include <vector>

class TDateChart;

// The arithmetic of the overview grids of both mammography modules, apart
// from their windows: the days of a month, visible columns.

// ---- Hole filling of a month of daily tests: one slot per calendar day
// between the first and the last test. dates are day numbers in ascending
// order (a time of day is cut off); the answer lists the slots in order,
// each either a test (its index in dates) or an empty day (source -1, day
// the whole day number). Nothing is added before the first or after the
// last test; two tests of one day both stay. Fewer than two tests: as given.
struct TQlDaySlot
{
    int source = -1;
    double day = 0;
    friend bool operator==(const TQlDaySlot &, const TQlDaySlot &) = default;
};
QL_LIB_EXPORT std::vector<TQlDaySlot> QlFillDayHoles(const std::vector<double> &dates);

// ---- Columns of a grid that intersect [left, right] of the window, with
// the horizontal scroll position h; last may be below first (nothing).
struct TQlGridColumns
{
    int first = 0;
    int last = -1;
};
QL_LIB_EXPORT TQlGridColumns QlVisibleColumns(int left, int right, int h, int colWidth, int count);

// The horizontal position that brings column `column` into view, or -1 when
// it is already in view away from the edges: the column is centred when it
// lies at or left of the first visible column or at or right of the last.
QL_LIB_EXPORT int QlScrollTarget(int column, int h, int colWidth, int clientWidth);

// A chart before its data: today's date, the background, the placeholder
// target 3,25 between limit values 3,15 and 3,35 on a scale over both,
// points, an x grid and no title. What it shows beyond that is the caller's.
QL_LIB_EXPORT std::unique_ptr<TDateChart> QlPlaceholderChart(double today, const QColor &background);

// The standard chart of the overviews, drawn on a bitmap of width x height
// with the value axis in the left axisWidth pixels: points, a vertical line
// per slot and no date labels; placeholders for the target (3.25) and both
// limits until a module sets them.
QL_LIB_EXPORT std::unique_ptr<TDateChart> QlOverviewChart(int width, int height, int axisWidth,
                                                          const QColor &background);

// A colour darker by 0.2 lightness in the hue-saturation-lightness model
// (not below 0): the head of the current day.
QL_LIB_EXPORT QColor QlDarkerByLightness(const QColor &color);

#endif
