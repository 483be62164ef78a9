// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLEXCHANGE_H
#define QL_QLEXCHANGE_H

#include "qllib_export.h"

#include "qlcontainer.h"
#include "qlexporttable.h"
#include "qlmailtransport.h"
#include "qlworktable.h"
#include "qlzip.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstdint>

// What the modules' export and import wizards share: work folders, the
// Paradox tables of "data.zip", packing and unpacking, the container as a
// whole, the work tables of an import and the mail of an export. Each
// module keeps its own tables, texts and merge rules; this is only the
// skeleton under them. Nothing here needs a window: the dialogs of an
// import are in qlexchangedialogs.h.

// ---- Work folders

// Makes a fresh folder "QL3xxxxxx" in the system's temporary folder and
// answers its path (no trailing separator). Beside it, "QL3xxxxxx.lock" is
// held locked until QlRemoveExchangeDir or the end of the process, so that
// another instance can tell a folder in use from one left by a killed
// process. Throws QlException.
QL_LIB_EXPORT QString QlMakeExchangeDir();
// Removes the folder and everything in it, and releases its lock. A folder
// that cannot be removed is handed to the host (HM_REGISTER_TEMP_DIR, sent
// with senderToken), which removes it at its next start. Answers whether
// the folder is gone.
QL_LIB_EXPORT bool QlRemoveExchangeDir(const QString &dir, int32_t senderToken);
// Removes the work folders that an import or export of a process which
// ended without cleaning up left in the temporary folder: folders named
// "QL3" and six letters or digits, owned by this user and no symbolic
// link, whose lock no living process holds, or, without a lock, that were
// last changed before startedAt. Their stale lock files go with them.
// Answers how many folders were removed.
QL_LIB_EXPORT int QlRemoveStaleExchangeDirs(const QDateTime &startedAt);

// ---- Small texts

// A size as the wizards show it: above 1,048,576 bytes in MB, above 1,024 in
// kB (two decimals, in the locale's notation), otherwise the bytes and " B".
QL_LIB_EXPORT QString QlFormatExportSize(qint64 bytes);
// A module's text with s1 in place of "{1}", or after a space when the text
// (a translation, say) has no "{1}".
QL_LIB_EXPORT QString QlSubstitute(QString text, const QString &s1);
// text with QlArchiveLimits in place of "{1}" (MB unpacked) and "{2}"
// (entries): the wizards' text for an archive they refuse.
QL_LIB_EXPORT QString QlWithArchiveLimits(QString text);

// ---- Choosing what is exported

struct TQlExportItem
{
    int32_t ID = -1;
    QString Name;
};

// The rows of a live table within range on its index "NavIdx", as id and
// name, in the navigator's order: names by QlNameCollator. Throws
// QlDatabaseError.
QL_LIB_EXPORT QVector<TQlExportItem> QlExportRangeList(const QString &databaseName, const QString &table,
                                                     const QVariantList &range, const QString &idColumn,
                                                     const QString &nameColumn);
// The part of list from the first item whose id is id1 or id2 to the last
// such item: the range is the same whichever of the two comes first. Empty
// when neither id is in the list.
QL_LIB_EXPORT QVector<TQlExportItem> QlCutExportRange(const QVector<TQlExportItem> &list, int32_t id1, int32_t id2);
// The smallest day number (TDateTime) any of the queries gives for any of
// the items, or -1 when none gives one: each query answers a column
// "oldest" for the item's id in the parameter ":id:". Where a first export
// starts. Throws QlDatabaseError.
QL_LIB_EXPORT double QlOldestExportDate(const QString &databaseName, const QStringList &queries,
                                        const QVector<TQlExportItem> &items);

// A day as the wizards show it: the locale's short date.
QL_LIB_EXPORT QString QlShortDate(double day);

#endif
