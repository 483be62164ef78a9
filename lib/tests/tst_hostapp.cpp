// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include <dlfcn.h>

#include "qlhostapp.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"

// This executable stands in for the host: it exports the fifteen routines,
// each recording how it was called.
namespace {

// Plays the host for the routines a module looks up by name, and checks the binding, the wrappers,
// the message events and the sender token. The exported fakes append what they receive to the
// shared list calls and answer fixed values. ConnectHostApp takes a dlopen handle and fills the
// QlHostApp variables, through which tests and wrappers then reach the fakes. The bindings and the
// list outlive a test function, so a test connects or disconnects for itself and clears the list
// before it counts entries.
struct TCall
{
    QString name;
    QByteArray text;
    QByteArray text2;
    // Kept apart from text because QByteArray compares a null and an empty array as equal; without
    // the flag a null pointer would look like an empty text.
    bool textNull = false;
    QList<qlonglong> values;
    // Filled by MdShowMessageFmtEx alone; the entries of the other routines leave it empty.
    QList<TVarRec> args;
};

QList<TCall> calls;

// Widens every integer argument to qlonglong, so that one list type serves routines with 8, 16, 32
// and 64 bit parameters. Signs survive: an int32_t -1 is recorded as -1. Routines without a text
// pass nullptr, which sets textNull.
void record(const char *name, const char *text, std::initializer_list<qlonglong> values,
            const char *text2 = nullptr)
{
    TCall call;
    call.name = QString::fromLatin1(name);
    call.textNull = text == nullptr;
    // Copies the bytes, so the entry stays readable whatever the caller does with its buffer after
    // the call.
    call.text = text ? QByteArray(text) : QByteArray();
    call.text2 = text2 ? QByteArray(text2) : QByteArray();
    call.values = values;
    calls.append(call);
}

// The box the fake host hands out. The wrappers only pass its address on,
// so an address no box lives at serves, and no widget is needed.
char boxStandIn;
// Not null, so that wrappersForward can tell this answer from the 0 that the dialog wrapper gives
// without a host.
QDialog *const fakeDialog = reinterpret_cast<QDialog *>(&boxStandIn);

}

// C linkage keeps the plain names that dlsym is asked for, and default visibility keeps them
// exported when the build hides symbols. An executable must also be linked so that its symbols
// enter the dynamic table, or dlsym cannot find them.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

