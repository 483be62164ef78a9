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

enum : int32_t {
    TxtCancel = 126,
    TxtNext = 143,
    TxtBack = 145,
    TxtGroup = 191,
    TxtFirstUnit = 192,
    TxtLastUnit = 193,
    TxtTitle = 432,
    TxtRangeBox = 433,
    TxtCompileBox = 434,
    TxtSize = 435,
    TxtTargetBox = 436,
    TxtNeedSpace = 437,
    TxtBrowse = 438,
    TxtCopyBox = 439,
    TxtCopying = 440,
    TxtCopied = 441,
    TxtPacking = 442,
    TxtCompiled = 443,
    TxtCompiling = 444,
    TxtFinish = 445,
    TxtFromDate = 456,
    TxtToDate = 457,
    TxtToFile = 462,
    TxtByMail = 463,
    TxtMailConnect = 466,
    TxtMailPrepare = 467,
    TxtMailSend = 468,
    TxtMailSent = 469,
    TxtMailBox = 470,
    TxtOk = 11750,
    TxtNoUnits = 11751,
    TxtExportFailed = 11752,
    TxtCopyFailed = 11753,
    TxtMailFailed = 11754,
    TxtNoTarget = 11755,
    TxtMailOff = 11756,
};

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
    t.MemoColumns = {QStringLiteral("DaNote"), QStringLiteral("DeNote"), QStringLiteral("DnNote"),
                     QStringLiteral("DdNote"), QStringLiteral("DwNote"), QStringLiteral("DmoNote"),
                     QStringLiteral("DdArtefakte"), QStringLiteral("DmoBemerkung")};
    return t;
}


TQlMammoExportForm exportForm()
{
    TQlMammoExportForm f;
    f.Text = &NVXText;
    f.Next = TxtNext;
    f.Back = TxtBack;
    f.Cancel = TxtCancel;
    f.Title = TxtTitle;
    f.ExportTexts = {{TxtCompiling, "Daten werden zusammengestellt..."},
                     {TxtPacking, "Daten werden gepackt..."},
                     {TxtCompiled, "Die Daten wurden zusammengestellt."},
                     {TxtFinish, "Fertig"},
                     {TxtOk, "Ok"},
                     {TxtToFile, "in Datei schreiben"},
                     {TxtByMail, "als EMail verschicken"},
                     {TxtBrowse, "&Durchsuchen"},
                     "."};
    using F = TQlWizardPageFrame;
    f.Frames = {F{F::Box, TxtRangeBox, QStringLiteral("Exportbereich"), "GroupBox2"},
                F{F::Box, TxtCompileBox, QStringLiteral("Daten vorbereiten"), "GroupBox1"},
                F{F::Box, TxtTargetBox, QStringLiteral("Ziel wählen"), "GroupBox3"},
                F{F::Box, TxtCopyBox, QStringLiteral("Kopieren"), "GroupBox4"},
                F{F::Box, TxtMailBox, QStringLiteral("Mail senden"), "GroupBox5"}};
    f.FirstListName = "Comb1List";
    f.LastListName = "Comb2List";
    f.Group = {TxtGroup, QStringLiteral("Gruppe"), "Label1"};
    f.FirstUnit = {TxtFirstUnit, QStringLiteral("von Anlage"), "Label2"};
    f.LastUnit = {TxtLastUnit, QStringLiteral("bis Anlage"), "Label3"};
    f.FromDate = {TxtFromDate, QStringLiteral("von Datum"), "Label4"};
    f.ToDate = {TxtToDate, QStringLiteral("bis Datum"), "Label5"};
    f.Size = {TxtSize, QStringLiteral("Erforderlicher Platz auf dem Datenträger:"), "Label6"};
    f.StatusName = "Label10";
    f.NeedSpace = {TxtNeedSpace, QStringLiteral("Benötigter Speicher:"), "Label8"};
    f.TargetReadOnly = true;
    f.Copying = {TxtCopying, QStringLiteral("Die Datei wird kopiert..."), "Label7"};
    f.Copied = {TxtCopied, QStringLiteral("Kopieren ist beendet."), "Label9"};
    f.MailSteps = {TxtMailConnect, TxtMailPrepare, TxtMailSend, TxtMailSent};
    f.MailCaptionPrefix = "Label";
    f.MailCaptionFirst = 11;
    f.MailCellPrefix = "Label";
    f.MailCellFirst = 15;
    f.NoUnits = TxtNoUnits;
    f.ExportFailed = TxtExportFailed;
    f.CopyFailed = TxtCopyFailed;
    f.MailFailed = TxtMailFailed;
    f.NoTarget = TxtNoTarget;
    f.MailOff = TxtMailOff;
    return f;
}

} // namespace

QString NVXText(int32_t id, const QString &germanDefault)
{
    const QString text = GetLText(id);
    return text == QlLangText::missingText(id) ? germanDefault : text;
}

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
                                     const TQlProgress &progress)
{
    return QlMammoWriteExportTables(NVExchangeTables(), databaseName, dir, units, fromDate, toDate, progress);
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
