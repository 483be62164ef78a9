// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCURVE_H
#define QL_VKCURVE_H

#include "mammocurves.h"
#include "vkvalues.h"

#include <QString>

// One curve of the 21-step wedge: the 22 densities (index 0 the unexposed
// base) over the steps.
class TKurve : public QlMammoStepsCurve<TVKSteps, TVKSteps::Count>
{
};

// The step-curve frame: density over the 21 steps of the sensitometric
// wedge, the main curve in red with up to five comparison curves, legend,
// cross-hair read-out of density and log exposure while the left button is
// held, and a menu (on the chart and on the legend) for measuring-point
// markers and thick lines.
class TVKStufenKurveFrame : public QlMammoCurveFrame<TKurve>
{
    Q_OBJECT

public:
    explicit TVKStufenKurveFrame(QWidget *parent = nullptr);

    void SetStepData(const TVKSteps &steps) { SetMainSteps(steps); }
    void SetStepData(const TVKSteps &steps, const QString &title) { SetMainSteps(steps, title); }

    // The named windows of the frame.
    QWidget *Panel1() const { return LegendPanel; }
    QWidget *Panel2() const { return ChartPanel; }
    QWidget *CurveWin() const { return ChartWindow; }
    QWidget *QLWindow1() const { return LegendWindow; }

protected:
    QlWedgeChartLook Look() const override;
};

#endif
