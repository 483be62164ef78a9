// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mainform.h"
#include "mainform_p.h"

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
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

#include "config.h"
#include "dbupgrade.h"
#include "densolink.h"
#include "globals.h"
#include "hostdialogs.h"
#include "logindialog.h"
#include "initdialog.h"
#include "langcache.h"
#include "langcachewidgets.h"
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

// The menu group of a module menu that names none.
constexpr int DefaultModuleGroup = 10;

int menuGroupIndex(const QAction *action)
{
    const QMenu *menu = action->menu();
    const QVariant value = menu ? menu->property("groupIndex") : action->property("groupIndex");
    bool ok = false;
    const int group = value.toInt(&ok);
    return ok ? group : DefaultModuleGroup;
}

} // namespace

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
                                          QlMbSet(mbYes) | QlMbSet(mbNo) | QlMbSet(mbCancel), 0);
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

    // The boxes of the version test come before the start-up loads the
    // chosen language: their captions and buttons are the default
    // language's, from the shipped texts where the database has none.
    const auto loadBoxTexts = [] {
        LoadLanguage(DefaultLanguage());
        LoadDialogTexts();
    };
    try {
        TConfig config(QlDatabase::AliasName);
        m_dbVersion = config.GetIntValue(QStringLiteral("DBVersion"));
    } catch (const QlException &e) {
        loadBoxTexts();
        MessageDlg(e.message(), mtError, QlMbSet(mbOK), 0);
        Terminate();
        return false;
    }
    if (m_dbVersion != CurrentDatabaseVersion)
        loadBoxTexts();
    if (m_dbVersion > CurrentDatabaseVersion) {
        MessageDlg(kNewerDatabaseText, mtError, QlMbSet(mbOK), 0);
        Terminate();
        return false;
    }
    // A database made or taken over before a wrong text of ours was
    // corrected keeps the wrong wording: only a new database reads the
    // language files. Done before any text is read; a failure costs only the
    // wording, so it is logged and the start goes on (the next one tries
    // again). One attempt: a locked database must not hold up the start.
    if (m_dbVersion == CurrentDatabaseVersion) {
        try {
            DBUpgrade::RenewReplacedTexts(1);
        } catch (const std::exception &e) {
            LogError(QStringLiteral("Renewing replaced texts: ") + QString::fromLocal8Bit(e.what()));
        }
    }
    m_skipModules = false;
    if (m_dbVersion < CurrentDatabaseVersion) {
        MessageDlg(kOlderDatabaseText, mtInformation, QlMbSet(mbOK), 0);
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
        if (!m_dialogs.login(this, entered)) {
            Terminate();
            return false;
        }
        if (!StartPasswordMatches(QlDatabase::DatabaseName, entered)) {
            entered.fill(u' ');
            // The attempt is logged, never what was typed.
            LogError(QStringLiteral("Start-up login refused: wrong password."));
            MessageDlg(GetText(1401), mtError, QlMbSet(mbOK), 0);
            Terminate();
            return false;
        }
        entered.fill(u' ');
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

    // The start-up has read the texts of the start language (and failed
    // without them): they are applied, not read a second time.
    setBusy(true);
    m_currentLanguage = m_startLanguage;
    ApplyLanguage(m_startLanguage);
    setBusy(false);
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
        return;
    }
    // "--quit-when-started": closed as soon as it is up, the last module
    // open, so that a start can be timed from the command line.
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-when-started")))
        QTimer::singleShot(0, this, &QWidget::close);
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

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_shown = true;
}

void TMainForm::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    qApp->removeEventFilter(this);
    m_modStartTimer.stop();

    if (m_created) {
        // A start that ends before the window was ever shown (the check
        // offer cancelled, a refused login) would store the placement of a
        // window nobody saw, and the user's own would be lost.
        if (m_shown)
            SaveWindowPos();
        QlRegistry reg(QlRegistry::Scope::User);
        if (reg.openKey(kRootKey, true)) {
            // "NavWindowVisible" is a flag: 1 or 0, as writeBool stores it.
            reg.writeIntegers({{QStringLiteral("Run"), m_runState == RunCheckDeclined ? 1 : 0},
                               {QStringLiteral("NavWindowWidth"), navigatorWidth()},
                               {QStringLiteral("NavWindowVisible"), m_navVisible ? 1 : 0},
                               {QStringLiteral("NavWindowStyle"), m_navStyle}});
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
    QlSetErrorSink({});
    QlSetErrorLogWriter({});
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
