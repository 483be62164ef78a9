// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestfakehost.h"

#include "qlmodulemsg.h"
#include "qltdatetime.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

// Stands in for the host by recording what a module sends and shows in global lists, which the
// query functions below then search. Each message is noted first, then hostOnSend runs, and only
// then is the answer worked out. Since the state is shared by the whole test process,
// ResetFakeHost must run between tests, or messages and answers of one test leak into the next.
QList<SentMessage> sentMessages;
QStringList shownMessages;
QList<TAddActDataRec> filmMeasurements;
QWidget *hostMainForm = nullptr;
std::function<intptr_t(intptr_t, intptr_t)> hostAnswer;
std::function<void()> hostOnSend;

namespace {

intptr_t defaultAnswer(intptr_t code, intptr_t)
{
    return code == HM_GET_LANGUAGE ? 1 : 0;
}

}

bool sent(intptr_t code, intptr_t param)
{
    for (const SentMessage &m : std::as_const(sentMessages))
        if (m.code == code && m.param == param)
            return true;
    return false;
}

bool sentToHost(intptr_t code, intptr_t param)
{
    for (const SentMessage &m : std::as_const(sentMessages))
        if (m.target == 0 && m.code == code && m.param == param)
            return true;
    return false;
}

void CheckOneFilmMeasurement(int32_t confId, const QDateTime &date, const QList<int> &steps)
{
    // A failed comparison returns at once, so at(0) below is reached only when there is exactly
    // one record.
    QCOMPARE(filmMeasurements.size(), 1);
    for (const SentMessage &m : std::as_const(sentMessages))
        if (m.code == MM_ADD_FILM_MEASUREMENT)
            QCOMPARE(m.target, 1);
    const TAddActDataRec &film = filmMeasurements.at(0);
    QCOMPARE(film.CombID, confId);
    QCOMPARE(QlTDateTime::toDateTime(film.Date), date);
    QList<int> sent;
    for (int i = 0; i < 22; ++i)
        sent << film.Steps[i];
    QCOMPARE(sent, steps);
}

int countSent(intptr_t code)
{
    int n = 0;
    // The comparison counts as 1 or 0, so n grows by one for each match.
    for (const SentMessage &m : std::as_const(sentMessages))
        n += m.code == code;
    return n;
}

QList<intptr_t> codesSent()
{
    QList<intptr_t> codes;
    for (const SentMessage &m : std::as_const(sentMessages))
        codes << m.code;
    return codes;
}

QList<intptr_t> codesSentToHost()
{
    QList<intptr_t> codes;
    for (const SentMessage &m : std::as_const(sentMessages))
        if (m.target == 0)
            codes << m.code;
    return codes;
}

void ResetFakeHost()
{
    sentMessages.clear();
    shownMessages.clear();
    filmMeasurements.clear();
    hostMainForm = nullptr;
    hostAnswer = defaultAnswer;
    hostOnSend = nullptr;
}

QMdiArea *ShowFakeHostWindow(std::unique_ptr<QMainWindow> &window, const QSize &size)
{
    window = std::make_unique<QMainWindow>();
    auto *area = new QMdiArea;
    window->setCentralWidget(area);
    window->resize(size);
    window->show();
    // Only a plain pointer is kept; the caller owns the window through the unique_ptr. Once that
    // is destroyed, hostMainForm must be reset or set anew before a module asks for the main
    // window.
    hostMainForm = window.get();
    return area;
}

extern "C" int32_t FakeHostSendMessage(int32_t token, int32_t target, intptr_t code, intptr_t param,
                                       intptr_t *result)
{
    sentMessages.append({token, target, code, param});
    // For this code param is the address of a record. It is copied now because the sender may
    // change or release it after the call, and before hostOnSend, so that the callback already
    // finds it in the list.
    if (code == MM_ADD_FILM_MEASUREMENT)
        filmMeasurements.append(*reinterpret_cast<const TAddActDataRec *>(param));
    if (hostOnSend)
        hostOnSend();
    // A message to a module never reaches hostAnswer, so a test's own answers apply to requests to
    // the host alone.
    if (target != 0) {
        *result = 0;
        return MOD_SEND_NO_TARGET;
    }
    if (code == HM_GET_MAIN_FORM)
        *result = reinterpret_cast<intptr_t>(hostMainForm);
    else
        *result = hostAnswer ? hostAnswer(code, param) : defaultAnswer(code, param);
    return MOD_SEND_NO_TARGET;
}

extern "C" int32_t FakeHostMessageDlg(const char *msg, uint8_t, uint16_t, int32_t)
{
    shownMessages.append(QString::fromUtf8(msg));
    return 1;
}
