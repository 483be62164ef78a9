// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "qlhostapi.h"
#include "qldataset.h"
#include "qltdatetime.h"
#include "qltestpluginhost.h"
#include "testutil_film.h"

// The built plug-in Korvelt.so as the host meets it: loaded and started by
// the host's module manager, asked through the host's message routing, its
// dispatcher called, and freed. This test plays the host, so it links the
// host's code and reaches the module only through the plug-in.

namespace {

// A failed QVERIFY2 returns from exec alone, not from its caller: seed() or a test slot carries on
// with its next statement, though the test is already marked as failed. The binds fill the
// question marks in the order of the list.
void exec(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(QlDatabase::connection());
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : binds)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// The table name is joined into the statement because SQL cannot bind an identifier, so callers
// pass fixed table names. Rows flagged as deleted are counted too, which lets the dispatcher test
// see whether rows are really gone.
int rowCount(const QString &table)
{
    QlQuery q(QStringLiteral("Quil3"));
    q.setSql(QStringLiteral("select count(*) from ") + table);
    q.open();
    return q.field(0).asInteger();
}

// Builds the byte layout the step and feature columns hold: two bytes per value, low byte first,
// whatever the byte order of the machine. 50 becomes 32 00 in hex, and -1 becomes FF FF.
QByteArray int16Bytes(const QVector<int16_t> &values)
{
    QByteArray bytes;
    for (int16_t v : values) {
        bytes.append(char(uint16_t(v) & 0xFF));
        // The cast to unsigned comes before the shift, so that a negative value brings no sign
        // bits down: -1 turns into 0xFFFF and its high byte into 0xFF.
        bytes.append(char(uint16_t(v) >> 8));
    }
    return bytes;
}

double day(int y, int m, int d, int h = 0)
{
    return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, 0)));
}

// One group "Werk" (1) with configuration "Labor" (2) and its reference
// value 3 (targets 50..58, speed step 8, contrast step 13).
void seed()
{
    exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Werk', 0)"));
    exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CDeleted, CFilmkind, CTemp, CDate) "
                        "values (2, 1, 'Labor', 0, 1, -1, 0)"));
    // -1 marks an entry without a value. Of the twelve targets the first nine get 50 to 58 and the
    // last three stay at -1, which the nominal data test reads back.
    QVector<int16_t> target(12, -1), fixed(24, -1);
    for (int i = 0; i < 9; ++i)
        target[i] = int16_t(50 + i);
    fixed[16] = fixed[19] = 8;
    fixed[18] = 13;
    // The same target bytes are bound for NTarget, NPlus and NMinus, so this seed cannot show a
    // mix-up between those three columns.
    exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NFkConfID, NFSteps, NTarget, NPlus, NMinus, "
                        "NTemp, NActfeat, NDeleted) values (3, 2, ?, 1, ?, ?, ?, ?, -1, 511, 0)"),
         {day(2024, 1, 1), int16Bytes(fixed), int16Bytes(target), int16Bytes(target), int16Bytes(target)});
    // The next measurement key starts at 500, which is why the first stored measurement is
    // expected to answer 500 and the second 501.
    exec(QStringLiteral("update fvnum set ntaid=500"));
}

// The parameter is a plain number or the address of a record, depending on the code. The records
// live on the stack of the calling test, and the module's answer is written into them or returned
// before the call ends.
intptr_t send(intptr_t code, intptr_t param)
{
    return SendToModule(1, code, param);
}

}

