// SPDX-License-Identifier: LicenseRef-Proprietary
#include "marginpreview.h"

#include <cmath>

namespace {

// Round to nearest, ties to even, as the preview's arithmetic always rounded.
int roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2, 3.5 gives
    // 4.
    return int(std::nearbyint(value));
}

} // namespace

TMarginPreviewGeometry ComputeMarginPreview(QSize client, int pageWidthPx, int pageHeightPx,
                                            int pageWidthMm, int pageHeightMm,
                                            const TMarginsRec &margins)
{
    TMarginPreviewGeometry g;
    // Without a printer page there is nothing to scale (and no division).
    if (pageWidthPx <= 0 || pageHeightPx <= 0 || pageWidthMm <= 0 || pageHeightMm <= 0)
        return g;
    const double kx = double(pageWidthPx) / pageWidthMm;
    const double ky = double(pageHeightPx) / pageHeightMm;
    // Width is tried first; height takes over when the page would be too tall. A 2000 x 3000 page
    // in a 212 x 212 window starts at s = 0.1, which is 300 pixels high against 200, so s becomes
    // 200 / 3000.
    double s = double(client.width() - 12) / pageWidthPx;
    if (pageHeightPx * s > client.height() - 12)
        s = double(client.height() - 12) / pageHeightPx;
    // A window of 12 pixels or less in either direction leaves no room; the result stays invalid.
    if (s <= 0)
        return g;
    g.x0 = roundHalfEven(client.width() - pageWidthPx * s) / 2;
    g.y0 = roundHalfEven(client.height() - pageHeightPx * s) / 2;
    g.x1 = roundHalfEven(pageWidthPx * s + g.x0);
    g.y1 = roundHalfEven(pageHeightPx * s + g.y0);
    // Millimetres become device pixels through kx, then preview pixels through s.
    const auto px = [&](double mm) { return g.x0 + roundHalfEven(mm * kx * s); };
    const auto py = [&](double mm) { return g.y0 + roundHalfEven(mm * ky * s); };
    const int left = px(margins.left);
    const int right = px(pageWidthMm - margins.right);
    const int top = py(margins.top);
    const int bottom = py(pageHeightMm - margins.bottom);
    g.frame << QPoint(left, top) << QPoint(right, top) << QPoint(right, bottom)
            << QPoint(left, bottom) << QPoint(left, top);
    g.valid = true;
    return g;
}
