// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlexchangedialogs.h"

#include "qldateedit.h"
#include "qlexchange.h"
#include "qltdatetime.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>


// ---------------------------------------------------------------------------
// Clashes and the wizards' first page

namespace {

// Asks the user how an import treats a clashing row, and fills the page that describes a
// container. The base dialog holds the choice between inserting and renaming, while the name and
// date variants supply the edit, test its value and turn it into the answer. OKButtonClick asks
// Refused and ends in ShowRefusal or accept; the caller then reads Answer, which depends on the
// dialog's result. A dialog made with the form tag has no radio buttons until TakeForm has run, so
// that call comes before any use of it.
QRadioButton *makeChoice(QDialog *dialog, const char *name)
{
    auto *choice = new QRadioButton(dialog);
    choice->setObjectName(QLatin1String(name));
    return choice;
}

TQlDateEdit *makeDateEdit()
{
    // Made without a parent, since it exists before the dialog's base is constructed; the
    // TQlClashDialog constructor adopts it.
    auto *edit = new TQlDateEdit;
    edit->setCalendarPopup(true);
    edit->setKind(TQlDateEdit::DateTime);
    return edit;
}

} // namespace

TQlClashDialog::TQlClashDialog(QWidget *edit, bool choices, QWidget *parent) : QDialog(parent), m_edit(edit)
{
    edit->setParent(this);
    edit->setObjectName(QStringLiteral("Edit1"));
    if (choices) {
        RadioButton1 = makeChoice(this, "RadioButton1");
        RadioButton2 = makeChoice(this, "RadioButton2");
        // Passing the buttons just made shares the wiring with the form case; without a place the
        // edit stays a plain child.
        TakeForm(RadioButton1, RadioButton2, nullptr);
    }
}

void TQlClashDialog::TakeForm(QRadioButton *insert, QRadioButton *rename, QBoxLayout *editPlace)
{
    RadioButton1 = insert;
    RadioButton2 = rename;
    if (editPlace)
        editPlace->addWidget(m_edit);
    // Inserting is checked at first; the edit serves renaming only.
    insert->setChecked(true);
    // Set by hand, because the connection below only reports later changes of the rename button.
    m_edit->setEnabled(false);
    connect(rename, &QRadioButton::toggled, m_edit, &QWidget::setEnabled);
    // Made before the form, the edit would come first in the tab order.
    setTabOrder(rename, m_edit);
}

TQlClashAnswer TQlClashDialog::ChoiceAnswer() const
{
    TQlClashAnswer answer;
    if (result() == QDialog::Accepted)
        answer.action = RadioButton2->isChecked() ? TQlClashAnswer::Rename : TQlClashAnswer::Insert;
    return answer;
}

// The rename dialogs' OK: a refused name or date keeps the dialog open, and
// the module says why.
void TQlClashDialog::OKButtonClick()
{
    if (Refused()) {
        ShowRefusal();
        m_edit->setFocus();
        // Selecting the name lets typing replace it; an edit that is no QLineEdit gives null here
        // and only receives the focus.
        if (auto *line = qobject_cast<QLineEdit *>(m_edit))
            line->selectAll();
        return;
    }
    accept();
}

TQlNameClashDialog::TQlNameClashDialog(QWidget *parent) : TQlNameClashDialog(new QLineEdit, true, parent)
{
}

TQlNameClashDialog::TQlNameClashDialog(TQlClashForm, QWidget *parent) : TQlNameClashDialog(new QLineEdit, false, parent)
{
}

// The edit is held twice: the base lays it out and focuses it as a QWidget, Edit1 gives typed
// access to its value.
TQlNameClashDialog::TQlNameClashDialog(QLineEdit *edit, bool choices, QWidget *parent)
    : TQlClashDialog(edit, choices, parent), Edit1(edit)
{
}

void TQlNameClashDialog::SetName(const QString &name)
{
    Edit1->setText(name);
}

TQlClashAnswer TQlNameClashDialog::Answer() const
{
    TQlClashAnswer answer = ChoiceAnswer();
    // Filled for Insert as well as Rename, and trimmed just as Refused tests it: " Anna " is
    // checked and answered as "Anna".
    if (answer.action != TQlClashAnswer::Skip)
        answer.Name = Edit1->text().trimmed();
    return answer;
}

bool TQlNameClashDialog::Refused() const
{
    if (!RadioButton2->isChecked())
        return false;
    const QString name = Edit1->text().trimmed();
    // An empty name is refused before m_taken is asked; with no check installed, every other name
    // passes.
    return name.isEmpty() || (m_taken && m_taken(name));
}

TQlDateClashDialog::TQlDateClashDialog(QWidget *parent) : TQlDateClashDialog(makeDateEdit(), true, parent)
{
}

TQlDateClashDialog::TQlDateClashDialog(TQlClashForm, QWidget *parent) : TQlDateClashDialog(makeDateEdit(), false, parent)
{
}

TQlDateClashDialog::TQlDateClashDialog(TQlDateEdit *edit, bool choices, QWidget *parent)
    : TQlClashDialog(edit, choices, parent), Edit1(edit)
{
}

void TQlDateClashDialog::SetDate(double date)
{
    Edit1->setDateTime(QlTDateTime::toDateTime(date));
}

TQlClashAnswer TQlDateClashDialog::Answer() const
{
    TQlClashAnswer answer = ChoiceAnswer();
    if (answer.action != TQlClashAnswer::Skip)
        answer.Date = QlTDateTime::fromDateTime(Edit1->dateTime());
    return answer;
}

bool TQlDateClashDialog::Refused() const
{
    // m_taken is tested before the call, because calling an empty std::function throws.
    return RadioButton2->isChecked() && m_taken && m_taken(QlTDateTime::fromDateTime(Edit1->dateTime()));
}

void QlShowContainerInfo(QLabel *rangeLabel, QListWidget *names, bool known, double fromDate, double toDate,
                         const QStringList &nameList)
{
    // Cleared before known is looked at, so that an unknown container does not keep the names of
    // the one shown earlier.
    names->clear();
    if (!known) {
        rangeLabel->setText(QStringLiteral("---"));
        return;
    }
    rangeLabel->setText(QlShortDate(fromDate) + QStringLiteral(" - ") + QlShortDate(toDate));
    names->addItems(nameList);
}
