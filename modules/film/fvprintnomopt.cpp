// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintnomopt.h"

#include "fvdialogsettings.h"
#include "fveditdialogs.h"
#include "fvnav.h"
#include "fvselectdialogs.h"
#include "ui_fvprintnomopt.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace Korv {

// Lets the user pick a group, a configuration and a reference-value set and hands back their three
// ids. The first showing copies the caller's navigator and fills the lists from it. A pick in the
// group or configuration list then moves that copy, whose change callback writes the current
// records into the lists. The ids are finally read from the lists, not from the navigator. Before
// the first showing there is no navigator, so the drop-down and pick handlers test for it.
TFVOptPrnNomDialog::TFVOptPrnNomDialog(QWidget *owner) : QDialog(owner)
{
    setProperty("HelpContext", HelpContext);
    FVDialogFrame(this);

    Ui::TFVOptPrnNomDialog form;
    form.setupUi(this);
    GroupBox1 = form.GroupBox1;
    Label1 = form.Label1;
    Label2 = form.Label2;
    Label3 = form.Label3;
    GroupList = form.GroupList;
    CombList = form.CombList;
    NomList = form.NomList;
    Button1 = form.Button1;
    Button2 = form.Button2;
    Button3 = form.Button3;
    FVConnectButtonRow(this, Button1, Button2, Button3, HelpContext);

    for (TQlLevelList *list : {GroupList, CombList, NomList})
        connect(list, &TQlLevelList::BeforeDropDown, this, [this, list] { GroupListBeforeDropDown(list); });
    connect(GroupList, &TQlLevelList::Chosen, this, &TFVOptPrnNomDialog::GroupListListClick);
    connect(CombList, &TQlLevelList::Chosen, this, &TFVOptPrnNomDialog::CombListListClick);
    connect(NomList, &TQlLevelList::Chosen, this, &TFVOptPrnNomDialog::NomListListClick);
}

TFVOptPrnNomDialog::~TFVOptPrnNomDialog() = default;

void TFVOptPrnNomDialog::showEvent(QShowEvent *event)
{
    // Done on the first showing only, so showing the dialog again keeps the choices. The callback
    // is installed after the copy is made and has reported nothing yet, hence the three calls by
    // hand.
    if (!m_shown) {
        m_shown = true;
        FVTranslate(this);
        ReadDialogSettings(this, QStringLiteral("OptPrnNom"));
        m_nav = TFVNav::CopyOrNew(SourceNav);
        m_nav->SetOnDataChange([this](TFVNav *, TFVDataLevel level) { NavOnDataChange(level); });
        NavOnDataChange(dlGroup);
        NavOnDataChange(dlComb);
        NavOnDataChange(dlNom);
    }
    QDialog::showEvent(event);
}

void TFVOptPrnNomDialog::NavOnDataChange(TFVDataLevel level)
{
    switch (level) {
    case dlGroup:
        GroupList->SetCurrent(m_nav->GroupRec()->DisplayName(), m_nav->GroupID());
        break;
    case dlComb:
        CombList->SetCurrent(m_nav->CombRec()->DisplayName(), m_nav->CombID());
        break;
    case dlNom:
        NomList->SetCurrent(m_nav->NomRec()->DisplayName(), m_nav->NomID());
        break;
    default:
        break;
    }
}

// Whatever is neither GroupList nor CombList counts as dlNom, so a fourth list would need its own
// case here.
TFVDataLevel TFVOptPrnNomDialog::LevelOf(const TQlLevelList *list) const
{
    return list == GroupList ? dlGroup : list == CombList ? dlComb : dlNom;
}

void TFVOptPrnNomDialog::GroupListBeforeDropDown(TQlLevelList *list)
{
    // An empty range (or one without the entry shown) keeps the text and id
    // the list had: the choice only changes when the user picks.
    if (m_nav)
        FVFillRangeList(list, *m_nav, LevelOf(list), TFVMissingEntry::Kept);
}

void TFVOptPrnNomDialog::GroupListListClick(int32_t id)
{
    if (m_nav)
        m_nav->GotoID(dlGroup, id);
}

void TFVOptPrnNomDialog::CombListListClick(int32_t id)
{
    // The id is noted in the list first, so the pick holds even without a navigator; a dlComb
    // callback from the move below can then replace it with the record reached.
    CombList->SetCurrent(CombList->currentText(), id);
    if (m_nav)
        m_nav->GotoID(dlComb, id);
}

// The navigator stays where it is, since no other list depends on the set; the id is kept in the
// list alone.
void TFVOptPrnNomDialog::NomListListClick(int32_t id)
{
    NomList->SetCurrent(NomList->currentText(), id);
}

void TFVOptPrnNomDialog::accept()
{
    WriteDialogSettings(this, QStringLiteral("OptPrnNom"));
    QDialog::accept();
}

// On cancel choice is left untouched, so a freshly made one still holds -1 in its three ids.
bool FVPrintNomOptions(QWidget *owner, const TFVNav *nav, TFVNomPrintChoice &choice)
{
    TFVOptPrnNomDialog dialog(owner);
    dialog.SourceNav = nav;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.GroupID = dialog.GroupList->CurrentID();
    choice.CombID = dialog.CombList->CurrentID();
    choice.NomID = dialog.NomList->CurrentID();
    return true;
}

} // namespace Korv
