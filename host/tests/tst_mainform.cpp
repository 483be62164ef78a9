// SPDX-License-Identifier: LicenseRef-Proprietary
// The main window: service requests of the modules, commands that go to the
// active module window, merged module menus, the language switch, placement,
// the window menu, function keys, help files and the logging of exceptions.
#include <QDesktopServices>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlError>
#include <QStatusBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QSignalSpy>

#include <dlfcn.h>

#include "densolink.h"
#include "globals.h"
#include "langcache.h"
#include "printpreview.h"
#include "qlerrorsink.h"
#include "logging.h"
#include "mainform.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "qlfailuretext.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"
#include "testpluginhost.h"

namespace {

// Key under which the tests look up and prepare settings; "\\MT" and "\\Global" are appended for
// its subkeys. The doubled backslashes are C++ escapes for single ones.
const QString RootKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30");

// A module window stand-in: records the window messages it receives.
class ChildWindow : public QWidget
{
public:
    // Kept in order of arrival, so a test can compare the whole sequence of commands and not just
    // their number.
    QList<QList<qint64>> messages;   // message, wParam, lParam

protected:
    bool event(QEvent *event) override
    {
        // The type has to be checked before the static_cast, which does not check it itself.
        // Returning true marks the message as handled; other events go on to QWidget.
        if (event->type() == TQlMessageEvent::eventType()) {
            auto *message = static_cast<TQlMessageEvent *>(event);
            messages.append({qint64(message->message()), qint64(message->wParam()),
                             qint64(message->lParam())});
            return true;
        }
        return QWidget::event(event);
    }
};

// A module window with unsaved work whose user chose to stay.
class RefusingWindow : public QWidget
{
public:
    // Can be switched while the window is open, so that one window first stops the closing of the
    // program and then lets it pass.
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

// Presses `button` in the next message box and keeps its text.
class BoxAnswer : public QObject
{
public:
    explicit BoxAnswer(const char *button = "OK") : m_button(QLatin1String(button))
    {
        // A message box blocks its caller in a modal loop, so the answer comes from a timer
        // running inside that loop. The object must therefore exist before the call that opens the
        // box. The timer keeps running, which lets one object answer several boxes in a row.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<TMdMessageForm *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            const auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
            // A box without this label adds an empty text, so the number of entries still equals
            // the number of boxes answered.
            texts << (label ? label->text() : QString());
            // If the box has no button of that name it is closed with -1, so that the test fails
            // on its comparisons and does not hang.
            if (auto *b = box->findChild<QPushButton *>(m_button))
                b->click();
            else
                box->done(-1);
        });
        m_timer.start(10);
    }
    QStringList texts;

private:
    QTimer m_timer;
    QString m_button;
};

// Receives the URLs the help opens instead of a browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name "open", so it has to stay a slot of a class with
    // Q_OBJECT.
    void open(const QUrl &url) { urls.append(url); }
};

// The name must be that of an existing action: findChild returns null otherwise, and the callers
// use the result at once.
QAction *actionOf(QWidget *form, const char *name)
{
    return form->findChild<QAction *>(QLatin1String(name));
}

// Hidden menus are skipped, because a host menu can give way to a module's menu while that module
// is active. The titles keep their '&'.
QStringList visibleMenuTitles(QMainWindow *form)
{
    QStringList titles;
    for (QAction *action : form->menuBar()->actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}

} // namespace

// Drives a real TMainForm with plugins built for the tests, in a temporary directory with its own
// database and registry file. Requests go in through HostServiceRequest, as a module would send
// them, and the effect is read from the form's actions, buttons, panels and signals or from the
// plugin's state. Modal boxes and dialogs are answered by BoxAnswer or by the hooks in
// form.dialogs(). init restores the shared state before a test: modules unloaded, registry file
// gone, language 1.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each data row as well, so a row of plainAnswers has to
    // load its module afresh.
    void init();
    void cleanup();

    void hasMdiArea();
    void plainAnswers_data();
    void plainAnswers();
    void exchangeMenus_data();
    void exchangeMenus();
    void exchangeMenusWaitForAModuleWindow();
    void editButtons();
    void densoButtons();
    void clientRect();
    void densoCommandAndTempDir();
    void densoCommandWithoutPortSaysSo();
    void portThatCannotOpenSaysSoInProgramLanguage();
    void closingClosesModuleWindows();
    void printerSetupReachesEveryPreview();
    void commandsReachActiveChild();
    void menuMerging();
    void languageSwitch();
    void languagePanelOpensPopup();
    void functionKeys();
    void tiling();
    void placementRoundTrip();
    void moduleButtonsAndPurge();
    void helpFiles_data();
    void helpFiles();
    void helpOpensOrExplains();
    void exceptionLogging();
    void libraryFailuresReachTheErrorLog();
    void errorSinkShowsBox();
    void bothLanguagesOnScreen();

private:
    void loadModules(const QList<QPair<int, QString>> &modules);
    QMdiSubWindow *addChild(TMainForm &form, ChildWindow *child, const QString &title);

    QTemporaryDir m_dir;
};

void TestMainForm::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    QlDatabase::setDatabaseFile(m_dir.filePath(QStringLiteral("quil3.sqlite")));
    QlDatabase::connection(QlDatabase::AliasName);
    InitGlobals();
    // The plugin directory comes from the build as a macro. The bare file names given to
    // loadModules are looked up there.
    SetModuleDirectory(QStringLiteral(QL_TEST_PLUGIN_DIR));
}

void TestMainForm::init()
{
    ResetModuleManager();
    // Placement, port and temporary directory settings written by an earlier test would otherwise
    // carry over; the tests for COM2 and for "TDC" = 1 rely on starting without them.
    QFile::remove(QlRegistry::userFilePath());
    // Some tests leave language 2 behind. The dialog texts are loaded after the language, so that
    // the message boxes speak German again too.
    QCOMPARE(LoadLanguage(1), 0);
    LoadDialogTexts();
}

