// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXUTIL_H
#define QL_PARADOXUTIL_H

#include "qlplatform_export.h"

#include <QString>
#include <QStringList>

// Small services around Paradox table files and the directories that hold
// them. File names of a table's family are matched without regard to case,
// as the program's older installations wrote them in any case.
namespace QlPx {

// A non-empty path that does not end in a separator ("/" or "\"), ":" or a
// zero character gets "/" appended.
QL_PLATFORM_EXPORT QString addTrailingSeparator(const QString &path);

// Every maximal run of characters other than ";" becomes one entry; empty
// entries are not produced.
QL_PLATFORM_EXPORT QStringList splitList(const QString &text);

// The work directory of table operations: the system's temporary directory
// followed by the program file's name without extension, created with its
// parents when missing. Throws QlException (text 2001) when it cannot be
// made. Answers the directory, which privateDirectory() then gives.
QL_PLATFORM_EXPORT QString setPrivateDirectory();
// Empty before setPrivateDirectory().
QL_PLATFORM_EXPORT QString privateDirectory();

// A file "Pdoxusrs.Lck" (any case) in the directory that exists and cannot be
// deleted raises EDatabaseInUse (text 2013); a missing one is fine.
QL_PLATFORM_EXPORT void removeStaleLock(const QString &directory);

// The text of an error code of this layer (QlPxError::Code); empty when the
// code has none.
QL_PLATFORM_EXPORT QString engineErrorText(int code);

// The file of a table's family with the given extension ("MB", "PX", "VAL"):
// the existing file whose name matches in any case, else the name written in
// the case of the table file's extension.
QL_PLATFORM_EXPORT QString companionFile(const QString &tableFile,
                                                             const QString &extension);

// The first byte of a validity file (.VAL), which repeats the table header's
// byte 46 when the file is up to date; -1 when the file is missing or empty.
QL_PLATFORM_EXPORT int readValStamp(const QString &valFile);
// Writes that byte in place. Throws QlPxError (FileIo) when it cannot.
QL_PLATFORM_EXPORT void writeValStamp(const QString &valFile, quint8 stamp);

}

#endif
