// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprinttable.h"

#include "fvdialogsettings.h"
#include "fvexportdialog.h"
#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "qldatetext.h"
#include "ui_fvprinttable.h"

#include <QHash>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include "qldateedit.h"
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace Korv {


// ---------------------------------------------------------------------------
// TFVPrintTabForm

TFVPrintTabForm::TFVPrintTabForm(QWidget *owner)
    : TFVReportForm(owner)
{
    setObjectName(QStringLiteral("FVPrintTabForm"));
    setWindowTitle(QStringLiteral("Druckvorschau - Tabelle"));
    setProperty("tag", 582);
}

TFVPrintTabForm::~TFVPrintTabForm() = default;

// Everything here derives from the printout's fields, above all TableType, so FVPrintTable fills
// them in before it calls exec. Later calls return at once and do not take up a changed TableType.
void TFVPrintTabForm::Prepare()
{
    if (m_prepared)
        return;
    // Set before the work, so that a call arriving while this one still runs also returns at once.
    m_prepared = true;
    m_printout->RowsPerPage = TFVTablePrintout::RowsPerPageOf(m_printout->TableType);
    SetReportOrientation(TFVTablePrintout::IsLandscape(m_printout->TableType) ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
    m_printout->GenerateCList();
    // The preview is told last, when rows per page, orientation and the list are all settled.
    FVPrintFrame1->PrintPreview1->PrinterChanged(false);
}

int TFVPrintTabForm::CalcPageCount()
{
    // A local object that lives until the return, so it spans the whole count.
    TFVHourglass busy;
    return m_printout->CalcPageCount();
}

// ---------------------------------------------------------------------------
// TFVOptPrnTableDialog

TFVOptPrnTableDialog::TFVOptPrnTableDialog(QWidget *owner) : QDialog(owner)
{
    setProperty("HelpContext", HelpContext);
    FVDialogFrame(this);

    // The form object only holds pointers and goes away with the constructor. The widgets
    // themselves are children of the dialog, so the pointers copied into the members stay valid as
    // long as the dialog does.
    Ui::TFVOptPrnTableDialog form;
    form.setupUi(this);
    GroupBox1 = form.GroupBox1;
    Label1 = form.Label1;
    GroupList = form.GroupList;
    Label2 = form.Label2;
    Comb1List = form.Comb1List;
    Label3 = form.Label3;
    Comb2List = form.Comb2List;
    Label4 = form.Label4;
    fromDatePicker = form.fromDatePicker;
    Label5 = form.Label5;
    toDatePicker = form.toDatePicker;
    FVSetupDatePicker(fromDatePicker);
    FVSetupDatePicker(toDatePicker);
    Label6 = form.Label6;
    ComboBox1 = form.ComboBox1;
    // The features by the names the calculation options give them.
    for (int i = 0; i < ComboBox1->count(); ++i)
        ComboBox1->setItemText(i, FVLText(118 + i, ComboBox1->itemText(i)));

    GroupBox2 = form.GroupBox2;
    RadioButton1 = form.RadioButton1;
    RadioButton2 = form.RadioButton2;
    RadioButton3 = form.RadioButton3;
    RadioButton4 = form.RadioButton4;
    RadioButton5 = form.RadioButton5;
    RadioButton6 = form.RadioButton6;
    RadioButton7 = form.RadioButton7;
    for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6,
                            RadioButton7}) {
        // Changing the choice fires toggled twice, once for the button switched off and once for
        // the one switched on. Reacting only to the second updates the dialog once per change.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                UpdateVisibility();
        });
    }
    // Types without a table of their own stay hidden.
    RadioButton4->hide();
    // RadioButton4 and RadioButton7 stand for types 5 and 3 in TableType. With RadioButton7 hidden
    // the user cannot pick type 3, the one type for which UpdateVisibility shows ComboBox1.
    RadioButton7->hide();

    GroupBox3 = form.GroupBox3;
    CheckBox1 = form.CheckBox1;
    CheckBox2 = form.CheckBox2;
    CheckBox2->hide();
    RadioButton8 = form.RadioButton8;
    RadioButton9 = form.RadioButton9;
    GroupBox3->hide();

    Button1 = form.Button1;
    Button2 = form.Button2;
    Button3 = form.Button3;
    FVConnectButtonRow(this, Button1, Button2, Button3, HelpContext);

    // The lists are filled just before they drop down, not in advance, so the configuration lists
    // offer what fits the navigator's position at that moment.
    connect(GroupList, &TQlLevelList::BeforeDropDown, this, [this] { FillList(GroupList, dlGroup); });
    connect(Comb1List, &TQlLevelList::BeforeDropDown, this, [this] { FillList(Comb1List, dlComb); });
    connect(Comb2List, &TQlLevelList::BeforeDropDown, this, [this] { FillList(Comb2List, dlComb); });
    // Choosing a group moves the dialog's navigator; the configuration
    // lists follow through its data-change event.
    connect(GroupList, &TQlLevelList::Chosen, this, [this](int32_t id) {
        if (m_nav)
            m_nav->GotoID(dlGroup, id);
    });
    // setupUi ran before the connections were made, so a button it checked never reached the
    // handler. The first state is therefore set by hand.
    UpdateVisibility();
}

