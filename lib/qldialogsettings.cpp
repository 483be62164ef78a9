// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldialogsettings.h"

#include "qlregistry.h"

#include <QCheckBox>
#include "qldateedit.h"
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace {

// Saves dialog controls to a registry key and restores them. QlReadDialogSettings and
// QlWriteDialogSettings open a TQlDialogSettings on the key, walk the widget tree and, for each
// widget marked by its properties, pick the read or write method that fits its type. Both use the
// same property for the value name, so what one stores the other finds. The key stays open as long
// as the TQlDialogSettings lives.
bool savesToRegistry(const QWidget *control)
{
    // A property that was never set converts to false, so a control has to be marked to take part.
    return control->property("SaveToRegistry").toBool();
}

// The value is stored under this name alone, so names should differ between the controls that
// share a key.
QString regValueName(const QWidget *control)
{
    return control->property("RegValueName").toString();
}

// The loop runs over the live child list, so visit must not add, delete or reparent widgets.
// Children that are not widgets, such as layouts, are skipped.
void walk(QWidget *control, const std::function<void(QWidget *)> &visit)
{
    visit(control);
    for (QObject *child : control->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            walk(widget, visit);
    }
}

} // namespace

TQlDialogSettings::TQlDialogSettings(const QString &keyPath)
    : m_registry(std::make_unique<QlRegistry>())
{
    m_registry->openKey(keyPath, true);
}

// Defined here because the header only declares QlRegistry, and the unique_ptr needs the complete
// type to delete it.
TQlDialogSettings::~TQlDialogSettings()
{
    m_registry->closeKey();
}

void TQlDialogSettings::CheckBoxRead(const QString &name, QCheckBox *control, bool defaultValue)
{
    // setChecked emits toggled when the state changes, so slots connected to the box run during a
    // read.
    control->setChecked(m_registry->valueExists(name) ? m_registry->readBool(name, defaultValue) : defaultValue);
}

void TQlDialogSettings::CheckBoxWrite(const QString &name, const QCheckBox *control)
{
    m_registry->writeBool(name, control->isChecked());
}

void TQlDialogSettings::RadioBtnRead(const QString &name, QRadioButton *control, bool defaultValue)
{
    // In an exclusive group Qt ignores unchecking the checked button. The group therefore settles
    // when the button stored as true is set, which unchecks the others.
    control->setChecked(m_registry->valueExists(name) ? m_registry->readBool(name, defaultValue) : defaultValue);
}

void TQlDialogSettings::RadioBtnWrite(const QString &name, const QRadioButton *control)
{
    m_registry->writeBool(name, control->isChecked());
}

void TQlDialogSettings::EditRead(const QString &name, QLineEdit *control, const QString &defaultValue)
{
    // setText emits textChanged but not textEdited, so handlers of user typing stay quiet.
    control->setText(m_registry->valueExists(name) ? m_registry->readString(name, defaultValue) : defaultValue);
}

void TQlDialogSettings::EditWrite(const QString &name, const QLineEdit *control)
{
    m_registry->writeString(name, control->text());
}

void TQlDialogSettings::DateTimePickerRead(const QString &name, TQlDateEdit *control, const QDateTime &defaultValue)
{
    control->setDateTime(m_registry->valueExists(name) ? m_registry->readDateTime(name, defaultValue)
                                                       : defaultValue);
}

void TQlDialogSettings::DateTimePickerWrite(const QString &name, const TQlDateEdit *control)
{
    m_registry->writeDateTime(name, control->dateTime());
}

void QlReadDialogSettings(QWidget *control, const QString &keyPath)
{
    if (!control)
        return;
    TQlDialogSettings settings(keyPath);
    // The current state serves as the default, so the dialog must have its initial values before
    // this is called. A missing value then leaves a check box, radio button or line edit as it
    // was.
    walk(control, [&](QWidget *widget) {
        if (!savesToRegistry(widget))
            return;
        const QString name = regValueName(widget);
        if (auto *check = qobject_cast<QCheckBox *>(widget))
            settings.CheckBoxRead(name, check, check->isChecked());
        else if (auto *radio = qobject_cast<QRadioButton *>(widget))
            settings.RadioBtnRead(name, radio, radio->isChecked());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            settings.EditRead(name, edit, edit->text());
        else if (auto *picker = qobject_cast<TQlDateEdit *>(widget))
            settings.DateTimePickerRead(name, picker, QDateTime::currentDateTime());
    });
}

void QlWriteDialogSettings(QWidget *control, const QString &keyPath)
{
    if (!control)
        return;
    TQlDialogSettings settings(keyPath);
    // Only the property decides what is written: hidden and disabled controls are stored as well.
    walk(control, [&](QWidget *widget) {
        if (!savesToRegistry(widget))
            return;
        const QString name = regValueName(widget);
        if (auto *check = qobject_cast<QCheckBox *>(widget))
            settings.CheckBoxWrite(name, check);
        else if (auto *radio = qobject_cast<QRadioButton *>(widget))
            settings.RadioBtnWrite(name, radio);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            settings.EditWrite(name, edit);
        else if (auto *picker = qobject_cast<TQlDateEdit *>(widget))
            settings.DateTimePickerWrite(name, picker);
    });
}
