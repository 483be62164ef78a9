// SPDX-License-Identifier: LicenseRef-Proprietary
// Varmelt: makes the phantom mammography module (VarmeltCore, vkmodule.h) a
// plug-in by defining the entry points the host loads.
#include "qlmoduleentrypoints.h"
#include "varmeltglobals.h"
#include "vkimportdialog.h"
#include "vkmainform.h"
#include "vkmodule.h"

using namespace Varm;

namespace {

int32_t startModule(void *hostInstance, int32_t senderToken)
{
    // The windows the dispatcher and the module messages open are set here,
    // not at load time: nothing of the plug-in may stay queued in the host
    // once it is unloaded again.
    SetMainWindowFactory(&VKOpenMainForm);
    SetImportRunner(&VKRunImportDialog);
    return VKModuleInit(hostInstance, senderToken);
}

} // namespace

QL_DEFINE_MODULE_ENTRY_POINTS(VarmeltContext, VKReportFailure, startModule, VKModuleFree, VKFunctionDispatcher,
                              VKReceiveMsg, VKMessageFailureAnswer);
