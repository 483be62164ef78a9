// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvexport.h"

#include "exportcontainer.h"
#include "fvconfig.h"
#include "fvdialogsettings.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "paradoxwriter.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlentryguard.h"
#include "qlexception.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qlsql.h"
#include "qltdatetime.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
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
constexpr qint64 CopyBlock = 65536;

QString errorText(const std::exception &e)
{
    return QlDescribeException(e);
}

// ---- Export tables

// Notes are free text of any length: they go into the memo file. Other text
// keeps its alpha column, as the module's readers of older exports expect.
const QStringList MemoColumns{QStringLiteral("CNote"), QStringLiteral("NNote"), QStringLiteral("ANote"),
                              QStringLiteral("GrpNote")};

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

QString FVText(int32_t id, const QString &germanDefault)
{
    const QString text = GetLText(id);
    return text == QlLangText::missingText(id) ? germanDefault : text;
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
                                   const TFVProgress &progress)
{
    const auto clip = TQlExportTable::LongValues::Clip;
    TQlExportTable combTable(databaseName, {QStringLiteral("fvcomb")}, MemoColumns, clip);
    TQlExportTable nomTable(databaseName, {QStringLiteral("fvnom")}, MemoColumns, clip);
    TQlExportTable actTable(databaseName, {QStringLiteral("fvact"), QStringLiteral("fvnom")}, MemoColumns, clip);
    TQlExportTable docTable(databaseName, {QStringLiteral("fvnomdoc")}, MemoColumns, clip);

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
        combQuery.close();
        combQuery.setParam(QStringLiteral("cid"), comb.ID);
        combQuery.open();
        if (!combQuery.isEmpty())
            combTable.Append(combQuery);
        combQuery.close();

        nomQuery.close();
        nomQuery.setParam(QStringLiteral("combid"), comb.ID);
        nomQuery.setParam(QStringLiteral("date1"), date1);
        nomQuery.setParam(QStringLiteral("date2"), date2);
        nomQuery.open();
        for (nomQuery.first(); !nomQuery.eof(); nomQuery.next()) {
            nomTable.Append(nomQuery);
            const int32_t nid = nomQuery.fieldByName(QStringLiteral("NID")).asInteger();
            exported.append(nid);
            known.insert(nid);
        }
        nomQuery.close();

        actQuery.close();
        actQuery.setParam(QStringLiteral("combid"), comb.ID);
        actQuery.setParam(QStringLiteral("date1"), date1);
        actQuery.setParam(QStringLiteral("date2"), date2);
        actQuery.open();
        const int nidColumn = actQuery.isActive() ? actQuery.fieldByName(QStringLiteral("AFkNID")).index() : -1;
        for (actQuery.first(); !actQuery.eof(); actQuery.next()) {
            actTable.Append(actQuery);
            const int32_t nid = actQuery.field(nidColumn).asInteger();
            if (!known.contains(nid)) {
                known.insert(nid);
                missing.append(nid);
            }
        }
        actQuery.close();
        if (progress)
            progress(++position, maximum);
    }

    // Reference values dated before the range that measurements of the range
    // belong to travel with them, whatever their date.
    QlQuery missingQuery(databaseName);
    missingQuery.setSql(QStringLiteral("select * from fvnom where NID=:nid:"));
    for (int32_t nid : std::as_const(missing)) {
        exported.append(nid);
        missingQuery.close();
        missingQuery.setParam(QStringLiteral("nid"), nid);
        missingQuery.open();
        for (missingQuery.first(); !missingQuery.eof(); missingQuery.next())
            nomTable.Append(missingQuery);
        missingQuery.close();
    }

    QlQuery docQuery(databaseName);
    docQuery.setSql(QStringLiteral("select * from fvnomdoc where NdFkNID=:nid: "
                                   "order by NdFkNID, NdNomDate, NdActDate, NdFkAID"));
    for (int32_t nid : std::as_const(exported)) {
        docQuery.close();
        docQuery.setParam(QStringLiteral("nid"), nid);
        docQuery.open();
        for (docQuery.first(); !docQuery.eof(); docQuery.next())
            docTable.Append(docQuery);
        docQuery.close();
    }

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
    TExportInfo info;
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

