// SPDX-License-Identifier: LicenseRef-Proprietary
#include "varmeltglobals.h"

namespace Varm {

// Defines the values the module's other code shares: one context object, reference names onto its
// members, and two separate contrast-method settings that nothing here keeps in step with each
// other.
const char VKModuleNameText[] = "Mammographie Varenkel";

TQlModuleContext VarmeltContext{.ModuleID = VKModuleID,
                                .ModuleMode = VKModuleMode,
                                .ModuleNameText = VKModuleNameText,
                                .ReportName = "Varmelt",
                                .AnnouncesReady = true};

QL_DEFINE_MODULE_CONTEXT_NAMES(VarmeltContext);
bool &FVLoaded = VarmeltContext.FVLoaded;
int32_t KontFixSteps = 0;
TVKMainWindow *VKMainForm = nullptr;

namespace VKDekl {
int32_t KontFixSteps = 2;
}

} // namespace Varm
