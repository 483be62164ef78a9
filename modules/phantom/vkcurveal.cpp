// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurveal.h"

#include "vkprocs.h"

namespace Varm {

TVKAlukeilKurveFrame::TVKAlukeilKurveFrame(QWidget *parent)
    : TQlMammoAlCurveFrame(parent, true)
{
    setObjectName(QStringLiteral("VKAlukeilKurveFrame"));
}

TQlWedgeChartLook TVKAlukeilKurveFrame::Look() const
{
    // Wedge steps are counted from 1; 0.25 mm of aluminium less per step:
    // 3.00 mm at the first, 0.75 mm at the tenth.
    return VKWedgeLook(TVKAlSteps::Count, 1, 357, 358, 3.0, 0.75);
}

} // namespace Varm
