// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkmainform.h"

#include "qldataset.h"
#include "qldockpanel.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkconfig.h"
#include "vkcurve.h"
#include "vkcurveal.h"
#include "vkcollections.h"
#include "vkcurvefloat.h"
#include "vkdailygrid.h"
#include "vkdailywizard.h"
#include "vkeditdialogs.h"
#include "vkexport.h"
#include "vkimport.h"
#include "vknewscandialog.h"
#include "vkprintdaily.h"
#include "vkprintnotes.h"
#include "vkprintweekly.h"
#include "vkprocessorpage.h"
#include "vkprocs.h"
#include "vktoldialogs.h"
#include "vkvaluepages.h"
#include "vkweeklygrid.h"
#include "vkweeklywizard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QRegularExpression>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

TVKMainForm::TExportRunner exportRunner;
TVKMainForm::TImportRunner importRunner;

const char *const LevelPrefix[5] = {"Grp", "Mammo", "Nom", "Daily", "Weekly"};
const char *const ListName[5] = {"GroupList", "MammoList", "NomList", "DailyList", "WeeklyList"};
const char *const LabelText[5] = {"Gruppe", "Mammoanlage", "Bezugswerte", "Tägliche Prüfungen",
                                  "Wöchentliche Prüfungen"};
const char *const MoveName[4] = {"First", "Prior", "Next", "Last"};
const char *const MoveArrow[4] = {"|<", "<", ">", ">|"};

// One entry of a level menu: its text, what it does, and the level whose
// current record must be valid for it (-1: always). A null text is a
// separator.
enum TMenuCommand { mcNew, mcDelete, mcEdit, mcNote, mcArtefakt, mcSeparator };
struct TMenuItem
{
    TMenuCommand command;
    int tag;
    const char *german;
    int needs;
};
const QList<TMenuItem> MenuItems[5] = {
    {{mcNew, 299, "Neue Gruppe", -1},
     {mcDelete, 300, "Gruppen löschen", dlGroup},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 301, "Gruppe umbenennen", dlGroup},
     {mcSeparator, 0, nullptr, -1},
     {mcNote, 302, "Notiz bearbeiten", dlGroup}},
    {{mcNew, 303, "Neue Mammoanlage", dlGroup},
     {mcDelete, 304, "Mammoanlagen löschen", dlMammo},
     {mcSeparator, 0, nullptr, -1},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 305, "Mammoanlage umbenennen", dlMammo},
     {mcSeparator, 0, nullptr, -1},
     {mcNote, 306, "Notiz bearbeiten", dlMammo}},
    {{mcNew, 307, "Neue Bezugswerte", dlMammo},
     {mcDelete, 308, "Bezugswerte löschen", dlNom},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 309, "Datum ändern", dlNom},
     {mcSeparator, 0, nullptr, -1},
     {mcNote, 310, "Notiz bearbeiten", dlNom}},
    {{mcNew, 311, "Neue tägliche Prüfung", dlNom},
     {mcDelete, 312, "Tägliche Prüfungen löschen", dlDaily},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 313, "Datum ändern", dlDaily},
     {mcSeparator, 0, nullptr, -1},
     {mcArtefakt, 429, "Artefakte beschreiben", dlDaily},
     {mcNote, 314, "Notiz bearbeiten", dlDaily}},
    {{mcNew, 315, "Neue wöchentliche Prüfung", dlNom},
     {mcDelete, 316, "Wöchentliche Prüfungen löschen", dlWeekly},
     {mcSeparator, 0, nullptr, -1},
     {mcEdit, 317, "Datum ändern", dlWeekly},
     {mcSeparator, 0, nullptr, -1},
     {mcNote, 318, "Notiz bearbeiten", dlWeekly}},
};
const int DeleteTitle[5] = {324, 325, 326, 327, 328};
const char *const DeleteGerman[5] = {"Gruppen löschen", "Mammoanlagen löschen", "Bezugswerte löschen",
                                     "Tägliche Prüfungen löschen", "Wöchentliche Prüfungen löschen"};
const int NoteTitle[5] = {319, 320, 321, 322, 323};
const char *const NoteGerman[5] = {"Notiz zur Gruppe {1}", "Notiz zur Mammoanlage {1}",
                                   "Notiz zu den Bezugswerten vom {1}", "Notiz zur täglichen Prüfung vom {1}",
                                   "Notiz zur wöchentlichen Prüfung vom {1}"};

QString de(const char *text)
{
    return QString::fromUtf8(text);
}

QString subText(int id, const char *german, const QString &s1)
{
    const QString text = VKLText(id, de(german));
    const int at = text.indexOf(QStringLiteral("{1}"));
    return at < 0 ? text : QString(text).replace(at, 3, s1);
}

// Stored notes end every line with CR LF; the editor shows the lines
// without a trailing empty one, so that editing does not grow the note.
QString editorText(QString stored)
{
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (stored.endsWith(QLatin1Char('\n')))
        stored.chop(1);
    return stored;
}

double dayOf(double dateTime)
{
    return std::floor(dateTime);
}

void showError(int textId, const char *german)
{
    MdMessageDlg(VKLText(textId, de(german)), mtError, mbSet(mbOK), 0);
}

// Handlers run from the event loop: a failure reaches the user as a message
// and ends the command; it never leaves through Qt.
template <typename F>
void guarded(const char *what, F &&f)
{
    try {
        f();
    } catch (const QlException &e) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        VKReportFailure(QString::fromLatin1(what), e.message(), true);
    } catch (const std::exception &e) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        VKReportFailure(QString::fromLatin1(what), QString::fromLocal8Bit(e.what()), true);
    }
}

QMdiArea *mdiAreaOf(QWidget *owner)
{
    if (!owner)
        return nullptr;
    if (auto *area = qobject_cast<QMdiArea *>(owner))
        return area;
    if (auto *main = qobject_cast<QMainWindow *>(owner))
        if (auto *area = qobject_cast<QMdiArea *>(main->centralWidget()))
            return area;
    return owner->findChild<QMdiArea *>();
}

QWidget *page(QTabWidget *tabs, const char *name, int tag, const char *german)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    w->setProperty("tag", tag);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(2, 2, 2, 2);
    tabs->addTab(w, de(german));
    return w;
}

QTabWidget *pageControl(QWidget *parent, const char *name)
{
    auto *tabs = new QTabWidget(parent);
    tabs->setObjectName(QString::fromLatin1(name));
    return tabs;
}

} // namespace

// ---------------------------------------------------------------------------

TVKNavList::TVKNavList(QWidget *parent) : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0)
            emit Chosen(itemData(index).toInt());
    });
}

void TVKNavList::showPopup()
{
    emit BeforeDropDown();
    // The list opens as wide as its longest name, wider than the panel.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
    QComboBox::showPopup();
    emit AfterDropDown();
}

void TVKNavList::SetCurrent(const QString &caption, int32_t id)
{
    const QSignalBlocker blocker(this);
    clear();
    if (id != -1) {
        addItem(caption, id);
        setCurrentIndex(0);
    }
    // A name longer than the panel is wide shows whole on hovering.
    setToolTip(id != -1 ? caption : QString());
}

// ---------------------------------------------------------------------------

void TVKMainForm::SetExportRunner(TExportRunner runner)
{
    exportRunner = std::move(runner);
}

void TVKMainForm::SetImportRunner(TImportRunner runner)
{
    importRunner = std::move(runner);
}

bool TVKMainForm::EnsureGroup(const QString &dbName)
{
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select count(*) from \"mag.db\" where MgDeleted=0"));
    query.open();
    const int count = query.isEmpty() ? 0 : query.field(0).asInteger();
    query.close();
    if (count > 0)
        return false;
    TVKNav nav(dbName);
    if (!nav.NewRecord(dlGroup, true))
        throw QlException(QStringLiteral("No id for a new group could be had."));
    nav.GroupRec()->SetName(QStringLiteral("Quillane"));
    nav.SaveData(false);
    return true;
}

