// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTNOMOPT_H
#define QL_FVPRINTNOMOPT_H

#include "fvrecords.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;

class TQlLevelList;

namespace Korv {

class TFVNav;

// "Ausdruck - Berechnung der Bezugswerte": group, configuration and
// reference-value set of the document to print. The three lists follow one
// another through a navigator of the dialog's own (a copy of the caller's),
// so browsing here never moves the main window.
class TFVOptPrnNomDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFVOptPrnNomDialog(QWidget *owner = nullptr);
    ~TFVOptPrnNomDialog() override;

    // The caller's navigator or null; read when the dialog is shown.
    const TFVNav *SourceNav = nullptr;
    TFVNav *Nav() const { return m_nav.get(); }

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    TQlLevelList *GroupList = nullptr;
    TQlLevelList *CombList = nullptr;
    TQlLevelList *NomList = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

    static constexpr int HelpContext = 10039;

    // The list's items anew from the navigator's range of that level; the
    // entry shown (text and id) stays.
    void GroupListBeforeDropDown(TQlLevelList *list);
    // The user picked id in a list.
    void GroupListListClick(int32_t id);
    void CombListListClick(int32_t id);
    void NomListListClick(int32_t id);

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void NavOnDataChange(TFVDataLevel level);
    TFVDataLevel LevelOf(const TQlLevelList *list) const;

    std::unique_ptr<TFVNav> m_nav;
    bool m_shown = false;
};

// The ids chosen for the reference-value document.
struct TFVNomPrintChoice
{
    int32_t GroupID = -1;
    int32_t CombID = -1;
    int32_t NomID = -1;
};

// What the main window runs (after saving pending edits) before it prints
// the reference-value document: the dialog on a copy of nav; true with the
// chosen ids in choice when the user pressed "Drucken".
bool FVPrintNomOptions(QWidget *owner, const TFVNav *nav, TFVNomPrintChoice &choice);

} // namespace Korv

#endif
