// SPDX-License-Identifier: LicenseRef-Proprietary
// The month sheet's windows: its print preview and the option dialogs that
// start it.
#include "fvprintmonth.h"

#include "fvdialogsettings.h"
#include "fveditdialogs.h"
#include "fvexportdialog.h"
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "printpreview.h"
#include "qldateedit.h"
#include "qlnumberinput.h"
#include "qlregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Korv {

// Takes the month sheet from its option dialog to the print preview. FVExecPrintMonth runs the
// dialog, which browses on a navigator of its own, and on acceptance passes the chosen ids, month,
// count and features as plain values to FVPrintMonth. That function writes them into the form's
// printout and shows the form. They have to be there before exec, because the first page count
// builds the configuration list and later counts reuse it. The range dialog supplies the group and
// configuration lists; the month dialog derived from it adds the remaining choices and stores them
// on acceptance.
TFVPrintMonthForm::TFVPrintMonthForm(QWidget *owner)
    : TFVReportForm(owner)
{
    setWindowTitle(QStringLiteral("Druckvorschau - Monatsformblatt"));
    setProperty("tag", 1771);
    TPrintPreview *preview = FVPrintFrame1->PrintPreview1;
    // pageLayout() returns a copy, so the new orientation reaches the printer only when the layout
    // is set back.
    QPageLayout layout = preview->Printer().pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    preview->Printer().setPageLayout(layout);
}

TFVPrintMonthForm::~TFVPrintMonthForm() = default;

int TFVPrintMonthForm::CalcPageCount()
{
    // The list is built on the first count and then kept, so changing the printout's group or
    // range afterwards does not rebuild it. The flag is set before the call, so a count nested in
    // the build would not start a second one.
    if (!m_listBuilt) {
        m_listBuilt = true;
        m_printout->BuildCombList();
    }
    return m_printout->PageCount();
}

void FVPrintMonth(QWidget *owner, int32_t groupId, int32_t comb1Id, int32_t comb2Id, const QDate &month, int months,
                  int f1, int f2, int f3, bool averaged, bool textSheet)
{
    TFVPrintMonthForm form(owner);
    TFVMonthPrintout &p = form.Printout();
    p.GroupID = groupId;
    p.Comb1ID = comb1Id;
    p.Comb2ID = comb2Id;
    p.StartMonth = month;
    // A count below 1 is raised to 1, so 0 or -3 still prints one month. The upper limit is not
    // applied here; it belongs to the dialog's edit box.
    p.Months = std::max(1, months);
    p.Features[0] = f1;
    p.Features[1] = f2;
    p.Features[2] = f3;
    p.Averaged = averaged;
    p.TextSheet = textSheet;
    form.exec();
}

// ---------------------------------------------------------------------------
// Option dialogs

