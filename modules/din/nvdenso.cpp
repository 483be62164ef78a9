// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvdenso.h"

#include "normeltglobals.h"
#include "mammostrip.h"
#include "nvtypes.h"
#include "nvmainform.h"
#include "nvmodule.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "nvvaluepages.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlrecorddialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>

#include <cmath>

namespace Norv {

namespace {

// Connects the densitometer to the main window and files what it measures. SetupDensoIntake gives
// the intake its callbacks: a single density goes into the focused box, while a strip first asks
// for its destination in the scan dialog and then passes through AssignScan to the shared store
// function. That function reports back through hooks, which refresh the pages, forward film
// measurements and bring the stored steps into view.
QString de(const char *text)
{
    return QString::fromUtf8(text);
}

constexpr int32_t FilmModuleID = 1;

} // namespace

// ---------------------------------------------------------------------------
// The scan dialog

TNorvNewScanDialog::TNorvNewScanDialog(QWidget *parent)
    : TQlMammoNewScanDialogOf([](int id, const QString &german) { return QlDialogText(LC, id, german); },
                              [] { return FVLoaded; }, parent)
{
    setObjectName(QStringLiteral("NorvNewScanDialog"));
    OnHelp = [] { QlShowDialogHelp(LC, 20025); };
}

// ---------------------------------------------------------------------------
// The main window's intake

void TNorvMainForm::SetupDensoIntake()
{
    m_intake.HostSend = [](int32_t code, intptr_t param) { Norv::SendToHost(code, param); };
    // Into a density box of the pages' binding table, through its row.
    m_intake.SingleDensity = QlFocusedDensityInto(
        this, [this] { return m_valuePages; }, [this] { focusNextChild(); });
    m_intake.ChooseScan = [this](TQlScanChoice &choice) {
        TNorvNewScanDialog dialog(this);
        dialog.MainNav = m_nav.get();
        // A cancelled dialog answers false and leaves choice untouched. The dialog is local, so
        // its selection is copied out before it goes.
        if (Run(dialog) != QDialog::Accepted)
            return false;
        choice = QlScanChoiceOf(dialog);
        return true;
    };
    m_intake.AssignScan = [this](const TQlScanChoice &choice, const std::array<int, 22> &steps) {
        return AssignScan(choice, steps);
    };
    m_intake.FrameOutcome = [this](TQlMammoDensoIntake::TOutcome outcome) {
        // Every outcome other than foTaken is shown as discarded data.
        if (outcome == TQlMammoDensoIntake::foTaken)
            ShowStatus(QlDialogText(LC, 11680, de("Densitometer: Daten empfangen")));
        else
            ShowStatus(QlDialogText(LC, 11681, de("Densitometer: Daten verworfen")));
    };
}

void TNorvMainForm::SetDensoTarget(QObject *target)
{
    m_intake.DensoTarget = target;
}

void TNorvMainForm::ShowStatus(const QString &text)
{
    // The host's status bar when the window sits in its MDI area.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            // The nearest main window above this one shows the text for 10000 ms, ten seconds; the
            // loop stops there, so outer ones stay unchanged.
            main->statusBar()->showMessage(text, 10000);
            break;
        }
    // Set with or without a status bar, so the last text can still be read after the message has
    // gone.
    setProperty("statusText", text);
}

bool TNorvMainForm::AssignScan(const TQlScanChoice &choice, const std::array<int, 22> &steps)
{
    TQlScanStoreHooks hooks;
    hooks.Entered = [this](const QString &control) { m_valuePages->Entered(control); };
    hooks.DataChanged = [this](int level) { NavOnDataChange(level); };
    hooks.DailyEdited = [this] { m_valuePages->SetDailyChanged(); };
    hooks.DayTaken = [this] {
        Error(QlDialogText(LC, 424, de("Für diesen Zeitraum gibt es schon eine Prüfung. "
                                       "Es wurde keine neue angelegt.")));
    };
    // The record travels as a bare address, so the receiver may use it only during the call.
    // Without the film module or the host's send function nothing is sent, and the answer is not
    // evaluated.
    hooks.SendToFilm = [](TAddActDataRec &record) {
        intptr_t answer = 0;
        if (FVLoaded && QlHostApp::ModManSendMessage)
            QlHostApp::ModManSendMessage(msgQueue, FilmModuleID, MM_ADD_FILM_MEASUREMENT,
                                         reinterpret_cast<intptr_t>(&record), &answer);
    };
    // Selects the outer tab first, then the inner one: a reference scan gives tab 4 of m_pages[0]
    // and tab 1 of m_pages[3], a daily scan tab 0 of m_pages[0] and tab 0 of m_pages[1].
    hooks.ShowSteps = [this](bool reference) {
        m_pages[0]->setCurrentIndex(reference ? 4 : 0);
        m_pages[reference ? 3 : 1]->setCurrentIndex(reference ? 1 : 0);
    };
    // The result goes back to the intake through its AssignScan callback. The navigator is
    // dereferenced here, so it must exist before a scan is assigned.
    return QlMammoStoreScan(*m_nav, choice, steps, QlMammoStripRows<TNorvMammo, TNorvDaily>(), hooks);
}

} // namespace Norv
