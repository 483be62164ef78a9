// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mainform.h"

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QCloseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

#include "config.h"
#include "densolink.h"
#include "globals.h"
#include "hostdialogs.h"
#include "logindialog.h"
#include "initdialog.h"
#include "langcache.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "printpreview.h"
#include "modulemanage.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlhostapi.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"

namespace {

const QString kRootKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30");
const QString kGlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");

// Fixed bilingual texts: they must be understood when the database or the
// language texts are the very thing that is wrong.
const QString kCheckOfferText = QStringLiteral(
    "Quillane wurde das letzte mal nicht ordnungsgemäss beendet, oder es wurde ein Fehler in der "
    "Datenbank festegestellt.\nEs wird empfohlen, die Datenbank auf Fehler zu überprüfen.\nSoll "
    "die Prüfung jetzt durchgeführt werden?\n\nQuillane was not correctly terminated, or an error "
    "in the database was determined.\nIt is strongly recommended to check the database "
    "integrity.\nShould I start the check now?");
const QString kNewerDatabaseText = QStringLiteral(
    "Die Datenbank ist von einer neueren Quillane Version.\nBitte aktualisieren Sie Ihre Quillane "
    "Installation.\n\nThe version of the database is designed for a newer version of "
    "Quillane.\nPlease update your Quillane installation.");
const QString kOlderDatabaseText = QStringLiteral(
    "Die Datenbank ist von einer älteren Quillane Version.\nSie müssen die Datenbank "
    "aktualisieren, bevor sie damit arbeiten können.\n\nThe version of the database is designed "
    "for an older version of Quillane.\nYou have to update the database in order to work with "
    "it.");

// The schema version this program works with.
constexpr int CurrentDatabaseVersion = 6;

// Group indexes of the host's menus for merging module menus.
constexpr int GroupFile = 0;
constexpr int GroupEdit = 1;
constexpr int GroupUser = 2;
constexpr int GroupAdministration = 3;
constexpr int GroupExtras = 20;
constexpr int GroupWindow = 30;
constexpr int GroupHelp = 40;
constexpr int DefaultModuleGroup = 10;

constexpr int StatusPanelWidths[4] = {150, 80, 26, 50};
// How long the status bar says that a densitometer command did not go out.
constexpr int DensoFailureMessageMs = 15000;
constexpr int LanguagePanel = 2;

// The number of a language text a widget, action or menu shows.
void setTag(QObject *object, int id)
{
    object->setProperty("tag", id);
}

QString hostText(int32_t id)
{
    return GetText(id);
}

int menuGroupIndex(const QAction *action)
{
    const QMenu *menu = action->menu();
    const QVariant value = menu ? menu->property("groupIndex") : action->property("groupIndex");
    bool ok = false;
    const int group = value.toInt(&ok);
    return ok ? group : DefaultModuleGroup;
}

QString demangledName(const std::type_info &type)
{
    int status = 0;
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString result = status == 0 && name ? QString::fromLatin1(name)
                                               : QString::fromLatin1(type.name());
    std::free(name);
    return result;
}

// "dmcom": the port number 1 to 4 (default 2); other values mean port 1.
int comPortSetting(const QlRegistry &reg)
{
    const int port = reg.readInteger(QStringLiteral("dmcom"), 2);
    return port >= 1 && port <= 4 ? port : 1;
}

int windowSizeType(Qt::WindowStates state)
{
    // The size types of a resize notice: restored 0, minimised 1, maximised 2.
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & Qt::WindowMaximized)
        return 2;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// TNavigatorFrame

TNavigatorFrame::TNavigatorFrame(QWidget *parent) : QFrame(parent), m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("NavigatorFrame1"));
    setMinimumWidth(30);
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->header()->hide();
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { updateNodeImage(item, true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { updateNodeImage(item, false); });
}

intptr_t TNavigatorFrame::Connection() const
{
    return SharedConnectionValue();
}

void TNavigatorFrame::updateNodeImage(QTreeWidgetItem *item, bool expanded)
{
    // An open node shows the open folder, a closed one the closed folder.
    item->setIcon(0, style()->standardIcon(expanded ? QStyle::SP_DirOpenIcon
                                                    : QStyle::SP_DirClosedIcon));
}

// ---------------------------------------------------------------------------
// THostApplication

THostApplication::THostApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool THostApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (m_handler) {
            try {
                m_handler(receiver, std::current_exception());
            } catch (...) {
                // The handler itself failed; nothing more can be reported.
            }
        } else {
            LogError(QStringLiteral("Unhandled exception before the main window existed"));
        }
        return false;
    }
}

// ---------------------------------------------------------------------------
// TMainForm: construction

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this)), m_densoLink(new TDensoLink(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quillane 3"));
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);

    m_dialogs.options = ExecOptionsDialog;
    m_dialogs.about = ExecAboutDialog;
    m_dialogs.login = ExecLoginDialog;
    m_dialogs.databaseCheck = ExecDatabaseCheckDialog;
    m_dialogs.databaseUpgrade = ExecDatabaseUpgradeDialog;
    m_dialogs.emailImport = ExecEmailImportDialog;
    m_dialogs.printerSetup = [](QWidget *parent, QPrinter &printer) {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };

    buildMenus();
    buildToolBar();
    buildStatusBar();
    buildNavigator();

    m_densoLink->setTargetProvider([this]() -> QObject * { return activeModuleWindow(); });
    m_densoLink->setErrorHandler([this](const QlException &e) {
        ApplicationEventsException(m_densoLink, std::make_exception_ptr(e));
    });
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TMainForm::subWindowActivated);

    m_modStartTimer.setObjectName(QStringLiteral("ModStartTimer"));
    m_modStartTimer.setSingleShot(true);
    m_modStartTimer.setInterval(1000);
    connect(&m_modStartTimer, &QTimer::timeout, this, &TMainForm::ModStartTimerTimer);

    SetHostRequestHandler(
        [this](intptr_t code, intptr_t param) { return ServiceRequest(code, param); });
    SetMessageDialogHelpHandler(
        [this](int context, const QString &helpFile) { HelpRequest(context, helpFile); });
    qApp->installEventFilter(this);

    UpdateLoginState();
    resize(1024, 720);
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

void TMainForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto newMenu = [bar](const char *name, const QString &caption, int group) {
        auto *menu = new QMenu(caption, bar);
        menu->setObjectName(QLatin1String(name));
        menu->setProperty("groupIndex", group);
        menu->menuAction()->setProperty("hostMenu", true);
        bar->addMenu(menu);
        return menu;
    };
    auto newItem = [this](QMenu *menu, const char *name, const QString &caption) {
        auto *item = new QAction(caption, this);
        item->setObjectName(QLatin1String(name));
        menu->addAction(item);
        return item;
    };

    // File.
    miDatei = newMenu("miDatei", QStringLiteral("&Datei"), GroupFile);
    setTag(miDatei->menuAction(), 4);
    Druckereinrichten1 = newItem(miDatei, "Druckereinrichten1", QStringLiteral("Drucker &einrichten"));
    setTag(Druckereinrichten1, 5);
    Programmeinstellungen1 =
        newItem(miDatei, "Programmeinstellungen1", QStringLiteral("Programmeinstellungen"));
    setTag(Programmeinstellungen1, 6);
    miDatei->addSeparator()->setObjectName(QStringLiteral("N1"));
    Import1 = newItem(miDatei, "Import1", QStringLiteral("Datenimport"));
    setTag(Import1, 64);
    Export1 = newItem(miDatei, "Export1", QStringLiteral("Datenexport"));
    setTag(Export1, 65);
    EMailDatenimport1 = newItem(miDatei, "EMailDatenimport1", QStringLiteral("EMail Datenimport"));
    setTag(EMailDatenimport1, 107);
    EMailDatenexport1 = newItem(miDatei, "EMailDatenexport1", QStringLiteral("EMail Datenexport"));
    setTag(EMailDatenexport1, 108);
    N2 = miDatei->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    GelschteDatenendgltiglschen1 = newItem(miDatei, "GelschteDatenendgltiglschen1",
                                           QStringLiteral("Gelöschte Daten endgültig löschen"));
    setTag(GelschteDatenendgltiglschen1, 10301);
    GelschteDatenendgltiglschen1->setVisible(false);
    miDatei->addSeparator()->setObjectName(QStringLiteral("N3"));
    miProgrammbeenden = newItem(miDatei, "miProgrammbeenden", QStringLiteral("Programm be&enden"));
    setTag(miProgrammbeenden, 7);

    connect(Druckereinrichten1, &QAction::triggered, this, &TMainForm::PrinterSetupClick);
    connect(Programmeinstellungen1, &QAction::triggered, this, &TMainForm::OptionsClick);
    connect(Import1, &QAction::triggered, this, &TMainForm::ImportData);
    connect(Export1, &QAction::triggered, this, [this] { ExportData(0); });
    connect(EMailDatenimport1, &QAction::triggered, this, [this] { m_dialogs.emailImport(this); });
    connect(EMailDatenexport1, &QAction::triggered, this, [this] { ExportData(1); });
    connect(GelschteDatenendgltiglschen1, &QAction::triggered, this, &TMainForm::PurgeDeleted);
    connect(miProgrammbeenden, &QAction::triggered, this, &TMainForm::ExitClick);

    // Edit: the standard edit actions of the focused control.
    Bearbeiten1 = newMenu("Bearbeiten1", QStringLiteral("&Bearbeiten"), GroupEdit);
    setTag(Bearbeiten1->menuAction(), 8);
    Ausschneiden1 = newItem(Bearbeiten1, "Ausschneiden1", QStringLiteral("&Ausschneiden"));
    setTag(Ausschneiden1, 9);
    Kopieren1 = newItem(Bearbeiten1, "Kopieren1", QStringLiteral("&Kopieren"));
    setTag(Kopieren1, 10);
    Einfgen1 = newItem(Bearbeiten1, "Einfgen1", QStringLiteral("&Einfügen"));
    setTag(Einfgen1, 11);
    auto editCommand = [](const char *slot) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return;
        const QByteArray signature = QByteArray(slot) + "()";
        if (focus->metaObject()->indexOfMethod(signature.constData()) >= 0)
            QMetaObject::invokeMethod(focus, slot);
    };
    connect(Ausschneiden1, &QAction::triggered, this, [editCommand] { editCommand("cut"); });
    connect(Kopieren1, &QAction::triggered, this, [editCommand] { editCommand("copy"); });
    connect(Einfgen1, &QAction::triggered, this, [editCommand] { editCommand("paste"); });

    // User group and administration, for a user administration module.
    Benutzergruppe1 = newMenu("Benutzergruppe1", QStringLiteral("Benutzergruppe"), GroupUser);
    setTag(Benutzergruppe1->menuAction(), 10302);
    Benutzergruppe1->menuAction()->setVisible(false);
    Administration = newMenu("Administration", QStringLiteral("&Administration"), GroupAdministration);
    setTag(Administration->menuAction(), 10303);
    Administration->menuAction()->setVisible(false);
    userGrpManage = newItem(Administration, "userGrpManage",
                            QStringLiteral("&Gruppen- und Benutzerverwaltung"));
    setTag(userGrpManage, 10304);
    userGrpManage->setEnabled(false);
    GroupFuncAssign = newItem(Administration, "GroupFuncAssign",
                              QStringLiteral("Gruppen/Funktionszurodnung"));
    setTag(GroupFuncAssign, 10305);
    GroupFuncAssign->setEnabled(false);
    connect(userGrpManage, &QAction::triggered, this, [this] {
        if (m_adminFlag)
            CallModuleFunction(2, MF_OPEN_MAIN_WINDOW);
    });
    connect(GroupFuncAssign, &QAction::triggered, this, [this] {
        if (m_adminFlag)
            CallModuleFunction(2, MF_GROUP_FUNCTIONS);
    });

    // Extras.
    Extras1 = newMenu("Extras1", QStringLiteral("&Extras"), GroupExtras);
    setTag(Extras1->menuAction(), 10306);
    Extras1->menuAction()->setVisible(false);
    Anmelden1 = newItem(Extras1, "Anmelden1", QStringLiteral("Anmelden"));
    setTag(Anmelden1, 10307);
    Abmelden1 = newItem(Extras1, "Abmelden1", QStringLiteral("Abmelden"));
    setTag(Abmelden1, 10308);
    Passwortndern1 = newItem(Extras1, "Passwortndern1", QStringLiteral("Passwort ändern"));
    setTag(Passwortndern1, 10309);
    Sprachewechseln1 = new QMenu(QStringLiteral("Sprache wechseln"), this);
    Sprachewechseln1->setObjectName(QStringLiteral("Sprachewechseln1"));
    setTag(Sprachewechseln1->menuAction(), 10310);
    Extras1->addMenu(Sprachewechseln1);
    m_languageGroupMenu = new QActionGroup(this);
    m_languageGroupMenu->setExclusive(true);

    // Window.
    Fenster1 = newMenu("Fenster1", QStringLiteral("&Fenster"), GroupWindow);
    setTag(Fenster1->menuAction(), 12);
    QAction *cascade = newItem(Fenster1, "berlappend1", QStringLiteral("Über&lappend"));
    setTag(cascade, 13);
    QAction *sideBySide = newItem(Fenster1, "Nebeneinander1", QStringLiteral("&Nebeneinander"));
    setTag(sideBySide, 14);
    QAction *stacked = newItem(Fenster1, "Untereinander1", QStringLiteral("&Untereinander"));
    setTag(stacked, 15);
    QAction *minimize = newItem(Fenster1, "Alleminimieren1", QStringLiteral("Alle &minimieren"));
    setTag(minimize, 16);
    QAction *restore =
        newItem(Fenster1, "Allewiederherstellen1", QStringLiteral("Alle &wiederherstellen"));
    setTag(restore, 17);
    connect(cascade, &QAction::triggered, this, &TMainForm::CascadeWindows);
    connect(sideBySide, &QAction::triggered, this, &TMainForm::TileSideBySide);
    connect(stacked, &QAction::triggered, this, &TMainForm::TileStacked);
    connect(minimize, &QAction::triggered, this, &TMainForm::MinimizeAll);
    connect(restore, &QAction::triggered, this, &TMainForm::RestoreAll);
    // The window menu lists the open module windows.
    connect(Fenster1, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : Fenster1->actions())
            if (action->property("windowListItem").toBool())
                delete action;
        const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
        if (windows.isEmpty())
            return;
        QAction *separator = Fenster1->addSeparator();
        separator->setProperty("windowListItem", true);
        for (int i = 0; i < windows.size(); ++i) {
            QMdiSubWindow *window = windows.at(i);
            QAction *item = Fenster1->addAction(
                QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
            item->setProperty("windowListItem", true);
            item->setCheckable(true);
            item->setChecked(window == m_mdiArea->currentSubWindow());
            connect(item, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
                if (window)
                    m_mdiArea->setActiveSubWindow(window);
            });
        }
    });

    // Help.
    HilfeMenu = newMenu("miHilfe", QStringLiteral("&Hilfe"), GroupHelp);
    setTag(HilfeMenu->menuAction(), 10300);
    QAction *contents = newItem(HilfeMenu, "Hilfe1", QStringLiteral("&Inhalt"));
    setTag(contents, 109);
    QAction *tolerance = newItem(HilfeMenu, "HilfebeiToleranzberschreitung1",
                                 QStringLiteral("Hilfe bei &Toleranzüberschreitung"));
    setTag(tolerance, 18);
    QAction *usingHelp = newItem(HilfeMenu, "Hilfebenutzen1", QStringLiteral("Hilfe benutzen"));
    setTag(usingHelp, 19);
    HilfeMenu->addSeparator();
    QAction *about = newItem(HilfeMenu, "ber1", QStringLiteral("Über ..."));
    setTag(about, 20);
    connect(contents, &QAction::triggered, this, &TMainForm::ShowHelpContents);
    connect(tolerance, &QAction::triggered, this, [this] { ShowHelpContext(18); });
    // There is no separate help viewer whose own help could be shown; the
    // program's help contents serve instead.
    connect(usingHelp, &QAction::triggered, this, &TMainForm::ShowHelpContents);
    connect(about, &QAction::triggered, this, [this] { m_dialogs.about(this); });

    // Login popup and language popup.
    m_loginPopup = new QMenu(this);
    m_loginPopup->setObjectName(QStringLiteral("AnmeldenPopupMenu"));
    LoginMenuItem = new QAction(QStringLiteral("Anmelden"), this);
    LoginMenuItem->setObjectName(QStringLiteral("LoginMenuItem"));
    setTag(LoginMenuItem, 10307);
    LogoutMenuItem = new QAction(QStringLiteral("Abmelden"), this);
    LogoutMenuItem->setObjectName(QStringLiteral("LogoutMenuItem"));
    setTag(LogoutMenuItem, 10308);
    m_loginPopup->addAction(LoginMenuItem);
    m_loginPopup->addAction(LogoutMenuItem);
    for (QAction *login : {Anmelden1, LoginMenuItem})
        connect(login, &QAction::triggered, this, [this] {
            TranslateUI();
            UpdateLoginState();
        });
    for (QAction *logout : {Abmelden1, LogoutMenuItem})
        connect(logout, &QAction::triggered, this, &TMainForm::Logout);

    m_languagePopup = new QMenu(this);
    m_languagePopup->setObjectName(QStringLiteral("LanguagePopupMenu"));
    m_languageGroupPopup = new QActionGroup(this);
    m_languageGroupPopup->setExclusive(true);
}

