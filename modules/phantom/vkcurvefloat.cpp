// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurvefloat.h"

#include "varmeltglobals.h"

namespace Varm {

// Builds the floating dock window on the shared form with this module's texts.
TVKFloatForm::TVKFloatForm(QWidget *parent) : TQlFloatForm(LC, parent)
{
    setObjectName(QStringLiteral("VKFloatForm"));
}

} // namespace Varm
