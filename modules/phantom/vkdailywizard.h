// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKDAILYWIZARD_H
#define QL_VKDAILYWIZARD_H

#include "vkwizardbase.h"

#include <array>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace Varm {

class TVKEntw;

// The daily constancy test of a unit, page by page: processor, 21-step
// wedge, zeroing of the measuring arm, optical density with the correction
// step, 10-step aluminium wedge, mAs and working conditions, artefacts. It
// computes nothing; the daily page and the month grid evaluate what it
// stores. Densitometer frames reach it as WM_DENSO events.
class TVKDailyWizard : public TVKWizardBase
{
    Q_OBJECT

public:
    // The modal result of "Wöchentliche Prüfung": store, then run the weekly test.
    static constexpr int mrWeekly = 5;
    static constexpr int LastPage = 7;

    explicit TVKDailyWizard(QWidget *owner);

    TVKNav *Nav = nullptr;

    QListWidget *ListBox1 = nullptr;
    std::array<QLineEdit *, 22> StepEdit{};   // StepEdit1 (Dmin) .. StepEdit22
    QPushButton *Button1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *DensityEdit1 = nullptr;
    QLineEdit *KorrStufeEdit = nullptr;
    std::array<QLineEdit *, 10> K10Edit{};
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QPushButton *Button5 = nullptr, *Button6 = nullptr;

    // The unit's processors in list order; the unit's standard one selected.
    void FillProcessors();
    TVKEntw *SelectedProcessor() const;

    void Button2Click();
    void Button4Click();
    void Button1Click();
    void CheckForFVConf();

    // Writes the pages into a new daily test of the navigator's reference
    // record and saves it; then hands the wedge to film processing when the
    // check box asks for it. Throws when no test could be created or saved.
    void StoreTest(double temp);

protected:
    void HandleDenso(const TResponse &response) override;

private:
    void UpdateButtons();
    void Notebook1PageChanged(int index);
};

// The daily test of nav's current reference record, as the main window's
// command runs it: refused with a message when today's test exists, else the
// wizard runs modally and its result is stored. Answers the modal result
// (QDialog::Rejected when nothing ran); on mrWeekly the caller starts the
// weekly test. Storing failures are thrown.
int VKRunDailyTest(QWidget *owner, TVKNav *nav, const TVKWizardLinks &links);

} // namespace Varm

#endif
