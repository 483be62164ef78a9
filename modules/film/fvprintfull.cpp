// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintfull.h"

#include "fvcurve.h"
#include "fvdialogsettings.h"
#include "fvexportdialog.h"
#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprintcurve.h"
#include "fvprocs.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "qldatetext.h"
#include "ui_fvprintfull.h"

#include <QApplication>
#include <QCheckBox>
#include "qldateedit.h"
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace Korv {


// ---------------------------------------------------------------------------
// TFVPrintFullForm

TFVPrintFullForm::TFVPrintFullForm(QWidget *owner)
    : TFVPrintForm(owner), m_printout(std::make_unique<TFVFullPrintout>())
{
    setObjectName(QStringLiteral("FVPrintFullForm"));
    setWindowTitle(QStringLiteral("Druckvorschau - vollständige Daten"));
    setProperty("tag", 1720);
}

// The combination list is built at the first count and not in the constructor, because the
// printout gets its selection from ApplyTo only after the form exists. Later counts reuse the
// list.
int TFVPrintFullForm::CalcPageCount()
{
    TFVHourglass cursor;
    if (!m_built) {
        m_built = true;
        m_printout->BuildCombList();
    }
    return m_printout->CalcPageCount();
}

void TFVPrintFullForm::PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing)
{
    // Progress is reported only for pages sent to the printer, not for those drawn in the preview.
    // The total is the printout's own page count.
    if (printing)
        PageProgress(pageNo, m_printout->PageCount());
    m_printout->PrintPage(canvas, pageNo);
}

// ---------------------------------------------------------------------------
// TFVOptPrnDataDialog

TFVOptPrnDataDialog::TFVOptPrnDataDialog(QWidget *owner) : QDialog(owner)
{
    setProperty("HelpContext", HelpContext);
    FVDialogFrame(this);

    Ui::TFVOptPrnDataDialog form;
    form.setupUi(this);
    GroupList = form.GroupList;
    Comb1List = form.Comb1List;
    Comb2List = form.Comb2List;
    fromDatePicker = form.fromDatePicker;
    toDatePicker = form.toDatePicker;
    FVSetupDatePicker(fromDatePicker);
    FVSetupDatePicker(toDatePicker);
    GroupBox1 = form.GroupBox1;
    // The array is indexed from 1 so that an index equals the number in the box's name;
    // CheckChanged and ApplyTo rely on this.
    CheckBox[1] = form.CheckBox1;
    CheckBox[2] = form.CheckBox2;
    CheckBox[3] = form.CheckBox3;
    CheckBox[4] = form.CheckBox4;
    CheckBox[5] = form.CheckBox5;
    CheckBox[6] = form.CheckBox6;
    CheckBox[7] = form.CheckBox7;
    CheckBox[8] = form.CheckBox8;
    CheckBox[9] = form.CheckBox9;
    CheckBox[10] = form.CheckBox10;
    // The index is captured by value, so each box reports its own number after the loop has ended.
    for (int i = 1; i <= 10; ++i)
        connect(CheckBox[i], &QCheckBox::toggled, this, [this, i] { CheckChanged(i); });
    Button1 = form.Button1;
    Button2 = form.Button2;
    Button3 = form.Button3;
    FVConnectButtonRow(this, Button1, Button2, Button3, HelpContext);

    // The lists are filled each time they are about to drop down, so they follow the navigator's
    // current position, for instance after another group was chosen.
    connect(GroupList, &TQlLevelList::BeforeDropDown, this, [this] { FillList(GroupList, dlGroup); });
    connect(Comb1List, &TQlLevelList::BeforeDropDown, this, [this] { FillList(Comb1List, dlComb); });
    connect(Comb2List, &TQlLevelList::BeforeDropDown, this, [this] { FillList(Comb2List, dlComb); });
    connect(GroupList, &TQlLevelList::Chosen, this, [this](int32_t id) { ChooseGroup(id); });
}

TFVOptPrnDataDialog::~TFVOptPrnDataDialog() = default;

