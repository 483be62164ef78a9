// SPDX-License-Identifier: LicenseRef-Proprietary
// Korvelt: the thirteen entry points through which the host drives the
// film-processing module. The work lives in KorveltCore (fvmodule.h); this
// file only makes it a plug-in. The module is built with hidden visibility,
// so each entry point is exported by hand, and none lets an exception out:
// the host is another binary and could not unwind through it.
#include "fvmainform.h"
#include "fvmodule.h"
#include "qlentryguard.h"

#define KORVELT_EXPORT extern "C" __attribute__((visibility("default")))

KORVELT_EXPORT int32_t ModModuleInit(void *hostInstance, int32_t senderToken, intptr_t /*reserved*/)
{
    return QlGuarded<&FVReportFailure>("ModModuleInit", false, int32_t(-1), [&] {
        // The dispatcher's function 0 opens the module's main window. Set
        // here rather than at load time: nothing of the plug-in may be left
        // queued in the host's event loop when it is unloaded again.
        SetMainWindowFactory(&FVOpenKorveltForm);
        return FVModuleInit(hostInstance, senderToken);
    });
}

KORVELT_EXPORT int32_t ModModuleFree()
{
    return QlGuarded<&FVReportFailure>("ModModuleFree", false, int32_t(0), [] { return FVModuleFree(); });
}

KORVELT_EXPORT int32_t ModModuleInterfaceVersion()
{
    return QL_MODULE_INTERFACE_VERSION;
}

KORVELT_EXPORT int32_t ModModuleVersion()
{
    return FVModuleVersion();
}

KORVELT_EXPORT int32_t ModModulePatchversion()
{
    return FVModulePatchversion();
}

KORVELT_EXPORT int32_t ModModuleReleaseLevel()
{
    return FVModuleReleaseLevel();
}

KORVELT_EXPORT int32_t ModModuleID()
{
    return FVModuleID;
}

KORVELT_EXPORT const char *ModModuleName()
{
    return FVModuleNameText;
}

KORVELT_EXPORT int32_t ModModuleMode()
{
    return FVModuleMode;
}

KORVELT_EXPORT int32_t ModModuleFunctionDispatcher(int32_t funcNo, intptr_t /*param*/)
{
    return QlGuarded<&FVReportFailure>("ModModuleFunctionDispatcher", true, int32_t(0),
                                       [&] { return FVFunctionDispatcher(funcNo); });
}

KORVELT_EXPORT int32_t ModModuleTransactionCommitted(intptr_t /*value*/)
{
    return 0;
}

KORVELT_EXPORT int32_t ModModuleTransactionRolledBack(intptr_t /*value*/)
{
    return 0;
}

KORVELT_EXPORT intptr_t ModModuleReceiveMsg(int32_t /*senderModId*/, intptr_t code, intptr_t param)
{
    return QlGuarded<&FVReportFailure>("ModModuleReceiveMsg", true, FVMessageFailureAnswer(code),
                                       [&] { return FVReceiveMsg(code, param); });
}
