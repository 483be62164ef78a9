// SPDX-License-Identifier: LicenseRef-Proprietary
// The host's start-up and shutdown as the main window runs them: the offer to
// check the database after an unclean end, the database version test, the
// progress window (machine defaults, texts, modules), the login, the module
// buttons, the start timer and what is written when the window goes.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QSignalSpy>

#include <dlfcn.h>

#include <functional>
#include <memory>

#include "config.h"
#include "densolink.h"
#include "globals.h"
#include "hostdialogs.h"
#include "initdialog.h"
#include "instancelock.h"
#include "langcache.h"
#include "logging.h"
#include "mainform.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "qllanguagefile.h"
#include "qlregistry.h"
#include "testpluginhost.h"

namespace {

// Both keys go to QlRegistry through writeUser and readUser. The machine defaults written by
// initTestCase follow the same path, with its first part as the section: PrnTop under GlobalKey
// stands there as Tarnvik\Quillane30\Global\PrnTop in [Software].
const QString RootKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30");
const QString GlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");

// Only the beginning of the text; checkOffer tests this with startsWith and the English closing
// question with endsWith.
const QString CheckOfferStart =
    QStringLiteral("Quillane wurde das letzte mal nicht ordnungsgemäss beendet");
// Compared as a whole by newerDatabaseEnds, so each line break and word has to match what the host
// shows.
const QString NewerDatabaseText = QStringLiteral(
    "Die Datenbank ist von einer neueren Quillane Version.\nBitte aktualisieren Sie Ihre Quillane "
    "Installation.\n\nThe version of the database is designed for a newer version of "
    "Quillane.\nPlease update your Quillane installation.");
const QString OlderDatabaseStart =
    QStringLiteral("Die Datenbank ist von einer älteren Quillane Version.");

// One row for setModules. The id is also the number that stateOf looks a test plug-in up by, so id
// and file must belong together: 1 with tstmod_film.so, 3 with tstmod_phantom.so, 5 with
// tstmod_good.so.
struct ModuleRow
{
    int id;
    QString file;
};

// Watches the modal windows of a start: answers each message box with the
// next button name of its list (then "OK"), records the boxes' texts and the
// progress window's steps, and presses the progress window's cancel button
// once it shows a failure.
class StartWatcher : public QObject
{
public:
    // FormCreate and FormShow do not return while a modal window is open, so the answers have to
    // come from a timer that runs in that window's own event loop. Create the watcher before the
    // form's first call, or the first box waits for an answer that nobody gives.
    explicit StartWatcher(QStringList answers = {}) : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(10);
    }

    QStringList boxTexts;
    QStringList boxTitles;
    QStringList boxButtons;   // captions of yes, no, OK, cancel, joined by '|'
    // Filled together with progressTexts, one entry in each per step, so the same index in both
    // lists means the same step.
    QList<int> percents;
    QStringList progressTexts;
    bool initFailed = false;
    QColor failureColour;

private:
    // Handles one window per tick, the active modal one. A message box that opens over the
    // progress window is the active one and is answered first; the progress window is looked at
    // again once the box has gone.
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *init = qobject_cast<TInitDialog *>(modal)) {
            // Connects once per window, or each tick would add another connection and record every
            // step several times. m_init is a QPointer and turns null when its window is
            // destroyed, so a later window is connected even if it gets the same address. Steps
            // sent before this connection are not recorded.
            if (init != m_init) {
                m_init = init;
                connect(init, &TInitDialog::progressChanged, this,
                        [this, init](const QString &text, int percent) {
                            progressTexts << text;
                            percents << percent;
                            // QL_SCREENSHOT_DIR: where to leave a picture of the window.
                            const QString pictures = qEnvironmentVariable("QL_SCREENSHOT_DIR");
                            // With two modules the value 62 comes twice, and the second picture
                            // replaces the first under the same name.
                            if (percent == 62 && !pictures.isEmpty())
                                init->grab().save(pictures + QStringLiteral("/initdialog.png"));
                        });
            }
            // A failed window stays open until its cancel button is pressed. The colour is read
            // before the click, because the click ends the window's wait.
            if (init->failed() && init->cancelButton()->isVisible()) {
                initFailed = true;
                failureColour = init->textColor();
                init->cancelButton()->click();
            }
            // The progress window takes no entry from m_answers; these are kept for message boxes.
            return;
        }
        auto *box = qobject_cast<TMdMessageForm *>(modal);
        // A box that is not visible yet is left for a later tick and uses up no answer.
        if (!box || !box->isVisible())
            return;
        // Without a label of this name the window title stands in, so each answered box adds one
        // entry and the counts the tests compare stay right.
        const auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
        boxTexts << (label ? label->text() : box->windowTitle());
        boxTitles << box->windowTitle();
        QStringList captions;
        // The buttons are found by object name, not by caption, so this works in each language.
        // The offer to check the database gives "&Ja|&Nein|Abbrechen": yes, no, no OK button,
        // cancel.
        for (const char *name : {"Yes", "No", "OK", "Cancel"})
            if (const auto *b = box->findChild<QPushButton *>(QLatin1String(name)))
                captions << b->text();
        boxButtons << captions.join(QLatin1Char('|'));
        // Each box uses up one answer. With the list {"Cancel"} the first box gets Cancel and a
        // second one gets OK.
        const QString name = m_answers.isEmpty() ? QStringLiteral("OK") : m_answers.takeFirst();
        // If the box has no button of that name, the first push button found is pressed, and a box
        // with no push button is ended with -1. The box closes in each case, so the start goes on
        // and the test can report what it recorded.
        QPushButton *button = box->findChild<QPushButton *>(name);
        if (!button)
            button = box->findChild<QPushButton *>();
        if (button)
            button->click();
        else
            box->done(-1);
    }

    QTimer m_timer;
    QStringList m_answers;
    QPointer<TInitDialog> m_init;
};

} // namespace

