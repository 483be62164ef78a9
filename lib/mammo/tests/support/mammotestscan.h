// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTESTSCAN_H
#define QL_MAMMOTESTSCAN_H

#include "mammoscan.h"
#include "qltdatetime.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

// The checks the DIN and the phantom tests make alike on a main window's
// densitometer intake (the shared TQlMammoDensoIntake and new-scan dialog).
// Each module's test opens its window over a reference record with one
// daily test or more (none of them today's), tells the checks how to reach
// it and adds what is its module's own. The host calls go to the fake host
// (qltestfakehost.h).
struct TQlScanWindow
{
    QWidget *form = nullptr;
    TQlMammoDensoIntake *intake = nullptr;
    // The unit the window shows and its standard processor.
    QString unit, processor;
    // How the next new-scan dialog is answered: `answer` acts on it and says
    // whether it is confirmed (else it is cancelled).
    std::function<void(std::function<bool(TQlNewScanDialog &)> answer)> onDialog;
    // How many new-scan dialogs were opened.
    std::function<int()> dialogs;
    // The window's daily test, and when it was taken.
    std::function<int()> dailyId;
    std::function<QDateTime()> dailyDate;
    // The steps stored for a daily test (empty for none) and how many daily
    // tests there are.
    std::function<QList<int>(int dailyId)> storedSteps;
    std::function<int()> dailyCount;
};

// The window's part of TQlScanWindow for a module's main window (its
// intake, DensoIntake(), and its navigator's daily test, Nav()->DailyRec()).
template <class Form>
TQlScanWindow QlScanWindowOf(Form *form)
{
    TQlScanWindow w;
    w.form = form;
    w.intake = &form->DensoIntake();
    w.dailyId = [form] { return int(form->Nav()->DailyRec()->ID()); };
    w.dailyDate = [form] { return QlTDateTime::toDateTime(form->Nav()->DailyRec()->Date()); };
    return w;
}

// A base density, then a strip confirmed on `taken` as a new daily test
// (the dialog's first choice, with "overwrite" open, on the window's unit
// and its standard processor): the test holds all
// 22 steps, the port is reset, the base is used up and the window shows
// the test's steps. A second strip confirmed over that test changes steps
// 1 to 21 only; nothing goes to film processing (not loaded). Answers the
// new test's id.
int QlMammoCheckStripsAsDailyTests(const TQlScanWindow &w, const QDateTime &taken);

// A cancelled dialog writes nothing, sends no reset and keeps the base
// density for the next strip.
void QlMammoCheckCancelKeepsEverything(const TQlScanWindow &w);

// While a wizard is open every frame, also a broken one, goes there as it
// came, and no dialog opens; closed, the window reads them again.
void QlMammoCheckWizardTakesEveryFrame(const TQlScanWindow &w);

#endif
