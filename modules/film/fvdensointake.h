// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVDENSOINTAKE_H
#define QL_FVDENSOINTAKE_H

#include "fvscandialog.h"

#include <QObject>

#include <cstdint>
#include <functional>

class TDenso;
class TQlMessageEvent;
class QWidget;

namespace Korv {

class TFVNav;

// The densitometer intake of the film-processing window.
//
// The main window forwards every WM_DENSO event here. A step strip ("D"
// reply) is offered for assignment through the scan dialog and stored through
// the window's navigator; a base density ("K" reply) is kept as pending and
// written into the next strip that is assigned, whether it came before the
// strip or while the dialog was open; a single density ("M" reply) goes to the
// window's focused step box. The host's receive buffer is reset after every
// strip, assigned or not.
//
// The window supplies its state through the seams below, so the intake needs
// no knowledge of the window's widgets.
class TFVDensoIntake : public QObject
{
    Q_OBJECT
public:
    // Asks for the destination of a strip; answers false when cancelled.
    // Default: the modal scan dialog on a copy of nav. The strip is built
    // after the choice, so that a base density that arrived meanwhile is in it.
    using TChooseFn =
        std::function<bool(QWidget *owner, TFVNav &nav, TFVScanMode proposal, TFVScanChoice &choice)>;
    // The destination to propose (configuration page: smComb, single page:
    // smNewSingle, else smNewAct). Default: smNewAct.
    using TProposalFn = std::function<TFVScanMode()>;
    // A single density in hundredths for the focused step box; answers true
    // when a step box had the focus and took it (the window then moves the
    // focus on). Default: none, the value is dropped.
    using TLastDensityFn = std::function<bool(int hundredths)>;
    // A message for the user (the destination was gone). Default:
    // MdMessageDlg.
    using TMessageFn = std::function<void(const QString &text)>;
    // Called after a strip was stored, with the mode, so that the window
    // refreshes its pages and shows the page of the destination.
    using TAssignedFn = std::function<void(TFVScanMode mode)>;
    // Sends a host command (HM_DENSO_COMMAND, HM_DENSO_RESET) with its
    // parameter. Default: ModManSendMessage with the module's sender token.
    using THostSendFn = std::function<void(int32_t code, intptr_t param)>;

    // owner: the window the scan dialog belongs to; nav: the window's
    // navigator (not owned, must outlive the intake or be replaced).
    TFVDensoIntake(QWidget *owner, TFVNav *nav, QObject *parent = nullptr);
    ~TFVDensoIntake() override;

    void SetNav(TFVNav *nav) { m_nav = nav; }
    TFVNav *Nav() const { return m_nav; }

    void SetChooseFn(TChooseFn fn) { m_choose = std::move(fn); }
    void SetProposalFn(TProposalFn fn) { m_proposal = std::move(fn); }
    void SetLastDensityFn(TLastDensityFn fn) { m_lastDensity = std::move(fn); }
    void SetMessageFn(TMessageFn fn) { m_message = std::move(fn); }
    void SetAssignedFn(TAssignedFn fn) { m_assigned = std::move(fn); }
    void SetHostSendFn(THostSendFn fn) { m_hostSend = std::move(fn); }

    // Handles one WM_DENSO event (other messages are ignored); the frame is
    // the event's data in the wire encoding.
    void HandleDensoEvent(const TQlMessageEvent &event);
    // The same for a frame already decoded to text.
    void HandleFrame(const QString &frame);

    // "&Stufenwerte einlesen": asks the host for the steps, then after one
    // second for the base density.
    void RequestSteps();
    // "&Einzelnen Stufenwert einlesen": asks the host for the last single
    // density.
    void RequestLastDensity();

    // Base density (hundredths) waiting for the next strip, -1 when none.
    int PendingBase() const { return m_pendingBase; }
    // The destination of the last strip stored (smNone after a cancel).
    TFVScanMode ScanMode() const { return m_scanMode; }

signals:
    // A frame was understood (kind: its TDensoCommand), before it is acted
    // on.
    void FrameReceived(int kind);
    // A frame was dropped or not understood; text says why (also logged).
    void FrameRejected(const QString &text);

private:
    void AssignStrip(const TResponse &response);
    void HostSend(int32_t code, intptr_t param);

    QWidget *m_owner;
    TFVNav *m_nav;
    int m_pendingBase = -1;
    TFVScanMode m_scanMode = smNone;
    bool m_inDialog = false;
    TChooseFn m_choose;
    TProposalFn m_proposal;
    TLastDensityFn m_lastDensity;
    TMessageFn m_message;
    TAssignedFn m_assigned;
    THostSendFn m_hostSend;
};

} // namespace Korv

#endif
