// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOCURVELOOK_H
#define QL_MAMMOCURVELOOK_H

#include "qlmammo_export.h"

#include "wedgechart.h"

#include <optional>

// How the wedge-curve frames of the mammography modules draw their plot
// and cross-hair read-out; the frames (mammocurves.h) ask for it when they
// draw, so that the captions follow the program language.
enum class TQlMammoCurveStyle {
    // A 100-pixel opaque read-out box, cross-hair lines inside the plot.
    OpaqueBox,
    // The light plot area 26 pixels short of the right edge and 21 of the
    // bottom, cross-hair lines over the whole window, a 90-pixel box in the
    // tool-tip colour at three quarters cover, and the values in a column
    // 60 pixels into the box.
    ValueColumn,
};

// The look of a frame of stepCount points labelled from firstLabel on, its
// read-out giving the density under densityCaption and, with xReadout,
// the value of the x axis.
QL_MAMMO_EXPORT TQlWedgeChartLook QlMammoWedgeLook(TQlMammoCurveStyle style, int stepCount, int firstLabel,
                                                   const QString &densityCaption,
                                                   const std::optional<TQlWedgeAxisReadout> &xReadout = std::nullopt);

#endif
