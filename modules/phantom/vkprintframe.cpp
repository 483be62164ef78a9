// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkprintframe.h"

#include "datechart.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkdialogsettings.h"
#include "vkeditdialogs.h"
#include "vkexport.h"
#include "vknav.h"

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
#include <cmath>

namespace Varm {

TQlPrintTexts VKPrintTexts()
{
    TQlPrintTexts texts;
    texts.CloseTag = 452;
    texts.PageTag = 453;
    texts.OfTag = 454;
    texts.ScaleTag = 455;
    texts.WholePageTag = 412;
    texts.PageWidthTag = 413;
    // The module's progress window texts ("Fortschritt", " Status ",
    // "Abbruch", " Meldung ").
    texts.ProgressCaptionTag = 213;
    texts.ProgressStatusTag = 214;
    texts.ProgressCancelTag = 215;
    texts.ProgressMessageTag = 216;
    return texts;
}

TVKPrintFrame::TVKPrintFrame(QWidget *parent) : TQlPrintFrame(VKPrintTexts(), parent)
{
    setObjectName(QStringLiteral("VKPrintFrame1"));
}

void TVKPrintFrame::Translate()
{
    if (LC)
        LC->TranslateControls(this);
}

TVKPrintForm::TVKPrintForm(QWidget *owner) : TQlPrintForm(VKPrintTexts(), LC, owner, new TVKPrintFrame)
{
}

TVKPrintFrame *TVKPrintForm::VKPrintFrame1() const
{
    return static_cast<TVKPrintFrame *>(PrintFrame());
}

void VKPrintChart(TDateChart &chart, QlMetCanvas &canvas, const TVKChartPlace &place, bool coloured)
{
    // A pen is never thinner than one dot.
    const auto pix = [&canvas](double mm) { return std::max(1, int(std::lround(canvas.xToPix(mm)))); };
    const QRectF dev = canvas.ToDevice(0, place.top, place.right, place.bottom);
    chart.SetBounds({int(std::lround(dev.left())), int(std::lround(dev.top())), int(std::lround(dev.right())),
                     int(std::lround(dev.bottom()))});
    chart.SetBorder(
        {int(std::lround(canvas.xToPix(place.leftBorder))), int(std::lround(canvas.yToPix(place.topBorder))), 0, 0});
    chart.SetXStep(canvas.xToPix(place.xStep));
    chart.SetXStartValue(0);
    chart.SetDataPointSize(std::max(1, int(std::lround(canvas.yToPix(0.45)))));
    chart.SetAxisPen(TChartLine(Qt::black, pix(0.25)));
    chart.SetGridPen(TChartLine(Qt::gray, pix(0.15)));
    chart.SetTargetPen(TChartLine(coloured ? QColor(0, 128, 0) : QColor(Qt::black), pix(0.15)));
    chart.SetLimitPen(TChartLine(coloured ? QColor(Qt::red) : QColor(Qt::black), pix(0.15)));
    chart.SetFont(QlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400));
    if (TChartGraph *graph = chart.Graph(0))
        graph->SetGraphPen(TChartLine(coloured ? QColor(Qt::blue) : QColor(Qt::black), pix(0.25)));
    chart.RecalcLimits();
    chart.Print(canvas.Target());
}

QDate VKFirstOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : date;
}

// ---------------------------------------------------------------------------
// TVKRangeList

TVKRangeList::TVKRangeList(QWidget *parent) : QWidget(parent)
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

void TVKRangeList::Show(const QString &text, int32_t id)
{
    m_box->clear();
    m_box->addItem(text);
    // The dialog is sized before its lists are filled: widen the list to
    // the name, so that the dialog grows to show it whole.
    m_box->setMinimumWidth(std::clamp(m_box->sizeHint().width(), 220, 800));
    m_id = id;
}

QString TVKRangeList::Text() const
{
    return m_box->currentText();
}

// ---------------------------------------------------------------------------
// TVKOptPrnDialog

