// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LEGACYSOURCE_H
#define QL_LEGACYSOURCE_H

#include <QString>
#include <QStringList>

// Finding an older installation's database to take over: a folder of
// Paradox tables given as the database location. Kept apart from the
// take-over's dialog so that it needs no widget.
namespace LegacyImport {

struct TLegacySource
{
    QString directory;          // the folder of Paradox tables; empty: start as usual
    QString storeFile;          // the new store the take-over creates
    // The database location setting names the folder: it names the new
    // store once the take-over has made it.
    bool fromSetting = false;

    bool isValid() const { return !directory.isEmpty(); }
};

// "--import-legacy DIR" (or "--import-legacy=DIR") on the command line
// takes DIR over into the configured store. Without it, a database location
// (QlDatabase::databaseFile(), from the setting) that is a folder is taken
// over into the default store file in the user's data folder.
TLegacySource FindLegacySource(const QStringList &arguments);

// Points the database location setting at `storeFile`.
void SetDatabaseLocation(const QString &storeFile);

} // namespace LegacyImport

#endif