// Runs the real main form against a database, user settings and machine defaults in a temporary
// folder. initTestCase redirects the paths once; init brings settings, tables and globals back to
// a known state before each test row, and cleanup undoes them after it. A typical test writes its
// settings, creates a StartWatcher and then a form, replaces the form's dialogs with prepareForm,
// and calls FormCreate before FormShow. What the form writes at its end can be checked only after
// it has been destroyed, which is why several tests keep it in an inner block.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkOffer_data();
    void checkOffer();
    void newerDatabaseEnds();
    void olderDatabaseSkipsModulesAndUpgrades();
    void olderDatabaseBoxHasTexts_data();
    void olderDatabaseBoxHasTexts();
    void progressOverTwoModules();
    void failedModuleKeepsItsLine();
    void settingsFailureWaitsForCancel_data();
    void settingsFailureWaitsForCancel();
    void machineDefaultsCopied();
    void startLanguage();
    void login_data();
    void login();
    void moduleToStart_data();
    void moduleToStart();
    void shutdownWritesState();
    void closingEndsTheProgram();
    void secondInstanceRefused();
    void firstStartCreatesDatabaseUnderInstanceLock();
    void replacedTextRenewedAtStart();

private:
    void setModules(const QList<ModuleRow> &rows);
    void setConfig(const QString &key, const QString &value);
    void writeUser(const QString &key, const QString &name, const QVariant &value);
    QVariant readUser(const QString &key, const QString &name);
    void prepareForm(TMainForm &form);

    // Holds the settings, the machine defaults and the databases of the whole run, and is removed
    // together with the test object.
    QTemporaryDir m_dir;
    // The replaced dialogs in the order in which they were called: "check", "upgrade", "login".
    // init clears it, so each row starts with an empty list.
    QStringList m_calls;
};

void TestStartup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The paths are set before the first use of settings or database, so that the run leaves the
    // user's own files alone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    // Machine defaults of the test: the plug-ins' folder, print margins, port.
    const QString machine = m_dir.filePath(QStringLiteral("machine-defaults.ini"));
    {
        // The inner block closes the file, and so writes it out, before its path is handed on. The
        // doubled backslashes are single ones in the file.
        QFile file(machine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Software]\n"
                   "Tarnvik\\Quillane30\\MODDIR=" QL_TEST_PLUGIN_DIR "\n"
                   "Tarnvik\\Quillane30\\Global\\dmcom=3\n"
                   "Tarnvik\\Quillane30\\Global\\PrnLeft=21\n"
                   "Tarnvik\\Quillane30\\Global\\PrnTop=16\n"
                   "Tarnvik\\Quillane30\\Global\\PrnRight=11\n"
                   "Tarnvik\\Quillane30\\Global\\PrnBottom=14\n");
    }
    qputenv("QL_MACHINE_DEFAULTS", QFile::encodeName(machine));
    // The file name has to be set before the first connection. That connection creates the
    // database with its tables, which setModules and setConfig need from then on.
    QlDatabase::setDatabaseFile(m_dir.filePath(QStringLiteral("quil3.sqlite")));
    QlDatabase::connection(QlDatabase::AliasName);
}

void TestStartup::init()
{
    // The modules of an earlier row are dropped and the module directory is emptied, so that each
    // start has to take the directory from the machine default MODDIR, as progressOverTwoModules
    // checks.
    ResetModuleManager();
    SetModuleDirectory(QString());
    // Without the file there is no Run or DBRepair flag, which is a clean start. This has to come
    // before the writes below, or it would delete them again.
    QFile::remove(QlRegistry::userFilePath());
    // No serial device is opened by the tests.
    for (int port = 1; port <= 4; ++port)
        writeUser(GlobalKey, QStringLiteral("COM%1Device").arg(port),
                  m_dir.filePath(QStringLiteral("no-such-tty")));
    // 6 is the version this host accepts without a box; the tests use 7 for a newer database and 5
    // or 4 for an older one.
    setConfig(QStringLiteral("DBVersion"), QStringLiteral("6"));
    // An empty setting asks for no password. That matters because the login of prepareForm answers
    // false, which would end each start that asked.
    setConfig(QStringLiteral("login"), QString());
    setModules({});
    // Runs after the settings have been written. A test that changes DEFLANG afterwards calls it
    // again so that the new language counts.
    InitGlobals();
    m_calls.clear();
}

// Runs after each row, also after a failed one. The forms are local to the tests and are gone by
// now, so nothing uses the modules, texts and globals any more.
void TestStartup::cleanup()
{
    ResetModuleManager();
    FreeLanguage();
    DoneGlobals();
}

