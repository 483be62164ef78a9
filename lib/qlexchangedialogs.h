// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLEXCHANGEDIALOGS_H
#define QL_QLEXCHANGEDIALOGS_H

#include "qllib_export.h"

#include "qlworktable.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

// The windows of an import: the dialogs that ask about a clash and the
// wizards' first page. What they decide is in qlworktable.h.

// A clash dialog's answer without its new name or date: Skip unless the
// dialog was accepted, then Rename when renameButton is checked, else Insert.
QL_LIB_EXPORT TQlClashAnswer QlClashAnswerOf(const QDialog &dialog, const QAbstractButton *renameButton);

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
class QL_LIB_EXPORT TQlNameClashDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TQlNameClashDialog(QWidget *parent = nullptr);
    void SetName(const QString &name);
    void SetTakenCheck(std::function<bool(const QString &)> taken) { m_taken = std::move(taken); }
    TQlClashAnswer Answer() const;
    // Renaming to an empty name or one in use.
    bool Refused() const;
    // OK: accepts unless Refused(); then ShowRefusal says why and the name
    // gets the focus, selected.
    void OKButtonClick();
    // Made with the tag: takes the form's radio buttons and puts Edit1 into
    // editPlace.
    void TakeForm(QRadioButton *insert, QRadioButton *rename, QBoxLayout *editPlace);

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLineEdit *Edit1 = nullptr;

protected:
    // Makes Edit1 only; the form's layout gets it with TakeForm.
    TQlNameClashDialog(TQlClashForm, QWidget *parent);
    // How the module tells that the new name is refused.
    virtual void ShowRefusal() {}

private:
    std::function<bool(const QString &)> m_taken;
};

class QL_LIB_EXPORT TQlDateClashDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TQlDateClashDialog(QWidget *parent = nullptr);
    void SetDate(double date);
    void SetTakenCheck(std::function<bool(double)> taken) { m_taken = std::move(taken); }
    TQlClashAnswer Answer() const;
    // Renaming to a date in use.
    bool Refused() const;
    // OK: accepts unless Refused(); then ShowRefusal says why and the date
    // gets the focus.
    void OKButtonClick();
    // Made with the tag: takes the form's radio buttons and puts Edit1 into
    // editPlace.
    void TakeForm(QRadioButton *insert, QRadioButton *rename, QBoxLayout *editPlace);

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QDateTimeEdit *Edit1 = nullptr;

protected:
    // Makes Edit1 only; the form's layout gets it with TakeForm.
    TQlDateClashDialog(TQlClashForm, QWidget *parent);
    // How the module tells that the new date is refused.
    virtual void ShowRefusal() {}

private:
    std::function<bool(double)> m_taken;
};


// ---- The wizards' first page

// Shows a container's date range in rangeLabel ("---" when known is false)
// and its names in names (cleared first).
QL_LIB_EXPORT void QlShowContainerInfo(QLabel *rangeLabel, QListWidget *names, bool known, double fromDate,
                                     double toDate, const QStringList &nameList);

#endif
