// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlhostapp.h"

#include <QByteArray>
#include <QtGlobal>

#include <dlfcn.h>

namespace QlHostApp {

// Binds the host's routines by name with dlsym and keeps their addresses in process-wide procedure
// variables. ConnectHostApp collects the addresses in a local array and hands them to assign only
// when none is missing; disconnecting runs the same assign with null. The position in the name
// table links the two: name i is stored by case i. Code that calls through a variable has to
// connect first, while DbgDebugMsgS tests its own variable. Nothing here locks, so binding and
// unbinding must not overlap with calls from other threads.
TModManSendMessageProc ModManSendMessage = nullptr;
TModManGetAppDBConnectionProc ModManGetAppDBConnection = nullptr;
TModManGetNewDBConnectionProc ModManGetNewDBConnection = nullptr;
TLogMessageProc LogMessage = nullptr;
TDbgIsDebugAppProc DbgIsDebugApp = nullptr;
TDbgDebugMsgProc DbgDebugMsg = nullptr;
TDbgDebugDialogProc DbgDebugDialog = nullptr;
TMdCreateMessageDialogExProc MdCreateMessageDialogEx = nullptr;
TMdMessageDlgExProc MdMessageDlgEx = nullptr;
TMdMessageDlgDefBtnExProc MdMessageDlgDefBtnEx = nullptr;
TMdMessageDlgPosExProc MdMessageDlgPosEx = nullptr;
TMdMessageDlgPosHelpExProc MdMessageDlgPosHelpEx = nullptr;
TMdShowMessageExProc MdShowMessageEx = nullptr;
TMdShowMessageFmtExProc MdShowMessageFmtEx = nullptr;
TMdShowMessagePosExProc MdShowMessagePosEx = nullptr;

}

// The order must match the cases of assign, position by position. The casts there accept any
// address, so a swapped pair would still compile and call one routine with the signature of
// another.
const char *const QL_HOST_APP_PROC_NAMES[QL_HOST_APP_PROC_COUNT] = {
    "ModManSendMessage",     "ModManGetAppDBConnection", "ModManGetNewDBConnection",
    "LogMessage",            "DbgIsDebugApp",            "DbgDebugMsg",
    "DbgDebugDialog",        "MdCreateMessageDialogEx",  "MdMessageDlgEx",
    "MdMessageDlgDefBtnEx",  "MdMessageDlgPosEx",        "MdMessageDlgPosHelpEx",
    "MdShowMessageEx",       "MdShowMessageFmtEx",       "MdShowMessagePosEx",
};

namespace {

// Stores address into the variable of binding position index.
void assign(int index, void *address)
{
    namespace H = QlHostApp;
    // An index without a case stores nothing and gives no warning, so a new routine needs a case
    // here as well as its name and a higher count.
    switch (index) {
    case 0: H::ModManSendMessage = reinterpret_cast<TModManSendMessageProc>(address); break;
    case 1: H::ModManGetAppDBConnection = reinterpret_cast<TModManGetAppDBConnectionProc>(address); break;
    case 2: H::ModManGetNewDBConnection = reinterpret_cast<TModManGetNewDBConnectionProc>(address); break;
    case 3: H::LogMessage = reinterpret_cast<TLogMessageProc>(address); break;
    case 4: H::DbgIsDebugApp = reinterpret_cast<TDbgIsDebugAppProc>(address); break;
    case 5: H::DbgDebugMsg = reinterpret_cast<TDbgDebugMsgProc>(address); break;
    case 6: H::DbgDebugDialog = reinterpret_cast<TDbgDebugDialogProc>(address); break;
    case 7: H::MdCreateMessageDialogEx = reinterpret_cast<TMdCreateMessageDialogExProc>(address); break;
    case 8: H::MdMessageDlgEx = reinterpret_cast<TMdMessageDlgExProc>(address); break;
    case 9: H::MdMessageDlgDefBtnEx = reinterpret_cast<TMdMessageDlgDefBtnExProc>(address); break;
    case 10: H::MdMessageDlgPosEx = reinterpret_cast<TMdMessageDlgPosExProc>(address); break;
    case 11: H::MdMessageDlgPosHelpEx = reinterpret_cast<TMdMessageDlgPosHelpExProc>(address); break;
    case 12: H::MdShowMessageEx = reinterpret_cast<TMdShowMessageExProc>(address); break;
    case 13: H::MdShowMessageFmtEx = reinterpret_cast<TMdShowMessageFmtExProc>(address); break;
    case 14: H::MdShowMessagePosEx = reinterpret_cast<TMdShowMessagePosExProc>(address); break;
    }
}

}

int32_t ConnectHostApp(void *hostModule)
{
    // A null handle would make dlsym search the whole process, which is not
    // what a module handle means; it binds nothing.
    if (!hostModule) {
        qWarning("ConnectHostApp: no host module handle");
        return QL_HOST_APP_PROC_COUNT;
    }
    // Look every name up first and assign only when all were found: a module
    // must never be left with some routines bound and others null.
    void *addresses[QL_HOST_APP_PROC_COUNT] = {};
    QByteArray missing;
    int missingCount = 0;
    // The loop goes on after a miss, so that one warning names everything the host lacks.
    for (int i = 0; i < QL_HOST_APP_PROC_COUNT; ++i) {
        dlerror();
        addresses[i] = dlsym(hostModule, QL_HOST_APP_PROC_NAMES[i]);
        if (!addresses[i]) {
            ++missingCount;
            // The separator goes in front of every name but the first: two misses read
            // "LogMessage, DbgDebugMsg".
            missing += QByteArray(missing.isEmpty() ? "" : ", ") + QL_HOST_APP_PROC_NAMES[i];
        }
    }
    if (missingCount > 0) {
        qWarning("ConnectHostApp: the host does not export %s", missing.constData());
        return missingCount;
    }
    for (int i = 0; i < QL_HOST_APP_PROC_COUNT; ++i)
        assign(i, addresses[i]);
    return 0;
}

bool QlIsHostAppConnected()
{
    // ConnectHostApp binds all or nothing, so one variable tells.
    return QlHostApp::ModManSendMessage != nullptr;
}

void QlDisconnectHostApp()
{
    // Clears the variables only; the module handle stays open, as ConnectHostApp did not open it.
    for (int i = 0; i < QL_HOST_APP_PROC_COUNT; ++i)
        assign(i, nullptr);
}

void DbgDebugMsgS(const QString &msg)
{
    if (!QlHostApp::DbgDebugMsg)
        return;
    // The host gets a pointer into this array, which is gone when the function returns, so it has
    // to copy a text it wants to keep.
    const QByteArray text = msg.toUtf8();
    QlHostApp::DbgDebugMsg(text.constData());
}
