// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvmainform.h"
#include "qllangwidgets.h"

#include "normeltglobals.h"
#include "nvcollections.h"
#include "nvcurves.h"
#include "nvgrids.h"
#include "nvmodule.h"
#include "nvprintmonthly.h"
#include "nvprocs.h"
#include "nvvaluepages.h"
#include "qldockpanel.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"

#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Norv {

namespace {

QString de(const char *text)
{
    return QString::fromUtf8(text);
}

QWidget *page(QTabWidget *tabs, const char *name, const char *caption)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, de(caption));
    return w;
}

// A page of values: it scrolls when the window is smaller than the page's
// controls need, so that no edit is out of reach.
QWidget *valuePage(QTabWidget *tabs, const char *name, const char *caption)
{
    auto *scroll = new QScrollArea(tabs);
    scroll->setObjectName(QString::fromLatin1(name) + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *w = new QWidget(scroll);
    w->setObjectName(QString::fromLatin1(name));
    scroll->setWidget(w);
    tabs->addTab(scroll, de(caption));
    return w;
}

QTabWidget *tabs(QWidget *parent, const char *name)
{
    auto *t = new QTabWidget(parent);
    t->setObjectName(QString::fromLatin1(name));
    return t;
}

} // namespace

// ---------------------------------------------------------------------------

