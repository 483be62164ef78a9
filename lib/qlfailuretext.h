// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLFAILURETEXT_H
#define QL_QLFAILURETEXT_H

#include "qllib_export.h"

#include <QString>

#include <exception>
#include <functional>

// What the user is told when the database refuses a change: the reason in
// the program language, never the database's own English text or a
// statement, which go to the log.

// Why the database refused: from its result code (disk full, read-only, in
// use, damaged, ...). A failure that is not the database's keeps its own
// message, which the program wrote in the program language.
QL_LIB_EXPORT QString QlFailureReason(const std::exception &failure);
// "<what> was not saved: <reason>".
QL_LIB_EXPORT QString QlNotSavedText(const QString &what, const std::exception &failure);
// "<what> could not be imported: <reason>".
QL_LIB_EXPORT QString QlNotImportedText(const QString &what, const std::exception &failure);
// Why an import into a chosen group stopped: the group is gone.
QL_LIB_EXPORT QString QlTargetGroupGoneText();
// The failure as the log keeps it: its message and the detail behind it.
QL_LIB_EXPORT QString QlFailureLogText(const std::exception &failure);
// Writes a line to the program's error log ("quilerr.log") through the
// writer the program installs; without one, to the host's trace log, and
// outside the program as a warning.
QL_LIB_EXPORT void QlLogError(const QString &line);
using TQlErrorLogWriter = std::function<void(const QString &line)>;
// Installs `writer` (empty: none) and answers the one it replaces.
QL_LIB_EXPORT TQlErrorLogWriter QlSetErrorLogWriter(TQlErrorLogWriter writer);
// Writes the failure to the host's log (where: what was being done).
QL_LIB_EXPORT void QlLogFailure(const QString &where, const std::exception &failure);

// What a library (libzip, libcurl, GMime, libgcrypt) says about a failure is
// English and in the library's own terms. Every place that meets such words
// hands them here: they go to the log with where (what was being done), and
// the user reads `text`, the program's own words in the program language,
// which this answers.
QL_LIB_EXPORT QString QlLibraryFailure(const QString &where, const QString &words, const QString &text);
// The program's own words for what a library failed at; {1} in a text is
// replaced by name.
enum class TQlLibraryStep {
    ArchiveNotCreated,   // {1}: the archive
    FileNotPacked,       // {1}: the file
    ArchiveNotWritten,   // {1}: the archive
    ArchiveUnreadable,
    CipherFailed,
    MailServerUnreached,
    MailGreetingRefused,
    MailSenderRefused,
    MailRecipientRefused,
    MailRefused,
};
QL_LIB_EXPORT QString QlLibraryStepText(TQlLibraryStep step, const QString &name = QString());

// For the user: the failure's reason (QlFailureReason); for the log, the
// whole failure (QlLogFailure).
QL_LIB_EXPORT QString QlReportedReason(const QString &where, const std::exception &failure);

#endif
