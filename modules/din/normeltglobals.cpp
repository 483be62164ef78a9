// SPDX-License-Identifier: LicenseRef-Proprietary
#include "normeltglobals.h"

#include "qlconfigstore.h"

namespace Norv {

// The header's extern declaration gives this const array external linkage; without it the name
// would be local to this file.
const char ModuleNameText[] = "Normiva";

TQlModuleContext NormeltContext{.ModuleID = ModuleID,
                                .ModuleMode = ModuleMode,
                                .ModuleNameText = ModuleNameText,
                                .ReportName = "Normelt",
                                .AnnouncesReady = true};

QL_DEFINE_MODULE_CONTEXT_NAMES(NormeltContext);
// Bound to the context's member, not a copy: a write through either name shows in the other.
bool &FVLoaded = NormeltContext.FVLoaded;

void SetRepairState()
{
    QlSetRepairState();
}

namespace Dekl {
const int32_t KontFixSteps = 2;
}

} // namespace Norv