// Gives two different answers, -3 as the return value and 11 through result, so that a caller
// mixing up the two would be noticed.
TEST_EXPORT int32_t ModManSendMessage(int32_t senderToken, int32_t targetModId, intptr_t wParam,
                                      intptr_t lParam, intptr_t *result)
{
    record("ModManSendMessage", nullptr, {senderToken, targetModId, wParam, lParam});
    // The result pointer is optional; a caller that passes null still gets the return value.
    if (result)
        *result = 11;
    return -3;
}
// No test here calls it, but bindsOwnExports requires a bound address for it, so the export has to
// stay.
TEST_EXPORT intptr_t ModManGetAppDBConnection()
{
    record("ModManGetAppDBConnection", nullptr, {});
    return -1;
}
TEST_EXPORT intptr_t ModManGetNewDBConnection(intptr_t value)
{
    record("ModManGetNewDBConnection", nullptr, {value});
    return -1;
}
TEST_EXPORT void LogMessage(uint32_t type, const char *msg)
{
    record("LogMessage", msg, {type});
}
TEST_EXPORT bool DbgIsDebugApp()
{
    record("DbgIsDebugApp", nullptr, {});
    return false;
}
TEST_EXPORT void DbgDebugMsg(const char *msg)
{
    record("DbgDebugMsg", msg, {});
}
TEST_EXPORT void DbgDebugDialog(int32_t value)
{
    record("DbgDebugDialog", nullptr, {value});
}
TEST_EXPORT QDialog *MdCreateMessageDialogEx(const char *msg, uint8_t dlgType, uint16_t buttons)
{
    record("MdCreateMessageDialogEx", msg, {dlgType, buttons});
    return fakeDialog;
}
// The four routines that answer a button each return a different one: mrYes, mrNo, mrOk and
// mrRetry. The answer alone therefore shows which routine a wrapper reached.
TEST_EXPORT int32_t MdMessageDlgEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                                   int32_t helpCtx)
{
    record("MdMessageDlgEx", msg, {dlgType, buttons, helpCtx});
    return mrYes;
}
TEST_EXPORT int32_t MdMessageDlgDefBtnEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                                         uint8_t defaultButton, uint8_t cancelButton,
                                         int32_t helpCtx)
{
    record("MdMessageDlgDefBtnEx", msg, {dlgType, buttons, defaultButton, cancelButton, helpCtx});
    return mrNo;
}
TEST_EXPORT int32_t MdMessageDlgPosEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                                      int32_t helpCtx, int32_t x, int32_t y)
{
    record("MdMessageDlgPosEx", msg, {dlgType, buttons, helpCtx, x, y});
    return mrOk;
}
TEST_EXPORT int32_t MdMessageDlgPosHelpEx(const char *msg, uint8_t dlgType, uint16_t buttons,
                                          int32_t helpCtx, int32_t x, int32_t y,
                                          const char *helpFileName)
{
    record("MdMessageDlgPosHelpEx", msg, {dlgType, buttons, helpCtx, x, y}, helpFileName);
    return mrRetry;
}
TEST_EXPORT void MdShowMessageEx(const char *msg)
{
    record("MdShowMessageEx", msg, {});
}
// highIndex is the index of the last argument, not their number: two arguments come with 1, none
// with -1, and then the loop does not run. The entry must be recorded first, because the loop
// appends to the last one in the list.
TEST_EXPORT void MdShowMessageFmtEx(const char *fmt, const TVarRec *args, int32_t highIndex)
{
    record("MdShowMessageFmtEx", fmt, {highIndex});
    for (int i = 0; i <= highIndex; ++i)
        calls.last().args.append(args[i]);
}
TEST_EXPORT void MdShowMessagePosEx(const char *msg, int32_t x, int32_t y)
{
    record("MdShowMessagePosEx", msg, {x, y});
}

namespace {

// Takes a snapshot of the current bindings. The order must match QL_HOST_APP_PROC_NAMES, since
// bindsOwnExports pairs the two by index; a new routine needs its entry at the same position.
QList<void *> boundVariables()
{
    return {reinterpret_cast<void *>(QlHostApp::ModManSendMessage),
            reinterpret_cast<void *>(QlHostApp::ModManGetAppDBConnection),
            reinterpret_cast<void *>(QlHostApp::ModManGetNewDBConnection),
            reinterpret_cast<void *>(QlHostApp::LogMessage),
            reinterpret_cast<void *>(QlHostApp::DbgIsDebugApp),
            reinterpret_cast<void *>(QlHostApp::DbgDebugMsg),
            reinterpret_cast<void *>(QlHostApp::DbgDebugDialog),
            reinterpret_cast<void *>(QlHostApp::MdCreateMessageDialogEx),
            reinterpret_cast<void *>(QlHostApp::MdMessageDlgEx),
            reinterpret_cast<void *>(QlHostApp::MdMessageDlgDefBtnEx),
            reinterpret_cast<void *>(QlHostApp::MdMessageDlgPosEx),
            reinterpret_cast<void *>(QlHostApp::MdMessageDlgPosHelpEx),
            reinterpret_cast<void *>(QlHostApp::MdShowMessageEx),
            reinterpret_cast<void *>(QlHostApp::MdShowMessageFmtEx),
            reinterpret_cast<void *>(QlHostApp::MdShowMessagePosEx)};
}

// Calls every wrapper once; answers what they answered.
QList<qlonglong> callEveryWrapper()
{
    QList<qlonglong> answers;
    // The dialog pointer is stored as a number, so it fits in one list with the button answers;
    // without a host it is 0.
    answers << qlonglong(reinterpret_cast<intptr_t>(
        MdCreateMessageDialog(QStringLiteral("a"), mtError, QlMbSet(mbOK))));
    answers << MdMessageDlg(QStringLiteral("b"), mtWarning, QlMbSet(mbYes) | QlMbSet(mbNo), 3);
    // The overload with a default and a cancel button before the help context. It ends in
    // MdMessageDlgDefBtnEx, while the shorter call above ends in MdMessageDlgEx.
    answers << MdMessageDlg(QStringLiteral("c"), mtConfirmation, QlMbSet(mbYes) | QlMbSet(mbNo), mbNo,
                            mbYes, 4);
    answers << MdMessageDlgPos(QStringLiteral("d"), mtInformation, QlMbSet(mbOK), 5, 100, -1);
    answers << MdMessageDlgPosHelp(QStringLiteral("e"), mtCustom, QlMbSet(mbRetry), 6, -1, 200,
                                   QStringLiteral("hilfe.html"));
    // The remaining four calls add nothing to the answers. A bound run thus gives five answers but
    // nine recorded calls.
    MdShowMessage(QStringLiteral("f"));
    MdShowMessageFmt(QStringLiteral("%d"), {TVarRec{5, TVarRec::vtInteger}});
    MdShowMessagePos(QStringLiteral("g"), 1, 2);
    DbgDebugMsgS(QStringLiteral("h"));
    return answers;
}

class Receiver : public QObject
{
public:
    bool event(QEvent *e) override
    {
        // The cast below is valid only for this event type; everything else goes to QObject
        // unchanged.
        if (e->type() != TQlMessageEvent::eventType())
            return QObject::event(e);
        auto *message = static_cast<TQlMessageEvent *>(e);
        received.append({message->message(), message->wParam(), message->lParam()});
        frames.append(message->data());
        // Answers a value made from both parameters, so the sender can check that they arrived
        // whole and that the answer came back.
        message->setResult(message->wParam() + message->lParam());
        return true;
    }
    struct Seen
    {
        uint32_t message;
        intptr_t wParam;
        intptr_t lParam;
    };
    QList<Seen> received;
    QList<QByteArray> frames;
};

}

