// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vktollimits.h"

namespace Varm {

// Converts tolerance limits to edit text and back by delegating to shared Ql functions.
QString VKTolLimitText(double limit, TVKTolType typ)
{
    return QlTolLimitText(limit, typ);
}

double VKTolLimitValue(const QString &text, TVKTolType typ)
{
    return QlTolLimitOf(text, typ).value;
}

} // namespace Varm
