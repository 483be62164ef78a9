// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoprintopt.h"

#include "calendarweek.h"

#include "qldialogsettings.h"
#include "qlnavigator.h"
#include "qlrecorddialogs.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "qldateedit.h"

#include "ui_mammoprintmonth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

// Supplies the text numbers for the print windows and runs the option dialogs shown before a sheet
// is printed. A dialog's constructor lays out its form, which hands the range widgets to
// TakeRange; the first show event then runs FormShow, which translates the dialog, restores its
// settings and creates its own navigator. That navigator's changes pass through DataChange into
// the disabled range lists. Accepting writes the settings back under the same section path that
// FormShow reads.
TQlPrintTexts QlMammoPrintTexts()
{
    TQlPrintTexts texts;
    texts.CloseTag = 452;
    texts.PageTag = 453;
    texts.OfTag = 454;
    texts.ScaleTag = 455;
    texts.WholePageTag = 412;
    texts.PageWidthTag = 413;
    texts.ProgressCaptionTag = 213;
    texts.ProgressStatusTag = 214;
    texts.ProgressCancelTag = 215;
    texts.ProgressMessageTag = 216;
    return texts;
}

// ---------------------------------------------------------------------------
// TQlRangeList

TQlRangeList::TQlRangeList(QWidget *parent) : QWidget(parent)
{
    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("Box"));
    m_box->setMinimumWidth(220);
    m_box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    // The lists show the range the report covers; it is chosen in the main
    // window, not here.
    setEnabled(false);
}

// Clearing first keeps the list at one entry, which the combo box makes current by itself; Text()
// relies on that. The width follows the name within limits: a hint of 150 gives 220, one of 500
// stays 500, one of 1000 gives 800.
void TQlRangeList::Show(const QString &text, int32_t id)
{
    m_box->clear();
    m_box->addItem(text);
    // The dialog is sized before its lists are filled: widen the list to
    // the name, so that the dialog grows to show it whole.
    m_box->setMinimumWidth(std::clamp(m_box->sizeHint().width(), 220, 800));
    m_id = id;
}

QString TQlRangeList::Text() const
{
    return m_box->currentText();
}

// ---------------------------------------------------------------------------
// TQlOptPrnDialog

void TQlOptPrnDialog::SetUpSavedPicker(TQlDateEdit *picker)
{
    picker->setDate(QDate::currentDate());
}

TQlOptPrnDialog::TQlOptPrnDialog(const TQlOptPrnModule &module, const QString &section, int helpContext,
                                 const Tags &tags, QWidget *owner)
    : QDialog(owner), m_module(module), m_section(section), m_helpContext(helpContext), m_tags(tags)
{
    setProperty("tag", tags.form);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// Must run before the first showing, because FormShow and DataChange use these pointers without
// checking them. The help button's number is fixed here, as Tags has no field for it.
void TQlOptPrnDialog::TakeRange(QGroupBox *range, const std::array<QLabel *, 3> &labels,
                                const std::array<TQlRangeList *, 3> &lists, const std::array<QPushButton *, 3> &buttons)
{
    GroupBox1 = range;
    GroupBox1->setProperty("tag", m_tags.range);
    Label1 = labels[0];
    Label2 = labels[1];
    Label3 = labels[2];
    Label1->setProperty("tag", m_tags.group);
    Label2->setProperty("tag", m_tags.from);
    Label3->setProperty("tag", m_tags.to);
    GroupList = lists[0];
    Mammo1List = lists[1];
    Mammo2List = lists[2];
    Button1 = buttons[0];
    Button2 = buttons[1];
    Button3 = buttons[2];
    Button1->setProperty("tag", m_tags.print);
    Button2->setProperty("tag", m_tags.cancel);
    Button3->setProperty("tag", 426);
    connect(Button1, &QPushButton::clicked, this, &TQlOptPrnDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &TQlOptPrnDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] { QlShowDialogHelp(m_module.Lang, m_helpContext); });
}

TQlOptPrnDialog::~TQlOptPrnDialog() = default;

