// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVMODULE_H
#define QL_FVMODULE_H

#include "fvrequests.h"
#include "korveltglobals.h"
#include "qlmodulemsg.h"
#include "qlmodulewindow.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace Korv {

// The film-processing module as the host sees it: its start and end, its
// function dispatcher, and the module messages it answers for the host and
// the mammography modules. The extern "C" entry points (korvelt.cpp) call
// these and catch whatever they throw; everything runs on the user-interface
// thread. The module's version and constants are answered from its context
// (KorveltContext, korveltglobals.h), which also tells whether it has started
// and carries its requests to the host.

// ---------------------------------------------------------------------------
// The module's main window, as the entry points see it. The window itself
// is built elsewhere; it implements this interface, sets KorveltForm to
// itself when it is created and back to null when it is destroyed.

class TFVMainWindow : public TQlModuleWindow
{
public:
    // The host's main window was resized (0 restored, 1 minimised, 2 maximised).
    virtual void HostAppWMSize(int32_t sizeType) = 0;
    // Moves to a measurement that another module has just stored.
    virtual void GotoActRec(int32_t combId, int32_t actId) = 0;
};

// The one open main window, or null.
extern TFVMainWindow *KorveltForm;

// Creates the main window with the host's main window as its owner (null
// when the host did not name one) and shows it. Until a factory is set,
// dispatcher function 0 opens nothing.
using TFVMainWindowFactory = std::function<TFVMainWindow *(QWidget *owner)>;
void SetMainWindowFactory(TFVMainWindowFactory factory);

// ---------------------------------------------------------------------------
// Entry points.

// Binds the host's routines, keeps the sender token, loads the texts of the
// host's current language into LC and reads the module's own file version.
// 0 on success. -1 when the host's routines cannot be bound or the texts
// cannot be read: the module then stays unstarted (LC null) and answers
// only its constants.
int32_t FVModuleInit(void *hostInstance, int32_t senderToken);
// Frees LC and the module's open text table; 0. The module is unstarted
// afterwards. An open main window stays: it belongs to the host's window.
int32_t FVModuleFree();

// Function 0 opens or brings forward the main window, 1 purges the records
// marked as deleted; any other number does nothing. Always 0; nothing
// happens before the module has started.
int32_t FVFunctionDispatcher(int32_t funcNo);

// The answer to a module message (the sender is not looked at). Unknown
// codes answer 0. Before the module has started every message answers what
// it answers when nothing was done (FVMessageFailureAnswer), except
// MM_CHECK_FILE_VERSION, which needs nothing.
intptr_t FVReceiveMsg(intptr_t code, intptr_t param);
// What a message answers when it could not be handled: -1 for the requests
// whose answer is an id or a choice (select configuration, add measurement,
// import, reference values), 0 for the others.
intptr_t FVMessageFailureAnswer(intptr_t code);

// Writes a failure that stopped an entry point to the host's log and, for
// the user's own actions (showToUser), shows it in an error box through the
// host's message dialogs. Without the host's routines it goes to the
// program's warning output only.
void FVReportFailure(const QString &entryPoint, const QString &message, bool showToUser);

// ---------------------------------------------------------------------------
// The module's work behind the messages and the dispatcher.

// MM_SELECT_CONFIGURATION: lets the user pick a group and configuration
// in a modal dialog owned by owner (the asking module's window, may be
// null); the id of the chosen configuration, -1 when the dialog was
// cancelled or no configuration was current.
int32_t SelectConfiguration(QWidget *owner);


// MM_GET_NOMINAL_DATA: sets rec.Features to -1, lets the user choose one
// reference value of configuration rec.CombID in a modal dialog owned by the
// host's main window and copies its nine target features into Features[0..8]
// (9..11 stay -1) and its 24 fixed steps into FixedSteps. 0 when the user
// confirmed a reference value; -1 (FixedSteps untouched) when the dialog was
// cancelled, the configuration is not live or has no reference value.
int32_t GetNomData(TFVNomDataRec &rec);

// MM_IMPORT_FILE: runs the import wizard on rec's file, modally, owned by
// rec.Owner. 0 when the wizard imported the file, -1 when it was cancelled
// or the import failed.
int32_t ImportFile(const TImportFileRec &rec);


// MM_CHECK_FILE_VERSION: 1 for a format newer than this module reads, -1 for
// one older, 0 for a readable one.
int32_t CheckFileVersion(intptr_t format);


} // namespace Korv

#endif