// Keeps boxes 2 and 3 dependent on box 1. Clearing 1 clears both; checking 2 or 3 checks 1.
// Clearing 2 or 3 leaves 1 alone.
void TFVOptPrnDataDialog::CheckChanged(int index)
{
    if (m_reentry)
        return;
    // setChecked emits toggled at once and so calls this method again; the flag makes those nested
    // calls return without effect.
    m_reentry = true;
    if (index == 1 && !CheckBox[1]->isChecked()) {
        CheckBox[2]->setChecked(false);
        CheckBox[3]->setChecked(false);
    } else if ((index == 2 || index == 3) && CheckBox[index]->isChecked()) {
        CheckBox[1]->setChecked(true);
    }
    m_reentry = false;
}

// A change of combination sets both ends of the range to the same record, so the range starts as a
// single combination until the user picks another end.
void TFVOptPrnDataDialog::DataChange(TFVDataLevel level)
{
    if (level == dlGroup) {
        GroupList->SetCurrent(m_nav->GroupRec()->DisplayName(), m_nav->GroupID());
    } else if (level == dlComb) {
        Comb1List->SetCurrent(m_nav->CombRec()->DisplayName(), m_nav->CombID());
        Comb2List->SetCurrent(m_nav->CombRec()->DisplayName(), m_nav->CombID());
    }
}

void TFVOptPrnDataDialog::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        // While the flag is set, CheckChanged does nothing, so the stored box states are restored
        // as they were saved, whatever order they are read in.
        m_reentry = true;
        FVTranslate(this);
        // The answer is kept until the end of the set-up, because the default start date needs the
        // combination that DataChange(dlComb) puts into Comb1List.
        const bool fromDateSaved = FVFromDateSaved(QStringLiteral("OptPrnFull"));
        ReadDialogSettings(this, QStringLiteral("OptPrnFull"));
        // The dialog moves a navigator of its own, so choosing a group here does not move the
        // caller's.
        m_nav = TFVNav::CopyOrNew(m_sourceNav);
        m_nav->SetOnDataChange([this](TFVNav *, TFVDataLevel level) { DataChange(level); });
        // The handler serves later changes; these two calls show the starting position.
        DataChange(dlGroup);
        DataChange(dlComb);
        if (!fromDateSaved)
            FVStartAtOldestTest(this, Comb1List->CurrentID());
        m_reentry = false;
    }
    QDialog::showEvent(event);
}

void TFVOptPrnDataDialog::FillList(TQlLevelList *list, TFVDataLevel level)
{
    // The entry shown stays what it was until the user picks another.
    if (m_nav)
        FVFillRangeList(list, *m_nav, level, TFVMissingEntry::Kept);
}

// Moves the navigator only. The combination lists follow when it reports the change through
// DataChange.
void TFVOptPrnDataDialog::ChooseGroup(int32_t id)
{
    if (m_nav)
        m_nav->GotoID(dlGroup, id);
}

void TFVOptPrnDataDialog::accept()
{
    WriteDialogSettings(this, QStringLiteral("OptPrnFull"));
    QDialog::accept();
}

// Takes the IDs from the entries the lists show, so a list the user never opened still gives the
// navigator's record. Must run before the printout's first page count, which builds the
// combination list.
void TFVOptPrnDataDialog::ApplyTo(TFVFullPrintout &printout) const
{
    printout.GroupID = GroupList->CurrentID();
    printout.FirstCombID = Comb1List->CurrentID();
    printout.LastCombID = Comb2List->CurrentID();
    printout.FromDate = fromDatePicker->date();
    printout.ToDate = toDatePicker->date();
    printout.CombData = CheckBox[1]->isChecked();
    printout.NomValues = CheckBox[2]->isChecked();
    printout.NomCurve = CheckBox[3]->isChecked();
    printout.StepCurve = CheckBox[5]->isChecked();
    printout.LargeCurves = CheckBox[6]->isChecked();
    printout.Notes = CheckBox[8]->isChecked();
    printout.Coloured = CheckBox[9]->isChecked();
    printout.OneBlockPerPage = CheckBox[10]->isChecked();
}

// The order matters: the source navigator is set before the dialog is shown, since showEvent reads
// it, and the choices are applied before the preview starts counting pages. Cancelling the dialog
// creates no preview.
void FVPrintFull(QWidget *owner, const TFVNav *nav)
{
    TFVOptPrnDataDialog dialog(owner);
    dialog.SetSourceNav(nav);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TFVPrintFullForm form(owner);
    dialog.ApplyTo(form.Printout());
    form.exec();
}

} // namespace Korv
