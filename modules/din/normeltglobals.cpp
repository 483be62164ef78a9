// SPDX-License-Identifier: LicenseRef-Proprietary
#include "normeltglobals.h"

#include "qlconfigstore.h"

namespace Norv {

QL_DEFINE_MODULE_CONTEXT_NAMES(NormeltContext);
bool &FVLoaded = NormeltContext.FVLoaded;
QPointer<QWidget> NorvMainForm;

void SetRepairState()
{
    QlSetRepairState();
}

namespace Dekl {
const int32_t KontFixSteps = 2;
}

} // namespace Norv