TNorvMainForm::TNorvMainForm(QWidget *parent)
    : TQlModuleMainForm(
          3, true, LC, [](intptr_t code, intptr_t param) { Norv::SendToHost(code, param); },
          [](const QString &where, const QString &message) { ReportFailure(where, message, true); }, parent)
{
    setObjectName(QStringLiteral("NorvMainForm"));
    setWindowTitle(QString::fromLatin1(ModuleNameText));
    // The module works in one group: there must be one.
    EnsureGroup(QStringLiteral("Quil3"));

    m_viewNav = std::make_unique<TNorvNav>(QStringLiteral("QuilDB"));
    m_nav = std::make_unique<TNorvNav>(QStringLiteral("QuilDB"));
    m_nav->SetOnDataChange([this](TQlNavigator *, int level) { NavOnDataChange(level); });
    // Whatever the navigator holds unsaved is saved when it moves.
    m_nav->SetOnSaveConfirmation([](TQlNavigator *) { return qscSave; });
    // A save that fails names the record by its level and date.
    m_nav->SetLevelNames([](int level) {
        switch (level) {
        case dlGroup: return GetLText(191);
        case dlMammo: return GetLText(122);
        case dlNom: return GetLText(123);
        case dlDaily: return GetLText(120);
        case dlWeekly: return GetLText(217);
        case dlMonthly: return GetLText(12490);
        case dlEntw: return GetLText(423);
        default: return QString();
        }
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildMenus();
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(body, 1);
    BuildNavBar();
    BuildPages();
    BuildOverviews();
    BuildTestFlows();
    body->addWidget(m_navBar);
    body->addWidget(m_pages[0], 1);
    AddDockPanel(m_navBar);
    SetupDensoIntake();

    ReadInstitution();
    InstituteChanged();
}

TNorvMainForm::~TNorvMainForm()
{
    // The navigator's end saves what is pending; the pages are going, so
    // that save must not call back into them.
    m_nav->SetOnDataChange({});
    delete m_valuePages;
    m_valuePages = nullptr;
    m_nav.reset();
    m_viewNav.reset();
    if (NorvMainForm == this)
        NorvMainForm = nullptr;
}

bool TNorvMainForm::EnsureGroup(const QString &dbName)
{
    TNorvNav nav(dbName);
    if (nav.GroupRec()->IsValid())
        return false;
    if (!nav.NewRecord(dlGroup, true))
        throw QlException(QStringLiteral("No id for a new group"));
    nav.GroupRec()->SetName(QStringLiteral("Quillane"));
    nav.SaveData(false);
    return true;
}

void TNorvMainForm::BuildNavBar()
{
    m_navBar = new TQlDockPanel(this);
    m_navBar->setObjectName(QStringLiteral("DockPanel1"));
    m_navBar->SetAlign(TQlDockPanel::alLeft);
    m_navBar->setMinimumWidth(220);
    m_navBar->setMaximumWidth(320);
    auto *inner = new QWidget(m_navBar->ClientArea());
    inner->setObjectName(QStringLiteral("NavPanel"));
    m_navBar->ClientArea()->layout()->addWidget(inner);
    auto *grid = new QGridLayout(inner);
    m_levels = new TQlLevelWindow(this, m_nav.get(), LevelTable(), LevelHooks());
    const int end = m_levels->BuildStrips(inner, grid, TQlLevelWindow::slStacked);
    // The daily strip shows whether the test has artefacts described.
    m_artefaktButton = new QToolButton(inner);
    m_artefaktButton->setObjectName(QStringLiteral("DailyBtnArtefakt"));
    m_artefaktButton->setText(QStringLiteral("A"));
    m_artefaktButton->setAutoRaise(true);
    // Its place is kept while it is hidden: the bar keeps its width when the
    // button comes and goes with the daily test shown.
    QSizePolicy keepPlace = m_artefaktButton->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_artefaktButton->setSizePolicy(keepPlace);
    m_artefaktButton->hide();
    grid->addWidget(m_artefaktButton, m_levels->Strip(dlDaily)->buttonRow, 6);
    connect(m_artefaktButton, &QToolButton::clicked, this, [this] { Artefaktebearbeiten(); });
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(end, 1);
}

void TNorvMainForm::BuildPages()
{
    QTabWidget *top = tabs(this, "PageControl1");
    m_pages[0] = top;
    QWidget *daily = page(top, "TabSheet1", "Täglich");
    QWidget *weekly = page(top, "TabSheet2", "Wöchentlich");
    QWidget *monthly = page(top, "TabSheet5", "Monatlich");
    QWidget *nom = page(top, "TabSheet6", "Bezugswerte");
    QWidget *mammo = page(top, "TabSheet4", "Mammoanlage");
    auto inner = [](QWidget *host, const char *name) {
        QTabWidget *t = tabs(host, name);
        auto *l = new QVBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(t);
        return t;
    };
    m_pages[1] = inner(daily, "PageControl2");
    valuePage(m_pages[1], "TabSheet7", "Tagesmessung");
    QWidget *overview = page(m_pages[1], "TabSheet8", "Übersicht");
    // The header over the month grid: the operator (the institution) on the
    // left half, the unit on the right half.
    auto *head = new QWidget(overview);
    head->setObjectName(QStringLiteral("Panel8"));
    m_panel8 = head;
    auto *headGrid = new QGridLayout(head);
    headGrid->setContentsMargins(4, 4, 4, 4);
    auto headLabel = [head](const QString &name) {
        auto *l = new QLabel(head);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        return l;
    };
    QLabel *betrCaption = headLabel(QStringLiteral("Label136"));
    betrCaption->setText(QStringLiteral("Betreiber:"));
    m_dailyBetrLabel = headLabel(QStringLiteral("DailyBetrLabel"));
    QLabel *mammoCaption = headLabel(QStringLiteral("Label137"));
    mammoCaption->setText(QStringLiteral("Mammoanlage:"));
    m_dailyMammoLabel = headLabel(QStringLiteral("DailyMammoLabel"));
    headGrid->addWidget(betrCaption, 0, 0);
    headGrid->addWidget(m_dailyBetrLabel, 0, 1);
    headGrid->addWidget(mammoCaption, 0, 2);
    headGrid->addWidget(m_dailyMammoLabel, 0, 3);
    headGrid->setColumnStretch(1, 1);
    headGrid->setColumnStretch(3, 1);
    // A click anywhere on the header shows the operator's text.
    for (QWidget *w : {static_cast<QWidget *>(head), static_cast<QWidget *>(betrCaption),
                       static_cast<QWidget *>(m_dailyBetrLabel), static_cast<QWidget *>(mammoCaption),
                       static_cast<QWidget *>(m_dailyMammoLabel)})
        w->installEventFilter(this);
    auto *overviewBox = new QVBoxLayout(overview);
    overviewBox->setContentsMargins(0, 0, 0, 0);
    overviewBox->addWidget(head);
    m_pages[2] = inner(weekly, "PageControl3");
    valuePage(m_pages[2], "TabSheet3", "Wochenmessung");
    page(m_pages[2], "TabSheet9", "Übersicht");
    m_pages[4] = inner(monthly, "PageControl5");
    valuePage(m_pages[4], "TabSheet13", "Monatsmessung");
    m_pages[5] = inner(nom, "PageControl6");
    valuePage(m_pages[5], "TabSheet15", "Täglich");
    valuePage(m_pages[5], "TabSheet16", "Wöchentlich");
    valuePage(m_pages[5], "TabSheet17", "Monatlich");
    m_pages[3] = inner(mammo, "PageControl4");
    valuePage(m_pages[3], "TabSheet10", "Anlage");
    valuePage(m_pages[3], "TabSheet11", "Referenzkurven");
    valuePage(m_pages[3], "TabSheet12", "Entwicklungsmaschinen");

    m_valuePages = new TNorvValuePages(m_nav.get(), this, this);
    m_valuePages->SetBusyQuery([this] { return Saving(); });
    // The step curves can be taken out into floating windows.
    for (TQlWedgeCurveFrame *frame :
         std::initializer_list<TQlWedgeCurveFrame *>{m_valuePages->DailyCurve(), m_valuePages->RefCurve()})
        if (frame->DockPanel1)
            AddDockPanel(frame->DockPanel1);
    Guarded(QStringLiteral("FormCreate"), [this] { m_valuePages->FillFilmKinds(LC ? LC->Language() : 1); });
    // Showing the daily page or its overview saves the daily changes first.
    auto saveDaily = [this] {
        if (m_valuePages->DailyChanged())
            Guarded(QStringLiteral("TabSheet1Show"), [this] { m_nav->SaveData(false); });
    };
    connect(m_pages[0], &QTabWidget::currentChanged, this, [saveDaily](int index) {
        if (index == 0)
            saveDaily();
    });
    connect(m_pages[1], &QTabWidget::currentChanged, this, [saveDaily](int index) {
        if (index == 1)
            saveDaily();
    });
    // The monthly page control stays on its one page.
    connect(m_pages[4], &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 0)
            m_pages[4]->setCurrentIndex(0);
    });
}

