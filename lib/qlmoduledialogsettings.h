// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULEDIALOGSETTINGS_H
#define QL_QLMODULEDIALOGSETTINGS_H

#include "qldialogsettings.h"

#include <QString>

// The dialog settings of one module: its sections lie under the key
// "\Software\Tarnvik\Quillane30\<ModuleKey>\Settings\<section>", one value
// name per control. Header-only, so that each plug-in instantiates it with
// its own hidden visibility.
template <const char *ModuleKey>
class TQlModuleDialogSettings : public TQlDialogSettings
{
public:
    // Opens the section's key, creating it when missing.
    explicit TQlModuleDialogSettings(const QString &section) : TQlDialogSettings(KeyPath(section)) {}

    static QString KeyPath(const QString &section)
    {
        return QStringLiteral("\\Software\\Tarnvik\\Quillane30\\") + QLatin1String(ModuleKey) +
               QStringLiteral("\\Settings\\") + section;
    }

    // Reads or writes the saved controls of a dialog (see QlReadDialogSettings)
    // in the section's key.
    static void Read(QWidget *control, const QString &section) { QlReadDialogSettings(control, KeyPath(section)); }
    static void Write(QWidget *control, const QString &section)
    {
        QlWriteDialogSettings(control, KeyPath(section));
    }
};

#endif
