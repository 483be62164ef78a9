// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvmainform.h"

#include "normeltglobals.h"
#include "nvcollections.h"
#include "nvcurves.h"
#include "nvdialogs.h"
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

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStyle>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Norv {

namespace {

const char *const StripNames[6] = {"Grp", "Mammo", "Nom", "Daily", "Weekly", "Monthly"};
const char *const ListNames[6] = {"GroupList", "MammoList", "NomList", "DailyList", "WeeklyList", "MonthlyList"};
const char *const StripCaptions[6] = {"Gruppe", "Mammoanlage", "Bezugswerte", "Tägliche Prüfungen",
                                      "Wöchentliche Prüfungen", "Monatliche Prüfungen"};
const char *const ButtonNames[6] = {"First", "Prior", "Next", "Last", "Menu", "Note"};
const char *const ButtonTexts[6] = {"|<", "<", ">", ">|", "...", "!"};

// The commands of the level menus.
enum Command { cmdNone, cmdAnlegen, cmdLoeschen, cmdUmbenennen, cmdNotiz, cmdArtefakte };

struct MenuItem
{
    int text;         // 0: separator
    Command command;
    int enabledBy;    // the level whose current record must be valid; -1 always
};

const std::vector<MenuItem> &menuOf(int level)
{
    static const std::vector<MenuItem> menus[6] = {
        {{299, cmdAnlegen, -1}, {300, cmdLoeschen, dlGroup}, {0, cmdNone, 0}, {301, cmdUmbenennen, dlGroup},
         {0, cmdNone, 0}, {302, cmdNotiz, dlGroup}},
        {{303, cmdAnlegen, dlGroup}, {304, cmdLoeschen, dlMammo}, {0, cmdNone, 0}, {0, cmdNone, 0},
         {305, cmdUmbenennen, dlMammo}, {0, cmdNone, 0}, {306, cmdNotiz, dlMammo}},
        {{307, cmdAnlegen, dlMammo}, {308, cmdLoeschen, dlNom}, {0, cmdNone, 0}, {309, cmdUmbenennen, dlNom},
         {0, cmdNone, 0}, {310, cmdNotiz, dlNom}},
        {{311, cmdAnlegen, dlNom}, {312, cmdLoeschen, dlDaily}, {0, cmdNone, 0}, {313, cmdUmbenennen, dlDaily},
         {0, cmdNone, 0}, {429, cmdArtefakte, dlDaily}, {314, cmdNotiz, dlDaily}},
        {{315, cmdAnlegen, dlNom}, {316, cmdLoeschen, dlWeekly}, {0, cmdNone, 0}, {317, cmdUmbenennen, dlWeekly},
         {0, cmdNone, 0}, {318, cmdNotiz, dlWeekly}},
        {{315, cmdAnlegen, dlNom}, {316, cmdLoeschen, dlMonthly}, {0, cmdNone, 0}, {317, cmdUmbenennen, dlMonthly},
         {0, cmdNone, 0}, {318, cmdNotiz, dlMonthly}},
    };
    return menus[level];
}

// Note editor titles and delete captions per level.
const int NoteTitles[6] = {319, 320, 321, 322, 323, 323};
const int DeleteCaptions[6] = {324, 325, 326, 327, 328, 328};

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

// Messages the module's texts have no number for, in both languages.
QString NoIdText()
{
    return QStringLiteral("Es konnte keine neue Nummer vergeben werden; es wurde nichts angelegt.\n\n"
                          "No new number could be had; nothing was created.");
}

QString NoProcessorText()
{
    return QStringLiteral("Es ist keine Entwicklungsmaschine gewählt; die Prüfung wurde nicht gespeichert.\n\n"
                          "No film processor is chosen; the test was not stored.");
}

// The time of day of a day number.
double timeOfDay(double dateTime)
{
    return dateTime - std::floor(dateTime);
}

} // namespace

void TNorvLevelList::showPopup()
{
    if (BeforeDropDown)
        BeforeDropDown();
    if (AfterDropDown)
        AfterDropDown();
    QComboBox::showPopup();
}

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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildMenus();
    layout->setMenuBar(m_menuBar);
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
    m_navBar = new QlDockPanel(this);
    m_navBar->setObjectName(QStringLiteral("DockPanel1"));
    m_navBar->SetAlign(QlDockPanel::alLeft);
    m_navBar->setMinimumWidth(220);
    m_navBar->setMaximumWidth(320);
    auto *inner = new QWidget(m_navBar->ClientArea());
    inner->setObjectName(QStringLiteral("NavPanel"));
    m_navBar->ClientArea()->layout()->addWidget(inner);
    auto *column = new QVBoxLayout(inner);
    for (int level = dlGroup; level <= dlMonthly; ++level) {
        Strip &s = m_strips[size_t(level)];
        s.label = new QLabel(de(StripCaptions[level]), inner);
        s.label->setObjectName(QStringLiteral("%1Label").arg(QLatin1String(StripNames[level])));
        s.list = new TNorvLevelList(inner);
        s.list->setObjectName(QString::fromLatin1(ListNames[level]));
        s.list->BeforeDropDown = [this, level] { Guarded(QStringLiteral("ListBeforeDropDown"), [&] { FillList(level); }); };
        s.list->AfterDropDown = [this, level] { SelectCurrentInList(level); };
        connect(s.list, &QComboBox::activated, this, [this, level](int index) {
            const int32_t id = m_strips[size_t(level)].list->itemData(index).toInt();
            // Moving refills this very list: not while it is still handing
            // out the choice.
            QMetaObject::invokeMethod(
                this, [this, level, id] { Guarded(QStringLiteral("ListClick"), [&] { ListChosen(level, id); }); },
                Qt::QueuedConnection);
        });
        auto *row = new QHBoxLayout;
        for (int b = nbFirst; b <= nbNote; ++b) {
            auto *button = new QToolButton(inner);
            button->setObjectName(QStringLiteral("%1Btn%2").arg(QLatin1String(StripNames[level]),
                                                                QLatin1String(ButtonNames[b])));
            button->setText(QString::fromLatin1(ButtonTexts[b]));
            button->setAutoRaise(true);
            s.buttons[size_t(b)] = button;
            row->addWidget(button);
            connect(button, &QToolButton::clicked, this, [this, level, b] {
                Guarded(QStringLiteral("BtnClick"), [&] {
                    if (b == nbMenu) {
                        BuildRecordMenu(level);
                        QToolButton *sender = m_strips[size_t(level)].buttons[nbMenu];
                        m_navPopup->popup(sender->mapToGlobal(QPoint(16, 8)));
                    } else if (b == nbNote) {
                        Notizbearbeiten(level);
                    } else {
                        NavigateClick(level, TNavButton(b));
                    }
                });
            });
        }
        s.buttons[nbNote]->hide();
        if (level == dlDaily) {
            m_artefaktButton = new QToolButton(inner);
            m_artefaktButton->setObjectName(QStringLiteral("DailyBtnArtefakt"));
            m_artefaktButton->setText(QStringLiteral("A"));
            m_artefaktButton->setAutoRaise(true);
            m_artefaktButton->hide();
            row->addWidget(m_artefaktButton);
            connect(m_artefaktButton, &QToolButton::clicked, this,
                    [this] { Guarded(QStringLiteral("DailyBtnArtefaktClick"), [&] { Artefaktebearbeiten(); }); });
        }
        row->addStretch(1);
        column->addWidget(s.label);
        column->addWidget(s.list);
        column->addLayout(row);
    }
    column->addStretch(1);
    // The module works in the one group that is always there: its strip
    // only shows it (and its note).
    m_strips[dlGroup].list->setEnabled(false);
    for (int b = nbFirst; b <= nbMenu; ++b)
        m_strips[dlGroup].buttons[size_t(b)]->hide();

    m_navPopup = new QMenu(this);
    m_navPopup->setObjectName(QStringLiteral("NavPopup"));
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
    for (QlWedgeCurveFrame *frame :
         std::initializer_list<QlWedgeCurveFrame *>{m_valuePages->DailyCurve(), m_valuePages->RefCurve()})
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
                        MdMessageDlg(text, mtInformation, mbSet(mbOK), 0);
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
}

