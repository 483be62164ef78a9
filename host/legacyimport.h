// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LEGACYIMPORT_H
#define QL_LEGACYIMPORT_H

#include <QString>
#include <QStringList>

#include <functional>

class TDBUpgradeDialog;

// Starting on an older installation's database: a folder of Paradox tables
// given as the database location. The program then takes it over into a new
// store instead of starting as usual (see TDBUpgradeDialog::setTakeOver).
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

// Loads the host's texts for the take-over's message boxes from the texts
// the program ships, in the start language.
void LoadTakeOverTexts();

// Runs the take-over and upgrade dialog modally; answers the program's exit
// code: 0 when the store was taken over and brought to the current version,
// 1 otherwise. `prepare` is called with the dialog before it is shown
// (tests answer its questions there).
int RunLegacyImport(const TLegacySource &source,
                    const std::function<void(TDBUpgradeDialog &)> &prepare = {});

} // namespace LegacyImport

#endif
