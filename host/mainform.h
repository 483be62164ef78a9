// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAINFORM_H
#define QL_MAINFORM_H

#include <QApplication>
#include <QFrame>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TQlRect;
class TDensoLink;

// ---------------------------------------------------------------------------
// The navigator on the left of the main window: a tree the modules may fill.
class TNavigatorFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TNavigatorFrame(QWidget *parent = nullptr);

    // The tree is made when it is first asked for or shown: the navigator
    // stays hidden until a user logs in, and many starts end before that.
    QTreeWidget *tree();
    // What the frame's connection query answers: the host's shared value.
    intptr_t Connection() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateNodeImage(QTreeWidgetItem *item, bool expanded);

    QTreeWidget *m_tree = nullptr;
};

// ---------------------------------------------------------------------------
// The application object of the host: every event goes through notify(), so
// an exception that leaves an event handler ends up in one place (the main
// window logs and shows it) instead of tearing down the program.
class THostApplication : public QApplication
{
    Q_OBJECT

public:
    THostApplication(int &argc, char **argv);

    using TExceptionHandler = std::function<void(QObject *receiver, std::exception_ptr error)>;
    void setExceptionHandler(TExceptionHandler handler) { m_handler = std::move(handler); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    TExceptionHandler m_handler;
};

// ---------------------------------------------------------------------------
// The host's multiple-document frame window. Module windows are QMdiSubWindows
// of mdiArea() (the window's centralWidget()); a module reaches the window
// through HM_GET_MAIN_FORM (a QMainWindow *) and adds its window with
// addSubWindow on the centralWidget(), a QMdiArea.
//
// Menu merging: the widget of a module's MDI child window may bring menus for
// the host's menu bar. It sets the dynamic property "moduleMenus" to a
// QVariantList of QMenu pointers (QVariant::fromValue<QObject *>(menu)); each
// menu may carry an int property "groupIndex" (default 10). While that child
// is the active one, its menus stand in the menu bar ordered by group index
// among the host's menus, whose group indexes are: file 0, edit 1, user group
// 2, administration 3, extras 20, window 30, help 40. A module menu with the
// group index of a host menu takes that menu's place while it is shown. The
// module keeps ownership of its menus and translates them itself.
//
// Life cycle (main() and the tests call these in order):
//   constructor      builds the window, registers the host's service handler
//   FormCreate()     error log, old temporary folders, the offer to check the
//                    database after an unclean end, "Run" := 1, navigator
//   FormShow()       database version, progress window (texts, modules),
//                    language menus, serial port, login, module buttons,
//                    start language; then shows the window and starts the
//                    one-second start timer
//   destructor       FormDestroy(): placement, "Run", navigator settings,
//                    module windows freed, modules freed, logs closed
// FormCreate and FormShow answer false when the program is to end; later,
// terminateRequested() asks the owner to end the event loop.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // The host's modal dialogs as the window calls them; tests replace them.
    struct TDialogCalls
    {
        std::function<bool(QWidget *)> options;
        std::function<void(QWidget *)> about;
        std::function<bool(QWidget *, QString &)> login;
        std::function<bool(QWidget *)> databaseCheck;
        std::function<bool(QWidget *)> databaseUpgrade;
        std::function<void(QWidget *)> emailImport;
        // The printer set-up on the program's shared printer; true when
        // closed with OK.
        std::function<bool(QWidget *, QPrinter &)> printerSetup;
    };

    enum RunState { RunNormal = 1, RunCheckDeclined = 2 };

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    TDensoLink *densoLink() const { return m_densoLink; }
    TNavigatorFrame *navigatorFrame() const { return m_navigator; }
    TDialogCalls &dialogs() { return m_dialogs; }

    // --- start-up and shutdown ---------------------------------------------
    bool FormCreate();
    bool FormShow(const QStringList &arguments);
    void FormDestroy();
    // The one-shot start timer's work: placement, then the first module
    // window (or, for an older database, the upgrade and the end).
    void ModStartTimerTimer();
    QTimer *startTimer() { return &m_modStartTimer; }
    // Ends the program: asks the owner to leave the event loop.
    void Terminate();
    // Closing the main window ends the program: every module window is asked
    // to close first (first to last), then every other window that is still
    // open (a module's table view or float window, whether it has an owner or
    // not). False, and everything that closed stays closed, when one of them
    // refuses; the main window then stays open.
    bool CloseModuleWindows();
    bool terminated() const { return m_terminated; }

