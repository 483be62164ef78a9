// SPDX-License-Identifier: LicenseRef-Proprietary
#include "varmeltglobals.h"

namespace Varm {

QL_DEFINE_MODULE_CONTEXT_NAMES(VarmeltContext);
bool &FVLoaded = VarmeltContext.FVLoaded;
int32_t KontFixSteps = 0;
TVKMainWindow *VKMainForm = nullptr;

namespace VKDekl {
int32_t KontFixSteps = 2;
}

} // namespace Varm
