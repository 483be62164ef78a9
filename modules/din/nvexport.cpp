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

QString withSub(int32_t id, const QString &german, const QString &sub)
{
    return QlSubstitute(NVXText(id, german), sub);
}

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
    TQlExportInfo info;
    info.FromDate = fromDate;
    info.ToDate = toDate;
    info.Names = unitNames;
    // Every DIN table has a memo column, so each comes with its memo file;
    // a file the writer did not make is not asked for.
    QStringList files;
    const QDir folder(dir);
    for (const QString &name : NVExportFileNames()) {
        if (name.endsWith(QLatin1String(".db")) || folder.exists(name))
            files.append(name);
    }
    return QlWriteContainer(dir, QlExport::ModuleDin, uint32_t(ExportFormat), info, files, zipProgress);
}

TQlMailSettings NVReadMailSettings(const QString &databaseName)
{
    TConfig config(databaseName);
    return QlReadMailSettings(config);
}

// ---------------------------------------------------------------------------
// The wizard

TNorvExportDialog::TNorvExportDialog(QWidget *parent) : TQlExportWizard(msgQueue, parent)
{
    setObjectName(QStringLiteral("TNorvExportDialog"));
    buildForm();
}

TNorvExportDialog::~TNorvExportDialog() = default;

void TNorvExportDialog::buildForm()
{
    setWindowTitle(NVXText(TxtTitle, QStringLiteral("Datenexport")));
    setProperty("tag", int(TxtTitle));
    setMinimumWidth(480);
    SetButtonTexts({&NVXText, TxtNext, TxtBack, TxtCancel});
    SetExportTexts({{TxtCompiling, "Daten werden zusammengestellt..."},
                    {TxtPacking, "Daten werden gepackt..."},
                    {TxtCompiled, "Die Daten wurden zusammengestellt."},
                    {TxtFinish, "Fertig"},
                    {TxtOk, "Ok"},
                    {TxtToFile, "in Datei schreiben"},
                    {TxtByMail, "als EMail verschicken"},
                    {TxtBrowse, "&Durchsuchen"},
                    "."});
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
    auto label = [](QWidget *parent, int32_t id, const QString &german, const char *name) {
        QLabel *l = TaggedCaption(parent, id, NVXText(id, german));
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto box = [](QWidget *page, int32_t id, const QString &german, const char *name) {
        auto *b = new QGroupBox(NVXText(id, german), page);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("tag", int(id));
        auto *v = new QVBoxLayout(page);
        v->addWidget(b);
        return b;
    };

    // Page 0 "Bereich".
    auto *page0 = new QWidget;
    auto *g0 = new QGridLayout(box(page0, TxtRangeBox, QStringLiteral("Exportbereich"), "GroupBox2"));
    FirstList = new QComboBox(page0);
    FirstList->setObjectName(QStringLiteral("Comb1List"));
    LastList = new QComboBox(page0);
    LastList->setObjectName(QStringLiteral("Comb2List"));
    fromDatePicker->setDateTime(QDate::currentDate().addMonths(-1).startOfDay());
    toDatePicker->setDateTime(QDate::currentDate().startOfDay());
    g0->addWidget(label(page0, TxtGroup, QStringLiteral("Gruppe"), "Label1"), 0, 0);
    g0->addWidget(GroupList, 0, 1);
    g0->addWidget(label(page0, TxtFirstUnit, QStringLiteral("von Anlage"), "Label2"), 1, 0);
    g0->addWidget(FirstList, 1, 1);
    g0->addWidget(label(page0, TxtLastUnit, QStringLiteral("bis Anlage"), "Label3"), 2, 0);
    g0->addWidget(LastList, 2, 1);
    g0->addWidget(label(page0, TxtFromDate, QStringLiteral("von Datum"), "Label4"), 3, 0);
    g0->addWidget(fromDatePicker, 3, 1);
    g0->addWidget(label(page0, TxtToDate, QStringLiteral("bis Datum"), "Label5"), 4, 0);
    g0->addWidget(toDatePicker, 4, 1);
    g0->setRowStretch(5, 1);
    Notebook1->addWidget(page0);

    // Page 1 "Zusammenstellung".
    auto *page1 = new QWidget;
    auto *g1 = new QGridLayout(box(page1, TxtCompileBox, QStringLiteral("Daten vorbereiten"), "GroupBox1"));
    g1->addWidget(label(page1, TxtSize, QStringLiteral("Erforderlicher Platz auf dem Datenträger:"), "Label6"), 0, 0);
    g1->addWidget(SizeLabel, 0, 1);
    StatusLabel = new QLabel(page1);
    StatusLabel->setObjectName(QStringLiteral("Label10"));
    StatusLabel->setWordWrap(true);
    g1->addWidget(StatusLabel, 1, 0, 1, 2);
    g1->addWidget(ProgressBar1, 2, 0, 1, 2);
    g1->setRowStretch(3, 1);
    Notebook1->addWidget(page1);

    // Page 2 "Ziel wählen".
    auto *page2 = new QWidget;
    auto *g2 = new QGridLayout(box(page2, TxtTargetBox, QStringLiteral("Ziel wählen"), "GroupBox3"));
    g2->addWidget(label(page2, TxtNeedSpace, QStringLiteral("Benötigter Speicher:"), "Label8"), 0, 0);
    g2->addWidget(NeedSpaceLabel, 0, 1, 1, 2);
    g2->addWidget(QLRadioButton1, 1, 0, 1, 3);
    Edit1->setReadOnly(true);
    g2->addWidget(Edit1, 2, 0, 1, 2);
    g2->addWidget(Button4, 2, 2);
    g2->addWidget(QLRadioButton2, 3, 0, 1, 3);
    TargetErrorLabel = new QLabel(page2);
    TargetErrorLabel->setObjectName(QStringLiteral("TargetErrorLabel"));
    TargetErrorLabel->setWordWrap(true);
    TargetErrorLabel->setStyleSheet(QStringLiteral("color: red"));
    g2->addWidget(TargetErrorLabel, 4, 0, 1, 3);
    g2->setRowStretch(5, 1);
    Notebook1->addWidget(page2);

    // Page 3 "Ende".
    auto *page3 = new QWidget;
    auto *v3 = new QVBoxLayout(box(page3, TxtCopyBox, QStringLiteral("Kopieren"), "GroupBox4"));
    v3->addWidget(label(page3, TxtCopying, QStringLiteral("Die Datei wird kopiert..."), "Label7"));
    CopiedLabel = label(page3, TxtCopied, QStringLiteral("Kopieren ist beendet."), "Label9");
    CopiedLabel->setWordWrap(true);
    v3->addWidget(CopiedLabel);
    v3->addStretch();
    Notebook1->addWidget(page3);

    // Page 4 "Mailing".
    auto *page4 = new QWidget;
    auto *g4 = new QGridLayout(box(page4, TxtMailBox, QStringLiteral("Mail senden"), "GroupBox5"));
    const int32_t stepIds[4] = {TxtMailConnect, TxtMailPrepare, TxtMailSend, TxtMailSent};
    const QString stepTexts[4] = {QStringLiteral("Verbindung zum Mailserver herstellen:"),
                                  QStringLiteral("Vorbereiten der Mail:"), QStringLiteral("Senden der Mail:"),
                                  QStringLiteral("Mail wurde gesendet:")};
    for (int i = 0; i < 4; ++i) {
        MailCaptions[i] = TaggedCaption(page4, stepIds[i], NVXText(stepIds[i], stepTexts[i]));
        MailCaptions[i]->setObjectName(QStringLiteral("Label%1").arg(11 + i));
        MailCells[i] = new QLabel(QStringLiteral("."), page4);
        MailCells[i]->setObjectName(QStringLiteral("Label%1").arg(15 + i));
        g4->addWidget(MailCaptions[i], i, 0);
        g4->addWidget(MailCells[i], i, 1);
    }
    MailCaptions[3]->hide();
    ErrorLabel = new QLabel(page4);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setWordWrap(true);
    ErrorLabel->setStyleSheet(QStringLiteral("color: red"));
    g4->addWidget(ErrorLabel, 4, 0, 1, 2);
    g4->setRowStretch(5, 1);
    Notebook1->addWidget(page4);
}

void TNorvExportDialog::SetNav(const TNorvNav *nav)
{
    SetSource(nav ? nav->GroupRec()->ID() : -1, nav ? nav->MammoRec()->ID() : -1);
}

void TNorvExportDialog::SetUnitRange(int32_t firstId, int32_t lastId)
{
    PrepareForm();
    FirstList->setCurrentIndex(std::max(0, FirstList->findData(firstId)));
    LastList->setCurrentIndex(std::max(0, LastList->findData(lastId)));
}

QString TNorvExportDialog::ErrorText() const
{
    return m_lastError;
}

QVector<TQlExportItem> TNorvExportDialog::GroupItems()
{
    return QlExportRangeList(QStringLiteral("QuilDB"), QStringLiteral("dig"), {0}, QStringLiteral("DgID"),
                             QStringLiteral("DgName"));
}

QVector<TQlExportItem> TNorvExportDialog::RangeItems(int32_t groupId)
{
    return NVUnitList(QStringLiteral("QuilDB"), groupId);
}

void TNorvExportDialog::WriteTables(const QString &dir, const QVector<TQlExportItem> &items, double fromDate,
                                    double toDate, const TQlProgress &progress)
{
    m_lastError.clear();
    TargetErrorLabel->clear();
    NVWriteExportTables(QStringLiteral("QuilDB"), dir, items, fromDate, toDate, progress);
}

qint64 TNorvExportDialog::BuildContainer(const QString &dir, const QStringList &names, double fromDate,
                                         double toDate, const TQlProgress &progress)
{
    return NVBuildContainer(dir, names, fromDate, toDate, progress);
}

TQlMailSettings TNorvExportDialog::MailSettings()
{
    return NVReadMailSettings(QStringLiteral("Quil3"));
}

double TNorvExportDialog::OldestTestDate(const QVector<TQlExportItem> &items)
{
    return NVOldestTestDate(QStringLiteral("QuilDB"), items);
}

void TNorvExportDialog::Failed(TQlExportFailure failure, const QString &detail)
{
    switch (failure) {
    case TQlExportFailure::Lists:
        m_lastError = detail;
        QMessageBox::warning(this, windowTitle(), detail);
        break;
    case TQlExportFailure::NoTarget:
        m_lastError = NVXText(TxtNoTarget, QStringLiteral("Bitte einen Dateinamen angeben."));
        TargetErrorLabel->setText(m_lastError);
        break;
    case TQlExportFailure::NoItems:
        m_lastError = withSub(TxtExportFailed, QStringLiteral("Der Export ist fehlgeschlagen: {1}"),
                              NVXText(TxtNoUnits, QStringLiteral("Die Gruppe enthält keine Mammoanlagen.")));
        StatusLabel->setText(m_lastError);
        break;
    case TQlExportFailure::Compile:
        m_lastError = withSub(TxtExportFailed, QStringLiteral("Der Export ist fehlgeschlagen: {1}"), detail);
        StatusLabel->setText(m_lastError);
        break;
    case TQlExportFailure::Copy:
        // A failed copy is told with its reason, and the user may choose
        // another target: the data must not seem saved when they were not.
        // A file of that name is as it was.
        m_lastError = withSub(TxtCopyFailed, QStringLiteral("Die Datei konnte nicht kopiert werden: {1}"), detail);
        TargetErrorLabel->setText(m_lastError);
        ReturnToPage(PageTarget);
        break;
    case TQlExportFailure::MailOff:
        m_lastError = NVXText(TxtMailOff, QStringLiteral("Es ist kein Mailserver eingerichtet; die Mail wird nicht "
                                                         "gesendet. Bitte in den Optionen einrichten."));
        ErrorLabel->setText(m_lastError);
        Button2->show();
        break;
    case TQlExportFailure::Mail:
        m_lastError = withSub(TxtMailFailed, QStringLiteral("Die Mail konnte nicht gesendet werden: {1}"), detail);
        ErrorLabel->setText(m_lastError);
        Button2->show();
        break;
    }
}

} // namespace Norv
