// SPDX-License-Identifier: LicenseRef-Proprietary
// Normelt: the thirteen entry points through which the host drives the DIN
// mammography module. The work lives in NormeltCore (nvmodule.h); this file
// only makes it a plug-in. The module is built with hidden visibility, so
// each entry point is exported by hand, and none lets an exception out: the
// host is another binary and could not unwind through it.
#include "normeltglobals.h"
#include "nvmodule.h"
#include "qlentryguard.h"
#include "qlmodulemsg.h"

#define NORMELT_EXPORT extern "C" __attribute__((visibility("default")))

NORMELT_EXPORT int32_t ModModuleInit(void *hostInstance, int32_t senderToken, intptr_t /*reserved*/)
{
    return QlGuarded<&Norv::ReportFailure>("ModModuleInit", false, int32_t(-1),
                                           [&] { return Norv::ModuleInit(hostInstance, senderToken); });
}

NORMELT_EXPORT int32_t ModModuleFree()
{
    return QlGuarded<&Norv::ReportFailure>("ModModuleFree", false, int32_t(0), [] { return Norv::ModuleFree(); });
}

NORMELT_EXPORT int32_t ModModuleInterfaceVersion()
{
    return QL_MODULE_INTERFACE_VERSION;
}

NORMELT_EXPORT int32_t ModModuleVersion()
{
    return Norv::ModuleVersion();
}

NORMELT_EXPORT int32_t ModModulePatchversion()
{
    return Norv::ModulePatchversion();
}

NORMELT_EXPORT int32_t ModModuleReleaseLevel()
{
    return Norv::ModuleReleaseLevel();
}

NORMELT_EXPORT int32_t ModModuleID()
{
    return Norv::ModuleID;
}

NORMELT_EXPORT const char *ModModuleName()
{
    return Norv::ModuleNameText;
}

NORMELT_EXPORT int32_t ModModuleMode()
{
    return Norv::ModuleMode;
}

NORMELT_EXPORT int32_t ModModuleFunctionDispatcher(int32_t funcNo, intptr_t /*param*/)
{
    return QlGuarded<&Norv::ReportFailure>("ModModuleFunctionDispatcher", true, int32_t(0),
                                           [&] { return Norv::FunctionDispatcher(funcNo); });
}

NORMELT_EXPORT int32_t ModModuleTransactionCommitted(intptr_t /*value*/)
{
    return 0;
}

NORMELT_EXPORT int32_t ModModuleTransactionRolledBack(intptr_t /*value*/)
{
    return 0;
}

NORMELT_EXPORT intptr_t ModModuleReceiveMsg(int32_t /*senderModId*/, intptr_t code, intptr_t param)
{
    return QlGuarded<&Norv::ReportFailure>("ModModuleReceiveMsg", true, intptr_t(0),
                                           [&] { return Norv::ReceiveMsg(code, param); });
}
