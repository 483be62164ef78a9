// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurve.h"

#include "vkprocs.h"

namespace Varm {

TVKStufenKurveFrame::TVKStufenKurveFrame(QWidget *parent)
    : TQlMammoStepCurveFrame(parent, true)
{
    setObjectName(QStringLiteral("VKStufenKurveFrame"));
}

TQlWedgeChartLook VKWedgeLook(int stepCount, int firstLabel, int densityText, int xText, double xFirst,
                             double xLast)
{
    TQlWedgeChartLook look;
    look.stepCount = stepCount;
    look.firstLabel = firstLabel;
    look.crossBoxWidth = 100;
    look.crossLinesInPlot = true;
    look.crossBoxAlpha = 255;
    look.densityCaption = GetLText(densityText);
    look.xReadout = TQlWedgeAxisReadout{GetLText(xText), xFirst, xLast};
    return look;
}

TQlWedgeChartLook TVKStufenKurveFrame::Look() const
{
    // The 21 steps span 3.0 in log exposure, rising with the step number.
    return VKWedgeLook(TVKSteps::Count, 0, 408, 409, 0.0, 3.0);
}

} // namespace Varm
