// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvscandialog.h"

#include "denso.h"
#include "fvdialogsettings.h"
#include "fveditdialogs.h"
#include "fvnav.h"
#include "fvselectdialogs.h"
#include "qldecimal.h"
#include "qlexception.h"
#include "qlhostapi.h"
#include "qlmoduleprocs.h"
#include "qltdatetime.h"
#include "ui_fvnewscandialog.h"
#include "ui_fvsinglenamedialog.h"

#include <QButtonGroup>
#include <QPushButton>
#include "qldateedit.h"
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

namespace Korv {

namespace {

// Section of the module's dialog settings that keeps the scan dialog's
// pickers.
const QString SettingsSection = QStringLiteral("NewScanDiag");

} // namespace

// ---------------------------------------------------------------------------
// TFVNewScanDialog

TFVNewScanDialog::TFVNewScanDialog(QWidget *owner) : QDialog(owner)
{
    // Only a carrier of pointers: setupUi makes the widgets children of the dialog, so the
    // pointers copied below stay valid after form is gone.
    Ui::TFVNewScanDialog form;
    form.setupUi(this);
    FVDialogFrame(this);

    m_label[0] = nullptr;
    m_label[1] = form.Label1;
    m_label[2] = form.Label2;
    m_label[3] = form.Label3;
    m_label[4] = form.Label4;
    m_label[5] = form.Label5;
    m_label[6] = form.Label6;
    m_label[7] = form.Label7;
    m_combList = form.CombList;
    m_nomList = form.NomList;
    m_actList = form.ActList;
    m_singleList = form.SingleList;
    // All four lists share one pair of handlers. The list pointer is captured by value, and
    // LevelOf turns it back into a navigator level.
    for (TQlLevelList *l : {m_combList, m_nomList, m_actList, m_singleList}) {
        connect(l, &TQlLevelList::BeforeDropDown, this, [this, l] { ListBeforeDropDown(l); });
        connect(l, &TQlLevelList::Chosen, this, [this, l](int32_t id) { ListClick(l, id); });
    }

    m_radio[0] = form.RadioButton1;
    m_radio[1] = form.RadioButton2;
    m_radio[2] = form.RadioButton3;
    m_radio[3] = form.RadioButton4;
    m_radio[4] = form.RadioButton5;
    // The group keeps the five buttons mutually exclusive even where the form gives them different
    // parents. Its ids run one above the m_radio index.
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i)
        group->addButton(m_radio[i], i + 1);

    // FormCreate: a new measurement is proposed for today and now.
    m_date = form.QLDateTimePicker1;
    m_time = form.QLDateTimePicker2;
    FVSetupDatePicker(m_date);
    m_time->setTime(QTime::currentTime());
    m_name = form.Edit1;

    FVConnectButtonRow(this, form.Button1, form.Button2, form.Button3, 10032);

    // Translated once, when created: what the caller puts into the controls
    // afterwards (the proposed name) stays.
    FVTranslate(this);
}

TFVNewScanDialog::~TFVNewScanDialog()
{
    // The callback captures this dialog, so it is cut before the navigator goes; nothing reported
    // during its destruction can reach the dialog.
    if (m_nav)
        m_nav->SetOnDataChange(nullptr);
    m_nav.reset();
}