// Replaces the whole module list; an empty list leaves the table empty. A failed check in here
// returns only from this helper: the calling test runs on but is reported as failed.
void TestStartup::setModules(const QList<ModuleRow> &rows)
{
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    QVERIFY2(query.exec(QStringLiteral("DELETE FROM modules")), qPrintable(query.lastError().text()));
    for (const ModuleRow &row : rows) {
        query.prepare(QStringLiteral("INSERT INTO modules (modID, modName, modDLLName, "
                                     "ModInstalled, modVersion, modUnterVersion, modPatchstufe, "
                                     "modReleaselevel) VALUES (?, ?, ?, 1, 3, 2, 1, 0)"));
        query.addBindValue(row.id);
        query.addBindValue(QStringLiteral("Modul %1").arg(row.id));
        query.addBindValue(row.file);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
}

void TestStartup::setConfig(const QString &key, const QString &value)
{
    TConfig config(QlDatabase::DatabaseName);
    // Stores the value as it stands. The login test needs SetCr2StrValue where the setting has to
    // be enciphered.
    config.SetStrValue(key, value);
}

void TestStartup::writeUser(const QString &key, const QString &name, const QVariant &value)
{
    QlRegistry reg;
    QVERIFY(reg.openKey(key, true));
    // Only a QString is stored as text; other types go through toInt, so a value that is not a
    // number would be stored as 0.
    if (value.typeId() == QMetaType::QString)
        QVERIFY(reg.writeString(name, value.toString()));
    else
        QVERIFY(reg.writeInteger(name, value.toInt()));
}

// Gives the value as text even if it was written as a number: 127 comes back as "127", so the
// tests compare strings. A missing key or value gives an invalid QVariant, whose toString is
// empty; use isValid where missing and empty have to be told apart.
QVariant TestStartup::readUser(const QString &key, const QString &name)
{
    QlRegistry reg;
    if (!reg.openKey(key, false) || !reg.valueExists(name))
        return {};
    return reg.readString(name);
}

// Call this before FormCreate, which may already run the database check. A test that wants another
// answer replaces the single entry afterwards, as checkOffer and login do.
void TestStartup::prepareForm(TMainForm &form)
{
    TMainForm::TDialogCalls &calls = form.dialogs();
    calls.databaseCheck = [this](QWidget *) {
        m_calls << QStringLiteral("check");
        return true;
    };
    calls.databaseUpgrade = [this](QWidget *) {
        m_calls << QStringLiteral("upgrade");
        return true;
    };
    // Answers like a cancelled dialog, so a start that asks for the password without need fails
    // its test.
    calls.login = [this](QWidget *, QString &) {
        m_calls << QStringLiteral("login");
        return false;
    };
}

// ---------------------------------------------------------------------------

void TestStartup::checkOffer_data()
{
    QTest::addColumn<QString>("flag");          // value set to 1 before the start
    QTest::addColumn<QString>("answer");        // button pressed in the box
    QTest::addColumn<bool>("checkCompletes");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<int>("runState");
    QTest::addColumn<QString>("runAtExit");
    // An empty value means that DBRepair is not compared after the run.
    QTest::addColumn<QString>("dbRepairAfter");

    QTest::newRow("clean start") << QString() << QString() << true << true << 1 << "0" << "";
    // Cancel ends the start and settles nothing: Run stays 1, so the next start makes the offer
    // again.
    QTest::newRow("Run, cancel") << "Run" << "Cancel" << true << false << 2 << "1" << "";
    // No lets the start go on, but the run state stays 2 and Run is still 1 after a normal end.
    // The offer comes back until a check has been completed.
    QTest::newRow("Run, no") << "Run" << "No" << true << true << 2 << "1" << "";
    // Only a completed check settles the matter: the run state becomes 1, and both DBRepair and
    // Run are 0 at the end.
    QTest::newRow("DBRepair, yes, checked")
        << "DBRepair" << "Yes" << true << true << 1 << "0" << "0";
    // Yes alone is not enough. If the check is abandoned, the program ends and both flags stay 1
    // for the next start.
    QTest::newRow("DBRepair, yes, check abandoned")
        << "DBRepair" << "Yes" << false << false << 2 << "1" << "1";
}

void TestStartup::checkOffer()
{
    QFETCH(QString, flag);
    QFETCH(QString, answer);
    QFETCH(bool, checkCompletes);
    QFETCH(bool, goesOn);
    QFETCH(int, runState);
    QFETCH(QString, runAtExit);
    QFETCH(QString, dbRepairAfter);

    if (!flag.isEmpty())
        writeUser(RootKey, flag, 1);
    // The user's placement of the main window, from an earlier session: a
    // start whose window never comes up must not overwrite it.
    writeUser(RootKey, QStringLiteral("MWL"), 127);
    writeUser(RootKey, QStringLiteral("MWT"), 77);
    writeUser(RootKey, QStringLiteral("MWS"), 2);
    // A row without an answer passes an empty list, not a list with an empty button name.
    StartWatcher watcher(answer.isEmpty() ? QStringList() : QStringList{answer});
    {
        // The form lives in this block because its destruction writes the Run value that is
        // compared further down.
        TMainForm form;
        prepareForm(form);
        form.dialogs().databaseCheck = [this, checkCompletes](QWidget *) {
            m_calls << QStringLiteral("check");
            return checkCompletes;
        };
        QCOMPARE(form.FormCreate(), goesOn);
        QCOMPARE(form.terminated(), !goesOn);
        QCOMPARE(form.runState(), runState);
        // Run is 1 in each row while the form lives, so a program that dies here leaves the mark
        // for the next start.
        QCOMPARE(readUser(RootKey, QStringLiteral("Run")).toString(), QStringLiteral("1"));
        QCOMPARE(m_calls.contains(QStringLiteral("check")), answer == QLatin1String("Yes"));
    }
    if (flag.isEmpty()) {
        QVERIFY(watcher.boxTexts.isEmpty());
    } else {
        QCOMPARE(watcher.boxTexts.size(), 1);
        QVERIFY(watcher.boxTexts.first().startsWith(CheckOfferStart));
        QVERIFY(watcher.boxTexts.first().endsWith(QStringLiteral("Should I start the check now?")));
        // Shown before the start-up loads a language, still with captions.
        QCOMPARE(watcher.boxButtons.first(), QStringLiteral("&Ja|&Nein|Abbrechen"));
    }
    QCOMPARE(readUser(RootKey, QStringLiteral("Run")).toString(), runAtExit);
    if (!dbRepairAfter.isEmpty())
        QCOMPARE(readUser(RootKey, QStringLiteral("DBRepair")).toString(), dbRepairAfter);
    QCOMPARE(readUser(RootKey, QStringLiteral("MWL")).toString(), QStringLiteral("127"));
    QCOMPARE(readUser(RootKey, QStringLiteral("MWT")).toString(), QStringLiteral("77"));
    QCOMPARE(readUser(RootKey, QStringLiteral("MWS")).toString(), QStringLiteral("2"));
}

void TestStartup::newerDatabaseEnds()
{
    setConfig(QStringLiteral("DBVersion"), QStringLiteral("7"));
    setModules({{5, QStringLiteral("tstmod_good.so")}});
    StartWatcher watcher;
    TMainForm form;
    prepareForm(form);
    // The spy is in place before FormCreate, so a request to end from either of the two calls is
    // counted.
    QSignalSpy ended(&form, &TMainForm::terminateRequested);
    // FormCreate still succeeds with a newer database; the version test belongs to FormShow, which
    // then returns false.
    QVERIFY(form.FormCreate());
    QVERIFY(!form.FormShow({QStringLiteral("Quillane3")}));
    QCOMPARE(watcher.boxTexts, QStringList{NewerDatabaseText});
    QCOMPARE(ended.count(), 1);
    QVERIFY(watcher.percents.isEmpty());   // the progress window never ran
    QCOMPARE(LoadedModuleCount(), 0);
    QVERIFY(!form.isVisible());
}

void TestStartup::olderDatabaseSkipsModulesAndUpgrades()
{
    setConfig(QStringLiteral("DBVersion"), QStringLiteral("5"));
    setModules({{5, QStringLiteral("tstmod_good.so")}});
    // Module 5 is listed and was the last one used, so a normal start would load and open it. The
    // counts of 0 below therefore come from the version test alone.
    writeUser(RootKey, QStringLiteral("LM"), 5);
    StartWatcher watcher;
    TMainForm form;
    prepareForm(form);
    QSignalSpy ended(&form, &TMainForm::terminateRequested);
    QVERIFY(form.FormCreate());
    // Unlike with a newer database, FormShow returns true: the window comes up with most of it
    // disabled and the upgrade follows later.
    QVERIFY(form.FormShow({QStringLiteral("Quillane3")}));

    QCOMPARE(watcher.boxTexts.size(), 1);
    QVERIFY(watcher.boxTexts.first().startsWith(OlderDatabaseStart));
    QCOMPARE(LoadedModuleCount(), 0);
    QCOMPARE(RegisteredModuleCount(), 0);   // the module list was not even read
    QVERIFY(!watcher.percents.isEmpty());
    QCOMPARE(watcher.percents.last(), 100);
    // The state is read from the menu's action, which is its entry in the menu bar. Help is the
    // exception and stays enabled.
    for (const char *name : {"miDatei", "Bearbeiten1", "Fenster1"}) {
        auto *menu = form.findChild<QMenu *>(QLatin1String(name));
        QVERIFY(menu);
        QVERIFY2(!menu->menuAction()->isEnabled(), name);
    }
    QVERIFY(form.findChild<QMenu *>(QStringLiteral("miHilfe"))->menuAction()->isEnabled());
    // isVisibleTo tells whether the button itself is hidden, whatever the visibility of the form.
    for (const char *name :
         {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5"})
        QVERIFY(!form.findChild<QToolButton *>(QLatin1String(name))->isVisibleTo(&form));

    // One second after showing: the upgrade, then the end.
    QVERIFY(m_calls.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
    QCOMPARE(m_calls, QStringList{QStringLiteral("upgrade")});
}

void TestStartup::olderDatabaseBoxHasTexts_data()
{
    // All rows expect the same title and caption: neither the language nor the missing table rows
    // may leave the box without texts.
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("textsInDatabase");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::newRow("German, texts in the database") << 1 << true << "Information" << "OK";
    // A take-over that stopped before the texts were completed leaves the
    // older installation's table, which lacks the boxes' texts.
    QTest::newRow("German, older texts") << 1 << false << "Information" << "OK";
    QTest::newRow("English, older texts") << 2 << false << "Information" << "OK";
}

void TestStartup::olderDatabaseBoxHasTexts()
{
    QFETCH(int, language);
    QFETCH(bool, textsInDatabase);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    setConfig(QStringLiteral("DBVersion"), QStringLiteral("4"));
    writeUser(RootKey, QStringLiteral("DEFLANG"), language);
    // init has already run InitGlobals without DEFLANG, so it is repeated to take up the language
    // just written.
    InitGlobals();
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    // BETWEEN includes both ends, so this covers 15 text numbers of module 0, in all languages the
    // table holds.
    const QString boxTexts = QStringLiteral("FROM lang WHERE lfkmodid=0 AND lid BETWEEN 10181 AND 10195");
    // The rows are copied even if they are not deleted afterwards, so that the restoring below is
    // the same for each row. A temporary table belongs to its connection, so the same one has to
    // be used to the end.
    QVERIFY2(query.exec(QStringLiteral("CREATE TEMP TABLE savedtexts AS SELECT * ") + boxTexts),
             qPrintable(query.lastError().text()));
    if (!textsInDatabase)
        QVERIFY(query.exec(QStringLiteral("DELETE ") + boxTexts));
    StartWatcher watcher;
    {
        TMainForm form;
        prepareForm(form);
        QVERIFY(form.FormCreate());
        form.FormShow({QStringLiteral("Quillane3")});
    }
    // The texts are put back before the first check on the watcher, because a failed check returns
    // at once and later tests would find the table without them. Deleting first avoids doubled
    // rows where the texts were still there.
    QVERIFY(query.exec(QStringLiteral("DELETE ") + boxTexts));
    QVERIFY(query.exec(QStringLiteral("INSERT INTO lang SELECT * FROM temp.savedtexts")));
    QVERIFY(query.exec(QStringLiteral("DROP TABLE temp.savedtexts")));

    QVERIFY(!watcher.boxTexts.isEmpty());
    QVERIFY(watcher.boxTexts.first().startsWith(OlderDatabaseStart));
    QCOMPARE(watcher.boxTitles.first(), caption);
    QCOMPARE(watcher.boxButtons.first(), button);
}

void TestStartup::progressOverTwoModules()
{
    // The two modules share the stretch from 50 to 75, 12.5 each: the first starts at 50 and ends
    // at 62.5, the second starts there and ends at 75. That is why 62 is expected twice.
    setModules({{1, QStringLiteral("tstmod_film.so")}, {3, QStringLiteral("tstmod_phantom.so")}});
    StartWatcher watcher;
    TMainForm form;
    prepareForm(form);
    QVERIFY(form.FormCreate());
    QVERIFY(form.FormShow({QStringLiteral("Quillane3")}));

    // 62.5 rounds to the even 62.
    QCOMPARE(watcher.percents, (QList<int>{5, 15, 17, 30, 40, 50, 62, 62, 75, 100}));
    // The indexes match those of the percent list: 4 is the step at 40, 5 the one at 50, 6 the
    // first 62 and 8 the one at 75.
    QCOMPARE(watcher.progressTexts.at(4), QStringLiteral("Lesen der Modulliste"));
    QCOMPARE(watcher.progressTexts.at(5), QStringLiteral("Laden des Moduls [tstmod_film.so]"));
    QCOMPARE(watcher.progressTexts.at(6),
             QStringLiteral("[tstmod_film.so] Testmodul Film 3.2.1.0"));
    QCOMPARE(watcher.progressTexts.at(8),
             QStringLiteral("[tstmod_phantom.so] Testmodul Phantom 3.2.1.0"));
    QCOMPARE(LoadedModuleCount(), 2);
    // The modules were loaded from the machine default "MODDIR".
    QCOMPARE(ModuleDirectory(), QStringLiteral(QL_TEST_PLUGIN_DIR "/"));
    QVERIFY(watcher.boxTexts.isEmpty());
}

void TestStartup::failedModuleKeepsItsLine()
{
    // The first module loads and the second file does not exist, so the count of 1 below shows
    // that one failure does not stop the start.
    setModules({{1, QStringLiteral("tstmod_film.so")}, {3, QStringLiteral("tstmod_absent.so")}});
    StartWatcher watcher;
    TMainForm form;
    prepareForm(form);
    QVERIFY(form.FormCreate());
    QVERIFY(form.FormShow({QStringLiteral("Quillane3")}));

    QCOMPARE(LoadedModuleCount(), 1);
    const QString failed =
        QStringLiteral("Laden des Moduls [tstmod_absent.so] Fehler beim Laden!");
    // indexOf gives -1 if the line never came, and the check prints all recorded lines in that
    // case.
    const int at = watcher.progressTexts.indexOf(failed);
    QVERIFY2(at > 0, qPrintable(watcher.progressTexts.join(QLatin1Char('|'))));
    // The bar moves on to 75 with the failure still on the line.
    QCOMPARE(watcher.progressTexts.at(at + 1), failed);
    QCOMPARE(watcher.percents.at(at + 1), 75);
    QCOMPARE(watcher.percents.last(), 100);
}

// A table the start-up reads is missing: the failure says why in a box,
// then the window waits for its cancel button.
void TestStartup::settingsFailureWaitsForCancel_data()
{
    QTest::addColumn<QString>("table");
    // Each of these parts has to occur in the message box, in no particular order.
    QTest::addColumn<QStringList>("said");
    QTest::newRow("language list") << "ldef" << QStringList{QStringLiteral("ldef")};
    QTest::newRow("language texts")
        << "lang" << QStringList{QStringLiteral("The language texts cannot be read"), QStringLiteral("lang")};
}

void TestStartup::settingsFailureWaitsForCancel()
{
    QFETCH(QString, table);
    QFETCH(QStringList, said);
    setModules({{5, QStringLiteral("tstmod_good.so")}});
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    // Renaming hides the table from the start but keeps its contents, so it can be brought back
    // unchanged.
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE %1 RENAME TO hidden_table").arg(table)));
    StartWatcher watcher;
    // Starts as true so that only a FormShow that really returned false passes the check below.
    bool shown = true;
    {
        TMainForm form;
        prepareForm(form);
        QVERIFY(form.FormCreate());
        shown = form.FormShow({QStringLiteral("Quillane3")});
    }
    // The form is gone by now and no check on the start has been made yet. A failed check above
    // all this would otherwise leave the table hidden for the tests that follow.
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE hidden_table RENAME TO %1").arg(table)));

    QVERIFY(!shown);
    QVERIFY(watcher.initFailed);
    QCOMPARE(watcher.failureColour, QColor(0xFF, 0x80, 0x00));
    QCOMPARE(watcher.boxTexts.size(), 1);   // the failure's own message
    for (const QString &part : std::as_const(said))
        QVERIFY2(watcher.boxTexts.first().contains(part), qPrintable(watcher.boxTexts.first()));
    QVERIFY(watcher.progressTexts.last().endsWith(QStringLiteral(" Fehler!")));
    QCOMPARE(LoadedModuleCount(), 0);
}

void TestStartup::machineDefaultsCopied()
{
    // The machine default for this margin is 21. The user's own 33 has to survive, while the
    // margins the user has not set are filled in with 16, 11 and 14.
    writeUser(GlobalKey, QStringLiteral("PrnLeft"), 33);
    StartWatcher watcher;
    TMainForm form;
    prepareForm(form);
    QVERIFY(form.FormCreate());
    QVERIFY(form.FormShow({QStringLiteral("Quillane3")}));

    QCOMPARE(readUser(GlobalKey, QStringLiteral("PrnLeft")).toString(), QStringLiteral("33"));
    QCOMPARE(readUser(GlobalKey, QStringLiteral("PrnTop")).toString(), QStringLiteral("16"));
    QCOMPARE(readUser(GlobalKey, QStringLiteral("PrnRight")).toString(), QStringLiteral("11"));
    QCOMPARE(readUser(GlobalKey, QStringLiteral("PrnBottom")).toString(), QStringLiteral("14"));
    QCOMPARE(readUser(GlobalKey, QStringLiteral("dmcom")).toString(), QStringLiteral("3"));
    // The name follows from dmcom=3 in the machine defaults. init points COM3Device at a file that
    // does not exist, so the port keeps its name but stays closed.
    QCOMPARE(form.densoLink()->portName(), QStringLiteral("COM3"));
    QVERIFY(!form.densoLink()->isPortOpen());
    QCOMPARE(form.readerProtocol(), 1);
}

void TestStartup::startLanguage()
{
    writeUser(RootKey, QStringLiteral("DEFLANG"), 2);
    InitGlobals();
    setModules({{5, QStringLiteral("tstmod_good.so")}});
    StartWatcher watcher;
    TMainForm form;
    prepareForm(form);
    QVERIFY(form.FormCreate());
    QVERIFY(form.FormShow({QStringLiteral("Quillane3")}));

    QCOMPARE(form.startLanguage(), 2);
    QCOMPARE(form.currentLanguage(), 2);
    // The module asked for the language while it started.
    TTestPluginState *state = stateOf(5);
    QVERIFY(state);
    QCOMPARE(state->language, intptr_t(2));
    // Index 3 is the step at 30 percent, before the module list is read, so the language is ready
    // when the modules start.
    QCOMPARE(watcher.progressTexts.at(3), QStringLiteral("Initialisieren des Sprachsystems [en]"));
    QCOMPARE(form.findChild<QMenu *>(QStringLiteral("miDatei"))->title(), QStringLiteral("&File"));
    QCOMPARE(form.statusPanel(2)->text(), QStringLiteral("EN"));
    QCOMPARE(form.statusPanel(0)->text(), QString());

    // Qt's own dialogs speak the program language and switch with it.
    const auto cancelText = [] {
        // A new box is made on each call, so its caption comes from the translation installed at
        // that moment.
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    form.SetLanguage(1);
    QCOMPARE(cancelText(), QStringLiteral("Abbrechen"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Speichern unter"));
    // Switching back shows that the German translation is taken away again and does not stay on
    // top.
    form.SetLanguage(2);
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
}

void TestStartup::login_data()
{
    QTest::addColumn<QString>("loginSetting");
    QTest::addColumn<bool>("enciphered");     // false: stored as it stands
    QTest::addColumn<bool>("dialogAccepted");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("goesOn");

    // An enciphered "no" is the one setting in these rows that skips the dialog.
    QTest::newRow("no login") << "no" << true << true << "" << false << true;
    QTest::newRow("right password") << "yes" << true << true << "Geheim1" << true << true;
    // Differs from the stored password only in its first letter: upper and lower case count.
    QTest::newRow("wrong password") << "yes" << true << true << "geheim1" << true << false;
    QTest::newRow("dialog cancelled") << "yes" << true << false << "Geheim1" << true << false;
    // A setting that does not decipher asks for the password all the same.
    QTest::newRow("damaged setting, wrong password")
        << "no" << false << true << "geheim1" << true << false;
    // A damaged setting does not lock the user out: the right password still gets through.
    QTest::newRow("damaged setting, right password")
        << "x7" << false << true << "Geheim1" << true << true;
}

void TestStartup::login()
{
    QFETCH(QString, loginSetting);
    QFETCH(bool, enciphered);
    QFETCH(bool, dialogAccepted);
    QFETCH(QString, entered);
    QFETCH(bool, asked);
    QFETCH(bool, goesOn);

    {
        TConfig config(QlDatabase::DatabaseName);
        if (enciphered)
            config.SetCr2StrValue(QStringLiteral("login"), loginSetting);
        else
            config.SetStrValue(QStringLiteral("login"), loginSetting);
        config.SetCr2StrValue(QStringLiteral("pw"), QStringLiteral("Geheim1"));
    }
    setModules({{5, QStringLiteral("tstmod_good.so")}});
    // The log may hold refusals from earlier rows, so the test compares the increase and not the
    // total. Without a log file the count starts at 0.
    int refusedBefore = 0;
    {
        QFile errorLog(InstallationDirectory() + QStringLiteral("quilerr.log"));
        if (errorLog.open(QIODevice::ReadOnly))
            refusedBefore = QString::fromUtf8(errorLog.readAll()).count(QStringLiteral("Start-up login refused"));
    }
    StartWatcher watcher;
    TMainForm form;
    prepareForm(form);
    // The lambda refers to local variables of the test. They are declared before the form and so
    // outlive it.
    form.dialogs().login = [&](QWidget *, QString &password) {
        m_calls << QStringLiteral("login");
        password = entered;
        return dialogAccepted;
    };
    QSignalSpy ended(&form, &TMainForm::terminateRequested);
    QVERIFY(form.FormCreate());
    QCOMPARE(form.FormShow({QStringLiteral("Quillane3")}), goesOn);
    QCOMPARE(m_calls.contains(QStringLiteral("login")), asked);
    // A start that ends asks for it exactly once.
    QCOMPARE(ended.count(), goesOn ? 0 : 1);
    QCOMPARE(form.startTimer()->isActive(), goesOn);
    // A wrong password is said and logged, the password itself never.
    const bool refused = asked && dialogAccepted && !goesOn;
    // A cancelled dialog also ends the program, but it is no wrong password: no box and no log
    // entry are expected.
    QCOMPARE(watcher.boxTexts.contains(GetText(1401)), refused);
    QFile errorLog(InstallationDirectory() + QStringLiteral("quilerr.log"));
    const QString logText = errorLog.open(QIODevice::ReadOnly) ? QString::fromUtf8(errorLog.readAll()) : QString();
    QCOMPARE(logText.count(QStringLiteral("Start-up login refused: wrong password.")), refusedBefore + (refused ? 1 : 0));
    // Each text contains the empty string, so the row without an entry has to be left out here.
    QVERIFY(entered.isEmpty() || !logText.contains(entered));
    if (!goesOn) {
        // A refused login ends the program before any module window opens.
        QTest::qWait(1300);
        // The module is loaded although the login failed, because the login comes after the
        // progress window. What must not happen is a call to open its window.
        QVERIFY(stateOf(5));
        QCOMPARE(stateOf(5)->dispatcherCalls, 0);
    }
    setConfig(QStringLiteral("login"), QString());
}

void TestStartup::moduleToStart_data()
{
    QTest::addColumn<QList<int>>("modules");
    QTest::addColumn<int>("lastModule");      // "LM", 0 = none
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("visibleButtons");

    const QStringList none;
    // A single loaded module is started whatever LM says, and no module buttons are shown for it.
    QTest::newRow("only phantom, LM film") << QList<int>{3} << 1 << 3 << none;
    QTest::newRow("only another module") << QList<int>{5} << 0 << 5 << none;
    QTest::newRow("two, LM phantom")
        << QList<int>{1, 3} << 3 << 3
        << QStringList{QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton2")};
    // LM is taken as it is, even if that module is not loaded. The expected 4 matches neither of
    // the loaded ids, so no module gets a call once the timer has run.
    QTest::newRow("two, LM not loaded")
        << QList<int>{1, 3} << 4 << 4
        << QStringList{QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton2")};
    // With a choice of modules and no LM there is nothing to start: the result is 0 and the
    // buttons are left to the user.
    QTest::newRow("two, no LM")
        << QList<int>{1, 3} << 0 << 0
        << QStringList{QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton2")};
}

void TestStartup::moduleToStart()
{
    QFETCH(QList<int>, modules);
    QFETCH(int, lastModule);
    QFETCH(int, expected);
    QFETCH(QStringList, visibleButtons);

    const QHash<int, QString> files = {{1, QStringLiteral("tstmod_film.so")},
                                       {3, QStringLiteral("tstmod_phantom.so")},
                                       {5, QStringLiteral("tstmod_good.so")}};
    QList<ModuleRow> rows;
    for (int id : modules)
        rows.append({id, files.value(id)});
    setModules(rows);
    // For 0 the value is not written at all, so the start finds no LM.
    if (lastModule)
        writeUser(RootKey, QStringLiteral("LM"), lastModule);

    StartWatcher watcher;
    TMainForm form;
    prepareForm(form);
    QVERIFY(form.FormCreate());
    QVERIFY(form.FormShow({QStringLiteral("Quillane3")}));
    QCOMPARE(LoadedModuleCount(), int(modules.size()));
    QCOMPARE(form.moduleToStart(), expected);

    QStringList visible;
    // The order of the names here decides the order of the list that is compared with the expected
    // buttons.
    for (const char *name :
         {"SpeedButton1", "SpeedButton2", "SpeedButton5", "SpeedButton3", "SpeedButton4"})
        if (form.findChild<QToolButton *>(QLatin1String(name))->isVisibleTo(&form))
            visible << QLatin1String(name);
    QCOMPARE(visible, visibleButtons);

    // Nothing opens before the timer's second has passed.
    for (int id : modules)
        QCOMPARE(stateOf(id)->dispatcherCalls, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!form.startTimer()->isActive(), 3000);
    for (int id : modules) {
        TTestPluginState *state = stateOf(id);
        // Exactly one call for the expected module and none for the others, so a second opening
        // would fail too.
        QCOMPARE(state->dispatcherCalls, id == expected ? 1 : 0);
        if (id == expected)
            QCOMPARE(state->lastFunc, int32_t(MF_OPEN_MAIN_WINDOW));
    }
}

void TestStartup::shutdownWritesState()
{
    setModules({{5, QStringLiteral("tstmod_good.so")}});
    writeUser(RootKey, QStringLiteral("NavWindowWidth"), 210);
    writeUser(RootKey, QStringLiteral("NavWindowStyle"), 1);
    TTestPluginState *state = nullptr;
    {
        StartWatcher watcher;
        TMainForm form;
        prepareForm(form);
        QVERIFY(form.FormCreate());
        QVERIFY(form.FormShow({QStringLiteral("Quillane3")}));
        // Taken while the form lives and read again after it has gone, to see what its destruction
        // did to the module.
        state = stateOf(5);
        QVERIFY(state);
        QCOMPARE(state->freeCalls, 0);
        QVERIFY(IsErrorLogOpen());
        QCOMPARE(readUser(RootKey, QStringLiteral("Run")).toString(), QStringLiteral("1"));
    }
    // Destroying the form has to free the module exactly once.
    QCOMPARE(state->freeCalls, 1);
    QVERIFY(!IsErrorLogOpen());
    QCOMPARE(readUser(RootKey, QStringLiteral("Run")).toString(), QStringLiteral("0"));
    // The width and style set above went through a whole run and were written back unchanged.
    QCOMPARE(readUser(RootKey, QStringLiteral("NavWindowWidth")).toString(), QStringLiteral("210"));
    QCOMPARE(readUser(RootKey, QStringLiteral("NavWindowVisible")).toString(), QStringLiteral("1"));
    QCOMPARE(readUser(RootKey, QStringLiteral("NavWindowStyle")).toString(), QStringLiteral("1"));
    QVERIFY(readUser(RootKey, QStringLiteral("MWW")).isValid());
    QCOMPARE(readUser(RootKey, QStringLiteral("MWS")).toString(), QStringLiteral("0"));
}

void TestStartup::closingEndsTheProgram()
{
    // The whole program body, as main() runs it.
    auto *app = qobject_cast<THostApplication *>(qApp);
    // RunHost takes this type of application object, so the test cannot run under a plain
    // QApplication; main creates the right one.
    QVERIFY(app);
    setModules({{5, QStringLiteral("tstmod_good.so")}});
    StartWatcher watcher;

    // Once the main window is up, a module opens a window of its own (a
    // general table) and the user closes the main window.
    QPointer<QWidget> table;
    bool closed = false;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        // While the progress window or a box is open the user could not close the main window, so
        // this tick is skipped and the next one looks again.
        if (closed || QApplication::activeModalWidget())
            return;
        // RunHost creates the form itself, so the test can reach it only through the list of
        // top-level windows.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TMainForm *>(widget);
            if (!form || !form->isVisible())
                continue;
            // The window has no parent, so it does not go with the main window by itself. Qt would
            // keep the program running for it if it ended only with the last window.
            table = new QWidget(nullptr, Qt::Window);
            table->setAttribute(Qt::WA_DeleteOnClose);
            table->show();
            // Set before close, so that a tick arriving while the form closes does not open a
            // second window.
            closed = true;
            form->close();
            return;
        }
    });
    user.start(50);
    // A program that does not end by itself is ended here, so that the test
    // reports it instead of hanging.
    bool hung = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] {
        hung = true;
        // The code 2 differs from the 0 of a normal end.
        QCoreApplication::exit(2);
    });
    guard.start(20000);

    const int result = RunHost(*app);
    user.stop();
    guard.stop();
    // If a check below fails while the window still exists, it is deleted on the way out. Once it
    // has been closed the pointer is null and the delete does nothing.
    const auto dropTable = qScopeGuard([&table] { delete table; });
    QVERIFY(closed);
    QVERIFY(!hung);
    QCOMPARE(result, 0);
    QVERIFY(!table);
    // A normal end: the next start offers no database check.
    QCOMPARE(readUser(RootKey, QStringLiteral("Run")).toString(), QStringLiteral("0"));
}

void TestStartup::secondInstanceRefused()
{
    // The folder "sub" has not been created by the test; acquire has to make it before it can
    // place the lock file.
    const QString database = m_dir.filePath(QStringLiteral("sub/quil3.sqlite"));
    TInstanceLock first;
    QCOMPARE(first.acquire(database), TInstanceLock::Acquired);
    QVERIFY(first.isLocked());
    QCOMPARE(first.lockFilePath(), database + QStringLiteral(".instance.lock"));
    QVERIFY(QFileInfo::exists(first.lockFilePath()));

    // A program that runs for hours keeps its database to itself.
    QFile lockFile(first.lockFilePath());
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    // The lock file is made to look two days old. Its age alone must not let a second program take
    // the lock while the first still holds it.
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                 QFileDevice::FileModificationTime));
    lockFile.close();
    TInstanceLock second;
    QCOMPARE(second.acquire(database), TInstanceLock::HeldElsewhere);
    QVERIFY(!second.isLocked());
    // Another database is free.
    TInstanceLock other;
    QCOMPARE(other.acquire(m_dir.filePath(QStringLiteral("other.sqlite"))), TInstanceLock::Acquired);

    const QString text = TInstanceLock::RefusalText(database);
    // The refusal opens over the running program's window, which may fill
    // the screen.
    const std::unique_ptr<QMessageBox> box = NewStartupErrorBox(text);
    QCOMPARE(box->text(), text);
    QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(text.contains(QStringLiteral("läuft bereits")));
    QVERIFY(text.contains(QStringLiteral("already running")));
    QVERIFY(text.contains(database));
    QVERIFY(text.contains(first.lockFilePath()));

    // Once the first program ends, the next start goes on.
    first.release();
    // Releasing also removes the file. The object that was refused before can then acquire the
    // lock without being created anew.
    QVERIFY(!QFileInfo::exists(database + QStringLiteral(".instance.lock")));
    QCOMPARE(second.acquire(database), TInstanceLock::Acquired);
}

// The first start takes the program's lock and then creates the database,
// which locks its own creation: the two locks must not be one file, or the
// first start waits for itself and gives up.
void TestStartup::firstStartCreatesDatabaseUnderInstanceLock()
{
    const QString database = m_dir.filePath(QStringLiteral("fresh/quil3.sqlite"));
    const QString before = QlDatabase::databaseFile();
    // Open connections belong to the old file, so they are closed before the name changes.
    QlDatabase::closeAll();
    QlDatabase::setDatabaseFile(database);
    // Brings back the database of the other tests, also after a failed check. The guard is
    // declared before the lock and the connection handle, so both are gone when it closes the
    // connections.
    const auto restore = qScopeGuard([&] {
        QlDatabase::closeAll();
        QlDatabase::setDatabaseFile(before);
    });
    TInstanceLock lock;
    QCOMPARE(lock.acquire(database), TInstanceLock::Acquired);
    QSqlDatabase db = QlDatabase::connection(QlDatabase::AliasName);
    QVERIFY(db.isOpen());
    QVERIFY(QFileInfo(database).size() > 0);
    QVERIFY(db.tables().contains(QStringLiteral("config")));
    // The folder and the database with its journal files are the user's
    // alone: the database holds the mail password.
    const auto user = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // The folder needs the execute permission as well, since on Unix nothing inside it can be
    // reached without it.
    QCOMPARE(QFileInfo(QFileInfo(database).absolutePath()).permissions(),
             user | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // SQLite keeps the -wal and -shm files while a connection is open, so they are checked before
    // the guard closes it.
    for (const QString &file : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm")}) {
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QCOMPARE(QFileInfo(file).permissions(), user);
    }
}

// A database made before a wrong text of ours was corrected gets the shipped
// wording when the program starts on it; a text changed otherwise stays.
void TestStartup::replacedTextRenewedAtStart()
{
    // Clears the long text and its mark too, because textOf would prefer a marked long text to the
    // one set here. The result is true only if exactly one row was changed.
    const auto setText = [](int module, const QString &text) {
        QSqlQuery query(QlDatabase::connection(QlDatabase::AliasName));
        query.prepare(QStringLiteral("UPDATE lang SET ltext=?, llongtext=NULL, lislong=0 WHERE lfkmodid=? AND "
                                     "llang=1 AND lid=142"));
        query.addBindValue(text);
        query.addBindValue(module);
        return query.exec() && query.numRowsAffected() == 1;
    };
    const auto textOf = [](int module) {
        QSqlQuery query(QlDatabase::connection(QlDatabase::AliasName));
        query.prepare(QStringLiteral("SELECT CASE WHEN lislong=1 THEN llongtext ELSE ltext END FROM lang WHERE "
                                     "lfkmodid=? AND llang=1 AND lid=142"));
        query.addBindValue(module);
        // A missing row gives a text that none of the expected values equals, so it shows up in
        // the comparison.
        return query.exec() && query.next() ? query.value(0).toString() : QStringLiteral("<none>");
    };
    // Read from the shipped language files, so the test needs no change when the wording does. It
    // stays empty if no file has the row, which the check below reports.
    QString shipped;
    for (const QString &file : QlLanguageFile::files())
        for (const QlLanguageFile::Row &row : QlLanguageFile::read(file))
            if (row.module == 4 && row.language == 1 && row.id == 142)
                shipped = row.text;
    const QString old = QStringLiteral(
        "Die Werte wurden erfolgreich in die Datenbank übernommen. Sie können von hier aus auch gleich zur "
        "wöchentlichen Prüfung dieser Anlage weitergehen.");
    const QString own = QStringLiteral("Werte prüfen, dann Speichern drücken.");
    // Kept so that the test can put back the text of module 3, which the start is expected to
    // leave alone.
    const QString phantomBefore = textOf(3);
    QVERIFY(!shipped.isEmpty() && shipped != old);
    // The two cases side by side: module 4 gets the known wrong text, which has to be renewed, and
    // module 3 a text of the user's own, which has to stay.
    QVERIFY(setText(4, old));
    QVERIFY(setText(3, own));

    setModules({{5, QStringLiteral("tstmod_good.so")}});
    StartWatcher watcher;
    TMainForm form;
    prepareForm(form);
    QVERIFY(form.FormCreate());
    QVERIFY(form.FormShow({QStringLiteral("Quillane3")}));
    // Both results are read and module 3 is restored before the comparisons, since a failed one
    // returns at once and would leave the changed text to later tests.
    const QString din = textOf(4);
    const QString phantom = textOf(3);
    QVERIFY(setText(3, phantomBefore));
    QCOMPARE(din, shipped);
    QCOMPARE(phantom, own);
}

// The program's own application object, which RunHost needs.
int main(int argc, char *argv[])
{
    // Created before the test object and so destroyed after it, which keeps the application in
    // place for everything the tests use.
    THostApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