TVKMainForm::TVKMainForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VKMainForm"));
    setProperty("tag", 1);
    setWindowTitle(de("Mammographie"));

    EnsureGroup(QStringLiteral("Quil3"));
    LoadInstitute();

    m_listNav = std::make_unique<TVKNav>(QStringLiteral("QuilDB"));
    m_nav = std::make_unique<TVKNav>(QStringLiteral("QuilDB"));
    m_nav->SetOnDataChange([this](TVKNav *, TVKDataLevel level) { NavOnDataChange(level); });
    // The window never asks: pending changes are always saved.
    m_nav->SetOnSaveConfirmation([](TVKNav *) { return scSave; });
    ReadActFeat();
    m_dailyMonth = std::make_unique<TVKNewDailyMonth>();
    m_weeklyYear = std::make_unique<TVKNewWeeklyYear>();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    QlDockPanel *navPanel = dockPanel("DockPanel1", this);
    navPanel->setFixedWidth(209);
    buildNavigator(navPanel->ClientArea());
    layout->addWidget(navPanel);
    buildPages();
    buildValuePages();
    layout->addWidget(m_pages[0], 1);
    buildMenus();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(5000);
    connect(m_timer, &QTimer::timeout, this, &TVKMainForm::Timer1Timer);
    m_timer->start();

    m_intake.HostSend = [](int32_t code, intptr_t param) { VKSendToHost(code, param); };
    m_intake.SingleDensity = [this](int hundredths) {
        auto *edit = qobject_cast<QLineEdit *>(focusWidget());
        if (!edit || !IsDensityEdit(edit))
            return;
        edit->setText(DensToStr(hundredths));
        // On to the next box, as after typing a value.
        QMetaObject::invokeMethod(this, [this] { focusNextChild(); }, Qt::QueuedConnection);
    };
    m_intake.ChooseScan = [this](TQlScanChoice &choice) {
        TVKNewScanDialog dialog(this);
        dialog.MainNav = m_nav.get();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        choice = QlScanChoiceOf(dialog);
        return true;
    };
    m_intake.AssignScan = [this](const TQlScanChoice &choice, const std::array<int, 22> &steps) {
        return AssignScan(choice, steps);
    };

    VKMainForm = this;
    Translate();
}

TVKMainForm::~TVKMainForm()
{
    // A frame deleting its children is no longer a sub-window; forget it
    // before the pages go, as their removal sends this window events.
    m_tearingDown = true;
    m_subWindow.clear();
    if (VKMainForm == this)
        VKMainForm = nullptr;
    for (QWidget *floatForm : std::as_const(m_floatForms))
        delete floatForm;
    // The navigator settles what is still pending when it goes; the pages
    // are gone by then.
    m_nav->SetOnDataChange({});
    // The pages write into the navigator's records; they go first.
    delete m_valuePages;
    m_valuePages = nullptr;
    delete m_processorPage.data();
}

void TVKMainForm::LoadInstitute()
{
    TConfig config(QStringLiteral("QuilDB"));
    KontFixSteps = config.GetIntValue(QStringLiteral("KontFixSteps"));
    InstName = config.GetCr2StrValue(QStringLiteral("InstName"));
    InstAddr1 = config.GetCr2StrValue(QStringLiteral("InstAddr1"));
    InstAddr2 = config.GetCr2StrValue(QStringLiteral("InstAddr2"));
    InstAddr3 = config.GetCr2StrValue(QStringLiteral("InstAddr3"));
    if (m_betrLabel)
        m_betrLabel->setText(QStringList{InstName, InstAddr1, InstAddr2, InstAddr3}.join(QLatin1Char('\n')));
}

void TVKMainForm::ReadActFeat()
{
    m_nav->MammoRec()->SetActFeat(0);
    QlQuery query(QStringLiteral("QuilDB"));
    query.setSql(QStringLiteral("select * from maconf where mname=:name:"));
    query.setParam(0, QStringLiteral("actfeat"));
    query.open();
    if (!query.isEmpty())
        m_nav->MammoRec()->SetActFeat(query.fieldByName(QStringLiteral("mintval")).asInteger());
    query.close();
    m_listNav->MammoRec()->SetActFeat(m_nav->MammoRec()->ActFeat());
}

QlDockPanel *TVKMainForm::dockPanel(const char *name, QWidget *home)
{
    auto *panel = new QlDockPanel(home);
    panel->setObjectName(QString::fromLatin1(name));
    panel->HandleBar()->installEventFilter(this);
    panel->HandleBar()->setToolTip(de("Doppelklick: Fenster lösen"));
    m_dockPanels.append(panel);
    return panel;
}

void TVKMainForm::buildNavigator(QWidget *panel)
{
    auto *inner = new QWidget(panel);
    inner->setObjectName(QStringLiteral("Panel1innen"));
    panel->layout()->addWidget(inner);
    auto *grid = new QGridLayout(inner);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(1);
    for (int level = dlGroup; level <= dlWeekly; ++level) {
        TNavRow &row = m_rows[level];
        const auto lvl = TVKDataLevel(level);
        const QString prefix = QString::fromLatin1(LevelPrefix[level]);
        row.label = new QLabel(de(LabelText[level]), inner);
        row.label->setObjectName(QStringLiteral("Label%1").arg(level + 1));
        row.label->setProperty("tag", level + 2);
        row.list = new TVKNavList(inner);
        row.list->setObjectName(QString::fromLatin1(ListName[level]));
        row.list->setMinimumWidth(60);
        connect(row.list, &TVKNavList::BeforeDropDown, this,
                [this, lvl] { guarded("GroupListBeforeDropDown", [&] { FillList(lvl); }); });
        connect(row.list, &TVKNavList::AfterDropDown, this, [this, lvl] {
            TVKNavList *list = m_rows[lvl].list;
            list->setCurrentIndex(list->findData(m_nav->Record(lvl)->ID()));
            list->setFocus();
        });
        connect(row.list, &TVKNavList::Chosen, this, [this, lvl](int32_t id) { ListChosen(lvl, id); });
        const int r = level * 3;
        grid->addWidget(row.label, r, 0, 1, 6);
        grid->addWidget(row.list, r + 1, 0, 1, 6);
        for (int b = 0; b < 4; ++b) {
            auto *button = new QToolButton(inner);
            button->setObjectName(prefix + QStringLiteral("Btn") + QString::fromLatin1(MoveName[b]));
            button->setText(QString::fromLatin1(MoveArrow[b]));
            // Held down, Prior and Next repeat as the timed buttons did.
            button->setAutoRepeat(b == 1 || b == 2);
            connect(button, &QToolButton::clicked, this, [this, lvl, b] { NavigateClick(lvl, b); });
            grid->addWidget(button, r + 2, b);
            row.move[b] = button;
        }
        row.menu = new QToolButton(inner);
        row.menu->setObjectName(prefix + QStringLiteral("BtnMenu"));
        row.menu->setText(QStringLiteral("…"));
        connect(row.menu, &QToolButton::clicked, this, [this, lvl] {
            BuildRecordMenu(lvl);
            QToolButton *menu = m_rows[lvl].menu;
            m_navPopup->popup(menu->mapToGlobal(QPoint(16, 8)));
        });
        grid->addWidget(row.menu, r + 2, 4);
        row.note = new QToolButton(inner);
        row.note->setObjectName(prefix + QStringLiteral("BtnNote"));
        row.note->setText(QStringLiteral("N"));
        row.note->setVisible(false);
        connect(row.note, &QToolButton::clicked, this, [this, lvl] { Notizbearbeiten(lvl); });
        grid->addWidget(row.note, r + 2, 5);
    }
    m_artefaktButton = new QPushButton(de("Artefakte"), inner);
    m_artefaktButton->setObjectName(QStringLiteral("DailyBtnArtefakt"));
    m_artefaktButton->setProperty("tag", 429);
    connect(m_artefaktButton, &QPushButton::clicked, this, [this] { Artefaktebearbeiten(); });
    grid->addWidget(m_artefaktButton, 15, 0, 1, 6);
    // The test wizards start here (they refuse without reference values).
    auto *dailyStart = new QPushButton(de("Start >>"), inner);
    dailyStart->setObjectName(QStringLiteral("DailyStartBtn"));
    dailyStart->setProperty("tag", 504);
    connect(dailyStart, &QPushButton::clicked, this, [this] { RunDailyTest(); });
    m_dailyStart = dailyStart;
    auto *weeklyStart = new QPushButton(de("Start >>"), inner);
    weeklyStart->setObjectName(QStringLiteral("WeeklyStartBtn"));
    weeklyStart->setProperty("tag", 504);
    connect(weeklyStart, &QPushButton::clicked, this, [this] { RunWeeklyTest(); });
    m_weeklyStart = weeklyStart;
    grid->addWidget(dailyStart, 16, 0, 1, 6);
    grid->addWidget(weeklyStart, 17, 0, 1, 6);
    grid->setRowStretch(18, 1);

    // The group level is fixed in this window.
    m_rows[dlGroup].list->setEnabled(false);
    for (QToolButton *b : m_rows[dlGroup].move)
        b->setVisible(false);
    m_rows[dlGroup].menu->setVisible(false);
}

