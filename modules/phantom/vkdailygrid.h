// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKDAILYGRID_H
#define QL_VKDAILYGRID_H

#include "mammogrids.h"

namespace Varm {

class TVKNewDailyMonth;

// The month overview of daily tests of the phantom module: OD, mAs, Dmin,
// Dmax, temperature and two or three features of the unit's feature set,
// the exposure correction and seven date charts (see TQlMammoDailyGrid).
class TVKDailyOverviewFrame : public TQlMammoGridOf<TQlMammoDailyGrid, TVKNewDailyMonth>
{
    Q_OBJECT
public:
    explicit TVKDailyOverviewFrame(QWidget *parent = nullptr);
    ~TVKDailyOverviewFrame() override;


    // Temperature with 1 decimal, "-" when negative.
    static QString TempToStr(double value);
    QString CellText(int row, int index) const override;
    int CellCheck(int row, int index) const override;
    // Feature positions of rows 5, 6, 7 for the unit's feature set; 0 when
    // the row is not shown.
    int RowFeature(int row) const;
    int RowTitle(int row) const;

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

private:
    int actFeat() const;
};

} // namespace Varm

#endif