void TMainForm::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto newButton = [](QWidget *parent, const char *name, const QString &caption,
                        const QString &iconName) {
        auto *button = new QToolButton(parent);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setAutoRaise(true);
        const QIcon icon = QIcon::fromTheme(iconName);
        if (!icon.isNull()) {
            button->setIcon(icon);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        } else {
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        return button;
    };

    CutBtn = newButton(m_toolBar, "CutBtn", QStringLiteral("&Ausschneiden"),
                       QStringLiteral("edit-cut"));
    setTag(CutBtn, 9);
    CopyBtn = newButton(m_toolBar, "CopyBtn", QStringLiteral("&Kopieren"),
                        QStringLiteral("edit-copy"));
    setTag(CopyBtn, 10);
    PasteBtn = newButton(m_toolBar, "PasteBtn", QStringLiteral("&Einfügen"),
                         QStringLiteral("edit-paste"));
    setTag(PasteBtn, 11);
    for (QToolButton *button : {CutBtn, CopyBtn, PasteBtn}) {
        button->setEnabled(false);
        m_toolBar->addWidget(button);
    }
    connect(CutBtn, &QToolButton::clicked, this, &TMainForm::ChildCut);
    connect(CopyBtn, &QToolButton::clicked, this, &TMainForm::ChildCopy);
    connect(PasteBtn, &QToolButton::clicked, this, &TMainForm::ChildPaste);
    m_toolBar->addSeparator();

    // The module and densitometer buttons sit side by side on one panel, so
    // hidden ones leave no gap.
    auto *panel = new QWidget(m_toolBar);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    SpeedButton1 = newButton(panel, "SpeedButton1", QStringLiteral("Filmverarbeitung"), {});
    setTag(SpeedButton1, 2);
    SpeedButton2 = newButton(panel, "SpeedButton2", QStringLiteral("Mammo (Varenkel)"), {});
    setTag(SpeedButton2, 3);
    SpeedButton5 = newButton(panel, "SpeedButton5", QStringLiteral("Normiva"), {});
    setTag(SpeedButton5, 10311);
    SpeedButton3 = newButton(panel, "SpeedButton3", QStringLiteral("Streifen einlesen"), {});
    setTag(SpeedButton3, 10312);
    SpeedButton4 = newButton(panel, "SpeedButton4", QStringLiteral("Einzelwert einlesen"), {});
    setTag(SpeedButton4, 10313);
    for (QToolButton *button : {SpeedButton1, SpeedButton2, SpeedButton5, SpeedButton3, SpeedButton4}) {
        // A little room between the module buttons and the densitometer's.
        if (button == SpeedButton3)
            layout->addSpacing(12);
        button->hide();
        layout->addWidget(button);
    }
    m_toolBar->addWidget(panel);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ModuleButtonClick(1); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ModuleButtonClick(3); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { ModuleButtonClick(4); });
    connect(SpeedButton3, &QToolButton::clicked, this, &TMainForm::DensitometerStripClick);
    connect(SpeedButton4, &QToolButton::clicked, this, &TMainForm::DensitometerSingleClick);
}

