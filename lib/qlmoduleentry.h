// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULEENTRY_H
#define QL_QLMODULEENTRY_H

#include <QString>

#include <cstdint>

class QWidget;
class TLangCache;

// The module side of the entry-point protocol that every module speaks the
// same way: binding to the host at its start, the language cache, its own
// file version, requests to the host, the answers to the common messages and
// the failure report. Each module keeps its own globals (LC, msgQueue, Major
// ...) with hidden visibility, so these routines take them by reference
// instead of owning them. Everything runs on the user-interface thread.

#define QL_MODULEENTRY_API __attribute__((visibility("default")))

// The start of ModModuleInit: keeps hostInstance in appHModule and binds the
// host's routines with it. False when they cannot be bound: then nothing else
// is touched (the module stays unstarted). Otherwise keeps senderToken in
// msgQueue, asks the host its current language and loads this module's texts
// in it into lc (QlStartLangCache; a failure to read them is thrown).
QL_MODULEENTRY_API bool QlModuleStart(int32_t moduleId, void *hostInstance, int32_t senderToken,
                                      void *&appHModule, int32_t &msgQueue, TLangCache *&lc);

// Replaces lc by a new cache of this module's texts in `language`, read from
// the database "QuilDB". When the texts cannot be read the failure is thrown
// and lc is left null: a half-loaded cache never becomes the module's.
QL_MODULEENTRY_API void QlStartLangCache(TLangCache *&lc, int32_t moduleId, int32_t language);
// Deletes lc and sets it to null.
QL_MODULEENTRY_API void QlFreeLangCache(TLangCache *&lc);

// Reads the file version of the module that holds addressInModule (pass the
// address of one of its own functions) into major, minor, patch and release.
QL_MODULEENTRY_API void QlReadModuleVersion(const void *addressInModule, int32_t &major, int32_t &minor,
                                            int32_t &patch, int32_t &release);
// The answer of ModModuleVersion: major shl 16 + minor.
QL_MODULEENTRY_API int32_t QlModuleVersionNumber(int32_t major, int32_t minor);

// A request to the host (receiver 0) with the module's sender token: the
// answer, or `fallback` while the host's routines are not bound.
QL_MODULEENTRY_API intptr_t QlSendToHost(int32_t senderToken, intptr_t code, intptr_t param,
                                         intptr_t fallback = 0);
// The host's main window (HM_GET_MAIN_FORM), null when there is none.
QL_MODULEENTRY_API QWidget *QlHostMainForm(int32_t senderToken);

// MM_CHECK_FILE_VERSION: 1 for a format newer than `newest`, -1 for one older
// than `oldest`, 0 for one the module reads.
QL_MODULEENTRY_API int32_t QlCheckFileVersion(intptr_t format, int32_t oldest, int32_t newest);

// MM_LANGUAGE_CHANGED, the module's part before its window follows: tells the
// host the module has taken the notice (HM_LANGUAGE_NOTICE) and loads the
// texts of `language` into lc. A database failure is thrown.
QL_MODULEENTRY_API void QlChangeLanguage(int32_t senderToken, TLangCache &lc, int32_t language);

// Shows the module's main window and makes it the active MDI child, restoring
// its frame when minimised. Nothing for null.
QL_MODULEENTRY_API void QlBringForward(QWidget *window);

// Writes a failure that stopped an entry point of moduleName to the host's
// log ("<moduleName>, <entryPoint>: <message>") and, for the user's own
// actions (showToUser), shows message in an error box through the host's
// message dialogs. Without the host's routines it goes to the program's
// warning output only.
QL_MODULEENTRY_API void QlReportModuleFailure(const QString &moduleName, const QString &entryPoint,
                                              const QString &message, bool showToUser);

#undef QL_MODULEENTRY_API

#endif
