// SPDX-License-Identifier: LicenseRef-Proprietary
#include "varmeltglobals.h"

QL_DEFINE_MODULE_CONTEXT_NAMES(VarmeltContext);
bool &FVLoaded = VarmeltContext.FVLoaded;
int32_t KontFixSteps = 0;
TVKMainWindow *VKMainForm = nullptr;

namespace VKDekl {
int32_t KontFixSteps = 2;
}