    int runState() const { return m_runState; }
    int databaseVersion() const { return m_dbVersion; }
    int moduleToStart() const { return m_moduleToStart; }
    int readerProtocol() const { return m_readerProtocol; }
    int currentLanguage() const { return m_currentLanguage; }
    int startLanguage() const { return m_startLanguage; }

    // --- services for the modules -------------------------------------------
    // The host service codes that belong to the main window (the module
    // manager hands them here). 0 for codes it does not handle.
    intptr_t ServiceRequest(intptr_t code, intptr_t param);
    // The area free for module windows: (0, 0, width, height).
    TQlRect GetClientArea() const;
    void SetEditButtons(intptr_t bits);
    void SetExchangeMenus(intptr_t bits);
    void ShowDensoButtons(bool show);

    // The widget of the active module window, nullptr when none is open.
    QWidget *activeModuleWindow() const;

    // --- commands -------------------------------------------------------------
    void ImportData();
    void ExportData(intptr_t byMail);
    void PurgeDeleted();
    void ModuleButtonClick(int moduleId);
    void DensitometerStripClick();    // SpeedButton3 and F4
    void DensitometerSingleClick();   // SpeedButton4 and F5
    // Tells the user in the status bar when a densitometer command did not
    // reach the instrument (a TDensoLink::SendResult).
    void ReportDensitometerSend(int result);
    void PrinterSetupClick();   // Druckereinrichten1
    void OptionsClick();
    void CascadeWindows();
    void TileSideBySide();
    void TileStacked();
    void MinimizeAll();
    void RestoreAll();
    void ChildCut();
    void ChildCopy();
    void ChildPaste();
    void ExitClick();

    // --- language ---------------------------------------------------------------
    void BuildLanguageMenus();
    void SetLanguage(int languageId);
    // What follows the reading of a language's texts: Qt's own texts, the
    // host's windows and the modules told.
    void ApplyLanguage(int languageId);
    void TranslateUI();
    // A language item was chosen: switches when it is not the current one.
    void LanguageItemClick(QAction *item);
    QMenu *languagePopupMenu() const { return m_languagePopup; }
    void PopupLanguageMenu();

    // --- login state --------------------------------------------------------------
    bool loggedIn() const { return m_loggedIn; }
    void UpdateLoginState();
    void Logout();
    void ShowNavigator(bool show);
    int navigatorWidth() const;

    // --- placement ----------------------------------------------------------------
    void SaveWindowPos();
    void LoadWindowPos();

    // --- help ---------------------------------------------------------------------
    // The help file of a context for a language: "app_", "fv_" or "ma_" + n +
    // ".chm" (n = 1 for language 1, else 2); empty for a context outside the
    // three ranges.
    static QString HelpFileForContext(int context, int languageId);
    // Opens the help file of the context in the installation directory.
    void ShowHelpContext(int context);
    void ShowHelpContents();
    // The help handler of the message boxes.
    void HelpRequest(int context, const QString &helpFile);

    // --- failures -------------------------------------------------------------------
    // Logs an exception that left an event handler and shows it.
    void ApplicationEventsException(QObject *sender, std::exception_ptr error);
    void LogException(const QString &text);
    // Each character as its code in lower-case hexadecimal, no leading zero.
    static QString HexText(const QString &text);

    // --- menu merging -----------------------------------------------------------------
    void MergeModuleMenus(QWidget *moduleWindow);
    void UnmergeModuleMenus();

    // Status bar panel i (0 to 3).
    QLabel *statusPanel(int index) const;

signals:
    void terminateRequested();
    // A densitometer command went to the link (code 0, 1 or 2).
    void densitometerCommand(int code);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildNavigator();
    void applyNavigatorWidth();
    void setBusy(bool busy);
    void openHelpFile(const QString &fileName);
    void subWindowActivated(QMdiSubWindow *window);
    bool statusPanelEvent(QEvent *event);
    bool handleFunctionKey(QEvent *event);
    QToolButton *moduleButton(int moduleId) const;
    QString languageCodeOf(int languageId) const;