// Fills the dialog before QDialog handles the event. Later show events get past FormShow without
// effect, so what the user has entered survives hiding and showing again.
void TQlOptPrnDialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TQlOptPrnDialog::FormShow()
{
    if (m_shown)
        return;
    // Set before the work starts, so that a call arriving while it is under way returns at once.
    m_shown = true;
    QlTranslateDialog(m_module.Lang, this);
    // The from-date of the printout is kept once printed; before that it
    // starts at the oldest test of the unit shown, where the module says. A
    // month picker starts on the current month instead.
    TQlDateEdit *fromDate = nullptr;
    for (TQlDateEdit *picker : findChildren<TQlDateEdit *>())
        if (picker->property("RegValueName").toString() == QLatin1String("fromDate")
            && !picker->property("monthPicker").toBool())
            fromDate = picker;
    // Has to be found out before the settings are read: afterwards the picker holds a date either
    // way and no longer tells whether it was stored.
    bool fromDateSaved = false;
    if (fromDate && m_module.SettingsPath) {
        QlRegistry settings;
        fromDateSaved = settings.openKeyReadOnly(m_module.SettingsPath(m_section))
                        && settings.valueExists(QStringLiteral("fromDate"));
    }
    if (m_module.SettingsPath)
        QlReadDialogSettings(this, m_module.SettingsPath(m_section));
    // Comes after the stored values are in place, so a derived dialog can adjust them. Nav() still
    // answers null at this point.
    AfterSettings();
    if (m_module.CreateNav)
        m_nav = m_module.CreateNav(SourceNav);
    // Without a navigator the range lists stay empty with id -1, and the from-date keeps its
    // stored or initial value.
    if (!m_nav)
        return;
    // The navigator already stands on its records when the callback is attached, so both levels
    // are shown once by hand below.
    m_nav->SetOnDataChange([this](TQlNavigator *, int level) { DataChange(level); });
    DataChange(0);
    DataChange(1);
    if (fromDate && !fromDateSaved && m_module.OldestTestDate && m_nav->Record(1)) {
        // A unit that is not stored yet has no tests to ask for: its id -1 gives -1.0, which
        // leaves the picker alone. Day number 0 still counts as a date.
        const int32_t unit = m_nav->Record(1)->ID();
        const double oldest = unit > 0 ? m_module.OldestTestDate(unit) : -1.0;
        if (oldest >= 0)
            fromDate->setDate(QlTDateTime::toDate(oldest));
    }
}

// Both ends of the range show the same unit, since the printout covers just the current one.
// Levels below the unit do not concern the dialog.
void TQlOptPrnDialog::DataChange(int level)
{
    if (!m_nav || level > 1)
        return;
    const TQlDataRecord *rec = m_nav->Record(level);
    if (!rec)
        return;
    if (level == 0) {
        GroupList->Show(rec->DisplayName(), rec->ID());
    } else {
        Mammo1List->Show(rec->DisplayName(), rec->ID());
        Mammo2List->Show(rec->DisplayName(), rec->ID());
    }
}

// Settings are stored on this path only; cancelling goes through reject and leaves the stored
// values as they were.
void TQlOptPrnDialog::accept()
{
    if (m_module.SettingsPath)
        QlWriteDialogSettings(this, m_module.SettingsPath(m_section));
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// TQlOptPrnMonthDialog

TQlOptPrnMonthDialog::TQlOptPrnMonthDialog(const TQlOptPrnModule &module, QWidget *owner)
    : TQlOptPrnDialog(module, QStringLiteral("OptPrnDaily"), 20029, {189, 190, 191, 192, 193, 196, 195}, owner)
{
    // The form object may be local: the widgets belong to the dialog, and only the pointers to
    // them are kept.
    Ui::TQlOptPrnMonthDialog form;
    SetUpForm(form);
    Label4 = form.Label4;
    Month = form.Month;
    GroupBox2 = form.GroupBox2;
    QLCheckBox1 = form.QLCheckBox1;
    QLCheckBox2 = form.QLCheckBox2;
    QLCheckBox3 = form.QLCheckBox3;
    SetUpSavedPicker(Month);
    Month->setKind(TQlDateEdit::Month);
    // Whatever day is picked, the sheet is the whole month.
    connect(Month, &TQlDateEdit::dateChanged, this, [this](const QDate &date) {
        // Setting the date here emits dateChanged again. Picking the 17th sets the 1st, and the
        // second call finds the date equal and stops, so the comparison is what ends the
        // recursion.
        const QDate first = QlFirstOfMonth(date);
        if (first != date)
            Month->setDate(first);
    });
    // The picker got today's date before the handler was connected, so the first day has to be set
    // explicitly.
    Month->setDate(QlFirstOfMonth(QDate::currentDate()));
}

void TQlOptPrnMonthDialog::accept()
{
    // Must come before the base accept, which writes the picker's date to the settings.
    Month->setDate(QlFirstOfMonth(Month->date()));
    TQlOptPrnDialog::accept();
}
