// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCURVE_H
#define QL_VKCURVE_H

#include "vkvalues.h"
#include "wedgecurve.h"

#include <QList>
#include <QString>

// Curve options of the phantom module's curve frames.
using TKurveOption = QlWedgeCurve::Option;
using TKurveOptionen = QlWedgeCurve::Options;
inline constexpr TKurveOption koPunkte = QlWedgeCurve::koPunkte;
inline constexpr TKurveOption koDick = QlWedgeCurve::koDick;
inline constexpr TKurveOption koSpline = QlWedgeCurve::koSpline;

// One curve of the 21-step wedge: the 22 densities (index 0 the unexposed
// base) over the steps.
class TKurve : public QlWedgeCurve
{
public:
    TVKSteps &Steps() { return m_steps; }
    const TVKSteps &Steps() const { return m_steps; }

    int StepCount() const override { return TVKSteps::Count; }
    // The value of step 0..21; -1 (no value) for any other index, so that a
    // stray index never reads as a density.
    int GetSteps(int index) const override;

private:
    TVKSteps m_steps;
};

// The step-curve frame: density over the 21 steps of the sensitometric
// wedge, the main curve in red with up to five comparison curves, legend,
// cross-hair read-out of density and log exposure while the left button is
// held, and a menu (on the chart and on the legend) for measuring-point
// markers and thick lines.
class TVKStufenKurveFrame : public QlWedgeCurveFrame
{
    Q_OBJECT

public:
    explicit TVKStufenKurveFrame(QWidget *parent = nullptr);

    // A copy of steps into the main curve; every curve is rescaled. The
    // second form also sets the main curve's legend.
    void SetStepData(const TVKSteps &steps);
    void SetStepData(const TVKSteps &steps, const QString &title);
    // A comparison curve in the first free colour, with empty options;
    // nothing when five exist.
    void AddCurve(const TVKSteps &steps, const QString &title);

    TKurve *MainCurve();
    const TKurve *MainCurve() const;
    // The comparison curves in the order they were added; owned by the frame.
    QList<const TKurve *> Curves() const;

    // The named windows of the frame.
    QWidget *Panel1() const { return LegendPanel; }
    QWidget *Panel2() const { return ChartPanel; }
    QWidget *CurveWin() const { return ChartWindow; }
    QWidget *QLWindow1() const { return LegendWindow; }

protected:
    QlWedgeChartLook Look() const override;
};

#endif
