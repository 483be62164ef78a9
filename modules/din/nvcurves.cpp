// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvcurves.h"

#include "nvprocs.h"

namespace Norv {

namespace {

TQlWedgeChartLook stepLook()
{
    // The wedge position: 3.0 at the base step down to 0.0 at step 21.
    return QlMammoWedgeLook(TQlMammoCurveStyle::ValueColumn, 22, 0, GetLText(408),
                            TQlWedgeAxisReadout{GetLText(409), 3.0, 0.0});
}

TQlWedgeChartLook alLook()
{
    // Contrast steps are counted from 1; the box reads the density alone.
    return QlMammoWedgeLook(TQlMammoCurveStyle::ValueColumn, 4, 1, GetLText(357));
}

} // namespace

TNorvStufenKurveFrame::TNorvStufenKurveFrame(QWidget *parent) : TQlMammoStepCurveFrame(parent, true, &stepLook)
{
    setObjectName(QStringLiteral("NorvStufenKurveFrame"));
}

TNorvAlukeilKurveFrame::TNorvAlukeilKurveFrame(QWidget *parent) : TQlMammoAlCurveFrame(parent, false, &alLook)
{
    setObjectName(QStringLiteral("NorvAlukeilKurveFrame"));
}

} // namespace Norv
