// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvdensointake.h"

#include "fvnav.h"
#include "fvprocs.h"
#include "korveltglobals.h"

#include "../../lib/qlhostapp.h"
#include "../../lib/qlmodulemsg.h"
#include "../../lib/qlmoduleprocs.h"
#include "../../platform/qltdatetime.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace Korv {

namespace {

// The answer is of no interest: the host replies through WM_DENSO.
void SendToHost(int32_t code, intptr_t param)
{
    // Without a host function the command is dropped silently.
    if (QlHostApp::ModManSendMessage) {
        intptr_t result = 0;
        QlHostApp::ModManSendMessage(msgQueue, 0, code, param, &result);
    }
}

} // namespace

TFVDensoIntake::TFVDensoIntake(QWidget *owner, TFVNav *nav, QObject *parent)
    : QObject(parent), TQlDensoIntake(true), m_owner(owner), m_nav(nav)
{
    HostSend = SendToHost;
    Trace = [](const QString &line) { DbgDebugMsgS(line); };
    // Turns the result of each frame into a signal: only foTaken counts as received, and any other
    // outcome passes its text on through FrameRejected.
    Outcome = [this](TOutcome outcome, int kind, const QString &why) {
        if (outcome == foTaken)
            emit FrameReceived(kind);
        else
            emit FrameRejected(why);
    };
}

TFVDensoIntake::~TFVDensoIntake() = default;

void TFVDensoIntake::SetHostSendFn(THostSendFn fn)
{
    // An empty function restores the default, so HostSend stays callable; the request methods call
    // it without a test.
    HostSend = fn ? std::move(fn) : THostSendFn(SendToHost);
}

void TFVDensoIntake::RequestSteps()
{
    HostSend(HM_DENSO_COMMAND, 0);
    // The instrument needs the second to finish the strip before it takes the
    // base-density command; a timer keeps the window responsive meanwhile.
    QPointer<TFVDensoIntake> self(this);
    // With this as context object the timer is dropped when the intake is destroyed. HostSend is
    // read when the timer fires, so a function set meanwhile is used.
    QTimer::singleShot(1000, this, [self] {
        if (self)
            self->HostSend(HM_DENSO_COMMAND, 1);
    });
}

void TFVDensoIntake::RequestLastDensity()
{
    HostSend(HM_DENSO_COMMAND, 2);
}

bool TFVDensoIntake::ChooseDestination()
{
    const TFVScanMode proposal = m_proposal ? m_proposal() : smNewAct;
    TFVScanChoice choice;
    // Needs a navigator, the condition CanTakeStrip reports. A missing dialog function, a cancel
    // and smNone all count as no destination, and m_choice keeps its old value.
    if (!m_choose || !m_choose(m_owner, *m_nav, proposal, choice) || choice.Mode == smNone)
        return false;
    m_choice = choice;
    return true;
}

bool TFVDensoIntake::StoreStrip(const TQlDensoStrip &strip)
{
    // Tested again because SetNav can have cleared the navigator since the destination was chosen.
    if (!m_nav)
        return false;
    TFVScanStrip steps;
    for (size_t i = 0; i < strip.size(); ++i)
        steps.Steps[i] = int16_t(strip[i]);
    const double now = QlTDateTime::fromDateTime(QDateTime::currentDateTime());
    return FVAssignScan(*m_nav, m_choice, steps, now);
}

void TFVDensoIntake::StripStored(bool stored, bool)
{
    if (!stored) {
        // Reset so that ScanMode does not go on reporting the destination of an earlier strip.
        m_scanMode = smNone;
        const QString text = FVLText(1715, QStringLiteral("Das gewählte Ziel ist nicht mehr vorhanden. "
                                                          "Die Stufenwerte wurden nicht gespeichert."));
        if (m_message)
            m_message(text);
        else
            MdMessageDlg(text, mtWarning, QlMbSet(mbOK), 0);
        return;
    }
    // Set before the callback, so that the window can already read the new mode through ScanMode.
    m_scanMode = m_choice.Mode;
    if (m_assigned)
        m_assigned(m_choice.Mode);
}

} // namespace Korv
