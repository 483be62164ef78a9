// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTOLDIALOG_H
#define QL_MAMMOTOLDIALOG_H

#include "qlmammo_export.h"

#include "mammotol.h"
#include "mammotollimits.h"
#include "qlnumberinput.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;

// The tolerance dialog of the mammography modules, built from the rows of a
// module's tolerance table: per row a label, a type box (percent, absolute,
// relative: the order of the stored type codes) and a minus and a plus edit.
// The dialog keeps one tolerance per row (RowTol); a module's dialog copies
// its own set in (LoadRows) and out (StoreRows) through the table. OK reads every row back and closes; a
// module can ask for strict input, where a text that is not a number
// keeps the dialog open with that row marked and nothing taken.
class QL_MAMMO_EXPORT TQlMammoTolDialog : public QDialog
{
    Q_OBJECT

public:
    // Text number and German caption of the label, object names of the
    // type box and the edits, shown under "Wöchentliche Prüfungen".
    using Row = TQlTolDialogRow;
    struct Layout
    {
        const char *objectName;
        int captionTag;
        const char *caption;
        int helpContext;
        std::vector<Row> rows;
        // The user may change a row's type (else it is shown only).
        bool typeChoosable = false;
        // A text that is not a number is refused (else it is "not set").
        bool strictInput = false;
        // Text numbers of the three type entries; 0: the German word.
        int typeTags[3] = {0, 0, 0};
    };
    using TTextFn = std::function<QString(int id, const QString &germanDefault)>;

    TQlMammoTolDialog(const Layout &shape, TTextFn text, QWidget *parent = nullptr);
    ~TQlMammoTolDialog() override;

    int RowCount() const { return int(m_rows.size()); }
    TQlTol &RowTol(int row) { return m_rows.at(size_t(row)).tol; }
    QComboBox *TypeBox(int row) const { return m_rows.at(size_t(row)).kind; }
    QLineEdit *MinusEdit(int row) const { return m_rows.at(size_t(row)).minus; }
    QLineEdit *PlusEdit(int row) const { return m_rows.at(size_t(row)).plus; }

    // Copies the module's set into the rows and shows them (also done when
    // the dialog is shown).
    void FormShow();
    // Reads the rows back (a row's type first, so that the limits scale by
    // the type chosen) and hands them to the module's set; with strict input
    // nothing is taken when a row does not convert: false then, that row
    // marked and its edit focused.
    bool Button1Click();
    // The row that the last Button1Click refused, -1 none.
    int InvalidRow() const { return m_invalidRow; }

    // Translates the dialog's controls (the module's language cache).
    std::function<void(QWidget *root)> Translate;
    std::function<void(int helpContext)> OnHelp;
    // Tells the user that text (of an edit of the refused row) is no number.
    std::function<void(const QString &text)> OnInvalidInput;

protected:
    virtual void LoadRows() {}
    virtual void StoreRows() {}
    // Fills each row from the first tolerance of the table that has it
    // (tol: the module's set's tolerance of a table index), and hands every
    // tolerance of the table the row it names back (take).
    void LoadRowsFrom(const TQlTolTable &table, const std::function<TQlTol(int index)> &tol);
    void StoreRowsTo(const TQlTolTable &table, const std::function<void(int index, const TQlTol &value)> &take);
    void showEvent(QShowEvent *event) override;

private:
    struct RowData
    {
        QComboBox *kind = nullptr;
        QLineEdit *minus = nullptr;
        QLineEdit *plus = nullptr;
        TQlTol tol;
    };
    void Mark(QLineEdit *edit, bool invalid);
    // The limit edits of a row take what the row's chosen type allows.
    void ApplyLimitRule(const RowData &row);

    Layout m_layout;
    TTextFn m_text;
    std::vector<RowData> m_rows;
    int m_invalidRow = -1;
};

// The options dialog of the mammography modules: which feature set the
// windows show (0..3, RadioButton1..RadioButton4: "LE / LK",
// "Empfindlichkeitsindex / Kontrastindex", "relative Empfindlichkeit /
// mittlerer Gradient", "Speed / Mgrad / Grad 1,2").
class QL_MAMMO_EXPORT TQlFeatureSetDialog : public QDialog
{
    Q_OBJECT

public:
    using TTextFn = TQlMammoTolDialog::TTextFn;
    TQlFeatureSetDialog(TTextFn text, QWidget *parent = nullptr);

    // The checked button's number (0..3), -1 when none is checked.
    int ActFeat() const;
    // Checks the value's button; a value outside 0..3 checks none.
    void SetActFeat(int value);
    class QRadioButton *Radio(int i) const { return m_radio.at(size_t(i)); }

    std::function<void(QWidget *root)> Translate;
    std::function<void(int helpContext)> OnHelp;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TTextFn m_text;
    std::vector<class QRadioButton *> m_radio;
};

#endif