void TMainForm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px; }"));
    const QString initial[4] = {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("DE"),
                                QString()};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(initial[i], bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(StatusPanelWidths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        bar->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    m_statusPanels[LanguagePanel]->setAlignment(Qt::AlignCenter);
    m_statusPanels[LanguagePanel]->setCursor(Qt::PointingHandCursor);
}

void TMainForm::buildNavigator()
{
    m_navigatorDock = new QDockWidget(this);
    m_navigatorDock->setObjectName(QStringLiteral("NavigatorDock"));
    m_navigatorDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_navigatorDock->setAllowedAreas(Qt::LeftDockWidgetArea);
    m_navigatorDock->setTitleBarWidget(new QWidget(m_navigatorDock));
    m_navigator = new TNavigatorFrame(m_navigatorDock);
    m_navigatorDock->setWidget(m_navigator);
    addDockWidget(Qt::LeftDockWidgetArea, m_navigatorDock);
    m_navigatorDock->hide();
}

QLabel *TMainForm::statusPanel(int index) const
{
    return index >= 0 && index < 4 ? m_statusPanels[index] : nullptr;
}

QToolButton *TMainForm::moduleButton(int moduleId) const
{
    switch (moduleId) {
    case 1:
        return SpeedButton1;
    case 3:
        return SpeedButton2;
    case 4:
        return SpeedButton5;
    default:
        return nullptr;
    }
}

void TMainForm::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------
// Start-up

bool TMainForm::FormCreate()
{
    m_created = true;
    OpenErrorLog();
    TDensoLink::RemovePendingTempDirs();
    m_moduleToStart = 0;
    m_loggedIn = false;
    m_runState = RunNormal;

    bool proceed = true;
    try {
        QlRegistry reg(QlRegistry::Scope::User);
        if (reg.openKey(kRootKey, false)
            && (reg.readInteger(QStringLiteral("DBRepair")) == 1
                || reg.readInteger(QStringLiteral("Run")) == 1)) {
            // The offer comes before the start-up loads the chosen language;
            // its buttons take the captions of the default language.
            if (LoadLanguage(DefaultLanguage()) == 0)
                LoadDialogTexts();
            const int answer = MessageDlg(kCheckOfferText, mtConfirmation,
                                          mbSet(mbYes) | mbSet(mbNo) | mbSet(mbCancel), 0);
            if (answer == mrYes) {
                if (m_dialogs.databaseCheck(this)) {
                    reg.writeInteger(QStringLiteral("DBRepair"), 0);
                } else {
                    // The database is still unchecked: the next start offers
                    // the check again.
                    m_runState = RunCheckDeclined;
                    proceed = false;
                }
            } else if (answer == mrNo) {
                m_runState = RunCheckDeclined;
            } else {
                m_runState = RunCheckDeclined;
                proceed = false;
            }
        }
        QlRegistry settings(QlRegistry::Scope::User);
        if (!settings.openKey(kRootKey, true) || !settings.writeInteger(QStringLiteral("Run"), 1))
            throw QlException(QStringLiteral("\"Run\" cannot be written."));
        m_navWidth = settings.readInteger(QStringLiteral("NavWindowWidth"), 150);
        m_navVisible = settings.readBool(QStringLiteral("NavWindowVisible"), true);
        m_navStyle = settings.readInteger(QStringLiteral("NavWindowStyle"), 0);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("FormCreate: ") + QString::fromLocal8Bit(e.what()));
        m_navWidth = 150;
        m_navVisible = true;
        m_navStyle = 0;
    }
    applyNavigatorWidth();
    if (!proceed)
        Terminate();
    return proceed;
}

bool TMainForm::FormShow(const QStringList &arguments)
{
    SetMessageDialogHelpHandler(
        [this](int context, const QString &helpFile) { HelpRequest(context, helpFile); });
    setWindowTitle(QStringLiteral("Quillane 3.2"));
    ParseLogCommandLine(arguments);

    try {
        TConfig config(QlDatabase::AliasName);
        m_dbVersion = config.GetIntValue(QStringLiteral("DBVersion"));
    } catch (const QlException &e) {
        MessageDlg(e.message(), mtError, mbSet(mbOK), 0);
        Terminate();
        return false;
    }
    if (m_dbVersion > CurrentDatabaseVersion) {
        MessageDlg(kNewerDatabaseText, mtError, mbSet(mbOK), 0);
        Terminate();
        return false;
    }
    m_skipModules = false;
    if (m_dbVersion < CurrentDatabaseVersion) {
        MessageDlg(kOlderDatabaseText, mtInformation, mbSet(mbOK), 0);
        for (QToolButton *button :
             {SpeedButton1, SpeedButton2, SpeedButton5, SpeedButton3, SpeedButton4})
            button->hide();
        miDatei->menuAction()->setEnabled(false);
        Bearbeiten1->menuAction()->setEnabled(false);
        Fenster1->menuAction()->setEnabled(false);
        m_skipModules = true;
    }

    {
        TInitDialog init(this);
        init.setSkipModules(m_skipModules);
        init.setLanguageSink([this](int language) { m_currentLanguage = language; });
        if (init.exec() != QDialog::Accepted) {
            Terminate();
            return false;
        }
        m_startLanguage = init.startLanguage();
        m_currentLanguage = init.currentLanguage();
    }

    BuildLanguageMenus();
    m_statusPanels[0]->clear();
    m_statusPanels[LanguagePanel]->setText(languageCodeOf(m_currentLanguage));

    {
        QlRegistry reg(QlRegistry::Scope::User);
        reg.openKey(kGlobalKey, true);
        const int comPort = comPortSetting(reg);
        m_readerProtocol = reg.readInteger(QStringLiteral("dmtype"), 1);
        m_densoLink->setPortNumber(comPort);
        m_densoLink->setReaderProtocol(m_readerProtocol);
        // A port that cannot be opened now is no reason to stop: the options
        // dialog can choose another one.
        m_densoLink->openPort();
    }

    TranslateMenu(menuBar());
    TranslateForm(this);

    if (StartLoginRequired(QlDatabase::DatabaseName)) {
        QString entered;
        const bool accepted = m_dialogs.login(this, entered)
                              && StartPasswordMatches(QlDatabase::DatabaseName, entered);
        if (!accepted) {
            Terminate();
            return false;
        }
    }

    SpeedButton1->setVisible(IsModuleActive(1));
    SpeedButton2->setVisible(IsModuleActive(3));
    SpeedButton5->setVisible(IsModuleActive(4));
    m_moduleToStart = 0;
    if (LoadedModuleCount() == 1) {
        for (QToolButton *button :
             {SpeedButton1, SpeedButton2, SpeedButton5, SpeedButton3, SpeedButton4})
            button->hide();
        if (ModuleExists(1))
            m_moduleToStart = 1;
        else if (ModuleExists(3))
            m_moduleToStart = 3;
        else if (ModuleExists(4))
            m_moduleToStart = 4;
        else if (LoadedModule(0)->ModID() != 2)
            // A module of another id is opened as well when it is the only
            // one; the user administration is never opened on its own.
            m_moduleToStart = LoadedModule(0)->ModID();
    } else {
        QlRegistry reg(QlRegistry::Scope::User);
        if (reg.openKey(kRootKey, false) && reg.valueExists(QStringLiteral("LM")))
            m_moduleToStart = reg.readInteger(QStringLiteral("LM"), 0);
    }

    SetLanguage(m_startLanguage);
    show();
    m_modStartTimer.start();
    return true;
}

