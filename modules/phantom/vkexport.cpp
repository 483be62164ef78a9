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
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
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

QString errorText(const std::exception &e)
{
    return QlDescribeException(e);
}

// Runs a query once per parameter value and appends every row to table.
// nomIds, when given, collects the reference ids (MnID) of the rows, each once.
// The reference values exported tests refer to, in the order first met.
struct NomIdList
{
    QList<int32_t> ids;
    QSet<int32_t> seen;
};

void appendRows(TQlExportTable &table, QlQuery &query, const QVariantList &params, const QStringList &names,
                NomIdList *nomIds = nullptr)
{
    query.close();
    for (int i = 0; i < names.size(); ++i)
        query.setParam(names.at(i), params.at(i));
    query.open();
    const int nomColumn = nomIds ? query.fieldByName(QStringLiteral("MnID")).index() : -1;
    for (query.first(); !query.eof(); query.next()) {
        table.Append(query);
        if (nomIds) {
            const int32_t id = query.field(nomColumn).asInteger();
            if (!nomIds->seen.contains(id)) {
                nomIds->seen.insert(id);
                nomIds->ids.append(id);
            }
        }
    }
    query.close();
}

void keepInRegistry(QWidget *control, const QString &name)
{
    control->setProperty("SaveToRegistry", true);
    control->setProperty("RegValueName", name);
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

QStringList VKExportFileNames()
{
    return {QStringLiteral("expma.db"), QStringLiteral("expma.mb"), QStringLiteral("expem.db"),
            QStringLiteral("expem.mb"), QStringLiteral("expda.db"), QStringLiteral("expda.mb"),
            QStringLiteral("expwe.db"), QStringLiteral("expwe.mb"), QStringLiteral("expnom.db"),
            QStringLiteral("expnom.mb")};
}

TVKExportStats VKWriteExportTables(const QString &databaseName, const QString &dir,
                                   const QVector<TVKExportItem> &units, double fromDate, double toDate,
                                   const TQlProgress &progress)
{
    const QStringList memos{QStringLiteral("MaNote"), QStringLiteral("MeNote"), QStringLiteral("MnNote"),
                            QStringLiteral("MdNote"), QStringLiteral("MwNote"), QStringLiteral("MdArtefakte")};
    TQlExportTable unitTable(databaseName, {QStringLiteral("maanl")}, memos);
    TQlExportTable entwTable(databaseName, {QStringLiteral("maem")}, memos);
    TQlExportTable dailyTable(databaseName, {QStringLiteral("mad"), QStringLiteral("man")}, memos);
    TQlExportTable weeklyTable(databaseName, {QStringLiteral("maw"), QStringLiteral("man")}, memos);
    TQlExportTable nomTable(databaseName, {QStringLiteral("man")}, memos);

    // Whole days: from the start of the first day up to, but not including,
    // the start of the day after the last - a test at midnight after the
    // range belongs to the next day, not to this export.
    const double date1 = QlTDateTime::fromDate(QlTDateTime::toDate(fromDate));
    const double date2 = QlTDateTime::fromDate(QlTDateTime::toDate(toDate).addDays(1));

    const qint64 maximum = qint64(units.size()) + 1;
    if (progress)
        progress(0, maximum);

    QlQuery unitQuery(databaseName);
    unitQuery.setSql(QStringLiteral("select * from maanl where MaID=:maid: and MaDeleted=0"));
    QlQuery entwQuery(databaseName);
    entwQuery.setSql(QStringLiteral("select * from maem where MeFkmaid=:maid: and MeDeleted=0 order by MeID"));
    QlQuery dailyQuery(databaseName);
    // The unit's reference values first, then their tests from the index:
    // without statistics SQLite would rather read every test of the
    // database for each unit.
    dailyQuery.setSql(QStringLiteral("select mad.*, man.* from man cross join mad where MnFkmaID=:maid: and MdFkMnID=MnID and MdDeleted=0 "
                                     "and MnDeleted=0 and MdDate>=:fromdate: and MdDate<:todate: "
                                     "order by MnID, MdDate, MdID"));
    QlQuery weeklyQuery(databaseName);
    weeklyQuery.setSql(QStringLiteral("select maw.*, man.* from man cross join maw where MnFkmaID=:maid: and MwFkMnID=MnID and MwDeleted=0 "
                                      "and MnDeleted=0 and MwDate>=:fromdate: and MwDate<:todate: "
                                      "order by MnID, MwDate, MwID"));
    const QStringList testParams{QStringLiteral("maid"), QStringLiteral("fromdate"), QStringLiteral("todate")};

    NomIdList nomIds;   // the reference values the exported tests refer to
    int position = 0;
    for (const TVKExportItem &unit : units) {
        appendRows(unitTable, unitQuery, {unit.ID}, {QStringLiteral("maid")});
        appendRows(entwTable, entwQuery, {unit.ID}, {QStringLiteral("maid")});
        appendRows(dailyTable, dailyQuery, {unit.ID, date1, date2}, testParams, &nomIds);
        appendRows(weeklyTable, weeklyQuery, {unit.ID, date1, date2}, testParams, &nomIds);
        if (progress)
            progress(++position, maximum);
    }

    QlQuery nomQuery(databaseName);
    nomQuery.setSql(QStringLiteral("select * from man where MnID=:mnid:"));
    for (int32_t id : std::as_const(nomIds.ids))
        appendRows(nomTable, nomQuery, {id}, {QStringLiteral("mnid")});

    const QDir folder(dir);
    unitTable.Write(folder.filePath(QStringLiteral("expma.db")));
    entwTable.Write(folder.filePath(QStringLiteral("expem.db")));
    dailyTable.Write(folder.filePath(QStringLiteral("expda.db")));
    weeklyTable.Write(folder.filePath(QStringLiteral("expwe.db")));
    nomTable.Write(folder.filePath(QStringLiteral("expnom.db")));
    if (progress)
        progress(maximum, maximum);
    return {unitTable.Count(), entwTable.Count(), nomTable.Count(), dailyTable.Count(), weeklyTable.Count()};
}

qint64 VKBuildContainer(const QString &dir, const QStringList &unitNames, double fromDate, double toDate,
                        const TQlProgress &zipProgress)
{
    TExportInfo info;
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

TVKExportDialog::TVKExportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVKExportDialog"));
    buildForm();
}

TVKExportDialog::~TVKExportDialog()
{
    Cleanup();
}

void TVKExportDialog::buildForm()
{
    setWindowTitle(VKXText(TxtTitle, QStringLiteral("Datenexport")));
    setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    layout->addWidget(Notebook1);
    auto label = [](QWidget *parent, int32_t id, const QString &german, const char *name) {
        auto *l = new QLabel(VKXText(id, german), parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    // Page 0: range.
    auto *page0 = new QWidget;
    auto *g0 = new QGridLayout(page0);
    g0->addWidget(label(page0, TxtPageRange, QStringLiteral("Bereich"), "RangeTitle"), 0, 0, 1, 2);
    GroupList = new QComboBox(page0);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    Mammo1List = new QComboBox(page0);
    Mammo1List->setObjectName(QStringLiteral("Mammo1List"));
    Mammo2List = new QComboBox(page0);
    Mammo2List->setObjectName(QStringLiteral("Mammo2List"));
    fromDatePicker = new QDateTimeEdit(QDate::currentDate().addMonths(-1).startOfDay(), page0);
    fromDatePicker->setObjectName(QStringLiteral("fromDatePicker"));
    fromDatePicker->setCalendarPopup(true);
    toDatePicker = new QDateTimeEdit(QDate::currentDate().startOfDay(), page0);
    toDatePicker->setObjectName(QStringLiteral("toDatePicker"));
    toDatePicker->setCalendarPopup(true);
    keepInRegistry(fromDatePicker, QStringLiteral("fromDate"));
    keepInRegistry(toDatePicker, QStringLiteral("toDate"));
    g0->addWidget(label(page0, TxtGroup, QStringLiteral("Gruppe"), "GroupLabel"), 1, 0);
    g0->addWidget(GroupList, 1, 1);
    g0->addWidget(label(page0, TxtFirstUnit, QStringLiteral("erste Mammoanlage"), "Mammo1Label"), 2, 0);
    g0->addWidget(Mammo1List, 2, 1);
    g0->addWidget(label(page0, TxtLastUnit, QStringLiteral("letzte Mammoanlage"), "Mammo2Label"), 3, 0);
    g0->addWidget(Mammo2List, 3, 1);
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
    SizeLabel = new QLabel(page1);
    SizeLabel->setObjectName(QStringLiteral("SizeLabel"));
    g1->addWidget(SizeLabel, 1, 1);
    StatusLabel = new QLabel(page1);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    g1->addWidget(StatusLabel, 2, 0, 1, 2);
    ProgressBar1 = new QProgressBar(page1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    g1->addWidget(ProgressBar1, 3, 0, 1, 2);
    g1->setRowStretch(4, 1);
    Notebook1->addWidget(page1);

    // Page 2: target.
    auto *page2 = new QWidget;
    auto *g2 = new QGridLayout(page2);
    g2->addWidget(label(page2, TxtPageTarget, QStringLiteral("Ziel wählen"), "TargetTitle"), 0, 0, 1, 3);
    g2->addWidget(label(page2, TxtFileName, QStringLiteral("Dateiname"), "FileLabel"), 1, 0);
    Edit1 = new QLineEdit(page2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    keepInRegistry(Edit1, QStringLiteral("Edit1"));
    g2->addWidget(Edit1, 1, 1);
    Button4 = new QPushButton(VKXText(TxtBrowse, QStringLiteral("Durchsuchen")), page2);
    Button4->setObjectName(QStringLiteral("Button4"));
    g2->addWidget(Button4, 1, 2);
    QLRadioButton1 = new QRadioButton(VKXText(TxtToFile, QStringLiteral("in Datei schreiben")), page2);
    QLRadioButton1->setObjectName(QStringLiteral("QLRadioButton1"));
    QLRadioButton1->setChecked(true);
    QLRadioButton2 = new QRadioButton(VKXText(TxtByMail, QStringLiteral("als EMail verschicken")), page2);
    QLRadioButton2->setObjectName(QStringLiteral("QLRadioButton2"));
    g2->addWidget(QLRadioButton1, 2, 0, 1, 3);
    g2->addWidget(QLRadioButton2, 3, 0, 1, 3);
    g2->addWidget(label(page2, TxtNeedSpace, QStringLiteral("benötigter Platz:"), "NeedSpaceCaption"), 4, 0);
    NeedSpaceLabel = new QLabel(page2);
    NeedSpaceLabel->setObjectName(QStringLiteral("NeedSpaceLabel"));
    g2->addWidget(NeedSpaceLabel, 4, 1);
    g2->setRowStretch(5, 1);
    Notebook1->addWidget(page2);

    // Page 3: copying.
    auto *page3 = new QWidget;
    auto *v3 = new QVBoxLayout(page3);
    v3->addWidget(label(page3, TxtPageEnd, QStringLiteral("Ende"), "EndTitle"));
    CopyingLabel = label(page3, TxtCopying, QStringLiteral("Die Datei wird kopiert..."), "CopyingLabel");
    CopiedLabel = label(page3, TxtCopied, QStringLiteral("Kopieren ist beendet."), "CopiedLabel");
    v3->addWidget(CopyingLabel);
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
        StepLabels[i] = new QLabel(VKXText(stepIds[i], stepTexts[i]), page4);
        StepLabels[i]->setObjectName(QStringLiteral("StepLabel%1").arg(i + 1));
        StepStates[i] = new QLabel(page4);
        StepStates[i]->setObjectName(QStringLiteral("StepState%1").arg(i + 1));
        g4->addWidget(StepLabels[i], i + 1, 0);
        g4->addWidget(StepStates[i], i + 1, 1);
    }
    StepLabels[3]->hide();
    ErrorLabel = new QLabel(page4);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setWordWrap(true);
    ErrorLabel->setStyleSheet(QStringLiteral("color: red"));
    g4->addWidget(ErrorLabel, 5, 0, 1, 2);
    g4->setRowStretch(6, 1);
    Notebook1->addWidget(page4);

    auto *buttons = new QHBoxLayout;
    Button3 = new QPushButton(VKXText(TxtBack, QStringLiteral("<< Zurück")), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->hide();
    Button1 = new QPushButton(VKXText(TxtNext, QStringLiteral("Weiter >>")), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(VKXText(TxtCancel, QStringLiteral("Abbruch")), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TVKExportDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TVKExportDialog::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TVKExportDialog::Button4Click);
    connect(GroupList, &QComboBox::activated, this, [this] { GroupListChange(); });
    Smtp = new TQlSmtpMailer(this);
    connect(Smtp, &TQlSmtpMailer::stepDone, this, &TVKExportDialog::onMailStep);
    connect(Smtp, &TQlSmtpMailer::finished, this, &TVKExportDialog::onMailFinished);
}

void TVKExportDialog::SetSourceNav(const TVKNav *nav)
{
    m_sourceGroup = nav ? nav->GroupRec()->ID() : -1;
    m_sourceUnit = nav ? nav->MammoRec()->ID() : -1;
}

void TVKExportDialog::SetMailExport(bool mail)
{
    (mail ? QLRadioButton2 : QLRadioButton1)->setChecked(true);
}

void TVKExportDialog::SetUnitRange(int32_t firstId, int32_t lastId)
{
    if (!m_shown)
        FormShow();
    Mammo1List->setCurrentIndex(std::max(0, Mammo1List->findData(firstId)));
    Mammo2List->setCurrentIndex(std::max(0, Mammo2List->findData(lastId)));
}

int TVKExportDialog::PageIndex() const
{
    return Notebook1->currentIndex();
}

void TVKExportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

void TVKExportDialog::FormShow()
{
    m_shown = true;
    // The target radio buttons are set by the caller and not restored.
    const bool mail = QLRadioButton2->isChecked();
    ReadDialogSettings(this, DialogSection);
    SetMailExport(mail);
    GroupList->clear();
    for (const TVKExportItem &g : QlExportRangeList(QStringLiteral("QuilDB"), QStringLiteral("mag"), {0},
                                                    QStringLiteral("MgID"), QStringLiteral("MgName")))
        GroupList->addItem(g.Name, g.ID);
    const int index = GroupList->findData(m_sourceGroup);
    GroupList->setCurrentIndex(index >= 0 ? index : (GroupList->count() > 0 ? 0 : -1));
    fillUnitLists();
}

void TVKExportDialog::fillUnitLists()
{
    Mammo1List->clear();
    Mammo2List->clear();
    const int32_t group = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
    const QVector<TVKExportItem> units = VKUnitList(QStringLiteral("QuilDB"), group);
    for (const TVKExportItem &u : units) {
        Mammo1List->addItem(u.Name, u.ID);
        Mammo2List->addItem(u.Name, u.ID);
    }
    const int index = std::max(0, Mammo1List->findData(m_sourceUnit));
    Mammo1List->setCurrentIndex(units.isEmpty() ? -1 : index);
    Mammo2List->setCurrentIndex(units.isEmpty() ? -1 : index);
}

void TVKExportDialog::GroupListChange()
{
    m_sourceUnit = -1;
    fillUnitLists();
}

void TVKExportDialog::setPage(int page)
{
    Notebook1->setCurrentIndex(page);
}

void TVKExportDialog::processMessages(int times)
{
    // Long steps run on this thread: let the new page paint first.
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

void TVKExportDialog::Button1Click()
{
    WriteDialogSettings(this, DialogSection);
    switch (PageIndex()) {
    case 0:
        Button3->show();
        Button1->setEnabled(false);
        SizeLabel->clear();
        setPage(1);
        StatusLabel->setText(VKXText(TxtCompiling, QStringLiteral("Daten werden zusammengestellt...")));
        processMessages(100);
        if (GenerateExportData())
            Button1->setEnabled(true);
        break;
    case 1:
        Button3->show();
        setPage(2);
        break;
    case 2:
        if (QLRadioButton1->isChecked() && Edit1->text().trimmed().isEmpty()) {
            QMessageBox::warning(this, windowTitle(), VKXText(TxtNoTarget, QStringLiteral("Bitte einen Dateinamen angeben.")));
            return;
        }
        CopiedLabel->hide();
        Button3->hide();
        Button2->hide();
        Button1->setText(VKXText(TxtFinish, QStringLiteral("Fertig")));
        Button1->setEnabled(false);
        if (QLRadioButton1->isChecked()) {
            setPage(3);
            processMessages(100);
            CopyExpFile();
        } else {
            setPage(4);
            processMessages(100);
            MailExpFile();
        }
        break;
    default:
        accept();
        break;
    }
}

void TVKExportDialog::Button3Click()
{
    if (PageIndex() == 1) {
        setPage(0);
        Button3->hide();
        Button1->setEnabled(true);
    } else if (PageIndex() == 2) {
        setPage(1);
    }
}

void TVKExportDialog::Button4Click()
{
    const QString name = QFileDialog::getSaveFileName(this, QString(), Edit1->text(),
                                                      QStringLiteral("Quillane 3.0 (*.ql3)"));
    if (name.isEmpty())
        return;
    Edit1->setText(name.endsWith(QLatin1String(".ql3"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".ql3"));
}

bool TVKExportDialog::GenerateExportData()
{
    try {
        Cleanup();
        m_tempDir = QlMakeExchangeDir();
        const int32_t group = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
        const QVector<TVKExportItem> units =
            VKCutUnitRange(VKUnitList(QStringLiteral("QuilDB"), group), Mammo1List->currentData().toInt(),
                           Mammo2List->currentData().toInt());
        if (units.isEmpty())
            throw QlException(VKXText(TxtNoUnits, QStringLiteral("Die Gruppe enthält keine Mammoanlagen.")));
        FirstName = units.first().Name;
        LastName = units.last().Name;
        const double fromDate = QlTDateTime::fromDateTime(fromDatePicker->dateTime());
        const double toDate = QlTDateTime::fromDateTime(toDatePicker->dateTime());
        VKWriteExportTables(QStringLiteral("QuilDB"), m_tempDir, units, fromDate, toDate,
                            [this](qint64 pos, qint64 max) {
                                ProgressBar1->setMaximum(int(max));
                                ProgressBar1->setValue(int(pos));
                                processMessages(100);
                            });
        StatusLabel->setText(VKXText(TxtPacking, QStringLiteral("Daten werden gepackt...")));
        ProgressBar1->setValue(1);
        processMessages(100);
        QStringList names;
        for (const TVKExportItem &u : units)
            names.append(u.Name);
        m_exportSize = VKBuildContainer(m_tempDir, names, fromDate, toDate, [this](qint64 pos, qint64 max) {
            ProgressBar1->setMaximum(int(std::min<qint64>(max, INT_MAX)));
            ProgressBar1->setValue(int(std::min<qint64>(pos, INT_MAX)));
        });
        ProgressBar1->setValue(ProgressBar1->maximum());
        SizeLabel->setText(QlFormatExportSize(m_exportSize));
        NeedSpaceLabel->setText(SizeLabel->text());
        StatusLabel->setText(VKXText(TxtCompiled, QStringLiteral("Daten wurden zusammengestellt.")));
        return true;
    } catch (const std::exception &e) {
        StatusLabel->setText(withSub(TxtExportFailed, QStringLiteral("Der Export ist fehlgeschlagen: {1}"), errorText(e)));
        Cleanup();
        return false;
    }
}

void TVKExportDialog::CopyExpFile()
{
    const QString source = QDir(m_tempDir).filePath(QLatin1String(QlExport::ContainerFileName));
    const QString target = Edit1->text().trimmed();
    // A failed copy is told as such: the user must not believe the data
    // were saved when they were not.
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        CopiedLabel->setText(withSub(TxtCopyFailed, QStringLiteral("Die Datei konnte nicht kopiert werden: {1}"),
                                     QDir::toNativeSeparators(target)));
        CopiedLabel->setStyleSheet(QStringLiteral("color: red"));
        CopiedLabel->show();
        Button2->show();
        Button3->show();
        Button1->setText(VKXText(TxtNext, QStringLiteral("Weiter >>")));
        Button1->setEnabled(false);
        return;
    }
    Cleanup();
    CopiedLabel->show();
    Button1->setEnabled(true);
}

void TVKExportDialog::MailExpFile()
{
    ErrorLabel->clear();
    try {
        const QDir folder(m_tempDir);
        const QString mailFile = folder.filePath(QLatin1String(QlExport::MailFileName));
        CryptExportFile(folder.filePath(QLatin1String(QlExport::ContainerFileName)), mailFile);
        const TQlMailSettings settings = VKReadMailSettings(QStringLiteral("Quil3"));
        if (!settings.Enabled) {
            // Mail is switched off: the wizard waits until cancelled.
            Button2->show();
            return;
        }
        Smtp->Send(settings, mailFile);
    } catch (const std::exception &e) {
        onMailFinished(false, errorText(e));
    }
}

void TVKExportDialog::SetLabelOK(QLabel *label)
{
    label->setText(VKXText(TxtOk, QStringLiteral("Ok")));
    label->setStyleSheet(QStringLiteral("color: green"));
}

void TVKExportDialog::onMailStep(int step)
{
    if (step == TQlSmtpMailer::StepConnect)
        SetLabelOK(StepStates[0]);
    else if (step == TQlSmtpMailer::StepRcptTo)
        SetLabelOK(StepStates[1]);
    else if (step == TQlSmtpMailer::StepData)
        SetLabelOK(StepStates[2]);
}

void TVKExportDialog::onMailFinished(bool ok, const QString &error)
{
    if (!ok) {
        ErrorLabel->setText(withSub(TxtMailFailed, QStringLiteral("Die Mail konnte nicht gesendet werden: {1}"), error));
        Button2->show();
        return;
    }
    Cleanup();
    StepLabels[3]->show();
    SetLabelOK(StepStates[3]);
    Button1->setEnabled(true);
}

void TVKExportDialog::Cleanup()
{
    if (m_tempDir.isEmpty())
        return;
    QlRemoveExchangeDir(m_tempDir, msgQueue);
    m_tempDir.clear();
}

} // namespace Varm
