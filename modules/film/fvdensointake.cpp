// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvdensointake.h"

#include "fveditdialogs.h"
#include "fvnav.h"
#include "korveltglobals.h"

#include "../../lib/denso.h"
#include "../../lib/qlhostapp.h"
#include "../../lib/qlmodulemsg.h"
#include "../../lib/qlmoduleprocs.h"
#include "../../platform/qltdatetime.h"
#include "qldatetext.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace Korv {

namespace {

bool DefaultChoose(QWidget *owner, TFVNav &nav, TFVScanMode proposal, TFVScanChoice &choice)
{
    TFVNewScanDialog dialog(owner);
    dialog.SetProposal(proposal);
    dialog.SetSourceNav(&nav);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.Choice();
    return true;
}

} // namespace

TFVDensoIntake::TFVDensoIntake(QWidget *owner, TFVNav *nav, QObject *parent)
    : QObject(parent), m_owner(owner), m_nav(nav)
{
}

TFVDensoIntake::~TFVDensoIntake() = default;

void TFVDensoIntake::HostSend(int32_t code, intptr_t param)
{
    if (m_hostSend) {
        m_hostSend(code, param);
        return;
    }
    // The answer is of no interest: the host replies through WM_DENSO.
    if (QlHostApp::ModManSendMessage) {
        intptr_t result = 0;
        QlHostApp::ModManSendMessage(msgQueue, 0, code, param, &result);
    }
}

void TFVDensoIntake::RequestSteps()
{
    HostSend(HM_DENSO_COMMAND, 0);
    // The instrument needs the second to finish the strip before it takes the
    // base-density command; a timer keeps the window responsive meanwhile.
    QPointer<TFVDensoIntake> self(this);
    QTimer::singleShot(1000, this, [self] {
        if (self)
            self->HostSend(HM_DENSO_COMMAND, 1);
    });
}

void TFVDensoIntake::RequestLastDensity()
{
    HostSend(HM_DENSO_COMMAND, 2);
}

void TFVDensoIntake::HandleDensoEvent(const TQlMessageEvent &event)
{
    if (event.message() != WM_DENSO)
        return;
    HandleFrame(TDenso::FromWire(event.data()));
}

void TFVDensoIntake::HandleFrame(const QString &frame)
{
    TDenso denso;
    TResponse response;
    if (!denso.CommEvent(response, frame)) {
        const QString text = QStringLiteral("Densitometer frame dropped (checksum): ") + frame;
        DbgDebugMsgS(text);
        emit FrameRejected(text);
        return;
    }
    if (response.Kind != dcError)
        emit FrameReceived(int(response.Kind));
    switch (response.Kind) {
    case dcError: {
        DbgDebugMsgS(QStringLiteral("detected scanner error"));
        emit FrameRejected(QStringLiteral("detected scanner error: ") + frame);
        break;
    }
    case dcGetSteps:
        DbgDebugMsgS(QStringLiteral("Parsed Command: steps"));
        AssignStrip(response);
        break;
    case dcGetFeatures:
        DbgDebugMsgS(QStringLiteral("Parsed Command: features"));
        break;
    case dcSoftRev:
        DbgDebugMsgS(QStringLiteral("Parsed Command: SoftRev ") + QString::number(response.Value));
        break;
    case dcRevDate:
        DbgDebugMsgS(QStringLiteral("Parsed Command: RevDate")
                     + QlDayText(response.Date));
        break;
    case dcBattery:
        DbgDebugMsgS(QStringLiteral("Parsed Command: Battery"));
        break;
    case dcLock:
        DbgDebugMsgS(QStringLiteral("Parsed Command: Lock"));
        break;
    case dcUnlock:
        DbgDebugMsgS(QStringLiteral("Parsed Command: Unlock"));
        break;
    case dcswitchOff:
        DbgDebugMsgS(QStringLiteral("Parsed Command: SwitchOff"));
        break;
    case dcLastDens:
        DbgDebugMsgS(QStringLiteral("Parsed Command: LastDens"));
        // The reply carries density x 10000; the boxes hold hundredths. An
        // unreadable reading (-1) is not a density and must not land in a box.
        if (response.Value >= 0 && m_lastDensity)
            m_lastDensity(response.Value / 100);
        break;
    case dcDmin:
        DbgDebugMsgS(QStringLiteral("Parsed Command: dmin"));
        // The later of two replies wins; it waits for the next strip.
        m_pendingBase = response.Value;
        break;
    }
}

void TFVDensoIntake::AssignStrip(const TResponse &response)
{
    // A second strip while the dialog is open would stack a second modal
    // dialog over the first; it is dropped, and the host's buffer reset.
    if (m_inDialog || !m_nav) {
        HostSend(HM_DENSO_RESET, 0);
        return;
    }
    const TFVScanMode proposal = m_proposal ? m_proposal() : smNewAct;
    TFVScanChoice choice;
    m_inDialog = true;
    bool ok = false;
    try {
        ok = m_choose ? m_choose(m_owner, *m_nav, proposal, choice)
                      : DefaultChoose(m_owner, *m_nav, proposal, choice);
    } catch (...) {
        m_inDialog = false;
        HostSend(HM_DENSO_RESET, 0);
        throw;
    }
    m_inDialog = false;
    if (!ok || choice.Mode == smNone) {
        HostSend(HM_DENSO_RESET, 0);
        m_scanMode = smNone;
        return;
    }
    // Built only now: a base density that came while the dialog was open
    // belongs to this strip.
    const TFVScanStrip strip = FVStripFromResponse(response, m_pendingBase);
    const double now = QlTDateTime::fromDateTime(QDateTime::currentDateTime());
    bool stored = false;
    try {
        stored = FVAssignScan(*m_nav, choice, strip, now);
    } catch (...) {
        HostSend(HM_DENSO_RESET, 0);
        throw;
    }
    if (!stored) {
        m_scanMode = smNone;
        const QString text = FVLText(1715, QStringLiteral("Das gewählte Ziel ist nicht mehr vorhanden. "
                                                          "Die Stufenwerte wurden nicht gespeichert."));
        if (m_message)
            m_message(text);
        else
            MdMessageDlg(text, mtWarning, mbSet(mbOK), 0);
    } else {
        m_scanMode = choice.Mode;
        if (m_pendingBase >= 0)
            m_pendingBase = -1;
        if (m_assigned)
            m_assigned(choice.Mode);
    }
    HostSend(HM_DENSO_RESET, 0);
}

} // namespace Korv
