// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkmodule.h"

#include "qldataset.h"
#include "qlmoduleentry.h"
#include "qlmodulemainform.h"
#include "qlpurge.h"
#include "varmeltglobals.h"

#include <QWidget>

#include <cstring>

namespace Varm {

namespace {

TVKMainWindowFactory mainWindowFactory;
TVKImportRunner importRunner;

void openMainWindow()
{
    if (VKMainForm) {
        QlBringForward(VKMainForm->Window());
        return;
    }
    if (!mainWindowFactory)
        return;
    // Asked each time a window is created: the window and its dialogs offer
    // the film-processing links only while that module is loaded.
    FVLoaded = VarmeltContext.SendToHost(HM_QUERY_MODULE_LOADED, 1) == 1;
    TVKMainWindow *window = mainWindowFactory(VarmeltContext.HostMainForm());
    if (!window)
        return;
    VKMainForm = window;
    QlBringForward(window->Window());
}

} // namespace

void SetMainWindowFactory(TVKMainWindowFactory factory)
{
    mainWindowFactory = std::move(factory);
}

void SetImportRunner(TVKImportRunner runner)
{
    importRunner = std::move(runner);
}

// ---------------------------------------------------------------------------
// Entry points

int32_t VKModuleInit(void *hostInstance, int32_t senderToken)
{
    return QlModuleInit(VarmeltContext, hostInstance, senderToken, reinterpret_cast<const void *>(&VKModuleInit));
}

int32_t VKModuleFree()
{
    QlFreeLangCache(LC);
    return 0;
}

int32_t VKFunctionDispatcher(int32_t funcNo)
{
    return QlDispatchModuleFunction(VarmeltContext, funcNo, &openMainWindow, &PurgeDeletedRecords);
}

intptr_t VKMessageFailureAnswer(intptr_t code)
{
    return code == MM_IMPORT_FILE ? -1 : 0;
}

intptr_t VKReceiveMsg(intptr_t code, intptr_t param)
{
    intptr_t answer = 0;
    const auto translate = [] { QlFollowLanguage(VKMainForm); };
    if (QlAnswerCommonMessage(VarmeltContext, code, param, VKOldestReadableFormat, VKNewestReadableFormat,
                              &VKMessageFailureAnswer, translate, answer))
        return answer;

    switch (code) {
    case MM_IMPORT_FILE:
        if (!param)
            return -1;
        return ImportFile(*reinterpret_cast<const TImportFileRec *>(param));
    case MM_INSTITUTE_CHANGED:
        if (VKMainForm)
            VKMainForm->InstituteChanged();
        return 0;
    default:
        return 0;
    }
}

void VKReportFailure(const QString &entryPoint, const QString &message, bool showToUser)
{
    VarmeltContext.ReportFailure(entryPoint, message, showToUser);
}

// ---------------------------------------------------------------------------
// Messages

int32_t ImportFile(const TImportFileRec &in)
{
    // The sender's record lives only for this call; the dialog reads a copy.
    const TImportFileRec rec = in;
    // The name need not be terminated inside its field: read no further.
    const QString path = QString::fromUtf8(rec.FileName, int(strnlen(rec.FileName, sizeof rec.FileName)));
    return importRunner && importRunner(rec.Owner, path) ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Purge

void PurgeDeletedRecords()
{
    // Daily and weekly tests hang below reference records, these below
    // units, these below groups. The processors of a unit ("maem") are
    // never purged.
    static const QList<TQlPurgeLevel> levels = {
        {QStringLiteral("mag"), QStringLiteral("MgID"), {}, {}, QStringLiteral("MgDeleted"), {}},
        {QStringLiteral("maanl"), QStringLiteral("MaID"), QStringLiteral("mag"), QStringLiteral("MaFkmgID"),
         QStringLiteral("MaDeleted"), {}},
        {QStringLiteral("man"), QStringLiteral("MnID"), QStringLiteral("maanl"), QStringLiteral("MnFkmaID"),
         QStringLiteral("MnDeleted"), {}},
        {QStringLiteral("mad"), QStringLiteral("MdID"), QStringLiteral("man"), QStringLiteral("MdFkMnID"),
         QStringLiteral("MdDeleted"), {}},
        {QStringLiteral("maw"), QStringLiteral("MwID"), QStringLiteral("man"), QStringLiteral("MwFkMnID"),
         QStringLiteral("MwDeleted"), {}},
    };

    // The host takes no action on either; they bracket the work, and the
    // end goes out also when the purge fails (nothing was removed then).
    VarmeltContext.SendToHost(HM_PROGRESS_START, 100);
    try {
        QlPurgeDeletedRecords(QStringLiteral("Quil3"), levels);
    } catch (...) {
        VarmeltContext.SendToHost(HM_PROGRESS_END, 0);
        throw;
    }
    VarmeltContext.SendToHost(HM_PROGRESS_END, 0);
}

} // namespace Varm
