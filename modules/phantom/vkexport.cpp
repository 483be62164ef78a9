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
};

const QString DialogSection = QStringLiteral("Export");

QString withSub(int32_t id, const QString &german, const QString &sub)
{
    return QlSubstitute(VKXText(id, german), sub);
}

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
    return t;
}

} // namespace

QString VKXText(int32_t id, const QString &germanDefault)
{
    const QString text = GetLText(id);
    return text == QlLangText::missingText(id) ? germanDefault : text;
}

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
                                   const TQlProgress &progress)
{
    const TQlMammoExportStats written =
        QlMammoWriteExportTables(VKExchangeTables(), databaseName, dir, units, fromDate, toDate, progress);
    return {written.Units, written.Entws, written.Noms, written.Tests.value(0), written.Tests.value(1)};
}

qint64 VKBuildContainer(const QString &dir, const QStringList &unitNames, double fromDate, double toDate,
                        const TQlProgress &zipProgress)
{
    TQlExportInfo info;
    info.FromDate = fromDate;
    info.ToDate = toDate;
    info.Names = unitNames;
    // Only the files the writer produced: a table without memo text has no
    // memo file.
    QStringList files;
    const QDir folder(dir);
    for (const QString &name : VKExportFileNames()) {
        if (name.endsWith(QLatin1String(".db")) || folder.exists(name))
            files.append(name);
    }
    return QlWriteContainer(dir, QlExport::ModulePhantom, VKExportFormat, info, files, zipProgress);
}

TQlMailSettings VKReadMailSettings(const QString &databaseName)
{
    TConfig config(databaseName);
    return QlReadMailSettings(config);
}

// ---------------------------------------------------------------------------
// The wizard

TVKExportDialog::TVKExportDialog(QWidget *parent) : TQlExportWizard(msgQueue, parent)
{
    setObjectName(QStringLiteral("TVKExportDialog"));
    buildForm();
}

TVKExportDialog::~TVKExportDialog() = default;

