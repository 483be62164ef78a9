// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCURVEAL_H
#define QL_VKCURVEAL_H

#include "vkcurve.h"
#include "vkvalues.h"
#include "wedgecurve.h"

#include <QList>
#include <QString>

// One curve of the aluminium wedge: the ten densities over wedge steps 1 to
// 10 (index 0 to 9).
class TAlKurve : public QlWedgeCurve
{
public:
    TVKAlSteps &Steps() { return m_steps; }
    const TVKAlSteps &Steps() const { return m_steps; }

    int StepCount() const override { return TVKAlSteps::Count; }
    // The value of step 0..9; -1 (no value) for any other index.
    int GetSteps(int index) const override;

private:
    TVKAlSteps m_steps;
};

// The aluminium-wedge curve frame: built like the step-curve frame, with
// ten points per curve labelled 1 to 10, and a cross-hair that reads the
// density and the aluminium thickness (3.00 mm at the first step down to
// 0.75 mm at the tenth).
class TVKAlukeilKurveFrame : public QlWedgeCurveFrame
{
    Q_OBJECT

public:
    explicit TVKAlukeilKurveFrame(QWidget *parent = nullptr);

    void SetAlStepData(const TVKAlSteps &steps);
    void SetAlStepData(const TVKAlSteps &steps, const QString &title);
    void AddCurve(const TVKAlSteps &steps, const QString &title);

    TAlKurve *MainCurve();
    const TAlKurve *MainCurve() const;
    QList<const TAlKurve *> Curves() const;

    QWidget *AlPanel1() const { return LegendPanel; }
    QWidget *AlPanel2() const { return ChartPanel; }
    QWidget *AlCurveWin() const { return ChartWindow; }
    QWidget *AlQLWindow1() const { return LegendWindow; }

protected:
    QlWedgeChartLook Look() const override;
};

#endif
