// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_DBREBUILDDIALOG_H
#define QL_DBREBUILDDIALOG_H

#include "maintenancedialog.h"
#include "tablecheck.h"

#include <QStringList>

#include <cstdint>
#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The database check: runs the table check and repair engine over every
// table of the live database (repair mode 1, packing on) and shows its
// progress and its reports. Given a directory of Paradox tables instead (an
// older installation's database, before it is taken over), it runs the same
// check there, with the master-password prompt for protected tables. Its texts are fixed bilingual texts: it runs
// when the database or its language texts may be unusable, at start-up even
// before the texts are loaded.
class TDBRebuildDialog : public TMaintenanceDialog
{
    Q_OBJECT

public:
    explicit TDBRebuildDialog(QWidget *parent = nullptr);

    // Sets the check-not-completed flag.
    void FormCreate();
    // "Start": runs the check once.
    void Button1Click();

    // Set until a check ran to its end; callers read it after the dialog
    // closed: set means the database was not checked.
    bool checkNotCompleted() const { return m_checkNotCompleted; }

    // The engine's two progress callbacks; both let pending events run and
    // answer RbldContinue.
    int DatabaseProgress(const TRbldProgress &report);
    int TableProgress(const TRbldTableProgress &report);
    // The engine's messages, one line each: "table: text".
    QStringList reportLines() const;

    // The engine run. Default: the program's engine over alias "Quil3". A
    // test replaces it.
    using RunFunction = std::function<void(const TRbldCallbacks &callbacks)>;
    void setRunFunction(RunFunction function) { m_run = std::move(function); }
    // Checks the Paradox tables of `directory` instead of the live database
    // (replaces the run function). The live database's lock is no concern
    // then.
    void setParadoxDirectory(const QString &directory);
    QString paradoxDirectory() const { return m_paradoxDirectory; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TRbldCallbacks callbacks();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QProgressBar *ProgressDatabase = nullptr;
    QProgressBar *ProgressTable = nullptr;
    QListWidget *ReportList = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    RunFunction m_run;
    QString m_paradoxDirectory;
    bool m_checkNotCompleted = true;
};

// Runs the check dialog modally: true when the check was completed.
bool RunDatabaseCheckDialog(QWidget *owner);
// The same over the Paradox tables of a directory.
bool RunParadoxCheckDialog(QWidget *owner, const QString &directory);

#endif