TNorvLevelList *TNorvMainForm::List(int level) const
{
    return level >= dlGroup && level <= dlMonthly ? m_strips[size_t(level)].list : nullptr;
}

QToolButton *TNorvMainForm::Button(int level, TNavButton which) const
{
    return level >= dlGroup && level <= dlMonthly ? m_strips[size_t(level)].buttons[size_t(which)] : nullptr;
}

QTabWidget *TNorvMainForm::PageControl(int number) const
{
    return number >= 1 && number <= 6 ? m_pages[size_t(number - 1)] : nullptr;
}

TQlDataRecord *TNorvMainForm::Current(int level) const
{
    return m_nav->Record(level);
}

bool TNorvMainForm::Valid(int level) const
{
    return level < 0 || Current(level)->IsValid();
}

int TNorvMainForm::Run(QDialog &dialog)
{
    return RunDialog ? RunDialog(dialog) : dialog.exec();
}

void TNorvMainForm::Error(const QString &text)
{
    if (ShowError)
        ShowError(text);
    else
        MdMessageDlg(text, mtError, mbSet(mbOK), 0);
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
    TranslateTestFlows();
    m_valuePages->Translate();
    // The grids read their captions when they draw.
    if (m_dailyOverview) {
        m_dailyOverview->RepaintAll();
        m_weeklyOverview->RepaintAll();
    }
    for (const QPointer<TQlFloatForm> &f : FloatForms())
        if (f)
            f->Translate();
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
    TQlDataRecord *rec = Current(level);
    Strip &s = m_strips[size_t(level)];
    rec->SetNoUpdate(true);
    s.list->clear();
    if (rec->IsValid())
        s.list->addItem(rec->DisplayName(), rec->ID());
    s.buttons[nbNote]->setVisible(rec->IsValid() && rec->HasNote());
    if (level == dlDaily)
        m_artefaktButton->setVisible(m_nav->DailyRec()->GetHasArtefakte());
    rec->SetNoUpdate(false);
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
    if (!m_nav->MammoRec()->IsValid())
        m_pages[3]->setCurrentIndex(0);
    if (!m_nav->DailyRec()->IsValid())
        m_pages[1]->setCurrentIndex(0);
    if (!m_nav->WeeklyRec()->IsValid())
        m_pages[2]->setCurrentIndex(0);
    if (!m_nav->MonthlyRec()->IsValid())
        m_pages[4]->setCurrentIndex(0);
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
    m_dailyMonth->RefreshData(m_viewNav.get());
    m_dailyOverview->RecalcBounds();
    m_weeklyYear->RefreshData(m_viewNav.get());
    m_weeklyOverview->RecalcBounds();
    m_overviewDailyId = m_nav->DailyRec()->IsValid() ? m_nav->DailyRec()->ID() : -1;
    m_overviewWeeklyId = m_nav->WeeklyRec()->IsValid() ? m_nav->WeeklyRec()->ID() : -1;
}

