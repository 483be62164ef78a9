// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULEMSG_H
#define QL_QLMODULEMSG_H

#include "qllib_export.h"

#include <QByteArray>
#include <QEvent>
#include <QString>

#include <cstddef>
#include <cstdint>

class QObject;
class QWidget;

// The protocol between the host and its plug-in modules, shared by both
// sides: the entry points a module exports, the host service codes, the module
// messages, the records passed by address with them, and the window messages
// that travel as Qt events.
//
// Module ids: 0 the host, 1 film processing, 2 user and group administration
// (not part of this system), 3 phantom mammography, 4 DIN mammography.

// ---------------------------------------------------------------------------
// Entry points of a module package, exported as extern "C" and bound by name.
// Every value that can carry an address is pointer-sized.

extern "C" {
typedef int32_t (*TModModuleInitProc)(void *hostInstance, int32_t senderToken, intptr_t reserved);
typedef int32_t (*TModModuleFreeProc)();
typedef int32_t (*TModModuleInterfaceVersionProc)();
typedef int32_t (*TModModuleVersionProc)();          // major shl 16 + minor
typedef int32_t (*TModModulePatchversionProc)();
typedef int32_t (*TModModuleReleaseLevelProc)();
typedef int32_t (*TModModuleIDProc)();
typedef const char *(*TModModuleNameProc)();         // UTF-8, owned by the module
typedef int32_t (*TModModuleModeProc)();
typedef int32_t (*TModModuleFunctionDispatcherProc)(int32_t funcNo, intptr_t param);
typedef int32_t (*TModModuleTransactionCommittedProc)(intptr_t value);
typedef int32_t (*TModModuleTransactionRolledBackProc)(intptr_t value);
typedef intptr_t (*TModModuleReceiveMsgProc)(int32_t senderModId, intptr_t code, intptr_t param);
}

// The value every module's ModModuleInterfaceVersion answers.
constexpr int32_t QL_MODULE_INTERFACE_VERSION = 1;

// The token a module passes back as the first argument of ModManSendMessage.
constexpr int32_t SenderToken(int32_t moduleId)
{
    return int32_t(uint32_t(moduleId) ^ 0xAAAAAAAAu);
}

// Function numbers of ModModuleFunctionDispatcher.
enum : int32_t {
    MF_OPEN_MAIN_WINDOW = 0,   // open or bring forward the module's main window
    MF_PURGE_DELETED = 1,      // purge the records marked as deleted
    MF_GROUP_FUNCTIONS = 4,    // group-function assignment of module 2
};

// Answers of ModManSendMessage itself (the callers read the result cell).
enum : int32_t {
    MOD_SEND_DELIVERED = 0,      // a module received the message
    MOD_SEND_FAILED = -1,        // an exception stopped the delivery
    MOD_SEND_UNKNOWN_SENDER = -2,
    MOD_SEND_NO_TARGET = -3,     // also the answer of every request to the host
};

// ---------------------------------------------------------------------------
// Host service codes: ModManSendMessage(token, 0, code, parameter, &answer).

enum : int32_t {
    HM_GET_MAIN_HANDLE = 1,
    HM_GET_MAIN_FORM = 2,
    HM_LANGUAGE_NOTICE = 5,
    HM_NAMED_QUERY = 6,           // parameter: zero-terminated UTF-8 text
    HM_GET_USER_RIGHTS = 7,
    HM_GET_CLIENT_RECT = 8,       // parameter: address of a TQlRect
    HM_SET_EDIT_ACTIONS = 9,      // bit 0 cut, bit 1 copy, bit 2 paste
    HM_RESERVED_10 = 10,
    HM_GET_LANGUAGE = 11,
    HM_QUERY_MODULE_LOADED = 19,  // parameter: module id
    HM_SHOW_DENSO_BUTTONS = 4713,
    HM_DENSO_COMMAND = 10001,     // 0 step densities, 1 features, 2 last single density
    HM_REGISTER_TEMP_DIR = 10002, // parameter: zero-terminated UTF-8 path
    HM_DENSO_RESET = 10003,
    HM_PROGRESS_START = 10004,
    HM_PROGRESS_END = 10005,
    HM_MODULE_READY = 10006,
    HM_SET_EXCHANGE_MENUS = 10007, // bit 1 import, bit 0 export
};

// ---------------------------------------------------------------------------
// Module messages: delivered through ModModuleReceiveMsg(sender id, code, parameter).

enum : int32_t {
    MM_QUERY_LOGOUT = 16,
    MM_FORCE_LOGOUT = 17,
    MM_LANGUAGE_CHANGED = 18,        // parameter: new language id
    MM_HOST_SIZED = 20,              // parameter: size type
    MM_SELECT_CONFIGURATION = 10001, // parameter: owner widget (QWidget *)
    MM_CHECK_FILE_VERSION = 10008,   // parameter: format number of an export file
    MM_ADD_FILM_MEASUREMENT = 10009, // parameter: TAddActDataRec *
    MM_IMPORT_FILE = 10010,          // parameter: TImportFileRec *
    MM_INSTITUTE_CHANGED = 10012,
    MM_GET_NOMINAL_DATA = 10013,     // parameter: TFVNomDataRec *
};

