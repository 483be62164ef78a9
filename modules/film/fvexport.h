// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVEXPORT_H
#define QL_FVEXPORT_H

#include "fvprocs.h"
#include "qlexchange.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

namespace Korv {

class TFVNav;

// The film module's export: the chosen configurations of a group, with their
// reference values and measurements of a date range, go as Paradox tables
// into "data.zip", which travels inside the export container
// "quilexp.ql3" (lib/exportcontainer.h) - written to a file, or mailed
// enciphered as "quilexp.qc3".

// The container format this module writes; its reader takes this one and
// every older one.
constexpr uint32_t FVExportFormat = 4;

// Reports progress of a long step: position of maximum.
using TFVProgress = TQlProgress;

// ---- Temporary work folders, shared by export and import

// Makes a fresh folder "QL3xxxxxx" in the system's temporary folder and
// answers its path (no trailing separator). Throws QlException.
QString FVMakeTempDir();
// Removes the folder and everything in it. A folder that cannot be removed
// is handed to the host (HM_REGISTER_TEMP_DIR), which removes it at its next
// start. Answers whether the folder is gone.
bool FVRemoveTempDir(const QString &dir);

// ---- Small texts

// The container's size as the wizard shows it: above 1,048,576 bytes in MB,
// above 1,024 in kB (two decimals, thousands separators of the locale),
// otherwise the bytes and " B".
QString FVFormatExportSize(qint64 bytes);
// The name the mail client greets the server with: what follows the last
// at-sign of the sender address, the whole value when it has none.
QString FVSmtpGreetingName(const QString &mailFrom);

// ---- Selecting and writing the data

using TFVExportItem = TQlExportItem;

// Live groups, and the live configurations of a group, in the navigator's
// order (by name).
QVector<TFVExportItem> FVGroupList(const QString &databaseName);
QVector<TFVExportItem> FVCombList(const QString &databaseName, int32_t groupId);
// The part of list from the first item whose id is id1 or id2 to the last
// such item: the range is the same whichever of the two comes first. Empty
// when neither id is in the list.
QVector<TFVExportItem> FVCutCombRange(const QVector<TFVExportItem> &list, int32_t id1, int32_t id2);

// The files of an export, as they are packed into "data.zip".
QStringList FVExportFileNames();

struct TFVExportStats
{
    int Combs = 0;
    int Noms = 0;
    int Acts = 0;
    int Docs = 0;
};

// The day number of the oldest live reference value or measurement of the
// configurations combs, or -1 when they hold none: where a first export
// starts.
double FVOldestTestDate(const QString &databaseName, const QVector<TQlExportItem> &combs);

// Writes the export tables into dir: the configurations of combs; their
// reference values dated on the days fromDate to toDate; their measurements
// of those days whose reference value is live (each row joined with its
// reference value's columns); every reference value such a measurement
// points to that is not exported yet; and the documentation rows of every
// exported reference value. Every text column is an alpha column of 255,
// notes go into memo files. Before any table is written, tables too large for
// an import are refused (TQlExportTooLarge) and values that do not fit their
// columns are put to check (TQlExportDeclined when it declines).
// Database and file failures are thrown. progress: one step per
// configuration, maximum = count + 1.
TFVExportStats FVWriteExportTables(const QString &databaseName, const QString &dir,
                                   const QVector<TFVExportItem> &combs, double fromDate,
                                   double toDate, const TFVProgress &progress = {},
                                   const TQlMisfitCheck &check = {});
// Packs files (full paths) into the ZIP archive zipFile under their bare
// names. progress: bytes of the input files. Throws QlException with
// libzip's error.
void FVPackZip(const QString &zipFile, const QStringList &files, const TFVProgress &progress = {});
// Packs the export tables of dir into dir/"data.zip" and wraps it into the
// container dir/"quilexp.ql3": header (module 1, FVExportFormat), info chunk
// (the configuration names and the two dates), the file chunk of
// "data.zip". Answers the container's size. Throws QlException.
qint64 FVBuildContainer(const QString &dir, const QStringList &combNames, double fromDate,
                        double toDate, const TFVProgress &zipProgress = {});

// ---- Mail

// The mail settings of table "config" (plain "SMTP"; the three texts in the
// library string cipher, or in the older stored-value cipher of databases
// that were never saved since).
using TFVMailSettings = TQlMailSettings;
TFVMailSettings FVReadMailSettings(const QString &databaseName);

// The mail client is the library's (lib/qlexchange.h): one mail with one
// attachment, "Quillane 3.0 Data", step by step as the wizard shows it.
using TFVSmtpMailer = TQlSmtpMailer;

} // namespace Korv

#endif
