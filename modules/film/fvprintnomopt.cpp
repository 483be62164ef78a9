// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintnomopt.h"

#include "fvdialogsettings.h"
#include "fveditdialogs.h"
#include "fvnav.h"
#include "fvselectdialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Korv {

TFVOptPrnNomDialog::TFVOptPrnNomDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FVOptPrnNomDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Berechnung der Bezugswerte"));
    setProperty("tag", 224);
    setProperty("HelpContext", HelpContext);
    FVDialogFrame(this);

    GroupBox1 = new QGroupBox(QStringLiteral(" Bereich "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setProperty("tag", 225);
    auto *grid = new QGridLayout(GroupBox1);
    auto addList = [&](int r, QLabel *&labelOut, const char *labelName, int tag, const QString &text,
                       const char *name) {
        auto *list = new TQlLevelList(GroupBox1);
        list->setObjectName(QString::fromLatin1(name));
        labelOut = FVLabel(GroupBox1, labelName, tag, text);
        grid->addWidget(labelOut, r, 0);
        grid->addWidget(list, r, 1);
        connect(list, &TQlLevelList::BeforeDropDown, this, [this, list] { GroupListBeforeDropDown(list); });
        return list;
    };
    GroupList = addList(0, Label1, "Label1", 226, QStringLiteral("Gruppe"), "GroupList");
    CombList = addList(1, Label2, "Label2", 227, QStringLiteral("Konfiguration"), "CombList");
    NomList = addList(2, Label3, "Label3", 228, QStringLiteral("Bezugswert"), "NomList");
    connect(GroupList, &TQlLevelList::Chosen, this, &TFVOptPrnNomDialog::GroupListListClick);
    connect(CombList, &TQlLevelList::Chosen, this, &TFVOptPrnNomDialog::CombListListClick);
    connect(NomList, &TQlLevelList::Chosen, this, &TFVOptPrnNomDialog::NomListListClick);

    const TFVButtonRow row =
        FVButtonRow(this, 229, QStringLiteral("Drucken"), 230, QStringLiteral("Abbruch"), HelpContext, "Button3");
    Button1 = row.ok;
    Button2 = row.cancel;
    Button3 = row.help;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(row.layout);
}

TFVOptPrnNomDialog::~TFVOptPrnNomDialog() = default;

void TFVOptPrnNomDialog::showEvent(QShowEvent *event)
{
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
    CombList->SetCurrent(CombList->currentText(), id);
    if (m_nav)
        m_nav->GotoID(dlComb, id);
}

void TFVOptPrnNomDialog::NomListListClick(int32_t id)
{
    NomList->SetCurrent(NomList->currentText(), id);
}

void TFVOptPrnNomDialog::accept()
{
    WriteDialogSettings(this, QStringLiteral("OptPrnNom"));
    QDialog::accept();
}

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
