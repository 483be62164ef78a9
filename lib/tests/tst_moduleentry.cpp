// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include "qldatabase.h"
#include "qldataset.h"
#include "qlentryguard.h"
#include "qlexception.h"
#include "qlhostapp.h"
#include "qlmoduleentry.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlnewid.h"
#include "qlretrypauses.h"
#include "qltestsupport.h"

// The pieces every module's entry points are built from: the guard, the
// requests to the host, the common answers and the ids from a counter table. The modules' own tests drive the same
// code through their entry points; these pin it down for any module.
namespace {

// Checks the shared code behind module entry points: the guard around them, requests to the host,
// answers to common messages, the language notice and new ids. Two fakes observe it:
// recordFailure, handed to the guard as a template argument, fills reports, and fakeSend, put into
// QlHostApp::ModManSendMessage, fills sent. Both lists are emptied and the host is unbound before
// each test, so a test that wants a host installs fakeSend itself. The tests share one temporary
// database, and the second id test needs the table xnum made by the first, so their order matters.
struct TReport
{
    QString entryPoint;
    QString message;
    bool showToUser;
};

QList<TReport> reports;

// Its address is a template argument of QlGuarded, so it has to be a plain function and leaves its
// findings in a global list.
void recordFailure(const QString &entryPoint, const QString &message, bool showToUser)
{
    reports.append({entryPoint, message, showToUser});
}

struct TSent
{
    int32_t sender;
    int32_t target;
    intptr_t code;
    intptr_t param;
};

QList<TSent> sent;

// Answers 77 through result but returns 0, so sendGoesToTheHost can tell which of the two
// QlSendToHost hands on.
int32_t fakeSend(int32_t senderToken, int32_t targetModId, intptr_t wParam, intptr_t lParam, intptr_t *result)
{
    sent.append({senderToken, targetModId, wParam, lParam});
    if (result)
        *result = 77;
    return 0;
}

}

