// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mainform.h"
#include "mainform_p.h"
#include "qlfiledialogformats.h"
#include "qlscreenfit.h"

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
#include "qlerrorsink.h"
#include "qlfailuretext.h"
#include "modulemanage.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlhostapi.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"

using namespace MainFormDetail;

namespace {

// Group indexes of the host's menus for merging module menus.
constexpr int GroupFile = 0;
// The numbers rise in the order in which buildMenus adds the menus to the bar. newMenu stores them
// in the menu's groupIndex property.
constexpr int GroupEdit = 1;
constexpr int GroupUser = 2;
constexpr int GroupAdministration = 3;
constexpr int GroupExtras = 20;
constexpr int GroupWindow = 30;
constexpr int GroupHelp = 40;

// Fixed widths in pixels, by panel index. The loop and the start texts in buildStatusBar and the
// bound in statusPanel also use a literal 4, so a further panel means changing all of them
// together.
constexpr int StatusPanelWidths[4] = {150, 80, 26, 50};

// The number of a language text a widget, action or menu shows.
void setTag(QObject *object, int id)
{
    // Kept as a dynamic property, so actions and tool buttons can carry the number without a
    // common subclass. For a menu the callers pass menuAction(), because that object holds the
    // caption. Two items with the same text share a number, as Anmelden1 and LoginMenuItem do with
    // 10307.
    object->setProperty("tag", id);
}

} // namespace

// ---------------------------------------------------------------------------
// TNavigatorFrame

TNavigatorFrame::TNavigatorFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("NavigatorFrame1"));
    setMinimumWidth(30);
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The tree is made on the first call, whether that comes from showEvent or from a caller that
// needs it before the frame is visible. Later calls return the same tree, which the frame owns as
// its parent.
QTreeWidget *TNavigatorFrame::tree()
{
    if (!m_tree) {
        m_tree = new QTreeWidget(this);
        m_tree->setObjectName(QStringLiteral("TreeView1"));
        m_tree->header()->hide();
        layout()->addWidget(m_tree);
        // Expanding by the user and by code both arrive through these signals, so the icon follows
        // either way. An item that was never opened or closed is not touched here and keeps
        // whatever icon it was given.
        connect(m_tree, &QTreeWidget::itemExpanded, this,
                [this](QTreeWidgetItem *item) { updateNodeImage(item, true); });
        connect(m_tree, &QTreeWidget::itemCollapsed, this,
                [this](QTreeWidgetItem *item) { updateNodeImage(item, false); });
        // Made while the frame is shown: shown with it at once.
        if (isVisible())
            m_tree->show();
    }
    return m_tree;
}

void TNavigatorFrame::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Qt shows the children a widget already has before it sends the show event. A tree first made
    // here misses that step and depends on the explicit show() in tree().
    tree();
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

THostApplication::THostApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Every window and dialog of host and modules opens inside its screen.
    QlInstallScreenFit(this);
    // Qt's file dialogs show sizes and dates as the program does.
    QlInstallFileDialogFormats(this);
}