void TestMainForm::cleanup()
{
    // Also runs after a failed test, so its modules do not stay loaded until the next init.
    ResetModuleManager();
}

// Makes the given modules the sole content of table "modules", reads the table into the module
// list and loads them. The pairs hold the module number and the plugin's file name, which also
// serves as the module's name.
void TestMainForm::loadModules(const QList<QPair<int, QString>> &modules)
{
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    QVERIFY(query.exec(QStringLiteral("DELETE FROM modules")));
    for (const auto &[id, file] : modules) {
        query.prepare(QStringLiteral("INSERT INTO modules (modID, modName, modDLLName, "
                                     "ModInstalled) VALUES (?, ?, ?, 1)"));
        query.addBindValue(id);
        query.addBindValue(file);
        query.addBindValue(file);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    // Has to come after the inserts and before LoadModule, so that the list already knows the
    // files when they are loaded.
    QCOMPARE(ReadModuleList(), 0);
    for (const auto &[id, file] : modules) {
        QString version, name;
        QCOMPARE(LoadModule(file, version, name), 0);
    }
}

// Wraps the child in an MDI window and makes it the active one, which is the window that receives
// the commands. The MDI area owns the returned window, and that window owns the child.
QMdiSubWindow *TestMainForm::addChild(TMainForm &form, ChildWindow *child, const QString &title)
{
    child->setWindowTitle(title);
    QMdiSubWindow *window = form.mdiArea()->addSubWindow(child);
    window->show();
    form.mdiArea()->setActiveSubWindow(window);
    return window;
}

// ---------------------------------------------------------------------------

void TestMainForm::hasMdiArea()
{
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.centralWidget(), form.mdiArea());
    QVERIFY(form.mdiArea()->subWindowList().isEmpty());
    // With no module window open the answer is null; callers have to expect that.
    QVERIFY(form.activeModuleWindow() == nullptr);
}

void TestMainForm::plainAnswers_data()
{
    QTest::addColumn<qlonglong>("code");
    QTest::addColumn<qlonglong>("param");
    QTest::addColumn<qlonglong>("answer");

    // The 2 is the language plainAnswers sets on the form, not a default.
    QTest::newRow("language") << qlonglong(HM_GET_LANGUAGE) << 0LL << 2LL;
    QTest::newRow("rights") << qlonglong(HM_GET_USER_RIGHTS) << 0LL << 0LL;
    // The parameter is a module number. plainAnswers loads module 5 alone, so 5 gives 1 and 3
    // gives 0.
    QTest::newRow("module loaded") << qlonglong(HM_QUERY_MODULE_LOADED) << 5LL << 1LL;
    QTest::newRow("module not loaded") << qlonglong(HM_QUERY_MODULE_LOADED) << 3LL << 0LL;
    QTest::newRow("reserved 10") << qlonglong(HM_RESERVED_10) << 0LL << 0LL;
    // A code the host does not know is answered with 0, just like the reserved one, and is no
    // error.
    QTest::newRow("unknown code") << 4242LL << 7LL << 0LL;
}

void TestMainForm::plainAnswers()
{
    QFETCH(qlonglong, code);
    QFETCH(qlonglong, param);
    QFETCH(qlonglong, answer);

    loadModules({{5, QStringLiteral("tstmod_good.so")}});
    TMainForm form;
    form.SetLanguage(2);
    // From a module, through the module manager, and as a window message.
    QCOMPARE(qlonglong(HostServiceRequest(code, param)), answer);
    // The same request as a window message: the code travels as wParam, the parameter as lParam,
    // and the answer is the return value.
    QCOMPARE(qlonglong(QlSendMessage(&form, WM_MODULE_REQUEST, code, param)), answer);
    // The main form and its handle are the window itself.
    QCOMPARE(HostServiceRequest(HM_GET_MAIN_FORM, 0), reinterpret_cast<intptr_t>(&form));
    QCOMPARE(HostServiceRequest(HM_GET_MAIN_HANDLE, 0), reinterpret_cast<intptr_t>(&form));
}

void TestMainForm::exchangeMenus_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("import");
    QTest::addColumn<bool>("exportItems");
    QTest::addColumn<bool>("separator");

    // Bit 1 stands for the export items, bit 2 for the import items, so 3 shows both. The
    // separator appears as soon as one of the two groups does.
    QTest::newRow("export only") << 1 << false << true << true;
    QTest::newRow("import only") << 2 << true << false << true;
    QTest::newRow("both") << 3 << true << true << true;
    QTest::newRow("none") << 0 << false << false << false;
}

void TestMainForm::exchangeMenus()
{
    QFETCH(int, bits);
    QFETCH(bool, import);
    QFETCH(bool, exportItems);
    QFETCH(bool, separator);

    TMainForm form;
    // The request names no window; the form created just before answers it. The return value is 0
    // whatever the bits, so the effect has to be read from the actions.
    QCOMPARE(HostServiceRequest(HM_SET_EXCHANGE_MENUS, bits), intptr_t(0));
    QCOMPARE(actionOf(&form, "Import1")->isVisible(), import);
    QCOMPARE(actionOf(&form, "EMailDatenimport1")->isVisible(), import);
    QCOMPARE(actionOf(&form, "Export1")->isVisible(), exportItems);
    QCOMPARE(actionOf(&form, "EMailDatenexport1")->isVisible(), exportItems);
    QCOMPARE(actionOf(&form, "N2")->isVisible(), separator);
}