void TMainForm::ModStartTimerTimer()
{
    m_modStartTimer.stop();
    LoadWindowPos();
    if (m_dbVersion > 5 && m_moduleToStart > 0) {
        setBusy(true);
        CallModuleFunction(m_moduleToStart, MF_OPEN_MAIN_WINDOW);
        setBusy(false);
    } else if (m_dbVersion <= 5) {
        m_dialogs.databaseUpgrade(this);
        Terminate();
    }
}

void TMainForm::Terminate()
{
    m_terminated = true;
    emit terminateRequested();
}

bool TMainForm::CloseModuleWindows()
{
    for (QMdiSubWindow *window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isVisible() && !window->close())
            return false;
    }
    // A window a module opened on its own (a general table, a float window)
    // would keep the program running after the main window is gone: the
    // event loop waits for the last window, and the next start would find
    // "Run" still 1.
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget == this || !widget->isVisible())
            continue;
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        windows.append(widget);
    }
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        // Closing one window may already have taken another with it.
        if (window && window->isVisible() && !window->close())
            return false;
    }
    return true;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!CloseModuleWindows()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    event->accept();
    Terminate();
}

void TMainForm::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    qApp->removeEventFilter(this);
    m_modStartTimer.stop();

    if (m_created) {
        SaveWindowPos();
        QlRegistry reg(QlRegistry::Scope::User);
        if (reg.openKey(kRootKey, true)) {
            // A failed write leaves the rest alone.
            reg.writeInteger(QStringLiteral("Run"), m_runState == RunCheckDeclined ? 1 : 0)
                && reg.writeInteger(QStringLiteral("NavWindowWidth"), navigatorWidth())
                && reg.writeBool(QStringLiteral("NavWindowVisible"), m_navVisible)
                && reg.writeInteger(QStringLiteral("NavWindowStyle"), m_navStyle);
        }
    }

    UnmergeModuleMenus();
    // The module windows belong to code in the module packages: they go
    // before the modules are freed.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        delete *it;
    // The same for module windows that were closed but wait for their
    // deletion: after the event loop has ended nothing else deletes them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeAllModules();

    SetHostRequestHandler({});
    SetMessageDialogHelpHandler({});
    m_densoLink->closePort();
    if (m_created) {
        CloseLogFile();
        CloseErrorLog();
    }
}

// ---------------------------------------------------------------------------
// Services for the modules

bool TMainForm::event(QEvent *event)
{
    if (event->type() == TQlMessageEvent::eventType()) {
        auto *message = static_cast<TQlMessageEvent *>(event);
        if (message->message() == WM_MODULE_REQUEST) {
            const intptr_t code = message->wParam();
            message->setResult(IsHandlerServiceCode(code)
                                   ? ServiceRequest(code, message->lParam())
                                   : HostServiceRequest(code, message->lParam()));
            return true;
        }
    }
    return QMainWindow::event(event);
}

intptr_t TMainForm::ServiceRequest(intptr_t code, intptr_t param)
{
    switch (code) {
    case HM_GET_MAIN_HANDLE:
    case HM_GET_MAIN_FORM:
        return reinterpret_cast<intptr_t>(static_cast<QWidget *>(this));
    case HM_GET_USER_RIGHTS:
        return m_rights;
    case HM_GET_CLIENT_RECT:
        if (param)
            *reinterpret_cast<TQlRect *>(param) = GetClientArea();
        return 0;
    case HM_SET_EDIT_ACTIONS:
        SetEditButtons(param);
        return 0;
    case HM_GET_LANGUAGE:
        return m_currentLanguage;
    case HM_SHOW_DENSO_BUTTONS:
        ShowDensoButtons(param == 1);
        return 0;
    case HM_DENSO_COMMAND:
        emit densitometerCommand(int(param));
        ReportDensitometerSend(int(m_densoLink->SendDensitometerCmd(int(param))));
        return 0;
    case HM_REGISTER_TEMP_DIR:
        if (param)
            TDensoLink::AddPendingTempDir(QString::fromUtf8(reinterpret_cast<const char *>(param)));
        return 0;
    case HM_DENSO_RESET:
        m_densoLink->ReopenComPort();
        return 0;
    case HM_SET_EXCHANGE_MENUS:
        SetExchangeMenus(param);
        return 0;
    default:
        return 0;
    }
}

TQlRect TMainForm::GetClientArea() const
{
    // The MDI area's viewport is exactly the room left for module windows:
    // the layout has already taken off menu, tool bar, status bar, the
    // navigator with its splitter, and the area's own frame.
    const QSize free = m_mdiArea->viewport()->size();
    return TQlRect{0, 0, free.width(), free.height()};
}

void TMainForm::SetEditButtons(intptr_t bits)
{
    Ausschneiden1->setEnabled(bits & 1);
    CutBtn->setEnabled(bits & 1);
    Kopieren1->setEnabled(bits & 2);
    CopyBtn->setEnabled(bits & 2);
    Einfgen1->setEnabled(bits & 4);
    PasteBtn->setEnabled(bits & 4);
}

void TMainForm::SetExchangeMenus(intptr_t bits)
{
    Import1->setVisible(bits & 2);
    EMailDatenimport1->setVisible(bits & 2);
    Export1->setVisible(bits & 1);
    EMailDatenexport1->setVisible(bits & 1);
    N2->setVisible(bits > 0);
}

