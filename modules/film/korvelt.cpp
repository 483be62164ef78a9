// SPDX-License-Identifier: LicenseRef-Proprietary
// Korvelt: makes the film-processing module (KorveltCore, fvmodule.h) a
// plug-in by defining the entry points the host loads.
#include "fvmainform.h"
#include "fvmodule.h"
#include "korveltglobals.h"
#include "qlmoduleentrypoints.h"

using namespace Korv;

namespace {

int32_t startModule(void *hostInstance, int32_t senderToken)
{
    // The dispatcher's function 0 opens the module's main window. Set here
    // rather than at load time: nothing of the plug-in may be left queued in
    // the host's event loop when it is unloaded again.
    SetMainWindowFactory(&FVOpenKorveltForm);
    return FVModuleInit(hostInstance, senderToken);
}

} // namespace

QL_DEFINE_MODULE_ENTRY_POINTS(KorveltContext, FVReportFailure, startModule, FVModuleFree, FVFunctionDispatcher,
                              FVReceiveMsg, FVMessageFailureAnswer);