// A main window no module window has asked yet offers no exchange command:
// there is no window it could reach, and a command would do nothing.
void TestMainForm::exchangeMenusWaitForAModuleWindow()
{
    TMainForm form;
    form.show();
    for (const char *name : {"Import1", "EMailDatenimport1", "Export1", "EMailDatenexport1", "N2"})
        QVERIFY2(!actionOf(&form, name)->isVisible(), name);
    QCOMPARE(HostServiceRequest(HM_SET_EXCHANGE_MENUS, 3), intptr_t(0));
    for (const char *name : {"Import1", "EMailDatenimport1", "Export1", "EMailDatenexport1", "N2"})
        QVERIFY2(actionOf(&form, name)->isVisible(), name);
}

void TestMainForm::editButtons()
{
    TMainForm form;
    auto *cut = form.findChild<QToolButton *>(QStringLiteral("CutBtn"));
    auto *copy = form.findChild<QToolButton *>(QStringLiteral("CopyBtn"));
    auto *paste = form.findChild<QToolButton *>(QStringLiteral("PasteBtn"));
    QVERIFY(!cut->isEnabled() && !copy->isEnabled() && !paste->isEnabled());
    // 5 is 4 + 1 and enables cut and paste; the 2 further down enables copy alone. A request
    // replaces the former state and does not add to it: after the 2, cut and paste are off again.
    HostServiceRequest(HM_SET_EDIT_ACTIONS, 5);
    QVERIFY(cut->isEnabled());
    QVERIFY(!copy->isEnabled());
    QVERIFY(paste->isEnabled());
    // The menu items follow the same bits as the tool buttons.
    QVERIFY(actionOf(&form, "Ausschneiden1")->isEnabled());
    QVERIFY(!actionOf(&form, "Kopieren1")->isEnabled());
    QVERIFY(actionOf(&form, "Einfgen1")->isEnabled());
    HostServiceRequest(HM_SET_EDIT_ACTIONS, 2);
    QVERIFY(!cut->isEnabled() && copy->isEnabled() && !paste->isEnabled());
}

void TestMainForm::densoButtons()
{
    TMainForm form;
    auto *strip = form.findChild<QToolButton *>(QStringLiteral("SpeedButton3"));
    auto *single = form.findChild<QToolButton *>(QStringLiteral("SpeedButton4"));
    // isHidden() and not isVisible(): the form is not shown here, and a child of an unshown window
    // is not visible whatever its own setting.
    QVERIFY(strip->isHidden() && single->isHidden());
    HostServiceRequest(HM_SHOW_DENSO_BUTTONS, 1);
    QVERIFY(!strip->isHidden() && !single->isHidden());
    // The parameter is not a plain truth value: 1 shows the buttons, 2 hides them.
    HostServiceRequest(HM_SHOW_DENSO_BUTTONS, 2);
    QVERIFY(strip->isHidden() && single->isHidden());
}