void TMainForm::ShowDensoButtons(bool show)
{
    SpeedButton3->setVisible(show);
    SpeedButton4->setVisible(show);
}

QWidget *TMainForm::activeModuleWindow() const
{
    QMdiSubWindow *window = m_mdiArea->currentSubWindow();
    if (!window)
        return nullptr;
    return window->widget() ? window->widget() : window;
}

// ---------------------------------------------------------------------------
// Commands

void TMainForm::ImportData()
{
    if (QWidget *window = activeModuleWindow())
        SendQlMessage(window, WM_IMPORTDATA, 0, 0);
}

void TMainForm::ExportData(intptr_t byMail)
{
    if (QWidget *window = activeModuleWindow())
        SendQlMessage(window, WM_EXPORTDATA, byMail, 0);
}

void TMainForm::PurgeDeleted()
{
    setBusy(true);
    CallModuleFunction(1, MF_PURGE_DELETED);
    CallModuleFunction(3, MF_PURGE_DELETED);
    setBusy(false);
}

void TMainForm::ModuleButtonClick(int moduleId)
{
    setBusy(true);
    CallModuleFunction(moduleId, MF_OPEN_MAIN_WINDOW);
    QlRegistry reg(QlRegistry::Scope::User);
    if (reg.openKey(kRootKey, true))
        reg.writeInteger(QStringLiteral("LM"), moduleId);
    setBusy(false);
}

void TMainForm::DensitometerStripClick()
{
    SendQlMessage(this, WM_MODULE_REQUEST, HM_DENSO_COMMAND, 0);
    // The instrument needs a moment before it takes the next command; the
    // window stays responsive meanwhile.
    QTimer::singleShot(1000, this, [this] { SendQlMessage(this, WM_MODULE_REQUEST, HM_DENSO_COMMAND, 1); });
}

void TMainForm::DensitometerSingleClick()
{
    SendQlMessage(this, WM_MODULE_REQUEST, HM_DENSO_COMMAND, 2);
}

void TMainForm::ReportDensitometerSend(int result)
{
    // A command that cannot reach the instrument must not look as if the
    // instrument were merely slow. The status bar says so instead of a box:
    // a strip read sends two commands a second apart.
    int textId = 0;
    switch (TDensoLink::SendResult(result)) {
    case TDensoLink::SendResult::PortClosed:
        textId = 10950;
        break;
    case TDensoLink::SendResult::WriteFailed:
        textId = 10951;
        break;
    default:
        if (!m_densoFailureText.isEmpty() && statusBar()->currentMessage() == m_densoFailureText)
            statusBar()->clearMessage();
        return;
    }
    const QString text = GetText(textId).arg(m_densoLink->portName());
    m_densoFailureText = text;
    statusBar()->showMessage(text, DensoFailureMessageMs);
    LogMessageS(LOG_WARN, text);
}

void TMainForm::PrinterSetupClick()
{
    // The program's one printer set-up: every printout and preview of host
    // and modules starts from it, and open previews follow it.
    TSharedPrinter &shared = TSharedPrinter::Instance();
    if (m_dialogs.printerSetup(this, shared.Printer()))
        shared.NotifyChanged();
}

void TMainForm::OptionsClick()
{
    if (!m_dialogs.options(this))
        return;
    QlRegistry reg(QlRegistry::Scope::User);
    reg.openKey(kGlobalKey, true);
    const int comPort = comPortSetting(reg);
    m_readerProtocol = reg.readInteger(QStringLiteral("dmtype"), 1);
    m_densoLink->closePort();
    m_densoLink->setPortNumber(comPort);
    m_densoLink->setReaderProtocol(m_readerProtocol);
    if (!m_densoLink->openPort())
        MessageDlg(QStringLiteral("Unable to open COM-Port :") + m_densoLink->portName(), mtError,
                   mbSet(mbOK), 0);
}

void TMainForm::CascadeWindows()
{
    m_mdiArea->cascadeSubWindows();
}

void TMainForm::TileSideBySide()
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    const TQlRect area = GetClientArea();
    const int width = area.Right / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(i * width, 0, width, area.Bottom);
    }
}

void TMainForm::TileStacked()
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    const TQlRect area = GetClientArea();
    const int height = area.Bottom / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(0, i * height, area.Right, height);
    }
}

void TMainForm::MinimizeAll()
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        (*it)->showMinimized();
}

void TMainForm::RestoreAll()
{
    for (QMdiSubWindow *window : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        window->showNormal();
}

void TMainForm::ChildCut()
{
    if (QWidget *window = activeModuleWindow())
        SendQlMessage(window, WM_CHILD_CUT, 0, 0);
}

void TMainForm::ChildCopy()
{
    if (QWidget *window = activeModuleWindow())
        SendQlMessage(window, WM_CHILD_COPY, 0, 0);
}

void TMainForm::ChildPaste()
{
    if (QWidget *window = activeModuleWindow())
        SendQlMessage(window, WM_CHILD_PASTE, 0, 0);
}

void TMainForm::ExitClick()
{
    if (!m_loggedIn)
        close();
}

// ---------------------------------------------------------------------------
// Language

void TMainForm::BuildLanguageMenus()
{
    for (QActionGroup *group : {m_languageGroupPopup, m_languageGroupMenu}) {
        const QList<QAction *> old = group->actions();
        for (QAction *action : old)
            delete action;
    }
    try {
        QlQuery query(QlDatabase::DatabaseName);
        query.setSql(QStringLiteral("select * from ldef.db order by ldid"));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            const int id = query.fieldByName(QStringLiteral("ldid")).asInteger();
            const QString iso = query.fieldByName(QStringLiteral("ldISO")).asString();
            const QString description = query.fieldByName(QStringLiteral("ldBeschreibung")).asString();
            const std::pair<QMenu *, QActionGroup *> targets[] = {
                {m_languagePopup, m_languageGroupPopup}, {Sprachewechseln1, m_languageGroupMenu}};
            for (const auto &[menu, group] : targets) {
                auto *item = new QAction(description, group);
                item->setObjectName(QStringLiteral("Language%1").arg(id));
                item->setCheckable(true);
                item->setData(id);          // the language id
                item->setStatusTip(iso);    // the language code
                item->setChecked(id == m_currentLanguage);
                menu->addAction(item);
                connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(item); });
            }
        }
    } catch (const QlException &e) {
        LogError(QStringLiteral("BuildLanguageMenus: ") + e.message());
    }
    m_statusPanels[LanguagePanel]->setText(languageCodeOf(m_currentLanguage));
}

QString TMainForm::languageCodeOf(int languageId) const
{
    for (QAction *item : m_languageGroupPopup->actions())
        if (item->data().toInt() == languageId)
            return item->statusTip().toUpper();
    return {};
}

