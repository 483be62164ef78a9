// SPDX-License-Identifier: LicenseRef-Proprietary
#include "dbrebuilddialog.h"

#include "dbupgradedialog.h"
#include "formpswd.h"
#include "globals.h"
#include "hostdialogs.h"
#include "logging.h"
#include "qldatabase.h"
#include "tablecheckprogress.h"
#include "ui_dbrebuilddialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {

const QString kInUseText = QStringLiteral(
    "Die Datenbank wird gerade benutzt und kann deswegen nicht geprüft werden.\n\n"
    "The database is currently in use by another User. Unable to check the database now.");
const QString kFinishedText = QStringLiteral(
    "Die Überprüfung der Datenbank ist abgeschlossen.\n"
    "Schliessen sie den Dialog um das Hauptprogramm zu starten.\n\n"
    "The checking process has finished. Close the dialog to start the main application.");

} // namespace

TDBRebuildDialog::TDBRebuildDialog(QWidget *parent)
    : TMaintenanceDialog(QStringLiteral("DBRebuildDialog"), QStringLiteral("Quillane - Database check"), parent)
{
    // The form object is needed just for setupUi: the widgets become children of this dialog, so
    // the pointers copied here stay valid after form is gone.
    Ui::TDBRebuildDialog form;
    form.setupUi(this);
    Label1 = form.Label1;
    Label2 = form.Label2;
    Label3 = form.Label3;
    ProgressDatabase = form.ProgressDatabase;
    Label4 = form.Label4;
    ProgressTable = form.ProgressTable;
    // What the check found and did, so that a table it could not repair is
    // not passed over in silence.
    ReportList = form.ReportList;
    Button1 = form.Button1;
    Button2 = form.Button2;

    connect(Button1, &QPushButton::clicked, this, &TDBRebuildDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // The default run covers the live database; setParadoxDirectory or setRunFunction replaces it
    // before "Start" is pressed.
    m_run = [](const TRbldCallbacks &callbacks) {
        TTableCheck::Instance().Run(QlDatabase::AliasName, true, rmRebuildErrors, true, callbacks);
    };

    resize(340, 330);
    FormCreate();
}

void TDBRebuildDialog::setParadoxDirectory(const QString &directory)
{
    m_paradoxDirectory = directory;
    // The directory is captured by value, since the run starts later, from Button1Click. The copy
    // in m_paradoxDirectory tells that method to leave out the in-use test.
    m_run = [directory](const TRbldCallbacks &callbacks) {
        TTableCheck::Instance().Run(directory, false, rmRebuildErrors, true, callbacks);
    };
}

void TDBRebuildDialog::FormCreate()
{
    m_checkNotCompleted = true;
}

void TDBRebuildDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; the place the user gave the dialog is kept then.
    if (!event->spontaneous()) {
        // Centred on the screen, whoever owns it.
        if (QScreen *screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

QStringList TDBRebuildDialog::reportLines() const
{
    QStringList lines;
    for (int i = 0; i < ReportList->count(); ++i)
        lines.append(ReportList->item(i)->text());
    return lines;
}

int TDBRebuildDialog::DatabaseProgress(const TRbldProgress &report)
{
    ProgressDatabase->setValue(std::clamp<int>(report.percent, 0, 100));
    if (report.state == rsMessage && !report.message.isEmpty()) {
        const QString line = report.tableName.isEmpty() ? report.message
                                                        : report.tableName + QStringLiteral(": ") + report.message;
        ReportList->addItem(line);
        ReportList->scrollToBottom();
    }
    // The engine runs inside the Button1Click call, so without this the window would not repaint
    // and the new line would not appear until the check ends.
    QCoreApplication::processEvents();
    return RbldContinue;
}

int TDBRebuildDialog::TableProgress(const TRbldTableProgress &report)
{
    // A negative result is shown as an empty bar.
    ProgressTable->setValue(std::max(RbldTableProgressValue(report), 0));
    QCoreApplication::processEvents();
    return RbldContinue;
}

TRbldCallbacks TDBRebuildDialog::callbacks()
{
    TRbldCallbacks callbacks;
    callbacks.databaseProgress = [this](const TRbldProgress &report) { return DatabaseProgress(report); };
    callbacks.tableProgress = [this](const TRbldTableProgress &report) { return TableProgress(report); };
    callbacks.askPassword = [this](const QString &table, const QStringList &keys, quint32 code) {
        // The prompt comes up in the middle of the run, while Button1Click has the dialog set
        // busy, and is therefore wrapped in withoutBusy.
        const TPxPasswordAnswer answer =
            withoutBusy([&] { return AskMasterPassword(this, table, keys, code); });
        TRbldPasswordAnswer result;
        // An answer that is neither accepted nor aborted counts as skipped.
        result.result = answer.result == TPxPasswordAnswer::Accepted  ? TRbldPasswordAnswer::Accepted
                        : answer.result == TPxPasswordAnswer::Aborted ? TRbldPasswordAnswer::Aborted
                                                                      : TRbldPasswordAnswer::Skipped;
        result.key = answer.key;
        result.password = answer.password;
        return result;
    };
    callbacks.confirm = [this](const QString &question) {
        // An answer other than Yes counts as no.
        return message(question, mtConfirmation, QlMbSet(mbYes) | QlMbSet(mbNo)) == mrYes;
    };
    callbacks.askBackupDirectory = [this](const QString &) {
        // A cancelled choice comes back as an empty string.
        return withoutBusy([this] { return QFileDialog::getExistingDirectory(this); });
    };
    callbacks.showMessage = [this](const QString &text) { message(text, mtCustom, QlMbSet(mbOK)); };
    return callbacks;
}

void TDBRebuildDialog::Button1Click()
{
    // The progress callbacks process pending events during the run, so a click on an enabled
    // button would arrive in the middle of it: a second check inside the first, or the dialog
    // closed under the running engine.
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    setBusy(true);
    try {
        // The in-use test concerns the live database alone. When it finds the database in use,
        // nothing is checked and the flag stays set.
        if (m_paradoxDirectory.isEmpty() && !DBUpgrade::IsDatabaseFree()) {
            message(kInUseText, mtError, QlMbSet(mbOK));
        } else {
            // The passwords of this session are registered before the run starts, with an empty
            // table name, so that they are known when the engine meets a protected table.
            for (const QString &password : SessionPasswords())
                TTableCheck::Instance().RegisterPassword(QString(), password);
            if (m_run)
                m_run(callbacks());
            message(kFinishedText, mtInformation, QlMbSet(mbOK));
            // A run that ends in ERbldAbort jumps past this line too, so an aborted check counts
            // as not completed.
            m_checkNotCompleted = false;
        }
    } catch (const ERbldAbort &) {
        // Ended by an answer of the user: nothing to show.
    } catch (const std::exception &e) {
        // The check did not end: the flag stays set, so the callers treat the
        // database as unchecked.
        const QString text = QString::fromStdString(e.what());
        LogError(text);
        ReportList->addItem(text);
        message(text, mtError, QlMbSet(mbOK));
    }
    setBusy(false);
    // "Start" stays off: a dialog checks once.
    Button2->setEnabled(true);
}

bool RunDatabaseCheckDialog(QWidget *owner)
{
    TDBRebuildDialog dialog(owner);
    dialog.exec();
    // A dialog closed without a press of "Start" gives false as well, since FormCreate set the
    // flag.
    return !dialog.checkNotCompleted();
}

bool RunParadoxCheckDialog(QWidget *owner, const QString &directory)
{
    TDBRebuildDialog dialog(owner);
    dialog.setParadoxDirectory(directory);
    dialog.exec();
    return !dialog.checkNotCompleted();
}

bool ExecDatabaseCheckDialog(QWidget *parent)
{
    return RunDatabaseCheckDialog(parent);
}