void TestMainForm::clientRect()
{
    TMainForm form;
    form.resize(900, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Filled with -1, so that a field the request does not write fails the comparison. With zeros,
    // Left and Top would pass untouched.
    TQlRect rect{-1, -1, -1, -1};
    // The caller owns the rectangle and passes its address as the parameter. The result is in the
    // rectangle; the return value is just 0.
    QCOMPARE(HostServiceRequest(HM_GET_CLIENT_RECT, reinterpret_cast<intptr_t>(&rect)),
             intptr_t(0));
    // The viewport is the area inside the frame of the MDI area, which is the room a module window
    // really has.
    const QSize free = form.mdiArea()->viewport()->size();
    QCOMPARE(rect.Left, 0);
    QCOMPARE(rect.Top, 0);
    QCOMPARE(rect.Right, free.width());
    QCOMPARE(rect.Bottom, free.height());
    // Less than the window by menu, tool bar and status bar.
    QVERIFY(rect.Bottom < form.height() - form.menuBar()->height() - form.statusBar()->height());
    QVERIFY(rect.Right <= form.width());
    const int withoutNavigator = rect.Right;

    // A shown navigator takes its width off the free area.
    form.findChild<QDockWidget *>(QStringLiteral("NavigatorDock"))->show();
    // The dock gets its place through layout events, so the new width is waited for before the
    // rectangle is requested again.
    QTRY_VERIFY(form.mdiArea()->viewport()->width() < withoutNavigator);
    HostServiceRequest(HM_GET_CLIENT_RECT, reinterpret_cast<intptr_t>(&rect));
    QCOMPARE(rect.Right, form.mdiArea()->viewport()->width());
    QVERIFY(rect.Right <= withoutNavigator - form.navigatorFrame()->minimumWidth());
}

void TestMainForm::densoCommandAndTempDir()
{
    TMainForm form;
    QSignalSpy commands(&form, &TMainForm::densitometerCommand);
    QCOMPARE(HostServiceRequest(HM_DENSO_COMMAND, 1), intptr_t(0));
    QCOMPARE(commands.count(), 1);
    QCOMPARE(commands.at(0).at(0).toInt(), 1);

    // The request receives a bare pointer, so the UTF-8 bytes need a named variable that lives
    // until the call has returned.
    const QByteArray path = m_dir.filePath(QStringLiteral("QL3left")).toUtf8();
    HostServiceRequest(HM_REGISTER_TEMP_DIR, reinterpret_cast<intptr_t>(path.constData()));
    QlRegistry reg;
    QVERIFY(reg.openKey(RootKey + QStringLiteral("\\MT"), false));
    // The registry file was removed in init, so this is the first directory registered: the count
    // "TDC" is 1 and the path is under "TDN1".
    QCOMPARE(reg.readInteger(QStringLiteral("TDC")), 1);
    // The path is not compared as stored: it has to go through ScrambleTempDir, which gives back
    // the plain text.
    QCOMPARE(TDensoLink::ScrambleTempDir(reg.readString(QStringLiteral("TDN1"))),
             QString::fromUtf8(path));
}

void TestMainForm::densoCommandWithoutPortSaysSo()
{
    TMainForm form;
    form.show();
    QVERIFY(!form.densoLink()->isPortOpen());
    const QString expected = GetText(10950).arg(form.densoLink()->portName());
    // Makes sure that the port's name really got into the text. With no setting in the registry it
    // is COM2.
    QVERIFY(expected.contains(QLatin1String("COM2")));

    // No command, nothing to complain about.
    HostServiceRequest(HM_DENSO_COMMAND, 3);
    QCOMPARE(form.statusBar()->currentMessage(), QString());

    // A module's request and the host's read-strip button alike.
    HostServiceRequest(HM_DENSO_COMMAND, 2);
    QCOMPARE(form.statusBar()->currentMessage(), expected);
    // Cleared, so that the same text appearing again can come from the button alone.
    form.statusBar()->clearMessage();
    form.ShowDensoButtons(true);
    form.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->click();
    QCOMPARE(form.statusBar()->currentMessage(), expected);
}

// OK in the options with a port that cannot be opened: the box names the
// port and its device in the program's language.
void TestMainForm::portThatCannotOpenSaysSoInProgramLanguage()
{
    TMainForm form;
    // Nothing creates this file in the temporary directory, so opening the port is bound to fail.
    const QString device = m_dir.filePath(QStringLiteral("ttyUSB7"));
    // Stands in for the options dialog: it stores port 3 with its device, as the user would have
    // entered them, and returns true for OK. OptionsClick then tries to open that port.
    form.dialogs().options = [&](QWidget *) {
        QlRegistry reg;
        reg.openKey(RootKey + QStringLiteral("\\Global"), true);
        reg.writeInteger(QStringLiteral("dmcom"), 3);
        reg.writeString(QStringLiteral("COM3Device"), device);
        return true;
    };
    BoxAnswer answer;
    form.OptionsClick();
    QCOMPARE(answer.texts, QStringList{GetText(10952).arg(QStringLiteral("COM3"), device)});
    // The comparison above takes its text from GetText too and would hold in another language. The
    // German word pins the language.
    QVERIFY(answer.texts.at(0).contains(QStringLiteral("geöffnet")));
    QVERIFY(!form.densoLink()->isPortOpen());
}

void TestMainForm::closingClosesModuleWindows()
{
    TMainForm form;
    form.show();
    // The signal tells that the program may end. It has to stay silent while a window refuses, and
    // to come once after a successful close.
    QSignalSpy ended(&form, &TMainForm::terminateRequested);

    // An MDI module window, a window a module opened without an owner (a
    // general table) and one it opened with the main window as owner (a
    // float window).
    auto *child = new ChildWindow;
    // QPointer turns null when its object is deleted, so the checks at the end can tell a deleted
    // window from one merely hidden.
    QPointer<QMdiSubWindow> sub = addChild(form, child, QStringLiteral("Modul"));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> table = new QWidget(nullptr, Qt::Window);
    table->setAttribute(Qt::WA_DeleteOnClose);
    table->show();
    QPointer<QWidget> floating = new QWidget(&form, Qt::Tool);
    floating->show();

    // A module window that keeps unsaved work open stops the close: nothing
    // after it is closed, the program goes on.
    auto *refusing = new RefusingWindow;
    QMdiSubWindow *refusingSub = form.mdiArea()->addSubWindow(refusing);
    refusingSub->show();
    // The refused close event makes close() return false for the whole main window. The table
    // without an owner is therefore still open, and no end is announced.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QVERIFY(refusingSub->isVisible());
    QVERIFY(table && table->isVisible());
    QCOMPARE(ended.count(), 0);

    refusing->refuse = false;
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QVERIFY(!refusingSub->isVisible());
    QVERIFY(!floating->isVisible());
    // WA_DeleteOnClose deletes through deleteLater, and no event loop runs here to carry that out.
    // Sending the deferred deletes by hand has to come before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!sub);
    QVERIFY(!table);
    QCOMPARE(ended.count(), 1);
    // Goes over the top-level windows of the application, so that a window not named above cannot
    // stay open unnoticed.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
}

void TestMainForm::printerSetupReachesEveryPreview()
{
    TQlSharedPrinter &shared = TQlSharedPrinter::Instance();
    const QPageLayout before = shared.Printer().pageLayout();
    // The shared printer outlives this test, so its page layout is put back even if a check fails.
    // NotifyChanged passes the restored layout on to its users.
    const auto restore = qScopeGuard([&shared, before] {
        shared.Printer().setPageLayout(before);
        shared.NotifyChanged();
    });

    TMainForm form;
    TPrintPreview open;   // a printout already on the screen
    int shown = 0;
    // Takes the place of the printer dialog. If the parent is not the main window it changes
    // nothing and returns false, and the paper sizes below then do not fit.
    form.dialogs().printerSetup = [&](QWidget *parent, QPrinter &printer) {
        ++shown;
        if (parent != &form)
            return false;
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    form.findChild<QAction *>(QStringLiteral("Druckereinrichten1"))->trigger();
    QCOMPARE(shown, 1);

    TPrintPreview later;   // a module's printout made afterwards
    // A5 is 148 x 210 mm upright; landscape swaps the sides to 210 x 148.
    QCOMPARE(later.PaperSize(), QSizeF(210, 148));
    // This preview existed before the change, so it has to be told of the new layout; one made
    // later could simply read it.
    QCOMPARE(open.PaperSize(), QSizeF(210, 148));
}

void TestMainForm::commandsReachActiveChild()
{
    TMainForm form;
    form.show();
    // Without a module window the commands do nothing.
    actionOf(&form, "Import1")->trigger();
    form.ChildCut();

    auto *first = new ChildWindow;
    auto *second = new ChildWindow;
    addChild(form, first, QStringLiteral("Erstes"));
    addChild(form, second, QStringLiteral("Zweites"));
    // The window added last is active. `first` is there to show that the commands go to one window
    // and are not sent to the others.
    QCOMPARE(form.activeModuleWindow(), second);

    actionOf(&form, "Import1")->trigger();
    actionOf(&form, "Export1")->trigger();
    actionOf(&form, "EMailDatenexport1")->trigger();
    // 7 is 1 + 2 + 4, cut, copy and paste together. The buttons start disabled, and click() does
    // nothing on a disabled button.
    HostServiceRequest(HM_SET_EDIT_ACTIONS, 7);
    form.findChild<QToolButton *>(QStringLiteral("CutBtn"))->click();
    form.findChild<QToolButton *>(QStringLiteral("CopyBtn"))->click();
    form.findChild<QToolButton *>(QStringLiteral("PasteBtn"))->click();

    // One entry per command, in the order triggered above. Export and mail export share a message
    // and differ in wParam: 0 for the file, 1 for mail.
    const QList<QList<qint64>> expected = {{WM_IMPORTDATA, 0, 0}, {WM_EXPORTDATA, 0, 0},
                                           {WM_EXPORTDATA, 1, 0}, {WM_CHILD_CUT, 0, 0},
                                           {WM_CHILD_COPY, 0, 0}, {WM_CHILD_PASTE, 0, 0}};
    QCOMPARE(second->messages, expected);
    QVERIFY(first->messages.isEmpty());
}

void TestMainForm::menuMerging()
{
    TMainForm form;
    form.show();
    const QStringList hostMenus = visibleMenuTitles(&form);
    QCOMPARE(hostMenus, (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"),
                                     QStringLiteral("&Fenster"), QStringLiteral("&Hilfe")}));

    auto *withMenus = new ChildWindow;
    auto *printMenu = new QMenu(QStringLiteral("&Drucken"), withMenus);
    // The group index decides the place in the bar: 5 comes after "&Bearbeiten", 15 before the
    // window menu.
    printMenu->setProperty("groupIndex", 5);
    auto *moduleMenu = new QMenu(QStringLiteral("&Modul"), withMenus);
    moduleMenu->setProperty("groupIndex", 15);
    // Takes the place of the host's window menu while shown.
    auto *windowMenu = new QMenu(QStringLiteral("Modul&fenster"), withMenus);
    windowMenu->setProperty("groupIndex", 30);
    // Its text number belongs to the module, not to the host.
    printMenu->menuAction()->setProperty("tag", 4);
    // The module hands over its menus in a dynamic property, as QObject pointers. They are listed
    // as 30, 15, 5, so the order in the bar can come from the group indexes alone.
    withMenus->setProperty("moduleMenus",
                           QVariantList{QVariant::fromValue<QObject *>(windowMenu),
                                        QVariant::fromValue<QObject *>(moduleMenu),
                                        QVariant::fromValue<QObject *>(printMenu)});
    QMdiSubWindow *first = addChild(form, withMenus, QStringLiteral("Mit Menüs"));
    const QStringList merged = {QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"),
                                QStringLiteral("&Drucken"), QStringLiteral("&Modul"),
                                QStringLiteral("Modul&fenster"), QStringLiteral("&Hilfe")};
    QCOMPARE(visibleMenuTitles(&form), merged);

    // The host's texts leave the module's menus alone.
    form.TranslateUI();
    QCOMPARE(visibleMenuTitles(&form), merged);

    // Another child without menus: the host's own bar again.
    addChild(form, new ChildWindow, QStringLiteral("Ohne Menüs"));
    QCOMPARE(visibleMenuTitles(&form), hostMenus);

    form.mdiArea()->setActiveSubWindow(first);
    QCOMPARE(visibleMenuTitles(&form), merged);

    // A closed child takes its menus along.
    delete first;
    // The bar may be rebuilt a little later than the deletion, through the event loop, so the
    // result is waited for.
    QTRY_COMPARE(visibleMenuTitles(&form), hostMenus);
}

void TestMainForm::languageSwitch()
{
    loadModules({{5, QStringLiteral("tstmod_good.so")}});
    TTestPluginState *state = stateOf(5);
    QVERIFY(state);
    TMainForm form;
    form.SetLanguage(1);
    form.BuildLanguageMenus();
    QMenu *file = form.findChild<QMenu *>(QStringLiteral("miDatei"));
    QCOMPARE(file->title(), QStringLiteral("&Datei"));
    QCOMPARE(form.statusPanel(2)->text(), QStringLiteral("DE"));

    QList<QAction *> items = form.languagePopupMenu()->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(1)->text(), QStringLiteral("English"));
    // The module may have been called already while the form was set up, so only the difference
    // from this count is checked.
    const int before = state->receiveCalls;
    // The menu lists the languages in order, so entry 1 is language 2, English.
    items.at(1)->trigger();

    QCOMPARE(form.currentLanguage(), 2);
    QCOMPARE(file->title(), QStringLiteral("&File"));
    QCOMPARE(actionOf(&form, "Import1")->text(), QStringLiteral("Data import"));
    QCOMPARE(form.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->text(),
             QStringLiteral("Film processing"));
    QCOMPARE(form.statusPanel(2)->text(), QStringLiteral("EN"));
    QVERIFY(items.at(1)->isChecked());
    QVERIFY(!items.at(0)->isChecked());
    // The other language menu follows.
    QMenu *extras = form.findChild<QMenu *>(QStringLiteral("Sprachewechseln1"));
    QVERIFY(extras->actions().at(1)->isChecked());
    // The modules hear of it, and ask for the new language.
    QCOMPARE(state->receiveCalls, before + 1);
    // The module is told that the language changed, with the new number as parameter. If it asks
    // back, HM_GET_LANGUAGE already gives 2.
    QCOMPARE(state->lastCode, intptr_t(MM_LANGUAGE_CHANGED));
    QCOMPARE(state->lastParam, intptr_t(2));
    QCOMPARE(HostServiceRequest(HM_GET_LANGUAGE, 0), intptr_t(2));
    // The message boxes speak the new language too.
    std::unique_ptr<TMdMessageForm> box(
        CreateMessageDialog(QStringLiteral("x"), mtConfirmation, QlMbSet(mbYes)));
    QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("Yes"))->text(), QStringLiteral("&Yes"));

    // The language already current: only the panel is set again.
    form.statusPanel(2)->setText(QStringLiteral("?"));
    items.at(1)->trigger();
    // Choosing the current language again does not send the modules another message, yet the "?"
    // in the panel is replaced by "EN".
    QCOMPARE(state->receiveCalls, before + 1);
    QCOMPARE(form.statusPanel(2)->text(), QStringLiteral("EN"));
}

