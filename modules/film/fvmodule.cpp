// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvmodule.h"

#include "fvimportdialog.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlmoduleentry.h"
#include "qlmodulemainform.h"
#include "qlmodulelangcache.h"
#include "qlpurge.h"

#include <QPointer>
#include <QWidget>

#include <cmath>
#include <limits>

namespace Korv {

// Answers the host's calls and the module messages by passing them on to the main window, the
// modal dialogs or the stored records. FVModuleInit and FVModuleFree enclose the module's life; in
// between, the dispatcher opens the window through the factory, and FVReceiveMsg offers each
// message to the common handling first and to its own switch after that. KorveltContext,
// KorveltForm and the factory are shared by these paths, so the factory has to be set before the
// window is asked for.
TFVMainWindow *KorveltForm = nullptr;

namespace {

TFVMainWindowFactory mainWindowFactory;

void openMainWindow()
{
    if (KorveltForm) {
        QlBringForward(KorveltForm->Window());
        return;
    }
    if (!mainWindowFactory)
        return;
    TFVMainWindow *window = mainWindowFactory(KorveltContext.HostMainForm());
    // The window may have set KorveltForm while it was being built. It is filled in here only when
    // still null, so that the next call brings this window forward instead of building a second
    // one.
    if (window && !KorveltForm)
        KorveltForm = window;
}

} // namespace

void SetMainWindowFactory(TFVMainWindowFactory factory)
{
    mainWindowFactory = std::move(factory);
}

// ---------------------------------------------------------------------------
// Entry points

int32_t FVModuleInit(void *hostInstance, int32_t senderToken)
{
    return QlModuleInit(KorveltContext, hostInstance, senderToken, reinterpret_cast<const void *>(&FVModuleInit));
}

int32_t FVModuleFree()
{
    QlFreeLangCache(LC);
    CloseLangTables();
    return 0;
}

int32_t FVFunctionDispatcher(int32_t funcNo)
{
    return QlDispatchModuleFunction(KorveltContext, funcNo, &openMainWindow, &PurgeDeletedRecords);
}

intptr_t FVMessageFailureAnswer(intptr_t code)
{
    switch (code) {
    // Import and reference values answer 0 for success, so a failure has to be negative to be told
    // apart.
    case MM_SELECT_CONFIGURATION:
    case MM_ADD_FILM_MEASUREMENT:
    case MM_IMPORT_FILE:
    case MM_GET_NOMINAL_DATA:
        return -1;
    default:
        return 0;
    }
}

intptr_t FVReceiveMsg(intptr_t code, intptr_t param)
{
    intptr_t answer = 0;
    const auto translate = [] { QlFollowLanguage(KorveltForm); };
    // A true result means the message is fully answered and the switch below must not see it.
    if (QlAnswerCommonMessage(KorveltContext, code, param, FVOldestReadableFormat, FVNewestReadableFormat,
                              &FVMessageFailureAnswer, translate, answer))
        return answer;

    switch (code) {
    case MM_HOST_SIZED:
        if (KorveltForm)
            KorveltForm->HostAppWMSize(int32_t(param));
        return 0;
    case MM_SELECT_CONFIGURATION:
        return SelectConfiguration(reinterpret_cast<QWidget *>(param));
    case MM_ADD_FILM_MEASUREMENT: {
        if (!param)
            return -1;
        const auto &rec = *reinterpret_cast<const TAddActDataRec *>(param);
        // The measurement is stored whether or not a window is open. A negative id gives the
        // window nothing to move to and goes back to the sender as it is.
        const int32_t id = AddActData(rec);
        if (id >= 0 && KorveltForm)
            KorveltForm->GotoActRec(rec.CombID, id);
        return id;
    }
    case MM_IMPORT_FILE:
        if (!param)
            return -1;
        return ImportFile(*reinterpret_cast<const TImportFileRec *>(param));
    case MM_INSTITUTE_CHANGED:
        if (KorveltForm)
            KorveltForm->InstituteChanged();
        return 0;
    case MM_GET_NOMINAL_DATA:
        if (!param)
            return -1;
        // The sender's own record is filled in place, so it must stay valid until the dialog has
        // closed.
        return GetNomData(*reinterpret_cast<TFVNomDataRec *>(param));
    default:
        return 0;
    }
}

void FVReportFailure(const QString &entryPoint, const QString &message, bool showToUser)
{
    KorveltContext.ReportFailure(entryPoint, message, showToUser);
}

// ---------------------------------------------------------------------------
// File versions and purge

int32_t CheckFileVersion(intptr_t format)
{
    return FVCheckFileVersion(format);
}


// ---------------------------------------------------------------------------
// Requests of the mammography modules and the host's mail import



int32_t SelectConfiguration(QWidget *owner)
{
    QPointer<TFVConfSelectDialog> dialog = new TFVConfSelectDialog(owner);
    const int result = dialog->exec();
    // The owner may have taken the dialog with it while it ran.
    if (!dialog)
        return -1;
    int32_t answer = -1;
    // Accepting is not enough: without a current configuration the answer stays -1. The id is
    // reached through the dialog's navigator and is therefore read before the dialog is deleted.
    if (result == QDialog::Accepted && dialog->Nav() && dialog->Nav()->CombRec()->IsValid())
        answer = dialog->Nav()->CombID();
    delete dialog;
    return answer;
}


int32_t GetNomData(TFVNomDataRec &rec)
{
    const int32_t combId = rec.CombID;
    // Cleared before the first check, so that every early return leaves the features at -1.
    for (int32_t &feature : rec.Features)
        feature = -1;

    TFVNav nav(QStringLiteral("Quil3"));
    if (!FVGotoComb(nav, combId))
        return -1;

    QPointer<TFVNomSelectDialog> dialog = new TFVNomSelectDialog(KorveltContext.HostMainForm());
    // The dialog gets the address of a local navigator, which therefore has to outlive it: the
    // dialog is deleted below before nav goes out of scope.
    dialog->SetStartNav(&nav);
    const int result = dialog->exec();
    if (!dialog)
        return -1;
    int32_t answer = -1;
    const TFVNav *chosen = dialog->Nav();
    // Confirming an empty list chooses nothing.
    if (result == QDialog::Accepted && chosen && chosen->NomRec()->IsValid()) {
        const TFVNom *nom = chosen->NomRec();
        for (int i = 0; i < 9; ++i)
            rec.Features[i] = nom->Target().GetFeatures(i);
        for (int i = 0; i < 24; ++i)
            rec.FixedSteps[i] = nom->FixedSteps()[size_t(i)];
        answer = 0;
    }
    delete dialog;
    return answer;
}

int32_t ImportFile(const TImportFileRec &in)
{
    // The sender's record lives only for this call; the wizard reads a copy.
    const TImportFileRec rec = in;
    // The sender deletes the file after a 0, so a cancelled or failed
    // import must answer -1: the file is then kept for another try.
    return FVImportMailedFile(&rec);
}

} // namespace Korv