void TVKMainForm::buildPages()
{
    m_pages[0] = pageControl(this, "PageControl1");
    // "Täglich": the current daily test and the month overview.
    m_dailyPage = page(m_pages[0], "TabSheet1", 7, "Täglich");
    m_pages[1] = pageControl(m_dailyPage, "PageControl2");
    m_pages[1]->setDocumentMode(true);   // the flat-button look
    m_dailyPage->layout()->addWidget(m_pages[1]);
    m_dailyTestPage = page(m_pages[1], "TabSheet5", 8, "Tagesmessung");
    QlDockPanel *values = dockPanel("DockPanel8", m_dailyTestPage);
    values->setMinimumHeight(40);
    m_dailyTestPage->layout()->addWidget(values);
    auto *curves = new QWidget(m_dailyTestPage);
    curves->setObjectName(QStringLiteral("DailyCurvePanel"));
    // The curves keep a readable height however tall the value panel is; in
    // a low window the values scroll instead.
    curves->setMinimumHeight(DailyCurvesMinHeight);
    auto *curveRow = new QHBoxLayout(curves);
    curveRow->setContentsMargins(0, 0, 0, 0);
    m_dailyAlCurve = new TVKAlukeilKurveFrame(curves);
    m_dailyAlCurve->setObjectName(QStringLiteral("DailyAlKurve"));
    m_dailyCurve = new TVKStufenKurveFrame(curves);
    m_dailyCurve->setObjectName(QStringLiteral("DailyKurve"));
    curveRow->addWidget(m_dailyAlCurve);
    curveRow->addWidget(m_dailyCurve, 1);
    m_dailyTestPage->layout()->addWidget(curves);
    static_cast<QVBoxLayout *>(m_dailyTestPage->layout())->setStretch(1, 1);
    m_dailyTestPage->installEventFilter(this);
    m_dailyViewPage = page(m_pages[1], "TabSheet8", 17, "Übersicht");
    m_betrLabel = new QLabel(m_dailyViewPage);
    m_betrLabel->setObjectName(QStringLiteral("DailyBetrLabel"));
    m_betrLabel->setText(QStringList{InstName, InstAddr1, InstAddr2, InstAddr3}.join(QLatin1Char('\n')));
    auto *header = new QWidget(m_dailyViewPage);
    header->setObjectName(QStringLiteral("Panel8"));
    header->setVisible(false);
    m_dailyViewPage->layout()->addWidget(header);
    m_dailyViewPage->layout()->addWidget(m_betrLabel);
    QlDockPanel *dailyGrid = dockPanel("DockPanel2", m_dailyViewPage);
    m_dailyViewPage->layout()->addWidget(dailyGrid);
    m_dailyOverview = new TVKDailyOverviewFrame(dailyGrid->ClientArea());
    m_dailyOverview->setObjectName(QStringLiteral("DailyOverview"));
    m_dailyOverview->SetData(m_dailyMonth.get());
    dailyGrid->ClientArea()->layout()->addWidget(m_dailyOverview);

    // "Wöchentlich": the current weekly test and the year overview.
    m_weeklyPage = page(m_pages[0], "TabSheet2", 18, "Wöchentlich");
    m_pages[2] = pageControl(m_weeklyPage, "PageControl3");
    m_pages[2]->setDocumentMode(true);
    m_weeklyPage->layout()->addWidget(m_pages[2]);
    m_weeklyTestPage = page(m_pages[2], "TabSheet6", 19, "Wochenmessung");
    QlDockPanel *weekly = dockPanel("DockPanel6", m_weeklyTestPage);
    m_weeklyTestPage->layout()->addWidget(weekly);
    m_weeklyAlCurve = new TVKAlukeilKurveFrame(weekly->ClientArea());
    m_weeklyAlCurve->setObjectName(QStringLiteral("WeeklyAlKurve"));
    weekly->ClientArea()->layout()->addWidget(m_weeklyAlCurve);
    m_weeklyViewPage = page(m_pages[2], "TabSheet9", 45, "Übersicht");
    QlDockPanel *weeklyGrid = dockPanel("DockPanel9", m_weeklyViewPage);
    m_weeklyViewPage->layout()->addWidget(weeklyGrid);
    m_weeklyOverview = new TVKWeeklyOverviewFrame(weeklyGrid->ClientArea());
    m_weeklyOverview->setObjectName(QStringLiteral("WeeklyOverview"));
    m_weeklyOverview->SetData(m_weeklyYear.get());
    weeklyGrid->ClientArea()->layout()->addWidget(m_weeklyOverview);

    // "Bezugswerte".
    m_nomPage = page(m_pages[0], "TabSheet3", 46, "Bezugswerte");
    m_nomPage->layout()->addWidget(dockPanel("DockPanel5", m_nomPage));

    // "Mammoanlage": the unit, its reference curves and its processors.
    m_mammoPage = page(m_pages[0], "TabSheet4", 71, "Mammoanlage");
    m_pages[3] = pageControl(m_mammoPage, "PageControl4");
    m_pages[3]->setDocumentMode(true);
    m_mammoPage->layout()->addWidget(m_pages[3]);
    QWidget *unit = page(m_pages[3], "TabSheet7", 72, "Anlage");
    unit->layout()->addWidget(dockPanel("DockPanel3", unit));
    m_refCurvesPage = page(m_pages[3], "TabSheet10", 90, "Referenzkurven");
    m_refCurvesPage->installEventFilter(this);
    QlDockPanel *refPanel = dockPanel("DockPanel7", m_refCurvesPage);
    m_refCurvesPage->layout()->addWidget(refPanel);
    auto *refRow = new QHBoxLayout;
    refRow->setContentsMargins(0, 0, 0, 0);
    m_ref10Curve = new TVKAlukeilKurveFrame(refPanel->ClientArea());
    m_ref10Curve->setObjectName(QStringLiteral("MammoRef10Kurve"));
    m_ref21Curve = new TVKStufenKurveFrame(refPanel->ClientArea());
    m_ref21Curve->setObjectName(QStringLiteral("MammoRef21Kurve"));
    refRow->addWidget(m_ref10Curve);
    refRow->addWidget(m_ref21Curve, 1);
    static_cast<QBoxLayout *>(refPanel->ClientArea()->layout())->addLayout(refRow);
    // The unit's own reference curves are blue, apart from the red of the
    // tests' curves.
    m_ref10Curve->MainCurve()->SetColor(QColor(0, 0, 255));
    m_ref21Curve->MainCurve()->SetColor(QColor(0, 0, 255));
    QWidget *processors = page(m_pages[3], "TabSheet11", 93, "Entwicklungsmaschinen");
    QlDockPanel *processorPanel = dockPanel("DockPanel4", processors);
    processors->layout()->addWidget(processorPanel);
    m_processorPage = new TVKProcessorPage(m_nav.get(), processorPanel->ClientArea());
    processorPanel->ClientArea()->layout()->addWidget(m_processorPage);
    // A processor added, removed or renamed shows in the unit's lists of
    // processors on the other pages.
    connect(m_processorPage, &TVKProcessorPage::UnitReloaded, this, [this] {
        if (m_valuePages)
            m_valuePages->SetMammoValues();
    });
    connect(m_processorPage, &TVKProcessorPage::ProcessorNamesChanged, this, [this] {
        if (m_valuePages)
            m_valuePages->SetMammoValues();
    });
    // Choosing, linking or unlinking a processor decides whether the
    // reference page offers the film-processing values.
    if (auto *select = m_processorPage->findChild<QComboBox *>(QStringLiteral("EMSelectCombo")))
        connect(select, qOverload<int>(&QComboBox::activated), this, [this] {
            if (m_valuePages)
                m_valuePages->UpdateFVNomButton();
        });
    for (const char *name : {"Button3", "Button4"})
        if (auto *button = m_processorPage->findChild<QPushButton *>(QString::fromLatin1(name)))
            connect(button, &QPushButton::clicked, this, [this] {
                if (m_valuePages)
                    m_valuePages->UpdateFVNomButton();
            });
    FillFilmKinds();

    // The curve frames' own dock panels float like the others.
    for (QlWedgeCurveFrame *frame : std::initializer_list<QlWedgeCurveFrame *>{
             m_dailyCurve, m_dailyAlCurve, m_weeklyAlCurve, m_ref21Curve, m_ref10Curve})
        if (frame->DockPanel1) {
            frame->DockPanel1->HandleBar()->installEventFilter(this);
            m_dockPanels.append(frame->DockPanel1);
        }

    for (QTabWidget *tabs : m_pages)
        connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int index) {
            guarded("PageChange", [&] {
                PageShown(tabs->widget(index));
                if (tabs == m_pages[0])
                    NavOnDataChange(dlDaily);
            });
        });
}