QLabel *captionLabel(QWidget *parent, int32_t tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("tag", tag);
    return label;
}

QLabel *pageTitle(QWidget *parent, int32_t tag, const QString &text)
{
    QLabel *label = captionLabel(parent, tag, text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

void keepInRegistry(QWidget *control, const QString &name)
{
    control->setProperty("SaveToRegistry", true);
    control->setProperty("RegValueName", name);
}

void selectData(QComboBox *box, int32_t id)
{
    const int index = box->findData(id);
    box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
}

} // namespace

TFVExportDialog::TFVExportDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
    Smtp = new TFVSmtpMailer(this);
    Smtp->setObjectName(QStringLiteral("Smtp"));
    connect(Smtp, &TFVSmtpMailer::stepDone, this, &TFVExportDialog::onMailStep);
    connect(Smtp, &TFVSmtpMailer::finished, this, &TFVExportDialog::onMailFinished);
}

TFVExportDialog::~TFVExportDialog()
{
    delete Smtp;
    Smtp = nullptr;
    Cleanup();
}

void TFVExportDialog::buildForm()
{
    setObjectName(QStringLiteral("FVExportDialog"));
    setProperty("tag", int(TxtTitle));
    setWindowTitle(QStringLiteral("Daten exportieren"));
    setModal(true);

    auto *main = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    main->addWidget(Notebook1, 1);

    // Page 0: range.
    auto *range = new QWidget(Notebook1);
    range->setObjectName(QStringLiteral("Bereich"));
    auto *rangeLayout = new QGridLayout(range);
    rangeLayout->addWidget(pageTitle(range, TxtPageRange, QStringLiteral("Bereich")), 0, 0, 1, 2);
    GroupList = new QComboBox(range);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    Comb1List = new QComboBox(range);
    Comb1List->setObjectName(QStringLiteral("Comb1List"));
    Comb2List = new QComboBox(range);
    Comb2List->setObjectName(QStringLiteral("Comb2List"));
    fromDatePicker = new QDateTimeEdit(range);
    fromDatePicker->setObjectName(QStringLiteral("fromDatePicker"));
    toDatePicker = new QDateTimeEdit(range);
    toDatePicker->setObjectName(QStringLiteral("toDatePicker"));
    for (QDateTimeEdit *picker : {fromDatePicker, toDatePicker}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        picker->setDateTime(QDateTime::currentDateTime());
    }
    keepInRegistry(fromDatePicker, QStringLiteral("fromDate"));
    keepInRegistry(toDatePicker, QStringLiteral("toDate"));
    rangeLayout->addWidget(captionLabel(range, TxtGroup, QStringLiteral("Gruppe:")), 1, 0);
    rangeLayout->addWidget(GroupList, 1, 1);
    rangeLayout->addWidget(captionLabel(range, TxtFromComb, QStringLiteral("von Konfiguration:")), 2, 0);
    rangeLayout->addWidget(Comb1List, 2, 1);
    rangeLayout->addWidget(captionLabel(range, TxtToComb, QStringLiteral("bis Konfiguration:")), 3, 0);
    rangeLayout->addWidget(Comb2List, 3, 1);
    rangeLayout->addWidget(captionLabel(range, TxtFromDate, QStringLiteral("von Datum:")), 4, 0);
    rangeLayout->addWidget(fromDatePicker, 4, 1);
    rangeLayout->addWidget(captionLabel(range, TxtToDate, QStringLiteral("bis Datum:")), 5, 0);
    rangeLayout->addWidget(toDatePicker, 5, 1);
    rangeLayout->setColumnStretch(1, 1);
    rangeLayout->setRowStretch(6, 1);
    Notebook1->addWidget(range);

    // Page 1: compiling.
    auto *compile = new QWidget(Notebook1);
    compile->setObjectName(QStringLiteral("Zusammenstellung"));
    auto *compileLayout = new QGridLayout(compile);
    compileLayout->addWidget(pageTitle(compile, TxtPageCompile, QStringLiteral("Zusammenstellung")), 0, 0, 1, 2);
    Label10 = new QLabel(compile);
    Label10->setObjectName(QStringLiteral("Label10"));
    ProgressBar1 = new QProgressBar(compile);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    SizeLabel = new QLabel(compile);
    SizeLabel->setObjectName(QStringLiteral("SizeLabel"));
    compileLayout->addWidget(Label10, 1, 0, 1, 2);
    compileLayout->addWidget(ProgressBar1, 2, 0, 1, 2);
    compileLayout->addWidget(
        captionLabel(compile, TxtNeedDisk, QStringLiteral("Erforderlicher Platz auf dem Datenträger:")), 3, 0);
    compileLayout->addWidget(SizeLabel, 3, 1);
    compileLayout->setColumnStretch(1, 1);
    compileLayout->setRowStretch(4, 1);
    Notebook1->addWidget(compile);

    // Page 2: target.
    auto *target = new QWidget(Notebook1);
    target->setObjectName(QStringLiteral("Ziel"));
    auto *targetLayout = new QGridLayout(target);
    targetLayout->addWidget(pageTitle(target, TxtPageTarget, QStringLiteral("Ziel wählen")), 0, 0, 1, 3);
    QLRadioButton1 = new QRadioButton(QStringLiteral("in Datei schreiben"), target);
    QLRadioButton1->setObjectName(QStringLiteral("QLRadioButton1"));
    QLRadioButton1->setProperty("tag", int(TxtToFile));
    QLRadioButton1->setChecked(true);
    QLRadioButton2 = new QRadioButton(QStringLiteral("als EMail verschicken"), target);
    QLRadioButton2->setObjectName(QStringLiteral("QLRadioButton2"));
    QLRadioButton2->setProperty("tag", int(TxtByMail));
    Edit1 = new QLineEdit(target);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    keepInRegistry(Edit1, QStringLiteral("Edit1"));
    Button4 = new QPushButton(QStringLiteral("&Durchsuchen"), target);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setProperty("tag", int(TxtBrowse));
    NeedSpaceLabel = new QLabel(QStringLiteral("0 kB"), target);
    NeedSpaceLabel->setObjectName(QStringLiteral("NeedSpaceLabel"));
    targetLayout->addWidget(QLRadioButton1, 1, 0, 1, 3);
    targetLayout->addWidget(captionLabel(target, TxtTargetFile, QStringLiteral("Zieldatei:")), 2, 0);
    targetLayout->addWidget(Edit1, 2, 1);
    targetLayout->addWidget(Button4, 2, 2);
    targetLayout->addWidget(QLRadioButton2, 3, 0, 1, 3);
    targetLayout->addWidget(captionLabel(target, TxtNeedSpace, QStringLiteral("Benötigter Speicher:")), 4, 0);
    targetLayout->addWidget(NeedSpaceLabel, 4, 1, 1, 2);
    targetLayout->setColumnStretch(1, 1);
    targetLayout->setRowStretch(5, 1);
    Notebook1->addWidget(target);

    // Page 3: end of copying.
    auto *end = new QWidget(Notebook1);
    end->setObjectName(QStringLiteral("Ende"));
    auto *endLayout = new QVBoxLayout(end);
    endLayout->addWidget(pageTitle(end, TxtPageEnd, QStringLiteral("Ende")));
    Label7 = captionLabel(end, TxtCopying, QStringLiteral("Die Datei wird kopiert..."));
    Label7->setObjectName(QStringLiteral("Label7"));
    Label9 = captionLabel(end, TxtCopied, QStringLiteral("Kopieren ist beendet."));
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->hide();
    endLayout->addWidget(Label7);
    endLayout->addWidget(Label9);
    endLayout->addStretch(1);
    Notebook1->addWidget(end);

    // Page 4: mailing.
    auto *mailing = new QWidget(Notebook1);
    mailing->setObjectName(QStringLiteral("Mailing"));
    auto *mailLayout = new QGridLayout(mailing);
    mailLayout->addWidget(pageTitle(mailing, TxtPageMail, QStringLiteral("Mailing")), 0, 0, 1, 2);
    const struct
    {
        QLabel **caption;
        QLabel **cell;
        const char *captionName;
        const char *cellName;
        int32_t tag;
        const char *text;
    } steps[] = {
        {&Label11, &Label15, "Label11", "Label15", TxtMailConnect, "Verbindung zum Mailserver herstellen:"},
        {&Label12, &Label16, "Label12", "Label16", TxtMailPrepare, "Vorbereiten der Mail:"},
        {&Label13, &Label17, "Label13", "Label17", TxtMailSend, "Senden der Mail:"},
        {&Label14, &Label18, "Label14", "Label18", TxtMailSent, "Mail wurde gesendet:"},
    };
    int row = 1;
    for (const auto &step : steps) {
        *step.caption = captionLabel(mailing, step.tag, QString::fromUtf8(step.text));
        (*step.caption)->setObjectName(QLatin1String(step.captionName));
        *step.cell = new QLabel(QStringLiteral("."), mailing);
        (*step.cell)->setObjectName(QLatin1String(step.cellName));
        mailLayout->addWidget(*step.caption, row, 0);
        mailLayout->addWidget(*step.cell, row, 1);
        ++row;
    }
    Label14->hide();
    Label18->hide();
    mailLayout->setColumnStretch(1, 1);
    mailLayout->setRowStretch(row, 1);
    Notebook1->addWidget(mailing);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    Button3 = new QPushButton(QStringLiteral("<< Zurück"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setProperty("tag", int(TxtBack));
    Button3->hide();
    Button1 = new QPushButton(QStringLiteral("Weiter >>"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setProperty("tag", int(TxtNext));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Abbruch"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setProperty("tag", int(TxtCancel));
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    main->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFVExportDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TFVExportDialog::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFVExportDialog::Button4Click);
    connect(GroupList, &QComboBox::activated, this, &TFVExportDialog::GroupListChange);
    connect(Comb1List, &QComboBox::activated, this, &TFVExportDialog::Comb1ListChange);
    connect(Comb2List, &QComboBox::activated, this, &TFVExportDialog::Comb2ListChange);
    resize(520, 330);
}

void TFVExportDialog::SetSource(int32_t groupId, int32_t combId)
{
    m_sourceGroup = groupId;
    m_sourceComb = combId;
}

void TFVExportDialog::SetSourceNav(const TFVNav *nav)
{
    if (nav)
        SetSource(nav->GroupID(), nav->CombID());
}

void TFVExportDialog::SetMailExport(bool mail)
{
    (mail ? QLRadioButton2 : QLRadioButton1)->setChecked(true);
}

int TFVExportDialog::PageIndex() const
{
    return Notebook1->currentIndex();
}

void TFVExportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFVExportDialog::FormShow()
{
    if (LC)
        LC->TranslateControls(this);
    ReadDialogSettings(this, DialogSection);
    try {
        fillGroupList();
    } catch (const std::exception &e) {
        MdMessageDlg(errorText(e), mtError, mbSet(mbOK), 0);
    }
}

void TFVExportDialog::fillGroupList()
{
    GroupList->clear();
    for (const TFVExportItem &group : FVGroupList(QlDatabase::AliasName))
        GroupList->addItem(group.Name, group.ID);
    selectData(GroupList, m_sourceGroup);
    fillCombLists();
    selectData(Comb1List, m_sourceComb);
    selectData(Comb2List, m_sourceComb);
    Comb1ListChange();
    Comb2ListChange();
}

void TFVExportDialog::fillCombLists()
{
    Comb1List->clear();
    Comb2List->clear();
    if (GroupList->currentIndex() < 0)
        return;
    for (const TFVExportItem &comb : FVCombList(QlDatabase::AliasName, GroupList->currentData().toInt())) {
        Comb1List->addItem(comb.Name, comb.ID);
        Comb2List->addItem(comb.Name, comb.ID);
    }
}

void TFVExportDialog::GroupListChange()
{
    try {
        fillCombLists();
    } catch (const std::exception &e) {
        MdMessageDlg(errorText(e), mtError, mbSet(mbOK), 0);
    }
    // A new group starts with its first configuration in both lists.
    Comb1ListChange();
    Comb2ListChange();
}

void TFVExportDialog::Comb1ListChange()
{
    FromName = Comb1List->currentText();
}

void TFVExportDialog::Comb2ListChange()
{
    ToName = Comb2List->currentText();
}

void TFVExportDialog::processMessages(int times)
{
    // Draws the new page before a long step; user input waits until the
    // step is done.
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFVExportDialog::setPage(int page)
{
    Notebook1->setCurrentIndex(page);
}

void TFVExportDialog::Button1Click()
{
    switch (Notebook1->currentIndex()) {
    case 0:
        Button3->show();
        Button1->setEnabled(false);
        SizeLabel->clear();
        setPage(1);
        Label10->setText(FVText(TxtCompiling, QStringLiteral("Daten werden zusammengestellt...")));
        processMessages(2);
        if (!GenerateExportData()) {
            // Nothing was compiled: the range can be chosen again.
            Button3->hide();
            setPage(0);
        }
        Button1->setEnabled(true);
        break;
    case 1:
        Button3->show();
        setPage(2);
        break;
    case 2:
        if (QLRadioButton1->isChecked() && Edit1->text().trimmed().isEmpty()) {
            MdMessageDlg(GetLText(TxtNoTarget), mtInformation, mbSet(mbOK), 0);
            break;
        }
        Label9->hide();
        Button3->hide();
        Button2->hide();
        Button1->setText(FVText(TxtFinish, QStringLiteral("Fertig")));
        Button1->setEnabled(false);
        if (QLRadioButton1->isChecked()) {
            setPage(3);
            processMessages(2);
            if (CopyExpFile()) {
                Label9->show();
                Button1->setEnabled(true);
            }
        } else {
            setPage(4);
            processMessages(2);
            MailExpFile();
        }
        break;
    default:
        WriteDialogSettings(this, DialogSection);
        accept();
        return;
    }
    WriteDialogSettings(this, DialogSection);
}

void TFVExportDialog::Button3Click()
{
    switch (Notebook1->currentIndex()) {
    case 1:
        Button3->hide();
        setPage(0);
        break;
    case 2:
        setPage(1);
        break;
    default:
        break;
    }
}

void TFVExportDialog::Button4Click()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ql3"));
    dialog.setNameFilter(QStringLiteral("Quillane 3.0 (*.ql3)"));
    if (!Edit1->text().isEmpty())
        dialog.selectFile(Edit1->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Edit1->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

bool TFVExportDialog::GenerateExportData()
{
    const QString db = QlDatabase::AliasName;
    try {
        Cleanup();
        const int32_t group = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
        const int32_t id1 = Comb1List->currentIndex() >= 0 ? Comb1List->currentData().toInt() : -1;
        const int32_t id2 = Comb2List->currentIndex() >= 0 ? Comb2List->currentData().toInt() : -1;
        CombList = FVCutCombRange(FVCombList(db, group), id1, id2);
        if (CombList.isEmpty()) {
            MdMessageDlg(GetLText(TxtNoComb), mtInformation, mbSet(mbOK), 0);
            return false;
        }
        m_tempDir = FVMakeTempDir();
        FromName = CombList.constFirst().Name;
        ToName = CombList.constLast().Name;
        const double from = QlTDateTime::fromDateTime(fromDatePicker->dateTime());
        const double to = QlTDateTime::fromDateTime(toDatePicker->dateTime());

        auto show = [this](qint64 position, qint64 maximum) {
            // Byte counts may exceed what a progress bar holds: show permille.
            ProgressBar1->setRange(0, 1000);
            ProgressBar1->setValue(maximum > 0 ? int(position * 1000 / maximum) : 0);
            processMessages(1);
        };
        FVWriteExportTables(db, m_tempDir, CombList, from, to, show);
        Label10->setText(FVText(TxtPacking, QStringLiteral("Daten werden gepackt...")));
        processMessages(2);
        QStringList names;
        for (const TFVExportItem &item : std::as_const(CombList))
            names.append(item.Name);
        m_exportSize = FVBuildContainer(m_tempDir, names, from, to, show);
        SizeLabel->setText(FVFormatExportSize(m_exportSize));
        NeedSpaceLabel->setText(FVFormatExportSize(m_exportSize));
        ProgressBar1->setValue(ProgressBar1->maximum());
        Label10->setText(FVText(TxtCompiled, QStringLiteral("Zusammenstellung beendet.")));
        return true;
    } catch (const std::exception &e) {
        Cleanup();
        MdMessageDlg(GetLSubText(TxtExportFailed, errorText(e)), mtError, mbSet(mbOK), 0);
        return false;
    }
}

bool TFVExportDialog::CopyExpFile()
{
    const QString source = QDir(m_tempDir).filePath(QLatin1String(QlExport::ContainerFileName));
    const QString target = QDir::fromNativeSeparators(Edit1->text().trimmed());
    QString problem;
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        problem = in.errorString();
    } else if (!out.open(QIODevice::WriteOnly)) {
        problem = out.errorString();
    } else {
        // Written beside the target and then put in its place: a failed copy
        // leaves an older file of that name as it was.
        while (problem.isEmpty()) {
            const QByteArray block = in.read(CopyBlock);
            if (block.isEmpty()) {
                if (!in.atEnd())
                    problem = in.errorString();
                break;
            }
            if (out.write(block) != block.size())
                problem = out.errorString();
        }
        if (problem.isEmpty() && !out.commit())
            problem = out.errorString();
    }
    if (!problem.isEmpty()) {
        out.cancelWriting();
        MdMessageDlg(GetLSubText(TxtCopyFailed, QDir::toNativeSeparators(target) + QStringLiteral(": ") + problem),
                     mtError, mbSet(mbOK), 0);
        backToTarget();
        return false;
    }
    Cleanup();
    return true;
}

void TFVExportDialog::MailExpFile()
{
    const QDir folder(m_tempDir);
    const QString container = folder.filePath(QLatin1String(QlExport::ContainerFileName));
    const QString mailed = folder.filePath(QLatin1String(QlExport::MailFileName));
    for (QLabel *cell : {Label15, Label16, Label17, Label18}) {
        cell->setText(QStringLiteral("."));
        cell->setStyleSheet(QString());
    }
    try {
        CryptExportFile(container, mailed);
        const TFVMailSettings settings = FVReadMailSettings(QlDatabase::AliasName);
        if (!settings.Enabled) {
            MdMessageDlg(GetLText(TxtNoMail), mtInformation, mbSet(mbOK), 0);
            backToTarget();
            return;
        }
        Smtp->Send(settings, mailed);
    } catch (const std::exception &e) {
        MdMessageDlg(GetLSubText(TxtMailFailed, errorText(e)), mtError, mbSet(mbOK), 0);
        backToTarget();
    }
}

void TFVExportDialog::onMailStep(int step)
{
    switch (step) {
    case TFVSmtpMailer::StepConnect:
        SetLabelOK(Label15);
        break;
    case TFVSmtpMailer::StepRcptTo:
        SetLabelOK(Label16);
        break;
    case TFVSmtpMailer::StepData:
        SetLabelOK(Label17);
        break;
    default:
        break;
    }
}

void TFVExportDialog::onMailFinished(bool ok, const QString &error)
{
    if (!ok) {
        // The export stays in the temporary folder: it can be sent again or
        // written to a file.
        MdMessageDlg(GetLSubText(TxtMailFailed, error), mtError, mbSet(mbOK), 0);
        backToTarget();
        return;
    }
    Cleanup();
    Label14->show();
    Label18->show();
    SetLabelOK(Label18);
    Button1->setEnabled(true);
}

void TFVExportDialog::backToTarget()
{
    setPage(2);
    Button1->setText(FVText(TxtNext, QStringLiteral("Weiter >>")));
    Button1->setEnabled(true);
    Button2->show();
    Button3->show();
}

void TFVExportDialog::SetLabelOK(QLabel *label)
{
    label->setText(QStringLiteral("Ok"));
    label->setStyleSheet(QStringLiteral("color: green;"));
}

void TFVExportDialog::Cleanup()
{
    if (m_tempDir.isEmpty())
        return;
    FVRemoveTempDir(m_tempDir);
    m_tempDir.clear();
}

int FVExecExportDialog(QWidget *parent, bool mail, int32_t groupId, int32_t combId)
{
    TFVExportDialog dialog(parent);
    dialog.SetSource(groupId, combId);
    dialog.SetMailExport(mail);
    return dialog.exec();
}

} // namespace Korv
