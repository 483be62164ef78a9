// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVGRIDS_H
#define QL_NVGRIDS_H

#include "mammogrids.h"

#include <array>
#include <functional>

namespace Norv {

class TNorvNewDailyMonth;
class TNorvNewWeeklyYear;

// The month grid of daily tests: OD, mAs, the two contrast differences of
// the aluminium wedge, Dmin, Dmax and two or three features of the unit's
// feature choice, tinted by tolerance; the exposure correction; one date
// chart per quantity (see TQlMammoDailyGrid).
class TNorvDailyOverviewFrame : public TQlMammoGridOf<TQlMammoDailyGrid, TNorvNewDailyMonth>
{
    Q_OBJECT
public:
    explicit TNorvDailyOverviewFrame(QWidget *parent = nullptr);
    ~TNorvDailyOverviewFrame() override;


    QString CellText(int row, int index) const override;
    int CellCheck(int row, int index) const override;
    // The feature position shown in value row `row` (6..8) under the unit's
    // feature choice; 0 for other rows or without one.
    int RowFeature(int row) const;

protected:
    int SlotCount() const override;
    double SlotDate(int index) const override;
    int ComputeRowCount() const override;
    QString RowCaption(int row) const override;
    int KorrVorschlag(int index) const override;
    int KorrStufe(int index) const override;
    QString ChartCaption(int k) const override;
    void SetupChart(int k, TDateChart &chart) const override;
    std::optional<double> ChartSample(int k, int index) const override;
    int DrawnCharts() const override;

private:
    // The unit's feature choice (0..3), -1 without a unit or outside.
    int featureSet() const;

};

// The year grid of weekly tests: four titled sections of values and five
// titled date charts of the optical densities (see TQlMammoWeeklyGrid).
class TNorvWeeklyOverviewFrame : public TQlMammoGridOf<TQlMammoWeeklyGrid, TNorvNewWeeklyYear>
{
    Q_OBJECT
public:
    static constexpr int SectionCount = 4;
    static constexpr int ChartCount = 5;

    explicit TNorvWeeklyOverviewFrame(QWidget *parent = nullptr);
    ~TNorvWeeklyOverviewFrame() override;


    QString CellText(int section, int row, int index) const override;
    int Sections() const override { return SectionCount; }
    int SectionTop(int section) const override { return m_sectTop[size_t(section)]; }
    int SectionRows(int section) const override;
    int Charts() const override { return ChartCount; }
    int ChartCaptionTop(int k) const override;
    int ChartTop(int k) const override { return ChartCaptionTop(k) + RowHeight(); }

protected:
    int SlotCount() const override;
    double SlotDate(int index) const override;
    int SlotWeek(int index) const override;
    int Layout() override;
    QString SectionHeading(int section) const override;
    QString RowCaption(int section, int row) const override;
    QString ChartTitle(int k) const override;
    QString ChartHeading(int k) const override;
    void SetupChart(int k, TDateChart &chart) const override;
    std::optional<double> ChartSample(int k, int index) const override;

private:
    // S0..S6: the four sections, the charts, and two marks of the scroll
    // range below them.
    std::array<int, 7> m_sectTop{};
};

// Hands the wheel turns over the given windows to handler (window under
// the pointer, wheel delta) instead of to the windows; the turn counts as
// handled when handler answers true. Owned by parent.
void RouteWheel(QObject *parent, const QList<QWidget *> &windows, std::function<bool(QWidget *, int)> handler);

} // namespace Norv

#endif
