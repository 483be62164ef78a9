// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_DBUPGRADE_H
#define QL_DBUPGRADE_H

#include <QString>
#include <QStringList>

#include <functional>

// Bringing an older database up to the current schema version, and taking
// over the database of an older installation.
namespace DBUpgrade {

// The schema version this program works with.
constexpr int CurrentVersion = 6;

// "DBVersion" of table "config" as an integer; 0 when the row is missing or
// its text is not a number. Throws QlDatabaseError when the table cannot be
// read.
int ReadVersion();
// Edits the "DBVersion" row, or inserts it, and posts.
void WriteVersion(int version);

// Brings the database from targetVersion - 1 to targetVersion (2 to 6). The
// step and its "DBVersion" row are written in one transaction, the version
// last: a step that fails changes nothing and leaves the previous version, so
// that the same step runs again at the next start. Throws QlException (or
// QlDatabaseError) with the reason.
void ApplyStep(int targetVersion);

// Completes a store that came from an older installation's tables (every
// store below version 6 did): the tables of the current schema that it
// lacks are created with their indexes and seed rows, language texts it
// lacks are added (its own texts stay as they are, but for a wrong wording
// of ours that RenewReplacedTexts() renews), and plug-in file names
// of the older system (".dll") in table "modules" become the names of this
// system's plug-ins. A column of the current schema that a table lacks is
// added with its default; the rows of the tables it has are left as they
// are. One transaction; throws QlException when it fails. Answers what was
// filled in, one line per table created or column added, in both languages.
QStringList CompleteStore();

// The texts whose shipped wording replaced a wrong one, as
// data/replaced-texts.tsv lists them with their old wording: a row of table
// "lang" that still holds exactly an old wording gets the wording of the
// language files; a row holding any other text stays as it is. A look-up by
// key for each listed text finds such rows; the language files are read only
// when there are some, so that it can run at every start. Writes in an immediate transaction (the
// caller's, or its own taken in `tries` attempts, as QlDatabase::runExclusive
// does). Answers the number of rows renewed; throws QlException (or
// QlDatabaseError) when the list, the language files or the table cannot be
// read or written.
int RenewReplacedTexts(int tries = 5);

// Whether the database can be taken for an upgrade or a check: no other
// connection holds its write lock.
bool IsDatabaseFree();

// Writes a ZIP archive (compression level 9) holding the database file, after
// its write-ahead log has been written into it. `progress` gets 0 to 100
// while the archive is written. Throws QlException when the log cannot be
// emptied (another connection still reads) or the archive cannot be written;
// an existing archive of that name is replaced only by a complete one.
void BackupDatabase(const QString &zipFile, const std::function<void(int percent)> &progress = {});

// Takes over the database of an older installation: every Paradox table
// ("*.DB") of the directory becomes a table of the same name (lower case) in
// a new SQLite file `storeFile`, with the same columns, primary key and rows,
// values as they are; dates become day numbers. The new store keeps the old
// "DBVersion" and is brought to the current version by the upgrade steps.
// The file is built under a temporary name and appears only when complete.
// Throws QlException when the file already exists, the directory holds no
// tables or no table "config", or a table cannot be read (damaged, or
// password-protected: its data cannot be deciphered here).
// `progress` gets the percentage of tables done and the table being copied.
void TakeOverParadoxDatabase(const QString &directory, const QString &storeFile,
                             const std::function<void(int percent, const QString &table)> &progress = {});

// The name a take-over builds its store under, beside `storeFile`: the store
// appears under its own name only when the take-over has succeeded whole.
QString TakeOverWorkFile(const QString &storeFile);

// Removes a store file with its journal, write-ahead log and shared-memory
// file.
void RemoveStoreFiles(const QString &path);

// Closes this process's connections and moves the finished store `workFile`
// to `storeFile`. Throws QlException when `storeFile` exists meanwhile or the
// file cannot be moved; `workFile` then stays where it is.
void MoveStoreIntoPlace(const QString &workFile, const QString &storeFile);

// Whether `path` is a folder holding Paradox tables ("*.DB", any case).
bool IsParadoxDirectory(const QString &path);

// Copies the files of `directory` (not its subfolders) into the existing
// folder `target`, reading the originals only. Throws QlException when a
// file cannot be read or written.
void CopyDirectoryFiles(const QString &directory, const QString &target);

// Writes a ZIP archive (compression level 9) of every file of `directory`
// and its subfolders; entries are named by the folder's name followed by
// their path inside it. Files that are compressed already are stored as
// they are. The directory is only read. Throws QlException when a file
// cannot be read or the archive cannot be written; an existing archive of
// that name is replaced only by a complete one.
void BackupDirectory(const QString &directory, const QString &zipFile,
                     const std::function<void(int percent)> &progress = {});

} // namespace DBUpgrade

#endif