void TestMainForm::languagePanelOpensPopup()
{
    TMainForm form;
    form.BuildLanguageMenus();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLabel *panel = form.statusPanel(2);

    // Released outside the panel: nothing opens.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    // The panel looks the opposite of a button: sunken at rest, raised while the mouse button is
    // held down.
    QCOMPARE(panel->frameShadow(), QFrame::Raised);
    // x = -20 lies to the left of the panel. Letting go there takes back the press, and the frame
    // still has to return to its state of rest.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(-20, 5));
    QCOMPARE(panel->frameShadow(), QFrame::Sunken);
    QVERIFY(!form.languagePopupMenu()->isVisible());

    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(form.languagePopupMenu()->isVisible());
    // Above the status bar, from the panel's left edge.
    const QRect popup = form.languagePopupMenu()->geometry();
    QCOMPARE(popup.left(), panel->mapToGlobal(QPoint(0, 0)).x());
    // Screen coordinates grow downwards, so a smaller bottom means that the menu ends above the
    // status bar.
    QVERIFY(popup.bottom() < form.statusBar()->mapToGlobal(QPoint(0, 0)).y());
    form.languagePopupMenu()->close();
}

void TestMainForm::functionKeys()
{
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy commands(&form, &TMainForm::densitometerCommand);

    QTest::keyClick(&form, Qt::Key_F4, Qt::ShiftModifier);
    QTest::keyClick(&form, Qt::Key_F9);
    // F4 with Shift and a key without a meaning must not reach the densitometer, so the spy still
    // counts nothing.
    QCOMPARE(commands.count(), 0);

    QTest::keyClick(&form, Qt::Key_F5);
    QCOMPARE(commands.count(), 1);
    QCOMPARE(commands.at(0).at(0).toInt(), 2);

    // F4: the steps at once, the features a second later.
    QTest::keyClick(&form, Qt::Key_F4);
    QCOMPARE(commands.count(), 2);
    QCOMPARE(commands.at(1).at(0).toInt(), 0);
    // After half a second the second command must not have come yet; after that it has up to two
    // more seconds. The wide limits keep the test steady on a slow machine.
    QTest::qWait(500);
    QCOMPARE(commands.count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(commands.count(), 3, 2000);
    QCOMPARE(commands.at(2).at(0).toInt(), 1);
}

void TestMainForm::tiling()
{
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.TileSideBySide();   // without children: nothing to do
    // Make the free width exactly 900.
    form.resize(form.width() + 900 - form.GetClientArea().Right, form.height());
    QTRY_COMPARE(form.GetClientArea().Right, 900);
    QList<QMdiSubWindow *> windows;
    for (int i = 0; i < 3; ++i)
        windows << addChild(form, new ChildWindow, QStringLiteral("Fenster %1").arg(i + 1));

    form.TileSideBySide();
    const int height = form.GetClientArea().Bottom;
    // 900 divided by three windows is 300, so they start at 0, 300 and 600 and take the full
    // height.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(windows.at(i)->geometry(), QRect(300 * i, 0, 300, height));

    form.TileStacked();
    // Integer division: a height of 500 gives 166, with tops at 0, 166 and 332, and the last 2
    // pixels stay free.
    const int third = height / 3;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(windows.at(i)->geometry(), QRect(0, third * i, 900, third));

    form.MinimizeAll();
    for (QMdiSubWindow *window : windows)
        QVERIFY(window->isMinimized());
    form.RestoreAll();
    for (QMdiSubWindow *window : windows)
        QVERIFY(!window->isMinimized());
}

void TestMainForm::placementRoundTrip()
{
    {
        QlRegistry reg;
        // Written in a block of its own, so that this registry object is gone before the form
        // reads the values.
        QVERIFY(reg.openKey(RootKey, true));
        reg.writeInteger(QStringLiteral("MWL"), 40);
        reg.writeInteger(QStringLiteral("MWT"), 30);
        reg.writeInteger(QStringLiteral("MWW"), 700);
        reg.writeInteger(QStringLiteral("MWH"), 500);
        reg.writeInteger(QStringLiteral("MWS"), 0);
    }
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.LoadWindowPos();
    // The window system may carry out a move later than the call, so the position is waited for.
    // The same holds below, where SaveWindowPos must not run before the move has arrived.
    QTRY_COMPARE(form.pos(), QPoint(40, 30));
    QCOMPARE(form.size(), QSize(700, 500));

    form.move(60, 50);
    form.resize(640, 480);
    QTRY_COMPARE(form.pos(), QPoint(60, 50));
    form.SaveWindowPos();
    QlRegistry reg;
    QVERIFY(reg.openKey(RootKey, false));
    QCOMPARE(reg.readInteger(QStringLiteral("MWL")), 60);
    QCOMPARE(reg.readInteger(QStringLiteral("MWT")), 50);
    QCOMPARE(reg.readInteger(QStringLiteral("MWW")), 640);
    QCOMPARE(reg.readInteger(QStringLiteral("MWH")), 480);
    QCOMPARE(reg.readInteger(QStringLiteral("MWS")), 0);

    // Maximised: only the state is written, the normal place stays.
    form.showMaximized();
    QTRY_VERIFY(form.isMaximized());
    form.SaveWindowPos();
    // "MWS" holds the window state: 0 is normal, 2 maximised. The width stays at 640, so there is
    // a normal size to return to.
    QCOMPARE(reg.readInteger(QStringLiteral("MWS")), 2);
    QCOMPARE(reg.readInteger(QStringLiteral("MWW")), 640);

    // And back: "MWS" 0 restores the normal state.
    reg.writeInteger(QStringLiteral("MWS"), 0);
    form.LoadWindowPos();
    QTRY_VERIFY(!form.isMaximized());
}

void TestMainForm::moduleButtonsAndPurge()
{
    loadModules({{1, QStringLiteral("tstmod_film.so")}, {3, QStringLiteral("tstmod_phantom.so")}});
    TMainForm form;
    form.findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->click();
    // The button belongs to module 3, whose dispatcher is called once to open its main window;
    // module 1 hears nothing of it.
    QCOMPARE(stateOf(3)->dispatcherCalls, 1);
    QCOMPARE(stateOf(3)->lastFunc, int32_t(MF_OPEN_MAIN_WINDOW));
    QCOMPARE(stateOf(1)->dispatcherCalls, 0);
    QlRegistry reg;
    QVERIFY(reg.openKey(RootKey, false));
    // Opening a module also records its number under "LM".
    QCOMPARE(reg.readInteger(QStringLiteral("LM")), 3);

    QVERIFY(!actionOf(&form, "GelschteDatenendgltiglschen1")->isVisible());
    // The action is hidden from the menu but can be triggered from code. It goes to both loaded
    // modules, so module 3 now counts 2 calls: the opening and the purge.
    actionOf(&form, "GelschteDatenendgltiglschen1")->trigger();
    QCOMPARE(stateOf(1)->lastFunc, int32_t(MF_PURGE_DELETED));
    QCOMPARE(stateOf(3)->lastFunc, int32_t(MF_PURGE_DELETED));
    QCOMPARE(stateOf(3)->dispatcherCalls, 2);
}

void TestMainForm::helpFiles_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");

    QTest::newRow("0") << 0 << 1 << QString();
    // The contexts fall into ranges with a help file each: 18 and 9999 belong to "app", 10001 and
    // 19998 to "fv", 20001 to "ma". The number in the file name is the language.
    QTest::newRow("18 German") << 18 << 1 << "app_1.chm";
    QTest::newRow("9999 English") << 9999 << 2 << "app_2.chm";
    // The rows at the borders have no file: 0, 10000, 19999 and 29999 give an empty name.
    QTest::newRow("10000") << 10000 << 1 << QString();
    QTest::newRow("10001 German") << 10001 << 1 << "fv_1.chm";
    QTest::newRow("10001 English") << 10001 << 2 << "fv_2.chm";
    // A language without help of its own gets the English file.
    QTest::newRow("10001 language 3") << 10001 << 3 << "fv_2.chm";
    QTest::newRow("19998") << 19998 << 1 << "fv_1.chm";
    QTest::newRow("19999") << 19999 << 1 << QString();
    QTest::newRow("20001") << 20001 << 2 << "ma_2.chm";
    QTest::newRow("29999") << 29999 << 1 << QString();
}

