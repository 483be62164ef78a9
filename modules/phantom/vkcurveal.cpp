// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurveal.h"

#include "vkprocs.h"

namespace Varm {

TVKAlukeilKurveFrame::TVKAlukeilKurveFrame(QWidget *parent)
    : QlMammoAlCurveFrame(parent, true)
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

} // namespace Varm
