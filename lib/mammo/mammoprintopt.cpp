// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoprintopt.h"

#include "calendarweek.h"

#include "qldialogsettings.h"
#include "qlnavigator.h"
#include "qlrecorddialogs.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "qldateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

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

QLabel *TQlOptPrnDialog::TaggedLabel(QWidget *parent, const char *name, int tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("tag", tag);
    return label;
}

QDateEdit *TQlOptPrnDialog::SavedPicker(QWidget *parent, const char *name, const char *valueName)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    QlSetupDateEdit(picker);
    picker->setDate(QDate::currentDate());
    picker->setProperty("SaveToRegistry", true);
    picker->setProperty("RegValueName", QString::fromLatin1(valueName));
    return picker;
}

QCheckBox *TQlOptPrnDialog::SavedCheck(QWidget *parent, const char *name, int tag, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", tag);
    box->setProperty("SaveToRegistry", true);
    box->setProperty("RegValueName", QString::fromLatin1(name));
    return box;
}

TQlOptPrnDialog::TQlOptPrnDialog(const TQlOptPrnModule &module, const QString &section, int helpContext,
                                 const Tags &tags, QWidget *owner)
    : QDialog(owner), m_module(module), m_section(section), m_helpContext(helpContext)
{
    setProperty("tag", tags.form);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    GroupBox1 = new QGroupBox(QStringLiteral(" Bereich "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setProperty("tag", tags.range);
    Label1 = TaggedLabel(GroupBox1, "Label1", tags.group, QStringLiteral("Gruppe"));
    Label2 = TaggedLabel(GroupBox1, "Label2", tags.from, QStringLiteral("von Anlage"));
    Label3 = TaggedLabel(GroupBox1, "Label3", tags.to, QStringLiteral("bis Anlage"));
    GroupList = new TQlRangeList(GroupBox1);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    Mammo1List = new TQlRangeList(GroupBox1);
    Mammo1List->setObjectName(QStringLiteral("Mammo1List"));
    Mammo2List = new TQlRangeList(GroupBox1);
    Mammo2List->setObjectName(QStringLiteral("Mammo2List"));
    m_grid = new QGridLayout(GroupBox1);
    m_grid->addWidget(Label1, 0, 0);
    m_grid->addWidget(GroupList, 0, 1);
    m_grid->addWidget(Label2, 1, 0);
    m_grid->addWidget(Mammo1List, 1, 1);
    m_grid->addWidget(Label3, 2, 0);
    m_grid->addWidget(Mammo2List, 2, 1);

    Button1 = new QPushButton(QStringLiteral("Drucken"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setProperty("tag", tags.print);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Abbruch"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setProperty("tag", tags.cancel);
    Button3 = new QPushButton(QStringLiteral("Hilfe"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setProperty("tag", 426);
    connect(Button1, &QPushButton::clicked, this, &TQlOptPrnDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &TQlOptPrnDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] { QlShowDialogHelp(m_module.Lang, m_helpContext); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    m_body = new QVBoxLayout(this);
    m_body->addWidget(GroupBox1);
    m_body->addLayout(buttons);
}

TQlOptPrnDialog::~TQlOptPrnDialog() = default;

void TQlOptPrnDialog::AddOptions(QWidget *options)
{
    m_body->insertWidget(1, options);
}

void TQlOptPrnDialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TQlOptPrnDialog::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    QlTranslateDialog(m_module.Lang, this);
    // The from-date of the printout is kept once printed; before that it
    // starts at the oldest test of the unit shown, where the module says. A
    // month picker starts on the current month instead.
    QDateEdit *fromDate = nullptr;
    for (QDateEdit *picker : findChildren<QDateEdit *>())
        if (picker->property("RegValueName").toString() == QLatin1String("fromDate")
            && !picker->property("monthPicker").toBool())
            fromDate = picker;
    bool fromDateSaved = false;
    if (fromDate && m_module.SettingsPath) {
        QlRegistry settings;
        fromDateSaved = settings.openKeyReadOnly(m_module.SettingsPath(m_section))
                        && settings.valueExists(QStringLiteral("fromDate"));
    }
    if (m_module.SettingsPath)
        QlReadDialogSettings(this, m_module.SettingsPath(m_section));
    AfterSettings();
    if (m_module.CreateNav)
        m_nav = m_module.CreateNav(SourceNav);
    if (!m_nav)
        return;
    m_nav->SetOnDataChange([this](TQlNavigator *, int level) { DataChange(level); });
    DataChange(0);
    DataChange(1);
    if (fromDate && !fromDateSaved && m_module.OldestTestDate && m_nav->Record(1)) {
        const int32_t unit = m_nav->Record(1)->ID();
        const double oldest = unit > 0 ? m_module.OldestTestDate(unit) : -1.0;
        if (oldest >= 0)
            fromDate->setDate(QlTDateTime::toDate(oldest));
    }
}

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
    Label4 = TaggedLabel(GroupBox1, "Label4", 194, QStringLiteral("Monat/Jahr"));
    Month = SavedPicker(GroupBox1, "Month", "fromDate");
    Month->setProperty("monthPicker", true);
    QlSetupMonthEdit(Month);
    RangeGrid()->addWidget(Label4, 3, 0);
    RangeGrid()->addWidget(Month, 3, 1);
    // Whatever day is picked, the sheet is the whole month.
    connect(Month, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        const QDate first = QlFirstOfMonth(date);
        if (first != date)
            Month->setDate(first);
    });

    GroupBox2 = new QGroupBox(QStringLiteral(" Optionen "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setProperty("tag", 197);
    QLCheckBox1 = SavedCheck(GroupBox2, "QLCheckBox1", 198, QStringLiteral("Beschreibung der Artefakte"));
    QLCheckBox2 = SavedCheck(GroupBox2, "QLCheckBox2", 199, QStringLiteral("Farbige Graphen"));
    QLCheckBox3 = SavedCheck(GroupBox2, "QLCheckBox3", 475, QStringLiteral("Graphen der FV"));
    auto *layout = new QVBoxLayout(GroupBox2);
    layout->addWidget(QLCheckBox1);
    layout->addWidget(QLCheckBox2);
    layout->addWidget(QLCheckBox3);
    AddOptions(GroupBox2);
    Month->setDate(QlFirstOfMonth(QDate::currentDate()));
}

void TQlOptPrnMonthDialog::accept()
{
    Month->setDate(QlFirstOfMonth(Month->date()));
    TQlOptPrnDialog::accept();
}
