// SPDX-License-Identifier: LicenseRef-Proprietary
#include "legacysource.h"

#include "qldatabase.h"
#include "qlpaths.h"
#include "qlregistry.h"

#include <QDir>
#include <QFileInfo>

namespace LegacyImport {

namespace {

// Works out at start-up whether an older folder of tables is to be taken over, and into which
// store file. The command line is asked first; only when it gives no folder does the configured
// database location count, and then only if it is a folder. Otherwise the result stays empty and
// not valid. The setting is only read during this search; changing it is a separate call, made
// after the take-over.
const QString kOption = QStringLiteral("--import-legacy");
const QString kDatabaseKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Database");

QString optionValue(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == kOption)
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        // "--import-legacy=/old" yields "/old": the option's 15 characters and the equals sign are
        // skipped.
        if (arg.startsWith(kOption + u'='))
            return arg.mid(kOption.size() + 1);
    }
    return {};
}

QString absolute(const QString &path)
{
    // A relative path is resolved against the current directory now, so a later change of
    // directory cannot redirect it.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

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

} // namespace LegacyImport
