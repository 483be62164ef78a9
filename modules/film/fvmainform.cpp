// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvmainform.h"
#include "qllangwidgets.h"

#include "fvmainformtexts.h"

#include "fvcurve.h"
#include "fvdensointake.h"
#include "fvscandialog.h"
#include "fveditdialogs.h"
#include "fvexportdialog.h"
#include "fvimportdialog.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvselectdialogs.h"
#include "fvtrendchart.h"
#include "fvvaluepages.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qldockpanel.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Korv {

namespace {

TKorveltForm::TExportRunner exportRunner;
TKorveltForm::TImportRunner importRunner;

} // namespace

using namespace FVMainFormTexts;

// ---------------------------------------------------------------------------

void TKorveltForm::SetExportRunner(TExportRunner runner)
{
    exportRunner = std::move(runner);
}

void TKorveltForm::SetImportRunner(TImportRunner runner)
{
    importRunner = std::move(runner);
}

bool TKorveltForm::EnsureGroup(const QString &dbName)
{
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select count(*) from \"fvgroup.db\" where GrpDeleted=0"));
    query.open();
    const int count = query.isEmpty() ? 0 : query.field(0).asInteger();
    query.close();
    if (count > 0)
        return false;
    TFVNav nav(dbName);
    return FVNewGroup(nav, QStringLiteral("Quillane"));
}