TFVOptPrnRangeDialog::TFVOptPrnRangeDialog(QWidget *owner)
    : TFVSelectDialogBase(owner)
{
    GroupList = new TQlLevelList(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    Comb1List = new TQlLevelList(this);
    Comb1List->setObjectName(QStringLiteral("Comb1List"));
    Comb2List = new TQlLevelList(this);
    Comb2List->setObjectName(QStringLiteral("Comb2List"));
    // The items are loaded at each drop-down rather than once, so the configuration lists can
    // follow a group chosen in the meantime.
    connect(GroupList, &TQlLevelList::BeforeDropDown, this, [this] { FillList(GroupList, dlGroup); });
    connect(Comb1List, &TQlLevelList::BeforeDropDown, this, [this] { FillList(Comb1List, dlComb); });
    connect(Comb2List, &TQlLevelList::BeforeDropDown, this, [this] { FillList(Comb2List, dlComb); });
    // A group moves the navigator, which resets both configuration lists;
    // a configuration is only noted in its list.
    connect(GroupList, &TQlLevelList::Chosen, this, [this](int32_t id) { Choose(dlGroup, id); });
    Button1->setText(QStringLiteral("Drucken"));
    Button1->setProperty("tag", 1632);
    Button2->setProperty("tag", 289);
}

// Uses rows 0 to 2, so a derived dialog adds its own rows from 3 on. The grid has no parent yet;
// the layout it is added to takes ownership.
QGridLayout *TFVOptPrnRangeDialog::RangeGrid()
{
    auto *grid = new QGridLayout;
    auto label = [this](const char *name, int tag, const QString &text) {
        return FVLabel(this, name, tag, text);
    };
    grid->addWidget(label("Label1", 92, QStringLiteral("Gruppe")), 0, 0);
    grid->addWidget(GroupList, 0, 1);
    grid->addWidget(label("Label2", 1623, QStringLiteral("von Konfiguration")), 1, 0);
    grid->addWidget(Comb1List, 1, 1);
    grid->addWidget(label("Label3", 1624, QStringLiteral("bis Konfiguration")), 2, 0);
    grid->addWidget(Comb2List, 2, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

QLayout *TFVOptPrnRangeDialog::ButtonRow()
{
    auto *row = new QHBoxLayout;
    // The stretch comes first and pushes both buttons to the right edge.
    row->addStretch(1);
    row->addWidget(Button1);
    row->addWidget(Button2);
    return row;
}

// Both ends of the range get the navigator's current configuration, so after a change of group the
// range starts out as that single configuration. Other levels leave the lists alone.
void TFVOptPrnRangeDialog::DataChange(TFVDataLevel level)
{
    if (level == dlGroup) {
        GroupList->SetCurrent(Nav()->GroupRec()->DisplayName(), Nav()->GroupID());
    } else if (level == dlComb) {
        Comb1List->SetCurrent(Nav()->CombRec()->DisplayName(), Nav()->CombID());
        Comb2List->SetCurrent(Nav()->CombRec()->DisplayName(), Nav()->CombID());
    }
}

// Shows the navigator's starting position by calling the change handler directly, as if both
// levels had just moved.
void TFVOptPrnRangeDialog::Prepare()
{
    DataChange(dlGroup);
    DataChange(dlComb);
}

namespace {

QCheckBox *savedCheck(QWidget *parent, const char *name, int tag, const QString &text, bool checked, bool saved)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", tag);
    // The object name doubles as the name of the stored value. Without saved, the box carries
    // neither property, as with CheckBox10.
    if (saved) {
        box->setProperty("SaveToRegistry", true);
        box->setProperty("RegValueName", QString::fromLatin1(name));
    }
    box->setChecked(checked);
    return box;
}

} // namespace

// The stored name can differ from the object name: the picker "Month" is kept as "fromDate".
TQlDateEdit *FVSavedDatePicker(QWidget *parent, const char *name, const char *valueName)
{
    TQlDateEdit *picker = FVDatePicker(parent, name);
    picker->setProperty("SaveToRegistry", true);
    picker->setProperty("RegValueName", QString::fromLatin1(valueName));
    return picker;
}

TFVOptPrnMonthDialog::TFVOptPrnMonthDialog(QWidget *owner)
    : TFVOptPrnRangeDialog(owner)
{
    setObjectName(QStringLiteral("FVOptPrnMonthDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Monatsformblatt"));
    setProperty("tag", 1620);

    Month = FVSavedDatePicker(this, "Month", "fromDate");
    Month->setKind(TQlDateEdit::Month);
    Month->setDate(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // Only the month counts: the day stays 1.
    connect(Month, &TQlDateEdit::dateChanged, this, [this](const QDate &d) {
        // Setting the date may raise dateChanged again, but the day is then 1 and the test ends
        // the chain: 17 May becomes 1 May, and the second call does nothing.
        if (d.day() != 1)
            Month->setDate(QDate(d.year(), d.month(), 1));
    });
    Edit1 = new QLineEdit(QStringLiteral("1"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Whole months from 1; a century of months is more than any database
    // holds and keeps the preview's list of sheets within reach. A box left
    // empty or at 0 goes back to the count it held.
    QlNumberEdit(Edit1, TQlNumberRule::Whole(1, MaxMonthCount));
    QComboBox **boxes[3] = {&ComboBox1, &ComboBox2, &ComboBox3};
    for (int s = 0; s < 3; ++s) {
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("ComboBox%1").arg(s + 1));
        for (int i = 0; i < 9; ++i)
            box->addItem(GetLText(118 + i), i);
        // Qt selects the first item added to an empty box; -1 takes that back, so no feature
        // counts as chosen until Prepare sets one.
        box->setCurrentIndex(-1);
        // Connected after the items and the index are set, and this order matters: UpdateOk reads
        // all three boxes, and those not yet created are still null while the loop runs.
        connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
        *boxes[s] = box;
    }
    CheckBox10 = savedCheck(this, "CheckBox10", 1630, QStringLiteral("Daten zusätzlich als Text"), true, false);
    QLCheckBox1 = savedCheck(this, "QLCheckBox1", 1631, QStringLiteral("Werte gemittelt"), true, true);

    QGridLayout *grid = RangeGrid();
    grid->addWidget(FVLabel(this, "Label4", 1625, QStringLiteral("Monat/Jahr")), 3, 0);
    grid->addWidget(Month, 3, 1);
    grid->addWidget(FVLabel(this, "Label5", 1626, QStringLiteral("Anzahl Monate")), 4, 0);
    grid->addWidget(Edit1, 4, 1);
    grid->addWidget(FVLabel(this, "Label6", 1627, QStringLiteral("1. Merkmal")), 5, 0);
    grid->addWidget(ComboBox1, 5, 1);
    grid->addWidget(FVLabel(this, "Label7", 1628, QStringLiteral("2. Merkmal")), 6, 0);
    grid->addWidget(ComboBox2, 6, 1);
    grid->addWidget(FVLabel(this, "Label8", 1629, QStringLiteral("3. Merkmal")), 7, 0);
    grid->addWidget(ComboBox3, 7, 1);
    grid->addWidget(CheckBox10, 8, 0, 1, 2);
    grid->addWidget(QLCheckBox1, 9, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow());
    // The three boxes still stand at -1 here, so the dialog starts with Button1 disabled.
    UpdateOk();
}

void TFVOptPrnMonthDialog::Prepare()
{
    // Asked before the settings are read, but used only at the end: FVStartAtOldestTest needs the
    // id that the base Prepare puts into Comb1List.
    const bool fromDateSaved = FVFromDateSaved(QStringLiteral("OptPrnMonth"));
    ReadDialogSettings(this, QStringLiteral("OptPrnMonth"));
    QlRegistry reg;
    reg.openKey(TDialogSettings::KeyPath(QStringLiteral("OptPrnMonth")), true);
    // The feature boxes are stored as list indexes, apart from the other settings. The defaults 0,
    // 2 and 3 stand for features 1, 3 and 4.
    ComboBox1->setCurrentIndex(reg.readInteger(QStringLiteral("Combo1"), 0));
    ComboBox2->setCurrentIndex(reg.readInteger(QStringLiteral("Combo2"), 2));
    ComboBox3->setCurrentIndex(reg.readInteger(QStringLiteral("Combo3"), 3));
    // A stored index outside the list leaves a box at -1. The second box then takes the last entry
    // but one and the third the last: with nine entries, indexes 7 and 8, which are features 8 and
    // 9.
    if (ComboBox2->currentIndex() < 0 && ComboBox2->count() > 1)
        ComboBox2->setCurrentIndex(ComboBox2->count() - 2);
    if (ComboBox3->currentIndex() < 0 && ComboBox3->count() >= 1)
        ComboBox3->setCurrentIndex(ComboBox3->count() - 1);
    TFVOptPrnRangeDialog::Prepare();
    if (!fromDateSaved)
        FVStartAtOldestTest(this, Comb1List->CurrentID());
    UpdateOk();
}

// Requires a choice in each box, since FeatureNo cannot tell an empty one: its missing data reads
// as 0 and would come out as feature 1.
void TFVOptPrnMonthDialog::UpdateOk()
{
    Button1->setEnabled(ComboBox1->currentIndex() >= 0 && ComboBox2->currentIndex() >= 0
                        && ComboBox3->currentIndex() >= 0);
}

int TFVOptPrnMonthDialog::MonthCount() const
{
    return int(QlEditUnits(Edit1, 1, 1));
}

// Selectors 0 and 1 mean the first two boxes, any other value the third. The item data counts from
// 0, so the entry at index 4 gives feature 5.
int TFVOptPrnMonthDialog::FeatureNo(int selector) const
{
    const QComboBox *box = selector == 0 ? ComboBox1 : selector == 1 ? ComboBox2 : ComboBox3;
    return box->currentData().toInt() + 1;
}

void TFVOptPrnMonthDialog::accept()
{
    const QDate d = Month->date();
    Month->setDate(QDate(d.year(), d.month(), 1));
    // Settings are written on acceptance, so cancelling the dialog does not store its choices.
    WriteDialogSettings(this, QStringLiteral("OptPrnMonth"));
    QlRegistry reg;
    reg.openKey(TDialogSettings::KeyPath(QStringLiteral("OptPrnMonth")), true);
    // These are indexes 0 to 8, as Prepare reads them back, not the feature numbers 1 to 9 that
    // FeatureNo returns.
    reg.writeInteger(QStringLiteral("Combo1"), ComboBox1->currentIndex());
    reg.writeInteger(QStringLiteral("Combo2"), ComboBox2->currentIndex());
    reg.writeInteger(QStringLiteral("Combo3"), ComboBox3->currentIndex());
    TFVOptPrnRangeDialog::accept();
}

void FVExecPrintMonth(QWidget *owner, const TFVNav *nav)
{
    TFVOptPrnMonthDialog dialog(owner);
    dialog.SetStartNav(nav);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The values are read from the widgets after exec has returned, which works because the dialog
    // is a local object that still exists. The last two arguments are both bool and easy to swap:
    // QLCheckBox1 is averaged, CheckBox10 is textSheet.
    FVPrintMonth(owner, dialog.GroupList->CurrentID(), dialog.Comb1List->CurrentID(), dialog.Comb2List->CurrentID(),
                 dialog.Month->date(), dialog.MonthCount(), dialog.FeatureNo(0), dialog.FeatureNo(1),
                 dialog.FeatureNo(2), dialog.QLCheckBox1->isChecked(), dialog.CheckBox10->isChecked());
}

} // namespace Korv