namespace {

// Asks for the whole height of its page, so that in a tall window nothing
// scrolls, yet may shrink below it.
class ValueScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const int f = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
    }
};

QScrollArea *scrolling(QWidget *page, QWidget *home)
{
    auto *area = new ValueScrollArea(home);
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

} // namespace

void TVKMainForm::buildValuePages()
{
    m_valuePages = new TVKValuePages(this);
    m_valuePages->SetNav(m_nav.get());
    m_valuePages->SetBusyQuery([this] { return m_busy; });
    m_valuePages->SetOnDailyEdited([this] {
        SetDailyEdited();
        // The month grid shows the typed value once the handler has stored it.
        if (!m_dailyFollowPending) {
            m_dailyFollowPending = true;
            QMetaObject::invokeMethod(this, [this] {
                m_dailyFollowPending = false;
                guarded("DailyEditChange", [this] { FollowDailyValues(); });
            }, Qt::QueuedConnection);
        }
    });
    m_valuePages->SetOnWeeklyEdited([this] { SetWeeklyEdited(); });
    m_valuePages->SetOnCurvesChanged([this] { ValueCurvesChanged(); });
    m_valuePages->SetOnFVNom([this] {
        guarded("FVNomButtonClick", [this] {
            if (!VKFetchNominalFromFV(*m_nav))
                return;
            m_valuePages->SetNomValues();
            RefreshDailyOverview();
            RefreshWeeklyOverview();
        });
    });
    const std::pair<const char *, QWidget *> places[] = {{"DockPanel8", m_valuePages->DailyPage()},
                                                         {"DockPanel6", m_valuePages->WeeklyPage()},
                                                         {"DockPanel5", m_valuePages->NomPage()},
                                                         {"DockPanel3", m_valuePages->MammoPage()},
                                                         {"DockPanel7", m_valuePages->RefPage()}};
    for (const auto &[name, page] : places) {
        for (QlDockPanel *panel : std::as_const(m_dockPanels))
            if (panel->objectName() == QLatin1String(name)) {
                // The values stand above a panel's curves.
                // In a low window the values scroll rather than push the
                // window's lower part out of sight.
                QScrollArea *area = scrolling(page, panel->ClientArea());
                if (auto *box = qobject_cast<QBoxLayout *>(panel->ClientArea()->layout()))
                    box->insertWidget(0, area);
                else
                    panel->ClientArea()->layout()->addWidget(area);
            }
    }
}

void TVKMainForm::ValueCurvesChanged()
{
    const TVKMammo *mammo = m_nav->MammoRec();
    const TVKDaily *daily = m_nav->DailyRec();
    m_dailyCurve->SetStepData(daily->FVSteps());
    m_dailyAlCurve->SetAlStepData(daily->AlSteps());
    m_weeklyAlCurve->SetAlStepData(m_nav->WeeklyRec()->AlSteps());
    m_ref21Curve->SetStepData(mammo->Ref21());
    m_ref10Curve->SetAlStepData(mammo->Ref10());
    const QString title = RefCurveTitle();
    m_dailyCurve->DeleteCurve(0);
    m_dailyCurve->AddCurve(mammo->Ref21(), title);
    m_dailyAlCurve->DeleteCurve(0);
    m_dailyAlCurve->AddCurve(mammo->Ref10(), title);
}

QString TVKMainForm::RefCurveTitle() const
{
    return m_nav->MammoRec()->DisplayName() + QLatin1Char(' ') + VKLText(283, de("(Referenz)"));
}

void TVKMainForm::buildMenus()
{
    auto item = [this](QMenu *menu, const char *name, int tag, const char *german) {
        QAction *a = menu->addAction(de(german));
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("tag", tag);
        return a;
    };

    m_printMenu = new QMenu(de("&Drucken"), this);
    m_printMenu->setObjectName(QStringLiteral("Drucken1"));
    m_printMenu->setProperty("tag", 112);
    m_printMenu->menuAction()->setProperty("tag", 112);
    m_printMenu->setProperty("groupIndex", 5);
    connect(item(m_printMenu, "FormblattTglicheberprfung1", 113, "Formblatt Tägliche Überprüfung"),
            &QAction::triggered, this, &TVKMainForm::PrintDailyClick);
    connect(item(m_printMenu, "FormblattWchentlicheberprfung1", 114, "Formblatt Wöchentliche Überprüfung"),
            &QAction::triggered, this, &TVKMainForm::PrintWeeklyClick);
    m_printMenu->addSeparator();
    connect(item(m_printMenu, "Notizenchronologisch1", 484, "Notizen chronologisch"), &QAction::triggered, this,
            &TVKMainForm::PrintNotesClick);

    m_mammoMenu = new QMenu(de("&Mammographie"), this);
    m_mammoMenu->setObjectName(QStringLiteral("Mammographie1"));
    m_mammoMenu->setProperty("tag", 115);
    m_mammoMenu->menuAction()->setProperty("tag", 115);
    m_mammoMenu->setProperty("groupIndex", 15);
    connect(item(m_mammoMenu, "Toleranzeneinstellen1", 116, "&Toleranzen einstellen ..."), &QAction::triggered,
            this, [this] { EditTolerances(); });
    connect(item(m_mammoMenu, "Optionen1", 117, "&Optionen ..."), &QAction::triggered, this,
            [this] { ChooseDisplayedFeature(); });
    m_mammoMenu->addSeparator();
    QAction *daily = item(m_mammoMenu, "TglichePrfung1", 118, "Tägliche Prüfung ...");
    daily->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(daily, &QAction::triggered, this, [this] { RunDailyTest(); });
    m_dailyAction = daily;
    QAction *weekly = item(m_mammoMenu, "WchentlichePrfung1", 119, "Wöchentliche Prüfung ...");
    weekly->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(weekly, &QAction::triggered, this, [this] { RunWeeklyTest(); });
    m_weeklyAction = weekly;

    setProperty("moduleMenus", QVariantList{QVariant::fromValue<QObject *>(m_printMenu),
                                            QVariant::fromValue<QObject *>(m_mammoMenu)});

    m_navPopup = new QMenu(this);
    m_navPopup->setObjectName(QStringLiteral("NavPopup"));
}

