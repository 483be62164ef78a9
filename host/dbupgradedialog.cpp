// SPDX-License-Identifier: LicenseRef-Proprietary
#include "dbupgradedialog.h"

#include "config.h"
#include "dbrebuilddialog.h"
#include "hostdialogs.h"
#include "legacysource.h"
#include "dbupgradesql.h"
#include "paradoxtable.h"
#include "tablecheck.h"
#include "logging.h"
#include "paradoxerror.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlsql.h"
#include "qltdatetime.h"
#include "ui_dbupgradedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

const QString kInUseText = QStringLiteral(
    "Die Datenbank kann nicht aktualisiert werden, da sie sich noch im Zugriff befindet.\n\n"
    "Unable to upgrade the database because it is in use.");
const QString kBackupFailedText = QStringLiteral("Sicherung fehlgeschlagen.\n\nBackup failed.");
const QString kNoBackupText = QStringLiteral(
    "Vorsicht! Die alte Datenbank wird nicht gesichert.\n\n"
    "Attention! The old database will not be saved.");
const QString kCheckFirstText = QStringLiteral(
    "Die Datenbank wird vor der Aktualisierung geprüft.\n\n"
    "The database will be checked before it is upgraded.");
const QString kSuccessText = QStringLiteral(
    "Die Datenbank wurde erfolgreich aktualisiert. Bitte starten Sie Quillane neu.\n\n"
    "Database upgrade finished successfully. Please restart Quillane.");
// A failed step names the version it was to reach; the reason follows.
const QString kStepFailedText = QStringLiteral(
    "Die Aktualisierung der Datenbank auf Version %1 ist fehlgeschlagen.\n\n"
    "The upgrade of the database to version %1 failed.");

// The take-over of an older installation's database.
const QString kTakeOverLabel1 = QStringLiteral(
    "Sobald Sie auf den Start Knopf drücken wird die alte Quillane Datenbank übernommen und aktualisiert.");
const QString kTakeOverLabel2 = QStringLiteral("Press the Start button to take over and upgrade your old Quillane database.");
const QString kStoreExistsText = QStringLiteral(
    "Die Datenbank \"%1\" gibt es bereits. Die alte Datenbank wird nur in eine neue Datenbank übernommen.\n\n"
    "The database \"%1\" exists already. The old database is taken over into a new database only.");
const QString kNoTablesText = QStringLiteral(
    "In \"%1\" gibt es keine Paradox-Tabellen.\n\nThere are no Paradox tables in \"%1\".");
const QString kCopyFailedText = QStringLiteral(
    "Die alte Datenbank kann nicht gelesen werden.\n\nThe old database cannot be read.");
const QString kTakeOverFailedText = QStringLiteral(
    "Die Übernahme der alten Datenbank ist fehlgeschlagen.\n\nThe take-over of the old database failed.");
// Any take-over that does not succeed whole: its store is removed.
const QString kNothingCreatedText = QStringLiteral(
    "Die neue Datenbank \"%1\" wurde nicht angelegt; der Ordner der alten Datenbank (\"%2\") ist unverändert. "
    "Beheben Sie die Ursache und starten Sie die Übernahme erneut.\n\n"
    "The new database \"%1\" was not created; the folder of the old database (\"%2\") is unchanged. "
    "Remove the cause and run the take-over again.");

// The location setting names an old folder while the store it would be taken
// over into exists: the user is told both ways out, and may go back to the
// existing store at once.
const QString kStoreExistsSettingText = QStringLiteral(
    "Die Einstellung des Datenbankpfads nennt den Ordner einer alten Datenbank (\"%2\"), die Datenbank \"%1\" "
    "gibt es aber bereits. Die alte Datenbank wird nur in eine neue Datenbank übernommen.\n"
    "Um die alte Datenbank zu übernehmen, benennen Sie \"%1\" um oder verschieben Sie sie, und starten Sie "
    "Quillane neu.\n"
    "Soll Quillane ab dem nächsten Start wieder mit der vorhandenen Datenbank \"%1\" arbeiten?\n\n"
    "The database location setting names the folder of an old database (\"%2\"), but the database \"%1\" "
    "exists already. The old database is taken over into a new database only.\n"
    "To take over the old database, rename or move \"%1\" and start Quillane again.\n"
    "Shall Quillane work with the existing database \"%1\" again from the next start?");
