// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvexport.h"
#include "qllangwidgets.h"

#include "exportcontainer.h"
#include "fvconfig.h"
#include "fvdialogsettings.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "paradoxwriter.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlrowview.h"
#include "qlentryguard.h"
#include "qlexception.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qlregistry.h"
#include "qlsql.h"
#include "qltdatetime.h"
#include "qldateedit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QSet>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace Korv {

namespace {

// Text numbers of the module's language table used here.
enum : int32_t {
    TxtPacking = 615,
    TxtCompiled = 616,
    TxtCompiling = 617,
    TxtFinish = 618,
    TxtTitle = 6100,
    TxtMisfits = 6199,
    TxtPageRange = 6101,
    TxtPageCompile = 6102,
    TxtPageTarget = 6103,
    TxtPageEnd = 6104,
    TxtPageMail = 6105,
    TxtGroup = 6106,
    TxtFromComb = 6107,
    TxtToComb = 6108,
    TxtFromDate = 6109,
    TxtToDate = 6110,
    TxtNeedDisk = 6111,
    TxtTargetFile = 6112,
    TxtBrowse = 6113,
    TxtNeedSpace = 6114,
    TxtToFile = 6115,
    TxtByMail = 6116,
    TxtCopying = 6117,
    TxtCopied = 6118,
    TxtMailConnect = 6119,
    TxtMailPrepare = 6120,
    TxtMailSend = 6121,
    TxtMailSent = 6122,
    TxtNext = 6123,
    TxtCancel = 6124,
    TxtBack = 6125,
    TxtNoComb = 6130,
    TxtExportFailed = 6131,
    TxtCopyFailed = 6132,
    TxtMailFailed = 6133,
    TxtNoMail = 6134,
    TxtNoTarget = 6135,
};

const QString DialogSection = QStringLiteral("Export");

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
        combQuery.setParam(QStringLiteral("cid"), comb.ID);
        combQuery.forEachRow([&](const QlRowView &row) { combTable.Append(row); });

        // Rows are spooled as they are read: a configuration's measurements
        // of many years are never held.
        nomQuery.setParam(QStringLiteral("combid"), comb.ID);
        nomQuery.setParam(QStringLiteral("date1"), date1);
        nomQuery.setParam(QStringLiteral("date2"), date2);
        int nidColumn = -1;
        nomQuery.forEachRow([&](const QlRowView &row) {
            nomTable.Append(row);
            if (nidColumn < 0)
                nidColumn = row.columnIndex(QStringLiteral("NID"));
            const int32_t nid = row.asInteger(nidColumn);
            exported.append(nid);
            known.insert(nid);
        });

