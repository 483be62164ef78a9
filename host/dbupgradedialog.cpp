// SPDX-License-Identifier: LicenseRef-Proprietary
#include "dbupgradedialog.h"

#include "config.h"
#include "dbrebuilddialog.h"
#include "hostdialogs.h"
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

void TDBUpgradeDialog::setTakeOver(const QString &directory, const QString &storeFile)
{
    m_legacyDirectory = directory;
    m_databaseFile = storeFile;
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
        message(kStoreExistsText.arg(m_databaseFile), mtError, QlMbSet(mbOK));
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
    setBusy(false);
    return true;
}

// The checked copy's tables become the new store.
bool TDBUpgradeDialog::takeOver(const QString &workDirectory)
{
    addLine(QStringLiteral("Übernahme der alten Datenbank..."));
    addLine(QStringLiteral("Taking over the old database..."));
    setBusy(true);
    try {
        DBUpgrade::TakeOverParadoxDatabase(workDirectory, m_databaseFile, [this](int percent, const QString &) {
            ProgressBackup->setValue(percent);
            QCoreApplication::processEvents();
        });
        QlDatabase::setDatabaseFile(m_databaseFile);
        if (m_takenOver)
            m_takenOver(m_databaseFile);
    } catch (const std::exception &e) {
        setBusy(false);
        const QString reason = QString::fromStdString(e.what());
        LogError(reason);
        addLine(reason);
        message(kTakeOverFailedText + QStringLiteral("\n\n") + reason, mtError, QlMbSet(mbOK));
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
            message(QString::fromStdString(e.what()), mtError, QlMbSet(mbOK));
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
                message(kStepFailedText.arg(target) + QStringLiteral("\n\n") + reason, mtError, QlMbSet(mbOK));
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
                message(kCompleteFailedText + QStringLiteral("\n\n") + reason, mtError, QlMbSet(mbOK));
                failed = true;
            }
        }
        if (!failed) {
            m_upgraded = true;
            // What the older database lacked is said, so that nobody takes
            // an empty table for lost data.
            QString text = kSuccessText;
            if (!filledIn.isEmpty())
                text += QStringLiteral("\n\n") + kFilledInText + u'\n' + filledIn.join(u'\n');
            message(text, mtInformation, QlMbSet(mbOK));
        }
    }

    // 6.
    setBusy(false);
    accept();
}

bool ExecDatabaseUpgradeDialog(QWidget *parent)
{
    TDBUpgradeDialog dialog(parent);
    dialog.exec();
    return dialog.upgraded();
}