class TestHostApp : public QObject
{
    Q_OBJECT

private slots:
    void withoutHostNothingIsCalled();
    void bindsOwnExports();
    void failedBindKeepsBinding();
    void wrappersForward();
    void emptyStringsAreEmptyTexts();
    void showMessageFmtCopiesArguments();
    void messageEvent();
    void senderToken();
};

void TestHostApp::withoutHostNothingIsCalled()
{
    // Earlier bindings would survive the failed connects below, so they have to be dropped first.
    QlDisconnectHostApp();
    calls.clear();
    // A null handle and a library that does not export the routines.
    void *library = dlopen("libQlCore.so", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already in the process. Without this check
    // a null handle would merely repeat the null case below.
    QVERIFY(library);
    QCOMPARE(ConnectHostApp(nullptr), QL_HOST_APP_PROC_COUNT);
    QCOMPARE(ConnectHostApp(library), QL_HOST_APP_PROC_COUNT);
    // Gives back the reference taken by dlopen, which counts even with RTLD_NOLOAD.
    dlclose(library);
    QVERIFY(!QlIsHostAppConnected());
    for (void *variable : boundVariables())
        QCOMPARE(variable, nullptr);

    // The wrappers answer their failure values instead of calling null.
    QCOMPARE(callEveryWrapper(),
             (QList<qlonglong>{0, mrNone, mrNone, mrNone, mrNone}));
    // The fakes are exported by this very process, yet none may have been reached, because nothing
    // was bound.
    QVERIFY(calls.isEmpty());
}

void TestHostApp::bindsOwnExports()
{
    QlDisconnectHostApp();
    // A null file name gives the handle of the main program, so the lookup finds the fakes
    // exported above.
    void *self = dlopen(nullptr, RTLD_NOW);
    QCOMPARE(ConnectHostApp(self), 0);
    QVERIFY(QlIsHostAppConnected());
    const QList<void *> bound = boundVariables();
    QCOMPARE(bound.size(), QL_HOST_APP_PROC_COUNT);
    for (int i = 0; i < QL_HOST_APP_PROC_COUNT; ++i) {
        QVERIFY2(bound.at(i), QL_HOST_APP_PROC_NAMES[i]);
        QCOMPARE(bound.at(i), dlsym(self, QL_HOST_APP_PROC_NAMES[i]));
    }
    // Pins the first and the last of the fifteen entries to the real functions. The loop alone
    // compares against the same name table that it reads.
    QCOMPARE(bound.at(0), reinterpret_cast<void *>(&::ModManSendMessage));
    QCOMPARE(bound.at(14), reinterpret_cast<void *>(&::MdShowMessagePosEx));

    calls.clear();
    intptr_t answer = 0;
    QCOMPARE(QlHostApp::ModManSendMessage(7, 0, HM_GET_LANGUAGE, 0, &answer), -3);
    QCOMPARE(answer, intptr_t(11));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().values, (QList<qlonglong>{7, 0, HM_GET_LANGUAGE, 0}));
}

