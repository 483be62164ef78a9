// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkmodule.h"

#include "qldatabase.h"
#include "qlhostapi.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qltestmodule.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <dlfcn.h>

using namespace Varm;

// The module's entry points, messages, dispatcher and purge, driven
// directly. A stand-in for the host's ModManSendMessage records what the
// module asks of the host.

namespace {

// Rows of mad when each message went out.
QList<int> dailyRowsAtSend;
// The answer the fake host gives to HM_QUERY_MODULE_LOADED for module 1. It lives at file level so
// that the captureless hostAnswer lambda can read it and a test can change it between two calls.
intptr_t filmModuleLoaded = 1;

using FakeMainWindow = QlFakeModuleWindow<TVKMainWindow, VarmeltContext>;

// Reads the first column of each row as int, in query order, so callers add "order by 1" to
// compare with a fixed list. A statement that fails yields an empty list, the same as one that
// finds no rows.
QList<int> ids(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection());
    query.exec(sql);
    QList<int> result;
    while (query.next())
        result << query.value(0).toInt();
    return result;
}

} // namespace

// The slots share global state: the database, the recorded messages, VKMainForm, FVLoaded and the
// installed hooks. QTest runs init and cleanup around each slot, and around each row of a
// data-driven slot, so every case begins with empty tables and no window. A slot that needs a
// window, factory or runner sets it up itself.
class TestVKModule : public QObject
{
    Q_OBJECT

private:
    // A member, so that the directory outlives all slots; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_home;