        actQuery.setParam(QStringLiteral("combid"), comb.ID);
        actQuery.setParam(QStringLiteral("date1"), date1);
        actQuery.setParam(QStringLiteral("date2"), date2);
        int parentColumn = -1;
        actQuery.forEachRow([&](const QlRowView &row) {
            actTable.Append(row);
            if (parentColumn < 0)
                parentColumn = row.columnIndex(QStringLiteral("AFkNID"));
            const int32_t nid = row.asInteger(parentColumn);
            if (!known.contains(nid)) {
                known.insert(nid);
                missing.append(nid);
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
        missingQuery.forEachRow([&](const QlRowView &row) { nomTable.Append(row); });
    }

    QlQuery docQuery(databaseName);
    docQuery.setSql(QStringLiteral("select * from fvnomdoc where NdFkNID=:nid: "
                                   "order by NdFkNID, NdNomDate, NdActDate, NdFkAID"));
    for (int32_t nid : std::as_const(exported)) {
        docQuery.setParam(QStringLiteral("nid"), nid);
        docQuery.forEachRow([&](const QlRowView &row) { docTable.Append(row); });
    }

    // A value that does not fit is named before anything is written.
    TQlExportMisfits misfits;
    for (const TQlExportTable *table : {&combTable, &nomTable, &actTable, &docTable})
        misfits.Add(table->Misfits());
    QlCheckExportMisfits(misfits, check);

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
// The wizard

namespace {

QLabel *namedLabel(QLabel *label, const char *name)
{
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TFVExportDialog::TFVExportDialog(QWidget *parent) : TQlExportWizard(msgQueue, parent)
{
    buildForm();
}

TFVExportDialog::~TFVExportDialog() = default;

void TFVExportDialog::buildForm()
{
    setObjectName(QStringLiteral("FVExportDialog"));
    setProperty("tag", int(TxtTitle));
    setWindowTitle(QStringLiteral("Daten exportieren"));
    setModal(true);
    SetButtonTexts({&GetLTextOr, TxtNext, TxtBack, TxtCancel});
    TQlExportTexts texts{{TxtCompiling, "Daten werden zusammengestellt..."},
                         {TxtPacking, "Daten werden gepackt..."},
                         {TxtCompiled, "Zusammenstellung beendet."},
                         {TxtFinish, "Fertig"},
                         {0, "Ok"},
                         {TxtToFile, "in Datei schreiben"},
                         {TxtByMail, "als EMail verschicken"},
                         {TxtBrowse, "&Durchsuchen"},
                         "."};
    texts.Misfits.Id = TxtMisfits;
    SetExportTexts(texts);
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));

    // Page 0: range.
    auto *range = new QWidget(Notebook1);
    range->setObjectName(QStringLiteral("Bereich"));
    auto *rangeLayout = new QGridLayout(range);
    rangeLayout->addWidget(PageTitle(range, TxtPageRange, QStringLiteral("Bereich")), 0, 0, 1, 2);
    FirstList = new QComboBox(range);
    FirstList->setObjectName(QStringLiteral("Comb1List"));
    LastList = new QComboBox(range);
    LastList->setObjectName(QStringLiteral("Comb2List"));
    for (QDateTimeEdit *picker : {fromDatePicker, toDatePicker}) {
        QlSetupDateEdit(picker);
        picker->setDateTime(QDateTime::currentDateTime());
    }
    rangeLayout->addWidget(TaggedCaption(range, TxtGroup, QStringLiteral("Gruppe:")), 1, 0);
    rangeLayout->addWidget(GroupList, 1, 1);
    rangeLayout->addWidget(TaggedCaption(range, TxtFromComb, QStringLiteral("von Konfiguration:")), 2, 0);
    rangeLayout->addWidget(FirstList, 2, 1);
    rangeLayout->addWidget(TaggedCaption(range, TxtToComb, QStringLiteral("bis Konfiguration:")), 3, 0);
    rangeLayout->addWidget(LastList, 3, 1);
    rangeLayout->addWidget(TaggedCaption(range, TxtFromDate, QStringLiteral("von Datum:")), 4, 0);
    rangeLayout->addWidget(fromDatePicker, 4, 1);
    rangeLayout->addWidget(TaggedCaption(range, TxtToDate, QStringLiteral("bis Datum:")), 5, 0);
    rangeLayout->addWidget(toDatePicker, 5, 1);
    rangeLayout->setColumnStretch(1, 1);
    rangeLayout->setRowStretch(6, 1);
    Notebook1->addWidget(range);

    // Page 1: compiling.
    auto *compile = new QWidget(Notebook1);
    compile->setObjectName(QStringLiteral("Zusammenstellung"));
    auto *compileLayout = new QGridLayout(compile);
    compileLayout->addWidget(PageTitle(compile, TxtPageCompile, QStringLiteral("Zusammenstellung")), 0, 0, 1, 2);
    StatusLabel = namedLabel(new QLabel(compile), "Label10");
    compileLayout->addWidget(StatusLabel, 1, 0, 1, 2);
    compileLayout->addWidget(ProgressBar1, 2, 0, 1, 2);
    compileLayout->addWidget(
        TaggedCaption(compile, TxtNeedDisk, QStringLiteral("Erforderlicher Platz auf dem Datenträger:")), 3, 0);
    compileLayout->addWidget(SizeLabel, 3, 1);
    compileLayout->setColumnStretch(1, 1);
    compileLayout->setRowStretch(4, 1);
    Notebook1->addWidget(compile);

    // Page 2: target.
    auto *target = new QWidget(Notebook1);
    target->setObjectName(QStringLiteral("Ziel"));
    auto *targetLayout = new QGridLayout(target);
    targetLayout->addWidget(PageTitle(target, TxtPageTarget, QStringLiteral("Ziel wählen")), 0, 0, 1, 3);
    Edit1->setReadOnly(true);
    NeedSpaceLabel->setText(QStringLiteral("0 kB"));
    targetLayout->addWidget(QLRadioButton1, 1, 0, 1, 3);
    targetLayout->addWidget(TaggedCaption(target, TxtTargetFile, QStringLiteral("Zieldatei:")), 2, 0);
    targetLayout->addWidget(Edit1, 2, 1);
    targetLayout->addWidget(Button4, 2, 2);
    targetLayout->addWidget(QLRadioButton2, 3, 0, 1, 3);
    targetLayout->addWidget(TaggedCaption(target, TxtNeedSpace, QStringLiteral("Benötigter Speicher:")), 4, 0);
    targetLayout->addWidget(NeedSpaceLabel, 4, 1, 1, 2);
    targetLayout->setColumnStretch(1, 1);
    targetLayout->setRowStretch(5, 1);
    Notebook1->addWidget(target);

    // Page 3: end of copying.
    auto *end = new QWidget(Notebook1);
    end->setObjectName(QStringLiteral("Ende"));
    auto *endLayout = new QVBoxLayout(end);
    endLayout->addWidget(PageTitle(end, TxtPageEnd, QStringLiteral("Ende")));
    endLayout->addWidget(namedLabel(TaggedCaption(end, TxtCopying, QStringLiteral("Die Datei wird kopiert...")), "Label7"));
    CopiedLabel = namedLabel(TaggedCaption(end, TxtCopied, QStringLiteral("Kopieren ist beendet.")), "Label9");
    CopiedLabel->hide();
    endLayout->addWidget(CopiedLabel);
    endLayout->addStretch(1);
    Notebook1->addWidget(end);

    // Page 4: mailing.
    auto *mailing = new QWidget(Notebook1);
    mailing->setObjectName(QStringLiteral("Mailing"));
    auto *mailLayout = new QGridLayout(mailing);
    mailLayout->addWidget(PageTitle(mailing, TxtPageMail, QStringLiteral("Mailing")), 0, 0, 1, 2);
    const int32_t stepTags[4] = {TxtMailConnect, TxtMailPrepare, TxtMailSend, TxtMailSent};
    const char *const stepTexts[4] = {"Verbindung zum Mailserver herstellen:", "Vorbereiten der Mail:",
                                      "Senden der Mail:", "Mail wurde gesendet:"};
    for (int i = 0; i < 4; ++i) {
        MailCaptions[i] = TaggedCaption(mailing, stepTags[i], QString::fromUtf8(stepTexts[i]));
        MailCaptions[i]->setObjectName(QStringLiteral("Label%1").arg(11 + i));
        MailCells[i] = new QLabel(QStringLiteral("."), mailing);
        MailCells[i]->setObjectName(QStringLiteral("Label%1").arg(15 + i));
        mailLayout->addWidget(MailCaptions[i], i + 1, 0);
        mailLayout->addWidget(MailCells[i], i + 1, 1);
    }
    MailCaptions[3]->hide();
    MailCells[3]->hide();
    mailLayout->setColumnStretch(1, 1);
    mailLayout->setRowStretch(5, 1);
    Notebook1->addWidget(mailing);

    resize(520, 330);
}

void TFVExportDialog::SetSourceNav(const TFVNav *nav)
{
    if (nav)
        SetSource(nav->GroupID(), nav->CombID());
}

void TFVExportDialog::FormShow()
{
    if (LC)
        QlTranslateControls(*LC, this);
    TQlExportWizard::FormShow();
}

double FVOldestTestDate(const QString &databaseName, const QVector<TQlExportItem> &combs)
{
    return QlOldestExportDate(
        databaseName,
        {QStringLiteral("select min(NDate) as oldest from fvnom where NDeleted=0 and NFkCID=:id:"),
         QStringLiteral("select min(ADate) as oldest from fvact, fvnom where ADeleted=0 and AFkCID=:id: "
                        "and AFkNID=NID and NDeleted=0")},
        combs);
}

bool FVFromDateSaved(const QString &section)
{
    QlRegistry settings;
    return settings.openKeyReadOnly(TDialogSettings::KeyPath(section))
           && settings.valueExists(QStringLiteral("fromDate"));
}

void FVStartAtOldestTest(QWidget *dialog, int32_t combId)
{
    if (combId <= 0)
        return;
    const double oldest = FVOldestTestDate(QlDatabase::AliasName, {{combId, QString()}});
    if (oldest < 0)
        return;
    for (QDateTimeEdit *picker : dialog->findChildren<QDateTimeEdit *>())
        if (picker->property("RegValueName").toString() == QLatin1String("fromDate"))
            picker->setDate(QlTDateTime::toDate(oldest));
}

double TFVExportDialog::OldestTestDate(const QVector<TQlExportItem> &items)
{
    return FVOldestTestDate(QlDatabase::AliasName, items);
}

QVector<TQlExportItem> TFVExportDialog::GroupItems()
{
    return FVGroupList(QlDatabase::AliasName);
}

QVector<TQlExportItem> TFVExportDialog::RangeItems(int32_t groupId)
{
    return FVCombList(QlDatabase::AliasName, groupId);
}

void TFVExportDialog::WriteTables(const QString &dir, const QVector<TQlExportItem> &items, double fromDate,
                                  double toDate, const TQlProgress &progress, const TQlMisfitCheck &check)
{
    FVWriteExportTables(QlDatabase::AliasName, dir, items, fromDate, toDate, progress, check);
}

qint64 TFVExportDialog::BuildContainer(const QString &dir, const QStringList &names, double fromDate,
                                       double toDate, const TQlProgress &progress)
{
    return FVBuildContainer(dir, names, fromDate, toDate, progress);
}

TQlMailSettings TFVExportDialog::MailSettings()
{
    return FVReadMailSettings(QlDatabase::AliasName);
}

void TFVExportDialog::Failed(TQlExportFailure failure, const QString &detail)
{
    switch (failure) {
    case TQlExportFailure::Lists:
        MdMessageDlg(detail, mtError, QlMbSet(mbOK), 0);
        break;
    case TQlExportFailure::NoTarget:
        MdMessageDlg(GetLText(TxtNoTarget), mtInformation, QlMbSet(mbOK), 0);
        break;
    case TQlExportFailure::NoItems:
        // Nothing was compiled: the range can be chosen again.
        MdMessageDlg(GetLText(TxtNoComb), mtInformation, QlMbSet(mbOK), 0);
        ReturnToPage(PageRange);
        break;
    case TQlExportFailure::Compile:
        MdMessageDlg(GetLSubText(TxtExportFailed, detail), mtError, QlMbSet(mbOK), 0);
        ReturnToPage(PageRange);
        break;
    case TQlExportFailure::Copy:
        MdMessageDlg(GetLSubText(TxtCopyFailed, detail), mtError, QlMbSet(mbOK), 0);
        ReturnToPage(PageTarget);
        break;
    case TQlExportFailure::MailOff:
        MdMessageDlg(GetLText(TxtNoMail), mtInformation, QlMbSet(mbOK), 0);
        ReturnToPage(PageTarget);
        break;
    case TQlExportFailure::Mail:
        // The export stays: it can be sent again or written to a file.
        MdMessageDlg(GetLSubText(TxtMailFailed, detail), mtError, QlMbSet(mbOK), 0);
        ReturnToPage(PageTarget);
        break;
    }
}

int FVExecExportDialog(QWidget *parent, bool mail, int32_t groupId, int32_t combId)
{
    TFVExportDialog dialog(parent);
    dialog.SetSource(groupId, combId);
    dialog.SetMailExport(mail);
    return dialog.exec();
}

} // namespace Korv
