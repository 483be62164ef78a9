// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTESTWIZARD_H
#define QL_MAMMOTESTWIZARD_H

#include "mammodailywizard.h"
#include "mammoweeklywizard.h"
#include "qltestsupport.h"
#include "qltestwidgets.h"

#include <QList>
#include <QTest>

#include <functional>
#include <memory>

// The checks the DIN and the phantom tests make alike on the test wizards,
// through the base both modules' wizards share. Each module's test makes
// its wizard over its own unit (processors "EM A", not linked, and "EM B",
// the unit's standard processor, linked to film configuration 7), calls the
// check and adds what is its module's own. The module's host calls go to
// the fake host (qltestfakehost.h).

// "Weiter >>" until the wizard stands on `page`.
void QlMammoGoTo(TQlMammoWizard &w, int page);

// A new daily wizard of the module's test over its unit, which measures
// its contrast weekly only when taeglich is 1, with the film module loaded
// or not.
using TQlMakeDailyWizard = std::function<std::unique_ptr<TQlMammoDailyWizard>(int taeglich, bool filmLoaded)>;

// The rows of the page-order test (columns taeglich and pages): the
// contrast page in the order or skipped.
void QlMammoDailyPageOrderRows();

// For a row of QlMammoDailyPageOrderRows: each "Weiter >>" reaches the next
// of the row's pages; "Weiter", "Abbruch" and "<< Zurück" show up to the
// last page, "Speichern" and "Wöchentliche Prüfung" on it; "<< Zurück" goes
// one page back, onto a skipped page too.
void QlMammoCheckDailyPageOrder(const TQlMakeDailyWizard &make);

// The rows of the last-page test (column language: 1 German, 2 English).
void QlMammoWizardLanguageRows();

// Nothing is stored before "Speichern" (or "Wöchentliche Prüfung"): the
// last page's text tells so by naming both buttons as they read, in the
// language the wizard was shown in.
void QlMammoCheckLastPageNamesTheButtons(TQlMammoDailyWizard &w);

// The rows of the hand-over test (columns loaded, whether the film module
// is, row, the processor chosen, and shown): a linked processor with and
// without the film module, and one that is not linked.
void QlMammoHandOverRows();

// For a row of QlMammoHandOverRows: with the row's processor chosen, the
// next page offers the hand-over to film processing, shown and checked,
// exactly when the row says so. Answers the wizard for the module's own
// checks of the offer's caption.
std::unique_ptr<TQlMammoDailyWizard> QlMammoCheckHandOverBox(const TQlMakeDailyWizard &make);

// Shows the daily wizard and sends it the instrument's frames page by page:
// a strip and a base density fill the wedge page only, the zeroing page
// shows a single reading, a reading fills the focused density box and moves
// the focus on (from the last step past the read button to "Weiter"), a box
// that takes no density drops it, so does a density box for a reading
// beyond its range, a reply without a reading changes no box
// (never 0,00) and a frame with a bad checksum changes nothing.
void QlMammoCheckDailyFrames(TQlMammoDailyWizard &w);

// The read button asks the host for the strip at once and for the base
// density a second later, on a one-second timer; F5 asks for a single
// reading.
void QlMammoCheckReadButton(TQlMammoDailyWizard &w);

// The artefact text is open only with "Ja", and text in it chooses "Ja".
void QlMammoCheckMemoFollowsRadioButtons(TQlMammoDailyWizard &w);

// No key is dropped in the mAs and correction-step boxes: a text that is no
// value stays as typed, marked with its reason in the wizard's status line.
void QlMammoCheckDailyKeyFilters(TQlMammoDailyWizard &w);

// A row of AddMeasureBoxRows("7,5", 7.5) put into the mAs box on page 1:
// the box shows it, and storedmAs (which stores the test and reads the
// stored mAs back) gives the row's value.
void QlMammoCheckDailyMeasureBox(TQlMammoDailyWizard &w, const std::function<double()> &storedmAs);

// "Weiter >>" goes page by page to the last, where "Speichern" stands
// instead of it and "Abbruch" stays; "<< Zurück", disabled on the first
// page, goes one back.
void QlMammoCheckWeeklyPageOrder(TQlMammoWeeklyWizard &w);

// Shows the weekly wizard and sends it the instrument's frames on its wedge
// page (steps: its wedge's boxes, in order): a strip or a base density
// changes no box, a reading fills the focused step and moves on to the
// next, one on the last step moves on to afterLast (past the take-over
// button), and a reply without a reading changes neither box nor focus.
void QlMammoCheckWeeklyFrames(TQlMammoWeeklyWizard &w, int page, const QList<QLineEdit *> &steps,
                              QWidget *afterLast);

// The rows (for AddMachineBoxRows) that a weekly wizard's count box and its
// mAs box (hundredths, stored times 100) share, the count box holding "7"
// and the mAs box "7,5" before.
QList<TQlBoxRow> QlMammoWeeklyBoxRows(const char *count, const char *mAs);

#endif
