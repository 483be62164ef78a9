// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkmainform.h"
#include "vkmainformparts.h"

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
#include "vkcollections.h"
#include "vkcurvefloat.h"
#include "vkgrids.h"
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

namespace Varm {

using namespace VKFormParts;

// Builds the child widgets of the main window: the level strips with their start buttons, the
// nested tab pages with dock panels and curve frames, the value pages, and the menus. Widgets get
// fixed object names, and these names are the link between the steps: buildValuePages looks up the
// dock panels that buildPages made, so it has to run after it. Records are read through the shared
// navigator m_nav. Edits in the value pages come back through callbacks that redraw curves and
// overviews, while a change of tab goes through PageShown, which saves pending edits.
TQlDockPanel *TVKMainForm::dockPanel(const char *name, QWidget *home)
{
    auto *panel = new TQlDockPanel(home);
    panel->setObjectName(QString::fromLatin1(name));
    // With the filter installed, the bar's events pass through this form's eventFilter before the
    // bar handles them.
    panel->HandleBar()->installEventFilter(this);
    panel->HandleBar()->setToolTip(de("Doppelklick: Fenster lösen"));
    // This registers the panel with the form but puts it into no layout; the caller of dockPanel
    // still has to do that.
    AddDockPanel(panel);
    return panel;
}

// Stacks the five level strips and, beneath them, three buttons in one grid. The given panel must
// already have a layout, since the inner widget is added to it without a check.
void TVKMainForm::buildNavigator(QWidget *panel)
{
    auto *inner = new QWidget(panel);
    inner->setObjectName(QStringLiteral("Panel1innen"));
    panel->layout()->addWidget(inner);
    auto *grid = new QGridLayout(inner);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(1);
    // The table and the hooks hold lambdas that capture this form and read m_nav when they are
    // called, so both must stay alive as long as the strips can call them.
    m_levels = new TQlLevelWindow(this, m_nav.get(), LevelTable(), LevelHooks());
    m_levels->BuildStrips(inner, grid, TQlLevelWindow::slStackedWide);
    // An explicit minimum width takes the place of a widget's own minimum size hint in a Qt
    // layout, so the lists may shrink to 60 pixels but no further.
    for (int level = dlGroup; level <= dlWeekly; ++level)
        m_levels->List(level)->setMinimumWidth(60);
    m_artefaktButton = new QPushButton(de("Artefakte"), inner);
    m_artefaktButton->setObjectName(QStringLiteral("DailyBtnArtefakt"));
    m_artefaktButton->setProperty("tag", 429);
    connect(m_artefaktButton, &QPushButton::clicked, this, [this] { Artefaktebearbeiten(); });
    // The buttons use the fixed rows 15 to 17, which have to lie below the rows that BuildStrips
    // fills. A column span of -1 reaches to the grid's right edge, however many columns the strips
    // use.
    grid->addWidget(m_artefaktButton, 15, 0, 1, -1);
    // The test wizards start here (they refuse without reference values).
    auto *dailyStart = new QPushButton(de("Start >>"), inner);
    dailyStart->setObjectName(QStringLiteral("DailyStartBtn"));
    dailyStart->setProperty("tag", 504);
    connect(dailyStart, &QPushButton::clicked, this, [this] { RunDailyTest(); });
    // The button is kept in a member because NavOnDataChange enables it only while the current
    // reference values are valid.
    m_dailyStart = dailyStart;
    auto *weeklyStart = new QPushButton(de("Start >>"), inner);
    weeklyStart->setObjectName(QStringLiteral("WeeklyStartBtn"));
    weeklyStart->setProperty("tag", 504);
    connect(weeklyStart, &QPushButton::clicked, this, [this] { RunWeeklyTest(); });
    m_weeklyStart = weeklyStart;
    grid->addWidget(dailyStart, 16, 0, 1, -1);
    grid->addWidget(weeklyStart, 17, 0, 1, -1);
    // The empty row below the buttons takes up spare height, so the buttons are not spread apart
    // when the window is tall.
    grid->setRowStretch(18, 1);
}

// Builds the tabs in two stages: m_pages[0] holds the main pages, and m_pages[1], [2] and [3] are
// the inner tabs of the daily, weekly and unit pages. Other methods address them by these indices,
// so the numbering must not change on its own. The month and year collections must exist
// beforehand, because their pointers are handed to the overviews here.
void TVKMainForm::buildPages()
{
    m_pages[0] = pageControl(this, "PageControl1");
    // "Täglich": the current daily test and the month overview.
    m_dailyPage = page(m_pages[0], "TabSheet1", 7, "Täglich");
    m_pages[1] = pageControl(m_dailyPage, "PageControl2");
    m_pages[1]->setDocumentMode(true);   // the flat-button look
    m_dailyPage->layout()->addWidget(m_pages[1]);
    m_dailyTestPage = page(m_pages[1], "TabSheet5", 8, "Tagesmessung");
    TQlDockPanel *values = dockPanel("DockPanel8", m_dailyTestPage);
    // The value panel may be squeezed to 40 pixels, which leaves the height to the curves below
    // when the window is low.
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
    // Only the step curve has a stretch factor, so extra width goes to it while the wedge curve
    // beside it stays near its preferred width.
    curveRow->addWidget(m_dailyCurve, 1);
    m_dailyTestPage->layout()->addWidget(curves);
    // Index 1 is the curve widget, because the value panel was added first as index 0. Adding
    // anything before it would move the stretch to the wrong item. The cast holds because page()
    // gives each page a QVBoxLayout.
    static_cast<QVBoxLayout *>(m_dailyTestPage->layout())->setStretch(1, 1);
    m_dailyTestPage->installEventFilter(this);
    m_dailyViewPage = page(m_pages[1], "TabSheet8", 17, "Übersicht");
    m_betrLabel = new QLabel(m_dailyViewPage);
    m_betrLabel->setObjectName(QStringLiteral("DailyBetrLabel"));
    // An empty part of the address still keeps its line in the label, since join() does not skip
    // empty entries.
    m_betrLabel->setText(QStringList{InstName, InstAddr1, InstAddr2, InstAddr3}.join(QLatin1Char('\n')));
    auto *header = new QWidget(m_dailyViewPage);
    header->setObjectName(QStringLiteral("Panel8"));
    header->setVisible(false);
    m_dailyViewPage->layout()->addWidget(header);
    m_dailyViewPage->layout()->addWidget(m_betrLabel);
    TQlDockPanel *dailyGrid = dockPanel("DockPanel2", m_dailyViewPage);
    m_dailyViewPage->layout()->addWidget(dailyGrid);
    m_dailyOverview = new TVKDailyOverviewFrame(dailyGrid->ClientArea());
    m_dailyOverview->setObjectName(QStringLiteral("DailyOverview"));
    // The frame gets a plain pointer, and the form keeps ownership of the collection.
    // RefreshDailyOverview refills this same object, so no new SetData is needed after a refresh.
    m_dailyOverview->SetData(m_dailyMonth.get());
    dailyGrid->ClientArea()->layout()->addWidget(m_dailyOverview);

    // "Wöchentlich": the current weekly test and the year overview.
    m_weeklyPage = page(m_pages[0], "TabSheet2", 18, "Wöchentlich");
    m_pages[2] = pageControl(m_weeklyPage, "PageControl3");
    m_pages[2]->setDocumentMode(true);
    m_weeklyPage->layout()->addWidget(m_pages[2]);
    m_weeklyTestPage = page(m_pages[2], "TabSheet6", 19, "Wochenmessung");
    TQlDockPanel *weekly = dockPanel("DockPanel6", m_weeklyTestPage);
    m_weeklyTestPage->layout()->addWidget(weekly);
    m_weeklyAlCurve = new TVKAlukeilKurveFrame(weekly->ClientArea());
    m_weeklyAlCurve->setObjectName(QStringLiteral("WeeklyAlKurve"));
    weekly->ClientArea()->layout()->addWidget(m_weeklyAlCurve);
    m_weeklyViewPage = page(m_pages[2], "TabSheet9", 45, "Übersicht");
    TQlDockPanel *weeklyGrid = dockPanel("DockPanel9", m_weeklyViewPage);
    m_weeklyViewPage->layout()->addWidget(weeklyGrid);
    m_weeklyOverview = new TVKWeeklyOverviewFrame(weeklyGrid->ClientArea());
    m_weeklyOverview->setObjectName(QStringLiteral("WeeklyOverview"));
    // As with the month grid, the year collection stays the form's own and is refilled in place by
    // RefreshWeeklyOverview.
    m_weeklyOverview->SetData(m_weeklyYear.get());
    weeklyGrid->ClientArea()->layout()->addWidget(m_weeklyOverview);

    // "Bezugswerte".
    m_nomPage = page(m_pages[0], "TabSheet3", 46, "Bezugswerte");
    // The panel is left empty here; buildValuePages finds it by its name and puts the page of
    // reference values into it.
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
    TQlDockPanel *refPanel = dockPanel("DockPanel7", m_refCurvesPage);
    m_refCurvesPage->layout()->addWidget(refPanel);
    // The row is created without a parent; addLayout below takes ownership of it. It needs the
    // client area to have a box layout. The unit's values are later inserted at index 0 and so
    // come to stand above this row.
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
    TQlDockPanel *processorPanel = dockPanel("DockPanel4", processors);
    processors->layout()->addWidget(processorPanel);
    m_processorPage = new TVKProcessorPage(m_nav.get(), processorPanel->ClientArea());
    processorPanel->ClientArea()->layout()->addWidget(m_processorPage);
    // A processor added, removed or renamed shows in the unit's lists of
    // processors on the other pages.
    connect(m_processorPage, &TVKProcessorPage::UnitReloaded, this, [this] {
        // The pointer is read when the signal arrives, not when it is connected. It is filled only
        // by buildValuePages, so the check covers signals that come earlier.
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
            // The activated signal comes from a choice by the user, not from an index set by code.
            // After refilling the list, NavOnDataChange therefore calls UpdateFVNomButton itself.
            if (m_valuePages)
                m_valuePages->UpdateFVNomButton();
        });
    // The buttons are found by object name; if a name is not there, its connection is simply left
    // out. Qt runs slots in the order of connection, so this update comes after any slot the
    // processor page connected in its constructor.
    for (const char *name : {"Button3", "Button4"})
        if (auto *button = m_processorPage->findChild<QPushButton *>(QString::fromLatin1(name)))
            connect(button, &QPushButton::clicked, this, [this] {
                if (m_valuePages)
                    m_valuePages->UpdateFVNomButton();
            });
    // FillFilmKinds returns at once without a processor page, so it has to come after
    // m_processorPage is set.
    FillFilmKinds();

    // The curve frames' own dock panels float like the others.
    for (TQlWedgeCurveFrame *frame : std::initializer_list<TQlWedgeCurveFrame *>{
             m_dailyCurve, m_dailyAlCurve, m_weeklyAlCurve, m_ref21Curve, m_ref10Curve})
        if (frame->DockPanel1) {
            // These panels were made by the frames themselves and not by dockPanel(), so they get
            // neither the event filter nor the tooltip here. A frame without a panel is passed
            // over.
            AddDockPanel(frame->DockPanel1);
        }

    // This comes last on purpose of order: the first tab added to a QTabWidget becomes current and
    // emits currentChanged, which would otherwise run PageShown and NavOnDataChange on a
    // half-built window.
    for (QTabWidget *tabs : m_pages)
        connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int index) {
            guarded("PageChange", [&] {
                // With no tab left the index is -1 and widget() gives null, which matches none of
                // the pages PageShown compares with, so nothing is saved.
                PageShown(tabs->widget(index));
                // Only a change of the main tabs shows the daily record again, and only after
                // PageShown has had its chance to save pending edits.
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
    // QScrollArea limits its own size hint, so a tall page would never ask for its full height.
    // Here the page's hint is taken whole, plus the frame on both sides: a frame width of 1 and a
    // page of 300 x 900 give 302 x 902.
    QSize sizeHint() const override
    {
        const int f = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
    }
};

// Wraps a page in a frameless scroll area. setWidget makes the area the page's parent and owner,
// and the resizable flag lets the page grow with the area instead of keeping its own size.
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

// Creates the value pages, wires their callbacks to the form and moves each page into its dock
// panel.
void TVKMainForm::buildValuePages()
{
    m_valuePages = new TVKValuePages(this);
    m_valuePages->SetNav(m_nav.get());
    m_valuePages->SetBusyQuery([this] { return Saving(); });
    m_valuePages->SetOnDailyEdited([this] {
        SetDailyEdited();
        // The month grid shows the typed value once the handler has stored it.
        if (!m_dailyFollowPending) {
            // The flag gathers edits: if several values change before the event loop gets to run,
            // only the first queues a call, and the grid is brought up to date once for them
            // together.
            m_dailyFollowPending = true;
            QMetaObject::invokeMethod(this, [this] {
                // The flag is cleared before the work starts, so an edit made meanwhile can queue
                // the next call, and a failure inside guarded() cannot leave it set and block
                // later updates.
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
            // Reached only when values were really fetched. The page and both overviews show
            // reference values, so they are renewed together.
            m_valuePages->SetNomValues();
            RefreshDailyOverview();
            RefreshWeeklyOverview();
        });
    });
    // The names must match those given to dockPanel() in buildPages. A page whose panel is not
    // found is skipped by the loop below and stays without a place.
    const std::pair<const char *, QWidget *> places[] = {{"DockPanel8", m_valuePages->DailyPage()},
                                                         {"DockPanel6", m_valuePages->WeeklyPage()},
                                                         {"DockPanel5", m_valuePages->NomPage()},
                                                         {"DockPanel3", m_valuePages->MammoPage()},
                                                         {"DockPanel7", m_valuePages->RefPage()}};
    for (const auto &[name, page] : places) {
        if (TQlDockPanel *panel = findChild<TQlDockPanel *>(QLatin1String(name))) {
                // The values stand above a panel's curves.
                // In a low window the values scroll rather than push the
                // window's lower part out of sight.
                QScrollArea *area = scrolling(page, panel->ClientArea());
                // DockPanel6 and DockPanel7 already hold curves at this point, so index 0 matters
                // there; appending would put the values underneath. A layout that is not a box has
                // no such position and just takes the area at its end.
                if (auto *box = qobject_cast<QBoxLayout *>(panel->ClientArea()->layout()))
                    box->insertWidget(0, area);
                else
                    panel->ClientArea()->layout()->addWidget(area);
            }
    }
}

// Reloads the main curves of five frames from the current records, whichever value was changed,
// then renews the comparison curves of the two daily frames. Unlike NavOnDataChange it passes no
// titles with the main curves, as the records themselves have not changed.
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
    // Curve 0 is the unit's reference. It is removed before being added again; otherwise every
    // edit would leave one more copy of it in the frame.
    m_dailyCurve->DeleteCurve(0);
    m_dailyCurve->AddCurve(mammo->Ref21(), title);
    m_dailyAlCurve->DeleteCurve(0);
    m_dailyAlCurve->AddCurve(mammo->Ref10(), title);
}

// Joins the unit's name and the reference note with one space: a unit "Raum 1" gives "Raum 1
// (Referenz)" with the German text.
QString TVKMainForm::RefCurveTitle() const
{
    return m_nav->MammoRec()->DisplayName() + QLatin1Char(' ') + VKLText(283, de("(Referenz)"));
}

// Makes the print and mammography menus as children of this form. They are not inserted into a
// menu bar here, only published through a property at the end.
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
    // In a menu bar or parent menu it is the menu's action that appears, not the menu itself, so
    // code walking over actions needs the tag there too.
    m_printMenu->menuAction()->setProperty("tag", 112);
    m_printMenu->setProperty("groupIndex", 5);
    // The three print slots bring their own guard and save pending edits before they print.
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
    // Kept so that NavOnDataChange can disable the action without valid reference values. A
    // disabled action does not answer its shortcut either, so Ctrl+T is covered as well.
    m_dailyAction = daily;
    QAction *weekly = item(m_mammoMenu, "WchentlichePrfung1", 119, "Wöchentliche Prüfung ...");
    weekly->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(weekly, &QAction::triggered, this, [this] { RunWeeklyTest(); });
    m_weeklyAction = weekly;

    // The menus are passed as QObject pointers, so a reader of the property has to cast them back
    // to QMenu. Ownership stays with this form.
    setProperty("moduleMenus", QVariantList{QVariant::fromValue<QObject *>(m_printMenu),
                                            QVariant::fromValue<QObject *>(m_mammoMenu)});

}

} // namespace Varm