// ---------------------------------------------------------------------------
// TVKMainWindow

QWidget *TVKMainForm::Window()
{
    return m_subWindow ? static_cast<QWidget *>(m_subWindow.data()) : this;
}

void TVKMainForm::SetSubWindow(QMdiSubWindow *sub)
{
    m_subWindow = sub;
    if (!sub || !sub->mdiArea())
        return;
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *active) {
        if (active == m_subWindow && !m_active)
            FormActivate();
        else if (active && active != m_subWindow && m_active)
            FormDeactivate();
    });
    // The area announces the next child only after this one lost its active
    // state, and that child's window may have asked the host for its own
    // commands by the time this window hears of it: the "none" of this
    // window would then hide them. So this window gives its commands back
    // as soon as it loses the active state while the frame keeps the focus
    // (another child takes over); a frame losing the focus changes nothing.
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (m_active && (before & Qt::WindowActive) && !(now & Qt::WindowActive) && m_subWindow
                    && m_subWindow->window()->isActiveWindow())
                    FormDeactivate();
            });
}

QTabWidget *TVKMainForm::PageControl(int number) const
{
    return number >= 1 && number <= 4 ? m_pages[number - 1] : nullptr;
}

void TVKMainForm::Translate()
{
    VKTranslate(this);
    if (LC && LC->Count() > 0) {
        LC->TranslateMenu(m_printMenu);
        LC->TranslateMenu(m_mammoMenu);
        // The menus' own titles stand in the host's menu bar.
        m_printMenu->setTitle(VKLText(112, de("&Drucken")));
        m_mammoMenu->setTitle(VKLText(115, de("&Mammographie")));
        if (m_dailyCurve->PopupMenu1)
            LC->TranslateMenu(m_dailyCurve->PopupMenu1);
        if (m_dailyAlCurve->PopupMenu1)
            LC->TranslateMenu(m_dailyAlCurve->PopupMenu1);
    }
    // The feature rows' captions depend on the displayed-feature choice.
    if (m_valuePages) {
        m_valuePages->SetFeatureLabels();
        m_valuePages->TranslateChoices();
    }
    // The film kinds are named in the window's language.
    guarded("Translate", [this] {
        FillFilmKinds();
        if (m_processorPage)
            m_processorPage->EMSelectComboChange();
    });
    for (QWidget *w : std::as_const(m_floatForms))
        if (auto *floatForm = qobject_cast<TVKFloatForm *>(w))
            floatForm->Translate();
    if (m_subWindow)
        m_subWindow->setWindowTitle(windowTitle());
    // The curves' and grids' captions are read when drawn.
    update();
    m_dailyOverview->RepaintAll();
    m_weeklyOverview->RepaintAll();
}

void TVKMainForm::InstituteChanged()
{
    guarded("InstituteChanged", [this] { LoadInstitute(); });
}

// ---------------------------------------------------------------------------
// Navigation

void TVKMainForm::NavOnDataChange(TVKDataLevel level)
{
    if (level < dlGroup || level > dlWeekly)
        return;
    TVKDataRecord *rec = m_nav->Record(level);
    m_rows[level].list->SetCurrent(rec->DisplayName(), rec->ID());
    // The second navigator follows on the levels it lists from.
    if (level <= dlNom && rec->IsValid() && m_listNav->Record(level)->ID() != rec->ID())
        m_listNav->GotoID(level, rec->ID());
    // The tests are started under the current reference values only.
    const bool nomValid = m_nav->NomRec()->IsValid();
    for (QWidget *start : {m_dailyStart, m_weeklyStart})
        if (start)
            start->setEnabled(nomValid);
    for (QAction *action : {m_dailyAction, m_weeklyAction})
        if (action)
            action->setEnabled(nomValid);
    switch (level) {
    case dlMammo: {
        const TVKMammo *mammo = m_nav->MammoRec();
        // The unit's reference wedges are the tests' comparison curves.
        const QString title = RefCurveTitle();
        m_ref21Curve->SetStepData(mammo->Ref21(), title);
        m_ref10Curve->SetAlStepData(mammo->Ref10(), title);
        m_dailyCurve->DeleteCurve(0);
        m_dailyCurve->AddCurve(mammo->Ref21(), title);
        m_dailyAlCurve->DeleteCurve(0);
        m_dailyAlCurve->AddCurve(mammo->Ref10(), title);
        m_weeklyAlCurve->DeleteCurve(0);
        m_weeklyAlCurve->AddCurve(mammo->Ref10(), title);
        break;
    }
    case dlNom:
        // The grids show the tests of the current reference values.
        RefreshDailyOverview();
        RefreshWeeklyOverview();
        break;
    case dlDaily: {
        const TVKDaily *daily = m_nav->DailyRec();
        m_dailyCurve->SetStepData(daily->FVSteps(), daily->DisplayName());
        m_dailyAlCurve->SetAlStepData(daily->AlSteps(), daily->DisplayName());
        FollowDailyValues();
        break;
    }
    case dlWeekly: {
        const TVKWeekly *weekly = m_nav->WeeklyRec();
        m_weeklyAlCurve->SetAlStepData(weekly->AlSteps(), weekly->DisplayName());
        if (weekly->IsValid() && m_weeklyOverview)
            m_weeklyOverview->SetCurrentDate(weekly->Date());
        break;
    }
    default:
        break;
    }
    if (m_valuePages) {
        switch (level) {
        case dlMammo:
            m_valuePages->SetFeatureLabels();
            m_valuePages->SetMammoValues();
            if (m_processorPage)
                m_processorPage->FillProcessors();
            m_valuePages->UpdateFVNomButton();
            break;
        case dlNom: m_valuePages->SetNomValues(); break;
        case dlDaily: m_valuePages->SetDailyValues(); break;
        case dlWeekly: m_valuePages->SetWeeklyValues(); break;
        default: break;
        }
    }
    m_artefaktButton->setEnabled(m_nav->DailyRec()->IsValid());
    // Pages of a level without a record fall back to their first page.
    if (!m_nav->MammoRec()->IsValid())
        m_pages[3]->setCurrentIndex(0);
    if (!m_nav->DailyRec()->IsValid())
        m_pages[1]->setCurrentIndex(0);
    if (!m_nav->WeeklyRec()->IsValid())
        m_pages[2]->setCurrentIndex(0);
}

void TVKMainForm::PageShown(QWidget *shown)
{
    if ((shown == m_dailyPage || shown == m_dailyViewPage) && m_dailyEdited)
        m_nav->SaveData(false);
    else if ((shown == m_weeklyPage || shown == m_weeklyViewPage) && m_weeklyEdited)
        m_nav->SaveData(false);
}

void TVKMainForm::NavigateClick(TVKDataLevel level, int button)
{
    guarded("NavigateClick", [&] {
        switch (button) {
        case 0: m_nav->First(level); break;
        case 1: m_nav->Prior(level); break;
        case 2: m_nav->Next(level); break;
        default: m_nav->Last(level); break;
        }
    });
}

