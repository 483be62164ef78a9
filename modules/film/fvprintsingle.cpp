// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintsingle.h"

#include "datechart.h"
#include "fvcurve.h"
#include "fvdialogsettings.h"
#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvprintcurve.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qlmetcanvas.h"
#include "qldatetext.h"
#include "ui_fvprintsingle.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <cmath>

namespace Korv {


// ---------------------------------------------------------------------------
// TFVPrintSingleForm

TFVPrintSingleForm::TFVPrintSingleForm(QWidget *owner)
    : TFVReportForm(owner)
{
    setObjectName(QStringLiteral("FVPrintSingleForm"));
    setWindowTitle(QStringLiteral("Druckvorschau - Einzelmessung"));
    setProperty("tag", 581);
}

// Does its work once, however often it is called, so laying out pages before the first showing
// does no harm. The list is generated before the preview is notified, so it is ready if that leads
// to a page count.
void TFVPrintSingleForm::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    m_printout->GenerateSList();
    FVPrintFrame1->PrintPreview1->PrinterChanged(false);
}

// Builds nothing itself and relies on Prepare having generated the list first.
int TFVPrintSingleForm::CalcPageCount()
{
    return m_printout->PageCount();
}

// ---------------------------------------------------------------------------
// TFVOptPrnSingleDialog

TFVOptPrnSingleDialog::TFVOptPrnSingleDialog(QWidget *owner) : QDialog(owner)
{
    setProperty("HelpContext", HelpContext);
    FVDialogFrame(this);

    // Needed during setup only: the widgets belong to the dialog, and the members keep the
    // pointers to them.
    Ui::TFVOptPrnSingleDialog form;
    form.setupUi(this);
    GroupBox1 = form.GroupBox1;
    Label2 = form.Label2;
    Single1List = form.Single1List;
    Label3 = form.Label3;
    Single2List = form.Single2List;
    QLCheckBox1 = form.QLCheckBox1;
    QLCheckBox2 = form.QLCheckBox2;
    Button1 = form.Button1;
    Button2 = form.Button2;
    Button3 = form.Button3;
    FVConnectButtonRow(this, Button1, Button2, Button3, HelpContext);

    connect(Single1List, &TQlLevelList::BeforeDropDown, this, [this] { FillList(Single1List); });
    connect(Single2List, &TQlLevelList::BeforeDropDown, this, [this] { FillList(Single2List); });
}

TFVOptPrnSingleDialog::~TFVOptPrnSingleDialog() = default;

void TFVOptPrnSingleDialog::showEvent(QShowEvent *event)
{
    // Later showings skip this and keep the user's picks. The navigator must exist before
    // SetLists, which reads its current record without a test.
    if (!m_shown) {
        m_shown = true;
        FVTranslate(this);
        ReadDialogSettings(this, QStringLiteral("OptPrnSingle"));
        m_nav = TFVNav::CopyOrNew(SourceNav);
        m_nav->SetOnDataChange([this](TFVNav *, TFVDataLevel level) {
            // Changes at other levels do not touch the lists.
            if (level == dlSingle)
                SetLists();
        });
        SetLists();
    }
    QDialog::showEvent(event);
}

// Both ends start at the navigator's current measurement, so accepting the dialog unchanged passes
// the same id as first and last.
void TFVOptPrnSingleDialog::SetLists()
{
    Single1List->SetCurrent(m_nav->SingleRec()->DisplayName(), m_nav->SingleID());
    Single2List->SetCurrent(m_nav->SingleRec()->DisplayName(), m_nav->SingleID());
}

void TFVOptPrnSingleDialog::FillList(TQlLevelList *list)
{
    // Before the first showing there is no navigator yet, and the list stays as it is.
    if (m_nav)
        FVFillRangeList(list, *m_nav, dlSingle, TFVMissingEntry::First);
}

void TFVOptPrnSingleDialog::accept()
{
    // Written before the dialog closes and only on acceptance; cancelling does not come through
    // here.
    WriteDialogSettings(this, QStringLiteral("OptPrnSingle"));
    QDialog::accept();
}

// ---------------------------------------------------------------------------

void FVPrintSingles(QWidget *owner, const TFVNav *nav)
{
    TFVOptPrnSingleDialog dialog(owner);
    dialog.SourceNav = nav;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The preview form is created only once the options are accepted. Its printout is filled
    // through the reference before exec, because the first showing runs Prepare, which generates
    // the list of measurements.
    TFVPrintSingleForm form(owner);
    TFVSinglePrintout &printout = form.Printout();
    printout.FromID = dialog.Single1List->CurrentID();
    printout.ToID = dialog.Single2List->CurrentID();
    printout.LargeCurve = dialog.QLCheckBox1->isChecked();
    form.exec();
}

} // namespace Korv
