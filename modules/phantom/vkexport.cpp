// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkexport.h"

#include "varmeltglobals.h"

namespace Varm {

namespace {

// Adapts the shared mammography exchange to this module's database. makeTables describes the
// tables and columns, VKExchangeTables builds that description once, and most functions here only
// pass it on with their arguments to the shared QlMammo code. For an export, VKUnitList and
// VKCutUnitRange supply the units, VKWriteExportTables writes their tables into a directory, and
// VKBuildContainer then packs that directory, so the tables must be written first.
TQlMammoExchangeTables makeTables()
{
    TQlMammoExchangeTables t;
    t.GroupTable = QStringLiteral("mag");
    t.GroupId = QStringLiteral("MgID");
    t.GroupName = QStringLiteral("MgName");
    t.GroupDeleted = QStringLiteral("MgDeleted");
    t.UnitTable = QStringLiteral("maanl");
    t.UnitId = QStringLiteral("MaID");
    t.UnitParent = QStringLiteral("MaFkmgID");
    t.UnitName = QStringLiteral("MaName");
    t.UnitStdEntw = QStringLiteral("MaStdEntw");
    t.UnitDeleted = QStringLiteral("MaDeleted");
    t.EntwTable = QStringLiteral("maem");
    t.EntwId = QStringLiteral("MeID");
    t.EntwParent = QStringLiteral("MeFkmaid");
    t.EntwName = QStringLiteral("MeName");
    t.EntwDeleted = QStringLiteral("MeDeleted");
    t.NomTable = QStringLiteral("man");
    t.NomId = QStringLiteral("MnID");
    t.NomParent = QStringLiteral("MnFkmaID");
    t.NomDate = QStringLiteral("MnDate");
    t.NomDeleted = QStringLiteral("MnDeleted");
    // The order is fixed: daily tests stand at index 0 and weekly tests at index 1.
    // VKWriteExportTables reads its counts by these positions, and the importer lists its test
    // readers and counts in the same order.
    t.Tests = {{QStringLiteral("mad"), QStringLiteral("MdID"), QStringLiteral("MdFkMnID"), QStringLiteral("MdDate"),
                QStringLiteral("MdDeleted"), QStringLiteral("MdFkMeID"), QStringLiteral("ntdid"), QStringLiteral("expda")},
               {QStringLiteral("maw"), QStringLiteral("MwID"), QStringLiteral("MwFkMnID"), QStringLiteral("MwDate"),
                QStringLiteral("MwDeleted"), QString(), QStringLiteral("ntwid"), QStringLiteral("expwe")}};
    t.CounterTable = QStringLiteral("manum");
    t.GroupCounter = QStringLiteral("ntgid");
    t.UnitCounter = QStringLiteral("ntmid");
    t.EntwCounter = QStringLiteral("nteid");
    t.NomCounter = QStringLiteral("ntnid");
    t.MemoColumns = {QStringLiteral("MaNote"), QStringLiteral("MeNote"), QStringLiteral("MnNote"),
                     QStringLiteral("MdNote"), QStringLiteral("MwNote"), QStringLiteral("MdArtefakte")};
    // The stored images of the value rows: 22 steps, 10 aluminium steps, the
    // correction tables (10 values), 20 features, 24 fixed steps.
    t.ByteWidths = {{QStringLiteral("MaRef21"), 44},      {QStringLiteral("MaRef10"), 20},
                    {QStringLiteral("MaKorrAnlage"), 20}, {QStringLiteral("MaKorrRelOD"), 20},
                    {QStringLiteral("MnFVTarget"), 40},   {QStringLiteral("MnFVPlus"), 40},
                    {QStringLiteral("MnFVMinus"), 40},    {QStringLiteral("MnFVFSteps"), 48},
                    {QStringLiteral("MdFVSteps"), 44},    {QStringLiteral("MdAlSteps"), 20},
                    {QStringLiteral("MwAlSteps"), 20}};
    // The widths above come to two bytes per value: 22 steps take 44 bytes, 20 features 40 and 24
    // fixed steps 48. A row that gains values needs its width raised here too.
    return t;
}

} // namespace

QVector<TVKExportItem> VKUnitList(const QString &databaseName, int32_t groupId)
{
    return QlMammoUnitList(VKExchangeTables(), databaseName, groupId);
}

QVector<TVKExportItem> VKCutUnitRange(const QVector<TVKExportItem> &list, int32_t id1, int32_t id2)
{
    return QlCutExportRange(list, id1, id2);
}

const TQlMammoExchangeTables &VKExchangeTables()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Later calls cost nothing and return the same object.
    static const TQlMammoExchangeTables tables = makeTables();
    return tables;
}

QStringList VKExportFileNames()
{
    return VKExchangeTables().ExportFileNames();
}

TVKExportStats VKWriteExportTables(const QString &databaseName, const QString &dir,
                                   const QVector<TVKExportItem> &units, double fromDate, double toDate,
                                   const TQlProgress &progress, const TQlMisfitCheck &check)
{
    const TQlMammoExportStats written =
        QlMammoWriteExportTables(VKExchangeTables(), databaseName, dir, units, fromDate, toDate, progress, check);
    // The braces fill TVKExportStats by position, so its field order must stay units, processors,
    // reference values, dailies, weeklies. Test counts of 12 and 3 become Dailies 12 and Weeklies
    // 3; value() answers 0 when the list is shorter.
    return {written.Units, written.Entws, written.Noms, written.Tests.value(0), written.Tests.value(1)};
}

qint64 VKBuildContainer(const QString &dir, const QStringList &unitNames, double fromDate, double toDate,
                        const TQlProgress &zipProgress)
{
    // The importer's ContainerRule uses the same VKExportFormat as its upper limit. Raising the
    // number therefore also means checking the format branches of the readers in vkimport.cpp,
    // whose last branch takes every newer format as the current layout.
    return QlMammoBuildContainer(VKExchangeTables(), dir, QlExport::ModulePhantom, VKExportFormat, unitNames, fromDate,
                                 toDate, zipProgress);
}

double VKOldestTestDate(const QString &databaseName, const QVector<TQlExportItem> &units)
{
    return QlMammoOldestTestDate(VKExchangeTables(), databaseName, units);
}

} // namespace Varm