void TMainForm::LanguageItemClick(QAction *item)
{
    const int id = item->data().toInt();
    if (id != m_currentLanguage)
        SetLanguage(id);
    m_statusPanels[LanguagePanel]->setText(item->statusTip().toUpper());
}

void TMainForm::SetLanguage(int languageId)
{
    setBusy(true);
    FreeLanguage();
    m_currentLanguage = languageId;
    if (LoadLanguage(languageId) != 0)
        LogError(QStringLiteral("The texts of language %1 could not be read.").arg(languageId));
    LoadDialogTexts();
    TranslateUI();
    BroadcastMessage(MM_LANGUAGE_CHANGED, languageId);
    setBusy(false);
}

void TMainForm::TranslateUI()
{
    // The merged menus of a module carry the module's text numbers: they
    // leave the bar while the host's menus are translated.
    QWidget *merged = m_mergedWindow;
    UnmergeModuleMenus();
    QlLangText::translateMenu(m_loginPopup, hostText);
    TranslateMenu(menuBar());
    TranslateForm(this);
    MergeModuleMenus(merged);
    for (QActionGroup *group : {m_languageGroupPopup, m_languageGroupMenu})
        for (QAction *item : group->actions())
            item->setChecked(item->data().toInt() == m_currentLanguage);
    m_statusPanels[LanguagePanel]->setText(languageCodeOf(m_currentLanguage));
}

void TMainForm::PopupLanguageMenu()
{
    QLabel *panel = m_statusPanels[LanguagePanel];
    const QPoint topLeft = panel->mapToGlobal(QPoint(0, 0));
    const int height = m_languagePopup->sizeHint().height();
    m_languagePopup->popup(QPoint(topLeft.x(), statusBar()->mapToGlobal(QPoint(0, 0)).y() - height));
}

bool TMainForm::statusPanelEvent(QEvent *event)
{
    QLabel *panel = m_statusPanels[LanguagePanel];
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressedPanel = LanguagePanel;
        m_trackingPanel = true;
        panel->setFrameShadow(QFrame::Raised);
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_trackingPanel)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        panel->setFrameShadow(panel->rect().contains(mouse->position().toPoint()) ? QFrame::Raised
                                                                                   : QFrame::Sunken);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_trackingPanel || mouse->button() != Qt::LeftButton)
            return false;
        m_trackingPanel = false;
        m_pressedPanel = -1;
        panel->setFrameShadow(QFrame::Sunken);
        if (panel->rect().contains(mouse->position().toPoint()))
            PopupLanguageMenu();
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Login state and navigator

void TMainForm::UpdateLoginState()
{
    Anmelden1->setEnabled(!m_loggedIn);
    LoginMenuItem->setEnabled(!m_loggedIn);
    Abmelden1->setEnabled(m_loggedIn);
    LogoutMenuItem->setEnabled(m_loggedIn);
    CutBtn->setEnabled(false);
    CopyBtn->setEnabled(false);
    PasteBtn->setEnabled(false);
    Benutzergruppe1->menuAction()->setVisible(m_loggedIn);
    ShowNavigator(m_loggedIn && m_navVisible);
    Passwortndern1->setEnabled(m_loggedIn);
    const bool admin = m_loggedIn && (m_rights & 1);
    Administration->menuAction()->setVisible(admin);
    userGrpManage->setEnabled(admin);
    GroupFuncAssign->setEnabled(admin);
}

void TMainForm::Logout()
{
    if (MessageDlg(GetText(10103), mtConfirmation, mbSet(mbYes) | mbSet(mbNo), 0) != mrYes)
        return;
    if (BroadcastMessage(MM_QUERY_LOGOUT, 0) != 0) {
        if (MessageDlg(GetText(10110), mtWarning, mbSet(mbYes) | mbSet(mbNo), 0) != mrYes)
            return;
        BroadcastMessage(MM_FORCE_LOGOUT, 0);
    }
    for (QMdiSubWindow *window : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        window->close();
    m_userName.clear();
    m_statusPanels[1]->setText(QStringLiteral("-"));
    m_loggedIn = false;
    if (m_startLanguage != m_currentLanguage)
        SetLanguage(m_startLanguage);
    UpdateLoginState();
}

void TMainForm::ShowNavigator(bool show)
{
    const bool shown = !m_navigatorDock->isHidden();
    if (show == shown)
        return;
    if (!show && shown)
        m_navWidth = m_navigatorDock->width();
    m_navigatorDock->setVisible(show);
    if (show)
        applyNavigatorWidth();
    if (m_loggedIn)
        m_navVisible = show;
}

void TMainForm::applyNavigatorWidth()
{
    m_navWidth = qMax(m_navWidth, m_navigator->minimumWidth());
    if (!m_navigatorDock->isHidden())
        resizeDocks({m_navigatorDock}, {m_navWidth}, Qt::Horizontal);
}

int TMainForm::navigatorWidth() const
{
    return m_navigatorDock->isHidden() ? m_navWidth : m_navigatorDock->width();
}

// ---------------------------------------------------------------------------
// Placement

void TMainForm::SaveWindowPos()
{
    QlRegistry reg(QlRegistry::Scope::User);
    if (!reg.openKey(kRootKey, true))
        return;
    const Qt::WindowStates state = windowState();
    if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        reg.writeInteger(QStringLiteral("MWL"), x());
        reg.writeInteger(QStringLiteral("MWT"), y());
        reg.writeInteger(QStringLiteral("MWW"), width());
        reg.writeInteger(QStringLiteral("MWH"), height());
    }
    reg.writeInteger(QStringLiteral("MWS"), (state & Qt::WindowMaximized) ? 2 : 0);
}

void TMainForm::LoadWindowPos()
{
    QlRegistry reg(QlRegistry::Scope::User);
    if (!reg.openKey(kRootKey, false))
        return;
    auto valueOr = [&reg](const char *name, int current) {
        const QString key = QLatin1String(name);
        return reg.valueExists(key) ? reg.readInteger(key, current) : current;
    };
    const int left = valueOr("MWL", x());
    const int top = valueOr("MWT", y());
    const int w = valueOr("MWW", width());
    const int h = valueOr("MWH", height());
    resize(qMax(w, minimumWidth()), qMax(h, minimumHeight()));
    // A place on a screen that is no longer there would leave the window
    // out of reach: then it stays where it is.
    bool onScreen = false;
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(QRect(left, top, w, h)))
            onScreen = true;
    if (onScreen)
        move(left, top);
    if (reg.valueExists(QStringLiteral("MWS"))) {
        switch (reg.readInteger(QStringLiteral("MWS"), 0)) {
        case 0:
            setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            break;
        case 1:
            setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
            break;
        case 2:
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            break;
        default:
            break;
        }
    }
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    BroadcastMessage(MM_HOST_SIZED, windowSizeType(windowState()));
}

