// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprintmonthly.h"

#include "normeltglobals.h"
#include "nvprintdaily.h"
#include "nvprocs.h"
#include "printpreview.h"
#include "qlmoduleprocs.h"

#include <QCheckBox>
#include "qldateedit.h"

namespace Norv {

// ---------------------------------------------------------------------------
// TNorvPrintMonthlyForm

TNorvPrintMonthlyForm::TNorvPrintMonthlyForm(QWidget *owner)
    : TNorvPrintForm(owner), m_printout(std::make_unique<TNorvMonthlyPrintout>())
{
    setObjectName(QStringLiteral("NorvPrintMonthlyForm"));
    setProperty("tag", 11964);
    setWindowTitle(QStringLiteral("Druckvorschau - Monatliche Überprüfung"));
}

TNorvPrintMonthlyForm::~TNorvPrintMonthlyForm() = default;

// Draws preview and printed pages by the same route; only a real print job reports progress,
// before its page is drawn.
void TNorvPrintMonthlyForm::PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing)
{
    if (printing)
        PageProgress(pageNo, Preview()->PageCount());
    m_printout->PrintPage(canvas, pageNo);
}

// ---------------------------------------------------------------------------
// Commands

namespace {

// An empty Run falls back to exec(). The result matters for the option dialogs, where anything but
// Accepted ends the command; for the previews it is ignored.
int runModal(const TNorvPrintRun &run, QDialog &dialog)
{
    return run.Run ? run.Run(dialog) : dialog.exec();
}

void notice(const TNorvPrintRun &run, const QString &text)
{
    if (run.Notice)
        run.Notice(text);
    else
        MdMessageDlg(text, mtInformation, QlMbSet(mbOK), 0);
}

} // namespace

// The dialog's choices are copied into the printout the form owns, then the unit list is built,
// then the pages are counted. The order matters: GenerateMList works from the IDs set before it,
// and a count of 0 ends the command before the preview is shown.
void NorvPrintDaily(QWidget *owner, TNorvNav *nav, const TNorvPrintRun &run)
{
    TNorvOptPrnDailyDialog dialog(owner);
    dialog.SourceNav = nav;
    if (runModal(run, dialog) != QDialog::Accepted)
        return;
    TNorvPrintDailyForm form(owner);
    TNorvDailyPrintout &p = form.Printout();
    p.GroupID = dialog.GroupList->ID();
    p.Mammo1ID = dialog.Mammo1List->ID();
    p.Mammo2ID = dialog.Mammo2List->ID();
    p.MonthDate = dialog.Month->date();
    p.WithArtefacts = dialog.QLCheckBox1->isChecked();
    p.GenerateMList();
    if (p.CalcPageCount() == 0) {
        notice(run, GetL2SubText(11965, NorvPrnDate(p.FromDate()), NorvPrnDate(p.ToDate())));
        return;
    }
    runModal(run, form);
}

// Keeps the order of NorvPrintDaily but can find nothing in two ways: an empty year list gives
// text 11967, a chosen year without pages gives text 11966 with that year. The second can happen
// because the list is a plain range over all units: with tests in 2019 and 2021, 2020 is offered
// too.
void NorvPrintMonthly(QWidget *owner, TNorvNav *nav, const TNorvPrintRun &run)
{
    TNorvOptPrnMonthlyDialog dialog(owner);
    dialog.SourceNav = nav;
    if (runModal(run, dialog) != QDialog::Accepted)
        return;
    // No year to choose: the units have no monthly test at all.
    if (dialog.Year() == 0) {
        notice(run, GetLText(11967));
        return;
    }
    TNorvPrintMonthlyForm form(owner);
    TNorvMonthlyPrintout &p = form.Printout();
    p.GroupID = dialog.GroupList->ID();
    p.Mammo1ID = dialog.Mammo1List->ID();
    p.Mammo2ID = dialog.Mammo2List->ID();
    p.SetYear(dialog.Year());
    p.GenerateMList();
    if (p.CalcPageCount() == 0) {
        notice(run, GetLSubText(11966, QString::number(dialog.Year())));
        return;
    }
    runModal(run, form);
}

} // namespace Norv