void TestHostApp::failedBindKeepsBinding()
{
    QCOMPARE(ConnectHostApp(dlopen(nullptr, RTLD_NOW)), 0);
    const QList<void *> before = boundVariables();
    void *library = dlopen("libQlCore.so", RTLD_NOW | RTLD_NOLOAD);
    // Binding is all or nothing: a library that lacks the routines yields a non-zero answer and
    // must leave the variables as they were.
    QVERIFY(ConnectHostApp(library) != 0);
    dlclose(library);
    QCOMPARE(boundVariables(), before);
}

void TestHostApp::wrappersForward()
{
    QCOMPARE(ConnectHostApp(dlopen(nullptr, RTLD_NOW)), 0);
    calls.clear();
    QCOMPARE(callEveryWrapper(),
             (QList<qlonglong>{qlonglong(reinterpret_cast<intptr_t>(fakeDialog)), mrYes, mrNo,
                               mrOk, mrRetry}));
    // The order in which callEveryWrapper makes its calls; both lists have to change together.
    const QStringList names = {"MdCreateMessageDialogEx", "MdMessageDlgEx", "MdMessageDlgDefBtnEx",
                               "MdMessageDlgPosEx", "MdMessageDlgPosHelpEx", "MdShowMessageEx",
                               "MdShowMessageFmtEx", "MdShowMessagePosEx", "DbgDebugMsg"};
    QCOMPARE(calls.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(calls.at(i).name, names.at(i));
        QVERIFY(!calls.at(i).textNull);
    }
    QCOMPARE(calls.at(0).text, QByteArray("a"));
    QCOMPARE(calls.at(0).values, (QList<qlonglong>{mtError, QlMbSet(mbOK)}));
    // The first 3 is the button set of mbYes and mbNo, the second is the help context passed by
    // callEveryWrapper.
    QCOMPARE(calls.at(1).values, (QList<qlonglong>{mtWarning, 3, 3}));
    QCOMPARE(calls.at(2).text, QByteArray("c"));
    QCOMPARE(calls.at(2).values, (QList<qlonglong>{mtConfirmation, 3, mbNo, mbYes, 4}));
    QCOMPARE(calls.at(3).values, (QList<qlonglong>{mtInformation, QlMbSet(mbOK), 5, 100, -1}));
    QCOMPARE(calls.at(4).values, (QList<qlonglong>{mtCustom, QlMbSet(mbRetry), 6, -1, 200}));
    QCOMPARE(calls.at(4).text2, QByteArray("hilfe.html"));
    QCOMPARE(calls.at(5).text, QByteArray("f"));
    QCOMPARE(calls.at(6).text, QByteArray("%d"));
    QCOMPARE(calls.at(7).values, (QList<qlonglong>{1, 2}));
    QCOMPARE(calls.at(8).text, QByteArray("h"));

    // Texts travel as UTF-8.
    calls.clear();
    MdShowMessage(QStringLiteral("Prüfkörper – 5 µm"));
    QCOMPARE(QString::fromUtf8(calls.first().text), QStringLiteral("Prüfkörper – 5 µm"));
}

