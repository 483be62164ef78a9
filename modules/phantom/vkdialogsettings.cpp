// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkdialogsettings.h"

// Builds the settings path of a dialog section; reading and writing both go through KeyPath, so
// what one saves the other finds.
QString TDialogSettings::KeyPath(const QString &section)
{
    return QStringLiteral("\\Software\\Tarnvik\\Quillane30\\VK\\Settings\\") + section;
}

void ReadDialogSettings(QWidget *control, const QString &section)
{
    QlReadDialogSettings(control, TDialogSettings::KeyPath(section));
}

void WriteDialogSettings(QWidget *control, const QString &section)
{
    QlWriteDialogSettings(control, TDialogSettings::KeyPath(section));
}
