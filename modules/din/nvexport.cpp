// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvexport.h"

#include "normeltglobals.h"
#include "nvtypes.h"

namespace Norv {

namespace {

TQlMammoExchangeTables makeTables()
{
    TQlMammoExchangeTables t;
    t.GroupTable = QStringLiteral("dig");
    t.GroupId = QStringLiteral("DgID");
    t.GroupName = QStringLiteral("DgName");
    t.GroupDeleted = QStringLiteral("DgDeleted");
    t.UnitTable = QStringLiteral("dianl");
    t.UnitId = QStringLiteral("DaID");
    t.UnitParent = QStringLiteral("DaFkdgID");
    t.UnitName = QStringLiteral("DaName");
    t.UnitStdEntw = QStringLiteral("DaStdEntw");
    t.UnitDeleted = QStringLiteral("DaDeleted");
    t.EntwTable = QStringLiteral("diem");
    t.EntwId = QStringLiteral("DeID");
    t.EntwParent = QStringLiteral("DeFkDaid");
    t.EntwName = QStringLiteral("DeName");
    t.EntwDeleted = QStringLiteral("DeDeleted");
    t.NomTable = QStringLiteral("din");
    t.NomId = QStringLiteral("DnID");
    t.NomParent = QStringLiteral("DnFkDaID");
    t.NomDate = QStringLiteral("DnDate");
    t.NomDeleted = QStringLiteral("DnDeleted");
    t.Tests = {{QStringLiteral("did"), QStringLiteral("DdID"), QStringLiteral("DdFkDnID"), QStringLiteral("DdDate"),
                QStringLiteral("DdDeleted"), QStringLiteral("DdFkDeID"), QStringLiteral("ntdid"), QStringLiteral("expda")},
               {QStringLiteral("diw"), QStringLiteral("DwID"), QStringLiteral("DwFkDnID"), QStringLiteral("DwDate"),
                QStringLiteral("DwDeleted"), QString(), QStringLiteral("ntwid"), QStringLiteral("expwe")},
               {QStringLiteral("dimo"), QStringLiteral("DmoID"), QStringLiteral("DmoFkDnID"), QStringLiteral("DmoDate"),
                QStringLiteral("DmoDeleted"), QString(), QStringLiteral("ntmoid"), QStringLiteral("expmo")}};
    t.CounterTable = QStringLiteral("dinum");
    t.GroupCounter = QStringLiteral("ntgid");
    t.UnitCounter = QStringLiteral("ntmid");
    t.EntwCounter = QStringLiteral("nteid");
    t.NomCounter = QStringLiteral("ntnid");
    // The remark of a monthly test is an alpha column like every other
    // text but the notes and the artefacts.
    t.MemoColumns = {QStringLiteral("DaNote"), QStringLiteral("DeNote"), QStringLiteral("DnNote"),
                     QStringLiteral("DdNote"), QStringLiteral("DwNote"), QStringLiteral("DmoNote"),
                     QStringLiteral("DdArtefakte")};
    // The stored images of the value rows: 22 steps, 4 aluminium steps, the
    // correction tables (10 values), 40 features, 24 fixed steps.
    t.ByteWidths = {{QStringLiteral("DaRef21"), 44},    {QStringLiteral("DaRef4"), 8},
                    {QStringLiteral("DaKorrAnlage"), 20}, {QStringLiteral("DaKorrRelOD"), 20},
                    {QStringLiteral("DnFVTarget"), 80}, {QStringLiteral("DnFVFSteps"), 48},
                    {QStringLiteral("DdFVSteps"), 44},  {QStringLiteral("DdAlSteps"), 8},
                    {QStringLiteral("DwAlSteps"), 8}};
    // The features reader takes a column of any width: the 13 features in
    // use from its first 26 bytes, the stored values past its end as 0. A
    // shorter value of an older table reads the same padded with zero bytes;
    // one with fewer than 13 features would not (a feature it lacks reads as
    // no value, zero bytes as 0,00).
    t.BytesInUse = {{QStringLiteral("DnFVTarget"), 2 * TNorvFeatures::Count}};
    return t;
}

} // namespace

const TQlMammoExchangeTables &NVExchangeTables()
{
    static const TQlMammoExchangeTables tables = makeTables();
    return tables;
}

double NVOldestTestDate(const QString &databaseName, const QVector<TQlExportItem> &units)
{
    return QlMammoOldestTestDate(NVExchangeTables(), databaseName, units);
}

QVector<TQlExportItem> NVUnitList(const QString &databaseName, int32_t groupId)
{
    return QlMammoUnitList(NVExchangeTables(), databaseName, groupId);
}

QStringList NVExportFileNames()
{
    return NVExchangeTables().ExportFileNames();
}

TNorvExportStats NVWriteExportTables(const QString &databaseName, const QString &dir,
                                     const QVector<TQlExportItem> &units, double fromDate, double toDate,
                                     const TQlProgress &progress, const TQlMisfitCheck &check)
{
    return QlMammoWriteExportTables(NVExchangeTables(), databaseName, dir, units, fromDate, toDate, progress, check);
}

qint64 NVBuildContainer(const QString &dir, const QStringList &unitNames, double fromDate, double toDate,
                        const TQlProgress &zipProgress)
{
    return QlMammoBuildContainer(NVExchangeTables(), dir, QlExport::ModuleDin, uint32_t(ExportFormat), unitNames,
                                 fromDate, toDate, zipProgress);
}

} // namespace Norv
