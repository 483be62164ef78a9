// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKEXPORT_H
#define QL_VKEXPORT_H

#include "vkprocs.h"
#include "mammoexchange.h"
#include "qlexchange.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace Varm {

// The phantom module's export: a range of units of one group, with their
// film processors, and the daily and weekly tests of a date range with the
// reference values they belong to, go as Paradox tables into "data.zip",
// which travels inside the export container "quilexp.ql3" (module 3) -
// written to a file, or mailed enciphered as "quilexp.qc3".

// The container format this module writes.
constexpr uint32_t VKExportFormat = 6;

using TVKExportItem = TQlExportItem;

// The live units of a group, by name in the navigator's collation.
QVector<TVKExportItem> VKUnitList(const QString &databaseName, int32_t groupId);
// The part of list from the first item whose id is id1 or id2 to the last
// such item, so that the range is the same whichever end was chosen first.
// Empty when neither id is in the list.
QVector<TVKExportItem> VKCutUnitRange(const QVector<TVKExportItem> &list, int32_t id1, int32_t id2);

// The files of an export, as they are packed into "data.zip".
QStringList VKExportFileNames();

// The module's tables as the shared mammography exchange names them.
const TQlMammoExchangeTables &VKExchangeTables();

struct TVKExportStats
{
    int Units = 0;
    int Entws = 0;
    int Noms = 0;
    int Dailies = 0;
    int Weeklies = 0;
};

// The day number of the oldest live daily or weekly test of the units, or
// -1 when they hold none: where a first export starts.
double VKOldestTestDate(const QString &databaseName, const QVector<TQlExportItem> &units);

// Writes the export tables into dir: "expma" (the units), "expem" (their
// live processors), "expda"/"expwe" (their live daily/weekly tests of the
// days fromDate to toDate under a live reference value, each row joined with
// its reference value's columns) and "expnom" (every reference value such a
// test belongs to, present and empty when there is none). Database and file
// failures are thrown; check is asked about values that do not fit.
// progress: one step per unit, maximum = count + 1.
TVKExportStats VKWriteExportTables(const QString &databaseName, const QString &dir,
                                   const QVector<TVKExportItem> &units, double fromDate, double toDate,
                                   const TQlProgress &progress = {}, const TQlMisfitCheck &check = {});
// Packs the export tables of dir into the container dir/"quilexp.ql3"
// (module 3, VKExportFormat; info chunk with the unit names and the two
// dates). Answers its size. Throws QlException.
qint64 VKBuildContainer(const QString &dir, const QStringList &unitNames, double fromDate, double toDate,
                        const TQlProgress &zipProgress = {});

} // namespace Varm

#endif
