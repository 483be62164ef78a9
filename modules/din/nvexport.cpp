// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvexport.h"

#include "normeltglobals.h"
#include "nvnav.h"
#include "nvdialogsettings.h"
#include "nvprocs.h"
#include "nvtypes.h"
#include "qlentryguard.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Norv {

namespace {

const QString DialogSection = QStringLiteral("Export");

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
    return t;
}

// The wizard's texts by number and its controls' names.
TQlMammoExportForm exportForm()
{
    TQlMammoExportForm f;
    f.Text = &GetLTextOr;
    f.Next = 143;
    f.Back = 145;
    f.Cancel = 126;
    f.Title = 432;
    f.ExportTexts = {{444, "Daten werden zusammengestellt..."},
                     {442, "Daten werden gepackt..."},
                     {443, "Die Daten wurden zusammengestellt."},
                     {445, "Fertig"},
                     {11750, "Ok"},
                     {462, "in Datei schreiben"},
                     {463, "als EMail verschicken"},
                     {438, "&Durchsuchen"},
                     "."};
    f.ExportTexts.Misfits.Id = 11782;
    using F = TQlWizardPageFrame;
    f.Frames = {F{F::Box, 433, QStringLiteral("Exportbereich"), "GroupBox2"},
                F{F::Box, 434, QStringLiteral("Daten vorbereiten"), "GroupBox1"},
                F{F::Box, 436, QStringLiteral("Ziel wählen"), "GroupBox3"},
                F{F::Box, 439, QStringLiteral("Kopieren"), "GroupBox4"},
                F{F::Box, 470, QStringLiteral("Mail senden"), "GroupBox5"}};
    f.FirstListName = "Comb1List";
    f.LastListName = "Comb2List";
    f.Group = {191, QStringLiteral("Gruppe"), "Label1"};
    f.FirstUnit = {192, QStringLiteral("von Anlage"), "Label2"};
    f.LastUnit = {193, QStringLiteral("bis Anlage"), "Label3"};
    f.FromDate = {456, QStringLiteral("von Datum"), "Label4"};
    f.ToDate = {457, QStringLiteral("bis Datum"), "Label5"};
    f.Size = {435, QStringLiteral("Erforderlicher Platz auf dem Datenträger:"), "Label6"};
    f.StatusName = "Label10";
    f.NeedSpace = {437, QStringLiteral("Benötigter Speicher:"), "Label8"};
    f.TargetReadOnly = true;
    f.Copying = {440, QStringLiteral("Die Datei wird kopiert..."), "Label7"};
    f.Copied = {441, QStringLiteral("Kopieren ist beendet."), "Label9"};
    f.MailSteps = {466, 467, 468, 469};
    f.MailCaptionPrefix = "Label";
    f.MailCaptionFirst = 11;
    f.MailCellPrefix = "Label";
    f.MailCellFirst = 15;
    f.NoUnits = 11751;
    f.ExportFailed = 11752;
    f.CopyFailed = 11753;
    f.MailFailed = 11754;
    f.NoTarget = 11755;
    f.MailOff = 11756;
    return f;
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
    return QlExportRangeList(databaseName, QStringLiteral("dianl"), {0, groupId}, QStringLiteral("DaID"),
                             QStringLiteral("DaName"));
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

// ---------------------------------------------------------------------------
// The wizard

TNorvExportDialog::TNorvExportDialog(QWidget *parent)
    : TQlMammoExportDialog(parent, msgQueue, exportForm(), NVExchangeTables(), QlExport::ModuleDin,
                           uint32_t(ExportFormat))
{
    setObjectName(QStringLiteral("TNorvExportDialog"));
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
}

} // namespace Norv
