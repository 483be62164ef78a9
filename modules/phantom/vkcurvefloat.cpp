// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcurvefloat.h"

#include "varmeltglobals.h"

TVKFloatForm::TVKFloatForm(QWidget *parent) : TQlFloatForm(LC, parent)
{
    setObjectName(QStringLiteral("VKFloatForm"));
}
