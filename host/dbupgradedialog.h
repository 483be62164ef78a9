// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_DBUPGRADEDIALOG_H
#define QL_DBUPGRADEDIALOG_H

#include "dbupgrade.h"
#include "maintenancedialog.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;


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
class TDBUpgradeDialog : public TMaintenanceDialog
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

    // What the dialog asks outside itself besides messages. Defaults: a
    // save-file dialog, and the database check dialog run modally. A test
    // replaces them to answer without windows.
    // The chosen archive; empty when the user cancelled.
    using BackupFileFunction = std::function<QString(QWidget *owner)>;
    // True when the check ran to its end.
    using CheckFunction = std::function<bool(QWidget *owner)>;
    void setBackupFileFunction(BackupFileFunction function) { m_backupFile = std::move(function); }
    void setCheckFunction(CheckFunction function) { m_check = std::move(function); }

    // Take-over of the Paradox tables of `directory` into the new store
    // `storeFile`, which must not exist yet.
    // `fromSetting`: the database location setting names the folder (a
    // store that exists already is then offered back as the location).
    void setTakeOver(const QString &directory, const QString &storeFile, bool fromSetting = false);
    QString legacyDirectory() const { return m_legacyDirectory; }
    // The Paradox check of the copy; true when it ran to its end. Default:
    // the check dialog on that directory, modally.
    using ParadoxCheckFunction = std::function<bool(QWidget *owner, const QString &directory)>;
    void setParadoxCheckFunction(ParadoxCheckFunction function) { m_paradoxCheck = std::move(function); }
    // Called once the new store stands under its own name: every step of
    // the take-over has succeeded.
    using TakenOverFunction = std::function<void(const QString &storeFile)>;
    void setTakenOverFunction(TakenOverFunction function) { m_takenOver = std::move(function); }

private:
    void addLine(const QString &line);
    bool prepareTakeOver(const QString &workDirectory);
    bool takeOver(const QString &workDirectory);
    // The store built aside moves into place; false (and the message said)
    // when it cannot.
    bool placeNewStore();
    // A take-over that did not succeed leaves nothing of its store behind.
    void discardNewStore();
    // What a failed take-over adds to its message; empty for an upgrade.
    QString nothingCreatedNote() const;
    // Lines for the rows and memo texts of the user's folder that the new
    // store lacks.
    QStringList lostInTakeOver() const;
    // The database check's messages on the new store.
    QStringList checkNewStore();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QProgressBar *ProgressBackup = nullptr;
    QPushButton *Button1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    BackupFileFunction m_backupFile;
    CheckFunction m_check;
    ParadoxCheckFunction m_paradoxCheck;
    TakenOverFunction m_takenOver;
    QString m_legacyDirectory;
    bool m_fromSetting = false;
    struct SourceTable
    {
        QString file;
        qint64 records = 0;
        bool memoMissing = false;
    };
    QList<SourceTable> m_sourceTables;
    QString m_databaseFile;
    // The take-over's store while it is built, and the database file in use
    // before it.
    QString m_workFile;
    QString m_databaseBefore;
    int m_currentVersion = 0;
    bool m_upgraded = false;
};

#endif