void TestHostApp::emptyStringsAreEmptyTexts()
{
    QCOMPARE(ConnectHostApp(dlopen(nullptr, RTLD_NOW)), 0);
    calls.clear();
    // A null QString must arrive as a pointer to an empty text, not as a null pointer.
    MdShowMessage(QString());
    MdMessageDlgPosHelp(QString(), mtError, 0, 0, 0, 0, QString());
    DbgDebugMsgS(QString());
    QCOMPARE(calls.size(), 3);
    for (const TCall &call : calls) {
        QVERIFY2(!call.textNull, qPrintable(call.name));
        QCOMPARE(call.text, QByteArray());
    }
}

void TestHostApp::showMessageFmtCopiesArguments()
{
    QCOMPARE(ConnectHostApp(dlopen(nullptr, RTLD_NOW)), 0);
    calls.clear();
    // The test compares this address with the one that arrives, so a vtPChar argument has to be
    // handed on as the same pointer.
    static const char text[] = "Film";
    MdShowMessageFmt(QStringLiteral("%s: %d"),
                     {TVarRec{reinterpret_cast<intptr_t>(text), TVarRec::vtPChar},
                      TVarRec{-12, TVarRec::vtInteger}});
    QCOMPARE(calls.size(), 1);
    // Two arguments, so the highest index is 1.
    QCOMPARE(calls.first().values, QList<qlonglong>{1});
    QCOMPARE(calls.first().args.size(), 2);
    QCOMPARE(calls.first().args.at(0).value, reinterpret_cast<intptr_t>(text));
    QCOMPARE(calls.first().args.at(0).vType, TVarRec::vtPChar);
    QCOMPARE(calls.first().args.at(1).value, intptr_t(-12));

    calls.clear();
    MdShowMessageFmt(QStringLiteral("ohne"), {});
    // An empty list gives the highest index -1, and the fake reads no argument.
    QCOMPARE(calls.first().values, QList<qlonglong>{-1});
    QVERIFY(calls.first().args.isEmpty());
}

void TestHostApp::messageEvent()
{
    // Asking twice must give the same number; a type registered anew at each call would never
    // match the check in Receiver::event.
    QCOMPARE(TQlMessageEvent::eventType(), TQlMessageEvent::eventType());
    QVERIFY(TQlMessageEvent::eventType() >= QEvent::User);

    Receiver receiver;
    // Sent: delivered at once, with a pointer-sized answer.
    const intptr_t wide = intptr_t(0x100000000LL);
    // The receiver adds 1 and 4294967296. The sum 4294967297 needs more than 32 bits, so a
    // parameter or an answer cut to int would fail here.
    QCOMPARE(QlSendMessage(&receiver, WM_EXPORTDATA, 1, wide), wide + 1);
    QCOMPARE(receiver.received.size(), 1);
    QCOMPARE(receiver.received.first().message, uint32_t(WM_EXPORTDATA));
    // Without a receiver the answer is 0, not the sum 3 that a Receiver would give.
    QCOMPARE(QlSendMessage(nullptr, WM_EXPORTDATA, 1, 2), intptr_t(0));

    // Posted: delivered by the event loop, the frame travelling in the event.
    QByteArray frame("D 0.12 0.25 1.80>");
    QlPostMessage(&receiver, WM_DENSO, 0, 0, frame);
    // Overwrites the caller's array while the event is still waiting; the event must hold its own
    // content.
    frame.fill('x');
    // Still the one sent message: posting alone delivers nothing.
    QCOMPARE(receiver.received.size(), 1);
    // Delivers what waits for this receiver at once, so the test needs no running event loop.
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(receiver.received.size(), 2);
    QCOMPARE(receiver.received.last().message, uint32_t(WM_DENSO));
    QCOMPARE(receiver.frames.last(), QByteArray("D 0.12 0.25 1.80>"));
}

void TestHostApp::senderToken()
{
    // Both expected values equal 0xAAAAAAAA plus the argument. They lie above the largest int32_t,
    // so the tokens are negative numbers.
    QCOMPARE(SenderToken(1), int32_t(0xAAAAAAABu));
    QCOMPARE(SenderToken(4), int32_t(0xAAAAAAAEu));
}

QTEST_GUILESS_MAIN(TestHostApp)
#include "tst_hostapp.moc"
