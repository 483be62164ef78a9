// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>

#include "aboutdialog.h"
#include "globals.h"
#include "hostdialogs.h"
#include "langcache.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "testpluginhost.h"
#include "qldatabase.h"
#include "qlmodulemsg.h"
#include "versioninfo.h"

namespace {

// Checks the about dialog's module list, version label, access rules and captions against a
// temporary database and real test plug-ins. initTestCase prepares folder, log, globals and texts
// once; init then rewrites the test rows of modules and lang before each test and data row. The
// loaded modules and the host request handler are shared by the whole process, so init and cleanup
// both reset them. A test first changes the table, then calls loadModules if it needs loaded
// packages, and creates the dialog last, because an open list keeps its rows until it is
// refreshed. Results are read back through rowsOf and rowOf.
const int GoodId = 5;       // tstmod_good.so, version 3.2.1.0, mode 2
const int CallbackId = 6;   // tstmod_callback.so, version 3.2.1.0
const int AbsentId = 11;    // registered, never loaded

// Works on the connection named by QlDatabase::DatabaseName. A failure logs the statement and the
// driver's error before it returns false, so the QVERIFY around the call stops the test with the
// cause already in the output.
bool exec(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection(QlDatabase::DatabaseName));
    if (query.exec(sql))
        return true;
    qWarning() << sql << query.lastError().text();
    return false;
}

// One row of the list: module id, state image, description, version.
struct Row
{
    int id;
    // Holds -1 when the first column did not match its state and -99 when the module is not listed
    // at all.
    int image;
    QString description;
    QString version;
};

// Returns the top-level items in the order shown. A dialog without the list gives no rows, because
// the loop condition tests the pointer first.
QList<Row> rowsOf(TAboutDialog &dialog)
{
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("ModListView"));
    QList<Row> rows;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        // The state number is only data behind the item, so the check that follows also compares
        // the icon really shown with the dialog's picture for that number. Copies of one QIcon
        // share their cacheKey and other icons have another, so a wrong picture or a stray text
        // turns image into -1 and fails the later comparison with the expected state.
        rows.append({item->data(0, TAboutDialog::ModuleIdRole).toInt(),
                     item->data(0, TAboutDialog::StateImageRole).toInt(), item->text(1), item->text(2)});
        // The first column shows the state image and nothing else.
        if (!item->text(0).isEmpty()
            || item->icon(0).cacheKey() != dialog.stateImage(rows.last().image).cacheKey())
            rows.last().image = -1;
    }
    return rows;
}

// Reads the whole list again on each call, so a call after a refresh sees the new rows.
Row rowOf(TAboutDialog &dialog, int id)
{
    for (const Row &row : rowsOf(dialog)) {
        if (row.id == id)
            return row;
    }
    // -99 differs from the -1 of rowsOf, so a row that is missing can be told from one that is
    // drawn wrongly; refreshFollowsTable tests for it.
    return {id, -99, QStringLiteral("<not listed>"), QString()};
}

}

class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void moduleRows_data();
    void moduleRows();
    void withoutLoadedModules();
    void descriptions_data();
    void descriptions();
    void refreshFollowsTable();
    void accessFlags_data();
    void accessFlags();
    void programVersion();
    void projectVersion_data();
    void projectVersion();
    void execEntryPoint();
    void translatedCaptions_data();
    void translatedCaptions();

private:
    void loadModules();
    void setRegisteredVersion(int id, int major, int minor, int patch, int release);

    // Holds settings, database, log and the seed databases of projectVersion; the folder is
    // deleted with the test object.
    QTemporaryDir m_dir;
};

void TestAboutDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both variables have to be set before InitGlobals, so that settings and data come from the
    // empty temporary folder and not from the account that runs the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    QlDatabase::setDatabaseFile(m_dir.filePath(QStringLiteral("quil3.sqlite")));
    QVERIFY(OpenErrorLog(m_dir.filePath(QStringLiteral("quilerr.log"))));
    InitGlobals();
    // Without a stored setting the default is language 1. The last row of descriptions_data and
    // the restore step in translatedCaptions build on this.
    QCOMPARE(DefaultLanguage(), 1);
    QCOMPARE(LoadLanguage(1), 0);
    LoadDialogTexts();
    // loadModules passes bare file names to LoadModule, so the folder has to be known beforehand.
    SetModuleDirectory(pluginDir());
}

