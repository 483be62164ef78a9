// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_HOSTDIALOGS_H
#define QL_HOSTDIALOGS_H

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// The host's modal dialogs as the main window and the start-up call them.
// Each is built in its own file; these are their entry points.

// Options dialog: true when closed with OK (settings written).
bool ExecOptionsDialog(QWidget *parent);
// About dialog with the list of installed modules.
void ExecAboutDialog(QWidget *parent);
// Login prompt: true when closed with OK; the entered password in `password`.
bool ExecLoginDialog(QWidget *parent, QString &password);
// Database check and repair: true when a check was completed.
bool ExecDatabaseCheckDialog(QWidget *parent);
// Upgrade of an older database to the current version: true when completed.
bool ExecDatabaseUpgradeDialog(QWidget *parent);
// E-mail import of export files.
void ExecEmailImportDialog(QWidget *parent);
// The error box of a start that ends before the main window (a second
// start, a database that cannot be opened): on top of every other window.
std::unique_ptr<QMessageBox> NewStartupErrorBox(const QString &text);
int ExecStartupErrorBox(const QString &text);

#endif
