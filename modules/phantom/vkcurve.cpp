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

} // namespace

TVKStufenKurveFrame::TVKStufenKurveFrame(QWidget *parent) : TQlMammoStepCurveFrame(parent, true, &stepLook)
{
    setObjectName(QStringLiteral("VKStufenKurveFrame"));
}

} // namespace Varm