    // QVERIFY2 returns only from this helper. A failing statement marks the test as failed and
    // prints the SQL, but the calling slot runs on.
    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        msgQueue = SenderToken(VKModuleID);
    }

    void init()
    {
        // maem is cleared too although the purge leaves it alone; otherwise processors 70 and 71
        // of the purge test would still be there for later slots.
        for (const char *table : {"mag", "maanl", "maem", "man", "mad", "maw"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        ResetFakeHost();
        dailyRowsAtSend.clear();
        filmModuleLoaded = 1;
        // Only a query about module 1 gets the configurable answer. Any other code, or a query
        // about another module, gets 0, so asking for the wrong module looks like a missing film
        // module.
        hostAnswer = [](intptr_t code, intptr_t param) -> intptr_t {
            return code == HM_QUERY_MODULE_LOADED && param == 1 ? filmModuleLoaded : 0;
        };
        // Counts the rows of mad at the moment of sending. This lets a test prove whether
        // deletions ran before or after a message, which the list of codes alone cannot show.
        hostOnSend = [] { dailyRowsAtSend.append(Scalar("select count(*) from mad").toInt()); };
        FVLoaded = false;
        // The string is the name of the slot below that checks the failing start; keep the two the
        // same when renaming.
        QlStartModuleOnFakeHost(VarmeltContext, "initFailsWithoutHostExports");
    }

    void cleanup()
    {
        // Windows, factories and runners belong to the slot that has just ended, and the lambdas
        // capture its locals by reference. QTest calls cleanup after a failed check as well, so no
        // pointer to a dead local reaches the next slot.
        VKMainForm = nullptr;
        SetMainWindowFactory({});
        SetImportRunner({});
    }

    void cleanupTestCase()
    {
        QlStopModuleOnFakeHost(VarmeltContext, &VKModuleFree);
    }

    // ---- Start and entry points

    void initFailsWithoutHostExports()
    {
        // This test program exports none of the host's routines: binding
        // fails, the module stays unstarted and still answers safely.
        QlCheckStartFailsWithoutHost(VarmeltContext, &VKModuleInit);
        // The dispatcher answers 0 whether or not it purges, so only a marked row that is still
        // there shows that the unstarted module left the database alone.
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Weg', 1)"));
        QCOMPARE(VKFunctionDispatcher(MF_PURGE_DELETED), 0);
        QCOMPARE(Scalar("select count(*) from mag").toInt(), 1);
        QCOMPARE(VKReceiveMsg(MM_LANGUAGE_CHANGED, 2), intptr_t(0));
        QCOMPARE(VKReceiveMsg(MM_IMPORT_FILE, 0), intptr_t(-1));
        QCOMPARE(VKReceiveMsg(MM_CHECK_FILE_VERSION, 6), intptr_t(0));
    }

    void pluginEntryPoints()
    {
        // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. RTLD_LOCAL
        // keeps the plugin's symbols out of the lookup for libraries loaded afterwards.
        void *plugin = dlopen(QL_BINARY_DIR "/Varmelt.so", RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(plugin, dlerror());
        // The module's own code stays hidden behind the entry points.
        QlCheckPluginExports(plugin, "_Z19PurgeDeletedRecordsv");
        // A failed check inside the helper returns only from the helper. Going on without this
        // test could call an entry point through a null pointer.
        if (QTest::currentTestFailed())
            return;

        const auto sym = [plugin](const char *name) { return dlsym(plugin, name); };
        QCOMPARE(reinterpret_cast<TModModuleIDProc>(sym("ModModuleID"))(), 3);
        QCOMPARE(QByteArray(reinterpret_cast<TModModuleNameProc>(sym("ModModuleName"))()),
                 QByteArray("Mammographie Varenkel"));
        QCOMPARE(reinterpret_cast<TModModuleModeProc>(sym("ModModuleMode"))(), 2);
        QCOMPARE(reinterpret_cast<TModModuleInterfaceVersionProc>(sym("ModModuleInterfaceVersion"))(), 1);
        QCOMPARE(reinterpret_cast<TModModuleTransactionCommittedProc>(sym("ModModuleTransactionCommitted"))(7), 0);
        QCOMPARE(reinterpret_cast<TModModuleTransactionRolledBackProc>(sym("ModModuleTransactionRolledBack"))(7), 0);

        // The test program is no host: the start fails, nothing crosses the
        // border, and the module answers only what needs nothing.
        const auto initProc = reinterpret_cast<TModModuleInitProc>(sym("ModModuleInit"));
        const auto receive = reinterpret_cast<TModModuleReceiveMsgProc>(sym("ModModuleReceiveMsg"));
        const auto dispatcher = reinterpret_cast<TModModuleFunctionDispatcherProc>(sym("ModModuleFunctionDispatcher"));
        // dlopen with a null name gives a handle to the running program itself, which is where the
        // module looks for the host's routines.
        QCOMPARE(initProc(dlopen(nullptr, RTLD_NOW), SenderToken(3), 0), -1);
        QCOMPARE(reinterpret_cast<TModModuleVersionProc>(sym("ModModuleVersion"))(), 0);
        QCOMPARE(dispatcher(0, 0), 0);
        QCOMPARE(dispatcher(1, 0), 0);
        // Format 7 is just past the readable range of 3 to 6 and gives 1, while a readable one
        // such as 6 gives 0. The answer needs no host, so it works after a failed start.
        QCOMPARE(receive(0, MM_CHECK_FILE_VERSION, 7), intptr_t(1));
        QCOMPARE(receive(0, MM_IMPORT_FILE, 0), intptr_t(-1));
        QCOMPARE(reinterpret_cast<TModModuleFreeProc>(sym("ModModuleFree"))(), 0);
        dlclose(plugin);
    }

    // ---- Messages

    // Formats 3 to 6 are read.
    void checkFileVersion_data() { QlFileVersionRows(3, 6); }
    void checkFileVersion() { QlCheckFileVersionAnswer(&VKReceiveMsg); }

    void languageChanged()
    {
        // No window open: the host hears of it, then the texts switch.
        QCOMPARE(LC->GetText(423), QStringLiteral("Entwicklungsmaschine"));
        QCOMPARE(VKReceiveMsg(MM_LANGUAGE_CHANGED, 2), intptr_t(0));
        QCOMPARE(codesSent(), QList<intptr_t>{HM_LANGUAGE_NOTICE});
        QCOMPARE(sentMessages[0].token, SenderToken(3));
        QCOMPARE(sentMessages[0].target, 0);
        QCOMPARE(sentMessages[0].param, intptr_t(0));
        QCOMPARE(LC->GetText(423), QStringLiteral("Film processor"));

        FakeMainWindow window;
        VKMainForm = &window;
        QCOMPARE(VKReceiveMsg(MM_LANGUAGE_CHANGED, 1), intptr_t(0));
        QCOMPARE(VKReceiveMsg(MM_INSTITUTE_CHANGED, 0), intptr_t(0));
        // Only the messages sent after VKMainForm was set appear here: the earlier change to
        // language 2 left no entry, and the 1 in "Translate 1" is the parameter of the second
        // change.
        QCOMPARE(window.calls, (QStringList{"Translate 1", "InstituteChanged"}));
    }

    void otherMessages_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::newRow("host sized") << qint64(MM_HOST_SIZED);
        QTest::newRow("select configuration") << qint64(MM_SELECT_CONFIGURATION);
        QTest::newRow("add film measurement") << qint64(MM_ADD_FILM_MEASUREMENT);
        QTest::newRow("query logout") << qint64(MM_QUERY_LOGOUT);
        QTest::newRow("negative") << qint64(-5);
    }

    // The codes come from the rows above: known host messages this module does not act on, and a
    // negative one.
    void otherMessages() { QlCheckMessageIgnored<FakeMainWindow>(&VKReceiveMsg, VKMainForm); }

    void importFile()
    {
        // The braces zero the whole record, so fields not set below are null or empty.
        TImportFileRec rec{};
        QWidget owner;
        rec.Owner = &owner;
        std::strcpy(rec.FileName, "/tmp/eingang/Varmelt-export.qex");
        // No import dialog yet: nothing happens, and the answer stays -1.
        QCOMPARE(VKReceiveMsg(MM_IMPORT_FILE, reinterpret_cast<intptr_t>(&rec)), intptr_t(-1));

        QList<QPair<QWidget *, QString>> runs;
        bool imported = true;
        // The runner reads imported by reference, so changing the flag below changes its result
        // without installing a new runner.
        SetImportRunner([&](QWidget *o, const QString &path) {
            runs.append({o, path});
            return imported;
        });
        // The host deletes the file only after 0: a carried-out import.
        QCOMPARE(VKReceiveMsg(MM_IMPORT_FILE, reinterpret_cast<intptr_t>(&rec)), intptr_t(0));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].first, &owner);
        QCOMPARE(runs[0].second, QStringLiteral("/tmp/eingang/Varmelt-export.qex"));
        imported = false;
        QCOMPARE(VKReceiveMsg(MM_IMPORT_FILE, reinterpret_cast<intptr_t>(&rec)), intptr_t(-1));
        // The count rises to 2 although the answer was -1: the runner was called and reported
        // failure, unlike the first call, where there was no runner.
        QCOMPARE(runs.size(), 2);

        // A name that fills its field without a terminator is read no further.
        std::memset(rec.FileName, 'a', sizeof rec.FileName);
        imported = true;
        QCOMPARE(VKReceiveMsg(MM_IMPORT_FILE, reinterpret_cast<intptr_t>(&rec)), intptr_t(0));
        // The path must have exactly as many characters as the field has bytes. A longer one would
        // mean the read went past the field, a shorter one that the last character was lost.
        QCOMPARE(runs[2].second, QString(int(sizeof rec.FileName), u'a'));
        // A null record is refused before the runner is reached, so the count stays at 3.
        QCOMPARE(VKReceiveMsg(MM_IMPORT_FILE, 0), intptr_t(-1));
        QCOMPARE(runs.size(), 3);
    }

    // ---- Dispatcher

    void openMainWindow_data()
    {
        QTest::addColumn<qint64>("answer");
        QTest::addColumn<bool>("fvLoaded");
        QTest::newRow("film module loaded") << qint64(1) << true;
        QTest::newRow("film module missing") << qint64(0) << false;
    }

    void openMainWindow()
    {
        // QFETCH needs the exact type of the column, so the answer is fetched as qint64 and
        // converted to intptr_t only when it is assigned below.
        QFETCH(qint64, answer);
        QFETCH(bool, fvLoaded);
        // Until the main window exists nothing opens and the host is not asked.
        QCOMPARE(VKFunctionDispatcher(MF_OPEN_MAIN_WINDOW), 0);
        QVERIFY(!VKMainForm);
        QVERIFY(sentMessages.isEmpty());

        filmModuleLoaded = intptr_t(answer);
        QWidget host;
        hostMainForm = &host;
        FakeMainWindow window;
        QList<QWidget *> owners;
        // The factory hands out a window on this slot's stack and notes the owner it was given, so
        // the test can check both the parent and the number of creations.
        SetMainWindowFactory([&](QWidget *owner) -> TVKMainWindow * {
            owners << owner;
            return &window;
        });
        QCOMPARE(VKFunctionDispatcher(MF_OPEN_MAIN_WINDOW), 0);
        QCOMPARE(owners, QList<QWidget *>{&host});
        QCOMPARE(VKMainForm, &window);
        QVERIFY(window.widget.isVisible());
        QCOMPARE(FVLoaded, fvLoaded);
        // The order matters: the film module query goes out first, then the request for the main
        // form that becomes the owner.
        QCOMPARE(codesSent(), (QList<intptr_t>{HM_QUERY_MODULE_LOADED, HM_GET_MAIN_FORM}));
        QCOMPARE(sentMessages[0].param, intptr_t(1));

        // The second call shows the same window and asks nothing.
        window.widget.hide();
        // Flips the host's answer, 1 to 0 in the first row and 0 to 1 in the second. If the
        // dispatcher asked again, FVLoaded would change and the last check would fail.
        filmModuleLoaded = 1 - filmModuleLoaded;
        QCOMPARE(VKFunctionDispatcher(MF_OPEN_MAIN_WINDOW), 0);
        QCOMPARE(owners.size(), 1);
        QVERIFY(window.widget.isVisible());
        QCOMPARE(sentMessages.size(), 2);
        QCOMPARE(FVLoaded, fvLoaded);
    }

    void dispatcherOtherFunctions_data() { QlOtherFunctionRows(); }

    void dispatcherOtherFunctions()
    {
        // A marked group acts as bait: it would vanish if one of the other function codes ended up
        // in the purge.
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Weg', 1)"));
        QlCheckDispatcherIgnores(&VKFunctionDispatcher, &SetMainWindowFactory);
        QCOMPARE(Scalar("select count(*) from mag").toInt(), 1);
    }

    // ---- Purge

    void purgeRemovesMarkedBranches()
    {
        // Group 1 live with unit 10 (live) and 11 (marked); group 2 marked.
        // Reference values: 100 live and 101 marked under unit 10, 102 under
        // the marked unit 11, 103 under the marked group's unit 20. Unit 30
        // and daily test 1005 have no parent row and are not marked.
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Haus', 0), (2, 'Weg', 1)"));
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaDeleted) values (10, 1, 'A', 0), "
                            "(11, 1, 'B', 1), (20, 2, 'C', 0), (30, 99, 'Waise', 0)"));
        // Processor 70 is marked and also belongs to marked unit 11, so it has two reasons to go,
        // and yet must survive.
        exec(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeDeleted) values (70, 11, 'E', 1), "
                            "(71, 10, 'F', 0)"));
        // Only 101 is marked itself. 102, 103 and 104 are live rows that must go because of what
        // lies above them: unit 11, group 2 through unit 20, and the parentless unit 30.
        exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDeleted) values (100, 10, 0), (101, 10, 1), "
                            "(102, 11, 0), (103, 20, 0), (104, 30, 0)"));
        // One row for each reason to go: 1001 is marked, 1002 hangs under marked 101, 1003 under
        // unit 11, 1004 under group 2, and 1005 has no parent. Only 1000 has a live chain, 100 to
        // 10 to 1.
        exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdDeleted) values (1000, 100, 0), (1001, 100, 1), "
                            "(1002, 101, 0), (1003, 102, 0), (1004, 103, 0), (1005, 999, 0)"));
        // 2003 tests the longest orphan chain: its parent 104 exists, and so does unit 30, but
        // group 99 does not.
        exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDeleted) values (2000, 100, 0), (2001, 100, 1), "
                            "(2002, 103, 0), (2003, 104, 0)"));
        QCOMPARE(VKFunctionDispatcher(MF_PURGE_DELETED), 0);

        // The progress messages bracket the deletions.
        QCOMPARE(codesSent(), (QList<intptr_t>{HM_PROGRESS_START, HM_PROGRESS_END}));
        QCOMPARE(sentMessages[0].param, intptr_t(100));
        QCOMPARE(sentMessages[1].param, intptr_t(0));
        // All 6 daily tests are present at the start message and 1 is left at the end message, so
        // every deletion in mad falls between the two. value() gives 0 instead of asserting if a
        // message was not sent.
        QCOMPARE(dailyRowsAtSend.value(0), 6);
        QCOMPARE(dailyRowsAtSend.value(1), 1);

        QCOMPARE(ids("select MgID from mag order by 1"), QList<int>{1});
        // A branch whose parent row is missing cannot be reached and goes.
        QCOMPARE(ids("select MaID from maanl order by 1"), QList<int>{10});
        QCOMPARE(ids("select MnID from man order by 1"), QList<int>{100});
        QCOMPARE(ids("select MdID from mad order by 1"), QList<int>{1000});
        QCOMPARE(ids("select MwID from maw order by 1"), QList<int>{2000});
        // Processors are not purged.
        QCOMPARE(ids("select MeID from maem order by 1"), (QList<int>{70, 71}));
    }

    void purgeFailureChangesNothing()
    {
        // Reference records cannot be deleted: the purge fails after the
        // marked group and unit went, and must leave every table as it was.
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Haus', 0), (2, 'Weg', 1)"));
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaDeleted) values (10, 1, 'A', 1), "
                            "(20, 2, 'C', 0)"));
        exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDeleted) values (100, 10, 0), (103, 20, 0)"));
        exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdDeleted) values (1000, 100, 1), (1004, 103, 0)"));
        exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDeleted) values (2000, 100, 1)"));
        // In SQLite, raise(abort) undoes only the statement that failed. The group and unit
        // deleted by earlier statements come back only if the purge rolls back its transaction,
        // which is what the comparisons below check.
        exec(QStringLiteral("create trigger keepman before delete on man "
                            "begin select raise(abort, 'reference records are kept'); end"));
        QVERIFY_THROWS_EXCEPTION(QlException, VKFunctionDispatcher(MF_PURGE_DELETED));
        // Dropped before the comparisons, because a failing one leaves the slot at once and a
        // remaining trigger would then block the "delete from man" in init.
        exec(QStringLiteral("drop trigger keepman"));
        QCOMPARE(ids("select MgID from mag order by 1"), (QList<int>{1, 2}));
        QCOMPARE(ids("select MaID from maanl order by 1"), (QList<int>{10, 20}));
        QCOMPARE(ids("select MnID from man order by 1"), (QList<int>{100, 103}));
        QCOMPARE(ids("select MdID from mad order by 1"), (QList<int>{1000, 1004}));
        QCOMPARE(ids("select MwID from maw order by 1"), QList<int>{2000});
        // The end message must go out even when the purge throws, so that the host's progress
        // display is closed.
        QCOMPARE(codesSent(), (QList<intptr_t>{HM_PROGRESS_START, HM_PROGRESS_END}));
    }

    void purgeWithNothingMarked()
    {
        // One live row per table in an unbroken chain: group 1, unit 10, reference value 100, and
        // under it 1000 and 2000. Each count must stay 1, which guards against a purge that treats
        // live rows as orphans.
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Haus', 0)"));
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaDeleted) values (10, 1, 'A', 0)"));
        exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDeleted) values (100, 10, 0)"));
        exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdDeleted) values (1000, 100, 0)"));
        exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDeleted) values (2000, 100, 0)"));
        QCOMPARE(VKFunctionDispatcher(MF_PURGE_DELETED), 0);
        for (const char *table : {"mag", "maanl", "man", "mad", "maw"})
            QCOMPARE(Scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(), 1);
    }
};

// With the widgets module in use this macro creates a QApplication, which the QWidget objects in
// the slots need. The include after it is required because a class with Q_OBJECT is defined in a
// .cpp file.
QTEST_MAIN(TestVKModule)
#include "tst_vkmodule.moc"
