// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTFAKEHOST_H
#define QL_QLTESTFAKEHOST_H

#include "qlmodulemsg.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <QSize>

#include <functional>
#include <memory>

class QMainWindow;
class QMdiArea;
class QWidget;

// The host as a module's code meets it when a test runs that code in its own
// process: point QlHostApp::ModManSendMessage at FakeHostSendMessage and
// QlHostApp::MdMessageDlgEx at FakeHostMessageDlg. What the module sends and
// shows is noted below.

struct SentMessage
{
    int32_t token;
    int32_t target;
    intptr_t code;
    intptr_t param;
};

extern QList<SentMessage> sentMessages;
extern QStringList shownMessages;
// The wedges handed to film processing (MM_ADD_FILM_MEASUREMENT), as they
// were when they went out.
extern QList<TAddActDataRec> filmMeasurements;
// The host's main window, the answer to HM_GET_MAIN_FORM.
extern QWidget *hostMainForm;
// The host's answer to every other request: by default language 1 to
// HM_GET_LANGUAGE and 0 to the rest.
extern std::function<intptr_t(intptr_t code, intptr_t param)> hostAnswer;
// Runs as each message goes out, before it is answered (to note what the
// tables held at that moment, say).
extern std::function<void()> hostOnSend;

// Whether a message of code and param went out (to the host: target 0).
bool sent(intptr_t code, intptr_t param);
bool sentToHost(intptr_t code, intptr_t param);
// How many messages of code went out.
int countSent(intptr_t code);
// The only wedge handed to film processing went to the film module
// (target 1) for configuration confId, dated `date`, with steps 0..21
// `steps`.
void CheckOneFilmMeasurement(int32_t confId, const QDateTime &date, const QList<int> &steps);
// The codes of the messages that went out, in order: all of them, or only
// those to the host (target 0).
QList<intptr_t> codesSent();
QList<intptr_t> codesSentToHost();
// No messages, no main window, the default answers.
void ResetFakeHost();

// A new host main window of size with an MDI area in its middle, shown and
// made hostMainForm; its MDI area.
QMdiArea *ShowFakeHostWindow(std::unique_ptr<QMainWindow> &window, const QSize &size);

// Messages to a module (target other than 0) reach nobody and are answered
// 0; the host itself answers as above.
extern "C" int32_t FakeHostSendMessage(int32_t token, int32_t target, intptr_t code, intptr_t param,
                                       intptr_t *result);
// Notes the text and answers "OK".
extern "C" int32_t FakeHostMessageDlg(const char *msg, uint8_t type, uint16_t buttons, int32_t help);

#endif