// Event delivery passes through here, so an exception thrown by a slot or an event handler is
// caught before it can unwind through Qt's event loop, which is not built to carry exceptions.
bool THostApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // RunHost sets the handler after the main form is constructed and clears it before the
        // form is destroyed. Outside that span an exception can only be logged.
        if (m_handler) {
            try {
                // The exception travels as an exception_ptr, so its type survives and the handler
                // can rethrow it to tell the kinds apart.
                m_handler(receiver, std::current_exception());
            } catch (...) {
                // The handler itself failed; nothing more can be reported.
            }
        } else {
            LogError(QStringLiteral("Unhandled exception before the main window existed"));
        }
        // The event counts as not handled, and the event loop goes on with the next one.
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

    // The actions for the mail import and the about box read their entry here when they are
    // triggered, not when they are connected, so replacing an entry later takes effect at once.
    m_dialogs.options = ExecOptionsDialog;
    m_dialogs.about = ExecAboutDialog;
    m_dialogs.login = ExecLoginDialog;
    m_dialogs.databaseCheck = ExecDatabaseCheckDialog;
    m_dialogs.databaseUpgrade = ExecDatabaseUpgradeDialog;
    m_dialogs.emailImport = ExecEmailImportDialog;
    // The dialog works directly on the caller's printer. The result is true only if the user
    // accepted, so a caller can tell a cancelled setup from a confirmed one.
    m_dialogs.printerSetup = [](QWidget *parent, QPrinter &printer) {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };

    // The menus must exist first: the SetExchangeMenus call just below already works on the
    // exchange items made here.
    buildMenus();
    // The exchange commands work on the active module window: until one asks
    // for them they are hidden, as after the last module window closed, so
    // that no menu item stands there doing nothing.
    SetExchangeMenus(0);
    buildToolBar();
    buildStatusBar();
    buildNavigator();

    // The link gets a function instead of a pointer, so it can ask for the module window that is
    // active at that moment and need not hold one that has closed since.
    m_densoLink->setTargetProvider([this]() -> QObject * { return activeModuleWindow(); });
    // Errors of the link take the same way as exceptions caught in THostApplication::notify:
    // wrapped as an exception_ptr and passed to ApplicationEventsException, with the link as the
    // sender.
    m_densoLink->setErrorHandler([this](const QlException &e) {
        ApplicationEventsException(m_densoLink, std::make_exception_ptr(e));
    });
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TMainForm::subWindowActivated);

    m_modStartTimer.setObjectName(QStringLiteral("ModStartTimer"));
    // The timer is only set up here, not started. Each start that runs out leads to one
    // ModStartTimerTimer call, one second later; starting it again before then begins the second
    // anew.
    m_modStartTimer.setSingleShot(true);
    m_modStartTimer.setInterval(1000);
    connect(&m_modStartTimer, &QTimer::timeout, this, &TMainForm::ModStartTimerTimer);

    // This handler and the help handler below capture this form, so they may be called only while
    // it lives.
    SetHostRequestHandler(
        [this](intptr_t code, intptr_t param) { return ServiceRequest(code, param); });
    SetMessageDialogHelpHandler(
        [this](int context, const QString &helpFile) { HelpRequest(context, helpFile); });
    // What the shared services cannot hand back to a caller is shown here.
    QlSetErrorSink([](const QString &text) { MessageDlg(text, mtError, QlMbSet(mbOK), 0); });
    // What the shared services and the modules log as a failure goes to the
    // error log, as the program's own failures do.
    QlSetErrorLogWriter(&LogError);
    // Installed on the application, not on this window, so the form's event filter sees events of
    // other windows and controls too, before they reach their receiver.
    qApp->installEventFilter(this);

    UpdateLoginState();
    resize(1024, 720);
}

TMainForm::~TMainForm()
{
    // RunHost destroys the form even when FormCreate or FormShow returned false, so FormDestroy
    // has to cope with a form that was only partly started. The child widgets still exist at this
    // point; the base class deletes them afterwards.
    FormDestroy();
}

void TMainForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // groupIndex is set on the menu itself but hostMenu on the menu's action. Code that reads one
    // of these marks has to ask the matching object.
    auto newMenu = [bar](const char *name, const QString &caption, int group) {
        auto *menu = new QMenu(caption, bar);
        menu->setObjectName(QLatin1String(name));
        menu->setProperty("groupIndex", group);
        menu->menuAction()->setProperty("hostMenu", true);
        bar->addMenu(menu);
        return menu;
    };
    // The form owns the item, not the menu. Clearing the menu therefore takes the item out without
    // deleting it, and the member pointers to it stay valid.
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
    // Unlike N1 and N3, this separator is kept in a member, so it can be reached later without a
    // search by name.
    N2 = miDatei->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    GelschteDatenendgltiglschen1 = newItem(miDatei, "GelschteDatenendgltiglschen1",
                                           QStringLiteral("Gelöschte Daten endgültig löschen"));
    setTag(GelschteDatenendgltiglschen1, 10301);
    // Hidden at the start but connected below like its neighbours, so making it visible is all
    // that is needed to offer the command.
    GelschteDatenendgltiglschen1->setVisible(false);
    miDatei->addSeparator()->setObjectName(QStringLiteral("N3"));
    miProgrammbeenden = newItem(miDatei, "miProgrammbeenden", QStringLiteral("Programm be&enden"));
    setTag(miProgrammbeenden, 7);

    connect(Druckereinrichten1, &QAction::triggered, this, &TMainForm::PrinterSetupClick);
    connect(Programmeinstellungen1, &QAction::triggered, this, &TMainForm::OptionsClick);
    connect(Import1, &QAction::triggered, this, &TMainForm::ImportData);
    // The argument tells the two exports apart: 0 for the plain data export, 1 for the one by
    // mail.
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
    // The slot is looked up by name at run time, so the commands work on whatever focused widget
    // has it, with no list of editor classes to maintain. Without a focused widget nothing
    // happens.
    auto editCommand = [](const char *slot) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return;
        // The meta-object knows methods by their full signature: "cut" becomes "cut()".
        // indexOfMethod returns -1 if the focused widget has no such slot or signal, and the
        // command is then dropped silently instead of causing a warning from invokeMethod.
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
    // Hiding the menu's action takes the whole menu off the bar, while the menu and its items stay
    // in place for later use.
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
    // The flag is read when the item is triggered, not when it is connected, so an item that is
    // enabled without administrator rights still does nothing. Both administration items call
    // module 2 and differ in the function they ask for.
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
    // Built by hand because newMenu would put it on the menu bar; this one is a submenu of Extras.
    Sprachewechseln1 = new QMenu(QStringLiteral("Sprache wechseln"), this);
    Sprachewechseln1->setObjectName(QStringLiteral("Sprachewechseln1"));
    setTag(Sprachewechseln1->menuAction(), 10310);
    Extras1->addMenu(Sprachewechseln1);
    // The Extras submenu and the popup each get an exclusive group of their own. In one shared
    // group, checking a language in one menu would clear the check mark of its twin in the other.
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
        // actions() returns a copy of the list, so deleting an action, which also removes it from
        // the menu, does not disturb the loop. Only marked entries go; the fixed commands above
        // them stay.
        for (QAction *action : Fenster1->actions())
            if (action->property("windowListItem").toBool())
                delete action;
        // The list is built anew each time the menu opens, so it needs no update when a window
        // opens, closes or changes its title. With no windows the separator is left out as well.
        const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
        if (windows.isEmpty())
            return;
        QAction *separator = Fenster1->addSeparator();
        separator->setProperty("windowListItem", true);
        for (int i = 0; i < windows.size(); ++i) {
            QMdiSubWindow *window = windows.at(i);
            // The position is counted from 1 and doubles as the keyboard shortcut: the first
            // window reads "&1 title" and is reached with the key 1. The number is filled in
            // before the title, so a "%1" inside a title is left as it is.
            QAction *item = Fenster1->addAction(
                QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
            item->setProperty("windowListItem", true);
            item->setCheckable(true);
            item->setChecked(window == m_mdiArea->currentSubWindow());
            // The window can be gone by the time the entry is triggered. The QPointer is null
            // then, and the click is ignored.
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
    // The entry in the Extras menu and the one in the popup are separate actions, so both are
    // connected to the same steps.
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
    // Hiding this action and switching off the context menu belong together: the main window's
    // standard context menu would otherwise let the user hide the tool bar, with no menu item to
    // bring it back.
    m_toolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto newButton = [](QWidget *parent, const char *name, const QString &caption,
                        const QString &iconName) {
        auto *button = new QToolButton(parent);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setAutoRaise(true);
        const QIcon icon = QIcon::fromTheme(iconName);
        // Not every desktop theme has every icon. Without one the button shows its caption alone
        // instead of staying blank.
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
    // The buttons go to the form's Child methods, while the Edit menu calls the slot of the
    // focused widget directly. A change to how cut, copy or paste works has to consider both ways.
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
    // This order is the order on screen, and it differs from the numbers in the names:
    // SpeedButton5 stands with the module buttons, before SpeedButton3 and SpeedButton4.
    for (QToolButton *button : {SpeedButton1, SpeedButton2, SpeedButton5, SpeedButton3, SpeedButton4}) {
        // A little room between the module buttons and the densitometer's.
        if (button == SpeedButton3)
            layout->addSpacing(12);
        // An explicit hide() keeps the button hidden when the tool bar is shown; each button has
        // to be shown by its own call.
        button->hide();
        layout->addWidget(button);
    }
    m_toolBar->addWidget(panel);
    // The module numbers 1, 3 and 4 belong to SpeedButton1, SpeedButton2 and SpeedButton5.
    // moduleButton holds the same pairs in the other direction, so the two must be changed
    // together.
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
    // Some styles draw a frame around every item of a status bar. It is removed here because the
    // panels bring their own sunken frame.
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px; }"));
    const QString initial[4] = {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("DE"),
                                QString()};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(initial[i], bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(StatusPanelWidths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        // Panels added this way are normal items of the bar: a temporary message shown with
        // showMessage() covers them until it ends.
        bar->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    m_statusPanels[LanguagePanel]->setAlignment(Qt::AlignCenter);
    // The cursor only hints that the panel can be clicked. A QLabel has no clicked signal, so the
    // click has to be picked up from the mouse event.
    m_statusPanels[LanguagePanel]->setCursor(Qt::PointingHandCursor);
}

void TMainForm::buildNavigator()
{
    m_navigatorDock = new QDockWidget(this);
    m_navigatorDock->setObjectName(QStringLiteral("NavigatorDock"));
    m_navigatorDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_navigatorDock->setAllowedAreas(Qt::LeftDockWidgetArea);
    // An empty widget in place of the title bar makes the dock look like a fixed part of the
    // window. With no features set, the user cannot close, move or float it either.
    m_navigatorDock->setTitleBarWidget(new QWidget(m_navigatorDock));
    m_navigator = new TNavigatorFrame(m_navigatorDock);
    m_navigatorDock->setWidget(m_navigator);
    addDockWidget(Qt::LeftDockWidgetArea, m_navigatorDock);
    // While the dock stays hidden the navigator gets no show event, so its tree is not made until
    // the dock is first shown or someone calls tree().
    m_navigatorDock->hide();
}

QLabel *TMainForm::statusPanel(int index) const
{
    // An index outside 0 to 3 gives null, so a caller with a computed index has to check the
    // result.
    return index >= 0 && index < 4 ? m_statusPanels[index] : nullptr;
}

QToolButton *TMainForm::moduleButton(int moduleId) const
{
    // Numbers without a button give null, for example 2, the module the administration menu calls.
    // Callers have to expect that.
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
    // Qt keeps override cursors on a stack, so the calls must come in pairs: after two
    // setBusy(true) the wait cursor stays until the second setBusy(false). A path that leaves
    // early, also by an exception, still owes its setBusy(false).
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}


// ---------------------------------------------------------------------------
// Program body

int RunHost(THostApplication &app)
{
    InitGlobals();
    int result = 0;
    {
        // The inner block ends the form's life before the language texts, the globals and the
        // database are released below, so FormDestroy can still use them.
        TMainForm mainForm;
        app.setExceptionHandler([&mainForm](QObject *receiver, std::exception_ptr error) {
            mainForm.ApplicationEventsException(receiver, error);
        });
        // Queued, because the form may ask to end while FormCreate or FormShow still runs. A
        // direct exit() would then find no event loop to stop and be lost; the queued call waits
        // until app.exec() handles it.
        QObject::connect(&mainForm, &TMainForm::terminateRequested, &app,
                         [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        // FormShow runs only after a successful FormCreate, and the event loop only after both. If
        // either returns false, the program ends without a loop and with exit code 0.
        if (mainForm.FormCreate() && mainForm.FormShow(QCoreApplication::arguments()))
            result = app.exec();
        // The handler refers to the local mainForm and must be gone before the form is. Exceptions
        // in events during the form's destruction are then only logged by notify.
        app.setExceptionHandler({});
    }
    // The database, which main opened before this function ran, is closed last, so the steps
    // before it can still reach it.
    FreeLanguage();
    DoneGlobals();
    QlDatabase::closeAll();
    return result;
}
