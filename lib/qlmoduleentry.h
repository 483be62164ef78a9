// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULEENTRY_H
#define QL_QLMODULEENTRY_H

#include "qllib_export.h"

#include <QString>

#include <cstdint>

class QWidget;
class TLangCache;

// The module side of the entry-point protocol that every module speaks the
// same way: binding to the host at its start, the language cache, its own
// file version, requests to the host, the answers to the common messages and
// the failure report. Each module keeps what it knows about itself in its own
// TQlModuleContext with hidden visibility (two modules loaded at once must not
// share one), so these routines take it, or parts of it, by reference.
// Everything runs on the user-interface thread.

// The start of ModModuleInit: keeps hostInstance in appHModule and binds the
// host's routines with it. False when they cannot be bound: then nothing else
// is touched (the module stays unstarted). Otherwise keeps senderToken in
// msgQueue, asks the host its current language and gives lc a cache of this
// module's texts in it (QlStartLangCache).
QL_LIB_EXPORT bool QlModuleStart(int32_t moduleId, void *hostInstance, int32_t senderToken,
                                      void *&appHModule, int32_t &msgQueue, TLangCache *&lc);

// Replaces lc by a new cache of this module's texts in `language`, from the
// database "QuilDB". They are read at the module's first question for a text
// (TLangCache::DeferLanguage): the start of a module that is never opened
// reads none of them.
QL_LIB_EXPORT void QlStartLangCache(TLangCache *&lc, int32_t moduleId, int32_t language);
// Deletes lc and sets it to null.
QL_LIB_EXPORT void QlFreeLangCache(TLangCache *&lc);

// Reads the file version of the module that holds addressInModule (pass the
// address of one of its own functions) into major, minor, patch and release.
QL_LIB_EXPORT void QlReadModuleVersion(const void *addressInModule, int32_t &major, int32_t &minor,
                                            int32_t &patch, int32_t &release);
// The answer of ModModuleVersion: major shl 16 + minor.
QL_LIB_EXPORT int32_t QlModuleVersionNumber(int32_t major, int32_t minor);

// A request to the host (receiver 0) with the module's sender token: the
// answer, or `fallback` while the host's routines are not bound.
QL_LIB_EXPORT intptr_t QlSendToHost(int32_t senderToken, intptr_t code, intptr_t param,
                                         intptr_t fallback = 0);
// The host's main window (HM_GET_MAIN_FORM), null when there is none.
QL_LIB_EXPORT QWidget *QlHostMainForm(int32_t senderToken);

// MM_CHECK_FILE_VERSION: 1 for a format newer than `newest`, -1 for one older
// than `oldest`, 0 for one the module reads.
QL_LIB_EXPORT int32_t QlCheckFileVersion(intptr_t format, int32_t oldest, int32_t newest);

// MM_LANGUAGE_CHANGED, the module's part before its window follows: tells the
// host the module has taken the notice (HM_LANGUAGE_NOTICE) and loads the
// texts of `language` into lc, unless lc holds them already. A database
// failure is thrown.
QL_LIB_EXPORT void QlChangeLanguage(int32_t senderToken, TLangCache &lc, int32_t language);

// Writes a failure that stopped an entry point of moduleName to the host's
// log ("<moduleName>, <entryPoint>: <message>") and, for the user's own
// actions (showToUser), shows message in an error box through the host's
// message dialogs. Without the host's routines it goes to the program's
// warning output only.
QL_LIB_EXPORT void QlReportModuleFailure(const QString &moduleName, const QString &entryPoint,
                                              const QString &message, bool showToUser);

// ---------------------------------------------------------------------------
// What a module knows about itself and its binding to the host. Each module
// owns one (with hidden visibility) and fills in the first five members; the
// module's start fills in the rest.
struct TQlModuleContext
{
    int32_t ModuleID = 0;
    int32_t ModuleMode = 0;
    // The name the host lists (ModModuleName), zero-terminated.
    const char *ModuleNameText = "";
    // The name the failure reports start with ("Korvelt, ModModuleInit: ...").
    const char *ReportName = "";
    // Whether the module tells the host HM_MODULE_READY once it has started.
    bool AnnouncesReady = false;

