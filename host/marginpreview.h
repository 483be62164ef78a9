// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MARGINPREVIEW_H
#define QL_MARGINPREVIEW_H

#include <QPolygon>
#include <QSize>

// Print margins in millimetres, as the margin preview draws them.
struct TMarginsRec
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What the margin preview draws, in pixels of the preview window: the page
// from (x0, y0) to (x1, y1), its shadow to the right and below, and the
// margin frame as a closed line through five points.
struct TMarginPreviewGeometry
{
    bool valid = false;   // false when the printer reports no usable page
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    QPolygon frame;
};

// The page of the current printer scaled into a window of `client` pixels,
// 6 pixels from its edges, with the margins drawn to scale. pageWidthPx and
// pageHeightPx: the printable page in device pixels; pageWidthMm and
// pageHeightMm: the same in millimetres.
TMarginPreviewGeometry ComputeMarginPreview(QSize client, int pageWidthPx, int pageHeightPx,
                                            int pageWidthMm, int pageHeightMm,
                                            const TMarginsRec &margins);

#endif
