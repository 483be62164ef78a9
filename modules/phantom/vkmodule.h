// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKMODULE_H
#define QL_VKMODULE_H

#include "varmeltglobals.h"
#include "qlmodulemsg.h"
#include "qlmodulewindow.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace Varm {

// The phantom mammography module as the host sees it: its start and end, its
// function dispatcher and the module messages it answers. The extern "C"
// entry points (varmelt.cpp) call these and catch whatever they throw;
// everything runs on the user-interface thread. The module's version and
// constants are answered from its context (VarmeltContext, varmeltglobals.h),
// which also tells whether it has started and carries its requests to the host.

// The export formats this module reads (MM_CHECK_FILE_VERSION answers 1 for
// a newer one, -1 for an older one).
constexpr int32_t VKOldestReadableFormat = 3;
constexpr int32_t VKNewestReadableFormat = 6;

// ---------------------------------------------------------------------------
// The module's main window, as the entry points see it. The window itself is
// built elsewhere; it implements this interface and keeps VKMainForm
// (varmeltglobals.h) pointing at itself while it exists.
class TVKMainWindow : public TQlModuleWindow
{
};

// Creates the main window with the host's main window as its owner (null
// when the host names none) and shows it. Until a factory is set, dispatcher
// function 0 opens nothing and asks the host nothing.
using TVKMainWindowFactory = std::function<TVKMainWindow *(QWidget *owner)>;
void SetMainWindowFactory(TVKMainWindowFactory factory);

// Runs the import dialog on a file the host hands over: preset to path,
// modal, owned by owner; true when the file was imported. Until one is set,
// MM_IMPORT_FILE imports nothing.
using TVKImportRunner = std::function<bool(QWidget *owner, const QString &path)>;
void SetImportRunner(TVKImportRunner runner);

// ---------------------------------------------------------------------------
// Entry points.

// Binds the host's routines, keeps the sender token, loads the texts of the
// host's current language into LC, tells the host the module is ready and
// reads the module's own file version. 0 on success; -1 when the host's
// routines cannot be bound (the module then stays unstarted, LC null, and
// answers only its constants). A failure to read the texts is thrown.
int32_t VKModuleInit(void *hostInstance, int32_t senderToken);
// Frees LC; 0. An open main window stays: it belongs to the host's window.
int32_t VKModuleFree();

// Function 0 opens or brings forward the main window, 1 purges the records
// marked as deleted; any other number does nothing. Always 0; nothing happens
// before the module has started.
int32_t VKFunctionDispatcher(int32_t funcNo);

// The answer to a module message (the sender is not looked at); unknown codes
// answer 0. Before the module has started only MM_CHECK_FILE_VERSION is
// answered; the others answer VKMessageFailureAnswer.
intptr_t VKReceiveMsg(intptr_t code, intptr_t param);
// What a message answers when it could not be handled: -1 for
// MM_IMPORT_FILE, 0 for the others.
intptr_t VKMessageFailureAnswer(intptr_t code);

// Writes a failure that stopped an entry point to the host's log and, for the
// user's own actions (showToUser), shows it in an error box. Without the
// host's routines it goes to the program's warning output only.
void VKReportFailure(const QString &entryPoint, const QString &message, bool showToUser);

// MM_IMPORT_FILE: runs the import dialog on a copy of rec's file name. 0
// when it imported the file, -1 when it was cancelled or failed (the host
// deletes the file only after 0).
int32_t ImportFile(const TImportFileRec &rec);

// Dispatcher function 1: removes for good every daily and weekly test,
// reference value and unit that is marked deleted or lies below a marked
// one, then the marked groups, lowest level first (each level finds its
// rows through the levels above, which are still there). Rows whose chain of
// parents is broken stay, and so do processors. Sends HM_PROGRESS_START and
// HM_PROGRESS_END to the host first. A database failure is thrown; what was
// removed before it stays removed.
void PurgeDeletedRecords();

} // namespace Varm

#endif
