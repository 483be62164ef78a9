// SPDX-License-Identifier: LicenseRef-Proprietary
// Varmelt: the thirteen entry points through which the host drives the
// phantom mammography module. The work lives in VarmeltCore (vkmodule.h);
// this file only makes it a plug-in. The module is built with hidden
// visibility, so each entry point is exported by hand, and none lets an
// exception out: the host is another binary and could not unwind through it.
#include "qlentryguard.h"
#include "vkimport.h"
#include "vkmainform.h"
#include "vkmodule.h"

#define VARMELT_EXPORT extern "C" __attribute__((visibility("default")))

VARMELT_EXPORT int32_t ModModuleInit(void *hostInstance, int32_t senderToken, intptr_t /*reserved*/)
{
    // The windows the dispatcher and the module messages open are set here,
    // not at load time: nothing of the plug-in may stay queued in the host
    // once it is unloaded again.
    return QlGuarded<&VKReportFailure>("ModModuleInit", false, int32_t(-1), [&] {
        SetMainWindowFactory(&VKOpenMainForm);
        SetImportRunner(&VKRunImportDialog);
        return VKModuleInit(hostInstance, senderToken);
    });
}

VARMELT_EXPORT int32_t ModModuleFree()
{
    return QlGuarded<&VKReportFailure>("ModModuleFree", false, int32_t(0), [] { return VKModuleFree(); });
}

VARMELT_EXPORT int32_t ModModuleInterfaceVersion()
{
    return QL_MODULE_INTERFACE_VERSION;
}

VARMELT_EXPORT int32_t ModModuleVersion()
{
    return VKModuleVersion();
}

VARMELT_EXPORT int32_t ModModulePatchversion()
{
    return VKModulePatchversion();
}

VARMELT_EXPORT int32_t ModModuleReleaseLevel()
{
    return VKModuleReleaseLevel();
}

VARMELT_EXPORT int32_t ModModuleID()
{
    return VKModuleID;
}

VARMELT_EXPORT const char *ModModuleName()
{
    return VKModuleNameText;
}

VARMELT_EXPORT int32_t ModModuleMode()
{
    return VKModuleMode;
}

VARMELT_EXPORT int32_t ModModuleFunctionDispatcher(int32_t funcNo, intptr_t /*param*/)
{
    return QlGuarded<&VKReportFailure>("ModModuleFunctionDispatcher", true, int32_t(0),
                                       [&] { return VKFunctionDispatcher(funcNo); });
}

VARMELT_EXPORT int32_t ModModuleTransactionCommitted(intptr_t /*value*/)
{
    return 0;
}

VARMELT_EXPORT int32_t ModModuleTransactionRolledBack(intptr_t /*value*/)
{
    return 0;
}

VARMELT_EXPORT intptr_t ModModuleReceiveMsg(int32_t /*senderModId*/, intptr_t code, intptr_t param)
{
    return QlGuarded<&VKReportFailure>("ModModuleReceiveMsg", true, VKMessageFailureAnswer(code),
                                       [&] { return VKReceiveMsg(code, param); });
}
