// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurve.h"

#include "vkprocs.h"

#include <memory>

int TKurve::GetSteps(int index) const
{
    return index >= 0 && index < TVKSteps::Count ? m_steps.GetSteps(index) : -1;
}

TVKStufenKurveFrame::TVKStufenKurveFrame(QWidget *parent)
    : QlWedgeCurveFrame(parent,
                        {QStringLiteral("Panel2"), QStringLiteral("CurveWin"), QStringLiteral("Panel1"),
                         QStringLiteral("QLWindow1")},
                        true, std::make_unique<TKurve>())
{
    setObjectName(QStringLiteral("VKStufenKurveFrame"));
}

QlWedgeChartLook TVKStufenKurveFrame::Look() const
{
    QlWedgeChartLook look;
    look.stepCount = TVKSteps::Count;
    look.firstLabel = 0;
    look.crossBoxWidth = 100;
    look.crossLinesInPlot = true;
    look.crossBoxAlpha = 255;
    look.densityCaption = GetLText(408);
    // The 21 steps span 3.0 in log exposure, rising with the step number.
    look.xReadout = QlWedgeAxisReadout{GetLText(409), 0.0, 3.0};
    return look;
}

void TVKStufenKurveFrame::SetStepData(const TVKSteps &steps)
{
    MainCurve()->Steps().Assign(steps);
    MainStepsChanged();
}

void TVKStufenKurveFrame::SetStepData(const TVKSteps &steps, const QString &title)
{
    SetStepData(steps);
    MainCurve()->SetLegendText(title);
    MainLegendChanged();
}

void TVKStufenKurveFrame::AddCurve(const TVKSteps &steps, const QString &title)
{
    auto curve = std::make_unique<TKurve>();
    curve->Steps().Assign(steps);
    curve->SetLegendText(title);
    AddCurveObject(std::move(curve));
}

TKurve *TVKStufenKurveFrame::MainCurve()
{
    return static_cast<TKurve *>(MainCurveObject());
}

const TKurve *TVKStufenKurveFrame::MainCurve() const
{
    return static_cast<const TKurve *>(MainCurveObject());
}

QList<const TKurve *> TVKStufenKurveFrame::Curves() const
{
    QList<const TKurve *> curves;
    for (int i = 0; i < CurveCount(); ++i)
        curves.append(static_cast<const TKurve *>(CurveObject(i)));
    return curves;
}
