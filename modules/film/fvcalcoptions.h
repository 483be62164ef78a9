// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVCALCOPTIONS_H
#define QL_FVCALCOPTIONS_H

#include "fvfilmtypes.h"
#include "fvvalues.h"

#include <QDialog>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace Korv {

class TConfig;

// Module-wide settings of the feature calculation: the contrast-index method,
// the film types with their key points (tables fvfilm and fvfilmd) and the
// default tolerances that new reference values start from (table config).
// The film types and the tolerances' keys are in fvfilmtypes.h.

// The density text of an edit in hundredths: -1 for a text with "*", the
// value for a density of 0 to 327.67; nothing for any other text.
std::optional<int> FVParseDensityEdit(const QString &text);

// ---------------------------------------------------------------------------
// "Neuer Filmtyp": asks for the name of a new film type.
class TFVNewFilmtypDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFVNewFilmtypDialog(QWidget *parent = nullptr);

    void FormShow();
    // OK is possible exactly when a name is typed.
    void Edit1Change();

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// ---------------------------------------------------------------------------
// "Berechnungsoptionen": contrast-index method, film types and default
// tolerances.
//
// The method is stored at once when a radio button is clicked; key points
// and film names at every keystroke; the tolerances with OK. Closing the
// window otherwise keeps the tolerances as they were.
class TFVCalcOptDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 10028;
    static constexpr int ToleranceRows = 9;

    explicit TFVCalcOptDialog(QWidget *parent = nullptr);
    ~TFVCalcOptDialog() override;

    // Fills the dialog; runs when it is shown, a test may call it before.
    void FormShow();
    void FillFilmList();
    void FilmListClick();
    void RadioButton2Click();
    void DensChanged();
    void FilmNameEditChange();
    // Stores the tolerances and closes; a text that is no density is said
    // and nothing is stored.
    void Button1Click();
    void Button2Click();
    // Asks for a name and creates the film type; answers its id, or -1 when
    // the user cancelled. The list is filled again with the new type chosen.
    int32_t NeuenFilmtypanlegen1Click();
    // The dialog that NeuenFilmtypanlegen1Click runs; a test may answer it.
    // Called with the dialog before exec(); answering true skips exec() and
    // takes the dialog's present state as accepted.
    using NewFilmtypHook = std::function<bool(TFVNewFilmtypDialog *)>;
    void SetNewFilmtypHook(NewFilmtypHook hook) { m_newFilmtypHook = std::move(hook); }

    QTabWidget *PageControl1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QListWidget *FilmList = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *NeuenFilmtypanlegen1 = nullptr;
    QAction *Filmtyploeschen1 = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *FilmNameEdit = nullptr;
    // Key points 6, 7, 12, 13.
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    // The controls of key points 12 and 13 (hidden).
    QWidget *ToePanel = nullptr;
    // Plus (Edit5..Edit13) and minus (Edit14..Edit22) tolerances, feature 1..9.
    std::array<QLineEdit *, ToleranceRows> PlusEdits{};
    std::array<QLineEdit *, ToleranceRows> MinusEdits{};
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    // The film type chosen in the list, -1 without one.
    int32_t selectedFilmID() const;
    int languageId() const;

    std::unique_ptr<TConfig> m_config;
    bool m_updating = true;
    bool m_filled = false;
    NewFilmtypHook m_newFilmtypHook;
};

} // namespace Korv

#endif