void TFVNewScanDialog::SetProposal(TFVScanMode mode)
{
    // Indexed by mode, giving the m_radio index: smComb (3) checks button 0, smNewAct (1) checks
    // button 1. It must stay the inverse of the table in Mode(). The range test below keeps a
    // value outside the enum from reading past the array.
    static const int radioOf[6] = {-1, 1, 2, 0, 3, 4};
    const int index = mode >= smNone && mode <= smSingle ? radioOf[mode] : -1;
    if (index < 0) {
        for (QRadioButton *radio : m_radio) {
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
        return;
    }
    m_radio[index]->setChecked(true);
}

TFVScanMode TFVNewScanDialog::Mode() const
{
    static const TFVScanMode modes[5] = {smComb, smNewAct, smAct, smNewSingle, smSingle};
    for (int i = 0; i < 5; ++i)
        if (m_radio[i]->isChecked())
            return modes[i];
    // With no button checked the choice carries smNone, which FVAssignScan answers with false.
    return smNone;
}

TFVScanChoice TFVNewScanDialog::Choice() const
{
    TFVScanChoice choice;
    choice.Mode = Mode();
    // The ids of all levels are taken whatever the mode; FVAssignScan picks those its mode needs.
    // Before the first show there is no navigator, and the ids stay at -1, which no destination
    // accepts.
    if (m_nav) {
        choice.CombID = m_nav->CombID();
        choice.NomID = m_nav->NomID();
        choice.ActID = m_nav->ActID();
        choice.SingleID = m_nav->SingleID();
    }
    choice.ActDate = FVDayAndTime(m_date->date(), m_time->time());
    choice.SingleName = m_name->text();
    return choice;
}

void TFVNewScanDialog::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not reset the lists and the focus while the user is working.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFVNewScanDialog::FormShow()
{
    // Made at the first show, so the caller may set source and proposal in either order
    // beforehand. A later show keeps the navigator and the position the user left it at.
    if (!m_nav) {
        m_nav = TFVNav::CopyOrNew(m_source);
        m_nav->SetOnDataChange([this](TFVNav *, TFVDataLevel level) { NavOnDataChange(level); });
    }
    // The callback was attached after the navigator had been set up, so the lists are given their
    // first contents by hand.
    for (TFVDataLevel level : {dlComb, dlNom, dlAct, dlSingle})
        NavOnDataChange(level);
    EnableControls();
    // Runs after the controls are settled, because EnableControls may have moved the check to
    // another button.
    for (QRadioButton *radio : m_radio)
        if (radio->isChecked())
            radio->setFocus();
}

void TFVNewScanDialog::done(int result)
{
    // accept() and reject() both end up here; only an accepted dialog writes its settings.
    if (result == QDialog::Accepted)
        WriteDialogSettings(this, SettingsSection);
    QDialog::done(result);
}

void TFVNewScanDialog::NavOnDataChange(TFVDataLevel level)
{
    if (!m_nav)
        return;
    switch (level) {
    case dlComb:
        // Shows just the current record; the full list is fetched when it drops down, in
        // ListBeforeDropDown.
        m_combList->SetCurrent(m_nav->CombRec()->DisplayName(), m_nav->CombID());
        break;
    case dlNom:
        m_nomList->SetCurrent(m_nav->NomRec()->DisplayName(), m_nav->NomID());
        break;
    case dlAct:
        m_actList->SetCurrent(m_nav->ActRec()->DisplayName(), m_nav->ActID());
        break;
    case dlSingle:
        m_singleList->SetCurrent(m_nav->SingleRec()->DisplayName(), m_nav->SingleID());
        break;
    // Other levels have no list here, yet a change there may affect which destinations exist, so
    // the controls are still re-evaluated below.
    default:
        break;
    }
    EnableControls();
}

void TFVNewScanDialog::EnableControls()
{
    // Example: a configuration without reference values gives comb true, nom and act false. Button
    // 0 is then enabled, buttons 1 and 2 are not, and the date and time fields are off because
    // only a new measurement uses them. Single measurements do not depend on the configuration.
    const bool comb = m_nav && m_nav->CombRec()->IsValid();
    const bool nom = m_nav && m_nav->NomRec()->IsValid();
    const bool act = nom && m_nav->ActRec()->IsValid();
    const bool single = m_nav && m_nav->SingleRec()->IsValid();
    for (QWidget *w : {static_cast<QWidget *>(m_radio[0]), static_cast<QWidget *>(m_combList),
                       static_cast<QWidget *>(m_label[1])})
        w->setEnabled(comb);
    for (QWidget *w : {static_cast<QWidget *>(m_nomList), static_cast<QWidget *>(m_label[2]),
                       static_cast<QWidget *>(m_radio[1]), static_cast<QWidget *>(m_label[3]),
                       static_cast<QWidget *>(m_label[7]), static_cast<QWidget *>(m_date),
                       static_cast<QWidget *>(m_time)})
        w->setEnabled(nom);
    for (QWidget *w : {static_cast<QWidget *>(m_radio[2]), static_cast<QWidget *>(m_label[4]),
                       static_cast<QWidget *>(m_actList)})
        w->setEnabled(act);
    for (QWidget *w : {static_cast<QWidget *>(m_radio[4]), static_cast<QWidget *>(m_label[6]),
                       static_cast<QWidget *>(m_singleList)})
        w->setEnabled(single);
    for (QWidget *w : {static_cast<QWidget *>(m_radio[3]), static_cast<QWidget *>(m_label[5]),
                       static_cast<QWidget *>(m_name)})
        w->setEnabled(true);

    // A checked destination that no longer exists gives way to the first
    // one that does; a new single measurement always exists.
    bool disabledChecked = false;
    for (QRadioButton *radio : m_radio)
        disabledChecked = disabledChecked || (radio->isChecked() && !radio->isEnabled());
    // Example: smNewAct was proposed but there is no reference value. The check moves from button
    // 1 to button 0 if a configuration exists, otherwise to button 3, which was enabled above
    // without condition. If nothing is checked, nothing gets checked here.
    if (disabledChecked) {
        for (QRadioButton *radio : m_radio) {
            if (radio->isEnabled()) {
                radio->setChecked(true);
                break;
            }
        }
    }
}

TFVDataLevel TFVNewScanDialog::LevelOf(const TQlLevelList *list) const
{
    if (list == m_combList)
        return dlComb;
    if (list == m_nomList)
        return dlNom;
    if (list == m_actList)
        return dlAct;
    if (list == m_singleList)
        return dlSingle;
    // Stands for "none of the lists", since no list here shows groups; both callers return on it.
    return dlGroup;
}

void TFVNewScanDialog::ListBeforeDropDown(TQlLevelList *list)
{
    const TFVDataLevel level = LevelOf(list);
    if (!m_nav || level == dlGroup)
        return;
    FVFillDropDown(list, *m_nav, level, m_nav->Record(level)->ID());
}

void TFVNewScanDialog::ListClick(TQlLevelList *list, int32_t id)
{
    const TFVDataLevel level = LevelOf(list);
    if (!m_nav || level == dlGroup)
        return;
    // The display is not touched here: the navigator reports the change, and NavOnDataChange
    // updates lists and controls.
    m_nav->GotoID(level, id);
}

// ---------------------------------------------------------------------------
// TFVSingleNameDialog

TFVSingleNameDialog::TFVSingleNameDialog(QWidget *parent) : QDialog(parent)
{
    Ui::TFVSingleNameDialog form;
    form.setupUi(this);
    FVDialogFrame(this);
    m_name = form.Edit1;
    m_date = form.DateTimePicker1;
    m_time = form.DateTimePicker2;
    FVSetupDatePicker(m_date);
    m_time->setTime(QTime::currentTime());
    FVConnectButtonRow(this, form.Button1, form.Button2, form.Button3, 10042);
}

QString TFVSingleNameDialog::Name() const
{
    return m_name->text();
}

void TFVSingleNameDialog::SetName(const QString &name)
{
    m_name->setText(name);
}

double TFVSingleNameDialog::DateTime() const
{
    return FVDayAndTime(m_date->date(), m_time->time());
}

void TFVSingleNameDialog::SetDateTime(double dateTime)
{
    // Splits the day number over the two fields, the reverse of DateTime(): the whole days go to
    // the date field, the fraction to the time field.
    const QDateTime value = QlTDateTime::toDateTime(dateTime);
    m_date->setDate(value.date());
    m_time->setTime(value.time());
}

void TFVSingleNameDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // Comes before the caption is set, so that the translation cannot replace the text chosen
        // for new or existing.
        FVTranslate(this);
        if (m_isNew) {
            setWindowTitle(FVLText(373, QStringLiteral("Neue Einzelmessung")));
            // The clock is read once for both fields; two readings around midnight could pair the
            // old day with the new time. This replaces whatever SetDateTime put in before.
            const QDateTime now = QDateTime::currentDateTime();
            m_date->setDate(now.date());
            m_time->setTime(now.time());
        } else {
            setWindowTitle(FVLText(374, QStringLiteral("Einzelmessung ändern")));
        }
        m_name->setFocus();
        m_name->selectAll();
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------

TFVScanMode FVRunScanDialog(QWidget *owner, TFVNav &nav, TFVScanMode proposal, const TFVScanStrip &strip)
{
    TFVScanChoice choice;
    {
        // The inner block destroys the dialog, and with it the navigator copy, before anything is
        // stored through the caller's navigator.
        TFVNewScanDialog dialog(owner);
        dialog.SetProposal(proposal);
        dialog.SetSourceNav(&nav);
        if (dialog.exec() != QDialog::Accepted)
            return smNone;
        choice = dialog.Choice();
    }
    // Taken after the dialog has closed, so a new single measurement is dated when it is stored
    // and not when the dialog opened.
    const double now = QlTDateTime::fromDateTime(QDateTime::currentDateTime());
    if (!FVAssignScan(nav, choice, strip, now)) {
        MdMessageDlg(FVLText(1715, QStringLiteral("Das gewählte Ziel ist nicht mehr vorhanden. "
                                                  "Die Stufenwerte wurden nicht gespeichert.")),
                     mtWarning, QlMbSet(mbOK), 0);
        return smNone;
    }
    return choice.Mode;
}

bool FVChooseScan(QWidget *owner, TFVNav &nav, TFVScanMode proposal, TFVScanChoice &choice)
{
    TFVNewScanDialog dialog(owner);
    dialog.SetProposal(proposal);
    dialog.SetSourceNav(&nav);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's choice as it was. Storing
    // is left to the caller.
    choice = dialog.Choice();
    return true;
}

} // namespace Korv
