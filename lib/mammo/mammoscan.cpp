// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoscan.h"

#include "denso.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qldateedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

// ---------------------------------------------------------------------------
// TQlNewScanDialog

TQlNewScanDialog::TQlNewScanDialog(TTextFn text, QWidget *parent) : QDialog(parent)
{
    auto tr = [&text](int id, const char *german) {
        const QString g = QString::fromUtf8(german);
        return text ? text(id, g) : g;
    };
    auto tagged = [](QWidget *w, const char *name, int tag) {
        w->setObjectName(QString::fromLatin1(name));
        w->setProperty("tag", tag);
    };
    setObjectName(QStringLiteral("NewScanDialog"));
    setProperty("tag", 503);
    setProperty("helpContext", 20025);
    setWindowTitle(tr(503, "Scanergebnis"));
    setModal(true);

    Label1 = new QLabel(tr(3, "Mammoanlage"), this);
    tagged(Label1, "Label1", 3);
    MammoList = new TQlLevelList(this);
    MammoList->setObjectName(QStringLiteral("MammoList"));
    RadioButton1 = new QRadioButton(tr(459, "Messung als Referenzmessung zuweisen"), this);
    tagged(RadioButton1, "RadioButton1", 459);
    Label2 = new QLabel(tr(4, "Bezugswert"), this);
    tagged(Label2, "Label2", 4);
    NomList = new TQlLevelList(this);
    NomList->setObjectName(QStringLiteral("NomList"));
    RadioButton2 = new QRadioButton(tr(460, "neue Tagesmessung anlegen"), this);
    tagged(RadioButton2, "RadioButton2", 460);
    RadioButton2->setChecked(true);
    Label3 = new QLabel(tr(105, "Datum"), this);
    tagged(Label3, "Label3", 105);
    QLDateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    QLDateTimePicker1->setObjectName(QStringLiteral("QLDateTimePicker1"));
    QLDateTimePicker1->setCalendarPopup(true);
    QlSetupDateEdit(QLDateTimePicker1);
    Label5 = new QLabel(tr(511, "Uhrzeit"), this);
    tagged(Label5, "Label5", 511);
    QLDateTimePicker2 = new QTimeEdit(QTime::currentTime(), this);
    QLDateTimePicker2->setObjectName(QStringLiteral("QLDateTimePicker2"));
    Label11 = new QLabel(tr(296, "Entwicklungsmasch.:"), this);
    tagged(Label11, "Label11", 296);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CheckBox1 = new QCheckBox(tr(480, "21 Stufenkeil automatisch in Filmverarbeitung übernehmen"), this);
    tagged(CheckBox1, "CheckBox1", 480);
    CheckBox1->setChecked(true);
    CheckBox1->setVisible(false);
    RadioButton3 = new QRadioButton(tr(461, "bestehenden Tagesmessung überschreiben"), this);
    tagged(RadioButton3, "RadioButton3", 461);
    Label4 = new QLabel(tr(105, "Datum"), this);
    tagged(Label4, "Label4", 105);
    DailyList = new TQlLevelList(this);
    DailyList->setObjectName(QStringLiteral("DailyList"));
    Button1 = new QPushButton(tr(125, "OK"), this);
    tagged(Button1, "Button1", 125);
    Button1->setDefault(true);
    Button2 = new QPushButton(tr(126, "Abbruch"), this);
    tagged(Button2, "Button2", 126);
    Button3 = new QPushButton(tr(426, "Hilfe"), this);
    tagged(Button3, "Button3", 426);

    // Names must be readable whole: the lists take the width they need.
    for (QComboBox *list : {static_cast<QComboBox *>(MammoList), static_cast<QComboBox *>(NomList),
                            static_cast<QComboBox *>(DailyList), ComboBox1}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setMinimumContentsLength(28);
    }
    auto *grid = new QGridLayout;
    int row = 0;
    grid->addWidget(Label1, row, 0);
    grid->addWidget(MammoList, row++, 1, 1, 3);
    grid->addWidget(RadioButton1, row++, 0, 1, 4);
    grid->addWidget(Label2, row, 0);
    grid->addWidget(NomList, row++, 1, 1, 3);
    grid->addWidget(RadioButton2, row++, 0, 1, 4);
    grid->addWidget(Label3, row, 0);
    grid->addWidget(QLDateTimePicker1, row, 1);
    grid->addWidget(Label5, row, 2);
    grid->addWidget(QLDateTimePicker2, row++, 3);
    grid->addWidget(Label11, row, 0);
    grid->addWidget(ComboBox1, row++, 1, 1, 3);
    grid->addWidget(CheckBox1, row++, 0, 1, 4);
    grid->addWidget(RadioButton3, row++, 0, 1, 4);
    grid->addWidget(Label4, row, 0);
    grid->addWidget(DailyList, row++, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp();
    });
    for (TQlLevelList *list : {MammoList, NomList, DailyList}) {
        connect(list, &TQlLevelList::BeforeDropDown, this, [this, list] { ListBeforeDropDown(list); });
        connect(list, qOverload<int>(&QComboBox::activated), this, [this, list] { ListClick(list); });
    }
    connect(ComboBox1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ComboBox1Change(); });
    for (QRadioButton *radio : {RadioButton1, RadioButton2, RadioButton3})
        connect(radio, &QRadioButton::toggled, this, [this] { ComboBox1Change(); });
}

