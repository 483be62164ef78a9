// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVDAILYWIZARD_H
#define QL_NVDAILYWIZARD_H

#include "mammowizard.h"

#include <array>

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

namespace Norv {

class TNorvNav;
class TNorvEntw;

// The daily constancy test of a unit, page by page: processor, 21-step
// wedge, zeroing of the measuring arm, optical density at the reference
// point with the correction step and the cassette, the three contrast
// steps, mAs and working conditions, artefacts. It computes nothing and
// stores nothing itself: StoreTest writes its values into a new daily test.
// Densitometer frames reach it as WM_DENSO events.
class TNorvDailyWizard : public TQlMammoWizard
{
    Q_OBJECT

public:
    // The modal result of "Wöchentliche Prüfung": store, then run the weekly test.
    static constexpr int mrWeekly = 5;
    static constexpr int LastPage = 7;

    explicit TNorvDailyWizard(QWidget *owner);

    // Given by the caller before showing: its current unit's processors.
    TNorvNav *Nav = nullptr;

    QListWidget *ListBox1 = nullptr;
    std::array<QLineEdit *, 22> StepEdit{};   // StepEdit1 (Dmin) .. StepEdit22
    QPushButton *Button1 = nullptr;           // "Werte von Densitometer auslesen"
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label5 = nullptr;                 // the zeroing reading
    QLineEdit *DensityEdit1 = nullptr;
    QLineEdit *KorrStufeEdit = nullptr;
    QLineEdit *KassNrEdit = nullptr;
    std::array<QLineEdit *, 3> K10Edit{};     // D4, D6, D7
    QLineEdit *Edit1 = nullptr;               // mAs
    QLineEdit *Edit2 = nullptr;               // working conditions
    QRadioButton *RadioButton1 = nullptr;     // "Ja"
    QRadioButton *RadioButton2 = nullptr;     // "Nein"
    QPlainTextEdit *Memo1 = nullptr;
    // "Weiter >>", "Abbruch", "<< Zurück", "Speichern", "Wöchentliche Prüfung".
    QPushButton *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QPushButton *Button5 = nullptr, *Button6 = nullptr;

    // The unit's processors in list order; the unit's standard one selected.
    void FillProcessors();
    TNorvEntw *SelectedProcessor() const;

    void Button2Click();   // "Weiter >>"
    void Button4Click();   // "<< Zurück"
    void Button1Click();   // strip, a second later its base density
    void CheckForFVConf();

    // Writes the pages into a new daily test of the navigator's reference
    // record, dated now, and saves it; then hands the wedge to film
    // processing when the check box asks for it. Throws, with nothing
    // stored, when there is no reference, no processor or no new id.
    void StoreTest();

protected:
    void HandleDenso(const TResponse &response) override;
    void showEvent(QShowEvent *event) override;

private:
    void UpdateButtons();
    void Notebook1PageChanged(int index);
};

} // namespace Norv

#endif