void TestAboutDialog::init()
{
    ResetModuleManager();
    SetHostRequestHandler({});
    QVERIFY(exec(QStringLiteral("delete from modules")));
    QVERIFY(exec(QStringLiteral(
        "insert into modules (modID, modName, modDLLName, ModInstalled, modVersion, modUnterVersion, "
        "modPatchstufe, modReleaselevel) values "
        "(0, 'Host', 'host.so', 1, 3, 0, 0, 0), "
        "(5, 'Modul fünf', 'tstmod_good.so', 1, 3, 2, 1, 0), "
        "(6, 'Modul sechs', 'tstmod_callback.so', 1, 3, 2, 1, 0), "
        "(11, 'Modul elf', 'tstmod_absent.so', 1, 1, 0, 0, 0), "
        "(12, 'Modul zwölf', 'tstmod_good.so', 0, 3, 2, 1, 0)")));
    // Clears the texts that an earlier init left, so they do not pile up. Module 6 gets none back,
    // which makes its description fall back to modName.
    QVERIFY(exec(QStringLiteral("delete from lang where lfkmodid in (5, 6, 11, 12) and lid = 1")));
    // Module 5: an escaped carriage return in German, plain English.
    // Module 11: a backslash at the end of its German text.
    QVERIFY(exec(QStringLiteral(
        "insert into lang (lfkmodid, llang, lid, ltext, llongtext, lislong) values "
        "(5, 1, 1, 'Gut\\0Dmodul', null, 0), "
        "(5, 2, 1, 'Good module', null, 0), "
        "(11, 1, 1, 'Elf\\', null, 0), "
        "(12, 1, 1, 'Zwölf', null, 0)")));
}

// Qt Test calls this after a failed test too, so no loaded plug-in and no language answer reaches
// the next one.
void TestAboutDialog::cleanup()
{
    ResetModuleManager();
    SetHostRequestHandler({});
}

// Leaves modules 5 and 6 loaded while 11 is only registered. Callers change registered versions
// before this call, because it starts by reading the module list.
void TestAboutDialog::loadModules()
{
    QCOMPARE(ReadModuleList(), 0);
    for (const QString &file : {QStringLiteral("tstmod_good.so"), QStringLiteral("tstmod_callback.so")}) {
        // Checked before loading, so a plug-in that was not built is reported by name and with a
        // hint rather than as a bare error number from LoadModule.
        QVERIFY2(QFile::exists(pluginDir() + QLatin1Char('/') + file),
                 qPrintable(file + QStringLiteral(" is missing: build the test plug-ins")));
        // LoadModule fills both, but the tests read the version from the dialog's list instead.
        QString version, name;
        QCOMPARE(LoadModule(file, version, name), 0);
    }
    QCOMPARE(LoadedModuleCount(), 2);
}

// QString::arg fills the lowest marker first, so the id goes to %1 although it stands last in the
// statement. For (6, 3, 3, 0, 0) the result sets modVersion=3, modUnterVersion=3, modPatchstufe=0
// and modReleaselevel=0 where modID=6.
void TestAboutDialog::setRegisteredVersion(int id, int major, int minor, int patch, int release)
{
    QVERIFY(exec(QStringLiteral("update modules set modVersion=%2, modUnterVersion=%3, modPatchstufe=%4, "
                                "modReleaselevel=%5 where modID=%1")
                     .arg(id)
                     .arg(major)
                     .arg(minor)
                     .arg(patch)
                     .arg(release)));
}

void TestAboutDialog::moduleRows_data()
{
    // The loaded package of module 5 is at 3.2.1.0; the table registers:
    QTest::addColumn<QList<int>>("registered");
    // The first part that differs, from major down to release, decides: a higher registered part
    // makes the loaded package ModuleOlder, a lower one leaves it ModuleCurrent.
    QTest::addColumn<int>("image");
    QTest::newRow("equal") << QList<int>{3, 2, 1, 0} << int(TAboutDialog::ModuleCurrent);
    QTest::newRow("release newer") << QList<int>{3, 2, 1, 1} << int(TAboutDialog::ModuleOlder);
    QTest::newRow("patch newer") << QList<int>{3, 2, 2, 0} << int(TAboutDialog::ModuleOlder);
    QTest::newRow("minor newer") << QList<int>{3, 3, 0, 0} << int(TAboutDialog::ModuleOlder);
    QTest::newRow("major newer") << QList<int>{4, 0, 0, 0} << int(TAboutDialog::ModuleOlder);
    // Patch 0 against the loaded 1 already decides, so the higher release 9 no longer counts.
    QTest::newRow("registered older") << QList<int>{3, 2, 0, 9} << int(TAboutDialog::ModuleCurrent);
    // Major 2 against 3 decides. A comparison that looked at each part by itself would wrongly
    // call the package older because of the three nines.
    QTest::newRow("major older, minor higher") << QList<int>{2, 9, 9, 9} << int(TAboutDialog::ModuleCurrent);
}