void TNorvMainForm::BuildMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    auto item = [this](QMenu *menu, const char *name, const char *caption) {
        QAction *a = menu->addAction(de(caption));
        const QString actionName = QString::fromLatin1(name);
        a->setObjectName(actionName);
        // The print, tolerance, option and test commands run what their
        // dialogs registered (SetCommand).
        connect(a, &QAction::triggered, this, [this, actionName] { RunCommand(actionName); });
        return a;
    };
    QMenu *print = m_menuBar->addMenu(de("&Drucken"));
    print->setObjectName(QStringLiteral("Drucken1"));
    // The two form sheets can always be chosen: a sheet without tests says so.
    const auto sheet = [this](const char *name, void (*command)(QWidget *, TNorvNav *, const TNorvPrintRun &)) {
        SetCommand(QString::fromLatin1(name), [this, command] {
            Guarded(QStringLiteral("PrintSheet"), [this, command] {
                m_nav->SaveData(false);
                const auto notice = [this](const QString &text) {
                    if (ShowError)
                        ShowError(text);
                    else
                        MdMessageDlg(text, mtInformation, QlMbSet(mbOK), 0);
                };
                command(this, m_nav.get(), {[this](QDialog &d) { return Run(d); }, notice});
            });
        });
    };
    item(print, "FormblattTglicheberprfung1", "Formblatt Tägliche/Wöchentliche Überprüfung");
    item(print, "FormblattWchentlicheberprfung1", "Formblatt Monatliche Überprüfung");
    sheet("FormblattTglicheberprfung1", &NorvPrintDaily);
    sheet("FormblattWchentlicheberprfung1", &NorvPrintMonthly);
    // Items of the form without a handler: shown disabled, as the form has them.
    item(print, "Notizenchronologisch1", "Notizen chronologisch")->setEnabled(false);
    QAction *detail = item(print, "Tagesmessungendetailiert1", "Tagesmessungen detailiert");
    detail->setEnabled(false);
    detail->setVisible(false);
    QMenu *mammo = m_menuBar->addMenu(de("&Mammographie"));
    mammo->setObjectName(QStringLiteral("Mammographie1"));
    item(mammo, "TglichePrfung1", "Tägliche Prüfung ...");
    item(mammo, "WchentlichePrfung1", "Wöchentliche Prüfung ...");
    mammo->addSeparator();
    item(mammo, "Toleranzeneinstellen1", "&Toleranzen einstellen ...");
    SetCommand(QStringLiteral("Toleranzeneinstellen1"), [this] { Toleranzeneinstellen1Click(); });
    item(mammo, "Optionen1", "&Optionen ...");
    SetCommand(QStringLiteral("Optionen1"), [this] { Optionen1Click(); });

    // The menus go into the host's menu bar beside its own, in the places
    // the other modules' menus take there; the bar that holds them here is
    // never shown.
    print->setProperty("groupIndex", 5);
    mammo->setProperty("groupIndex", 15);
    setProperty("moduleMenus",
                QVariantList{QVariant::fromValue<QObject *>(print), QVariant::fromValue<QObject *>(mammo)});
    m_menuBar->hide();
}

