// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVNOMCALC_H
#define QL_FVNOMCALC_H

#include "fvnav.h"
#include "fvnomcalculation.h"

#include <QDialog>
#include <QList>

#include <cstdint>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace Korv {

// Opens the module's help at a help context of the film module ("fv_1.chm"
// in language 1, else "fv_2.chm", in the installation folder); a help file
// that does not exist is said in a message box.
void FVShowHelp(int helpContext);

// ---------------------------------------------------------------------------
// "Bezugswerte ermitteln": the dialog over the reference value on which the
// source navigator stands.
//
// The caller saves its navigator's data, sets SourceNav and runs exec(). On
// Accepted it re-reads its reference value. The dialog works on a copy of the
// source navigator (or on a navigator of its own without one), so the
// caller's navigator never moves. "Berechnen" stores the determination (its
// documentation rows and the reference value's targets and fixed steps) and
// closes the dialog; failures are reported in a message box and keep it open.
class TFVNomCalcDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 10033;

    explicit TFVNomCalcDialog(QWidget *parent = nullptr);
    ~TFVNomCalcDialog() override;

    void SetSourceNav(TFVNav *nav) { m_sourceNav = nav; }
    // The dialog's own navigator (null before the dialog is shown).
    TFVNav *Nav() const { return m_nav.get(); }

    // Fills the dialog: navigator, labels, lists, preselection. Runs when the
    // dialog is shown; a test may call it before.
    void FormShow();
    // Enables Berechnen while a measurement of the current pack is chosen.
    void ListBox1Click();
    // Runs the determination and stores it; true when it was stored.
    bool Calculate();
    void Button1Click();
    void Button3Click();

    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QListWidget *ListBox2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void FreeLists();
    // The records of the chosen items of a list, in list order.
    static QList<const TFVAct *> chosenActs(QListWidget *list, const TFVRecordList &records);

    TFVNav *m_sourceNav = nullptr;          // not owned
    std::unique_ptr<TFVNav> m_nav;
    TFVRecordList m_previousList;
    TFVRecordList m_currentList;
    int32_t m_nomId = -1;
    bool m_filled = false;
};

} // namespace Korv

#endif
