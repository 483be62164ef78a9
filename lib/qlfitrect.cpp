// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlfitrect.h"

#include <algorithm>

// Cuts the size down to what the area leaves inside the decoration, then moves the result back by
// its overshoot and clamps its top left corner. Input it cannot work with comes back untouched.
QRect QlFitRect(const QRect &geometry, const QMargins &decoration, const QRect &available)
{
    if (!available.isValid() || !geometry.isValid())
        return geometry;
    const QSize room(available.width() - decoration.left() - decoration.right(),
                     available.height() - decoration.top() - decoration.bottom());
    if (room.width() <= 0 || room.height() <= 0)
        return geometry;
    QRect fitted(geometry.topLeft(), geometry.size().boundedTo(room));
    // Right and bottom first, then left and top: a window larger than the
    // area keeps its title bar reachable.
    const int frameRight = fitted.x() + fitted.width() + decoration.right();
    const int frameBottom = fitted.y() + fitted.height() + decoration.bottom();
    // Position plus width gives the edge just past the area; QRect::right() would be one less.
    const int areaRight = available.x() + available.width();
    const int areaBottom = available.y() + available.height();
    // With an area from 0 to 1000, a decoration of 5 and a window 200 wide at 900, frameRight is
    // 1105 and the window moves to 795.
    if (frameRight > areaRight)
        fitted.moveLeft(fitted.x() - (frameRight - areaRight));
    if (frameBottom > areaBottom)
        fitted.moveTop(fitted.y() - (frameBottom - areaBottom));
    fitted.moveLeft(std::max(fitted.x(), available.x() + decoration.left()));
    fitted.moveTop(std::max(fitted.y(), available.y() + decoration.top()));
    return fitted;
}