void TVKExportDialog::buildForm()
{
    setWindowTitle(VKXText(TxtTitle, QStringLiteral("Datenexport")));
    setMinimumWidth(480);
    SetButtonTexts({&VKXText, TxtNext, TxtBack, TxtCancel});
    SetExportTexts({{TxtCompiling, "Daten werden zusammengestellt..."},
                    {TxtPacking, "Daten werden gepackt..."},
                    {TxtCompiled, "Daten wurden zusammengestellt."},
                    {TxtFinish, "Fertig"},
                    {TxtOk, "Ok"},
                    {TxtToFile, "in Datei schreiben"},
                    {TxtByMail, "als EMail verschicken"},
                    {TxtBrowse, "Durchsuchen"},
                    ""});
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
    auto label = [](QWidget *parent, int32_t id, const QString &german, const char *name) {
        auto *l = new QLabel(VKXText(id, german), parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    // Page 0: range.
    auto *page0 = new QWidget;
    auto *g0 = new QGridLayout(page0);
    g0->addWidget(label(page0, TxtPageRange, QStringLiteral("Bereich"), "RangeTitle"), 0, 0, 1, 2);
    FirstList = new QComboBox(page0);
    FirstList->setObjectName(QStringLiteral("Mammo1List"));
    LastList = new QComboBox(page0);
    LastList->setObjectName(QStringLiteral("Mammo2List"));
    fromDatePicker->setDateTime(QDate::currentDate().addMonths(-1).startOfDay());
    toDatePicker->setDateTime(QDate::currentDate().startOfDay());
    g0->addWidget(label(page0, TxtGroup, QStringLiteral("Gruppe"), "GroupLabel"), 1, 0);
    g0->addWidget(GroupList, 1, 1);
    g0->addWidget(label(page0, TxtFirstUnit, QStringLiteral("erste Mammoanlage"), "Mammo1Label"), 2, 0);
    g0->addWidget(FirstList, 2, 1);
    g0->addWidget(label(page0, TxtLastUnit, QStringLiteral("letzte Mammoanlage"), "Mammo2Label"), 3, 0);
    g0->addWidget(LastList, 3, 1);
    g0->addWidget(label(page0, TxtFromDate, QStringLiteral("von Datum"), "FromLabel"), 4, 0);
    g0->addWidget(fromDatePicker, 4, 1);
    g0->addWidget(label(page0, TxtToDate, QStringLiteral("bis Datum"), "ToLabel"), 5, 0);
    g0->addWidget(toDatePicker, 5, 1);
    g0->setRowStretch(6, 1);
    Notebook1->addWidget(page0);

    // Page 1: compiling.
    auto *page1 = new QWidget;
    auto *g1 = new QGridLayout(page1);
    g1->addWidget(label(page1, TxtPageCompile, QStringLiteral("Zusammenstellung"), "CompileTitle"), 0, 0, 1, 2);
    g1->addWidget(label(page1, TxtSize, QStringLiteral("Größe:"), "SizeCaption"), 1, 0);
    g1->addWidget(SizeLabel, 1, 1);
    StatusLabel = new QLabel(page1);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    g1->addWidget(StatusLabel, 2, 0, 1, 2);
    g1->addWidget(ProgressBar1, 3, 0, 1, 2);
    g1->setRowStretch(4, 1);
    Notebook1->addWidget(page1);

    // Page 2: target.
    auto *page2 = new QWidget;
    auto *g2 = new QGridLayout(page2);
    g2->addWidget(label(page2, TxtPageTarget, QStringLiteral("Ziel wählen"), "TargetTitle"), 0, 0, 1, 3);
    g2->addWidget(label(page2, TxtFileName, QStringLiteral("Dateiname"), "FileLabel"), 1, 0);
    g2->addWidget(Edit1, 1, 1);
    g2->addWidget(Button4, 1, 2);
    g2->addWidget(QLRadioButton1, 2, 0, 1, 3);
    g2->addWidget(QLRadioButton2, 3, 0, 1, 3);
    g2->addWidget(label(page2, TxtNeedSpace, QStringLiteral("benötigter Platz:"), "NeedSpaceCaption"), 4, 0);
    g2->addWidget(NeedSpaceLabel, 4, 1);
    g2->setRowStretch(5, 1);
    Notebook1->addWidget(page2);

    // Page 3: copying.
    auto *page3 = new QWidget;
    auto *v3 = new QVBoxLayout(page3);
    v3->addWidget(label(page3, TxtPageEnd, QStringLiteral("Ende"), "EndTitle"));
    v3->addWidget(label(page3, TxtCopying, QStringLiteral("Die Datei wird kopiert..."), "CopyingLabel"));
    CopiedLabel = label(page3, TxtCopied, QStringLiteral("Kopieren ist beendet."), "CopiedLabel");
    v3->addWidget(CopiedLabel);
    v3->addStretch();
    Notebook1->addWidget(page3);

    // Page 4: mailing.
    auto *page4 = new QWidget;
    auto *g4 = new QGridLayout(page4);
    g4->addWidget(label(page4, TxtPageMail, QStringLiteral("Mailing"), "MailTitle"), 0, 0, 1, 2);
    const int32_t stepIds[4] = {TxtMailConnect, TxtMailPrepare, TxtMailSend, TxtMailSent};
    const QString stepTexts[4] = {QStringLiteral("Verbindung zum Mailserver herstellen:"),
                                  QStringLiteral("Vorbereiten der Mail:"), QStringLiteral("Senden der Mail:"),
                                  QStringLiteral("Mail wurde gesendet:")};
    for (int i = 0; i < 4; ++i) {
        MailCaptions[i] = new QLabel(VKXText(stepIds[i], stepTexts[i]), page4);
        MailCaptions[i]->setObjectName(QStringLiteral("StepLabel%1").arg(i + 1));
        MailCells[i] = new QLabel(page4);
        MailCells[i]->setObjectName(QStringLiteral("StepState%1").arg(i + 1));
        g4->addWidget(MailCaptions[i], i + 1, 0);
        g4->addWidget(MailCells[i], i + 1, 1);
    }
    MailCaptions[3]->hide();
    ErrorLabel = new QLabel(page4);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setWordWrap(true);
    ErrorLabel->setStyleSheet(QStringLiteral("color: red"));
    g4->addWidget(ErrorLabel, 5, 0, 1, 2);
    g4->setRowStretch(6, 1);
    Notebook1->addWidget(page4);
}

void TVKExportDialog::SetSourceNav(const TVKNav *nav)
{
    SetSource(nav ? nav->GroupRec()->ID() : -1, nav ? nav->MammoRec()->ID() : -1);
}

void TVKExportDialog::SetUnitRange(int32_t firstId, int32_t lastId)
{
    PrepareForm();
    FirstList->setCurrentIndex(std::max(0, FirstList->findData(firstId)));
    LastList->setCurrentIndex(std::max(0, LastList->findData(lastId)));
}

double VKOldestTestDate(const QString &databaseName, const QVector<TQlExportItem> &units)
{
    return QlMammoOldestTestDate(VKExchangeTables(), databaseName, units);
}

double TVKExportDialog::OldestTestDate(const QVector<TQlExportItem> &items)
{
    return VKOldestTestDate(QStringLiteral("QuilDB"), items);
}

QVector<TQlExportItem> TVKExportDialog::GroupItems()
{
    return QlExportRangeList(QStringLiteral("QuilDB"), QStringLiteral("mag"), {0}, QStringLiteral("MgID"),
                             QStringLiteral("MgName"));
}

QVector<TQlExportItem> TVKExportDialog::RangeItems(int32_t groupId)
{
    return VKUnitList(QStringLiteral("QuilDB"), groupId);
}

void TVKExportDialog::WriteTables(const QString &dir, const QVector<TQlExportItem> &items, double fromDate,
                                  double toDate, const TQlProgress &progress)
{
    VKWriteExportTables(QStringLiteral("QuilDB"), dir, items, fromDate, toDate, progress);
}

qint64 TVKExportDialog::BuildContainer(const QString &dir, const QStringList &names, double fromDate,
                                       double toDate, const TQlProgress &progress)
{
    return VKBuildContainer(dir, names, fromDate, toDate, progress);
}

TQlMailSettings TVKExportDialog::MailSettings()
{
    return VKReadMailSettings(QStringLiteral("Quil3"));
}

void TVKExportDialog::Failed(TQlExportFailure failure, const QString &detail)
{
    switch (failure) {
    case TQlExportFailure::Lists:
        QMessageBox::warning(this, windowTitle(), detail);
        break;
    case TQlExportFailure::NoTarget:
        QMessageBox::warning(this, windowTitle(), VKXText(TxtNoTarget, QStringLiteral("Bitte einen Dateinamen angeben.")));
        break;
    case TQlExportFailure::NoItems:
        StatusLabel->setText(withSub(TxtExportFailed, QStringLiteral("Der Export ist fehlgeschlagen: {1}"),
                                     VKXText(TxtNoUnits, QStringLiteral("Die Gruppe enthält keine Mammoanlagen."))));
        break;
    case TQlExportFailure::Compile:
        StatusLabel->setText(withSub(TxtExportFailed, QStringLiteral("Der Export ist fehlgeschlagen: {1}"), detail));
        break;
    case TQlExportFailure::Copy:
        // A failed copy is told as such: the user must not believe the data
        // were saved when they were not.
        CopiedLabel->setText(withSub(TxtCopyFailed, QStringLiteral("Die Datei konnte nicht kopiert werden: {1}"), detail));
        CopiedLabel->setStyleSheet(QStringLiteral("color: red"));
        CopiedLabel->show();
        Button2->show();
        Button3->show();
        Button1->setText(VKXText(TxtNext, QStringLiteral("Weiter >>")));
        break;
    case TQlExportFailure::MailOff:
        // Mail is switched off: the wizard waits until cancelled.
        Button2->show();
        break;
    case TQlExportFailure::Mail:
        ErrorLabel->setText(withSub(TxtMailFailed, QStringLiteral("Die Mail konnte nicht gesendet werden: {1}"), detail));
        Button2->show();
        break;
    }
}

} // namespace Varm