void TestAboutDialog::moduleRows()
{
    QFETCH(QList<int>, registered);
    QFETCH(int, image);
    setRegisteredVersion(GoodId, registered[0], registered[1], registered[2], registered[3]);
    loadModules();

    TAboutDialog dialog;
    dialog.show();
    const QList<Row> rows = rowsOf(dialog);
    QList<int> ids;
    for (const Row &row : rows)
        ids << row.id;
    // Sorted because the test fixes which modules are listed, not their order.
    std::sort(ids.begin(), ids.end());
    // Neither the host's row (id 0) nor the uninstalled module 12.
    QCOMPARE(ids, (QList<int>{GoodId, CallbackId, AbsentId}));

    const Row good = rowOf(dialog, GoodId);
    QCOMPARE(good.image, image);
    QCOMPARE(good.version, QStringLiteral("3.2.1.0"));
    // The registered version of module 6 is never changed here, so it has to stay current in each
    // data row, whatever state module 5 takes.
    const Row callback = rowOf(dialog, CallbackId);
    QCOMPARE(callback.image, int(TAboutDialog::ModuleCurrent));
    QCOMPARE(callback.version, QStringLiteral("3.2.1.0"));
    const Row absent = rowOf(dialog, AbsentId);
    QCOMPARE(absent.image, int(TAboutDialog::ModuleNotLoaded));
    QCOMPARE(absent.version, QStringLiteral("n/a"));
}

// loadModules is left out on purpose: modules 5 and 6 are registered at the right version and must
// still appear as not loaded.
void TestAboutDialog::withoutLoadedModules()
{
    TAboutDialog dialog;
    dialog.show();
    const QList<Row> rows = rowsOf(dialog);
    // Modules 5, 6 and 11.
    QCOMPARE(rows.size(), 3);
    for (const Row &row : rows) {
        QCOMPARE(row.image, int(TAboutDialog::ModuleNotLoaded));
        QCOMPARE(row.version, QStringLiteral("n/a"));
    }
    // rowsOf tells states apart by their icons, so the pictures have to exist and differ; with one
    // shared picture its icon check would prove nothing.
    QVERIFY(!dialog.stateImage(TAboutDialog::ModuleNotLoaded).isNull());
    QVERIFY(dialog.stateImage(TAboutDialog::ModuleNotLoaded).cacheKey()
            != dialog.stateImage(TAboutDialog::ModuleCurrent).cacheKey());
}

void TestAboutDialog::descriptions_data()
{
    QTest::addColumn<int>("language");   // what the main window answers; 0 = no main window
    QTest::addColumn<QStringList>("expected");   // modules 5, 6, 11
    // In German the stored \0D of module 5 comes out as a carriage return, module 6 has no text
    // and shows modName, and module 11 loses its trailing backslash.
    QTest::newRow("German") << 1
                            << QStringList{QStringLiteral("Gut\rmodul"), QStringLiteral("Modul sechs"),
                                           QStringLiteral("Elf")};
    // Module 11 has a text in language 1 only. English then takes modName, "Modul elf", and not
    // the German text.
    QTest::newRow("English") << 2
                             << QStringList{QStringLiteral("Good module"), QStringLiteral("Modul sechs"),
                                            QStringLiteral("Modul elf")};
    // Gives the same texts as the German row, because the default language is 1.
    QTest::newRow("no main window: default language")
        << 0 << QStringList{QStringLiteral("Gut\rmodul"), QStringLiteral("Modul sechs"), QStringLiteral("Elf")};
}

void TestAboutDialog::descriptions()
{
    QFETCH(int, language);
    QFETCH(QStringList, expected);
    if (language > 0) {
        // The language is captured by value, since the handler stays installed until cleanup,
        // after this function's variables are gone. Other request codes get 0. For language 0 the
        // empty handler set by init remains.
        SetHostRequestHandler([language](intptr_t code, intptr_t) -> intptr_t {
            return code == HM_GET_LANGUAGE ? language : 0;
        });
    }
    TAboutDialog dialog;
    dialog.show();
    QCOMPARE((QStringList{rowOf(dialog, GoodId).description, rowOf(dialog, CallbackId).description,
                          rowOf(dialog, AbsentId).description}),
             expected);
}