class TestModuleEntry : public QObject
{
    Q_OBJECT

private:
    // Holds the settings, the data and the database file; the directory is removed when the test
    // object goes.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Points the standard configuration and data places into the temporary directory before
        // the first database access, so the user's own files are not touched.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
        QlDatabase::setDatabaseFile(m_home.filePath(QStringLiteral("quil3.sqlite")));
    }

    // Closes the database while its directory still exists; m_home deletes it only afterwards.
    void cleanupTestCase() { QlDatabase::closeAll(); }

    void init()
    {
        reports.clear();
        sent.clear();
        QlHostApp::ModManSendMessage = nullptr;
    }

    void cleanup() { QlHostApp::ModManSendMessage = nullptr; }

    // ---- The guard

    void guardPassesTheResult()
    {
        // The -1 is the answer kept for a failure. The 5 has to come through instead, without a
        // report.
        QCOMPARE(QlGuarded<&recordFailure>("Entry", true, int32_t(-1), [] { return int32_t(5); }), 5);
        QVERIFY(reports.isEmpty());
    }

    // The kind selects what guardAnswersFailure throws: 0 a QlException, 1 a standard exception, 2
    // a plain int.
    void guardAnswersFailure_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("showToUser");
        QTest::addColumn<QString>("message");
        QTest::newRow("project exception, user's action") << 0 << true << QStringLiteral("Tabelle fehlt");
        QTest::newRow("standard exception, host's call") << 1 << false << QStringLiteral("bad range");
        QTest::newRow("anything else") << 2 << true << QStringLiteral("unknown exception");
    }

    void guardAnswersFailure()
    {
        QFETCH(int, kind);
        QFETCH(bool, showToUser);
        QFETCH(QString, message);
        const intptr_t answer = QlGuarded<&recordFailure>("ModModuleReceiveMsg", showToUser, intptr_t(-1), [&] {
            if (kind == 0)
                throw QlException(QStringLiteral("Tabelle fehlt"));
            if (kind == 1)
                throw std::out_of_range("bad range");
            // An int carries no text, so the guard has to report its fixed message.
            throw 42;
            // Never reached, but it gives the lambda its return type; without it the type would be
            // deduced as void.
            return intptr_t(0);
        });
        QCOMPARE(answer, intptr_t(-1));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].entryPoint, QStringLiteral("ModModuleReceiveMsg"));
        QCOMPARE(reports[0].message, message);
        QCOMPARE(reports[0].showToUser, showToUser);
    }

    // ---- Requests to the host

    void sendWithoutHostAnswersFallback()
    {
        // The last argument is the answer used when no host is bound, here 13.
        QCOMPARE(QlSendToHost(7, HM_GET_LANGUAGE, 0, 13), intptr_t(13));
        QCOMPARE(QlHostMainForm(7), nullptr);
    }

    void sendGoesToTheHost()
    {
        QlHostApp::ModManSendMessage = &fakeSend;
        QCOMPARE(QlSendToHost(7, HM_PROGRESS_START, 100), intptr_t(77));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].sender, 7);
        // The test passes no target; QlSendToHost itself fills in 0.
        QCOMPARE(sent[0].target, 0);
        QCOMPARE(sent[0].code, intptr_t(HM_PROGRESS_START));
        QCOMPARE(sent[0].param, intptr_t(100));
    }

    // ---- Common answers

    void checkFileVersion_data()
    {
        // The range 3 to 6 includes both ends. Format 2 answers -1, 3 and 6 answer 0, and 7
        // answers 1.
        QTest::addColumn<qlonglong>("format");
        QTest::addColumn<int>("answer");
        QTest::newRow("older than the oldest") << 2LL << -1;
        QTest::newRow("the oldest") << 3LL << 0;
        QTest::newRow("the newest") << 6LL << 0;
        QTest::newRow("newer than the newest") << 7LL << 1;
    }

    void checkFileVersion()
    {
        QFETCH(qlonglong, format);
        QFETCH(int, answer);
        QCOMPARE(QlCheckFileVersion(intptr_t(format), 3, 6), answer);
    }

    void versionNumber()
    {
        // The first number sits above the lower 16 bits: 3 * 65536 + 2 is 0x30002.
        QCOMPARE(QlModuleVersionNumber(3, 2), int32_t(0x30002));
        QCOMPARE(QlModuleVersionNumber(0, 0), int32_t(0));
    }

    void startWithoutHostTouchesNothingElse()
    {
        void *appHModule = nullptr;
        int32_t msgQueue = 5;
        TLangCache *lc = nullptr;
        // The queue variable starts at 5, not at the 9 passed in, so a failed start that still
        // stored the 9 would be noticed.
        QVERIFY(!QlModuleStart(1, nullptr, 9, appHModule, msgQueue, lc));
        QCOMPARE(msgQueue, 5);
        QCOMPARE(lc, nullptr);
    }

    void dispatchRunsTheNumberedFunctionOnlyOnceStarted_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("funcNo");
        QTest::addColumn<QString>("ran");
        QTest::newRow("open") << true << int(MF_OPEN_MAIN_WINDOW) << QStringLiteral("open");
        QTest::newRow("purge") << true << int(MF_PURGE_DELETED) << QStringLiteral("purge");
        // A number that stands for no function runs nothing and still answers 0.
        QTest::newRow("unknown number") << true << 7 << QString();
        QTest::newRow("open before the start") << false << int(MF_OPEN_MAIN_WINDOW) << QString();
    }

    void dispatchRunsTheNumberedFunctionOnlyOnceStarted()
    {
        QFETCH(bool, started);
        QFETCH(int, funcNo);
        QFETCH(QString, ran);
        // Static, so the lambdas can write to it without a capture. It keeps its value from row to
        // row and must be cleared each time.
        static QString called;
        called.clear();
        TQlModuleContext context;
        // Only whether the cache exists is looked at here.
        int stand = 0;
        // The address of an int poses as a cache. It may be compared with null but never followed.
        context.LC = started ? reinterpret_cast<TLangCache *>(&stand) : nullptr;
        QCOMPARE(QlDispatchModuleFunction(context, funcNo, [] { called = QStringLiteral("open"); },
                                          [] { called = QStringLiteral("purge"); }),
                 0);
        QCOMPARE(called, ran);
        // A module without a purge ignores the number.
        called.clear();
        QCOMPARE(QlDispatchModuleFunction(context, MF_PURGE_DELETED, nullptr, nullptr), 0);
        QCOMPARE(called, QString());
    }

    void commonMessagesBeforeTheStart()
    {
        TQlModuleContext context;
        intptr_t answer = 99;
        // Supplies the answer for a message that arrives before the start: -1 for an import, 0 for
        // the rest.
        const auto failure = [](intptr_t code) { return code == MM_IMPORT_FILE ? intptr_t(-1) : intptr_t(0); };
        QVERIFY(QlAnswerCommonMessage(context, MM_CHECK_FILE_VERSION, 7, 3, 6, failure, nullptr, answer));
        QCOMPARE(answer, intptr_t(1));
        QVERIFY(QlAnswerCommonMessage(context, MM_IMPORT_FILE, 0, 3, 6, failure, nullptr, answer));
        QCOMPARE(answer, intptr_t(-1));
        answer = 99;
        // Without a failure function the answer is 0; the 99 set before shows that it was really
        // written.
        QVERIFY(QlAnswerCommonMessage(context, MM_LANGUAGE_CHANGED, 1, 3, 6, nullptr, nullptr, answer));
        QCOMPARE(answer, intptr_t(0));
        QVERIFY(sent.isEmpty());
    }

    void otherMessagesOfAStartedModuleAreLeftToIt()
    {
        TQlModuleContext context;
        int stand = 0;
        context.LC = reinterpret_cast<TLangCache *>(&stand);
        intptr_t answer = 99;
        // False leaves the message to the module, and answer must then keep its 99.
        QVERIFY(!QlAnswerCommonMessage(context, MM_IMPORT_FILE, 0, 3, 6, nullptr, nullptr, answer));
        QCOMPARE(answer, intptr_t(99));
        // The version check is answered even for a started module: format 2 is below 3, so -1.
        QVERIFY(QlAnswerCommonMessage(context, MM_CHECK_FILE_VERSION, 2, 3, 6, nullptr, nullptr, answer));
        QCOMPARE(answer, intptr_t(-1));
    }

    void languageNoticeReadsTextsOnlyForAnotherLanguage()
    {
        // The SQL texts below repeat this 7 as lfkmodid, so the two must change together.
        constexpr int Module = 7;
        QlAddLangText(Module, 1, 1, QStringLiteral("Eins"));
        QlAddLangText(Module, 2, 1, QStringLiteral("One"));
        TLangCache *lc = nullptr;
        QlStartLangCache(lc, Module, 1);
        QVERIFY(lc);
        // The start reads nothing: the texts are those of the first question.
        QlDatabase::execSql(QStringLiteral("Quil3"),
                            QStringLiteral("update lang set ltext = 'Erst' where lfkmodid = 7 and llang = 1 and lid = 1"));
        QCOMPARE(lc->GetText(1), QStringLiteral("Erst"));
        QlDatabase::execSql(QStringLiteral("Quil3"),
                            QStringLiteral("update lang set ltext = 'Neu' where lfkmodid = 7 and llang = 1 and lid = 1"));
        // The notice of the language the module has loaded: its texts stay.
        QlChangeLanguage(3, *lc, 1);
        // The table already says Neu. The old text shows that a notice for the loaded language did
        // not read again.
        QCOMPARE(lc->GetText(1), QStringLiteral("Erst"));
        QlChangeLanguage(3, *lc, 2);
        QCOMPARE(lc->GetText(1), QStringLiteral("One"));
        // Back again: read anew.
        QlChangeLanguage(3, *lc, 1);
        QCOMPARE(lc->GetText(1), QStringLiteral("Neu"));
        // A load that failed is no loaded language: the next notice reads.
        lc->SetDatabase(QStringLiteral("NoSuchDatabase"));
        QVERIFY_THROWS_EXCEPTION(QlDatabaseError, lc->SetLanguage(2));
        lc->SetDatabase(QStringLiteral("QuilDB"));
        // Asks for the same language whose load has just failed. Comparing language numbers alone
        // would skip the read and leave the module without texts.
        QlChangeLanguage(3, *lc, 2);
        QCOMPARE(lc->GetText(1), QStringLiteral("One"));
        QlFreeLangCache(lc);
    }

    // ---- Ids from a counter table

    void newIdCountsUp()
    {
        // One row, with a separate counter in each column.
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("create table xnum (nta integer, ntb integer)"));
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("insert into xnum values (10, 20)"));
        // The answer is the value before counting up: 10, then 11. The column ntb keeps its own
        // count and still gives 20.
        QCOMPARE(QlNewID(QStringLiteral("QuilDB"), QStringLiteral("xnum"), QStringLiteral("nta"), 1), 10);
        QCOMPARE(QlNewID(QStringLiteral("QuilDB"), QStringLiteral("xnum"), QStringLiteral("nta"), 1), 11);
        QCOMPARE(QlNewID(QStringLiteral("QuilDB"), QStringLiteral("xnum"), QStringLiteral("ntb"), 1), 20);
    }

    void newIdGivesUpAfterTheAttempts()
    {
        // A null counter yields no id, so every attempt fails.
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update xnum set nta=null"));
        {
            // Collects the pauses between attempts while it lives; the block ends it before the
            // checks that follow.
            QlRetryPauses recorder;
            QCOMPARE(QlNewID(QStringLiteral("QuilDB"), QStringLiteral("xnum"), QStringLiteral("nta"), 15, 3), -1);
            QCOMPARE(recorder.pauses, QList<int>({15, 15}));   // three attempts, two waits
        }
        // A missing column, and below it a missing table, answer -1 like a used-up counter instead
        // of throwing.
        QCOMPARE(QlNewID(QStringLiteral("QuilDB"), QStringLiteral("xnum"), QStringLiteral("nomore"), 1, 1), -1);
        QCOMPARE(QlNewID(QStringLiteral("QuilDB"), QStringLiteral("nosuch"), QStringLiteral("nta"), 1, 1), -1);
    }
};

QTEST_GUILESS_MAIN(TestModuleEntry)
#include "tst_moduleentry.moc"