QToolButton *TNorvMainForm::Button(int level, TNavButton which) const
{
    const TQlLevelStrip *strip = m_levels->Strip(level);
    if (!strip)
        return nullptr;
    return which == nbMenu ? strip->menu : which == nbNote ? strip->note : strip->move[size_t(which)];
}

QTabWidget *TNorvMainForm::PageControl(int number) const
{
    return number >= 1 && number <= 6 ? m_pages[size_t(number - 1)] : nullptr;
}

TQlDataRecord *TNorvMainForm::Current(int level) const
{
    return m_nav->Record(level);
}

int TNorvMainForm::Run(QDialog &dialog)
{
    return RunDialog ? RunDialog(dialog) : dialog.exec();
}

void TNorvMainForm::Panel8Click()
{
    MdShowMessage(m_dailyBetrLabel->text());
}

bool TNorvMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_panel8 &&
        (watched == m_panel8 || m_panel8->isAncestorOf(qobject_cast<QWidget *>(watched)))) {
        Panel8Click();
        return true;
    }
    return TQlModuleMainForm::eventFilter(watched, event);
}

void TNorvMainForm::Error(const QString &text)
{
    if (ShowError)
        ShowError(text);
    else
        MdMessageDlg(text, mtError, QlMbSet(mbOK), 0);
}

void TNorvMainForm::SaveAll()
{
    m_nav->SaveData(false);
}

bool TNorvMainForm::HandleMessage(TQlMessageEvent &message)
{
    switch (message.message()) {
    case WM_DENSO:
        Guarded(QStringLiteral("WMDenso"), [&] { m_intake.HandleEvent(message); });
        return true;
    case WM_EXPORTDATA:
        Guarded(QStringLiteral("WMExportData"), [&] { WMExportData(message.wParam() == 1); });
        return true;
    case WM_IMPORTDATA:
        Guarded(QStringLiteral("WMImportData"), [&] { WMImportData(); });
        return true;
    default:
        return false;
    }
}

void TNorvMainForm::showEvent(QShowEvent *event)
{
    TQlModuleMainForm::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A window opened while the program runs in another language shows it
    // from the start, not only after the next switch.
    Translate();
    for (QTabWidget *t : m_pages)
        t->setCurrentIndex(0);
    Guarded(QStringLiteral("FormShow"), [this] {
        for (int level = dlGroup; level <= dlMonthly; ++level)
            NavOnDataChange(level);
        m_valuePages->SetFeatureLabels();
    });
}

void TNorvMainForm::Translate()
{
    QlTranslateDialog(LC, this);
    // The charts' menus.
    if (LC && LC->Count() > 0)
        for (QMenu *chartMenu : findChildren<QMenu *>(QStringLiteral("PopupMenu1")))
            QlTranslateMenu(*LC, chartMenu);
    TranslateTestFlows();
    m_valuePages->Translate();
    // The closed level lists show their records' dates in the new language.
    for (int level = dlGroup; level <= dlMonthly; ++level)
        SetStrip(level);
    // The daily grid fits its title column to the new captions.
    if (m_dailyOverview) {
        m_dailyOverview->Retranslate();
        m_weeklyOverview->Retranslate();
    }
    for (const QPointer<TQlFloatForm> &f : FloatForms())
        if (f)
            f->Translate();
}

void TNorvMainForm::ShowValues()
{
    m_valuePages->ShowValues();
}

void TNorvMainForm::InstituteChanged()
{
    const QChar lf(10);
    m_dailyBetrLabel->setText(InstName + lf + InstAddr1 + lf + InstAddr2 + lf + InstAddr3);
}

// ---------------------------------------------------------------------------
// Navigation

void TNorvMainForm::SetStrip(int level)
{
    m_levels->ShowCurrent(level);
    if (level == dlDaily)
        m_artefaktButton->setVisible(m_nav->DailyRec()->GetHasArtefakte());
}