void TestAboutDialog::refreshFollowsTable()
{
    TAboutDialog dialog;
    dialog.show();
    // One module is switched on and another off, so the count is 3 before and after. Only looking
    // up ids 12 and 11 shows whether the list was read again.
    QCOMPARE(rowsOf(dialog).size(), 3);
    QVERIFY(exec(QStringLiteral("update modules set ModInstalled=1 where modID=12")));
    QVERIFY(exec(QStringLiteral("update modules set ModInstalled=0 where modID=11")));
    QCOMPARE(rowsOf(dialog).size(), 3);
    // The table has changed, but an open dialog must not follow it without being asked.
    QCOMPARE(rowOf(dialog, 12).image, -99);

    // F5 refreshes, whichever control has the focus.
    dialog.activateWindow();
    // The window has to be active before the key is sent, so the shortcut can reach it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The key goes to the button and not to the list, to show that F5 does not depend on the
    // focus.
    QTest::keyClick(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::Key_F5);
    QCOMPARE(rowOf(dialog, 12).description, QStringLiteral("Zwölf"));
    QCOMPARE(rowOf(dialog, 12).image, int(TAboutDialog::ModuleNotLoaded));
    QCOMPARE(rowOf(dialog, AbsentId).image, -99);
    QCOMPARE(rowsOf(dialog).size(), 3);
    // Any wait cursor set during the refresh has to be taken back by its end.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestAboutDialog::accessFlags_data()
{
    QTest::addColumn<bool>("administration");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("neither") << false << false;
    QTest::newRow("administration only") << true << false;
    QTest::newRow("logged in only") << false << true;
    QTest::newRow("both") << true << true;
}

void TestAboutDialog::accessFlags()
{
    QFETCH(bool, administration);
    QFETCH(bool, loggedIn);
    TAboutDialog dialog;
    // Both flags are set before show, so the dialog opens with them.
    dialog.setAdministration(administration);
    dialog.setLoggedIn(loggedIn);
    dialog.show();
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("ModListView"));
    auto *install = dialog.findChild<QAction *>(QStringLiteral("ModulInstallieren1"));
    QVERIFY(list && install);
    const bool allowed = administration && loggedIn;
    QCOMPARE(list->isEnabled(), allowed);
    // Nothing is selected when the dialog opens, and the install action needs a selected row as
    // well as both flags.
    QCOMPARE(install->isEnabled(), false);
    // A disabled list shows the button face instead of white.
    QCOMPARE(list->palette().color(QPalette::Disabled, QPalette::Base), list->palette().color(QPalette::Button));
    QCOMPARE(list->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));

    list->setCurrentItem(list->topLevelItem(0));
    QCOMPARE(install->isEnabled(), allowed);
    // Taking the selection away disables the action again, even with both rights present.
    list->clearSelection();
    QCOMPARE(install->isEnabled(), false);
}

void TestAboutDialog::programVersion()
{
    // The shared library carries the program's version block; the test
    // executable has none.
    const QString library = QStringLiteral(QL_BINARY_DIR "/libQlCore.so");
    QVERIFY(QFile::exists(library));
    int major = 0, minor = 0, release = 0, build = 0;
    MdGetVersion(library, major, minor, release, build);
    QVERIFY(major >= 0);

    TAboutDialog withVersion;
    withVersion.setProgramFile(library);
    withVersion.show();
    auto *label = withVersion.findChild<QLabel *>(QStringLiteral("Label1"));
    // The label joins the four numbers in the order in which MdGetVersion returns them.
    QCOMPARE(label->text(), QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build));
    QVERIFY(label->font().bold());

    // No program file is set here, so there is no version to show and the label stays empty.
    TAboutDialog withoutVersion;
    withoutVersion.show();
    QCOMPARE(withoutVersion.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QString());
}

void TestAboutDialog::projectVersion_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("shared services") << QStringLiteral("libQlCore.so");
    QTest::newRow("shared windows") << QStringLiteral("libQlUi.so");
    QTest::newRow("film processing") << QStringLiteral("Korvelt.so");
    QTest::newRow("phantom mammography") << QStringLiteral("Varmelt.so");
    QTest::newRow("DIN mammography") << QStringLiteral("Normelt.so");
}

