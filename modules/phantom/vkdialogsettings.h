// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKDIALOGSETTINGS_H
#define QL_VKDIALOGSETTINGS_H

#include "qldialogsettings.h"

// Values of dialog controls kept in the user's settings under
// "\Software\Tarnvik\Quillane30\VK\Settings\<section>", one value name per
// control. Sections of the module: "OptPrnDaily", "OptPrnWeekly",
// "OptPrnNotes", "Export", "Import".
class TDialogSettings : public TQlDialogSettings
{
public:
    // Opens the section's key, creating it when missing.
    explicit TDialogSettings(const QString &section) : TQlDialogSettings(KeyPath(section)) {}

    static QString KeyPath(const QString &section);
};

// Reads or writes the saved controls of a dialog (see QlReadDialogSettings)
// in the section's key.
void ReadDialogSettings(QWidget *control, const QString &section);
void WriteDialogSettings(QWidget *control, const QString &section);

#endif