void TVKMainForm::FillList(TVKDataLevel level)
{
    m_nav->SaveData(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TVKRecordList records;
    try {
        records = m_nav->GetCurRangeList(level, false);
        TVKNavList *list = m_rows[level].list;
        const QSignalBlocker blocker(list);
        list->clear();
        const QIcon noteIcon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
        for (const TVKDataRecord *record : std::as_const(records)) {
            if (record->HasNote())
                list->addItem(noteIcon, record->DisplayName(), record->ID());
            else
                list->addItem(record->DisplayName(), record->ID());
        }
    } catch (...) {
        TVKNav::FreeRangeList(records);
        QApplication::restoreOverrideCursor();
        throw;
    }
    TVKNav::FreeRangeList(records);
    QApplication::restoreOverrideCursor();
}

void TVKMainForm::ListChosen(TVKDataLevel level, int32_t id)
{
    guarded("GroupListListClick", [&] { m_nav->GotoID(level, id); });
}

void TVKMainForm::BuildRecordMenu(TVKDataLevel level)
{
    m_navPopup->clear();
    for (const TMenuItem &entry : MenuItems[level]) {
        if (entry.command == mcSeparator) {
            m_navPopup->addSeparator();
            continue;
        }
        QAction *a = m_navPopup->addAction(VKLText(entry.tag, de(entry.german)));
        a->setProperty("tag", int(level));
        a->setProperty("textTag", entry.tag);
        a->setEnabled(entry.needs < 0 || m_nav->Record(TVKDataLevel(entry.needs))->IsValid());
        const TMenuCommand command = entry.command;
        connect(a, &QAction::triggered, this, [this, command, level] {
            switch (command) {
            case mcNew: RecordAnlegen(level); break;
            case mcDelete: RecordsLoeschen(level); break;
            case mcEdit: RecordUmbenennen(level); break;
            case mcNote: Notizbearbeiten(level); break;
            case mcArtefakt: Artefaktebearbeiten(); break;
            case mcSeparator: break;
            }
        });
    }
}

// ---------------------------------------------------------------------------
// Record commands

void TVKMainForm::RecordAnlegen(TVKDataLevel level)
{
    guarded("RecordAnlegen", [&] {
        switch (level) {
        case dlMammo: {
            TVKMammoNameDialog dlg(this);
            dlg.CreateMode = true;
            if (dlg.exec() != QDialog::Accepted)
                return;
            if (!m_nav->NewRecord(dlMammo, true))
                throw QlException(QStringLiteral("No id for a new unit could be had."));
            m_nav->MammoRec()->SetParentID(m_nav->GroupRec()->ID());
            m_nav->MammoRec()->SetName(dlg.Name());
            m_nav->SaveData(false);
            m_nav->GotoID(dlMammo, m_nav->MammoRec()->ID());
            m_pages[0]->setCurrentWidget(m_mammoPage);
            m_pages[3]->setCurrentIndex(0);
            break;
        }
        case dlNom: {
            TVKNomDateDialog dlg(this);
            dlg.CreateMode = true;
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            if (dlg.exec() != QDialog::Accepted)
                return;
            if (!m_nav->NewNom(dlg.Date())) {
                showError(425, "Für diesen Tag gibt es schon Bezugswerte. Es wurden keine neuen angelegt.");
                return;
            }
            NavOnDataChange(dlNom);
            m_pages[0]->setCurrentWidget(m_nomPage);
            break;
        }
        case dlDaily: {
            TVKDailyDateDialog dlg(this);
            dlg.CreateMode = true;
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            for (const auto &entw : m_nav->MammoRec()->EMList())
                dlg.AddProcessor(entw->DisplayName(), entw->ID());
            dlg.SelectProcessor(m_nav->MammoRec()->StdEntw());
            if (dlg.exec() != QDialog::Accepted)
                return;
            const double when = dlg.DateTime();
            if (!m_nav->NewDaily(dayOf(when), dlg.ProcessorID())) {
                showError(424, "Für diesen Zeitraum gibt es schon eine Prüfung. Es wurde keine neue angelegt.");
                return;
            }
            // The test keeps the time of day too.
            m_nav->DailyRec()->SetDate(when);
            m_nav->SaveData(false);
            NavOnDataChange(dlDaily);
            RefreshDailyOverview();
            m_pages[0]->setCurrentWidget(m_dailyPage);
            m_pages[1]->setCurrentWidget(m_dailyTestPage);
            break;
        }
        case dlWeekly: {
            TVKWeeklyDateDialog dlg(this);
            dlg.CreateMode = true;
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            if (dlg.exec() != QDialog::Accepted)
                return;
            const double when = dlg.DateTime();
            if (!m_nav->NewWeekly(dayOf(when))) {
                showError(424, "Für diesen Zeitraum gibt es schon eine Prüfung. Es wurde keine neue angelegt.");
                return;
            }
            m_nav->WeeklyRec()->SetDate(when);
            m_nav->SaveData(false);
            NavOnDataChange(dlWeekly);
            RefreshWeeklyOverview();
            m_pages[0]->setCurrentWidget(m_weeklyPage);
            m_pages[2]->setCurrentWidget(m_weeklyTestPage);
            break;
        }
        default:
            return;   // the group is fixed in this window
        }
    });
}

void TVKMainForm::FollowDailyValues()
{
    const TVKDaily *daily = m_nav->DailyRec();
    if (!daily->IsValid() || !m_dailyMonth || !m_dailyOverview)
        return;
    // The month grid's copy of the test (or of its reference values) takes
    // what the pages hold; only a change is drawn again.
    const bool changed = m_dailyMonth->RefreshRecord(*daily) || m_dailyMonth->RefreshRecord(*m_nav->NomRec());
    m_dailyOverview->SetCurrentDate(daily->Date());
    if (changed) {
        m_dailyOverview->RecalcBounds();
        m_dailyOverview->update();
    }
}

void TVKMainForm::FillFilmKinds()
{
    if (!m_processorPage)
        return;
    m_processorPage->SetFilmKinds(QlReadFilmKinds(QStringLiteral("QuilDB"), LC ? LC->Language() : 1));
}

void TVKMainForm::RefreshDailyOverview()
{
    m_dailyMonth->RefreshData(m_nav.get());
    m_dailyOverview->RecalcBounds();
    m_dailyOverview->update();
}

void TVKMainForm::RefreshWeeklyOverview()
{
    m_weeklyYear->RefreshData(m_nav.get());
    m_weeklyOverview->RecalcBounds();
    m_weeklyOverview->update();
}

QString TVKMainForm::DeleteCaption(TVKDataLevel level) const
{
    return VKLText(DeleteTitle[level], de(DeleteGerman[level]));
}

void TVKMainForm::RecordsLoeschen(TVKDataLevel level)
{
    guarded("RecordsLoeschen", [&] {
        TVKDeleteDialog dlg(this);
        dlg.setWindowTitle(DeleteCaption(level));
        TVKRecordList records = m_nav->GetCurRangeList(level, false);
        for (const TVKDataRecord *record : std::as_const(records))
            dlg.AddItem(record->DisplayName(), record->ID());
        TVKNav::FreeRangeList(records);
        if (dlg.exec() == QDialog::Accepted) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            for (int32_t id : dlg.SelectedIDs()) {
                m_nav->DeleteRecord(level, id);
                if (level == dlDaily)
                    RefreshDailyOverview();
                else if (level == dlWeekly)
                    RefreshWeeklyOverview();
            }
            QApplication::restoreOverrideCursor();
        }
        // Also after Cancel: another window may have changed the level.
        m_nav->Refresh(level);
    });
}

