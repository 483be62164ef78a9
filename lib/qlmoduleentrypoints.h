// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULEENTRYPOINTS_H
#define QL_QLMODULEENTRYPOINTS_H

#include "qlmodule_export.h"

#include "qlentryguard.h"
#include "qlmoduleentry.h"
#include "qlmodulemsg.h"

#include <cstdint>

// Defines the thirteen extern "C" entry points through which the host drives
// a module. Used once, in the file that makes a module's code a plug-in. The
// module is built with hidden visibility, so each entry point is exported by
// hand, and none lets an exception out: the host is another binary and could
// not unwind through it.
//
//   context        the module's TQlModuleContext (constants and version)
//   report         its failure report, void(const QString &, const QString &, bool)
//   init           int32_t(void *hostInstance, int32_t senderToken)
//   freeModule     int32_t()
//   dispatcher     int32_t(int32_t funcNo)
//   receive        intptr_t(intptr_t code, intptr_t param)
//   failureAnswer  intptr_t(intptr_t code): a message's answer when it failed
// The failure answer of a module whose messages all answer 0 when they fail.
inline intptr_t QlNoFailureAnswer(intptr_t)
{
    return 0;
}

#define QL_MODULE_ENTRY_EXPORT extern "C" QL_MODULE_EXPORT

#define QL_DEFINE_MODULE_ENTRY_POINTS(context, report, init, freeModule, dispatcher, receive, failureAnswer)   \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleInit(void *hostInstance, int32_t senderToken, intptr_t)            \
    {                                                                                                          \
        return QlGuarded<&report>("ModModuleInit", false, int32_t(-1),                                         \
                                  [&] { return init(hostInstance, senderToken); });                             \
    }                                                                                                          \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleFree()                                                             \
    {                                                                                                          \
        return QlGuarded<&report>("ModModuleFree", false, int32_t(0), [] { return freeModule(); });            \
    }                                                                                                          \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleInterfaceVersion() { return QL_MODULE_INTERFACE_VERSION; }         \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleVersion() { return (context).Version(); }                          \
    QL_MODULE_ENTRY_EXPORT int32_t ModModulePatchversion() { return (context).Patch; }                         \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleReleaseLevel() { return (context).Release; }                       \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleID() { return (context).ModuleID; }                                \
    QL_MODULE_ENTRY_EXPORT const char *ModModuleName() { return (context).ModuleNameText; }                    \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleMode() { return (context).ModuleMode; }                            \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleFunctionDispatcher(int32_t funcNo, intptr_t)                       \
    {                                                                                                          \
        return QlGuarded<&report>("ModModuleFunctionDispatcher", true, int32_t(0),                             \
                                  [&] { return dispatcher(funcNo); });                                         \
    }                                                                                                          \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleTransactionCommitted(intptr_t) { return 0; }                       \
    QL_MODULE_ENTRY_EXPORT int32_t ModModuleTransactionRolledBack(intptr_t) { return 0; }                      \
    QL_MODULE_ENTRY_EXPORT intptr_t ModModuleReceiveMsg(int32_t, intptr_t code, intptr_t param)                \
    {                                                                                                          \
        return QlGuarded<&report>("ModModuleReceiveMsg", true, intptr_t(failureAnswer(code)),                  \
                                  [&] { return intptr_t(receive(code, param)); });                             \
    }                                                                                                          \
    static_assert(true, "")

#endif
