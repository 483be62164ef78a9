// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammocurvelook.h"

// Fills a fresh look on each call: the caller's step count, labels and captions go in unchanged
// for either style, then the style sets its measures, and a field it leaves out keeps its initial
// value from TQlWedgeChartLook.
TQlWedgeChartLook QlMammoWedgeLook(TQlMammoCurveStyle style, int stepCount, int firstLabel,
                                   const QString &densityCaption, const std::optional<TQlWedgeAxisReadout> &xReadout)
{
    TQlWedgeChartLook look;
    look.stepCount = stepCount;
    look.firstLabel = firstLabel;
    look.densityCaption = densityCaption;
    look.xReadout = xReadout;
    switch (style) {
    case TQlMammoCurveStyle::OpaqueBox:
        look.crossBoxWidth = 100;
        look.crossLinesInPlot = true;
        look.crossBoxAlpha = 255;
        break;
    case TQlMammoCurveStyle::ValueColumn:
        look.plotFillRight = 26;
        look.plotFillBottom = 21;
        look.crossBoxWidth = 90;
        look.crossLinesInPlot = false;
        look.crossBoxAlpha = 0xBF;
        // Counted from the box's left edge: 60 of 90 pixels leaves 30 for the values, so change
        // both widths together.
        look.valueColumn = 60;
        break;
    }
    return look;
}