    // The host's instance handle and the module's sender token.
    void *AppHModule = nullptr;
    int32_t MsgQueue = 0;
    // The module's texts; null until the module starts and after it is freed.
    TLangCache *LC = nullptr;
    // The module's own file version; 0 until the module has read it.
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Patch = 0;
    int32_t Release = 0;
    // Institution name and address lines for the printouts.
    QString InstName{};
    QString InstAddr1{};
    QString InstAddr2{};
    QString InstAddr3{};
    // The film-processing module is loaded: only then do the mammography
    // modules send requests to it.
    bool FVLoaded = false;

    bool Started() const { return LC != nullptr; }
    // The answer of ModModuleVersion.
    int32_t Version() const { return QlModuleVersionNumber(Major, Minor); }
    intptr_t SendToHost(intptr_t code, intptr_t param, intptr_t fallback = 0) const
    {
        return QlSendToHost(MsgQueue, code, param, fallback);
    }
    QWidget *HostMainForm() const { return QlHostMainForm(MsgQueue); }
    void ReportFailure(const QString &entryPoint, const QString &message, bool showToUser) const
    {
        QlReportModuleFailure(QString::fromLatin1(ReportName), entryPoint, message, showToUser);
    }
};

// The context's members under the short names a module's code reads them by:
// QL_DECLARE_MODULE_CONTEXT_NAMES() in the module's globals header and
// QL_DEFINE_MODULE_CONTEXT_NAMES(context) in its source, in one namespace.
// LC is the module's language cache, msgQueue its sender token, AppHModule
// the host's instance handle, Major .. Release its file version.
#define QL_DECLARE_MODULE_CONTEXT_NAMES()                                                                      \
    extern TLangCache *&LC;                                                                                    \
    extern int32_t &msgQueue;                                                                                  \
    extern void *&AppHModule;                                                                                  \
    extern QString &InstName;                                                                                  \
    extern QString &InstAddr1;                                                                                 \
    extern QString &InstAddr2;                                                                                 \
    extern QString &InstAddr3;                                                                                 \
    extern int32_t &Major;                                                                                     \
    extern int32_t &Minor;                                                                                     \
    extern int32_t &Patch;                                                                                     \
    extern int32_t &Release

#define QL_DEFINE_MODULE_CONTEXT_NAMES(context)                                                                \
    TLangCache *&LC = (context).LC;                                                                            \
    int32_t &msgQueue = (context).MsgQueue;                                                                    \
    void *&AppHModule = (context).AppHModule;                                                                  \
    QString &InstName = (context).InstName;                                                                    \
    QString &InstAddr1 = (context).InstAddr1;                                                                  \
    QString &InstAddr2 = (context).InstAddr2;                                                                  \
    QString &InstAddr3 = (context).InstAddr3;                                                                  \
    int32_t &Major = (context).Major;                                                                          \
    int32_t &Minor = (context).Minor;                                                                          \
    int32_t &Patch = (context).Patch;                                                                          \
    int32_t &Release = (context).Release

// ModModuleInit's common part: binds the host's routines, keeps the sender
// token, loads the texts of the host's current language, announces the module
// when it does so and reads its file version (addressInModule: the address of
// one of the module's own functions). 0 on success; -1, reported and with the
// module left unstarted, when the host's routines cannot be bound. A failure
// to read the texts is thrown.
QL_LIB_EXPORT int32_t QlModuleInit(TQlModuleContext &context, void *hostInstance, int32_t senderToken,
                                        const void *addressInModule);

// The function dispatcher both record modules share: nothing before the
// module has started; MF_OPEN_MAIN_WINDOW runs openMainWindow and
// MF_PURGE_DELETED runs purge (either may be null); any other number does
// nothing. Always 0.
QL_LIB_EXPORT int32_t QlDispatchModuleFunction(const TQlModuleContext &context, int32_t funcNo,
                                                    void (*openMainWindow)(), void (*purge)());

// The part of a module message every module answers alike; true when code
// was answered (into answer). MM_CHECK_FILE_VERSION compares the format with
// oldest..newest, also before the module has started; before the start any
// other message answers failureAnswer(code); MM_LANGUAGE_CHANGED reloads the
// texts (QlChangeLanguage), then runs translate (null: nothing) and answers 0.
// False for any other message to a started module.
QL_LIB_EXPORT bool QlAnswerCommonMessage(TQlModuleContext &context, intptr_t code, intptr_t param,
                                              int32_t oldest, int32_t newest, intptr_t (*failureAnswer)(intptr_t),
                                              void (*translate)(), intptr_t &answer);


#endif