void TNorvMainForm::NavOnDataChange(int level)
{
    // The pages of the levels: unit, reference, daily, weekly, monthly.
    static const char *const pageOf[6] = {nullptr, "TabSheet4", "TabSheet6", "TabSheet1", "TabSheet2", "TabSheet5"};
    if (level >= dlGroup && level <= dlMonthly) {
        if (pageOf[level])
            if (auto *p = findChild<QWidget *>(QString::fromLatin1(pageOf[level])))
                p->setEnabled(Current(level)->IsValid());
        if (!Saving())
            SetStrip(level);
        if (level == dlMammo)
            m_dailyMammoLabel->setText(Current(level)->IsValid() ? Current(level)->DisplayName() : QString());
        if (m_valuePages)
            m_valuePages->Fill(level);
        // The second navigator follows the hierarchy down to the reference.
        if (level <= dlNom && Current(level)->IsValid()) {
            const int32_t id = Current(level)->ID();
            if (m_viewNav->Record(level)->ID() == id) {
                // The record it stands on, perhaps just saved: its values are
                // read again where it stands. Going there again would send
                // the levels below, and the grids, to the unit's newest
                // reference.
                m_viewNav->RereadRecord(level);
            } else {
                m_viewNav->GotoID(level, id);
                // A record made since the second navigator last read its
                // level is not in its range yet: read the level again and
                // go there.
                if (m_viewNav->Record(level)->ID() != id) {
                    m_viewNav->Refresh(level);
                    m_viewNav->GotoID(level, id);
                }
            }
        }
        FollowOverviews(level);
    }
    if (!Saving())
        EnableTestFlows();
    QlFirstPagesWithoutRecord({{m_pages[3], m_nav->MammoRec()->IsValid()},
                               {m_pages[1], m_nav->DailyRec()->IsValid()},
                               {m_pages[2], m_nav->WeeklyRec()->IsValid()},
                               {m_pages[4], m_nav->MonthlyRec()->IsValid()}});
}

void TNorvMainForm::BuildOverviews()
{
    auto *dailyPage = findChild<QWidget *>(QStringLiteral("TabSheet8"));
    auto *weeklyPage = findChild<QWidget *>(QStringLiteral("TabSheet9"));
    m_dailyMonth = std::make_unique<TNorvNewDailyMonth>();
    m_weeklyYear = std::make_unique<TNorvNewWeeklyYear>();
    m_dailyOverview = new TNorvDailyOverviewFrame(dailyPage);
    m_dailyOverview->SetData(m_dailyMonth.get());
    if (auto *box = qobject_cast<QBoxLayout *>(dailyPage->layout()))
        box->addWidget(m_dailyOverview, 1);
    m_weeklyOverview = new TNorvWeeklyOverviewFrame(weeklyPage);
    m_weeklyOverview->SetData(m_weeklyYear.get());
    auto *weeklyBox = weeklyPage->layout() ? qobject_cast<QBoxLayout *>(weeklyPage->layout()) : new QVBoxLayout(weeklyPage);
    if (weeklyBox) {
        weeklyBox->setContentsMargins(0, 0, 0, 0);
        weeklyBox->addWidget(m_weeklyOverview, 1);
    }
    m_dailyOverview->OnHelp = [](int topic) { QlShowDialogHelp(LC, topic); };
    RouteWheel(this,
               {m_dailyOverview->ColWin(), m_dailyOverview->DataViewport(), m_weeklyOverview->ColWin(),
                m_weeklyOverview->DataViewport()},
               [this](QWidget *under, int delta) { return FormMouseWheel(under, delta); });
    // A typed weekly value shows in the year grid at once.
    connect(m_valuePages, &TNorvValuePages::WeeklyEdited, this, [this] {
        if (m_weeklyYear->RefreshRecord(*m_nav->WeeklyRec()))
            m_weeklyOverview->RepaintAll();
    });
}

namespace {

// The slot of the test with key id, -1 when the collection holds none.
template <class Collection>
int slotOfId(const Collection &c, int32_t id)
{
    for (int i = 0; i < c.Count(); ++i)
        if (c.At(i)->ID() == id)
            return i;
    return -1;
}

// Whether a grid must read its tests again for the navigator's current test
// rec: there is none (the last one deleted), it is another test than the one
// followed (new, deleted or moved to), the collection does not hold it, or
// its day changed. Otherwise its slot can take its values.
template <class Collection, class Rec>
bool mustReload(const Collection &c, const Rec &rec, int32_t followedId)
{
    if (!rec.IsValid())
        return followedId != -1 || c.Count() > 0;
    const int slot = slotOfId(c, rec.ID());
    return rec.ID() != followedId || slot < 0 || c.SlotOfDay(rec.Date()) != slot;
}

} // namespace

