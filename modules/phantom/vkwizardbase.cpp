// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkwizardbase.h"

#include "varmeltglobals.h"

namespace Varm {

// Passes the owner and VarmeltContext on to TQlMammoWizard, nothing more.
TVKWizardBase::TVKWizardBase(QWidget *owner)
    : TQlMammoWizard(owner, VarmeltContext)
{
}

} // namespace Varm
