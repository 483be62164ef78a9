// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVDENSOINTAKE_H
#define QL_FVDENSOINTAKE_H

#include "fvscan.h"
#include "qldensointake.h"

#include <QObject>

#include <cstdint>
#include <functional>

class QWidget;

namespace Korv {

class TFVNav;

// The densitometer intake of the film-processing window: the shared one
// (qldensointake.h), with the port reset after every strip, assigned or not,
// and a trace line per frame.
//
// The main window forwards every WM_DENSO event here. A step strip ("D"
// reply) is offered for assignment through the scan dialog and stored through
// the window's navigator; a base density ("K" reply) is kept as pending and
// written into the next strip that is assigned, whether it came before the
// strip or while the dialog was open; a single density ("M" reply) goes into
// the record behind the window's focused step box.
//
// The window supplies its state through the seams below, so the intake needs
// no knowledge of the window's widgets.
class TFVDensoIntake : public QObject, public TQlDensoIntake
{
    Q_OBJECT
public:
    // Asks for the destination of a strip; answers false when cancelled.
    // The window sets the scan dialog (FVChooseScan); without one a strip
    // is not stored.
    using TChooseFn =
        std::function<bool(QWidget *owner, TFVNav &nav, TFVScanMode proposal, TFVScanChoice &choice)>;
    // The destination to propose (configuration page: smComb, single page:
    // smNewSingle, else smNewAct). Default: smNewAct.
    using TProposalFn = std::function<TFVScanMode()>;
    // A single density in hundredths for the record behind the focused step
    // box; answers true when a step box had the focus and took it (the
    // window then moves the focus on). Default: none, the value is dropped.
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
    void SetLastDensityFn(TLastDensityFn fn) { SingleDensity = std::move(fn); }
    void SetMessageFn(TMessageFn fn) { m_message = std::move(fn); }
    void SetAssignedFn(TAssignedFn fn) { m_assigned = std::move(fn); }
    void SetHostSendFn(THostSendFn fn);

    // Handles one WM_DENSO event (other messages are ignored).
    void HandleDensoEvent(const TQlMessageEvent &event) { HandleEvent(event); }

    // "&Stufenwerte einlesen": asks the host for the steps, then after one
    // second for the base density.
    void RequestSteps();
    // "&Einzelnen Stufenwert einlesen": asks the host for the last single
    // density.
    void RequestLastDensity();

    // Base density (hundredths) waiting for the next strip, -1 when none.
    int PendingBase() const { return PendingBaseDensity; }
    // The destination of the last strip stored (smNone after a cancel).
    TFVScanMode ScanMode() const { return m_scanMode; }

signals:
    // A frame was taken (kind: its TDensoCommand); a strip before its dialog
    // opens.
    void FrameReceived(int kind);
    // A frame was dropped: not understood, an instrument error, a density
    // without a reading or a step box; text says why (also logged).
    void FrameRejected(const QString &text);

protected:
    bool CanTakeStrip() const override { return m_nav != nullptr; }
    bool ChooseDestination() override;
    bool StoreStrip(const TQlDensoStrip &strip) override;
    void StripCancelled() override { m_scanMode = smNone; }
    void StripStored(bool stored, bool baseUsed) override;

private:
    QWidget *m_owner;
    TFVNav *m_nav;
    TFVScanMode m_scanMode = smNone;
    TFVScanChoice m_choice;
    TChooseFn m_choose;
    TProposalFn m_proposal;
    TMessageFn m_message;
    TAssignedFn m_assigned;
};

} // namespace Korv

#endif
