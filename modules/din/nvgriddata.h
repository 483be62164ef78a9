// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVGRIDDATA_H
#define QL_NVGRIDDATA_H

#include "mammogriddata.h"

#include <array>

namespace Norv {

class TNorvNewDailyMonth;
class TNorvNewWeeklyYear;

// What the month overview of daily tests shows: OD, mAs, the two contrast
// differences of the aluminium wedge, Dmin, Dmax and two or three features
// of the unit's feature choice, tinted by tolerance; the exposure
// correction; one date chart per quantity (see TQlMammoDailyData).
class TNorvDailyOverview : public TQlMammoDataOf<TQlMammoDailyData, TNorvNewDailyMonth>
{
public:
    TNorvDailyOverview();

    int SlotCount() const override;
    double SlotDate(int index) const override;
    QString RowCaption(int row) const override;
    QString CellText(int row, int index) const override;
    int CellCheck(int row, int index) const override;
    int KorrVorschlag(int index) const override;
    int KorrStufe(int index) const override;
    int DrawnCharts() const override;
    void SetupChart(int k, TDateChart &chart) const override;
    std::optional<double> ChartSample(int k, int index) const override;

protected:
    int ActFeat() const override;
    bool HasUnit() const override;
};

// What the year overview of weekly tests shows: four titled sections of
// values and five titled date charts of the optical densities (see
// TQlMammoWeeklyData).
class TNorvWeeklyOverview : public TQlMammoDataOf<TQlMammoWeeklyData, TNorvNewWeeklyYear>
{
public:
    static constexpr int SectionCount = 4;
    static constexpr int Charts = 5;

    int SlotCount() const override;
    double SlotDate(int index) const override;
    int SlotWeek(int index) const override;
    QString CellText(int section, int row, int index) const override;
    int Sections() const override { return SectionCount; }
    int SectionRows(int section) const override;
    QString SectionHeading(int section) const override;
    QString RowCaption(int section, int row) const override;
    int ChartCount() const override { return Charts; }
    QString ChartTitle(int k) const override;
    QString ChartHeading(int k) const override;
    void SetupChart(int k, TDateChart &chart) const override;
    std::optional<double> ChartSample(int k, int index) const override;

    int Layout(int rowHeight, int graphHeight) override;
    int SectionTop(int section) const override { return m_sectTop[size_t(section)]; }
    int ChartCaptionTop(int k) const override;

private:
    // S0..S6: the four sections, the charts, and two marks of the scroll
    // range below them.
    std::array<int, 7> m_sectTop{};
};

} // namespace Norv

#endif
