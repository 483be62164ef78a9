// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDATABASE_H
#define QL_QLDATABASE_H

#include "qlplatform_export.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The database behind the alias "Quil3" and the database name "QuilDB": both
// names address one SQLite file, reached through one shared connection per
// thread. The file runs in WAL mode with synchronous=FULL, so a statement or a
// post that returned is on disk.
//
// Location: the user setting "\Software\Tarnvik\Quillane30\Database" value
// "File"; without it <QlPaths::userDataDir()>/quil3.sqlite. setDatabaseFile()
// overrides both for this process (tests, command line).
//
// A database file that does not exist is created on first use with the
// schema and seed files of the data folder:
//   data/schema/*.sql   CREATE statements, run in file-name order;
//   data/seed/*.sql     INSERT statements, run in file-name order;
//   data/lang/*.tsv     language texts: lfkmodid <TAB> llang <TAB> lid <TAB> text,
//                       one text per line, '#' lines are comments; a text longer
//                       than 255 characters goes to llongtext with lislong = 1.
// Later modules add their tables by adding files there.
class QL_PLATFORM_EXPORT QlDatabase
{
public:
    static const QString AliasName;     // "Quil3"
    static const QString DatabaseName;  // "QuilDB"

    // True for "Quil3" and "QuilDB" (any case).
    static bool isKnownName(const QString &name);

    static QString databaseFile();
    // Closes the connections when the file changes; an empty path goes back
    // to the setting or the default.
    static void setDatabaseFile(const QString &path);

    // The shared connection of this thread for a known name, opened (and the
    // database created) on first use. Throws QlDatabaseError for an unknown
    // name or a file that cannot be opened.
    static QSqlDatabase connection(const QString &name = AliasName);

    // A connection of its own to the same file (own transactions). The caller
    // removes it with closeConnection().
    static QSqlDatabase newConnection();
    static void closeConnection(const QString &connectionName);

    // Closes every connection this layer opened (before the file is changed).
    static void closeAll();

    // Creates the tables and seed rows in an empty database.
    static void createSchema(QSqlDatabase db);

    // Runs one statement of the program's local SQL (translated, see qlsql.h)
    // without parameters; answers the number of rows affected.
    static int execSql(const QString &name, const QString &localSql);

    // What "opening a table exclusively" means here: work() runs inside an
    // immediate transaction of the shared connection. When another connection
    // holds the write lock the transaction is tried again, `tries` times in
    // all, `delayMs` apart; after the last failure QlDatabaseError is thrown.
    // An exception from work() rolls back and is rethrown; otherwise commit.
    static void runExclusive(const QString &name, const std::function<void()> &work,
                             int tries = 5, int delayMs = 500);

    // The wait between two attempts at a locked database (here and in the
    // id counters): sleeps delayMs (a negative delay counts as 0).
    // setRetryPause puts another wait in its place for this process and
    // answers the one it replaces; an empty function restores the sleep.
    // Tests use it to see the pauses instead of timing them.
    using RetryPause = std::function<void(int delayMs)>;
    static void retryPause(int delayMs);
    static RetryPause setRetryPause(RetryPause pause);
};

#endif
