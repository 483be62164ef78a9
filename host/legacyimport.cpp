// SPDX-License-Identifier: LicenseRef-Proprietary
#include "legacyimport.h"

#include "dbupgradedialog.h"
#include "langcache.h"
#include "mdmessagedlg.h"

#include "qlregistry.h"

namespace LegacyImport {

namespace {

// The language the program would start in: the user's "DEFLANG", else the
// machine default's, else German.
int startLanguage()
{
    int language = 1;
    QlRegistry machine(QlRegistry::Scope::Machine);
    if (machine.openKeyReadOnly(QStringLiteral("\\.DEFAULT\\Software\\Tarnvik\\Quillane30"))
        && machine.valueExists(QStringLiteral("DEFLANG")))
        language = machine.readInteger(QStringLiteral("DEFLANG"), language);
    QlRegistry user(QlRegistry::Scope::User);
    if (user.openKeyReadOnly(QStringLiteral("\\Software\\Tarnvik\\Quillane30"))
        && user.valueExists(QStringLiteral("DEFLANG")))
        language = user.readInteger(QStringLiteral("DEFLANG"), language);
    return language;
}

} // namespace

void LoadTakeOverTexts()
{
    // No database is open yet, so the message boxes' captions and buttons
    // come from the texts the program ships; German when the language has
    // none.
    if (LoadShippedLanguage(startLanguage()) != 0)
        LoadShippedLanguage(1);
    LoadDialogTexts();
}

int RunLegacyImport(const TLegacySource &source, const std::function<void(TDBUpgradeDialog &)> &prepare)
{
    LoadTakeOverTexts();
    TDBUpgradeDialog dialog;
    dialog.setTakeOver(source.directory, source.storeFile, source.fromSetting);
    if (source.fromSetting) {
        // Set only once the take-over has succeeded whole: after a failure
        // the setting still names the folder, and the next start takes it
        // over again.
        dialog.setTakenOverFunction([](const QString &store) { SetDatabaseLocation(store); });
    }
    if (prepare)
        prepare(dialog);
    dialog.exec();
    return dialog.upgraded() ? 0 : 1;
}

} // namespace LegacyImport
