// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKDIALOGSETTINGS_H
#define QL_VKDIALOGSETTINGS_H

#include <QDateTime>
#include <QString>

#include <memory>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QRadioButton;
class QWidget;
class QlRegistry;

// Values of dialog controls kept in the user's settings under
// "\Software\Tarnvik\Quillane30\VK\Settings\<section>", one value name per
// control. Sections of the module: "OptPrnDaily", "OptPrnWeekly",
// "OptPrnNotes", "Export", "Import".
class TDialogSettings
{
public:
    // Opens the section's key, creating it when missing.
    explicit TDialogSettings(const QString &section);
    ~TDialogSettings();
    TDialogSettings(const TDialogSettings &) = delete;
    TDialogSettings &operator=(const TDialogSettings &) = delete;

    static QString KeyPath(const QString &section);

    // A read sets the control from the value, or to the default when the
    // value does not exist.
    void CheckBoxRead(const QString &name, QCheckBox *control, bool defaultValue);
    void CheckBoxWrite(const QString &name, const QCheckBox *control);
    void RadioBtnRead(const QString &name, QRadioButton *control, bool defaultValue);
    void RadioBtnWrite(const QString &name, const QRadioButton *control);
    void EditRead(const QString &name, QLineEdit *control, const QString &defaultValue);
    void EditWrite(const QString &name, const QLineEdit *control);
    void DateTimePickerRead(const QString &name, QDateTimeEdit *control, const QDateTime &defaultValue);
    void DateTimePickerWrite(const QString &name, const QDateTimeEdit *control);

private:
    std::unique_ptr<QlRegistry> m_registry;
};

// Walk the control and all its children, depth first in child order, and
// read or write every check box, radio button, line edit and date-time edit
// whose property "SaveToRegistry" is true, under the value name in its
// property "RegValueName". Reading defaults to the control's present state
// (for a date-time edit: now). Other controls are only walked through.
void ReadDialogSettings(QWidget *control, const QString &section);
void WriteDialogSettings(QWidget *control, const QString &section);

#endif