const QString kLostText = QStringLiteral(
    "Nicht alles konnte übernommen werden / Not everything could be taken over:");
const QString kRowsLostText = QStringLiteral(
    "Tabelle \"%1\": %2 von %3 Datensätzen übernommen / table \"%1\": %2 of %3 records taken over");
const QString kMemoLostText = QStringLiteral(
    "Tabelle \"%1\": die Memodatei fehlt, ihre Texte fehlen / table \"%1\": its memo file is missing, so are "
    "its texts");
const QString kCheckedText = QStringLiteral("Prüfung der neuen Datenbank / Check of the new database:");

const QString kCompleteFailedText = QStringLiteral(
    "Die Tabellen der aktuellen Version konnten nicht ergänzt werden.\n\n"
    "The tables of the current version could not be added.");
const QString kFilledInText = QStringLiteral(
    "Ergänzt, was der alten Datenbank fehlte (leer oder mit Vorgabewerten) / "
    "Filled in what the old database lacked (empty or with defaults):");

} // namespace

TDBUpgradeDialog::TDBUpgradeDialog(QWidget *parent)
    : TMaintenanceDialog(QStringLiteral("DBUpgradeDialog"), QStringLiteral("DB Upgrade"), parent)
{
    Ui::TDBUpgradeDialog form;
    form.setupUi(this);
    Label1 = form.Label1;
    Label2 = form.Label2;
    CheckBox1 = form.CheckBox1;
    ProgressBackup = form.ProgressBackup;
    Button1 = form.Button1;
    // The upgrade's log: kept for the report, never shown in the dialog.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->hide();
    connect(Button1, &QPushButton::clicked, this, &TDBUpgradeDialog::Button1Click);

    m_backupFile = [](QWidget *owner) {
        QFileDialog dialog(owner, QStringLiteral("Datenbank Sicherung / Database backup"));
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("ZIP-Archive (*.zip)"));
        dialog.setDefaultSuffix(QStringLiteral("zip"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString file = dialog.selectedFiles().constFirst();
        // The archive goes into an existing folder only.
        return QFileInfo(file).absoluteDir().exists() ? file : QString();
    };
    m_check = [](QWidget *owner) { return RunDatabaseCheckDialog(owner); };
    m_paradoxCheck = [](QWidget *owner, const QString &directory) { return RunParadoxCheckDialog(owner, directory); };

}

void TDBUpgradeDialog::setTakeOver(const QString &directory, const QString &storeFile, bool fromSetting)
{
    m_legacyDirectory = directory;
    m_databaseFile = storeFile;
    m_fromSetting = fromSetting;
    Label1->setText(kTakeOverLabel1);
    Label2->setText(kTakeOverLabel2);
}

QStringList TDBUpgradeDialog::progressLines() const
{
    const QString text = Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TDBUpgradeDialog::addLine(const QString &line)
{
    Memo1->appendPlainText(line);
}

// The folder must hold tables, the new store must not exist yet, and the
// folder's files are copied for the check to work on.
bool TDBUpgradeDialog::prepareTakeOver(const QString &workDirectory)
{
    if (QFileInfo::exists(m_databaseFile)) {
        if (!m_fromSetting) {
            message(kStoreExistsText.arg(m_databaseFile), mtError, QlMbSet(mbOK));
        } else if (message(kStoreExistsSettingText.arg(m_databaseFile, m_legacyDirectory), mtConfirmation,
                           QlMbSet(mbYes) | QlMbSet(mbNo))
                   == mrYes) {
            LegacyImport::SetDatabaseLocation(m_databaseFile);
        }
        return false;
    }
    if (!DBUpgrade::IsParadoxDirectory(m_legacyDirectory)) {
        message(kNoTablesText.arg(m_legacyDirectory), mtError, QlMbSet(mbOK));
        return false;
    }
    setBusy(true);
    try {
        if (workDirectory.isEmpty())
            throw QlException(QStringLiteral("No temporary folder for the copy of the old database."));
        DBUpgrade::CopyDirectoryFiles(m_legacyDirectory, workDirectory);
    } catch (const std::exception &e) {
        setBusy(false);
        const QString reason = QString::fromStdString(e.what());
        LogError(reason);
        message(kCopyFailedText + QStringLiteral("\n\n") + reason, mtError, QlMbSet(mbOK));
        return false;
    }
    // What the user's folder holds, to tell afterwards what did not arrive.
    m_sourceTables.clear();
    const QStringList files =
        QDir(m_legacyDirectory).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        try {
            const QlPxTable table(QDir(m_legacyDirectory).filePath(file));
            if (table.header().isIndexFile())
                continue;
            const bool hasMemo = std::any_of(table.fields().cbegin(), table.fields().cend(),
                                             [](const QlPxField &f) { return QlPxFieldTypes::isBlob(f.type); });
            m_sourceTables.append({file, table.header().recordCount, hasMemo && table.blobFileName().isEmpty()});
        } catch (const std::exception &) {
            // A header the check must mend first: nothing to compare with.
        }
    }
    setBusy(false);
    return true;
}

bool TDBUpgradeDialog::placeNewStore()
{
    try {
        DBUpgrade::MoveStoreIntoPlace(m_workFile, m_databaseFile);
    } catch (const std::exception &e) {
        const QString reason = QString::fromStdString(e.what());
        LogError(reason);
        addLine(reason);
        discardNewStore();
        message(kTakeOverFailedText + QStringLiteral("\n\n") + reason + nothingCreatedNote(), mtError,
                QlMbSet(mbOK));
        return false;
    }
    m_workFile.clear();
    QlDatabase::setDatabaseFile(m_databaseFile);
    if (m_takenOver)
        m_takenOver(m_databaseFile);
    return true;
}

void TDBUpgradeDialog::discardNewStore()
{
    if (m_workFile.isEmpty())
        return;
    // No connection may keep the files, nor come back to them.
    QlDatabase::setDatabaseFile(m_databaseBefore);
    QlDatabase::closeAll();
    DBUpgrade::RemoveStoreFiles(m_workFile);
    m_workFile.clear();
}

QStringList TDBUpgradeDialog::lostInTakeOver() const
{
    QStringList lines;
    for (const SourceTable &source : m_sourceTables) {
        if (source.memoMissing)
            lines << kMemoLostText.arg(source.file);
        try {
            QSqlQuery query = DBUpgradeSql::sqliteSql(
                QStringLiteral("SELECT count(*) FROM %1").arg(QlSql::quoteIdentifier(QFileInfo(source.file).completeBaseName().toLower())));
            const qint64 rows = query.next() ? query.value(0).toLongLong() : 0;
            if (rows < source.records)
                lines << kRowsLostText.arg(source.file).arg(rows).arg(source.records);
        } catch (const std::exception &) {
            lines << kRowsLostText.arg(source.file).arg(0).arg(source.records);
        }
    }
    return lines;
}

// The new store goes through the database check as any store would: id
// counters and orphaned records are found and handled as the check handles
// them (an orphan is deleted only when the user says so).
QStringList TDBUpgradeDialog::checkNewStore()
{
    QStringList lines;
    TRbldCallbacks callbacks;
    callbacks.databaseProgress = [this, &lines](const TRbldProgress &p) {
        ProgressBackup->setValue(p.percent);
        if (p.state == rsMessage)
            lines << p.tableName + QStringLiteral(": ") + p.message;
        QCoreApplication::processEvents();
        return RbldContinue;
    };
    callbacks.confirm = [this](const QString &question) {
        return message(question, mtConfirmation, QlMbSet(mbYes) | QlMbSet(mbNo)) == mrYes;
    };
    TTableCheck engine;
    engine.Run(QlDatabase::AliasName, true, rmRebuildErrors, false, callbacks);
    return lines;
}

QString TDBUpgradeDialog::nothingCreatedNote() const
{
    if (m_legacyDirectory.isEmpty())
        return {};
    return QStringLiteral("\n\n") + kNothingCreatedText.arg(m_databaseFile, m_legacyDirectory);
}

// The checked copy's tables become the new store, built under a name of its
// own: the steps and the completion work on it there, and it takes the
// store's name only when all of them have succeeded (placeNewStore), so that
// a failure never leaves a store between versions that the program would
// start on.
bool TDBUpgradeDialog::takeOver(const QString &workDirectory)
{
    addLine(QStringLiteral("Übernahme der alten Datenbank..."));
    addLine(QStringLiteral("Taking over the old database..."));
    setBusy(true);
    m_databaseBefore = QlDatabase::databaseFile();
    m_workFile = DBUpgrade::TakeOverWorkFile(m_databaseFile);
    try {
        // What a run cut off (a crash, a power cut) left there: the program
        // holds the lock of this store, so no other run is building it.
        DBUpgrade::RemoveStoreFiles(m_workFile);
        DBUpgrade::TakeOverParadoxDatabase(workDirectory, m_workFile, [this](int percent, const QString &) {
            ProgressBackup->setValue(percent);
            QCoreApplication::processEvents();
        });
        QlDatabase::setDatabaseFile(m_workFile);
    } catch (const std::exception &e) {
        discardNewStore();
        setBusy(false);
        // The copy is this run's own: the user knows the folder only.
        const QString reason = QString::fromStdString(e.what()).replace(workDirectory, m_legacyDirectory);
        LogError(reason);
        addLine(reason);
        message(kTakeOverFailedText + QStringLiteral("\n\n") + reason + nothingCreatedNote(), mtError,
                QlMbSet(mbOK));
        return false;
    }
    addLine(QStringLiteral("Übernahme beendet."));
    addLine(QStringLiteral("Take-over finished."));
    return true;
}

void TDBUpgradeDialog::Button1Click()
{
    Button1->setEnabled(false);
    m_upgraded = false;
    bool run = true;
    const bool takingOver = !m_legacyDirectory.isEmpty();
    // The copy of an old database lives as long as this run.
    std::unique_ptr<QTemporaryDir> work;
    if (takingOver) {
        work = std::make_unique<QTemporaryDir>();
    } else {
        m_databaseFile = QlDatabase::databaseFile();
    }

    // 1. The database must be free.
    if (takingOver) {
        run = prepareTakeOver(work->isValid() ? work->path() : QString());
    } else if (!DBUpgrade::IsDatabaseFree()) {
        message(kInUseText, mtError, QlMbSet(mbOK));
        run = false;
    }

    // 2. The backup.
    if (run && CheckBox1->isChecked()) {
        const QString file = m_backupFile ? m_backupFile(this) : QString();
        if (!file.isEmpty()) {
            addLine(QStringLiteral("Starte Sicherung der Datenbank..."));
            addLine(QStringLiteral("Starting backup of old database..."));
            setBusy(true);
            try {
                const auto progress = [this](int percent) {
                    ProgressBackup->setValue(percent);
                    QCoreApplication::processEvents();
                };
                if (takingOver)
                    DBUpgrade::BackupDirectory(m_legacyDirectory, file, progress);
                else
                    DBUpgrade::BackupDatabase(file, progress);
                setBusy(false);
                addLine(QStringLiteral("Sicherung beendet."));
                addLine(QStringLiteral("Backup finished."));
            } catch (const std::exception &e) {
                setBusy(false);
                LogError(QString::fromStdString(e.what()));
                message(kBackupFailedText + QStringLiteral("\n\n") + QString::fromStdString(e.what()), mtError,
                        QlMbSet(mbOK));
                run = false;
            }
        } else if (message(kNoBackupText, mtWarning, QlMbSet(mbOK) | QlMbSet(mbCancel)) != mrOk) {
            run = false;
        }
    }

    // 3. The check: of the copy of an old database, before it is taken over.
    if (run) {
        message(kCheckFirstText, mtInformation, QlMbSet(mbOK));
        try {
            if (takingOver)
                run = m_paradoxCheck && m_paradoxCheck(this, work->path());
            else
                run = m_check && m_check(this);
        } catch (const std::exception &e) {
            message(QString::fromStdString(e.what()), mtError, QlMbSet(mbOK));
            run = false;
        }
    }
    if (run && takingOver)
        run = takeOver(work->path());

    // 4. and 5. The steps above the stored version. Without a new store a
    // take-over has no version to read.
    setBusy(true);
    if (run || !takingOver) {
        try {
            m_currentVersion = DBUpgrade::ReadVersion();
        } catch (const std::exception &e) {
            LogError(QString::fromStdString(e.what()));
            discardNewStore();
            message(QString::fromStdString(e.what()) + nothingCreatedNote(), mtError, QlMbSet(mbOK));
            run = false;
        }
    }
    if (run) {
        bool failed = false;
        QStringList filledIn;
        for (int target = std::max(m_currentVersion + 1, 2); target <= DBUpgrade::CurrentVersion; ++target) {
            addLine(QStringLiteral("Aktualisierung auf Version %1 / Upgrade to version %1").arg(target));
            QCoreApplication::processEvents();
            try {
                DBUpgrade::ApplyStep(target);
                m_currentVersion = target;
            } catch (const std::exception &e) {
                const QString reason = QString::fromStdString(e.what());
                LogError(QStringLiteral("Upgrade to version %1 failed: %2").arg(target).arg(reason));
                addLine(reason);
                discardNewStore();
                message(kStepFailedText.arg(target) + QStringLiteral("\n\n") + reason + nothingCreatedNote(), mtError,
                        QlMbSet(mbOK));
                failed = true;
                break;
            }
        }
        if (!failed) {
            try {
                filledIn = DBUpgrade::CompleteStore();
                for (const QString &line : std::as_const(filledIn))
                    addLine(line);
            } catch (const std::exception &e) {
                const QString reason = QString::fromStdString(e.what());
                LogError(QStringLiteral("Completing the database failed: %1").arg(reason));
                addLine(reason);
                discardNewStore();
                message(kCompleteFailedText + QStringLiteral("\n\n") + reason + nothingCreatedNote(), mtError,
                        QlMbSet(mbOK));
                failed = true;
            }
        }
        QStringList lost;
        QStringList checked;
        if (!failed && takingOver) {
            lost = lostInTakeOver();
            try {
                checked = checkNewStore();
            } catch (const std::exception &e) {
                checked << QString::fromStdString(e.what());
            }
            for (const QString &line : std::as_const(lost) + checked)
                addLine(line);
            failed = !placeNewStore();
        }
        if (!failed) {
            m_upgraded = true;
            // What was lost and what the older database lacked are said,
            // so that nobody takes an empty table for lost data, nor lost
            // data for none.
            QString text = kSuccessText;
            if (!lost.isEmpty())
                text += QStringLiteral("\n\n") + kLostText + u'\n' + lost.join(u'\n');
            if (!checked.isEmpty())
                text += QStringLiteral("\n\n") + kCheckedText + u'\n' + checked.join(u'\n');
            if (!filledIn.isEmpty())
                text += QStringLiteral("\n\n") + kFilledInText + u'\n' + filledIn.join(u'\n');
            message(text, mtInformation, QlMbSet(mbOK));
        }
    }

    // 6. Whatever ended the run, a take-over's store stays only complete.
    discardNewStore();
    setBusy(false);
    accept();
}

bool ExecDatabaseUpgradeDialog(QWidget *parent)
{
    TDBUpgradeDialog dialog(parent);
    dialog.exec();
    return dialog.upgraded();
}