// ---------------------------------------------------------------------------
// Keys and the status panel

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_statusPanels[LanguagePanel] && statusPanelEvent(event))
        return true;
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && handleFunctionKey(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::handleFunctionKey(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F4 && key->key() != Qt::Key_F5 && key->key() != Qt::Key_F9)
        return false;
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    // Claiming the shortcut stage too keeps a module's menu shortcut on the
    // same key from taking the key away from the host.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_F4)
        DensitometerStripClick();
    else if (key->key() == Qt::Key_F5)
        DensitometerSingleClick();
    return true;
}

// ---------------------------------------------------------------------------
// Help

QString TMainForm::HelpFileForContext(int context, int languageId)
{
    const int n = languageId == 1 ? 1 : 2;
    QString prefix;
    if (context >= 1 && context <= 9999)
        prefix = QStringLiteral("app_");
    else if (context >= 10001 && context <= 19998)
        prefix = QStringLiteral("fv_");
    else if (context >= 20001 && context <= 29998)
        prefix = QStringLiteral("ma_");
    else
        return {};
    return prefix + QString::number(n) + QStringLiteral(".chm");
}

void TMainForm::ShowHelpContext(int context)
{
    const QString fileName = HelpFileForContext(context, m_currentLanguage);
    if (!fileName.isEmpty())
        openHelpFile(fileName);
}

void TMainForm::ShowHelpContents()
{
    openHelpFile(QStringLiteral("app_%1.chm").arg(m_currentLanguage == 1 ? 1 : 2));
}

void TMainForm::HelpRequest(int context, const QString &helpFile)
{
    if (!helpFile.isEmpty())
        openHelpFile(helpFile);
    else
        ShowHelpContext(context);
}

void TMainForm::openHelpFile(const QString &fileName)
{
    const QString path =
        QFileInfo(fileName).isAbsolute() ? fileName : InstallationDirectory() + fileName;
    // Fixed bilingual texts, as the help may be wanted when the texts fail.
    if (!QFileInfo::exists(path)) {
        MessageDlg(QStringLiteral("Die Hilfedatei \"%1\" ist nicht vorhanden.\n\n"
                                  "The help file \"%1\" does not exist.")
                       .arg(path),
                   mtInformation, mbSet(mbOK), 0);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        MessageDlg(QStringLiteral("Die Hilfedatei \"%1\" kann nicht geöffnet werden.\n\n"
                                  "The help file \"%1\" cannot be opened.")
                       .arg(path),
                   mtInformation, mbSet(mbOK), 0);
}

// ---------------------------------------------------------------------------
// Failures

QString TMainForm::HexText(const QString &text)
{
    QString result;
    for (const QChar c : text)
        result += QString::number(c.unicode(), 16);
    return result;
}

void TMainForm::LogException(const QString &text)
{
    LogError(text);
}

void TMainForm::ApplicationEventsException(QObject *sender, std::exception_ptr error)
{
    QString className;
    QString message;
    try {
        if (error)
            std::rethrow_exception(error);
        className = QStringLiteral("unknown");
    } catch (const QlException &e) {
        className = demangledName(typeid(e));
        message = e.message();
    } catch (const std::exception &e) {
        className = demangledName(typeid(e));
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        className = QStringLiteral("unknown");
        message = QStringLiteral("unknown exception");
    }
    if (m_firstException) {
        m_firstException = false;
        LogException(QStringLiteral("---"));
    }
    if (sender)
        LogException(QStringLiteral("Exception in: ") + HexText(sender->objectName())
                     + QStringLiteral(" (")
                     + HexText(QString::fromLatin1(sender->metaObject()->className()))
                     + QStringLiteral(")"));
    else
        LogException(QStringLiteral("Exception in: ()"));
    LogException(QStringLiteral("Exception (") + className + QStringLiteral("): ") + message);
    MessageDlg(message, mtError, mbSet(mbOK), 0);
}

// ---------------------------------------------------------------------------
// Menu merging

void TMainForm::subWindowActivated(QMdiSubWindow *window)
{
    // A null window may only mean that the application lost the focus; the
    // current child keeps its menus then.
    QMdiSubWindow *current = window ? window : m_mdiArea->currentSubWindow();
    QWidget *moduleWindow = current ? (current->widget() ? current->widget() : current) : nullptr;
    if (moduleWindow && moduleWindow == m_mergedWindow)
        return;
    MergeModuleMenus(moduleWindow);
}

void TMainForm::MergeModuleMenus(QWidget *moduleWindow)
{
    UnmergeModuleMenus();
    if (!moduleWindow)
        return;
    const QVariant property = moduleWindow->property("moduleMenus");
    if (!property.isValid())
        return;
    QMenuBar *bar = menuBar();
    for (const QVariant &entry : property.toList()) {
        auto *menu = qobject_cast<QMenu *>(entry.value<QObject *>());
        if (!menu)
            continue;
        bool ok = false;
        int group = menu->property("groupIndex").toInt(&ok);
        if (!ok)
            group = DefaultModuleGroup;
        for (QAction *action : bar->actions()) {
            if (action->property("hostMenu").toBool() && menuGroupIndex(action) == group
                && action->isVisible()) {
                action->setVisible(false);
                m_replacedHostMenus.append(action);
            }
        }
        QAction *before = nullptr;
        for (QAction *action : bar->actions()) {
            if (menuGroupIndex(action) > group) {
                before = action;
                break;
            }
        }
        bar->insertMenu(before, menu);
        m_mergedMenus.append(menu);
    }
    if (!m_mergedMenus.isEmpty())
        m_mergedWindow = moduleWindow;
}

void TMainForm::UnmergeModuleMenus()
{
    for (const QPointer<QMenu> &menu : std::as_const(m_mergedMenus))
        if (menu)
            menuBar()->removeAction(menu->menuAction());
    m_mergedMenus.clear();
    for (const QPointer<QAction> &action : std::as_const(m_replacedHostMenus))
        if (action)
            action->setVisible(true);
    m_replacedHostMenus.clear();
    m_mergedWindow = nullptr;
}

// ---------------------------------------------------------------------------
// Program body

int RunHost(THostApplication &app)
{
    InitGlobals();
    int result = 0;
    {
        TMainForm mainForm;
        app.setExceptionHandler([&mainForm](QObject *receiver, std::exception_ptr error) {
            mainForm.ApplicationEventsException(receiver, error);
        });
        QObject::connect(&mainForm, &TMainForm::terminateRequested, &app,
                         [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        if (mainForm.FormCreate() && mainForm.FormShow(QCoreApplication::arguments()))
            result = app.exec();
        app.setExceptionHandler({});
    }
    FreeLanguage();
    DoneGlobals();
    QlDatabase::closeAll();
    return result;
}
