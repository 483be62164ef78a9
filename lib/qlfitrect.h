// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLFITRECT_H
#define QL_QLFITRECT_H

#include "qllib_export.h"

#include <QMargins>
#include <QRect>

// The window geometry (without decoration) that fits the available area:
// geometry shrunk to at most the area less the decoration, then moved so
// that geometry plus decoration lies inside the area. A geometry that fits
// comes back unchanged.
QL_LIB_EXPORT QRect QlFitRect(const QRect &geometry, const QMargins &decoration, const QRect &available);

#endif
