// SPDX-License-Identifier: LicenseRef-Proprietary
#include "legacyimport.h"

#include "dbupgradedialog.h"
#include "langcache.h"
#include "mdmessagedlg.h"

#include "qldatabase.h"
#include "qlpaths.h"
#include "qlregistry.h"

#include <QDir>
#include <QFileInfo>

namespace LegacyImport {

namespace {

const QString kOption = QStringLiteral("--import-legacy");
const QString kDatabaseKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Database");

QString optionValue(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == kOption)
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (arg.startsWith(kOption + u'='))
            return arg.mid(kOption.size() + 1);
    }
    return {};
}

QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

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

TLegacySource FindLegacySource(const QStringList &arguments)
{
    TLegacySource source;
    const QString given = optionValue(arguments);
    const QString location = QlDatabase::databaseFile();
    const bool locationIsFolder = QFileInfo(location).isDir();
    const QString defaultStore = QlPaths::userDataDir() + QStringLiteral("/quil3.sqlite");
    if (!given.isEmpty()) {
        source.directory = absolute(given);
        // A setting that names a folder names no store: the new one goes to
        // the default place, and the setting follows it.
        source.fromSetting = locationIsFolder;
        source.storeFile = locationIsFolder ? defaultStore : location;
    } else if (locationIsFolder) {
        source.directory = absolute(location);
        source.fromSetting = true;
        source.storeFile = defaultStore;
    }
    return source;
}

void SetDatabaseLocation(const QString &storeFile)
{
    QlRegistry registry(QlRegistry::Scope::User);
    if (registry.openKey(kDatabaseKey, true))
        registry.writeString(QStringLiteral("File"), storeFile);
}

int RunLegacyImport(const TLegacySource &source, const std::function<void(TDBUpgradeDialog &)> &prepare)
{
    LoadTakeOverTexts();
    TDBUpgradeDialog dialog;
    dialog.setTakeOver(source.directory, source.storeFile);
    if (source.fromSetting) {
        // Set as soon as the store exists: a step that fails is taken up
        // again from this store at the next start, as for any older database.
        dialog.setTakenOverFunction([](const QString &store) { SetDatabaseLocation(store); });
    }
    if (prepare)
        prepare(dialog);
    dialog.exec();
    return dialog.upgraded() ? 0 : 1;
}

} // namespace LegacyImport
