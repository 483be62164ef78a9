// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoscan.h"

#include "denso.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qldateedit.h"
#include "ui_mammoscan.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

#include <cmath>

// ---------------------------------------------------------------------------
// TQlNewScanDialog

TQlNewScanDialog::TQlNewScanDialog(TTextFn text, QWidget *parent) : QDialog(parent)
{
    // The form object dies with this constructor; the controls are children of the dialog and live
    // on, so the members keep pointers to them without owning them.
    Ui::TQlNewScanDialog form;
    form.setupUi(this);
    Label1 = form.Label1;
    MammoList = form.MammoList;
    RadioButton1 = form.RadioButton1;
    Label2 = form.Label2;
    NomList = form.NomList;
    RadioButton2 = form.RadioButton2;
    Label3 = form.Label3;
    QLDateTimePicker1 = form.QLDateTimePicker1;
    Label5 = form.Label5;
    QLDateTimePicker2 = form.QLDateTimePicker2;
    Label11 = form.Label11;
    ComboBox1 = form.ComboBox1;
    CheckBox1 = form.CheckBox1;
    RadioButton3 = form.RadioButton3;
    Label4 = form.Label4;
    DailyList = form.DailyList;
    Button1 = form.Button1;
    Button2 = form.Button2;
    Button3 = form.Button3;
    // The module's texts replace the form's German ones at once.
    if (text) {
        setWindowTitle(text(property("tag").toInt(), windowTitle()));
        // Only the form's captions carry numbers (not, say, a date popup's buttons).
        for (QLabel *label : findChildren<QLabel *>())
            if (const int tag = label->property("tag").toInt())
                label->setText(text(tag, label->text()));
        for (QAbstractButton *button : findChildren<QAbstractButton *>())
            if (const int tag = button->property("tag").toInt())
                button->setText(text(tag, button->text()));
    }
    // A new scan is proposed for today and now.
    QLDateTimePicker1->setDate(QDate::currentDate());
    QLDateTimePicker2->setTime(QTime::currentTime());
    // Shown by ComboBox1Change only when the strip can go to film processing.
    CheckBox1->setVisible(false);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp();
    });
    for (TQlLevelList *list : {MammoList, NomList, DailyList}) {
        connect(list, &TQlLevelList::BeforeDropDown, this, [this, list] { ListBeforeDropDown(list); });
        // activated reports the user's choices alone, so refilling a list does not move the
        // navigator.
        connect(list, qOverload<int>(&QComboBox::activated), this, [this, list] { ListClick(list); });
    }
    connect(ComboBox1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ComboBox1Change(); });
    for (QRadioButton *radio : {RadioButton1, RadioButton2, RadioButton3})
        connect(radio, &QRadioButton::toggled, this, [this] { ComboBox1Change(); });
}

// The navigator's callback captures this dialog, so it is cleared here; a navigator that goes
// first must be taken off with SetNav(nullptr).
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
    // Attaching fills nothing by itself; showEvent or the navigator's next call does that.
    if (m_nav)
        m_nav->OnDataChange = [this](int level) { NavOnDataChange(level); };
}

void TQlNewScanDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first show alone loads the lists from here; a dialog shown again keeps what the user
    // left there.
    if (m_shown)
        return;
    m_shown = true;
    for (int level = TQlScanNav::slUnit; level <= TQlScanNav::slDaily; ++level)
        NavOnDataChange(level);
    // NavOnDataChange returns at once without a navigator; this call then still disables the
    // destinations.
    EnableControls();
}

void TQlNewScanDialog::NavOnDataChange(int level)
{
    if (!m_nav)
        return;
    // Puts just the navigator's current record in the list, or nothing if that level has no valid
    // one; the whole range is fetched when the list drops down. With one entry count() - 1 is 0,
    // with none it is -1, no selection.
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
        // addItem makes the first entry current before its configuration id is stored below, so a
        // signal sent then would find none. ComboBox1Change is therefore called once the list is
        // complete.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        // If the standard processor is not among them, the first entry stays selected.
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
    // Opening the list must not move the navigator: signals stay blocked and its current record is
    // selected again among the new entries.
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
    // This moves the navigator and leaves the lists alone; they are refreshed when it calls back
    // through OnDataChange.
    if (m_nav && list->currentIndex() >= 0)
        m_nav->GotoID(LevelOf(list), list->currentData().toInt());
}

void TQlNewScanDialog::EnableControls()
{
    const bool unit = m_nav && m_nav->IsValid(TQlScanNav::slUnit);
    const bool nom = m_nav && m_nav->IsValid(TQlScanNav::slNom);
    // The daily level counts only together with a valid slNom, whatever the navigator says of it
    // alone.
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
                // With RadioButton3 checked and the daily level invalid, a valid unit moves the
                // check to RadioButton1. Setting it also fires toggled, so ComboBox1Change updates
                // the film check box.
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
    // Hiding the box does not uncheck it, which is why TransferToFilm tests both states.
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
    // The day number carries the time as a fraction of 86400000 milliseconds: 18:00 is 64800000 ms
    // and adds 0.75.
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
    // isHidden tells whether ComboBox1Change hid the box itself. isVisible would also be false
    // once the dialog has closed, and the user's tick would be lost.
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
    // Passes outcomes on to FrameOutcome for these four kinds and drops the rest. FrameOutcome is
    // tested at the call, so it may be set later or left empty.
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
    // A refused choice leaves ScanTarget and m_choice untouched.
    if (!ChooseScan(choice))
        return false;
    // A choice without a target keeps the earlier one. With ScanTarget at stNewDaily and stNone
    // chosen, m_choice gets stNewDaily together with the ids and date of the new choice.
    if (choice.Target != stNone)
        ScanTarget = choice.Target;
    choice.Target = TQlScanTarget(ScanTarget);
    m_choice = choice;
    return true;
}

bool TQlMammoDensoIntake::StoreStrip(const TQlDensoStrip &strip)
{
    // Without a target or an AssignScan handler the strip is refused; otherwise it goes to the
    // destination ChooseDestination kept in m_choice.
    return ScanTarget != stNone && AssignScan && AssignScan(m_choice, strip);
}

void TQlMammoDensoIntake::StripStored(bool, bool baseUsed)
{
    // After this StoreStrip refuses strips until ChooseDestination sets a target again; m_choice
    // itself is not cleared.
    if (baseUsed)
        ScanTarget = stNone;
}

QLineEdit *QlDensityBoxInFocus(const QWidget *window, const std::function<bool(const QString &name)> &isDensity)
{
    // With no focused widget, or one of another kind, the cast gives null. isAncestorOf stays
    // within one window, so a box in a separate dialog does not count.
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!edit || !window || !window->isAncestorOf(edit) || edit->isReadOnly() || !edit->isEnabled())
        return nullptr;
    return isDensity(edit->objectName()) ? edit : nullptr;
}

bool QlEnterFocusedDensity(QWidget *window, int hundredths, const std::function<bool(const QString &name)> &isDensity,
                           const std::function<bool(const QString &name, int hundredths)> &enter,
                           const std::function<void()> &moveOn)
{
    QLineEdit *box = QlDensityBoxInFocus(window, isDensity);
    // enter may refuse the value; moveOn is then not queued and the caller gets false.
    if (!box || !enter(box->objectName(), hundredths))
        return false;
    // Queued, so that moveOn runs from the event loop after the current event is done; if window
    // is destroyed first, the call is dropped.
    if (moveOn)
        QMetaObject::invokeMethod(window, moveOn, Qt::QueuedConnection);
    return true;
}
