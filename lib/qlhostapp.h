// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLHOSTAPP_H
#define QL_QLHOSTAPP_H

#include "qllib_export.h"

#include <QString>

#include <cstdint>

#include "qlhostapi.h"

// The host's fifteen exported routines as the modules reach them: one
// procedure variable each, process-wide, null until ConnectHostApp has bound
// it. They live in a namespace so that their symbols never collide with the
// host's own exports of the same names.
namespace QlHostApp {

#define QL_HOSTAPP_VAR extern QL_LIB_EXPORT
QL_HOSTAPP_VAR TModManSendMessageProc ModManSendMessage;
QL_HOSTAPP_VAR TModManGetAppDBConnectionProc ModManGetAppDBConnection;
QL_HOSTAPP_VAR TModManGetNewDBConnectionProc ModManGetNewDBConnection;
QL_HOSTAPP_VAR TLogMessageProc LogMessage;
QL_HOSTAPP_VAR TDbgIsDebugAppProc DbgIsDebugApp;
QL_HOSTAPP_VAR TDbgDebugMsgProc DbgDebugMsg;
QL_HOSTAPP_VAR TDbgDebugDialogProc DbgDebugDialog;
QL_HOSTAPP_VAR TMdCreateMessageDialogExProc MdCreateMessageDialogEx;
QL_HOSTAPP_VAR TMdMessageDlgExProc MdMessageDlgEx;
QL_HOSTAPP_VAR TMdMessageDlgDefBtnExProc MdMessageDlgDefBtnEx;
QL_HOSTAPP_VAR TMdMessageDlgPosExProc MdMessageDlgPosEx;
QL_HOSTAPP_VAR TMdMessageDlgPosHelpExProc MdMessageDlgPosHelpEx;
QL_HOSTAPP_VAR TMdShowMessageExProc MdShowMessageEx;
QL_HOSTAPP_VAR TMdShowMessageFmtExProc MdShowMessageFmtEx;
QL_HOSTAPP_VAR TMdShowMessagePosExProc MdShowMessagePosEx;
#undef QL_HOSTAPP_VAR

}

// The names of the fifteen exports, in binding order.
constexpr int QL_HOST_APP_PROC_COUNT = 15;
QL_LIB_EXPORT extern const char *const QL_HOST_APP_PROC_NAMES[QL_HOST_APP_PROC_COUNT];

// Binds the fifteen variables to the exports of hostModule, a dlopen handle of
// the host program (a module gets it as the instance handle of ModModuleInit).
// All or nothing: answers 0 when every name was found and bound; otherwise the
// number of names missing (a null handle counts as all fifteen), and the
// variables keep the values they had, null when nothing was bound before. A
// module whose binding failed fails its initialisation.
QL_LIB_EXPORT int32_t ConnectHostApp(void *hostModule);

// True when the variables are bound.
QL_LIB_EXPORT bool QlIsHostAppConnected();

// Sets every variable back to null (a module that stops using the host).
QL_LIB_EXPORT void QlDisconnectHostApp();

// Passes a copy of msg as zero-terminated UTF-8 to DbgDebugMsg; nothing when
// the variable is not bound.
QL_LIB_EXPORT void DbgDebugMsgS(const QString &msg);

#endif
