// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVMODULE_H
#define QL_NVMODULE_H

#include <QString>

#include <cstdint>

class QWidget;

// The DIN mammography module as the host sees it: its start and end, its
// function dispatcher and the module messages it answers. The extern "C"
// entry points (normelt.cpp) call these and catch whatever they throw;
// everything runs on the user-interface thread. The module's version and
// constants are answered from its context (NormeltContext, normeltglobals.h).
namespace Norv {

// Binds the host's routines, keeps the sender token, loads the texts of the
// host's current language into LC, tells the host the module is ready and
// reads the module's own file version. 0 on success; -1 when the host's
// routines cannot be bound (the module then stays unstarted). A failure to
// read the texts is thrown.
int32_t ModuleInit(void *hostInstance, int32_t senderToken);
// Closes the module's window (its code lives in this package, which the
// host unloads next) and frees LC; 0.
int32_t ModuleFree();
bool ModuleStarted();

// Function 0 opens or brings forward the main window (asking the host
// whether the film-processing module is loaded each time a window is made);
// any other number does nothing. Always 0.
int32_t FunctionDispatcher(int32_t funcNo);

// The answer to a module message (the sender is not looked at):
// MM_LANGUAGE_CHANGED reloads the texts, MM_CHECK_FILE_VERSION compares with
// format 5, MM_INSTITUTE_CHANGED re-reads the institution data of an open
// window; every other code (MM_HOST_SIZED, the logout questions, a file of
// the mail import) answers 0 and does nothing.
intptr_t ReceiveMsg(intptr_t code, intptr_t param);

void ReportFailure(const QString &entryPoint, const QString &message, bool showToUser);
intptr_t SendToHost(intptr_t code, intptr_t param, intptr_t fallback = 0);

// Re-reads "InstName", "InstAddr1".."InstAddr3" (library cipher) of the
// shared configuration on "QuilDB" into the globals.
void ReadInstitution();

// The main window (TNorvMainForm), a maximised child of the host's
// multiple-document area; null when it cannot be made. Object name "NorvMainForm".
QWidget *CreateMainForm(QWidget *owner);

} // namespace Norv

#endif
