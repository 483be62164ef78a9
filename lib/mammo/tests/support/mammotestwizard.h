// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTESTWIZARD_H
#define QL_MAMMOTESTWIZARD_H

#include "mammodailywizard.h"
#include "qltestsupport.h"

#include <QList>
#include <QTest>

#include <functional>

// The checks the DIN and the phantom tests make alike on the test wizards,
// through the base both modules' wizards share. Each module's test makes
// its wizard over its own unit (processors "EM A", not linked, and "EM B",
// the unit's standard processor, linked to film configuration 7), calls the
// check and adds what is its module's own. The module's host calls go to
// the fake host (qltestfakehost.h).

// "Weiter >>" until the wizard stands on `page`.
void QlMammoGoTo(TQlMammoWizard &w, int page);

// Each "Weiter >>" reaches the next of `pages`; "Weiter", "Abbruch" and
// "<< Zurück" show up to the last page, "Speichern" and "Wöchentliche
// Prüfung" on it; "<< Zurück" goes one page back, onto a skipped page too.
void QlMammoCheckDailyPageOrder(TQlMammoDailyWizard &w, const QList<int> &pages);

// With the processor of `row` chosen, the next page offers the hand-over to
// film processing, shown and checked, exactly when `shown`.
void QlMammoCheckHandOverBox(TQlMammoDailyWizard &w, int row, bool shown);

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

#endif
