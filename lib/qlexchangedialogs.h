// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLEXCHANGEDIALOGS_H
#define QL_QLEXCHANGEDIALOGS_H

#include "qllib_export.h"

#include "qlworktable.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QBoxLayout;
class TQlDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

// The windows of an import: the dialogs that ask about a clash and the
// wizards' first page. What they decide is in qlworktable.h.

// Made with the tag, a clash dialog leaves its radio buttons to a form (see
// TakeForm).
struct TQlClashForm
{
};

// The controls of the dialogs that ask about a clash: RadioButton1 inserts
// into the existing row (checked at first), RadioButton2 renames, Edit1
// takes the new name or date and is enabled only for renaming. A module
// lays them out with its form and texts and lets its OK button accept
// unless Refused(). Made without the tag, the dialog has the three controls
// and no layout.
class QL_LIB_EXPORT TQlClashDialog : public QDialog
{
    Q_OBJECT

public:
    // Renaming to a name or date that may not be taken.
    virtual bool Refused() const = 0;
    // OK: accepts unless Refused(); then ShowRefusal says why and the edit
    // gets the focus (a name selected).
    void OKButtonClick();
    // Made with the tag: takes the form's radio buttons and puts Edit1 into
    // editPlace.
    void TakeForm(QRadioButton *insert, QRadioButton *rename, QBoxLayout *editPlace);

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;

protected:
    // Takes edit as Edit1; with choices makes the radio buttons too.
    TQlClashDialog(QWidget *edit, bool choices, QWidget *parent);
    // Skip unless the dialog was accepted, then Rename when RadioButton2 is
    // checked, else Insert; without the new name or date.
    TQlClashAnswer ChoiceAnswer() const;
    // How the module tells that the new name or date is refused.
    virtual void ShowRefusal() {}

private:
    QWidget *m_edit;
};

class QL_LIB_EXPORT TQlNameClashDialog : public TQlClashDialog
{
    Q_OBJECT

public:
    explicit TQlNameClashDialog(QWidget *parent = nullptr);
    void SetName(const QString &name);
    void SetTakenCheck(std::function<bool(const QString &)> taken) { m_taken = std::move(taken); }
    TQlClashAnswer Answer() const;
    // Renaming to an empty name or one in use.
    bool Refused() const override;

    QLineEdit *Edit1 = nullptr;

protected:
    // Makes Edit1 only; the form's layout gets it with TakeForm.
    TQlNameClashDialog(TQlClashForm, QWidget *parent);

private:
    TQlNameClashDialog(QLineEdit *edit, bool choices, QWidget *parent);

    std::function<bool(const QString &)> m_taken;
};

class QL_LIB_EXPORT TQlDateClashDialog : public TQlClashDialog
{
    Q_OBJECT

public:
    explicit TQlDateClashDialog(QWidget *parent = nullptr);
    void SetDate(double date);
    void SetTakenCheck(std::function<bool(double)> taken) { m_taken = std::move(taken); }
    TQlClashAnswer Answer() const;
    // Renaming to a date in use.
    bool Refused() const override;

    TQlDateEdit *Edit1 = nullptr;

protected:
    // Makes Edit1 only; the form's layout gets it with TakeForm.
    TQlDateClashDialog(TQlClashForm, QWidget *parent);

private:
    TQlDateClashDialog(TQlDateEdit *edit, bool choices, QWidget *parent);

    std::function<bool(double)> m_taken;
};

// ---- The wizards' first page

// Shows a container's date range in rangeLabel ("---" when known is false)
// and its names in names (cleared first).
QL_LIB_EXPORT void QlShowContainerInfo(QLabel *rangeLabel, QListWidget *names, bool known, double fromDate,
                                     double toDate, const QStringList &nameList);

#endif
