// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkexport.h"

#include "qldataset.h"
#include "qlentryguard.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkconfig.h"
#include "vkdialogsettings.h"
#include "vknav.h"
#include "vkprocs.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QSet>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace Varm {

namespace {

enum : int32_t {
    TxtPacking = 442,
    TxtCompiled = 443,
    TxtCompiling = 444,
    TxtFinish = 445,
    TxtTitle = 11400,
    TxtMisfits = 11495,
    TxtPageRange = 11401,
    TxtPageCompile = 11402,
    TxtPageTarget = 11403,
    TxtPageEnd = 11404,
    TxtPageMail = 11405,
    TxtGroup = 11406,
    TxtFirstUnit = 11407,
    TxtLastUnit = 11408,
    TxtFromDate = 11409,
    TxtToDate = 11410,
    TxtFileName = 11411,
    TxtBrowse = 11412,
    TxtNeedSpace = 11413,
    TxtToFile = 11414,
    TxtByMail = 11415,
    TxtCopying = 11416,
    TxtCopied = 11417,
    TxtMailConnect = 11418,
    TxtMailPrepare = 11419,
    TxtMailSend = 11420,
    TxtMailSent = 11421,
    TxtNext = 11422,
    TxtBack = 11423,
    TxtCancel = 11424,
    TxtOk = 11425,
    TxtNoUnits = 11426,
    TxtExportFailed = 11427,
    TxtCopyFailed = 11428,
    TxtMailFailed = 11429,
    TxtNoTarget = 11431,
    TxtSize = 11432,
    TxtMailOff = 11439,
};

const QString DialogSection = QStringLiteral("Export");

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
    return t;
}


TQlMammoExportForm exportForm()
{
    TQlMammoExportForm f;
    f.Text = &GetLTextOr;
    f.Next = TxtNext;
    f.Back = TxtBack;
    f.Cancel = TxtCancel;
    f.Title = TxtTitle;
    f.ExportTexts = {{TxtCompiling, "Daten werden zusammengestellt..."},
                     {TxtPacking, "Daten werden gepackt..."},
                     {TxtCompiled, "Daten wurden zusammengestellt."},
                     {TxtFinish, "Fertig"},
                     {TxtOk, "Ok"},
                     {TxtToFile, "in Datei schreiben"},
                     {TxtByMail, "als EMail verschicken"},
                     {TxtBrowse, "Durchsuchen"},
                     ""};
    f.ExportTexts.Misfits.Id = TxtMisfits;
    using F = TQlWizardPageFrame;
    f.Frames = {F{F::Heading, TxtPageRange, QStringLiteral("Bereich"), "RangeTitle"},
                F{F::Heading, TxtPageCompile, QStringLiteral("Zusammenstellung"), "CompileTitle"},
                F{F::Heading, TxtPageTarget, QStringLiteral("Ziel wählen"), "TargetTitle"},
                F{F::Heading, TxtPageEnd, QStringLiteral("Ende"), "EndTitle"},
                F{F::Heading, TxtPageMail, QStringLiteral("Mailing"), "MailTitle"}};
    f.FirstListName = "Mammo1List";
    f.LastListName = "Mammo2List";
    f.Group = {TxtGroup, QStringLiteral("Gruppe"), "GroupLabel"};
    f.FirstUnit = {TxtFirstUnit, QStringLiteral("erste Mammoanlage"), "Mammo1Label"};
    f.LastUnit = {TxtLastUnit, QStringLiteral("letzte Mammoanlage"), "Mammo2Label"};
    f.FromDate = {TxtFromDate, QStringLiteral("von Datum"), "FromLabel"};
    f.ToDate = {TxtToDate, QStringLiteral("bis Datum"), "ToLabel"};
    f.Size = {TxtSize, QStringLiteral("Größe:"), "SizeCaption"};
    f.StatusName = "StatusLabel";
    f.NeedSpace = {TxtNeedSpace, QStringLiteral("benötigter Platz:"), "NeedSpaceCaption"};
    f.FileName = {TxtFileName, QStringLiteral("Dateiname"), "FileLabel"};
    f.Copying = {TxtCopying, QStringLiteral("Die Datei wird kopiert..."), "CopyingLabel"};
    f.Copied = {TxtCopied, QStringLiteral("Kopieren ist beendet."), "CopiedLabel"};
    f.MailSteps = {TxtMailConnect, TxtMailPrepare, TxtMailSend, TxtMailSent};
    f.MailCaptionPrefix = "StepLabel";
    f.MailCellPrefix = "StepState";
    f.NoUnits = TxtNoUnits;
    f.ExportFailed = TxtExportFailed;
    f.CopyFailed = TxtCopyFailed;
    f.MailFailed = TxtMailFailed;
    f.NoTarget = TxtNoTarget;
    f.MailOff = TxtMailOff;
    return f;
}

} // namespace

QVector<TVKExportItem> VKUnitList(const QString &databaseName, int32_t groupId)
{
    return QlExportRangeList(databaseName, QStringLiteral("maanl"), {0, groupId}, QStringLiteral("MaID"),
                             QStringLiteral("MaName"));
}

QVector<TVKExportItem> VKCutUnitRange(const QVector<TVKExportItem> &list, int32_t id1, int32_t id2)
{
    return QlCutExportRange(list, id1, id2);
}

const TQlMammoExchangeTables &VKExchangeTables()
{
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
    return {written.Units, written.Entws, written.Noms, written.Tests.value(0), written.Tests.value(1)};
}

qint64 VKBuildContainer(const QString &dir, const QStringList &unitNames, double fromDate, double toDate,
                        const TQlProgress &zipProgress)
{
    return QlMammoBuildContainer(VKExchangeTables(), dir, QlExport::ModulePhantom, VKExportFormat, unitNames, fromDate,
                                 toDate, zipProgress);
}

// ---------------------------------------------------------------------------
// The wizard

TVKExportDialog::TVKExportDialog(QWidget *parent)
    : TQlMammoExportDialog(parent, msgQueue, exportForm(), VKExchangeTables(), QlExport::ModulePhantom, VKExportFormat)
{
    setObjectName(QStringLiteral("TVKExportDialog"));
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
}

double VKOldestTestDate(const QString &databaseName, const QVector<TQlExportItem> &units)
{
    return QlMammoOldestTestDate(VKExchangeTables(), databaseName, units);
}

} // namespace Varm
