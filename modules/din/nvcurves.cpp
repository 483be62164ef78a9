// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvcurves.h"

#include "nvprocs.h"

namespace Norv {

namespace {

// What both frames of this module draw alike: the light plot area 26 pixels
// short of the right edge and 21 of the bottom, the cross-hair lines over the
// whole window, a 90-pixel box in the tool-tip colour at three quarters
// cover, and the values in a column 60 pixels into the box.
TQlWedgeChartLook norvLook(int stepCount, int firstLabel, int densityText)
{
    TQlWedgeChartLook look;
    look.stepCount = stepCount;
    look.firstLabel = firstLabel;
    look.plotFillRight = 26;
    look.plotFillBottom = 21;
    look.crossBoxWidth = 90;
    look.crossLinesInPlot = false;
    look.crossBoxAlpha = 0xBF;
    look.valueColumn = 60;
    look.densityCaption = GetLText(densityText);
    return look;
}

} // namespace

TNorvStufenKurveFrame::TNorvStufenKurveFrame(QWidget *parent)
    : TQlMammoStepCurveFrame(parent, true)
{
    setObjectName(QStringLiteral("NorvStufenKurveFrame"));
}

TQlWedgeChartLook TNorvStufenKurveFrame::Look() const
{
    TQlWedgeChartLook look = norvLook(22, 0, 408);
    // The wedge position: 3.0 at the base step down to 0.0 at step 21.
    look.xReadout = TQlWedgeAxisReadout{GetLText(409), 3.0, 0.0};
    return look;
}

TNorvAlukeilKurveFrame::TNorvAlukeilKurveFrame(QWidget *parent)
    : TQlMammoAlCurveFrame(parent, false)
{
    setObjectName(QStringLiteral("NorvAlukeilKurveFrame"));
}

TQlWedgeChartLook TNorvAlukeilKurveFrame::Look() const
{
    // Contrast steps are counted from 1; the box reads the density alone.
    return norvLook(4, 1, 357);
}

} // namespace Norv