TFVOptPrnTableDialog::~TFVOptPrnTableDialog() = default;

// The first showing restores the settings and builds the navigator. This cannot happen in the
// constructor, because the caller sets SourceNav only afterwards. Later showings keep the dialog's
// state.
void TFVOptPrnTableDialog::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FVTranslate(this);
        // Asked before the settings are read and used at the very end: a stored from date is kept,
        // otherwise FVStartAtOldestTest supplies the start.
        const bool fromDateSaved = FVFromDateSaved(QStringLiteral("OptPrnTable"));
        ReadDialogSettings(this, QStringLiteral("OptPrnTable"));
        // Settles the visibility for the restored type even when restoring it changed no button
        // and so fired no signal.
        UpdateVisibility();
        m_nav = TFVNav::CopyOrNew(SourceNav);
        m_nav->SetOnDataChange([this](TFVNav *, TFVDataLevel level) {
            if (level == dlGroup || level == dlComb)
                SetLists(level);
        });
        // The callback reports only later moves of the navigator, so the lists get their first
        // entries by hand.
        SetLists(dlGroup);
        SetLists(dlComb);
        // Must follow SetLists(dlComb), which gives Comb1List the configuration whose ID is passed
        // on here.
        if (!fromDateSaved)
            FVStartAtOldestTest(this, Comb1List->CurrentID());
    }
    QDialog::showEvent(event);
}

// Any level other than dlGroup is handled as the configuration level; the data-change callback
// lets only these two through.
void TFVOptPrnTableDialog::SetLists(TFVDataLevel level)
{
    if (level == dlGroup) {
        GroupList->SetCurrent(m_nav->GroupRec()->DisplayName(), m_nav->GroupID());
    } else {
        // Both ends of the range get the same configuration, so a new group starts with a range of
        // one. Choosing in either list does not move the navigator, so afterwards the ends can be
        // set apart until the navigator changes again.
        Comb1List->SetCurrent(m_nav->CombRec()->DisplayName(), m_nav->CombID());
        Comb2List->SetCurrent(m_nav->CombRec()->DisplayName(), m_nav->CombID());
    }
}

void TFVOptPrnTableDialog::FillList(TQlLevelList *list, TFVDataLevel level)
{
    if (m_nav)
        FVFillRangeList(list, *m_nav, level, TFVMissingEntry::First);
}

uint8_t TFVOptPrnTableDialog::TableType() const
{
    // Stays 0 when no button is checked; UpdateVisibility then shows the dates but not the feature
    // choice.
    uint8_t type = 0;
    // The codes do not follow the button numbers: RadioButton1 gives 2 and RadioButton2 gives 1.
    // Other code compares the codes, so a new button needs its pair here.
    const std::pair<QRadioButton *, uint8_t> map[] = {{RadioButton1, 2}, {RadioButton2, 1}, {RadioButton3, 4},
                                                      {RadioButton4, 5}, {RadioButton5, 6}, {RadioButton6, 7},
                                                      {RadioButton7, 3}};
    for (const auto &[button, code] : map)
        if (button->isChecked())
            type = code;
    return type;
}

void TFVOptPrnTableDialog::UpdateVisibility()
{
    const uint8_t type = TableType();
    // Types 1 and 2 take no date range. RadioButton3, for example, gives type 4, so the pickers
    // show and the feature choice stays hidden. Hidden pickers keep their dates, and FVPrintTable
    // passes these on all the same.
    const bool dates = type != 1 && type != 2;
    const bool feature = type == 3;
    for (QWidget *w : std::initializer_list<QWidget *>{Label4, Label5, fromDatePicker, toDatePicker})
        w->setVisible(dates);
    Label6->setVisible(feature);
    ComboBox1->setVisible(feature);
}

void TFVOptPrnTableDialog::accept()
{
    // Settings are written only on this path, so cancelling the dialog leaves the stored ones as
    // they were.
    WriteDialogSettings(this, QStringLiteral("OptPrnTable"));
    QDialog::accept();
}

// ---------------------------------------------------------------------------

void FVPrintTable(QWidget *owner, const TFVNav *nav)
{
    TFVOptPrnTableDialog dialog(owner);
    // Needed before exec, since the first showing copies the navigator from here.
    dialog.SourceNav = nav;
    if (dialog.exec() != QDialog::Accepted)
        return;
    TFVPrintTabForm form(owner);
    // A reference to the printout inside the form, so the assignments below act on what the
    // preview prints. They must be complete before form.exec(), because Prepare runs only once.
    TFVTablePrintout &printout = form.Printout();
    printout.GroupID = dialog.GroupList->CurrentID();
    printout.Comb1ID = dialog.Comb1List->CurrentID();
    printout.Comb2ID = dialog.Comb2List->CurrentID();
    printout.FromDate = QlTDateTime::fromDate(dialog.fromDatePicker->date());
    printout.ToDate = QlTDateTime::fromDate(dialog.toDatePicker->date());
    DbgDebugMsgS(QString::number(printout.GroupID));
    printout.TableType = dialog.TableType();
    form.exec();
}

} // namespace Korv