void TVKMainForm::RecordUmbenennen(TVKDataLevel level)
{
    guarded("RecordUmbenennen", [&] {
        switch (level) {
        case dlGroup: {
            TVKGroupNameDialog dlg(this);
            dlg.SetName(m_nav->GroupRec()->Name());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->GroupRec()->SetName(dlg.Name());
            break;
        }
        case dlMammo: {
            TVKMammoNameDialog dlg(this);
            dlg.SetName(m_nav->MammoRec()->Name());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->MammoRec()->SetName(dlg.Name());
            break;
        }
        case dlNom: {
            TVKNomDateDialog dlg(this);
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetDate(m_nav->NomRec()->Date());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->NomRec()->SetDate(dlg.Date());
            break;
        }
        case dlDaily: {
            TVKDailyDateDialog dlg(this);
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            dlg.SetDateTime(m_nav->DailyRec()->Date());
            for (const auto &entw : m_nav->MammoRec()->EMList())
                dlg.AddProcessor(entw->DisplayName(), entw->ID());
            dlg.SelectProcessor(m_nav->DailyRec()->EntwMasch());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->DailyRec()->SetDate(dlg.DateTime());
            m_nav->DailyRec()->SetEntwMasch(dlg.ProcessorID());
            break;
        }
        case dlWeekly: {
            TVKWeeklyDateDialog dlg(this);
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            dlg.SetDateTime(m_nav->WeeklyRec()->Date());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->WeeklyRec()->SetDate(dlg.DateTime());
            break;
        }
        default:
            return;
        }
        m_nav->SaveData(false);
        NavOnDataChange(level);
        if (level == dlDaily) {
            RefreshDailyOverview();
            NavOnDataChange(dlWeekly);
        } else if (level == dlWeekly) {
            RefreshWeeklyOverview();
        }
    });
}

void TVKMainForm::Notizbearbeiten(TVKDataLevel level)
{
    guarded("Notizbearbeiten", [&] {
        TVKDataRecord *rec = m_nav->Record(level);
        if (!rec || !rec->IsValid())
            return;
        TVKNoteEditDialog dlg(this);
        dlg.setWindowTitle(subText(NoteTitle[level], NoteGerman[level], rec->DisplayName()));
        dlg.SetHeading(rec->DisplayName());
        dlg.SetText(editorText(rec->NoteText()));
        const int result = dlg.exec();
        if (result == QDialog::Accepted) {
            rec->SetNoteText(dlg.Text());
            m_nav->SaveData(false);
        } else if (result == VKResultNo) {
            // Written by the next autosave, as every other edit.
            rec->SetNoteText(QString());
        } else {
            return;
        }
        NavOnDataChange(level);
    });
}

void TVKMainForm::Artefaktebearbeiten()
{
    guarded("Artefaktebearbeiten", [&] {
        TVKDaily *daily = m_nav->DailyRec();
        if (!daily->IsValid())
            return;
        TVKArtefaktEditDialog dlg(this);
        dlg.setWindowTitle(subText(322, NoteGerman[dlDaily], daily->DisplayName()));
        dlg.SetHeading(daily->DisplayName());
        dlg.SetText(editorText(daily->ArtefakteText()));
        const int result = dlg.exec();
        if (result == QDialog::Accepted)
            daily->SetArtefakteText(dlg.Text());
        else if (result == VKResultNo)
            daily->SetArtefakteText(QString());
        else
            return;
        // No save here: the autosave writes it.
        NavOnDataChange(dlDaily);
    });
}

void TVKMainForm::SetDisplayedFeature(int32_t value)
{
    m_nav->MammoRec()->SetActFeat(value);
    m_listNav->MammoRec()->SetActFeat(value);
    QlQuery query(QStringLiteral("QuilDB"));
    // Changes nothing where the row does not exist: the choice then lasts
    // only while the window is open.
    query.setSql(QStringLiteral("update maconf set mintval=:ival: where mname=:name:"));
    query.setParam(0, value);
    query.setParam(1, QStringLiteral("actfeat"));
    query.execSql();
    NavOnDataChange(dlMammo);
    // The reference values and the daily features show the chosen pair.
    m_valuePages->SetNomValues();
    m_valuePages->SetDailyLabels();
}

void TVKMainForm::PrintDailyClick()
{
    guarded("FormblattTglicheberprfung1Click", [this] {
        m_nav->SaveData(false);
        VKPrintDaily(this, m_nav.get());
    });
}

void TVKMainForm::PrintWeeklyClick()
{
    guarded("FormblattWchentlicheberprfung1Click", [this] {
        m_nav->SaveData(false);
        VKPrintWeekly(this, m_nav.get());
    });
}

void TVKMainForm::PrintNotesClick()
{
    guarded("Notizenchronologisch1Click", [this] {
        m_nav->SaveData(false);
        VKPrintNotes(this, m_nav.get());
    });
}

// ---------------------------------------------------------------------------
// Saving

void TVKMainForm::Timer1Timer()
{
    if (m_busy)
        return;
    m_busy = true;
    // A failing save is reported while Busy is still set, so no timer event
    // starts another one behind the message; the autosave then goes on.
    guarded("Timer1Timer", [this] { m_nav->SaveData(false); });
    m_busy = false;
}

bool TVKMainForm::AutosaveActive() const
{
    return m_timer->isActive();
}

// ---------------------------------------------------------------------------
// Docking

void TVKMainForm::EndDock(QlDockPanel *panel)
{
    if (!panel || qobject_cast<TVKFloatForm *>(panel->window()))
        return;
    auto *floatForm = new TVKFloatForm(this);
    // The float window carries the caption of the page the panel came from.
    QString caption;
    for (QWidget *w = panel->parentWidget(); w && caption.isEmpty(); w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(w) >= 0)
                caption = tabs->tabText(tabs->indexOf(w));
    floatForm->setWindowTitle(caption.isEmpty() ? windowTitle() : caption);
    floatForm->setMinimumSize(panel->minimumSize());
    floatForm->Undock(panel, this);
    m_floatForms.append(floatForm);
    floatForm->show();
}

bool TVKMainForm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize && (watched == m_dailyTestPage || watched == m_refCurvesPage))
        ResizeCurves();
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (QlDockPanel *panel : std::as_const(m_dockPanels))
            if (panel->HandleBar() == watched) {
                EndDock(panel);
                return true;
            }
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------
// Window events and host messages

void TVKMainForm::sendToHost(intptr_t code, intptr_t param)
{
    VKSendToHost(code, param);
}

void TVKMainForm::FormActivate()
{
    m_active = true;
    sendToHost(HM_SHOW_DENSO_BUTTONS, 1);
    // Bit 1 import, bit 0 export: both, or the module's import would be
    // out of reach.
    sendToHost(HM_SET_EXCHANGE_MENUS, 3);
}

void TVKMainForm::FormDeactivate()
{
    m_active = false;
    sendToHost(HM_SHOW_DENSO_BUTTONS, 0);
    sendToHost(HM_SET_EXCHANGE_MENUS, 0);
}

bool TVKMainForm::IsDensityEdit(const QWidget *w) const
{
    static const QRegularExpression boxes(QStringLiteral(
        "^((StepEdit|MStufenEdit)([1-9]|1[0-9]|2[0-2])|(K10Edit|WK10Edit|MK10Edit)([1-9]|10)|ODEdit|OD20Edit|OD45Edit|"
        "OD65Edit|NomEdit(1|[3-9]|16|18)|MkEdit9|MkEdit11)$"));
    return w && isAncestorOf(w) && qobject_cast<const QLineEdit *>(w) && boxes.match(w->objectName()).hasMatch();
}

