// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvexport.h"

#include "exportcontainer.h"
#include "fvconfig.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "paradoxwriter.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlrowview.h"
#include "qlexception.h"
#include "qlhostapp.h"
#include "qlmoduleprocs.h"
#include "qlsql.h"
#include "qltdatetime.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace Korv {

namespace {


// ---- Export tables

// Notes are free text of any length: they go into the memo file. Other text
// keeps its alpha column, as the module's readers of older exports expect.
const QStringList MemoColumns{QStringLiteral("CNote"), QStringLiteral("NNote"), QStringLiteral("ANote"),
                              QStringLiteral("GrpNote")};
// The stored images of the value rows: 22 steps, 24 fixed steps, 12
// features.
const QHash<QString, int> ByteWidths{{QStringLiteral("CCompar"), 44}, {QStringLiteral("ASteps"), 44},
                                     {QStringLiteral("NFSteps"), 48}, {QStringLiteral("NTarget"), 24},
                                     {QStringLiteral("NPlus"), 24},   {QStringLiteral("NMinus"), 24}};

} // namespace

// ---------------------------------------------------------------------------
// Temporary folders and texts

QString FVMakeTempDir()
{
    return QlMakeExchangeDir();
}

bool FVRemoveTempDir(const QString &dir)
{
    return QlRemoveExchangeDir(dir, msgQueue);
}

QString FVFormatExportSize(qint64 bytes)
{
    return QlFormatExportSize(bytes);
}

QString FVSmtpGreetingName(const QString &mailFrom)
{
    return QlSmtpGreetingName(mailFrom);
}

// ---------------------------------------------------------------------------
// Selecting and writing

QVector<TFVExportItem> FVGroupList(const QString &databaseName)
{
    return QlExportRangeList(databaseName, QStringLiteral("fvgroup"), {0}, QStringLiteral("GrpID"),
                             QStringLiteral("GrpName"));
}

QVector<TFVExportItem> FVCombList(const QString &databaseName, int32_t groupId)
{
    return QlExportRangeList(databaseName, QStringLiteral("fvcomb"), {0, groupId}, QStringLiteral("CID"),
                             QStringLiteral("CName"));
}

QVector<TFVExportItem> FVCutCombRange(const QVector<TFVExportItem> &list, int32_t id1, int32_t id2)
{
    return QlCutExportRange(list, id1, id2);
}

QStringList FVExportFileNames()
{
    return {QStringLiteral("expcomb.db"), QStringLiteral("expcomb.mb"), QStringLiteral("expnom.db"),
            QStringLiteral("expnom.mb"),  QStringLiteral("expact.db"),  QStringLiteral("expact.mb"),
            QStringLiteral("expnomdo.db")};
}

