// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKGRIDDATA_H
#define QL_VKGRIDDATA_H

#include "mammogriddata.h"

#include <array>

namespace Varm {

class TVKNewDailyMonth;
class TVKNewWeeklyYear;

// What the month overview of daily tests shows: OD, mAs, Dmin, Dmax,
// temperature and two or three features of the unit's feature set, the
// exposure correction and seven date charts (see TQlMammoDailyData).
class TVKDailyOverview : public TQlMammoDataOf<TQlMammoDailyData, TVKNewDailyMonth>
{
public:
    TVKDailyOverview();

    // Temperature with 1 decimal, "-" when negative.
    static QString TempToStr(double value);
    int SlotCount() const override;
    double SlotDate(int index) const override;
    QString RowCaption(int row) const override;
    // The text number of the caption of value row `row`; 0 for none.
    int RowTitle(int row) const;
    QString CellText(int row, int index) const override;
    int CellCheck(int row, int index) const override;
    int KorrVorschlag(int index) const override;
    int KorrStufe(int index) const override;
    void SetupChart(int k, TDateChart &chart) const override;
    std::optional<double> ChartSample(int k, int index) const override;

protected:
    int ActFeat() const override;
    bool HasUnit() const override;
};

// What the year overview of weekly tests shows: line pairs, high and low
// contrast, field, the exposure values with their deviations and four date
// charts (see TQlMammoWeeklyData).
class TVKWeeklyOverview : public TQlMammoDataOf<TQlMammoWeeklyData, TVKNewWeeklyYear>
{
public:
    static constexpr int Charts = 4;
    static constexpr int SectionCount = 7;

    // Densities as the month's (2 decimals, "-" when negative); mAs 1
    // decimal, empty when negative; counts as integers, empty when
    // negative; deviations in percent, "-" when there is none.
    static QString mAsToStr(double value);
    static QString IntToStr(int value);
    static QString VarToStr(int value);

    // The value rows of section `section` (0, 1, 2, 3, 5) and the text
    // numbers of their titles.
    static int RowCountOf(int section);
    static int RowTitle(int section, int row);

    int SlotCount() const override;
    double SlotDate(int index) const override;
    int SlotWeek(int index) const override;
    QString CellText(int section, int row, int index) const override;
    int Sections() const override { return SectionCount; }
    int SectionRows(int section) const override { return RowCountOf(section); }
    QString SectionHeading(int section) const override;
    QString RowCaption(int section, int row) const override;
    int ChartCount() const override { return Charts; }
    QString ChartTitle(int k) const override;
    QString ChartHeading(int k) const override { return ChartTitle(k); }
    void SetupChart(int k, TDateChart &chart) const override;
    std::optional<double> ChartSample(int k, int index) const override;

    int Layout(int rowHeight, int graphHeight) override;
    int SectionTop(int section) const override { return m_sectionTop[size_t(section)]; }
    int ChartCaptionTop(int k) const override;

private:
    std::array<int, SectionCount> m_sectionTop{};
};

} // namespace Varm

#endif