void TestMainForm::helpFiles()
{
    QFETCH(int, context);
    QFETCH(int, language);
    QFETCH(QString, file);
    QCOMPARE(TMainForm::HelpFileForContext(context, language), file);
}

void TestMainForm::helpOpensOrExplains()
{
    TMainForm form;
    form.SetLanguage(1);
    {
        // The block ends this answerer before the next one starts; otherwise two timers would
        // compete for the second box.
        BoxAnswer answer;
        actionOf(&form, "HilfebeiToleranzberschreitung1")->trigger();
        QCOMPARE(answer.texts.size(), 1);
        QVERIFY(answer.texts.first().contains(InstallationDirectory() + QStringLiteral("app_1.chm")));
        QVERIFY(answer.texts.first().contains(QStringLiteral("ist nicht vorhanden")));
    }
    // The message speaks the program language.
    form.SetLanguage(2);
    {
        BoxAnswer answer;
        actionOf(&form, "HilfebeiToleranzberschreitung1")->trigger();
        QCOMPARE(answer.texts.size(), 1);
        QVERIFY(answer.texts.first().contains(InstallationDirectory() + QStringLiteral("app_2.chm")));
        QVERIFY(answer.texts.first().contains(QStringLiteral("does not exist")));
        QVERIFY(!answer.texts.first().contains(QStringLiteral("Hilfedatei")));
    }
    form.SetLanguage(1);
    UrlRecorder recorder;
    // Sends file URLs to the recorder, so no program is started on the test machine.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    // An empty file will do, since the test checks which URL is opened and not what is in it.
    QFile help(InstallationDirectory() + QStringLiteral("fv_1.chm"));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    // The help button of a message box reaches the window's help.
    std::unique_ptr<TMdMessageForm> box(
        CreateMessageDialog(QStringLiteral("?"), mtInformation, QlMbSet(mbOK) | QlMbSet(mbHelp)));
    // 10001 lies in the "fv" range and the language is 1, so fv_1.chm is expected.
    box->setHelpContext(10001);
    box->findChild<QPushButton *>(QStringLiteral("Help"))->click();
    // The handler refers to a local object and has to be withdrawn before that object goes out of
    // scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(help.fileName())});
    help.remove();
}

