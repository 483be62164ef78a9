// SPDX-License-Identifier: LicenseRef-Proprietary
// A small module package for the host's tests, built in several variants:
//   TESTPLUGIN_ID                 the id ModModuleID answers
//   TESTPLUGIN_MODE               what ModModuleMode answers (default 2)
//   TESTPLUGIN_NAME               ModModuleName
//   TESTPLUGIN_OMIT_ROLLEDBACK    leaves out ModModuleTransactionRolledBack
// Setting QL_TESTPLUGIN_BAD_HOST in the environment makes ModModuleInit bind
// against a handle without the host's routines, so that its start fails.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <dlfcn.h>

#include "qlhostapp.h"
#include "qlmodulemsg.h"
#include "testplugin.h"

#ifndef TESTPLUGIN_MODE
// Exports the C functions through which a host starts, queries and messages a module, and records
// the calls in one static state that a test can read. ModModuleInit binds the host's routines and
// keeps the token, and send() relies on both. Later messages arrive in ModModuleReceiveMsg, where
// some codes make the module call back into the host through send().
#define TESTPLUGIN_MODE 2
#endif

namespace {

TTestPluginState state;
int32_t ownToken = 0;

// Sends a request with this module's token; the answer, or `fallback`.
intptr_t send(int32_t target, intptr_t code, intptr_t param, intptr_t fallback)
{
    // The fallback survives when the routine is not bound or the call leaves answer untouched;
    // without a bound routine lastSendResult also keeps its earlier value.
    intptr_t answer = fallback;
    if (QlHostApp::ModManSendMessage)
        state.lastSendResult = QlHostApp::ModManSendMessage(ownToken, target, code, param, &answer);
    return answer;
}

}

// C linkage keeps the names unmangled for lookup by name, and default visibility exports them even
// in a build that hides symbols.
#define QL_EXPORT extern "C" __attribute__((visibility("default")))

QL_EXPORT TTestPluginState *TestPluginState()
{
    return &state;
}

QL_EXPORT int32_t ModModuleInit(void *hostInstance, int32_t senderToken, intptr_t reserved)
{
    try {
        ++state.initCalls;
        state.initHost = hostInstance;
        state.initToken = senderToken;
        state.initReserved = reserved;
        void *host = hostInstance;
        // RTLD_NOLOAD yields a handle only if the library is already in the process, else null. A
        // handle obtained here holds its own reference, which the dlclose below gives back; the
        // caller's handle is never closed.
        if (std::getenv("QL_TESTPLUGIN_BAD_HOST"))
            host = dlopen("libQlCore.so", RTLD_NOW | RTLD_NOLOAD);
        state.connectResult = ConnectHostApp(host);
        if (host != hostInstance && host)
            dlclose(host);
        if (state.connectResult != 0)
            return -1;
        // Must come before the first send(), which passes this token to the host.
        ownToken = senderToken;
        state.language = send(0, HM_GET_LANGUAGE, 0, -99);
        // Copied because every later send() through the host overwrites lastSendResult.
        state.languageSendResult = state.lastSendResult;
        return 0;
    } catch (...) {
        // An exception must not cross the C interface into the host, so it becomes a failed start.
        return -1;
    }
}

QL_EXPORT int32_t ModModuleFree()
{
    ++state.freeCalls;
    return 0;
}

QL_EXPORT int32_t ModModuleInterfaceVersion()
{
    return QL_MODULE_INTERFACE_VERSION;
}

QL_EXPORT int32_t ModModuleVersion()
{
    return (3 << 16) + 2;
}

QL_EXPORT int32_t ModModulePatchversion()
{
    return 1;
}

QL_EXPORT int32_t ModModuleReleaseLevel()
{
    return 0;
}

QL_EXPORT int32_t ModModuleID()
{
    return TESTPLUGIN_ID;
}

QL_EXPORT const char *ModModuleName()
{
    return TESTPLUGIN_NAME;
}

QL_EXPORT int32_t ModModuleMode()
{
    return TESTPLUGIN_MODE;
}

QL_EXPORT int32_t ModModuleFunctionDispatcher(int32_t funcNo, intptr_t param)
{
    ++state.dispatcherCalls;
    state.lastFunc = funcNo;
    state.lastFuncParam = param;
    return TestDispatcherAnswer(funcNo);
}

QL_EXPORT int32_t ModModuleTransactionCommitted(intptr_t)
{
    return 0;
}

#ifndef TESTPLUGIN_OMIT_ROLLEDBACK
QL_EXPORT int32_t ModModuleTransactionRolledBack(intptr_t)
{
    return 0;
}
#endif

QL_EXPORT intptr_t ModModuleReceiveMsg(int32_t senderModId, intptr_t code, intptr_t param)
{
    try {
        ++state.receiveCalls;
        state.lastSender = senderModId;
        state.lastCode = code;
        state.lastParam = param;
        switch (code) {
        case TEST_MM_ECHO:
            // Puts sender and parameter into one number: sender 3 with param 7 answers 3007.
            return intptr_t(senderModId) * 1000 + param;
        case TEST_MM_INSTANCE:
            return reinterpret_cast<intptr_t>(&state);
        case TEST_MM_ANSWER_ID:
            return TESTPLUGIN_ID;
        case TEST_MM_ASK_HOST:
            // Here param is itself the request code to put to target 0; -99 shows that no answer
            // came.
            return send(0, param, 0, -99);
        case TEST_MM_FORWARD:
            // Here param names the target module, which gets an echo request with the value 7.
            return send(int32_t(param), TEST_MM_ECHO, 7, -99);
        case MM_IMPORT_FILE: {
            const auto *rec = reinterpret_cast<const TImportFileRec *>(param);
            const QByteArray path = QlImportFileName(*rec).toUtf8();
            // Clearing the whole buffer and copying at most its size less one keeps the path
            // null-terminated; a longer path is cut by bytes, possibly inside a UTF-8 character.
            std::memset(state.lastImport, 0, sizeof(state.lastImport));
            std::memcpy(state.lastImport, path.constData(),
                        std::min<size_t>(size_t(path.size()), sizeof(state.lastImport) - 1));
            return -1;
        }
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}