// ---------------------------------------------------------------------------
// Records passed by address as the parameter of a module message. The sender
// builds one in its own stack frame; the receiver reads or fills it during the
// synchronous call. Data fields keep their sizes and order.

// The area free for module windows, answer of HM_GET_CLIENT_RECT.
struct TQlRect
{
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

// MM_ADD_FILM_MEASUREMENT to module 1.
struct TAddActDataRec
{
    int32_t CombID;        // configuration (cid of "fvcomb")
    int32_t Reserved;      // alignment of the date, read by nobody
    double Date;           // day number since 30 December 1899, fraction = time
    int32_t Steps[22];     // step densities in hundredths
};

// MM_IMPORT_FILE to the module named in an export file.
struct TImportFileRec
{
    QWidget *Owner;        // owner of the import dialog the receiver opens
    char FileName[264];    // zero-terminated path, at most 259 bytes of text
};

// MM_GET_NOMINAL_DATA to module 1.
struct TFVNomDataRec
{
    int32_t CombID;           // in: configuration
    int32_t Reserved[3];      // read by nobody
    int32_t Features[12];     // out: features in hundredths, -1 = no value
    int16_t FixedSteps[24];   // out: fixed step values
};

static_assert(sizeof(TQlRect) == 16);

static_assert(offsetof(TAddActDataRec, CombID) == 0);
static_assert(offsetof(TAddActDataRec, Date) == 8);
static_assert(offsetof(TAddActDataRec, Steps) == 16);
static_assert(sizeof(TAddActDataRec) == 104);

// The owner is an address, so on a 64-bit build the path starts at 8 and the
// record is 272 bytes instead of 268.
static_assert(offsetof(TImportFileRec, Owner) == 0);
static_assert(offsetof(TImportFileRec, FileName) == sizeof(void *));
static_assert(sizeof(TImportFileRec::FileName) == 264);
static_assert(sizeof(TImportFileRec) == sizeof(void *) + 264);

static_assert(offsetof(TFVNomDataRec, CombID) == 0);
static_assert(offsetof(TFVNomDataRec, Features) == 16);
static_assert(offsetof(TFVNomDataRec, FixedSteps) == 64);
static_assert(sizeof(TFVNomDataRec) == 112);

// The longest path, in bytes, that a TImportFileRec carries.
constexpr int QL_IMPORT_FILE_NAME_MAX = 259;

// Writes path (UTF-8) into rec.FileName: at most 259 bytes, never splitting a
// character, zero-terminated, the rest of the field zeroed. Answers false when
// the path was cut.
QL_LIB_EXPORT bool QlSetImportFileName(TImportFileRec &rec,
                                                              const QString &path);
// The path in rec.FileName, read up to its zero and never past the field.
QL_LIB_EXPORT QString QlImportFileName(const TImportFileRec &rec);

// ---------------------------------------------------------------------------
// Window messages between the host's main window and the module windows. They
// travel as TQlMessageEvent, posted or sent to the target widget; the numbers
// are those the modules have always used.

enum : uint32_t {
    WM_USER = 0x400,
    WM_MODULE_REQUEST = WM_USER + 1,   // 1025
    WM_CHILD_COPY = WM_USER + 1,       // to a module window; same number, other target
    WM_CHILD_CUT = WM_USER + 2,
    WM_CHILD_PASTE = WM_USER + 3,
    WM_IMPORTDATA = WM_USER + 100,
    WM_EXPORTDATA = WM_USER + 101,     // wParam 0 to a file, 1 by e-mail
    WM_DENSO = WM_USER + 4711,         // 0x1667, the frame in data()
    WM_FREEFLOATFORM = WM_USER + 4712, // lParam: the floating window
};

// One window message as a Qt event. A densitometer frame travels in data(),
// owned by the event, so nobody frees a heap copy by hand. A receiver that
// answers a sent message stores the answer with setResult().
class QL_LIB_EXPORT TQlMessageEvent : public QEvent
{
public:
    TQlMessageEvent(uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0,
                    const QByteArray &data = {});
    ~TQlMessageEvent() override;

    // The event type, registered once per process and shared by host and modules.
    static QEvent::Type eventType();

    uint32_t message() const { return m_message; }
    intptr_t wParam() const { return m_wParam; }
    intptr_t lParam() const { return m_lParam; }
    const QByteArray &data() const { return m_data; }
    intptr_t result() const { return m_result; }
    void setResult(intptr_t result) { m_result = result; }

private:
    uint32_t m_message;
    intptr_t m_wParam;
    intptr_t m_lParam;
    QByteArray m_data;
    intptr_t m_result = 0;
};

// Queues the message for receiver; the event loop delivers it later.
QL_LIB_EXPORT void QlPostMessage(QObject *receiver, uint32_t message,
                                                          intptr_t wParam = 0, intptr_t lParam = 0,
                                                          const QByteArray &data = {});
// Delivers the message at once and answers the receiver's result (0 when the
// receiver does not set one, or when receiver is null).
QL_LIB_EXPORT intptr_t QlSendMessage(QObject *receiver, uint32_t message,
                                                              intptr_t wParam = 0, intptr_t lParam = 0,
                                                              const QByteArray &data = {});

#endif
