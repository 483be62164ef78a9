// SPDX-License-Identifier: LicenseRef-Proprietary
#include "overviewgridcalc.h"

#include "datechart.h"

#include <QDate>

#include <algorithm>
#include <cmath>

// Does the arithmetic of the grids and sets up their charts, without keeping state between calls.
// The day slots come from copying each test with its time of day cut off, then filling the gaps;
// tests on the 1st and 4th gain empty slots for the 3rd and then the 2nd. Column numbers and
// scroll positions come from whole-number division by the column width. The overview chart is the
// placeholder chart with its colours, bounds and left axis border added.
std::vector<TQlDaySlot> QlFillDayHoles(const std::vector<double> &dates)
{
    std::vector<TQlDaySlot> result;
    result.reserve(dates.size());
    for (size_t i = 0; i < dates.size(); ++i)
        result.push_back({int(i), std::floor(dates[i])});
    if (result.size() < 2)
        return result;
    // Walk backwards from the last test, inserting the missing days below
    // each one, so that insertions never shift what is still to be visited.
    double expected = result.back().day - 1;
    for (int i = int(result.size()) - 2; i >= 0;) {
        // A second test on the same day also passes this check, so it stays and adds no empty day.
        if (result[size_t(i)].day >= expected) {
            expected = result[size_t(i)].day - 1;
            --i;
        } else {
            result.insert(result.begin() + i + 1, TQlDaySlot{-1, expected});
            expected -= 1;
        }
    }
    return result;
}

TQlGridColumns QlVisibleColumns(int left, int right, int h, int colWidth, int count)
{
    if (colWidth <= 0)
        return {};
    TQlGridColumns columns;
    // With left 0, right 99, h 50 and columns of 40, this gives columns 1 to 4: one beyond the
    // column under the right edge. A count of 0 makes last -1, so a loop over the result does
    // nothing.
    columns.first = std::max(0, (left + h) / colWidth);
    columns.last = std::min((right + h) / colWidth + 1, count - 1);
    return columns;
}

int QlScrollTarget(int column, int h, int colWidth, int clientWidth)
{
    if (colWidth <= 0)
        return -1;
    const int first = h / colWidth;
    const int last = first + clientWidth / colWidth;
    // With h 100, columns of 40 and a client width of 200, first is 2 and last is 7. Column 7 then
    // gives 280 - 100 = 180, while column 4 gives -1.
    if (column <= first || column >= last)
        return std::max(0, column * colWidth - clientWidth / 2);
    return -1;
}

QColor QlDarkerByLightness(const QColor &color)
{
    const QColor hsl = color.toHsl();
    const double lightness = std::max(0.0, hsl.lightnessF() - 0.2);
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness)).toRgb();
}

std::unique_ptr<TDateChart> QlPlaceholderChart(double today, const QColor &background)
{
    auto chart = std::make_unique<TDateChart>();
    chart->SetAALevel(0);
    chart->SetBGColor(background);
    chart->SetXStartValue(today - 1);
    chart->SetTargetValue(3.25);
    chart->SetUpperLimitValue(3.35);
    chart->SetLowerLimitValue(3.15);
    chart->SetCurrentX(today);
    chart->SetScaleType(dcsBothLimits);
    chart->SetPaintPoints(true);
    chart->SetTitle(QString());
    chart->SetDrawXGrid(true);
    chart->SetScaleOverhang(0.2);
    return chart;
}

std::unique_ptr<TDateChart> QlOverviewChart(int width, int height, int axisWidth, const QColor &background)
{
    // Day numbers count from 30 December 1899, so 1 January 1900 is day 2.
    auto chart = QlPlaceholderChart(double(QDate(1899, 12, 30).daysTo(QDate::currentDate())), background);
    chart->SetGraphBGColor(QColor(0xF0, 0xF0, 0xF0));
    // $200000FF: red with an alpha of 0x20.
    chart->SetCurrentMarkColor(QColor(0xFF, 0, 0, 0x20));
    chart->SetDrawXDescription(false);
    chart->SetDrawTitle(false);
    chart->SetLimits(TChartLimits(clUpper) | clLower);
    chart->SetBounds({0, 0, width, height});
    chart->SetBorder({axisWidth, 0, 0, 0});
    chart->RecalcLimits();
    return chart;
}