void TestMainForm::exceptionLogging()
{
    const QString logFile = m_dir.filePath(QStringLiteral("quilerr-exceptions.log"));
    // A log file of its own, so that the line-by-line comparison below sees no entries of other
    // tests.
    QVERIFY(OpenErrorLog(logFile));
    QPushButton sender;
    sender.setObjectName(QStringLiteral("Button1"));
    {
        TMainForm form;
        BoxAnswer answer;
        form.ApplicationEventsException(&sender,
                                        std::make_exception_ptr(QlException(QStringLiteral("kaputt"))));
        // The sender may be null; the log then has empty brackets where the name and class would
        // be.
        form.ApplicationEventsException(nullptr, std::make_exception_ptr(std::runtime_error("weg")));
        QCOMPARE(answer.texts, (QStringList{QStringLiteral("kaputt"), QStringLiteral("weg")}));
    }
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'),
                                                                     Qt::SkipEmptyParts))
        lines << line.section(QStringLiteral(": "), 1);   // without the time stamp
    // Object and class names are logged in hex: "Button1" becomes 427574746f6e31. The time stamp
    // ends at the first ": ", so later colons, as before "kaputt", stay in the line.
    QCOMPARE(lines, (QStringList{QStringLiteral("---"),
                                 QStringLiteral("Exception in: 427574746f6e31 (")
                                     + TMainForm::HexText(QStringLiteral("QPushButton"))
                                     + QStringLiteral(")"),
                                 QStringLiteral("Exception (QlException): kaputt"),
                                 QStringLiteral("Exception in: ()"),
                                 QStringLiteral("Exception (std::runtime_error): weg")}));
    // The digits are written without leading zeros: "Ä" is U+00C4 and gives "c4", the line feed
    // 0x0A gives just "a".
    QCOMPARE(TMainForm::HexText(QStringLiteral("Ä\n")), QStringLiteral("c4a"));
}

