// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TESTPLUGIN_H
#define QL_TESTPLUGIN_H

#include <cstdint>

// What a test plug-in records of the host's calls. Each loaded copy of a
// plug-in has its own, reached through the export TestPluginState.
struct TTestPluginState
{
    int32_t initCalls;
    int32_t freeCalls;
    void *initHost;
    int32_t initToken;
    intptr_t initReserved;
    int32_t connectResult;     // ConnectHostApp in ModModuleInit
    intptr_t language;         // answer to HM_GET_LANGUAGE in ModModuleInit
    int32_t languageSendResult;
    int32_t dispatcherCalls;
    int32_t lastFunc;
    intptr_t lastFuncParam;
    int32_t receiveCalls;
    int32_t lastSender;
    intptr_t lastCode;
    intptr_t lastParam;
    int32_t lastSendResult;    // what ModManSendMessage answered to a call-back
    char lastImport[300];      // path of the last MM_IMPORT_FILE
};

typedef TTestPluginState *(*TTestPluginStateProc)();

// Module messages only the test plug-ins understand.
enum : int32_t {
    TEST_MM_ECHO = 90001,       // answer: sender id * 1000 + parameter
    TEST_MM_INSTANCE = 90002,   // answer: address of this copy's state
    TEST_MM_ANSWER_ID = 90003,  // answer: the module's id
    TEST_MM_ASK_HOST = 90010,   // call-back plug-in: asks the host for service code `parameter`
    TEST_MM_FORWARD = 90011,    // call-back plug-in: TEST_MM_ECHO 7 to module `parameter`
};

// The dispatcher answers 100 + function number.
constexpr int32_t TestDispatcherAnswer(int32_t funcNo) { return 100 + funcNo; }

#endif
