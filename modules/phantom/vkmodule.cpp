// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkmodule.h"

#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmoduleprocs.h"
#include "varmeltglobals.h"
#include "versioninfo.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <cstring>

const char VKModuleNameText[] = "Mammographie Varenkel";

namespace {

TVKMainWindowFactory mainWindowFactory;
TVKImportRunner importRunner;

// Reads the module's own file version into Major, Minor, Patch, Release.
void readOwnVersion()
{
    TdfsVersionInfoResource info;
    info.SetFilename(QlModuleFileName(reinterpret_cast<const void *>(&VKModuleInit)));
    const TVersionNumberInformation *version = info.FileVersion();
    Major = version->GetVersionNumber(0);
    Minor = version->GetVersionNumber(1);
    Release = version->GetVersionNumber(3);
    Patch = version->GetVersionNumber(2);
}

// Shows the main window and makes it the active MDI child.
void bringForward(QWidget *window)
{
    if (!window)
        return;
    QWidget *frame = window;
    for (QWidget *w = window; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            frame = sub;
            break;
        }
    }
    frame->show();
    window->show();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    frame->raise();
    frame->activateWindow();
}

void openMainWindow()
{
    if (VKMainForm) {
        bringForward(VKMainForm->Window());
        return;
    }
    if (!mainWindowFactory)
        return;
    // Asked each time a window is created: the window and its dialogs offer
    // the film-processing links only while that module is loaded.
    FVLoaded = VKSendToHost(HM_QUERY_MODULE_LOADED, 1) == 1;
    TVKMainWindow *window = mainWindowFactory(VKHostMainForm());
    if (!window)
        return;
    VKMainForm = window;
    bringForward(window->Window());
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
    AppHModule = hostInstance;
    if (ConnectHostApp(hostInstance) != 0) {
        VKReportFailure(QStringLiteral("ModModuleInit"), QStringLiteral("the host's routines could not be bound"),
                        false);
        return -1;
    }
    msgQueue = senderToken;
    const intptr_t language = VKSendToHost(HM_GET_LANGUAGE, 0);

    delete LC;
    LC = nullptr;
    auto *cache = new TLangCache(VKModuleID, QStringLiteral("QuilDB"));
    try {
        cache->SetLanguage(int32_t(language));
    } catch (...) {
        delete cache;
        throw;
    }
    LC = cache;
    VKSendToHost(HM_MODULE_READY, 0);
    readOwnVersion();
    return 0;
}

int32_t VKModuleFree()
{
    delete LC;
    LC = nullptr;
    return 0;
}

bool VKModuleStarted()
{
    return LC != nullptr;
}

int32_t VKModuleVersion()
{
    return int32_t((uint32_t(Major) << 16) + uint32_t(Minor));
}

int32_t VKModulePatchversion()
{
    return Patch;
}

int32_t VKModuleReleaseLevel()
{
    return Release;
}

int32_t VKFunctionDispatcher(int32_t funcNo)
{
    if (!VKModuleStarted())
        return 0;
    switch (funcNo) {
    case MF_OPEN_MAIN_WINDOW:
        openMainWindow();
        break;
    case MF_PURGE_DELETED:
        PurgeDeletedRecords();
        break;
    default:
        break;
    }
    return 0;
}

intptr_t VKMessageFailureAnswer(intptr_t code)
{
    return code == MM_IMPORT_FILE ? -1 : 0;
}

intptr_t VKReceiveMsg(intptr_t code, intptr_t param)
{
    if (code == MM_CHECK_FILE_VERSION)
        return CheckFileVersion(param);
    if (!VKModuleStarted())
        return VKMessageFailureAnswer(code);

    switch (code) {
    case MM_LANGUAGE_CHANGED:
        VKSendToHost(HM_LANGUAGE_NOTICE, 0);
        LC->SetLanguage(int32_t(param));
        if (VKMainForm)
            VKMainForm->Translate();
        return 0;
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
    const QString text = QStringLiteral("Varmelt, %1: %2").arg(entryPoint, message);
    if (QlHostApp::LogMessage)
        QlHostApp::LogMessage(LOG_ERROR, text.toUtf8().constData());
    else
        qWarning("%s", qPrintable(text));
    if (showToUser)
        MdMessageDlg(message, mtError, mbSet(mbOK), 0);
}

// ---------------------------------------------------------------------------
// Host requests

intptr_t VKSendToHost(intptr_t code, intptr_t param, intptr_t fallback)
{
    intptr_t answer = fallback;
    if (QlHostApp::ModManSendMessage)
        QlHostApp::ModManSendMessage(msgQueue, 0, code, param, &answer);
    return answer;
}

QWidget *VKHostMainForm()
{
    return reinterpret_cast<QWidget *>(VKSendToHost(HM_GET_MAIN_FORM, 0, 0));
}

// ---------------------------------------------------------------------------
// Messages

int32_t CheckFileVersion(intptr_t format)
{
    if (format > VKNewestReadableFormat)
        return 1;
    if (format < VKOldestReadableFormat)
        return -1;
    return 0;
}

int32_t ImportFile(const TImportFileRec &in)
{
    // The sender's record lives only for this call; the dialog reads a copy.
    const TImportFileRec rec = in;
    // The name need not be terminated inside its field: read no further.
    const QString path = QString::fromUtf8(rec.FileName, int(strnlen(rec.FileName, sizeof rec.FileName)));
    if (importRunner)
        importRunner(rec.Owner, path);
    return -1;
}

// ---------------------------------------------------------------------------
// Purge

void PurgeDeletedRecords()
{
    // The host takes no action on either; they go out before the first
    // deletion, as every module's purge announces itself.
    VKSendToHost(HM_PROGRESS_START, 100);
    VKSendToHost(HM_PROGRESS_END, 0);

    const QString db = QStringLiteral("Quil3");
    QlQuery select(db);
    QlQuery remove(db);

    const auto purge = [&](const QString &selectSql, const QString &deleteSql) {
        select.setSql(selectSql);
        select.open();
        for (select.first(); !select.eof(); select.next()) {
            remove.setSql(deleteSql);
            remove.setParam(0, select.field(0).asInteger());
            remove.execSql();
        }
        select.close();
    };

    // Lowest level first: each step reaches a marked ancestor only through
    // the joins with the levels above, which must still be there.
    purge(QStringLiteral("select mdid from mag, maanl, man, mad where mafkmgid=mgid and mnfkmaid=maid and "
                         "mdfkmnid=mnid and (mgdeleted=1 or madeleted=1 or mndeleted=1 or mddeleted=1)"),
          QStringLiteral("delete from mad where MdID=:id:"));
    purge(QStringLiteral("select mwid from mag, maanl, man, maw where mafkmgid=mgid and mnfkmaid=maid and "
                         "mwfkmnid=mnid and (mgdeleted=1 or madeleted=1 or mndeleted=1 or mwdeleted=1)"),
          QStringLiteral("delete from maw where MwID=:id:"));
    purge(QStringLiteral("select mnid from mag, maanl, man where mafkmgid=mgid and mnfkmaid=maid and "
                         "(mgdeleted=1 or madeleted=1 or mndeleted=1)"),
          QStringLiteral("delete from man where MnID=:id:"));
    purge(QStringLiteral("select maid from mag, maanl where mafkmgid=mgid and (mgdeleted=1 or madeleted=1)"),
          QStringLiteral("delete from maanl where MaID=:id:"));
    select.setSql(QStringLiteral("delete from mag where mgDeleted=1"));
    select.execSql();
}
