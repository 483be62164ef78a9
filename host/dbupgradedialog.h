// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_DBUPGRADEDIALOG_H
#define QL_DBUPGRADEDIALOG_H

#include "qlhostapi.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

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
// lacks are added (its own texts stay as they are), and plug-in file names
// of the older system (".dll") in table "modules" become the names of this
// system's plug-ins. Tables it has are left as they are. One transaction;
// throws QlException when it fails.
void CompleteStore();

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

// The upgrade dialog: an optional ZIP backup of the database, the database
// check, then every upgrade step above the stored version. The program ends
// after it in any case. Its messages are fixed bilingual texts, since the
// language texts of an older database cannot be relied on.
//
// Set to take over an older installation's Paradox database, it works on a
// copy of that folder and never writes the folder itself: the backup
// archives the folder, the check (the Paradox check, with its password
// prompt) mends the copy, the copy's tables become the new store, and the
// steps bring that store to the current version.
class TDBUpgradeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TDBUpgradeDialog(QWidget *parent = nullptr);

    // "Start": backup, check, upgrade. Closes the dialog with OK afterwards.
    void Button1Click();

    // True once every step was applied in this showing.
    bool upgraded() const { return m_upgraded; }
    // The version read at "Start", then the last version reached.
    int currentVersion() const { return m_currentVersion; }
    QString databaseFile() const { return m_databaseFile; }
    // The lines of the hidden progress memo.
    QStringList progressLines() const;

    // What the dialog asks outside itself. Defaults: the host's message
    // boxes, a save-file dialog, and the database check dialog run modally.
    // A test replaces them to answer without windows.
    using MessageFunction = std::function<int(const QString &text, TMsgDlgType type, uint16_t buttons)>;
    // The chosen archive; empty when the user cancelled.
    using BackupFileFunction = std::function<QString(QWidget *owner)>;
    // True when the check ran to its end.
    using CheckFunction = std::function<bool(QWidget *owner)>;
    void setMessageFunction(MessageFunction function) { m_message = std::move(function); }
    void setBackupFileFunction(BackupFileFunction function) { m_backupFile = std::move(function); }
    void setCheckFunction(CheckFunction function) { m_check = std::move(function); }

    // Take-over of the Paradox tables of `directory` into the new store
    // `storeFile`, which must not exist yet.
    void setTakeOver(const QString &directory, const QString &storeFile);
    QString legacyDirectory() const { return m_legacyDirectory; }
    // The Paradox check of the copy; true when it ran to its end. Default:
    // the check dialog on that directory, modally.
    using ParadoxCheckFunction = std::function<bool(QWidget *owner, const QString &directory)>;
    void setParadoxCheckFunction(ParadoxCheckFunction function) { m_paradoxCheck = std::move(function); }
    // Called once the new store exists, before the steps.
    using TakenOverFunction = std::function<void(const QString &storeFile)>;
    void setTakenOverFunction(TakenOverFunction function) { m_takenOver = std::move(function); }

private:
    int message(const QString &text, TMsgDlgType type, uint16_t buttons);
    void addLine(const QString &line);
    void setBusy(bool busy);
    bool prepareTakeOver(const QString &workDirectory);
    bool takeOver(const QString &workDirectory);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QProgressBar *ProgressBackup = nullptr;
    QPushButton *Button1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    MessageFunction m_message;
    BackupFileFunction m_backupFile;
    CheckFunction m_check;
    ParadoxCheckFunction m_paradoxCheck;
    TakenOverFunction m_takenOver;
    QString m_legacyDirectory;
    QString m_databaseFile;
    int m_currentVersion = 0;
    bool m_upgraded = false;
    bool m_busy = false;
};

#endif
