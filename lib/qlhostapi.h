// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLHOSTAPI_H
#define QL_QLHOSTAPI_H

#include <cstdint>

class QDialog;

// The fifteen routines the host program exports to the plug-ins, bound by
// name with dlsym. Texts are zero-terminated UTF-8. Every value that can
// carry an address (a message parameter, a result cell, a connection) is
// pointer-sized, because the program is 64-bit.
//
// The host defines these functions (extern "C", exported from the
// executable); QlCore keeps one procedure variable per routine, under the same
// name inside namespace QlHostApp, so that the library's variables never clash
// with the host's symbols.

// One argument of MdShowMessageFmtEx: a value or an address and a type tag.
struct TVarRec
{
    enum : uint8_t {
        vtInteger = 0,   // value holds a 32-bit integer
        vtBoolean = 1,   // value holds 0 or 1
        vtChar = 2,      // value holds one character code
        vtExtended = 3,  // value points to a double
        vtPointer = 5,   // value is an address, formatted by %p
        vtPChar = 6,     // value points to zero-terminated UTF-8 text
        vtInt64 = 16,    // value points to a 64-bit integer
    };
    intptr_t value;
    uint8_t vType;
};

extern "C" {

typedef int32_t (*TModManSendMessageProc)(int32_t senderToken, int32_t targetModId,
                                          intptr_t wParam, intptr_t lParam, intptr_t *result);
typedef intptr_t (*TModManGetAppDBConnectionProc)();
typedef intptr_t (*TModManGetNewDBConnectionProc)(intptr_t value);
typedef void (*TLogMessageProc)(uint32_t type, const char *msg);
typedef bool (*TDbgIsDebugAppProc)();
typedef void (*TDbgDebugMsgProc)(const char *msg);
typedef void (*TDbgDebugDialogProc)(int32_t value);
typedef QDialog *(*TMdCreateMessageDialogExProc)(const char *msg, uint8_t dlgType, uint16_t buttons);
typedef int32_t (*TMdMessageDlgExProc)(const char *msg, uint8_t dlgType, uint16_t buttons,
                                       int32_t helpCtx);
typedef int32_t (*TMdMessageDlgDefBtnExProc)(const char *msg, uint8_t dlgType, uint16_t buttons,
                                             uint8_t defaultButton, uint8_t cancelButton,
                                             int32_t helpCtx);
typedef int32_t (*TMdMessageDlgPosExProc)(const char *msg, uint8_t dlgType, uint16_t buttons,
                                          int32_t helpCtx, int32_t x, int32_t y);
typedef int32_t (*TMdMessageDlgPosHelpExProc)(const char *msg, uint8_t dlgType, uint16_t buttons,
                                              int32_t helpCtx, int32_t x, int32_t y,
                                              const char *helpFileName);
typedef void (*TMdShowMessageExProc)(const char *msg);
typedef void (*TMdShowMessageFmtExProc)(const char *fmt, const TVarRec *args, int32_t highIndex);
typedef void (*TMdShowMessagePosExProc)(const char *msg, int32_t x, int32_t y);

// The host's definitions (host/); declared here so that both sides agree.
int32_t ModManSendMessage(int32_t senderToken, int32_t targetModId, intptr_t wParam,
                          intptr_t lParam, intptr_t *result);
intptr_t ModManGetAppDBConnection();
intptr_t ModManGetNewDBConnection(intptr_t value);
void LogMessage(uint32_t type, const char *msg);
bool DbgIsDebugApp();
void DbgDebugMsg(const char *msg);
void DbgDebugDialog(int32_t value);
QDialog *MdCreateMessageDialogEx(const char *msg, uint8_t dlgType, uint16_t buttons);
int32_t MdMessageDlgEx(const char *msg, uint8_t dlgType, uint16_t buttons, int32_t helpCtx);
int32_t MdMessageDlgDefBtnEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                             uint8_t defaultButton, uint8_t cancelButton, int32_t helpCtx);
int32_t MdMessageDlgPosEx(const char *msg, uint8_t dlgType, uint16_t buttons, int32_t helpCtx,
                          int32_t x, int32_t y);
int32_t MdMessageDlgPosHelpEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                              int32_t helpCtx, int32_t x, int32_t y, const char *helpFileName);
void MdShowMessageEx(const char *msg);
void MdShowMessageFmtEx(const char *fmt, const TVarRec *args, int32_t highIndex);
void MdShowMessagePosEx(const char *msg, int32_t x, int32_t y);

}

// Dialog types and buttons of the message dialogs.
enum TMsgDlgType : uint8_t { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };
enum TMsgDlgBtn : uint8_t {
    mbYes = 0, mbNo = 1, mbOK = 2, mbCancel = 3, mbAbort = 4, mbRetry = 5, mbIgnore = 6,
    mbAll = 7, mbNoToAll = 8, mbYesToAll = 9, mbHelp = 10
};
// A button set: bit n for button n.
constexpr uint16_t QlMbSet(TMsgDlgBtn b) { return uint16_t(1u << b); }
// Modal results.
enum : int32_t {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
    mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

// Log level bits of LogMessage.
enum : uint32_t { LOG_INFO = 1, LOG_WARN = 2, LOG_ERROR = 4, LOG_FATAL = 8, LOG_DEBUG = 16 };

#endif