TFVExportStats FVWriteExportTables(const QString &databaseName, const QString &dir,
                                   const QVector<TFVExportItem> &combs, double fromDate, double toDate,
                                   const TFVProgress &progress, const TQlMisfitCheck &check)
{
    TQlExportTable combTable(databaseName, {QStringLiteral("fvcomb")}, MemoColumns, ByteWidths);
    TQlExportTable nomTable(databaseName, {QStringLiteral("fvnom")}, MemoColumns, ByteWidths);
    TQlExportTable actTable(databaseName, {QStringLiteral("fvact"), QStringLiteral("fvnom")}, MemoColumns, ByteWidths);
    TQlExportTable docTable(databaseName, {QStringLiteral("fvnomdoc")}, MemoColumns, ByteWidths);

    // Whole days: from the start of the first day to the start of the day
    // after the last, that day itself excluded.
    const QDate firstDay = QlTDateTime::toDate(fromDate);
    const QDate lastDay = QlTDateTime::toDate(toDate);
    const double date1 = QlTDateTime::fromDate(firstDay);
    const double date2 = QlTDateTime::fromDate(lastDay.addDays(1));

    const qint64 maximum = qint64(combs.size()) + 1;
    if (progress)
        progress(0, maximum);

    QVector<int32_t> exported;   // reference values, in order
    QVector<int32_t> missing;    // pointed to by a measurement, not yet exported
    QSet<int32_t> known;         // the ids of both lists
    QHash<int32_t, QString> missingComb;   // the configuration of each missing one

    QlQuery combQuery(databaseName);
    combQuery.setSql(QStringLiteral("select * from fvcomb where CID=:cid:"));
    QlQuery nomQuery(databaseName);
    nomQuery.setSql(QStringLiteral("select * from fvnom where NDeleted=0 and NFkCID=:combid: and NDate>=:date1: "
                                   "and NDate<:date2: order by NDeleted, NFkCID, NDate, NID"));
    QlQuery actQuery(databaseName);
    actQuery.setSql(QStringLiteral("select * from fvact, fvnom where ADeleted=0 and AFkCID=:combid: "
                                   "and ADate>=:date1: and ADate<:date2: and AFkNID=NID and NDeleted=0 "
                                   "order by ADeleted, AFkCID, ADate, ANumber, AID"));

    int position = 0;
    for (const TFVExportItem &comb : combs) {
        // A value that does not fit is named with its record: the
        // configuration, and the date of a reference value or the date and
        // number of a measurement.
        combQuery.setParam(QStringLiteral("cid"), comb.ID);
        combTable.SetRecord(comb.Name);
        combQuery.forEachRow([&](const QlRowView &row) { combTable.Append(row); });

        // Rows are spooled as they are read: a configuration's measurements
        // of many years are never held.
        nomQuery.setParam(QStringLiteral("combid"), comb.ID);
        nomQuery.setParam(QStringLiteral("date1"), date1);
        nomQuery.setParam(QStringLiteral("date2"), date2);
        int nidColumn = -1;
        int nomDateColumn = -1;
        nomQuery.forEachRow([&](const QlRowView &row) {
            if (nidColumn < 0) {
                nidColumn = row.columnIndex(QStringLiteral("NID"));
                nomDateColumn = row.columnIndex(QStringLiteral("NDate"));
            }
            nomTable.SetRecord(QlExportRecordName(comb.Name, row, nomDateColumn));
            nomTable.Append(row);
            const int32_t nid = row.asInteger(nidColumn);
            exported.append(nid);
            known.insert(nid);
        });

        actQuery.setParam(QStringLiteral("combid"), comb.ID);
        actQuery.setParam(QStringLiteral("date1"), date1);
        actQuery.setParam(QStringLiteral("date2"), date2);
        int parentColumn = -1;
        int actDateColumn = -1;
        int numberColumn = -1;
        actQuery.forEachRow([&](const QlRowView &row) {
            if (parentColumn < 0) {
                parentColumn = row.columnIndex(QStringLiteral("AFkNID"));
                actDateColumn = row.columnIndex(QStringLiteral("ADate"));
                numberColumn = row.columnIndex(QStringLiteral("ANumber"));
            }
            actTable.SetRecord(QlExportRecordName(comb.Name, row, actDateColumn, numberColumn));
            actTable.Append(row);
            const int32_t nid = row.asInteger(parentColumn);
            if (!known.contains(nid)) {
                known.insert(nid);
                missing.append(nid);
                missingComb.insert(nid, comb.Name);
            }
        });
        if (progress)
            progress(++position, maximum);
    }

    // Reference values dated before the range that measurements of the range
    // belong to travel with them, whatever their date.
    QlQuery missingQuery(databaseName);
    missingQuery.setSql(QStringLiteral("select * from fvnom where NID=:nid:"));
    for (int32_t nid : std::as_const(missing)) {
        exported.append(nid);
        missingQuery.setParam(QStringLiteral("nid"), nid);
        missingQuery.forEachRow([&](const QlRowView &row) {
            const int date = row.columnIndex(QStringLiteral("NDate"));
            nomTable.SetRecord(QlExportRecordName(missingComb.value(nid), row, date));
            nomTable.Append(row);
        });
    }

    QlQuery docQuery(databaseName);
    docQuery.setSql(QStringLiteral("select * from fvnomdoc where NdFkNID=:nid: "
                                   "order by NdFkNID, NdNomDate, NdActDate, NdFkAID"));
    for (int32_t nid : std::as_const(exported)) {
        docQuery.setParam(QStringLiteral("nid"), nid);
        docQuery.forEachRow([&](const QlRowView &row) { docTable.Append(row); });
    }

    // An export too large for an import, and a value that does not fit, are
    // named before anything is written.
    QlCheckExportTables({&combTable, &nomTable, &actTable, &docTable}, check);

    const QDir folder(dir);
    combTable.Write(folder.filePath(QStringLiteral("expcomb.db")));
    nomTable.Write(folder.filePath(QStringLiteral("expnom.db")));
    actTable.Write(folder.filePath(QStringLiteral("expact.db")));
    docTable.Write(folder.filePath(QStringLiteral("expnomdo.db")));
    if (progress)
        progress(maximum, maximum);
    return {combTable.Count(), nomTable.Count(), actTable.Count(), docTable.Count()};
}

void FVPackZip(const QString &zipFile, const QStringList &files, const TFVProgress &progress)
{
    QlPackZip(zipFile, files, progress);
}

qint64 FVBuildContainer(const QString &dir, const QStringList &combNames, double fromDate, double toDate,
                        const TFVProgress &zipProgress)
{
    TQlExportInfo info;
    info.FromDate = fromDate;
    info.ToDate = toDate;
    info.Names = combNames;
    return QlWriteContainer(dir, QlExport::ModuleFilm, FVExportFormat, info, FVExportFileNames(), zipProgress);
}

// ---------------------------------------------------------------------------
// Mail

TFVMailSettings FVReadMailSettings(const QString &databaseName)
{
    TConfig config(databaseName);
    return QlReadMailSettings(config);
}

// ---------------------------------------------------------------------------
double FVOldestTestDate(const QString &databaseName, const QVector<TQlExportItem> &combs)
{
    return QlOldestExportDate(
        databaseName,
        {QStringLiteral("select min(NDate) as oldest from fvnom where NDeleted=0 and NFkCID=:id:"),
         QStringLiteral("select min(ADate) as oldest from fvact, fvnom where ADeleted=0 and AFkCID=:id: "
                        "and AFkNID=NID and NDeleted=0")},
        combs);
}

} // namespace Korv
