// SPDX-License-Identifier: LicenseRef-Proprietary
#include "globals.h"
#include "hostdialogs.h"
#include "instancelock.h"
#include "legacyimport.h"
#include "mainform.h"

#include "logging.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "qlpaths.h"
#include "qlregistry.h"

#include <QFileInfo>

int main(int argc, char *argv[])
{
    // What the program creates (database, settings, logs, exports) is its
    // user's alone: the database holds a mail password.
    QlPaths::restrictNewFiles();
    THostApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarnvik"));
    QApplication::setApplicationName(QStringLiteral("Quillane30"));

    // One program per database, before anything opens, creates, checks or
    // takes over a store: a second program would rebuild or upgrade tables
    // under the first one.
    TInstanceLock instanceLock;
    if (instanceLock.acquire(QlDatabase::databaseFile()) == TInstanceLock::HeldElsewhere) {
        ExecStartupErrorBox(TInstanceLock::RefusalText(QlDatabase::databaseFile()));
        return 1;
    }

    // An older installation's folder of Paradox tables as the database
    // location: taken over into a new store, and the program ends, as after
    // any upgrade. Nothing may open (and so create) a store before this.
    if (const LegacyImport::TLegacySource legacy = LegacyImport::FindLegacySource(QCoreApplication::arguments());
        legacy.isValid())
        return LegacyImport::RunLegacyImport(legacy);

    // Open (and on first start create) the database before any window needs it,
    // so that a database that cannot be used stops the program with a message
    // instead of failing later in the middle of some work. The message is in
    // both languages: the language texts live in that database.
    try {
        QlDatabase::connection(QlDatabase::AliasName);
    } catch (const QlException &e) {
        ExecStartupErrorBox(QStringLiteral("Die Datenbank kann nicht geöffnet werden.\n\n"
                                           "The database cannot be opened.\n\n%1")
                                .arg(e.message()));
        return 1;
    }

    // A database or settings location the user opened to others stays so,
    // and the log says it once.
    const QString database = QlDatabase::databaseFile();
    LogOpenToOthers({QFileInfo(database).absolutePath(), database, database + QStringLiteral("-wal"),
                     database + QStringLiteral("-shm"), QlRegistry::userFilePath(),
                     QFileInfo(QlRegistry::userFilePath()).absolutePath()});

    return RunHost(app);
}
