// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurve.h"

#include "vkprocs.h"

namespace Varm {

TVKStufenKurveFrame::TVKStufenKurveFrame(QWidget *parent)
    : QlMammoStepCurveFrame(parent, true)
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

} // namespace Varm