    QMdiArea *m_mdiArea;
    TDensoLink *m_densoLink;
    TNavigatorFrame *m_navigator = nullptr;
    QDockWidget *m_navigatorDock = nullptr;
    TDialogCalls m_dialogs;

    // Menus and items (objectName = component name).
    QMenu *miDatei = nullptr;
    QAction *Druckereinrichten1 = nullptr;
    QAction *Programmeinstellungen1 = nullptr;
    QAction *Import1 = nullptr;
    QAction *Export1 = nullptr;
    QAction *EMailDatenimport1 = nullptr;
    QAction *EMailDatenexport1 = nullptr;
    QAction *N2 = nullptr;
    QAction *GelschteDatenendgltiglschen1 = nullptr;
    QAction *miProgrammbeenden = nullptr;
    QMenu *Bearbeiten1 = nullptr;
    QAction *Ausschneiden1 = nullptr;
    QAction *Kopieren1 = nullptr;
    QAction *Einfgen1 = nullptr;
    QMenu *Benutzergruppe1 = nullptr;
    QMenu *Administration = nullptr;
    QAction *userGrpManage = nullptr;
    QAction *GroupFuncAssign = nullptr;
    QMenu *Extras1 = nullptr;
    QAction *Anmelden1 = nullptr;
    QAction *Abmelden1 = nullptr;
    QAction *Passwortndern1 = nullptr;
    QMenu *Sprachewechseln1 = nullptr;
    QMenu *Fenster1 = nullptr;
    QMenu *HilfeMenu = nullptr;
    QMenu *m_loginPopup = nullptr;       // AnmeldenPopupMenu
    QAction *LoginMenuItem = nullptr;
    QAction *LogoutMenuItem = nullptr;
    QMenu *m_languagePopup = nullptr;    // LanguagePopupMenu
    QActionGroup *m_languageGroupPopup = nullptr;
    QActionGroup *m_languageGroupMenu = nullptr;

    // Tool bar.
    QToolBar *m_toolBar = nullptr;
    QToolButton *CutBtn = nullptr;
    QToolButton *CopyBtn = nullptr;
    QToolButton *PasteBtn = nullptr;
    QToolButton *SpeedButton1 = nullptr;   // film processing, module 1
    QToolButton *SpeedButton2 = nullptr;   // phantom mammography, module 3
    QToolButton *SpeedButton5 = nullptr;   // DIN mammography, module 4
    QToolButton *SpeedButton3 = nullptr;   // read strip
    QToolButton *SpeedButton4 = nullptr;   // read single value

    QLabel *m_statusPanels[4] = {};

    // Menu merging.
    QPointer<QWidget> m_mergedWindow;
    QList<QPointer<QMenu>> m_mergedMenus;
    QList<QPointer<QAction>> m_replacedHostMenus;

    QTimer m_modStartTimer;

    // State.
    int m_runState = RunNormal;
    int m_dbVersion = 0;
    int m_moduleToStart = 0;
    int m_readerProtocol = 1;
    int m_currentLanguage = 1;
    int m_startLanguage = 1;
    bool m_loggedIn = false;
    bool m_adminFlag = false;
    intptr_t m_rights = 0;
    QString m_userName;
    bool m_navVisible = true;
    int m_navWidth = 150;
    int m_navStyle = 0;
    int m_pressedPanel = -1;
    bool m_trackingPanel = false;
    bool m_firstException = true;
    bool m_created = false;     // FormCreate ran: the destructor saves the state
    bool m_shown = false;       // the window was on screen: its placement is worth keeping
    bool m_destroyed = false;
    bool m_terminated = false;
    bool m_skipModules = false;
    QString m_densoFailureText;   // the last "command not sent" status message
};

// The program body after the application object exists and the database
// opened: global settings, main window, start-up, event loop, shutdown.
// Answers the exit code.
int RunHost(THostApplication &app);

#endif
