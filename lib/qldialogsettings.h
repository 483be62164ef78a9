// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDIALOGSETTINGS_H
#define QL_QLDIALOGSETTINGS_H

#include "qllib_export.h"

#include <QDateTime>
#include <QString>

#include <memory>

class QCheckBox;
class TQlDateEdit;
class QLineEdit;
class QRadioButton;
class QWidget;
class QlRegistry;

// Values of dialog controls kept in the user's settings under a key of the
// module's own ("\Software\Tarnvik\Quillane30\<module>\Settings\<section>"),
// one value name per control. Each module names its key and its sections.
class QL_LIB_EXPORT TQlDialogSettings
{
public:
    // Opens the key, creating it when missing.
    explicit TQlDialogSettings(const QString &keyPath);
    ~TQlDialogSettings();
    TQlDialogSettings(const TQlDialogSettings &) = delete;
    TQlDialogSettings &operator=(const TQlDialogSettings &) = delete;

    // A read sets the control from the value, or to the default when the
    // value does not exist.
    void CheckBoxRead(const QString &name, QCheckBox *control, bool defaultValue);
    void CheckBoxWrite(const QString &name, const QCheckBox *control);
    void RadioBtnRead(const QString &name, QRadioButton *control, bool defaultValue);
    void RadioBtnWrite(const QString &name, const QRadioButton *control);
    void EditRead(const QString &name, QLineEdit *control, const QString &defaultValue);
    void EditWrite(const QString &name, const QLineEdit *control);
    void DateTimePickerRead(const QString &name, TQlDateEdit *control, const QDateTime &defaultValue);
    void DateTimePickerWrite(const QString &name, const TQlDateEdit *control);

private:
    std::unique_ptr<QlRegistry> m_registry;
};

// Walk the control and all its children, depth first in child order, and
// read or write every check box, radio button, line edit and date-time edit
// whose property "SaveToRegistry" is true, under the value name in its
// property "RegValueName", in the key keyPath. Reading defaults to the
// control's present state (for a date-time edit: now). Other controls are
// only walked through.
QL_LIB_EXPORT void QlReadDialogSettings(QWidget *control, const QString &keyPath);
QL_LIB_EXPORT void QlWriteDialogSettings(QWidget *control, const QString &keyPath);

#endif