TKorveltForm::TKorveltForm(QWidget *parent)
    // Both import and export apply while this window is active: what
    // another installation exported comes in through here.
    : TQlModuleMainForm(
          3, true, LC, [](intptr_t code, intptr_t param) { KorveltContext.SendToHost(code, param); },
          FVMainFormTexts::reportFailure, parent)
{
    setObjectName(QStringLiteral("KorveltForm"));
    setProperty("tag", 1);
    setWindowTitle(de("Filmverarbeitung"));

    EnsureGroup(QStringLiteral("Quil3"));
    try {
        LoadConfigGlobals(QStringLiteral("QuilDB"));
    } catch (const QlException &e) {
        // Missing institution values must not keep the window closed.
        FVReportFailure(QStringLiteral("TKorveltForm"), e.message(), false);
    }
    ReadGraphSettings();

    m_nav = std::make_unique<TFVNav>(QStringLiteral("QuilDB"));
    // The window never asks: every pending change is saved.
    m_nav->SetOnSaveConfirmation([](TFVNav *) { return scSave; });
    // A save that fails names the record by its level and date.
    m_nav->SetLevelNames([](int level) {
        switch (level) {
        case dlGroup: return GetLText(3);
        case dlComb: return GetLText(4);
        case dlNom: return GetLText(5);
        case dlAct: return GetLText(61);
        case dlSingle: return GetLText(7);
        default: return QString();
        }
    });
    m_nav->SetOnDataChange([this](TFVNav *, TFVDataLevel level) { NavOnDataChange(level); });
    m_nav->SetAfterPost([this](TFVNav *, TFVDataLevel level) { NavAfterPost(level); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *navigator = new QWidget;
    navigator->setObjectName(QStringLiteral("Panel1innen"));
    buildNavigator(navigator);
    TQlDockPanel *panel1 = dockPanel("Panel1", 2, QStringLiteral("Navigator"), navigator);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(panel1->parentWidget());
    buildPages();
    splitter->addWidget(m_valuePages);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    m_intake = new TFVDensoIntake(this, m_nav.get(), this);
    m_intake->SetChooseFn(&FVChooseScan);
    m_intake->SetProposalFn([this] {
        QWidget *current = m_pages1->currentWidget();
        if (current == m_valuePages->CombPage())
            return smComb;
        if (current == m_valuePages->SinglePage())
            return smNewSingle;
        return smNewAct;
    });
    m_intake->SetAssignedFn([this](TFVScanMode mode) {
        m_valuePages->ShowData(*m_nav);
        for (int level = dlComb; level <= dlSingle; ++level)
            ShowCurves(TFVDataLevel(level));
        UpdateCommands();
        QWidget *page = m_valuePages->ActPage();
        if (mode == smComb) {
            page = m_valuePages->CombPage();
        } else if (mode == smNewSingle || mode == smSingle) {
            // The single measurement just stored is shown on its own page,
            // which the window otherwise keeps out of the way.
            page = m_valuePages->SinglePage();
            m_pages1->setTabVisible(m_pages1->indexOf(page), true);
        }
        m_pages1->setCurrentWidget(page);
        ShowStatus(FVLText(1761, de("Densitometer: Stufenwerte gespeichert")));
    });
    m_intake->SetLastDensityFn([this](int hundredths) { return LastDensity(hundredths); });
    connect(m_intake, &TFVDensoIntake::FrameReceived, this,
            [this] { ShowStatus(FVLText(1762, de("Densitometer: Daten empfangen"))); });
    connect(m_intake, &TFVDensoIntake::FrameRejected, this,
            [this] { ShowStatus(FVLText(1763, de("Densitometer: Daten verworfen"))); });
    buildMenus();
}

TKorveltForm::~TKorveltForm()
{
    if (KorveltForm == this)
        KorveltForm = nullptr;
    if (m_generalTable)
        delete m_generalTable.data();
    // The navigator settles what is still pending when it goes.
    m_nav->SetOnDataChange({});
    m_nav->SetAfterPost({});
    m_valuePages->SetNav(nullptr);
    m_intake->SetNav(nullptr);
}

void TKorveltForm::buildNavigator(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(2);
    m_levels = new TQlLevelWindow(this, m_nav.get(), LevelTable(), LevelHooks());
    m_levels->BuildStrips(panel, grid, TQlLevelWindow::slRows);
    for (int level = dlGroup; level <= dlSingle; ++level)
        m_levels->List(level)->setMinimumWidth(260);
}

void TKorveltForm::buildPages()
{
    // The value pages bring the page control: "Meßwerte", "Bezugswerte",
    // "Verlaufsgrafik", "Konfiguration" and "Einzelmessung".
    m_valuePages = new TFVValuePages(this);
    m_pages1 = m_valuePages->PageControl();

    // The step curves of the measurement, of the configuration's reference
    // measurement and of the single measurement, each beside its values in
    // a panel of its own that can float.
    auto curve = [this](QWidget *page, const char *frameName, const char *panelName, int tag,
                        const char *caption) {
        auto *frame = new TStufenKurveFrame;
        frame->setObjectName(QString::fromLatin1(frameName));
        frame->setMinimumSize(260, 220);
        frame->SetSourceNav(m_nav.get());
        TQlDockPanel *panel = dockPanel(panelName, tag, de(caption), frame);
        if (QLayout *l = page->layout())
            l->addWidget(panel->parentWidget());
        return frame;
    };
    m_actCurve = curve(m_valuePages->ActCurvePage(), "ActCurveFrame", "ActCurvePanel", 24, "Stufenkurve");
    m_combCurve = curve(m_valuePages->CombCurvePage(), "CombCurveFrame", "CombCurvePanel", 58, "Referenzkurve");
    m_singleCurve =
        curve(m_valuePages->SingleCurvePage(), "SingleCurveFrame", "SingleCurvePanel", 68, "Stufenkurve");

    connect(m_valuePages, &TFVValuePages::CalcNomClicked, this, [this] { BezugswerteErmittelnClick(); });
    // An edit on a page: the navigator row shows the new name, the step
    // curve the new densities.
    connect(m_valuePages, &TFVValuePages::RecordEdited, this, [this](TFVDataLevel level) {
        if (m_nav->Record(level)->IsValid())
            m_levels->ShowCurrent(level);
        ShowCurves(level);
    });
    m_pages1->setCurrentIndex(0);
}

void TKorveltForm::buildMenus()
{
    auto item = [this](QMenu *menu, const char *name, int tag, const char *german, auto slot) {
        QAction *a = menu->addAction(de(german));
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("tag", tag);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    m_printMenu = new QMenu(de("&Drucken"), this);
    m_printMenu->setObjectName(QStringLiteral("Drucken1"));
    m_printMenu->setProperty("tag", 70);
    m_printMenu->setProperty("groupIndex", 5);
    item(m_printMenu, "Kurvenvergleich1", 1764, "&Kurvenvergleich", [this] { KurvenvergleichClick(); });
    item(m_printMenu, "Einzelmessung1", 1765, "&Einzelmessung", [this] { EinzelmessungClick(); });
    item(m_printMenu, "Tabelle1", 1766, "&Tabelle", [this] { TabelleClick(); });
    item(m_printMenu, "Verlaufsgrafik1", 1767, "&Verlaufsgrafik", [this] { VerlaufsgrafikClick(); });
    item(m_printMenu, "VollstndigeDaten1", 1768, "V&ollständige Daten", [this] { VollstaendigeDatenClick(); });
    item(m_printMenu, "Monatsausdruck1", 72, "&Monatsausdruck", [this] { MonatsausdruckClick(); });
    m_printMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    item(m_printMenu, "BerrechnungderBezugswerte1", 77, "&Berrechnung der Bezugswerte",
         [this] { BerechnungDerBezugswerteClick(); });
    connect(m_printMenu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

    m_filmMenu = new QMenu(de("&Filmverarbeitung"), this);
    m_filmMenu->setObjectName(QStringLiteral("Filmverarbeitung1"));
    m_filmMenu->setProperty("tag", 78);
    m_filmMenu->setProperty("groupIndex", 15);
    item(m_filmMenu, "Berechnungsoptionen1", 79, "&Berechnungsoptionen", [this] { BerechnungsoptionenClick(); });
    item(m_filmMenu, "Darstellungsoptionen1", 80, "Darstellungsoptionen", [this] { DarstellungsoptionenClick(); });
    item(m_filmMenu, "AllgemeineTabelle1", 1769, "&Allgemeine Tabelle", [this] { AllgemeineTabelleClick(); });
    m_filmMenu->addSeparator()->setObjectName(QStringLiteral("N3"));
    QAction *read = item(m_filmMenu, "Stufenwerteeinlesen1", 81, "&Stufenwerte einlesen",
                         [this] { guarded("Stufenwerteeinlesen1Click", [this] { m_intake->RequestSteps(); }); });
    read->setShortcut(Qt::Key_F4);
    QAction *single = item(m_filmMenu, "EinzelnenStufenwerteinlesen1", 82, "&Einzelnen Stufenwert einlesen",
                           [this] { guarded("EinzelnenStufenwerteinlesen1Click", [this] { m_intake->RequestLastDensity(); }); });
    single->setShortcut(Qt::Key_F5);

    setProperty("moduleMenus", QVariantList{QVariant::fromValue<QObject *>(m_printMenu),
                                            QVariant::fromValue<QObject *>(m_filmMenu)});
}

TQlDockPanel *TKorveltForm::dockPanel(const char *name, int floatingTag, const QString &caption, QWidget *content)
{
    // The panel sits alone in a site of its own: that is the place it
    // leaves when it floats and comes back to, whatever layout holds the
    // site.
    auto *site = new QWidget;
    site->setObjectName(QString::fromLatin1(name) + QStringLiteral("Site"));
    auto *box = new QVBoxLayout(site);
    box->setContentsMargins(0, 0, 0, 0);
    auto *panel = new TQlDockPanel(site);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setProperty("floatingTag", floatingTag);
    panel->setProperty("floatingCaption", caption);
    panel->ClientArea()->layout()->addWidget(content);
    panel->HandleBar()->installEventFilter(this);
    panel->HandleBar()->setToolTip(FVLText(1760, de("Doppelklick: Fenster lösen")));
    box->addWidget(panel);
    m_dockPanels.append(panel);
    return panel;
}

QWidget *TKorveltForm::EndDock(TQlDockPanel *panel)
{
    if (!panel || !m_dockPanels.contains(panel) || qobject_cast<TFVFloatForm *>(panel->window()))
        return nullptr;
    QWidget *site = panel->parentWidget();
    // The floating window opens where the panel stood.
    const QPoint at = panel->mapToGlobal(QPoint(0, 0));
    auto *floatForm = new TFVFloatForm(this);
    floatForm->setWindowTitle(FVLText(panel->property("floatingTag").toInt(),
                                      panel->property("floatingCaption").toString()));
    floatForm->SetPanel(panel, this);
    panel->SetShowHandle(false);
    // The empty site gives its room to the rest of the page.
    if (site)
        site->hide();
    m_floatForms.append(floatForm);
    floatForm->move(at);
    floatForm->show();
    return floatForm;
}

bool TKorveltForm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        for (TQlDockPanel *panel : std::as_const(m_dockPanels))
            if (panel->HandleBar() == watched) {
                EndDock(panel);
                return true;
            }
    }
    return TQlModuleMainForm::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------
// TFVMainWindow

QWidget *TKorveltForm::Window()
{
    return Frame();
}

void TKorveltForm::Translate()
{
    FVTranslate(this);
    m_valuePages->Translate();
    if (LC && LC->Count() > 0) {
        QlTranslateMenu(*LC, m_printMenu);
        QlTranslateMenu(*LC, m_filmMenu);
    }
    // The menus' own titles are not among their items.
    m_printMenu->setTitle(FVLText(70, de("&Drucken")));
    m_filmMenu->setTitle(FVLText(78, de("&Filmverarbeitung")));
    for (TQlDockPanel *panel : std::as_const(m_dockPanels))
        panel->HandleBar()->setToolTip(FVLText(1760, de("Doppelklick: Fenster lösen")));
    // A floating panel is no longer among the window's children.
    for (QWidget *w : std::as_const(m_floatForms)) {
        auto *floatForm = qobject_cast<TFVFloatForm *>(w);
        if (!floatForm)
            continue;
        floatForm->Translate();
        if (QWidget *panel = floatForm->Panel())
            floatForm->setWindowTitle(FVLText(panel->property("floatingTag").toInt(),
                                              panel->property("floatingCaption").toString()));
    }
    if (SubWindow())
        SubWindow()->setWindowTitle(windowTitle());
}

void TKorveltForm::ShowValues()
{
    m_valuePages->ShowData(*m_nav);
}

void TKorveltForm::HostAppWMSize(int32_t sizeType)
{
    // The trend charts re-align on restore and maximise; nothing to do for
    // a minimised host.
    if (sizeType == 0 || sizeType == 2)
        m_valuePages->TrendChart()->LayoutCharts();
}

void TKorveltForm::GotoActRec(int32_t combId, int32_t actId)
{
    guarded("GotoActRec", [&] {
        SaveNow();
        const int32_t group = GroupOfComb(combId);
        if (group <= 0)
            return;   // the configuration is gone: stay where we are
        m_nav->GotoID(dlGroup, group);
        m_nav->GotoID(dlComb, combId);
        m_nav->GotoID(dlAct, actId);
    });
}

void TKorveltForm::InstituteChanged()
{
    guarded("InstituteChanged", [] { LoadConfigGlobals(QStringLiteral("QuilDB")); });
}

// ---------------------------------------------------------------------------
// Saving

void TKorveltForm::SaveNow()
{
    m_valuePages->SetFrozen(true);
    try {
        m_nav->SaveData(false);
    } catch (...) {
        m_valuePages->SetFrozen(false);
        throw;
    }
    m_valuePages->SetFrozen(false);
}

void TKorveltForm::SaveAll()
{
    SaveNow();
}

bool TKorveltForm::AutosaveActive() const
{
    return AutosaveTimer()->isActive();
}

// ---------------------------------------------------------------------------
// Window events and host messages

void TKorveltForm::ShowStatus(const QString &text)
{
    // The host's status bar when the window sits in its MDI area.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            main->statusBar()->showMessage(text, 10000);
            break;
        }
    setProperty("statusText", text);
}

bool TKorveltForm::LastDensity(int hundredths)
{
    // The reading goes into the focused density box of this window (or of
    // one of its floating panels), then the focus moves on as a tab would.
    auto *edit = qobject_cast<TDensityEdit *>(QApplication::focusWidget());
    if (!edit || edit->isReadOnly() || !edit->isEnabled())
        return false;
    bool ours = isAncestorOf(edit);
    for (QWidget *floatForm : std::as_const(m_floatForms))
        ours = ours || floatForm->isAncestorOf(edit);
    if (!ours)
        return false;
    // Into the record; the box shows what the record took.
    m_valuePages->Enter(edit->objectName(), hundredths);
    for (QWidget *w = edit->nextInFocusChain(); w && w != edit; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

void TKorveltForm::WMExportData(intptr_t target)
{
    guarded("WMExportData", [&] {
        SaveNow();
        const bool mail = target == 1;
        const int32_t group = m_nav->GroupID();
        const int32_t comb = m_nav->CombID();
        if (exportRunner)
            exportRunner(this, mail, group, comb);
        else
            FVExecExportDialog(this, mail, group, comb);
    });
}

void TKorveltForm::WMImportData()
{
    guarded("WMImportData", [&] {
        SaveNow();
        int32_t imported = -1;
        const int result = importRunner ? importRunner(this, m_nav->GroupID(), &imported)
                                        : FVExecImportDialog(this, m_nav->GroupID(), &imported);
        if (result != QDialog::Accepted)
            return;
        // The window shows what was imported, with every group in reach.
        m_nav->Refresh(dlGroup);
        if (imported >= 0)
            m_nav->GotoID(dlGroup, imported);
    });
}

bool TKorveltForm::HandleMessage(TQlMessageEvent &msg)
{
    switch (msg.message()) {
    case WM_EXPORTDATA:
        WMExportData(msg.wParam());
        return true;
    case WM_IMPORTDATA:
        WMImportData();
        return true;
    case WM_DENSO:
        guarded("WMDenso", [&] { m_intake->HandleDensoEvent(msg); });
        return true;
    default:
        return false;
    }
}

bool TKorveltForm::event(QEvent *e)
{
    if (e->type() == TQlMessageEvent::eventType()
        && static_cast<TQlMessageEvent *>(e)->message() == WM_FREEFLOATFORM) {
        // The module's panels float in windows of their own kind, which
        // leave an empty site behind: every panel that is home again shows
        // its handle and its site.
        m_floatForms.removeAll(reinterpret_cast<QWidget *>(static_cast<TQlMessageEvent *>(e)->lParam()));
        for (TQlDockPanel *panel : std::as_const(m_dockPanels))
            if (!qobject_cast<TFVFloatForm *>(panel->window()) && panel->parentWidget()) {
                panel->SetShowHandle(true);
                panel->parentWidget()->show();
            }
        return true;
    }
    return TQlModuleMainForm::event(e);
}

void TKorveltForm::showEvent(QShowEvent *event)
{
    TQlModuleMainForm::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    guarded("FormShow", [this] {
        m_valuePages->ShowData(*m_nav);
        for (int level = dlGroup; level <= dlSingle; ++level)
            NavOnDataChange(TFVDataLevel(level));
        m_valuePages->TrendChart()->FillChartGraphs(*m_nav);
        m_valuePages->TrendChart()->LayoutCharts();
    });
    Translate();
}

void TKorveltForm::closeEvent(QCloseEvent *event)
{
    AutosaveTimer()->stop();
    // Unlike the shared frame's, this window's close is always allowed: what
    // is pending is written first, and a failure is reported.
    SaveGuarded(QStringLiteral("FormCloseQuery"));
    // Without the window nothing would answer the host's exchange commands.
    FormDeactivate();
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

// ---------------------------------------------------------------------------
// Factory

TFVMainWindow *FVOpenKorveltForm(QWidget *owner)
{
    TKorveltForm *form = nullptr;
    try {
        form = new TKorveltForm;
    } catch (const QlException &e) {
        FVReportFailure(QStringLiteral("FunctionDispatcher"), e.message(), true);
        return nullptr;
    }
    KorveltForm = form;
    form->OpenIn(TQlModuleMainForm::MdiAreaOf(owner), owner);
    return form;
}

} // namespace Korv