// The slots run in the order they are declared and share one loaded module. loadsAndStarts sets
// m_module, the tests after it need that, and freedModuleStaysQuiet has to stay last because it
// unloads the plug-in. The database, in contrast, is new for each test.
class TestFVModuleHost : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    int m_dbNumber = 0;
    QWidget m_mainForm;
    TestPluginHost m_host;
    TMdModule *m_module = nullptr;

    // Runs an action on each modal window that opens while the test waits.
    ModalWatcher m_modals;

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        m_modals.start();
        m_mainForm.setObjectName(QStringLiteral("MainForm"));
        m_host.start(&m_mainForm);
        // The seed leaves the module uninstalled until it is complete; this
        // database installs it.
        exec(QStringLiteral("update modules set ModInstalled=1 where modID=1"));
        // The list is read once, after the update above and before the first init() switches to a
        // numbered database file. The installed flag is therefore not set again for the databases
        // of the single tests.
        QCOMPARE(ReadModuleList(), 0);
        QVERIFY(RegisteredModuleCount() >= 1);
        QCOMPARE(RegisteredModuleName(0), QStringLiteral("Korvelt.so"));
    }

    void init()
    {
        // The counter is raised before use, so the first test works on quil3-1.sqlite and each
        // further one on a file of its own. Rows, raised keys and even a dropped table do not
        // reach the next test.
        QlDatabase::setDatabaseFile(m_home.filePath(QStringLiteral("quil3-%1.sqlite").arg(++m_dbNumber)));
        seed();
        // The previous test's handler captured that test's local variables by reference, so it
        // must not run once they are gone.
        m_modals.onModal(nullptr);
    }

    void cleanupTestCase() { TestPluginHost::stop(); }

    void loadsAndStarts()
    {
        QString versionText, name;
        QCOMPARE(LoadModule(QStringLiteral("Korvelt.so"), versionText, name), 0);
        QCOMPARE(LoadedModuleCount(), 1);
        m_module = LoadedModule(0);
        QCOMPARE(m_module->ModID(), 1);
        QCOMPARE(m_module->Token(), SenderToken(1));
        QCOMPARE(m_module->InterfaceVersion(), 1);
        QCOMPARE(name, QStringLiteral("Filmverarbeitung"));
        QCOMPARE(m_module->GetMode(), 2);
        QVERIFY(AllModulesInMode2());
        QVERIFY(IsModuleActive(1));

        CompareModuleVersion(m_module);
        // A failed check inside the helper ends the helper but not this slot, so the slot has to
        // leave by itself.
        if (QTest::currentTestFailed())
            return;
        // The file carries major version 3, and loading tells its version text.
        TdfsVersionInfoResource info;
        info.SetFilename(m_module->PackagePath());
        const TVersionNumberInformation *file = info.FileVersion();
        QCOMPARE(file->GetVersionNumber(0), quint16(3));
        QCOMPARE(versionText, file->GetVersionNumberString());
    }

    // The answer is the sign of a comparison: 2 gives -1, 4 gives 0 and 5 gives 1.
    void checkFileVersion()
    {
        QVERIFY(m_module);
        QCOMPARE(send(MM_CHECK_FILE_VERSION, 2), intptr_t(-1));
        QCOMPARE(send(MM_CHECK_FILE_VERSION, 4), intptr_t(0));
        QCOMPARE(send(MM_CHECK_FILE_VERSION, 5), intptr_t(1));
        // An unknown code also answers 0, so a sender cannot tell it from a matching version by
        // the result alone.
        QCOMPARE(send(4711, 0), intptr_t(0));
    }

    void addMeasurement()
    {
        QVERIFY(m_module);
        TAddActDataRec rec{};
        rec.CombID = 2;
        rec.Date = day(2024, 2, 2, 10);
        for (int i = 0; i < 22; ++i)
            rec.Steps[i] = 30 + 10 * i;
        QCOMPARE(send(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec)), intptr_t(500));
        // The same record sent again is stored as a second row, not merged: it takes the next key,
        // 501, and number 2 within its day.
        QCOMPARE(send(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec)), intptr_t(501));
        QlQuery q(QStringLiteral("Quil3"));
        q.setSql(QStringLiteral("select AFkNID, AFkCID, ANumber, ASteps from fvact where aid=501"));
        q.open();
        // The test names configuration 2 and no reference value; the module has found reference
        // value 3 for it by itself.
        QCOMPARE(q.fieldByName(QStringLiteral("AFkNID")).asInteger(), 3);
        QCOMPARE(q.fieldByName(QStringLiteral("AFkCID")).asInteger(), 2);
        QCOMPARE(q.fieldByName(QStringLiteral("ANumber")).asInteger(), 2);
        QVector<int16_t> steps(22);
        for (int i = 0; i < 22; ++i)
            steps[i] = int16_t(rec.Steps[i]);
        QCOMPARE(q.fieldByName(QStringLiteral("ASteps")).asBytes(), int16Bytes(steps));

        // Configuration 9 does not exist. The answer is -1 and the table still holds the two rows
        // from before.
        rec.CombID = 9;
        QCOMPARE(send(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec)), intptr_t(-1));
        QCOMPARE(rowCount(QStringLiteral("fvact")), 2);
    }

    void nominalDataOwnedByHostWindow()
    {
        // The module started in the host's language (2); the dialog belongs
        // to the host's main window.
        QVERIFY(m_module);
        QString caption;
        QWidget *owner = nullptr;
        // The handler has to be in place before the message is sent: the dialog is modal, so
        // send() does not return until the handler has pressed the button.
        m_modals.onModal([&](QWidget *d) {
            caption = d->windowTitle();
            owner = d->parentWidget();
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        TFVNomDataRec rec{};
        rec.CombID = 2;
        QCOMPARE(send(MM_GET_NOMINAL_DATA, reinterpret_cast<intptr_t>(&rec)), intptr_t(0));
        QCOMPARE(m_modals.seen(), 1);
        QCOMPARE(caption, QStringLiteral("Select configuration"));
        QCOMPARE(owner, &m_mainForm);
        QCOMPARE(rec.Features[0], 50);
        QCOMPARE(rec.Features[8], 58);
        QCOMPARE(rec.Features[9], -1);
        QCOMPARE(rec.Features[11], -1);
        QCOMPARE(rec.FixedSteps[16], int16_t(8));
        QCOMPARE(rec.FixedSteps[18], int16_t(13));
        QCOMPARE(rec.FixedSteps[0], int16_t(-1));
    }

    void languageBroadcast()
    {
        QVERIFY(m_module);
        QCOMPARE(BroadcastMessage(MM_LANGUAGE_CHANGED, 1), intptr_t(0));
        QString caption;
        m_modals.onModal([&](QWidget *d) {
            caption = d->windowTitle();
            d->close();
        });
        QCOMPARE(send(MM_SELECT_CONFIGURATION, 0), intptr_t(-1));
        QCOMPARE(caption, QStringLiteral("Konfigurationsauswahl"));
        // The module stays loaded for the following tests, so the language goes back to the one it
        // started with.
        QCOMPARE(BroadcastMessage(MM_LANGUAGE_CHANGED, 2), intptr_t(0));
    }

    void dispatcher()
    {
        QVERIFY(m_module);
        const int topLevels = QApplication::topLevelWidgets().size();
        // Numbers without a function answer 0 just as the real ones do, so the unchanged count of
        // top-level windows is what shows that nothing was opened.
        QCOMPARE(CallModuleFunction(1, 2), 0);
        QCOMPARE(CallModuleFunction(1, -1), 0);
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
        // Function 0 opens the module's main window; without a host window
        // it stands on its own. It goes before the module is freed: its code
        // lives in the plug-in.
        QCOMPARE(CallModuleFunction(1, 0), 0);
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("KorveltForm"))
                window = w;
        QVERIFY(window);
        // A second call brings the same window forward instead of a new one.
        const int withWindow = QApplication::topLevelWidgets().size();
        QCOMPARE(CallModuleFunction(1, 0), 0);
        QCOMPARE(QApplication::topLevelWidgets().size(), withWindow);
        delete window;
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);

        // The group alone is flagged as deleted. Function 1 then removes its row for good,
        // together with the configuration and the reference value below it, whose own flags are
        // still 0.
        exec(QStringLiteral("update fvgroup set grpdeleted=1 where grpid=1"));
        QCOMPARE(CallModuleFunction(1, 1), 0);
        QCOMPARE(rowCount(QStringLiteral("fvgroup")), 0);
        QCOMPARE(rowCount(QStringLiteral("fvcomb")), 0);
        QCOMPARE(rowCount(QStringLiteral("fvnom")), 0);
    }

    void failureStaysInModule()
    {
        // A database failure inside a message handler does not cross into
        // the host: the user sees it, the sender gets "nothing stored".
        QVERIFY(m_module);
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("drop table fvact"));
        QStringList texts;
        // If the box has no such label, its title is recorded instead, so the failing check
        // further down prints which window came up.
        m_modals.onModal([&](QWidget *box) {
            const auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
            texts << (label ? label->text() : box->windowTitle());
            box->close();
        });
        TAddActDataRec rec{};
        rec.CombID = 2;
        rec.Date = day(2024, 2, 2, 10);
        QCOMPARE(send(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec)), intptr_t(-1));
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QStringLiteral("fvact"), Qt::CaseInsensitive), qPrintable(texts[0]));
    }

    void freedModuleStaysQuiet()
    {
        QVERIFY(m_module);
        FreeAllModules();
        // No window is expected, but one that did open would block the test; it is closed here and
        // then shows up in seen().
        m_modals.onModal([](QWidget *d) { d->close(); });
        TAddActDataRec rec{};
        rec.CombID = 2;
        rec.Date = day(2024, 2, 2, 10);
        QCOMPARE(send(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec)), intptr_t(-1));
        TFVNomDataRec nom{};
        nom.CombID = 2;
        QCOMPARE(send(MM_GET_NOMINAL_DATA, reinterpret_cast<intptr_t>(&nom)), intptr_t(-1));
        // With the module gone each message falls back to its own "no answer" value: -1 for
        // storing and for nominal data, 0 for the version question.
        QCOMPARE(send(MM_CHECK_FILE_VERSION, 3), intptr_t(0));
        QCOMPARE(CallModuleFunction(1, 0), 0);
        QCOMPARE(m_modals.seen(), 0);
        QCOMPARE(rowCount(QStringLiteral("fvact")), 0);
    }
};

QTEST_MAIN(TestFVModuleHost)
#include "tst_fvmodulehost.moc"