TQlNewScanDialog::~TQlNewScanDialog()
{
    if (m_nav)
        m_nav->OnDataChange = {};
}

void TQlNewScanDialog::SetNav(TQlScanNav *nav)
{
    if (m_nav)
        m_nav->OnDataChange = {};
    m_nav = nav;
    if (m_nav)
        m_nav->OnDataChange = [this](int level) { NavOnDataChange(level); };
}

void TQlNewScanDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    for (int level = TQlScanNav::slUnit; level <= TQlScanNav::slDaily; ++level)
        NavOnDataChange(level);
    EnableControls();
}

void TQlNewScanDialog::NavOnDataChange(int level)
{
    if (!m_nav)
        return;
    auto show = [this](TQlLevelList *list, int lvl) {
        const QSignalBlocker block(list);
        list->clear();
        if (m_nav->IsValid(lvl))
            list->addItem(m_nav->DisplayName(lvl), m_nav->ID(lvl));
        list->setCurrentIndex(list->count() - 1);
    };
    switch (level) {
    case TQlScanNav::slUnit: {
        show(MammoList, level);
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        const int32_t std = m_nav->StdProcessor();
        for (const TQlScanNav::Processor &p : m_nav->Processors()) {
            ComboBox1->addItem(p.Name, p.ID);
            ComboBox1->setItemData(ComboBox1->count() - 1, p.FVConfID, Qt::UserRole + 1);
            if (p.ID == std)
                ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
        }
        ComboBox1Change();
        break;
    }
    case TQlScanNav::slNom: show(NomList, level); break;
    case TQlScanNav::slDaily: show(DailyList, level); break;
    default: break;
    }
    EnableControls();
}

int TQlNewScanDialog::LevelOf(const TQlLevelList *list) const
{
    return list == MammoList ? TQlScanNav::slUnit : list == NomList ? TQlScanNav::slNom : TQlScanNav::slDaily;
}

void TQlNewScanDialog::ListBeforeDropDown(TQlLevelList *list)
{
    if (!m_nav)
        return;
    const int level = LevelOf(list);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<TQlScanNav::Item> items = m_nav->RangeList(level);
    QApplication::restoreOverrideCursor();
    const QSignalBlocker block(list);
    list->clear();
    for (const TQlScanNav::Item &item : items) {
        list->addItem(item.Caption, item.ID);
        if (item.ID == m_nav->ID(level))
            list->setCurrentIndex(list->count() - 1);
    }
}

void TQlNewScanDialog::ListClick(TQlLevelList *list)
{
    if (m_nav && list->currentIndex() >= 0)
        m_nav->GotoID(LevelOf(list), list->currentData().toInt());
}

void TQlNewScanDialog::EnableControls()
{
    const bool unit = m_nav && m_nav->IsValid(TQlScanNav::slUnit);
    const bool nom = m_nav && m_nav->IsValid(TQlScanNav::slNom);
    const bool daily = nom && m_nav->IsValid(TQlScanNav::slDaily);
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, MammoList, Label1})
        w->setEnabled(unit);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, NomList, RadioButton2, Label3, QLDateTimePicker1,
                                                        QLDateTimePicker2})
        w->setEnabled(nom);
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton3, Label4, DailyList})
        w->setEnabled(daily);
    // A checked destination that no longer applies gives way to the first
    // one that does; with none, OK stays off.
    const QList<QRadioButton *> radios{RadioButton1, RadioButton2, RadioButton3};
    for (QRadioButton *checked : radios) {
        if (!checked->isChecked() || checked->isEnabled())
            continue;
        Button1->setEnabled(false);
        for (QRadioButton *other : radios)
            if (other->isEnabled()) {
                other->setChecked(true);
                Button1->setEnabled(true);
                break;
            }
        break;
    }
}