void TestAboutDialog::projectVersion()
{
    // The program and its plug-ins are version 3.2.1.0, and a new database
    // registers the modules at that version.
    QFETCH(QString, file);
    const QString path = QStringLiteral(QL_BINARY_DIR "/") + file;
    QVERIFY2(QFile::exists(path), qPrintable(path));
    // Starting at -1 makes a read that leaves the numbers untouched show up as -1.-1.-1.-1 instead
    // of passing for a version.
    int major = -1, minor = -1, release = -1, build = -1;
    MdGetVersion(path, major, minor, release, build);
    QCOMPARE(QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build), QStringLiteral("3.2.1.0"));

    const QString name = QStringLiteral("about.seed");
    {
        // The inner block ends the lives of db and query before removeDatabase, which Qt requires
        // to run only when no object uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The data tag is part of the name, as in "seed-shared windows.sqlite", so createSchema
        // starts from an empty file in each data row.
        db.setDatabaseName(m_dir.filePath(QStringLiteral("seed-%1.sqlite").arg(QTest::currentDataTag())));
        QVERIFY(db.open());
        QlDatabase::createSchema(db);
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT modVersion, modUnterVersion, modPatchstufe, modReleaselevel "
                                          "FROM modules ORDER BY modID")));
        int rows = 0;
        while (query.next()) {
            ++rows;
            QCOMPARE(QStringLiteral("%1.%2.%3.%4")
                         .arg(query.value(0).toInt())
                         .arg(query.value(1).toInt())
                         .arg(query.value(2).toInt())
                         .arg(query.value(3).toInt()),
                     QStringLiteral("3.2.1.0"));
        }
        // The loop checks nothing when the query returns no rows, so the number of modules
        // registered by a new database is checked too.
        QCOMPARE(rows, 3);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void TestAboutDialog::execEntryPoint()
{
    loadModules();
    // Both start at values that fail the checks at the end, so a dialog the timer never met cannot
    // pass.
    int rows = -1;
    bool listEnabled = true;
    QTimer timer;
    // ExecAboutDialog does not return while the dialog is open, so the checks run from a timer
    // inside its event loop. Ticks that come before the dialog is the active modal window do
    // nothing.
    connect(&timer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<TAboutDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer.stop();
        rows = rowsOf(*dialog).size();
        listEnabled = dialog->findChild<QTreeWidget *>()->isEnabled();
        // Closes the dialog, which ends the modal loop and lets the test go on; without the click
        // it would wait for good.
        dialog->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
    });
    timer.start(10);
    ExecAboutDialog(nullptr);
    QCOMPARE(rows, 3);
    // As in accessFlags, a dialog without both rights keeps its list disabled.
    QVERIFY(!listEnabled);
}

void TestAboutDialog::translatedCaptions_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("German") << 1;
    QTest::newRow("English") << 2;
}

void TestAboutDialog::translatedCaptions()
{
    QFETCH(int, language);
    QCOMPARE(LoadLanguage(language), 0);
    // init does not load a language, so German has to come back here. The guard also runs when a
    // failed check leaves the function early.
    const auto restore = qScopeGuard([] { LoadLanguage(1); });
    // LoadLanguage changes the texts of GetText, while this handler is what answers the dialog's
    // question for the language; both have to name the same one.
    SetHostRequestHandler([language](intptr_t code, intptr_t) -> intptr_t {
        return code == HM_GET_LANGUAGE ? language : 0;
    });
    setRegisteredVersion(CallbackId, 3, 3, 0, 0);
    loadModules();

    TAboutDialog dialog;
    dialog.setProgramFile(QStringLiteral(QL_BINARY_DIR "/libQlCore.so"));
    dialog.show();
    QCOMPARE(dialog.windowTitle(), GetText(21));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("OKBtn"))->text(), GetText(22));
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("ModListView"));
    QCOMPARE(list->headerItem()->text(1), GetText(24));
    // These two headings are the same in both languages.
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("U"));
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("Version"));
    QCOMPARE(list->columnWidth(0), 32);
    QCOMPARE(list->columnWidth(2), 80);
    // The captions are compared with GetText itself, so a marker text would match on both sides;
    // one that starts with ## is refused here.
    QVERIFY(!GetText(21).startsWith(QLatin1String("##")));

    // Pictures are written only when the variable names a folder; a normal run ends here.
    const QString shots = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QCoreApplication::processEvents();
        dialog.grab().save(QStringLiteral("%1/about-%2.png").arg(shots).arg(language));
        dialog.setAdministration(true);
        dialog.setLoggedIn(true);
        // The dialog is already visible, so FormShow is called directly to make it take up the two
        // changed flags.
        dialog.FormShow();
        QCoreApplication::processEvents();
        dialog.grab().save(QStringLiteral("%1/about-%2-enabled.png").arg(shots).arg(language));
    }
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
