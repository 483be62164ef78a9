// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurve.h"

#include "vkprocs.h"

namespace Varm {

namespace {

TQlWedgeChartLook stepLook()
{
    // The 21 steps span 3.0 in log exposure, rising with the step number.
    return QlMammoWedgeLook(TQlMammoCurveStyle::OpaqueBox, TVKSteps::Count, 0, GetLText(408),
                            TQlWedgeAxisReadout{GetLText(409), 0.0, 3.0});
}

TQlWedgeChartLook alLook()
{
    // Wedge steps are counted from 1; 0.25 mm of aluminium less per step:
    // 3.00 mm at the first, 0.75 mm at the tenth.
    return QlMammoWedgeLook(TQlMammoCurveStyle::OpaqueBox, TVKAlSteps::Count, 1, GetLText(357),
                            TQlWedgeAxisReadout{GetLText(358), 3.0, 0.75});
}

} // namespace

TVKStufenKurveFrame::TVKStufenKurveFrame(QWidget *parent) : TQlMammoStepCurveFrame(parent, true, &stepLook)
{
    setObjectName(QStringLiteral("VKStufenKurveFrame"));
}

TVKAlukeilKurveFrame::TVKAlukeilKurveFrame(QWidget *parent) : TQlMammoAlCurveFrame(parent, true, &alLook)
{
    setObjectName(QStringLiteral("VKAlukeilKurveFrame"));
}

} // namespace Varm