void TQlNewScanDialog::ComboBox1Change()
{
    const bool linked = ComboBox1->currentIndex() >= 0
                        && ComboBox1->currentData(Qt::UserRole + 1).toInt() > -1;
    CheckBox1->setVisible(m_filmLoaded && linked && RadioButton2->isChecked());
}

TQlScanTarget TQlNewScanDialog::Target() const
{
    if (RadioButton1->isChecked())
        return stReference;
    if (RadioButton2->isChecked())
        return stNewDaily;
    if (RadioButton3->isChecked())
        return stOverwriteDaily;
    return stNone;
}

double TQlNewScanDialog::ActDate() const
{
    const QTime t = QLDateTimePicker2->time();
    return QlTDateTime::fromDate(QLDateTimePicker1->date())
           + (t.msecsSinceStartOfDay() / 86400000.0);
}

int32_t TQlNewScanDialog::ProcessorID() const
{
    return ComboBox1->currentIndex() >= 0 ? ComboBox1->currentData().toInt() : -1;
}

int32_t TQlNewScanDialog::ProcessorFVConfID() const
{
    return ComboBox1->currentIndex() >= 0 ? ComboBox1->currentData(Qt::UserRole + 1).toInt() : -1;
}

bool TQlNewScanDialog::TransferToFilm() const
{
    return CheckBox1->isChecked() && !CheckBox1->isHidden();
}

TQlScanChoice QlScanChoiceOf(const TQlNewScanDialog &dialog)
{
    TQlScanChoice choice;
    choice.Target = dialog.Target();
    if (TQlScanNav *nav = dialog.DlgNav()) {
        choice.UnitID = nav->ID(TQlScanNav::slUnit);
        choice.NomID = nav->ID(TQlScanNav::slNom);
        choice.DailyID = nav->ID(TQlScanNav::slDaily);
    }
    choice.ActDate = dialog.ActDate();
    choice.ProcessorID = dialog.ProcessorID();
    choice.FVConfID = dialog.ProcessorFVConfID();
    choice.TransferToFilm = dialog.TransferToFilm();
    return choice;
}

// ---------------------------------------------------------------------------
// TQlMammoDensoIntake

TQlMammoDensoIntake::TQlMammoDensoIntake() : TQlDensoIntake(false)
{
    Outcome = [this](TOutcome outcome, int kind, const QString &) {
        const bool told = kind == dcDmin || kind == dcLastDens || kind == dcGetSteps || kind == dcError;
        if (told && FrameOutcome)
            FrameOutcome(outcome);
    };
}

bool TQlMammoDensoIntake::HandleEvent(const TQlMessageEvent &event)
{
    if (event.message() != WM_DENSO)
        return false;
    // An open wizard takes every frame as it came, also one that would not
    // parse.
    if (DensoTarget) {
        QlPostMessage(DensoTarget, WM_DENSO, 0, event.lParam(), event.data());
        return true;
    }
    return TQlDensoIntake::HandleEvent(event);
}

bool TQlMammoDensoIntake::ChooseDestination()
{
    TQlScanChoice choice;
    if (!ChooseScan(choice))
        return false;
    if (choice.Target != stNone)
        ScanTarget = choice.Target;
    choice.Target = TQlScanTarget(ScanTarget);
    m_choice = choice;
    return true;
}

bool TQlMammoDensoIntake::StoreStrip(const TQlDensoStrip &strip)
{
    return ScanTarget != stNone && AssignScan && AssignScan(m_choice, strip);
}

void TQlMammoDensoIntake::StripStored(bool, bool baseUsed)
{
    if (baseUsed)
        ScanTarget = stNone;
}

QLineEdit *QlDensityBoxInFocus(const QWidget *window, const QRegularExpression &boxes)
{
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!edit || !window || !window->isAncestorOf(edit) || edit->isReadOnly() || !edit->isEnabled())
        return nullptr;
    return boxes.match(edit->objectName()).hasMatch() ? edit : nullptr;
}
