// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVTRENDCHART_H
#define QL_FVTRENDCHART_H

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QScrollBar;
class TQlCanvas;
class TDateChart;

namespace Korv {

class TFVNav;
class TFVTrendChartWindow;

// The trend chart page: up to three features of the current reference record
// as date charts stacked in ChartWindow, with target and tolerance limits, the
// measured values by day and a mark at the current measurement's day.
// GraphPosBar scrolls through time, VScaleBar zooms the value axis, the mouse
// wheel moves by days.
class TFVTrendChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ChartCount = 3;

    explicit TFVTrendChart(QWidget *parent = nullptr);
    ~TFVTrendChart() override;

    // Reads "NumGraphs", "Graph0".."Graph2" and "AvgGraphs" of the module's
    // settings key (repairing an incomplete list to features 0, 1, 2).
    void ReadGraphSettings();
    const std::vector<int> &GraphFeatures() const { return m_graphFeatures; }
    bool AvgGraphs() const { return m_avgGraphs; }

    // Rebuilds all charts for the navigator's current reference record.
    // Database errors are passed on.
    void FillChartGraphs(const TFVNav &nav);
    // Current-date mark at the measurement's day, limits recomputed.
    void SetCurrentDate(double date);
    // Scrolls so that the current measurement's day is centred.
    void SyncGraphs();

    TDateChart *Chart(int index) const;
    QScrollBar *GraphPosBar() const { return m_posBar; }
    QScrollBar *VScaleBar() const { return m_scaleBar; }
    QWidget *ChartWindow() const;

    // Lays the charts out for the chart window's size.
    void LayoutCharts();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TFVTrendChartWindow;
    void GraphPosBarChange(int position);
    void VScaleBarChange(int position);

    std::array<std::unique_ptr<TDateChart>, ChartCount> m_charts;
    std::vector<int> m_graphFeatures;
    bool m_avgGraphs = true;
    double m_currentDate = 0;
    TFVTrendChartWindow *m_window = nullptr;
    QScrollBar *m_posBar = nullptr;
    QScrollBar *m_scaleBar = nullptr;
};


} // namespace Korv

#endif
