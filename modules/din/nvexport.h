// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVEXPORT_H
#define QL_NVEXPORT_H

#include "nvprocs.h"
#include "mammoexchange.h"
#include "qlexchange.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace Norv {

// The DIN module's export: a range of units of one group, with their film
// processors, and the daily, weekly and monthly tests of a date range with
// the reference values they belong to, go as Paradox tables into
// "data.zip", which travels inside the export container "quilexp.ql3"
// (module 4, format 5) - written to a file, or mailed enciphered as
// "quilexp.qc3".

// The module's tables as the shared mammography exchange names them.
const TQlMammoExchangeTables &NVExchangeTables();

// The live units of a group in the navigator's order.
QVector<TQlExportItem> NVUnitList(const QString &databaseName, int32_t groupId);
// The files of an export in the order "data.zip" holds them: "expma",
// "expem", "expda", "expwe", "expmo", "expnom", each ".db" and ".mb".
QStringList NVExportFileNames();

// The day number of the oldest live daily, weekly or monthly test of the
// units, or -1 when they have none: a first export starts there.
double NVOldestTestDate(const QString &databaseName, const QVector<TQlExportItem> &units);

// Counts: units, processors, reference values, and the daily, weekly and
// monthly tests (Tests[0..2]).
using TNorvExportStats = TQlMammoExportStats;

// Writes the six export tables into dir (see QlMammoWriteExportTables; check
// is asked about values that do not fit). Database and file failures are
// thrown. progress: one step per unit, maximum = count + 1.
TNorvExportStats NVWriteExportTables(const QString &databaseName, const QString &dir,
                                     const QVector<TQlExportItem> &units, double fromDate, double toDate,
                                     const TQlProgress &progress = {}, const TQlMisfitCheck &check = {});
// Packs the export tables of dir into dir/"quilexp.ql3" (module 4, format
// 5, info chunk with the unit names and the two dates as given). Answers
// its size. Throws QlException.
qint64 NVBuildContainer(const QString &dir, const QStringList &unitNames, double fromDate, double toDate,
                        const TQlProgress &zipProgress = {});

} // namespace Norv

#endif