bool TVKMainForm::AssignScan(const TQlScanChoice &choice, const std::array<int, 22> &steps)
{
    // Through the boxes, so that their change handlers store the values; a
    // strip replaces steps 1 to 21, step 0 only with a base density read
    // before it.
    auto putSteps = [&](const QString &prefix) {
        for (int i = 1; i < 22; ++i)
            m_valuePages->Edit(prefix + QString::number(i + 1))->setText(DensToStr(steps[size_t(i)]));
        if (steps[0] > -1)
            m_valuePages->Edit(prefix + QLatin1Char('1'))->setText(DensToStr(steps[0]));
    };
    if (choice.Target == stReference) {
        m_nav->GotoID(dlMammo, choice.UnitID);
        putSteps(QStringLiteral("MStufenEdit"));
        m_pages[0]->setCurrentIndex(3);
        m_pages[3]->setCurrentIndex(1);
        return true;
    }
    SetDailyEdited();
    m_nav->GotoID(dlMammo, choice.UnitID);
    m_nav->GotoID(dlNom, choice.NomID);
    if (choice.Target == stNewDaily) {
        const int32_t processor = m_nav->MammoRec()->StdEntw();
        if (!m_nav->NewDaily(dayOf(choice.ActDate), processor)) {
            showError(424, "Für diesen Zeitraum gibt es schon eine Prüfung. Es wurde keine neue angelegt.");
            return false;
        }
        TVKDaily *daily = m_nav->DailyRec();
        daily->SetParentID(m_nav->NomRec()->ID());
        daily->SetDate(choice.ActDate);
        daily->SetEntwMasch(processor);
        m_nav->SaveData(false);
        NavOnDataChange(dlDaily);
    } else {
        m_nav->GotoID(dlDaily, choice.DailyID);
    }
    putSteps(QStringLiteral("StepEdit"));
    m_nav->SaveData(false);
    NavOnDataChange(dlDaily);
    if (choice.TransferToFilm) {
        // Best effort: the film-processing module's answer is not examined.
        TAddActDataRec rec{};
        rec.CombID = choice.FVConfID;
        rec.Date = choice.ActDate;
        for (int i = 0; i < 22; ++i)
            rec.Steps[i] = m_nav->DailyRec()->FVSteps().GetSteps(i);
        VKSendToFilmModule(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec), -1);
    }
    RefreshDailyOverview();
    m_pages[0]->setCurrentIndex(0);
    m_pages[1]->setCurrentIndex(0);
    return true;
}

void TVKMainForm::RunDailyTest()
{
    guarded("TglichePrfung1Click", [&] {
        TVKWizardLinks links;
        links.SetDensoTarget = [this](QWidget *target) { m_densoTarget = target; m_intake.DensoTarget = target; };
        links.DataStored = [this](int level) {
            NavOnDataChange(TVKDataLevel(level));
            RefreshDailyOverview();
        };
        // The wizard has no temperature of its own: the daily page's counts.
        if (QLineEdit *temp = m_valuePages->Edit(QStringLiteral("TempEdit")))
            links.Temp = VKTextToFloat(temp->text(), -1.0);
        if (VKRunDailyTest(this, m_nav.get(), links) == TVKDailyWizard::mrWeekly)
            RunWeeklyTest();
    });
}

void TVKMainForm::RunWeeklyTest()
{
    guarded("WchentlichePrfung1Click", [&] {
        TVKWizardLinks links;
        links.SetDensoTarget = [this](QWidget *target) { m_densoTarget = target; m_intake.DensoTarget = target; };
        links.DataStored = [this](int level) {
            NavOnDataChange(TVKDataLevel(level));
            RefreshWeeklyOverview();
        };
        VKRunWeeklyTest(this, m_nav.get(), links);
    });
}

void TVKMainForm::EditTolerances()
{
    guarded("Toleranzeneinstellen1Click", [&] {
        if (VKEditTolerances(this, *m_nav)) {
            m_listNav->ReadTols();
            NavOnDataChange(dlMammo);
        }
    });
}

void TVKMainForm::ChooseDisplayedFeature()
{
    guarded("Optionen1Click", [&] {
        if (!m_nav->MammoRec())
            return;
        int chosen = 0;
        if (VKChooseDisplayedFeature(this, m_nav->MammoRec()->ActFeat(), chosen))
            SetDisplayedFeature(chosen);
    });
}

bool TVKMainForm::event(QEvent *e)
{
    if (m_tearingDown)
        return QWidget::event(e);
    if (e->type() == TQlMessageEvent::eventType()) {
        auto *msg = static_cast<TQlMessageEvent *>(e);
        // While a test wizard is open, the densitometer's frames are its own;
        // else the window reads them.
        if (msg->message() == WM_DENSO) {
            guarded("WMDenso", [&] { m_intake.HandleEvent(*msg); });
            return true;
        }
        switch (msg->message()) {
        case WM_EXPORTDATA:
            guarded("WMExportData", [&] {
                const bool mail = msg->wParam() == 1;
                if (exportRunner) {
                    exportRunner(this, m_nav.get(), mail);
                    return;
                }
                TVKExportDialog dlg(this);
                dlg.SetSourceNav(m_nav.get());
                dlg.SetMailExport(mail);
                dlg.exec();
            });
            return true;
        case WM_IMPORTDATA:
            guarded("WMImportData", [&] {
                if (importRunner) {
                    importRunner(this, m_nav.get());
                    return;
                }
                TVKImportDialog dlg(this);
                dlg.SetSourceNav(m_nav.get());
                dlg.exec();
            });
            return true;
        case WM_FREEFLOATFORM: {
            auto *gone = reinterpret_cast<QWidget *>(msg->lParam());
            for (int i = m_floatForms.size() - 1; i >= 0; --i)
                if (m_floatForms.at(i) == gone)
                    m_floatForms.removeAt(i);
            return true;
        }
        default:
            break;
        }
    } else if (m_subWindow.isNull()) {
        // Outside an MDI area the window's own activation stands for the
        // child's.
        if (e->type() == QEvent::WindowActivate)
            FormActivate();
        else if (e->type() == QEvent::WindowDeactivate && m_active)
            FormDeactivate();
    }
    return QWidget::event(e);
}

void TVKMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    for (QTabWidget *tabs : m_pages)
        tabs->setCurrentIndex(0);
    guarded("FormShow", [this] {
        for (int level = dlGroup; level <= dlWeekly; ++level)
            NavOnDataChange(TVKDataLevel(level));
    });
    ResizeCurves();
}

void TVKMainForm::ResizeCurves()
{
    // The aluminium-wedge curves take half of their page.
    if (m_dailyAlCurve && m_dailyTestPage)
        m_dailyAlCurve->setFixedWidth(std::max(120, m_dailyTestPage->width() / 2));
    if (m_ref10Curve && m_refCurvesPage)
        m_ref10Curve->setFixedWidth(std::max(120, m_refCurvesPage->width() / 2));
}

void TVKMainForm::closeEvent(QCloseEvent *event)
{
    // No autosave may start once the window has decided to close.
    m_timer->stop();
    m_busy = true;
    guarded("FormCloseQuery", [this] { m_nav->SaveData(false); });
    m_busy = false;
    sendToHost(HM_SHOW_DENSO_BUTTONS, 0);
    m_active = false;
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

// ---------------------------------------------------------------------------
// Factory

TVKMainWindow *VKOpenMainForm(QWidget *owner)
{
    TVKMainForm *form = nullptr;
    try {
        form = new TVKMainForm;
    } catch (const QlException &e) {
        VKReportFailure(QStringLiteral("FunctionDispatcher"), e.message(), true);
        return nullptr;
    }
    if (QMdiArea *area = mdiAreaOf(owner)) {
        QMdiSubWindow *sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->windowTitle());
        form->SetSubWindow(sub);
        sub->showMaximized();
        area->setActiveSubWindow(sub);
    } else {
        form->setParent(owner, Qt::Window);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->showMaximized();
    }
    return form;
}