void TNorvMainForm::FollowOverviews(int level)
{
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
        m_dailyMonth->RefreshData(m_viewNav.get());
        m_dailyOverview->RecalcBounds();
        m_weeklyYear->RefreshData(m_viewNav.get());
        m_weeklyOverview->RecalcBounds();
        m_overviewDailyId = m_nav->DailyRec()->IsValid() ? m_nav->DailyRec()->ID() : -1;
        m_overviewWeeklyId = m_nav->WeeklyRec()->IsValid() ? m_nav->WeeklyRec()->ID() : -1;
    } else if (level == dlDaily) {
        const TNorvDaily *daily = m_nav->DailyRec();
        if (mustReload(*m_dailyMonth, *daily, m_overviewDailyId)) {
            m_overviewDailyId = daily->IsValid() ? daily->ID() : -1;
            m_dailyMonth->RefreshData(m_viewNav.get());
            m_dailyOverview->RecalcBounds();
        } else if (daily->IsValid() && m_dailyMonth->RefreshRecord(*daily)) {
            m_dailyOverview->FillGraphs();
            m_dailyOverview->DataViewport()->update();
        }
        if (!Saving() && daily->IsValid())
            m_dailyOverview->SetCurrentDate(daily->Date());
    } else if (level == dlWeekly) {
        const TNorvWeekly *weekly = m_nav->WeeklyRec();
        if (mustReload(*m_weeklyYear, *weekly, m_overviewWeeklyId)) {
            m_overviewWeeklyId = weekly->IsValid() ? weekly->ID() : -1;
            m_weeklyYear->RefreshData(m_viewNav.get());
            m_weeklyOverview->RecalcBounds();
        } else if (weekly->IsValid() && m_weeklyYear->RefreshRecord(*weekly)) {
            m_weeklyOverview->RepaintAll();
        }
        if (!Saving() && weekly->IsValid())
            m_weeklyOverview->SetCurrentDate(weekly->Date());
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

void TNorvMainForm::NavigateClick(int level, TNavButton which)
{
    switch (which) {
    case nbFirst:
        m_nav->First(level);
        break;
    case nbPrior:
        m_nav->Prior(level);
        break;
    case nbNext:
        m_nav->Next(level);
        break;
    case nbLast:
        m_nav->Last(level);
        break;
    default:
        break;
    }
}

void TNorvMainForm::FillList(int level)
{
    m_nav->SaveData(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TNorvLevelList *list = List(level);
    const QIcon noteMark = style()->standardIcon(QStyle::SP_FileDialogInfoView);
    list->blockSignals(true);
    list->clear();
    try {
        const TQlRecordList range = m_nav->GetCurRangeList(level, false);
        for (const auto &rec : range) {
            if (rec->HasNote())
                list->addItem(noteMark, rec->DisplayName(), rec->ID());
            else
                list->addItem(rec->DisplayName(), rec->ID());
        }
    } catch (...) {
        list->blockSignals(false);
        QApplication::restoreOverrideCursor();
        throw;
    }
    list->blockSignals(false);
    QApplication::restoreOverrideCursor();
}

void TNorvMainForm::SelectCurrentInList(int level)
{
    TNorvLevelList *list = List(level);
    list->setCurrentIndex(list->findData(Current(level)->ID()));
}

void TNorvMainForm::ListChosen(int level, int32_t id)
{
    m_nav->GotoID(level, id);
}

// ---------------------------------------------------------------------------
// Record commands

void TNorvMainForm::BuildRecordMenu(int level)
{
    m_navPopup->clear();
    if (level < dlGroup || level > dlMonthly)
        return;
    for (const MenuItem &item : menuOf(level)) {
        if (!item.text) {
            m_navPopup->addSeparator();
            continue;
        }
        QAction *action = m_navPopup->addAction(GetLText(item.text));
        action->setData(level);
        action->setProperty("tag", level);
        action->setEnabled(Valid(item.enabledBy));
        const Command command = item.command;
        connect(action, &QAction::triggered, this, [this, level, command] {
            Guarded(QStringLiteral("RecordCommand"), [&] {
                switch (command) {
                case cmdAnlegen:
                    RecordAnlegen(level);
                    break;
                case cmdLoeschen:
                    RecordsLoeschen(level);
                    break;
                case cmdUmbenennen:
                    RecordUmbenennen(level);
                    break;
                case cmdNotiz:
                    Notizbearbeiten(level);
                    break;
                case cmdArtefakte:
                    Artefaktebearbeiten();
                    break;
                case cmdNone:
                    break;
                }
            });
        });
    }
}

void TNorvMainForm::FillProcessors(TQlDateDialog &dialog, int32_t selectId) const
{
    for (const auto &em : m_nav->MammoRec()->EMList())
        dialog.AddProcessor(em->DisplayName(), em->ID());
    dialog.SelectProcessor(selectId);
}

void TNorvMainForm::RecordAnlegen(int level)
{
    TNorvMammo *unit = m_nav->MammoRec();
    TNorvNom *nom = m_nav->NomRec();
    switch (level) {
    case dlMammo: {
        if (!Valid(dlGroup))
            return;
        TNorvMammoNameDialog dialog(this);
        dialog.CreateMode = true;
        if (Run(dialog) != QDialog::Accepted)
            return;
        if (!m_nav->NewRecord(dlMammo, true)) {
            Error(NoIdText());
            return;
        }
        m_nav->MammoRec()->SetParentID(m_nav->GroupRec()->ID());
        m_nav->MammoRec()->SetName(dialog.Name());
        m_nav->SaveData(false);
        m_nav->ReadRecData(dlMammo);
        NavOnDataChange(dlMammo);
        m_pages[0]->setCurrentIndex(4);
        m_pages[3]->setCurrentIndex(0);
        return;
    }
    case dlNom: {
        if (!Valid(dlMammo))
            return;
        TNorvNomDateDialog dialog(this);
        dialog.CreateMode = true;
        dialog.SetMammoName(unit->DisplayName());
        if (Run(dialog) != QDialog::Accepted)
            return;
        const double date = dialog.Date();
        if (!m_nav->NewNom(date)) {
            Error(GetLText(425));
            return;
        }
        m_nav->NomRec()->SetParentID(unit->ID());
        m_nav->NomRec()->SetDate(date);
        m_nav->SaveData(false);
        NavOnDataChange(dlNom);
        m_pages[0]->setCurrentIndex(3);
        m_pages[5]->setCurrentIndex(0);
        return;
    }
    case dlDaily:
    case dlWeekly:
    case dlMonthly: {
        if (!Valid(dlNom))
            return;
        std::unique_ptr<TQlDateDialog> dialog;
        if (level == dlDaily)
            dialog = std::make_unique<TNorvDailyDateDialog>(this);
        else if (level == dlWeekly)
            dialog = std::make_unique<TNorvWeeklyDateDialog>(this);
        else
            dialog = std::make_unique<TNorvMonthlyDateDialog>(this);
        dialog->CreateMode = true;
        dialog->SetMammoName(unit->DisplayName());
        dialog->SetNomName(nom->DisplayName());
        if (level == dlDaily)
            FillProcessors(*dialog, unit->StdEntw());
        if (Run(*dialog) != QDialog::Accepted)
            return;
        const double day = dialog->Date();
        const double dateTime = day + timeOfDay(dialog->DateTime());
        const int32_t processor = dialog->ProcessorID();
        // A daily test is bound to the processor that developed its film.
        if (level == dlDaily && processor == -1) {
            Error(NoProcessorText());
            return;
        }
        bool made = false;
        if (level == dlDaily)
            made = m_nav->NewDaily(day, processor);
        else if (level == dlWeekly)
            made = m_nav->NewWeekly(day);
        else
            made = m_nav->NewMonthly(day);
        if (!made) {
            Error(GetLText(424));
            return;
        }
        TQlDataRecord *rec = Current(level);
        rec->SetParentID(nom->ID());
        if (level == dlDaily) {
            m_nav->DailyRec()->SetDate(dateTime);
            m_nav->DailyRec()->SetEntwMasch(processor);
        } else if (level == dlWeekly) {
            m_nav->WeeklyRec()->SetDate(dateTime);
        } else {
            m_nav->MonthlyRec()->SetDate(dateTime);
        }
        m_nav->SaveData(false);
        NavOnDataChange(level);
        m_pages[0]->setCurrentIndex(level == dlDaily ? 0 : level == dlWeekly ? 1 : 2);
        m_pages[level == dlDaily ? 1 : level == dlWeekly ? 2 : 4]->setCurrentIndex(0);
        return;
    }
    default:
        // The module keeps its one group: no new ones.
        return;
    }
}

void TNorvMainForm::RecordsLoeschen(int level)
{
    if (level < dlGroup || level > dlMonthly)
        return;
    TNorvDeleteDialog dialog(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack
    {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    dialog.setWindowTitle(GetLText(DeleteCaptions[level]));
    {
        const TQlRecordList range = m_nav->GetCurRangeList(level, false);
        for (const auto &rec : range)
            dialog.AddItem(rec->DisplayName(), rec->ID());
    }
    if (Run(dialog) == QDialog::Accepted)
        for (int32_t id : dialog.SelectedIDs())
            m_nav->DeleteRecord(level, id);
    // The grids read their tests again even when the current test stays:
    // another one may be gone.
    if (level == dlDaily)
        m_overviewDailyId = -1;
    else if (level == dlWeekly)
        m_overviewWeeklyId = -1;
    m_nav->Refresh(level);
}

void TNorvMainForm::RecordUmbenennen(int level)
{
    if (!Valid(level))
        return;
    TNorvMammo *unit = m_nav->MammoRec();
    switch (level) {
    case dlGroup:
    case dlMammo: {
        std::unique_ptr<TQlNameDialog> dialog;
        if (level == dlGroup)
            dialog = std::make_unique<TNorvGroupNameDialog>(this);
        else
            dialog = std::make_unique<TNorvMammoNameDialog>(this);
        dialog->SetName(level == dlGroup ? m_nav->GroupRec()->Name() : unit->Name());
        if (Run(*dialog) != QDialog::Accepted)
            return;
        if (level == dlGroup)
            m_nav->GroupRec()->SetName(dialog->Name());
        else
            unit->SetName(dialog->Name());
        break;
    }
    case dlNom: {
        TNorvNomDateDialog dialog(this);
        dialog.SetMammoName(unit->DisplayName());
        dialog.SetDateTime(m_nav->NomRec()->Date());
        if (Run(dialog) != QDialog::Accepted)
            return;
        m_nav->NomRec()->SetDate(dialog.Date());
        break;
    }
    case dlDaily:
    case dlWeekly:
    case dlMonthly: {
        std::unique_ptr<TQlDateDialog> dialog;
        double date = 0;
        if (level == dlDaily) {
            dialog = std::make_unique<TNorvDailyDateDialog>(this);
            date = m_nav->DailyRec()->Date();
            FillProcessors(*dialog, m_nav->DailyRec()->EntwMasch());
        } else if (level == dlWeekly) {
            dialog = std::make_unique<TNorvWeeklyDateDialog>(this);
            date = m_nav->WeeklyRec()->Date();
        } else {
            dialog = std::make_unique<TNorvMonthlyDateDialog>(this);
            date = m_nav->MonthlyRec()->Date();
        }
        dialog->SetMammoName(unit->DisplayName());
        dialog->SetNomName(m_nav->NomRec()->DisplayName());
        dialog->SetDateTime(date);
        if (Run(*dialog) != QDialog::Accepted)
            return;
        const double dateTime = dialog->Date() + timeOfDay(dialog->DateTime());
        if (level == dlDaily) {
            const int32_t processor = dialog->ProcessorID();
            if (processor == -1) {
                Error(NoProcessorText());
                return;
            }
            m_nav->DailyRec()->SetDate(dateTime);
            m_nav->DailyRec()->SetEntwMasch(processor);
        } else if (level == dlWeekly) {
            m_nav->WeeklyRec()->SetDate(dateTime);
        } else {
            m_nav->MonthlyRec()->SetDate(dateTime);
        }
        break;
    }
    default:
        return;
    }
    m_nav->SaveData(false);
    NavOnDataChange(level);
    if (level == dlDaily)
        NavOnDataChange(dlWeekly);
}

void TNorvMainForm::Notizbearbeiten(int level)
{
    if (level < dlGroup || level > dlMonthly)
        return;
    TQlDataRecord *rec = Current(level);
    if (!rec->IsValid())
        return;
    TNorvNoteEditDialog dialog(this);
    dialog.SetHeading(GetLSubText(NoteTitles[level], rec->DisplayName()));
    dialog.SetLines(rec->Note());
    const int result = Run(dialog);
    if (result == QDialog::Accepted) {
        rec->Note() = dialog.Lines();
        rec->InvalidateRecord();
        m_nav->SaveData(false);
        NavOnDataChange(level);
    } else if (result == QlResultNo) {
        // Stored with the next save of the navigator.
        rec->Note().clear();
        rec->InvalidateRecord();
        NavOnDataChange(level);
    }
}

void TNorvMainForm::Artefaktebearbeiten()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->IsValid())
        return;
    TNorvArtefaktEditDialog dialog(this);
    dialog.SetHeading(GetLSubText(322, daily->DisplayName()));
    dialog.SetLines(daily->Artefakte());
    const int result = Run(dialog);
    if (result == QDialog::Accepted)
        daily->Artefakte() = dialog.Lines();
    else if (result == QlResultNo)
        daily->Artefakte().clear();
    else
        return;
    daily->InvalidateRecord();
    NavOnDataChange(dlDaily);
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