void TNorvMainForm::RefreshOverviews()
{
    if (!m_dailyOverview)
        return;
    // Tolerances and the feature choice are kept for every unit alike; the
    // grids' unit takes over what the window's unit holds now.
    if (m_nav->MammoRec()->IsValid() && m_viewNav->MammoRec()->IsValid()) {
        m_viewNav->MammoRec()->Tols().Assign(m_nav->MammoRec()->Tols());
        m_viewNav->MammoRec()->SetActFeat(m_nav->MammoRec()->ActFeat());
    }
    for (int level : {dlMammo, dlNom})
        if (m_viewNav->Record(level)->ID() == Current(level)->ID())
            m_viewNav->RereadRecord(level);
    ReloadOverviews();
}

void TNorvMainForm::ReloadOverviews()
{
    m_dailyMonth->RefreshData(m_viewNav.get());
    m_dailyOverview->RecalcBounds();
    m_weeklyYear->RefreshData(m_viewNav.get());
    m_weeklyOverview->RecalcBounds();
    m_overviewDailyId = m_nav->DailyRec()->IsValid() ? m_nav->DailyRec()->ID() : -1;
    m_overviewWeeklyId = m_nav->WeeklyRec()->IsValid() ? m_nav->WeeklyRec()->ID() : -1;
}

void TNorvMainForm::FollowOverviews(int level)
{
    // The grid of a test's collection follows the test: read again when the
    // test is another one or moved to another slot, else only its values
    // (redraw shows them); the grid goes to its date.
    const auto followTest = [this](auto &collection, auto *overview, const auto &rec, int32_t &followedId,
                                   auto redraw) {
        if (mustReload(collection, rec, followedId)) {
            followedId = rec.IsValid() ? rec.ID() : -1;
            collection.RefreshData(m_viewNav.get());
            overview->RecalcBounds();
        } else if (rec.IsValid() && collection.RefreshRecord(rec)) {
            redraw();
        }
        if (!Saving() && rec.IsValid())
            overview->SetCurrentDate(rec.Date());
    };
    if (!m_dailyOverview)
        return;
    if (level == dlMammo) {
        // The unit's tolerances, feature choice or correction table may
        // have changed (saved just now): the grids check and draw with
        // them.
        if (m_nav->MammoRec()->IsValid() && m_viewNav->MammoRec()->ID() == m_nav->MammoRec()->ID()) {
            m_viewNav->MammoRec()->Tols().Assign(m_nav->MammoRec()->Tols());
            m_viewNav->MammoRec()->SetActFeat(m_nav->MammoRec()->ActFeat());
            m_dailyOverview->RecalcBounds();
            m_weeklyOverview->RecalcBounds();
        }
    } else if (level == dlNom) {
        // The second navigator stands on the reference now (or on none):
        // both grids read their tests and targets through it.
        ReloadOverviews();
    } else if (level == dlDaily) {
        followTest(*m_dailyMonth, m_dailyOverview, *m_nav->DailyRec(), m_overviewDailyId, [this] {
            m_dailyOverview->FillGraphs();
            m_dailyOverview->DataViewport()->update();
        });
    } else if (level == dlWeekly) {
        followTest(*m_weeklyYear, m_weeklyOverview, *m_nav->WeeklyRec(), m_overviewWeeklyId,
                   [this] { m_weeklyOverview->RepaintAll(); });
    }
}

bool TNorvMainForm::FormMouseWheel(QWidget *under, int delta)
{
    const int step = -(delta / 10) * 4;
    if (m_dailyOverview && (under == m_dailyOverview->ColWin() || under == m_dailyOverview->DataViewport())) {
        m_dailyOverview->VScroll(step);
        return true;
    }
    if (m_weeklyOverview && (under == m_weeklyOverview->ColWin() || under == m_weeklyOverview->DataViewport())) {
        m_weeklyOverview->VScroll(step);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

TNorvMainForm *OpenNorvMainForm(QWidget *owner)
{
    TNorvMainForm *form = nullptr;
    try {
        form = new TNorvMainForm;
    } catch (const QlException &e) {
        ReportFailure(QStringLiteral("FunctionDispatcher"), e.message(), true);
        return nullptr;
    }
    form->OpenIn(TQlModuleMainForm::MdiAreaOf(owner), owner);
    return form;
}

} // namespace Norv
