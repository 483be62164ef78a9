// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurveal.h"

#include "vkprocs.h"

#include <memory>

int TAlKurve::GetSteps(int index) const
{
    return index >= 0 && index < TVKAlSteps::Count ? m_steps.GetSteps(index) : -1;
}

TVKAlukeilKurveFrame::TVKAlukeilKurveFrame(QWidget *parent)
    : QlWedgeCurveFrame(parent,
                        {QStringLiteral("AlPanel2"), QStringLiteral("AlCurveWin"), QStringLiteral("AlPanel1"),
                         QStringLiteral("AlQLWindow1")},
                        true, std::make_unique<TAlKurve>())
{
    setObjectName(QStringLiteral("VKAlukeilKurveFrame"));
}

QlWedgeChartLook TVKAlukeilKurveFrame::Look() const
{
    QlWedgeChartLook look;
    look.stepCount = TVKAlSteps::Count;
    // Wedge steps are counted from 1.
    look.firstLabel = 1;
    look.crossBoxWidth = 100;
    look.crossLinesInPlot = true;
    look.crossBoxAlpha = 255;
    look.densityCaption = GetLText(357);
    // 0.25 mm of aluminium less per step: 3.00 mm at the first, 0.75 mm at
    // the tenth.
    look.xReadout = QlWedgeAxisReadout{GetLText(358), 3.0, 0.75};
    return look;
}

void TVKAlukeilKurveFrame::SetAlStepData(const TVKAlSteps &steps)
{
    MainCurve()->Steps().Assign(steps);
    MainStepsChanged();
}

void TVKAlukeilKurveFrame::SetAlStepData(const TVKAlSteps &steps, const QString &title)
{
    SetAlStepData(steps);
    MainCurve()->SetLegendText(title);
    MainLegendChanged();
}

void TVKAlukeilKurveFrame::AddCurve(const TVKAlSteps &steps, const QString &title)
{
    auto curve = std::make_unique<TAlKurve>();
    curve->Steps().Assign(steps);
    curve->SetLegendText(title);
    AddCurveObject(std::move(curve));
}

TAlKurve *TVKAlukeilKurveFrame::MainCurve()
{
    return static_cast<TAlKurve *>(MainCurveObject());
}

const TAlKurve *TVKAlukeilKurveFrame::MainCurve() const
{
    return static_cast<const TAlKurve *>(MainCurveObject());
}

QList<const TAlKurve *> TVKAlukeilKurveFrame::Curves() const
{
    QList<const TAlKurve *> curves;
    for (int i = 0; i < CurveCount(); ++i)
        curves.append(static_cast<const TAlKurve *>(CurveObject(i)));
    return curves;
}
