// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlexchangedialogs.h"

#include "qldateedit.h"
#include "qlexchange.h"
#include "qltdatetime.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>


// ---------------------------------------------------------------------------
// Clashes and the wizards' first page

TQlClashAnswer QlClashAnswerOf(const QDialog &dialog, const QAbstractButton *renameButton)
{
    TQlClashAnswer answer;
    if (dialog.result() == QDialog::Accepted)
        answer.action = renameButton->isChecked() ? TQlClashAnswer::Rename : TQlClashAnswer::Insert;
    return answer;
}

namespace {

template <typename Edit> Edit *makeClashEdit(QDialog *dialog)
{
    auto *edit = new Edit(dialog);
    edit->setObjectName(QStringLiteral("Edit1"));
    return edit;
}

QRadioButton *makeChoice(QDialog *dialog, const char *name)
{
    auto *choice = new QRadioButton(dialog);
    choice->setObjectName(QLatin1String(name));
    return choice;
}

// Inserting is checked at first; the edit serves renaming only.
void wireClashControls(QRadioButton *insert, QRadioButton *rename, QWidget *edit)
{
    // Made before the form, the edit would come first in the tab order.
    QWidget::setTabOrder(rename, edit);
    insert->setChecked(true);
    edit->setEnabled(false);
    QObject::connect(rename, &QRadioButton::toggled, edit, &QWidget::setEnabled);
}

} // namespace

TQlNameClashDialog::TQlNameClashDialog(QWidget *parent)
    : QDialog(parent), RadioButton1(makeChoice(this, "RadioButton1")), RadioButton2(makeChoice(this, "RadioButton2")),
      Edit1(makeClashEdit<QLineEdit>(this))
{
    wireClashControls(RadioButton1, RadioButton2, Edit1);
}

TQlNameClashDialog::TQlNameClashDialog(TQlClashForm, QWidget *parent)
    : QDialog(parent), Edit1(makeClashEdit<QLineEdit>(this))
{
}

void TQlNameClashDialog::TakeForm(QRadioButton *insert, QRadioButton *rename, QBoxLayout *editPlace)
{
    RadioButton1 = insert;
    RadioButton2 = rename;
    editPlace->addWidget(Edit1);
    wireClashControls(RadioButton1, RadioButton2, Edit1);
}

void TQlNameClashDialog::SetName(const QString &name)
{
    Edit1->setText(name);
}

TQlClashAnswer TQlNameClashDialog::Answer() const
{
    TQlClashAnswer answer = QlClashAnswerOf(*this, RadioButton2);
    if (answer.action != TQlClashAnswer::Skip)
        answer.Name = Edit1->text().trimmed();
    return answer;
}

bool TQlNameClashDialog::Refused() const
{
    if (!RadioButton2->isChecked())
        return false;
    const QString name = Edit1->text().trimmed();
    return name.isEmpty() || (m_taken && m_taken(name));
}

namespace {

QDateTimeEdit *makeDateEdit(QDialog *dialog)
{
    QDateTimeEdit *edit = makeClashEdit<QDateTimeEdit>(dialog);
    edit->setCalendarPopup(true);
    QlSetupDateEdit(edit, true);
    return edit;
}

} // namespace

TQlDateClashDialog::TQlDateClashDialog(QWidget *parent)
    : QDialog(parent), RadioButton1(makeChoice(this, "RadioButton1")), RadioButton2(makeChoice(this, "RadioButton2")),
      Edit1(makeDateEdit(this))
{
    wireClashControls(RadioButton1, RadioButton2, Edit1);
}

TQlDateClashDialog::TQlDateClashDialog(TQlClashForm, QWidget *parent) : QDialog(parent), Edit1(makeDateEdit(this))
{
}

void TQlDateClashDialog::TakeForm(QRadioButton *insert, QRadioButton *rename, QBoxLayout *editPlace)
{
    RadioButton1 = insert;
    RadioButton2 = rename;
    editPlace->addWidget(Edit1);
    wireClashControls(RadioButton1, RadioButton2, Edit1);
}

void TQlDateClashDialog::SetDate(double date)
{
    Edit1->setDateTime(QlTDateTime::toDateTime(date));
}

TQlClashAnswer TQlDateClashDialog::Answer() const
{
    TQlClashAnswer answer = QlClashAnswerOf(*this, RadioButton2);
    if (answer.action != TQlClashAnswer::Skip)
        answer.Date = QlTDateTime::fromDateTime(Edit1->dateTime());
    return answer;
}

bool TQlDateClashDialog::Refused() const
{
    return RadioButton2->isChecked() && m_taken && m_taken(QlTDateTime::fromDateTime(Edit1->dateTime()));
}

// The rename dialogs' OK: a refused name or date keeps the dialog open, and
// the module says why.
void TQlNameClashDialog::OKButtonClick()
{
    if (Refused()) {
        ShowRefusal();
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    accept();
}

void TQlDateClashDialog::OKButtonClick()
{
    if (Refused()) {
        ShowRefusal();
        Edit1->setFocus();
        return;
    }
    accept();
}

void QlShowContainerInfo(QLabel *rangeLabel, QListWidget *names, bool known, double fromDate, double toDate,
                         const QStringList &nameList)
{
    names->clear();
    if (!known) {
        rangeLabel->setText(QStringLiteral("---"));
        return;
    }
    rangeLabel->setText(QlShortDate(fromDate) + QStringLiteral(" - ") + QlShortDate(toDate));
    names->addItems(nameList);
}
