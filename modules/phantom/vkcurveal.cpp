// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurveal.h"

#include "vkprocs.h"

namespace Varm {

namespace {

TQlWedgeChartLook alLook()
{
    // Wedge steps are counted from 1; 0.25 mm of aluminium less per step:
    // 3.00 mm at the first, 0.75 mm at the tenth.
    return QlMammoWedgeLook(TQlMammoCurveStyle::OpaqueBox, TVKAlSteps::Count, 1, GetLText(357),
                            TQlWedgeAxisReadout{GetLText(358), 3.0, 0.75});
}

} // namespace

TVKAlukeilKurveFrame::TVKAlukeilKurveFrame(QWidget *parent) : TQlMammoAlCurveFrame(parent, true, &alLook)
{
    setObjectName(QStringLiteral("VKAlukeilKurveFrame"));
}

} // namespace Varm
