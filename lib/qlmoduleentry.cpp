// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlmoduleentry.h"

#include "qlfailuretext.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "versioninfo.h"

// Carries out the module's side of starting up and talking to the host. QlModuleInit goes through
// QlModuleStart, which binds the host's routines, keeps the token, asks for the language and
// creates the text cache, in that order, since the language request needs the binding. The cache
// pointer doubles as the started flag: the dispatcher and QlAnswerCommonMessage test it before
// they do any work that needs a running module. Requests to the host pass through QlSendToHost,
// which yields a fallback while nothing is bound.
bool QlModuleStart(int32_t moduleId, void *hostInstance, int32_t senderToken, void *&appHModule,
                   int32_t &msgQueue, TLangCache *&lc)
{
    appHModule = hostInstance;
    if (ConnectHostApp(hostInstance) != 0)
        return false;
    msgQueue = senderToken;
    const intptr_t language = QlSendToHost(senderToken, HM_GET_LANGUAGE, 0);
    QlStartLangCache(lc, moduleId, int32_t(language));
    return true;
}

int32_t QlModuleInit(TQlModuleContext &context, void *hostInstance, int32_t senderToken,
                     const void *addressInModule)
{
    if (!QlModuleStart(context.ModuleID, hostInstance, senderToken, context.AppHModule, context.MsgQueue,
                       context.LC)) {
        // The last argument keeps this out of a message box; the failure is only logged.
        context.ReportFailure(QStringLiteral("ModModuleInit"), QStringLiteral("the host's routines could not be bound"),
                              false);
        return -1;
    }
    // Must follow the start, which has filled in the sender token that this message carries.
    if (context.AnnouncesReady)
        context.SendToHost(HM_MODULE_READY, 0);
    QlReadModuleVersion(addressInModule, context.Major, context.Minor, context.Patch, context.Release);
    return 0;
}

int32_t QlDispatchModuleFunction(const TQlModuleContext &context, int32_t funcNo, void (*openMainWindow)(),
                                 void (*purge)())
{
    if (!context.Started())
        return 0;
    if (funcNo == MF_OPEN_MAIN_WINDOW && openMainWindow)
        openMainWindow();
    else if (funcNo == MF_PURGE_DELETED && purge)
        purge();
    return 0;
}

bool QlAnswerCommonMessage(TQlModuleContext &context, intptr_t code, intptr_t param, int32_t oldest,
                           int32_t newest, intptr_t (*failureAnswer)(intptr_t), void (*translate)(), intptr_t &answer)
{
    // Tested before the started check because comparing format numbers needs neither the texts nor
    // the host.
    if (code == MM_CHECK_FILE_VERSION) {
        answer = QlCheckFileVersion(param, oldest, newest);
        return true;
    }
    if (!context.Started()) {
        answer = failureAnswer ? failureAnswer(code) : 0;
        return true;
    }
    // Returning false leaves answer untouched, so the caller has to set it for its own messages.
    if (code != MM_LANGUAGE_CHANGED)
        return false;
    // LC is not null here, as the started check above has returned otherwise. The texts are
    // changed before translate runs, so that it finds the new ones; if loading throws, translate
    // is not called.
    QlChangeLanguage(context.MsgQueue, *context.LC, int32_t(param));
    if (translate)
        translate();
    answer = 0;
    return true;
}

void QlStartLangCache(TLangCache *&lc, int32_t moduleId, int32_t language)
{
    // Frees the cache of an earlier start, and leaves lc null rather than dangling should creating
    // the new one throw.
    QlFreeLangCache(lc);
    lc = new TLangCache(moduleId, QStringLiteral("QuilDB"));
    lc->DeferLanguage(language);
}

void QlFreeLangCache(TLangCache *&lc)
{
    delete lc;
    // The null is what makes Started() answer false from now on.
    lc = nullptr;
}

void QlReadModuleVersion(const void *addressInModule, int32_t &major, int32_t &minor, int32_t &patch,
                         int32_t &release)
{
    TdfsVersionInfoResource info;
    info.SetFilename(QlModuleFileName(addressInModule));
    const TVersionNumberInformation *version = info.FileVersion();
    major = version->GetVersionNumber(0);
    minor = version->GetVersionNumber(1);
    release = version->GetVersionNumber(3);
    patch = version->GetVersionNumber(2);
}

int32_t QlModuleVersionNumber(int32_t major, int32_t minor)
{
    // The minor number is added without a mask, so it must stay within 0 to 65535 or it would
    // change the major part. Version 3.1 gives 196608 + 1 = 196609.
    return int32_t((uint32_t(major) << 16) + uint32_t(minor));
}

intptr_t QlSendToHost(int32_t senderToken, intptr_t code, intptr_t param, intptr_t fallback)
{
    // Preset so that the fallback is also returned when the call goes through but writes no
    // answer.
    intptr_t answer = fallback;
    if (QlHostApp::ModManSendMessage)
        QlHostApp::ModManSendMessage(senderToken, 0, code, param, &answer);
    return answer;
}

QWidget *QlHostMainForm(int32_t senderToken)
{
    return reinterpret_cast<QWidget *>(QlSendToHost(senderToken, HM_GET_MAIN_FORM, 0, 0));
}

int32_t QlCheckFileVersion(intptr_t format, int32_t oldest, int32_t newest)
{
    // With oldest 2 and newest 5, format 6 gives 1, format 1 gives -1, and 2 to 5 give 0.
    if (format > newest)
        return 1;
    if (format < oldest)
        return -1;
    return 0;
}

void QlChangeLanguage(int32_t senderToken, TLangCache &lc, int32_t language)
{
    // Sent before the texts are loaded, so the host has the notice even if loading throws.
    QlSendToHost(senderToken, HM_LANGUAGE_NOTICE, 0);
    // The host announces its language to every module once they are all
    // started, the language each has just chosen its texts in: they are
    // not read a second time.
    if (!lc.HasLoaded(language))
        lc.SetLanguage(language);
}

void QlReportModuleFailure(const QString &moduleName, const QString &entryPoint, const QString &message,
                           bool showToUser)
{
    // The three strings are filled in by one arg call, so a "%1" inside the message is kept as it
    // is.
    QlLogError(QStringLiteral("%1, %2: %3").arg(moduleName, entryPoint, message));
    if (showToUser)
        MdMessageDlg(message, mtError, QlMbSet(mbOK), 0);
}
