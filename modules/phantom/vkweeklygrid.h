// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKWEEKLYGRID_H
#define QL_VKWEEKLYGRID_H

#include "mammogrids.h"

#include <array>

namespace Varm {

class TVKNewWeeklyYear;

// The year overview of weekly tests of the phantom module: line pairs,
// high and low contrast, field, the exposure values with their deviations
// and four date charts (see TQlMammoWeeklyGrid).
class TVKWeeklyOverviewFrame : public TQlMammoGridOf<TQlMammoWeeklyGrid, TVKNewWeeklyYear>
{
    Q_OBJECT
public:
    static constexpr int ChartCount = 4;
    static constexpr int SectionCount = 7;

    explicit TVKWeeklyOverviewFrame(QWidget *parent = nullptr);
    ~TVKWeeklyOverviewFrame() override;


    int Sections() const override { return SectionCount; }
    int SectionTop(int section) const override { return m_sectionTop[size_t(section)]; }
    int SectionRows(int section) const override { return RowCountOf(section); }
    int Charts() const override { return ChartCount; }
    // Tops of chart k (0..3) and of its caption, content coordinates.
    int ChartTop(int k) const override;
    int ChartCaptionTop(int k) const override;

    // Densities: 2 decimals, "-" when negative; mAs 1 decimal, empty when
    // negative; counts as integers, empty when negative.
    static QString DensToStr(int value);
    static QString mAsToStr(double value);
    static QString IntToStr(int value);
    static QString VarToStr(int value);

    // The value rows of section `section` (0, 1, 2, 3, 5): title text numbers
    // and cell texts of test `index`.
    static int RowCountOf(int section);
    static int RowTitle(int section, int row);
    QString CellText(int section, int row, int index) const override;

protected:
    int SlotCount() const override;
    double SlotDate(int index) const override;
    int SlotWeek(int index) const override;
    int Layout() override;
    QString SectionHeading(int section) const override;
    QString RowCaption(int section, int row) const override;
    QString ChartTitle(int k) const override;
    QString ChartHeading(int k) const override { return ChartTitle(k); }
    void SetupChart(int k, TDateChart &chart) const override;
    std::optional<double> ChartSample(int k, int index) const override;

private:
    std::array<int, SectionCount> m_sectionTop{};
};

} // namespace Varm

#endif