namespace {

QLabel *tagged(QWidget *parent, const char *name, int tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("tag", tag);
    return label;
}

QDateEdit *savedPicker(QWidget *parent, const char *name, const char *valueName)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setDate(QDate::currentDate());
    picker->setProperty("SaveToRegistry", true);
    picker->setProperty("RegValueName", QString::fromLatin1(valueName));
    return picker;
}

QCheckBox *savedCheck(QWidget *parent, const char *name, int tag, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", tag);
    box->setProperty("SaveToRegistry", true);
    box->setProperty("RegValueName", QString::fromLatin1(name));
    return box;
}

} // namespace

TVKOptPrnDialog::TVKOptPrnDialog(const QString &section, int helpContext, const Tags &tags, QWidget *owner)
    : QDialog(owner), m_section(section), m_helpContext(helpContext)
{
    setProperty("tag", tags.form);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    GroupBox1 = new QGroupBox(QStringLiteral(" Bereich "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setProperty("tag", tags.range);
    Label1 = tagged(GroupBox1, "Label1", tags.group, QStringLiteral("Gruppe"));
    Label2 = tagged(GroupBox1, "Label2", tags.from, QStringLiteral("von Anlage"));
    Label3 = tagged(GroupBox1, "Label3", tags.to, QStringLiteral("bis Anlage"));
    GroupList = new TVKRangeList(GroupBox1);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    Mammo1List = new TVKRangeList(GroupBox1);
    Mammo1List->setObjectName(QStringLiteral("Mammo1List"));
    Mammo2List = new TVKRangeList(GroupBox1);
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
    connect(Button1, &QPushButton::clicked, this, &TVKOptPrnDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &TVKOptPrnDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] { VKShowHelp(m_helpContext); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    m_body = new QVBoxLayout(this);
    m_body->addWidget(GroupBox1);
    m_body->addLayout(buttons);
}

TVKOptPrnDialog::~TVKOptPrnDialog() = default;

void TVKOptPrnDialog::AddOptions(QWidget *options)
{
    m_body->insertWidget(1, options);
}

void TVKOptPrnDialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TVKOptPrnDialog::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    if (LC)
        LC->TranslateControls(this);
    // The from-date of the printout is kept once printed; before that it
    // starts at the oldest test of the unit shown, not at today.
    QDateEdit *fromDate = nullptr;
    for (QDateEdit *picker : findChildren<QDateEdit *>())
        if (picker->property("RegValueName").toString() == QLatin1String("fromDate"))
            fromDate = picker;
    bool fromDateSaved = false;
    if (fromDate) {
        QlRegistry settings;
        fromDateSaved = settings.openKeyReadOnly(TDialogSettings::KeyPath(m_section))
                        && settings.valueExists(QStringLiteral("fromDate"));
    }
    ReadDialogSettings(this, m_section);
    m_nav = SourceNav ? std::make_unique<TVKNav>(SourceNav) : std::make_unique<TVKNav>(QStringLiteral("QuilDB"));
    m_nav->SetOnDataChange([this](TVKNav *, TVKDataLevel level) { DataChange(level); });
    DataChange(dlGroup);
    DataChange(dlMammo);
    if (fromDate && !fromDateSaved) {
        const int32_t unit = m_nav->MammoRec()->ID();
        const double oldest = unit > 0 ? VKOldestTestDate(QStringLiteral("QuilDB"), {{unit, QString()}}) : -1.0;
        if (oldest >= 0)
            fromDate->setDate(QlTDateTime::toDate(oldest));
    }
}

void TVKOptPrnDialog::DataChange(int level)
{
    if (!m_nav)
        return;
    if (level == dlGroup) {
        GroupList->Show(m_nav->GroupRec()->DisplayName(), m_nav->GroupRec()->ID());
    } else if (level == dlMammo) {
        const TVKMammo *unit = m_nav->MammoRec();
        Mammo1List->Show(unit->DisplayName(), unit->ID());
        Mammo2List->Show(unit->DisplayName(), unit->ID());
    }
}

void TVKOptPrnDialog::accept()
{
    WriteDialogSettings(this, m_section);
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// TVKOptPrnDailyDialog

TVKOptPrnDailyDialog::TVKOptPrnDailyDialog(QWidget *owner)
    : TVKOptPrnDialog(QStringLiteral("OptPrnDaily"), 20029, {189, 190, 191, 192, 193, 196, 195}, owner)
{
    setObjectName(QStringLiteral("VKOptPrnDailyDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Formblatt Tägliche Überprüfung"));
    Label4 = tagged(GroupBox1, "Label4", 194, QStringLiteral("Monat/Jahr"));
    Month = savedPicker(GroupBox1, "Month", "fromDate");
    RangeGrid()->addWidget(Label4, 3, 0);
    RangeGrid()->addWidget(Month, 3, 1);
    // Whatever day is picked, the sheet is the whole month.
    connect(Month, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        const QDate first = VKFirstOfMonth(date);
        if (first != date)
            Month->setDate(first);
    });

    GroupBox2 = new QGroupBox(QStringLiteral(" Optionen "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setProperty("tag", 197);
    QLCheckBox1 = savedCheck(GroupBox2, "QLCheckBox1", 198, QStringLiteral("Beschreibung der Artefakte"));
    QLCheckBox2 = savedCheck(GroupBox2, "QLCheckBox2", 199, QStringLiteral("Farbige Graphen"));
    QLCheckBox3 = savedCheck(GroupBox2, "QLCheckBox3", 475, QStringLiteral("Graphen der FV"));
    auto *layout = new QVBoxLayout(GroupBox2);
    layout->addWidget(QLCheckBox1);
    layout->addWidget(QLCheckBox2);
    layout->addWidget(QLCheckBox3);
    AddOptions(GroupBox2);
    Month->setDate(VKFirstOfMonth(QDate::currentDate()));
}

void TVKOptPrnDailyDialog::accept()
{
    Month->setDate(VKFirstOfMonth(Month->date()));
    TVKOptPrnDialog::accept();
}

// ---------------------------------------------------------------------------
// TVKOptPrnWeeklyDialog, TVKOptPrnNotesDialog

TVKOptPrnWeeklyDialog::TVKOptPrnWeeklyDialog(QWidget *owner)
    : TVKOptPrnWeeklyDialog(QStringLiteral("OptPrnWeekly"), 20030, {200, 201, 202, 203, 204, 208, 207}, true, owner)
{
    setObjectName(QStringLiteral("VKOptPrnWeeklyDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Formblatt Wöchentliche Überprüfung"));
}

TVKOptPrnWeeklyDialog::TVKOptPrnWeeklyDialog(const QString &section, int helpContext, const Tags &tags,
                                             bool withOptions, QWidget *owner)
    : TVKOptPrnDialog(section, helpContext, tags, owner)
{
    Label4 = tagged(GroupBox1, "Label4", 205, QStringLiteral("von"));
    Label5 = tagged(GroupBox1, "Label5", 206, QStringLiteral("bis"));
    fromDatePicker = savedPicker(GroupBox1, "fromDatePicker", "fromDate");
    toDatePicker = savedPicker(GroupBox1, "toDatePicker", "toDate");
    RangeGrid()->addWidget(Label4, 3, 0);
    RangeGrid()->addWidget(fromDatePicker, 3, 1);
    RangeGrid()->addWidget(Label5, 4, 0);
    RangeGrid()->addWidget(toDatePicker, 4, 1);
    if (withOptions) {
        GroupBox2 = new QGroupBox(QStringLiteral(" Optionen "), this);
        GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
        GroupBox2->setProperty("tag", 209);
        QLCheckBox2 = savedCheck(GroupBox2, "QLCheckBox2", 210, QStringLiteral("Farbige Graphen"));
        auto *layout = new QVBoxLayout(GroupBox2);
        layout->addWidget(QLCheckBox2);
        AddOptions(GroupBox2);
    }
}

TVKOptPrnNotesDialog::TVKOptPrnNotesDialog(QWidget *owner)
    : TVKOptPrnWeeklyDialog(QStringLiteral("OptPrnNotes"), 20030, {477, 201, 202, 203, 204, 208, 207}, false, owner)
{
    setObjectName(QStringLiteral("VKOptPrnNotesDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Notizen"));
    resize(474, 202);
}

} // namespace Varm