// What the shared services and the modules log as a failure (a library's
// own words, a module's language without texts) lands in the error log
// beside the program's own failures, once each.
void TestMainForm::libraryFailuresReachTheErrorLog()
{
    const QString logFile = m_dir.filePath(QStringLiteral("quilerr-library.log"));
    QVERIFY(OpenErrorLog(logFile));
    {
        TMainForm form;
        // The library's words go to the log, and the call returns the last argument, which is the
        // text meant for the user.
        QCOMPARE(QlLibraryFailure(QStringLiteral("Mail import, list"), QStringLiteral("STLS not supported."),
                                  QStringLiteral("Kein TLS")),
                 QStringLiteral("Kein TLS"));
        TLangCache texts(77, QlDatabase::AliasName);
        texts.DeferLanguage(9);
        // A text that cannot be found comes back as its number between "##", so the caller gets
        // something to show.
        QCOMPARE(texts.GetText(1), QStringLiteral("## 1 ##"));
        QCOMPARE(texts.GetText(2), QStringLiteral("## 2 ##"));
    }
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << line.section(QStringLiteral(": "), 1);   // without the time stamp
    // Two texts were asked for in the language without texts, yet there is one line for it beside
    // the library's: the failure is logged once, not per text.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("Mail import, list: STLS not supported."));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("The texts of module 77 in language 9: ")), qPrintable(lines.at(1)));
}

void TestMainForm::errorSinkShowsBox()
{
    {
        TMainForm form;
        BoxAnswer answer;
        QlReportError(QStringLiteral("Tabelle nicht lesbar"));
        // Can be checked at once, because QlReportError returns only after the box has been
        // answered.
        QCOMPARE(answer.texts, QStringList{QStringLiteral("Tabelle nicht lesbar")});
    }
    // The window's sink goes with it.
    QVERIFY(!QlSetErrorSink({}));
}

void TestMainForm::bothLanguagesOnScreen()
{
    loadModules({{1, QStringLiteral("tstmod_film.so")}, {3, QStringLiteral("tstmod_phantom.so")}});
    TMainForm form;
    form.resize(1000, 640);
    form.BuildLanguageMenus();
    for (const char *name : {"SpeedButton1", "SpeedButton2"})
        form.findChild<QToolButton *>(QLatin1String(name))->show();
    form.ShowDensoButtons(true);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    addChild(form, new ChildWindow, QStringLiteral("Modulfenster"))->resize(420, 260);

    const QStringList menus[2] = {
        {QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Fenster"),
         QStringLiteral("&Hilfe")},
        {QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Window"),
         QStringLiteral("&Help")}};
    const QStringList buttons[2] = {
        {QStringLiteral("Filmverarbeitung"), QStringLiteral("Streifen einlesen")},
        {QStringLiteral("Film processing"), QStringLiteral("Read strip")}};
    // QL_SCREENSHOT_DIR: where to leave a picture of each language.
    const QString pictures = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    // The arrays start at 0 and the languages at 1, hence language - 1 as index.
    for (int language : {1, 2}) {
        form.SetLanguage(language);
        QCOMPARE(visibleMenuTitles(&form), menus[language - 1]);
        QCOMPARE(form.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->text(),
                 buttons[language - 1].at(0));
        QCOMPARE(form.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->text(),
                 buttons[language - 1].at(1));
        if (!pictures.isEmpty()) {
            // Lets the new captions be laid out and painted before the picture is taken. The
            // directory must exist already, since save() does not create it.
            QApplication::processEvents();
            QVERIFY(form.grab().save(pictures + QStringLiteral("/mainform-%1.png").arg(language)));
        }
    }
}

// Supplies main() with a QApplication. The moc output covers both Q_OBJECT classes declared in
// this source file, UrlRecorder and TestMainForm.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
