// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <cmath>
#include <dlfcn.h>
#include <functional>
#include <limits>

#include "fvexport.h"
#include "qldatetext.h"
#include "fvmodule.h"
#include "fvprocs.h"
#include "fvselectdialogs.h"
#include "fvvalues.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qltestmodule.h"
#include "testutil_film.h"

using namespace Korv;

// The module's entry points, its message handler with the message records,
// the purge and the two selection dialogs, driven directly. A stand-in for
// the host's ModManSendMessage records what the module asks of the host.

namespace {

// Read by the hostAnswer lambda that init() installs, each time the module asks for
// HM_GET_LANGUAGE. init() puts it back to 1, the language in which text 91 reads
// "Konfigurationsauswahl".
intptr_t hostLanguage = 1;
// Row counts of the film tables at the moment each message was sent.
QList<int> actRowsAtSend;

// Counts rows physically present, including those only marked deleted, so a test can tell marking
// from removal: the fixture gives 6 for fvcomb although 103 is marked. The table name is pasted
// into the statement because SQL placeholders cannot stand for a table; callers pass fixed names.
int rowCount(const QString &table)
{
    QlQuery q(QStringLiteral("Quil3"));
    q.setSql(QStringLiteral("select count(*) from ") + table);
    q.open();
    return q.field(0).asInteger();
}

// The module's main window as the entry points see it.
class FakeMainWindow : public QlFakeModuleWindow<TFVMainWindow, KorveltContext>
{
public:
    // Both overrides only log the call with its arguments. Tests compare the log as a whole, so
    // the wording of these strings is part of what they check.
    void HostAppWMSize(int32_t sizeType) override { calls << QStringLiteral("HostAppWMSize %1").arg(sizeType); }
    void GotoActRec(int32_t combId, int32_t actId) override
    {
        calls << QStringLiteral("GotoActRec %1 %2").arg(combId).arg(actId);
    }
};

// Without h and min the result is midnight, which the reference values use. Measurements pass a
// time as well, because their numbering depends on where the day ends.
double day(int y, int m, int d, int h = 0, int min = 0)
{
    return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// Binds the values in the order of the question marks. QVERIFY2 expands to a plain return, so this
// must stay a void function, and a failing statement marks the test as failed but only leaves
// exec(); the caller runs on.
void exec(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(QlDatabase::connection());
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : binds)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// Builds a stored value block from a sparse list: positions not named in set get fill. {{16, 7},
// {18, 12}, {19, 7}} with count 24 gives 24 values that are -1 except at 16, 18 and 19. Each index
// must be below count.
QByteArray values16(std::initializer_list<std::pair<int, int>> set, int count, int fill = -1)
{
    QVector<int16_t> v(count, int16_t(fill));
    for (const auto &[index, value] : set)
        v[index] = int16_t(value);
    // Two bytes per value: a block of 22 steps is 44 bytes long, the size
    // addActDataStoresMeasurement expects.
    return FVValuesToBytes(v.constData(), count);
}

// Fills nine of the twelve places with consecutive numbers and leaves the last three at -1.
// features(100) is 100 to 108, then -1, -1, -1, which is what getNomDataConfirmed reads back.
QByteArray features(int base)
{
    QVector<int16_t> v(12, -1);
    for (int i = 0; i < 9; ++i)
        v[i] = int16_t(base + i);
    return FVValuesToBytes(v.constData(), 12);
}

void addGroup(int id, const QString &name, int deleted = 0)
{
    exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (?, ?, ?)"), {id, name, deleted});
}

// The group need not exist: the purge test hangs a configuration below the missing group 77 this
// way.
void addComb(int id, int group, const QString &name, int deleted = 0)
{
    exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CDeleted, CFilmkind, CTemp, CDate) "
                        "values (?, ?, ?, ?, 1, -1, 0)"),
         {id, group, name, deleted});
}

// Each reference value in the fixture gets its own targetBase, so the first target alone tells a
// test which row was read: 200 means row 200, 100 means row 201. The plus and minus blocks are the
// same in every row and tell nothing apart.
void addNom(int id, int comb, double date, int targetBase, const QByteArray &fixedSteps, int deleted = 0)
{
    exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NFkConfID, NFSteps, NTarget, NPlus, NMinus, "
                        "NTemp, NActfeat, NDeleted) values (?, ?, ?, 1, ?, ?, ?, ?, -1, 511, ?)"),
         {id, comb, date, fixedSteps, features(targetBase), features(10), features(20), deleted});
}

// The configuration is stored beside the reference value, and nothing here checks that the two
// belong together, so callers must pass a matching pair. The number is taken as given, which lets
// tests plant numbers such as 7 that the module did not assign.
void addAct(int id, int nom, int comb, double date, int number, int deleted = 0)
{
    exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ATemp, Amarks, "
                        "ADeleted) values (?, ?, ?, ?, ?, ?, -1, 0, ?)"),
         {id, nom, comb, date, number, values16({}, 22, 50), deleted});
}

// Fixed steps of the reference values: speed step, contrast step, copy.
const QByteArray FixedA = values16({{16, 7}, {18, 12}, {19, 7}}, 24);
// Differs from FixedA at each of the three set places (9 for 7, 14 for 12, 9 for 7), so a test can
// see which of the two blocks was delivered.
const QByteArray FixedB = values16({{16, 9}, {18, 14}, {19, 9}}, 24);

// Groups by name: "Alpha" (10), "Beta" (11), "Delta" (13, empty); "Gamma"
// (12) is deleted. Configurations of Alpha by name: "Agfa B" (101),
// "Kodak A" (100); "Gone" (103) is deleted. Beta: "Dev C" (102) and "Leer"
// (105, no reference values). "Verwaist" (104) lives in the deleted group.
// Reference values of Kodak A: 200 (10 Jan 2024), 201 (1 Mar 2024, the
// newest live one), 204 (2025, deleted).
void seedFixture()
{
    addGroup(10, QStringLiteral("Alpha"));
    addGroup(11, QStringLiteral("Beta"));
    addGroup(12, QStringLiteral("Gamma"), 1);
    addGroup(13, QStringLiteral("Delta"));
    addComb(100, 10, QStringLiteral("Kodak A"));
    // Has the higher id but the earlier name. A list sorted by id instead of by name would start
    // with Kodak A and fail selectConfigurationStart.
    addComb(101, 10, QStringLiteral("Agfa B"));
    addComb(102, 11, QStringLiteral("Dev C"));
    addComb(103, 10, QStringLiteral("Gone"), 1);
    addComb(104, 12, QStringLiteral("Verwaist"));
    addComb(105, 11, QStringLiteral("Leer"));
    addNom(200, 100, day(2024, 1, 10), 200, FixedA);
    addNom(201, 100, day(2024, 3, 1), 100, FixedB);
    // Carries the latest date of configuration 100, so code that overlooks the deletion mark would
    // pick this row instead of 201.
    addNom(204, 100, day(2025, 1, 1), 400, FixedA, 1);
    addNom(202, 101, day(2024, 2, 1), 300, FixedA);
    addNom(203, 102, day(2024, 2, 2), 500, FixedA);
    // Neither this row nor its configuration 104 is marked; only the group above them is. Code
    // that looks at the mark of the row alone would treat both as live.
    addNom(205, 104, day(2024, 2, 3), 600, FixedA);
    // Moves the id counters above the ids the tests insert by hand, so the first measurement the
    // module stores gets 1000 and collides with none of them. Ids such as 998 and 999 stay free to
    // stand for missing rows.
    exec(QStringLiteral("update fvnum set ntgid=1000, ntcid=1000, ntnid=1000, ntaid=1000, nteid=1000"));
}

// The 22 steps run 20, 33, 46 up to 293. They all differ, so a shifted or swapped step would show
// up in the stored block.
TAddActDataRec actRec(int32_t comb, double date)
{
    TAddActDataRec rec{};
    rec.CombID = comb;
    rec.Date = date;
    for (int i = 0; i < 22; ++i)
        rec.Steps[i] = 20 + 13 * i;
    return rec;
}

// The -1 defaults mark a measurement that was not found, so comparing a missing row with a real id
// or number fails instead of passing by chance.
struct StoredAct
{
    int nid = -1, cid = -1, number = -1, deleted = -1;
    double date = 0;
    QByteArray steps;
};

// Looks the row up by id whether or not it is marked deleted, and returns the mark as a field.
// Without a row the defaults come back.
StoredAct storedAct(int aid)
{
    QlQuery q(QStringLiteral("Quil3"));
    q.setSql(QStringLiteral("select * from fvact where aid=:aid:"));
    q.setParam(0, aid);
    q.open();
    StoredAct a;
    // Leaves before the fields are read, since there is no current row to read them from.
    if (q.isEmpty())
        return a;
    a.nid = q.fieldByName(QStringLiteral("AFkNID")).asInteger();
    a.cid = q.fieldByName(QStringLiteral("AFkCID")).asInteger();
    a.number = q.fieldByName(QStringLiteral("ANumber")).asInteger();
    a.deleted = q.fieldByName(QStringLiteral("ADeleted")).asInteger();
    a.date = q.fieldByName(QStringLiteral("ADate")).asTDateTime();
    a.steps = q.fieldByName(QStringLiteral("ASteps")).asBytes();
    return a;
}

// Creates the folder on first use; mkpath also succeeds when it is already there, so each test
// that saves a picture can simply call this.
QString screenshotDir()
{
    const QString dir = QStringLiteral(QL_BINARY_DIR "/../screenshots");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, once per row where a matching
// _data slot exists, with init() and cleanup() around each run. The order matters at the start:
// initFailsWithoutHostExports needs a module that has not been started yet. Dialog tests arm
// onModal() first and then make the blocking module call; the action reads the dialog into locals
// that are compared after the call returns.
class TestFVModule : public QObject
{
    Q_OBJECT

private:
    // Holds the database of each run as well as the mail and export folders. The directory is
    // removed with the test object, after cleanupTestCase() has run.
    QTemporaryDir m_home;
    // Raised by init() for each run, so the files are quil3-1.sqlite, quil3-2.sqlite and so on.
    // importFileAnswersWhetherImported also uses it to get a separate export folder for each data
    // row.
    int m_dbNumber = 0;
    // A QPointer because the timer deletes itself once its action has been started. It then turns
    // null, and cleanup() only has to deal with a timer whose dialog never came.
    QPointer<QTimer> m_modalTimer;
    // Tells whether the action armed last has met a dialog. Comparisons made after the call cannot
    // show that by themselves, and getNomDataUnknownConfiguration relies on it staying false.
    bool m_dialogSeen = false;

    // Runs action on the modal dialog once it runs its own loop.
    void onModal(std::function<void(QDialog *)> action)
    {
        // Cleared when arming, so that a dialog seen earlier does not count for this action.
        m_dialogSeen = false;
        // The module call blocks inside the dialog's own event loop, so the test cannot reach the
        // dialog from straight-line code. A timer armed beforehand still fires in that loop.
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        // The action is captured by value because onModal() returns before the timer fires. The
        // actions themselves hold references to locals of the test, which are alive as long as the
        // blocking call is made from that same test.
        connect(timer, &QTimer::timeout, this, [this, timer, action] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Keeps polling until a dialog is both modal and visible. If none ever appears, the
            // timer stays armed until cleanup().
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the action runs, because key clicks and the waiting in pick() process
            // events. The timer would otherwise fire again and start the action a second time on
            // the same dialog. It is released with deleteLater() since its own signal is still
            // being delivered.
            timer->stop();
            timer->deleteLater();
            m_dialogSeen = true;
            action(dialog);
        });
        m_modalTimer = timer;
        timer->start();
    }

    // Picks the entry named text in list the way a user does: open the
    // drop-down (which fills it), move to the entry, press Enter.
    static void pick(TQlLevelList *list, const QString &text)
    {
        // The order matters: findText() can only find the entry once opening the list has filled
        // it.
        list->showPopup();
        const int index = list->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        // Setting the index on the view only moves the highlight. The Return key that follows is
        // what makes the choice, through the same path as a user's input.
        list->view()->setCurrentIndex(list->model()->index(index, 0));
        QTest::keyClick(list->view(), Qt::Key_Return);
        // Waits with event processing until the list has closed, so the next step acts on the
        // dialog and not on the open drop-down. A failure here leaves pick() only, not the calling
        // action.
        QTRY_VERIFY(!list->view()->isVisible());
    }

    // Returns what the list holds at the moment. As opening the drop-down fills it, callers call
    // showPopup() first.
    static QStringList entries(TQlLevelList *list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        return names;
    }

private slots:
    void initTestCase()
    {
        // Comes before init() creates the first database, whose path is built from m_home.
        QVERIFY(UseTemporaryHome(m_home));
        msgQueue = SenderToken(FVModuleID);
    }

    void init()
    {
        // Every test starts on a fresh database with the fixture.
        CloseLangTables();
        // The language tables are closed before the switch so that none stays open on the previous
        // run's file. The fixture is written afterwards and so lands in the new file.
        QlDatabase::setDatabaseFile(m_home.filePath(QStringLiteral("quil3-%1.sqlite").arg(++m_dbNumber)));
        seedFixture();
        // The fake host's state belongs to the whole program. Tests count sentMessages from zero,
        // so what an earlier test sent must not remain.
        ResetFakeHost();
        actRowsAtSend.clear();
        hostLanguage = 1;
        // Answers HM_GET_LANGUAGE with the value hostLanguage has at the time of the question, and
        // any other code with 0.
        hostAnswer = [](intptr_t code, intptr_t) -> intptr_t { return code == HM_GET_LANGUAGE ? hostLanguage : 0; };
        // Takes the row count while the module is sending, which shows on which side of a message
        // the deletions happened. The purge test reads it as one entry per message.
        hostOnSend = [] { actRowsAtSend.append(rowCount(QStringLiteral("fvact"))); };
        // The string names the slot that needs the module unstarted, so renaming that slot means
        // changing it here too.
        QlStartModuleOnFakeHost(KorveltContext, "initFailsWithoutHostExports");
    }

    void cleanup()
    {
        // A timer still armed here belongs to a test whose dialog never appeared. Its action
        // refers to locals of that finished test and must not meet the next test's dialog.
        if (m_modalTimer)
            m_modalTimer->deleteLater();
        // A dialog left open would be the active modal widget when the next test arms its action,
        // and that action would then work on the wrong dialog.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Tests point this at a FakeMainWindow on their own stack, which is gone by now. The next
        // message for the window would go through a dangling pointer.
        KorveltForm = nullptr;
        // The factory from openMainWindow holds references to that test's locals, so it must not
        // outlive the test.
        SetMainWindowFactory({});
    }

    void cleanupTestCase()
    {
        // Runs once after the last test; the module stays started between tests.
        QlStopModuleOnFakeHost(KorveltContext, &FVModuleFree);
    }

    // ---- Start and entry points

    void initFailsWithoutHostExports()
    {
        // This test program exports none of the host's routines: binding
        // fails, the module stays unstarted and still answers safely.
        QlCheckStartFailsWithoutHost(KorveltContext, &FVModuleInit);
        // The answer is 0 both for a call that was ignored and for one that worked, so it shows
        // only that the call returns normally without a start.
        QCOMPARE(FVFunctionDispatcher(MF_OPEN_MAIN_WINDOW), 0);
        QCOMPARE(FVFunctionDispatcher(MF_PURGE_DELETED), 0);
        TAddActDataRec rec = actRec(100, day(2024, 5, 5, 8));
        // The record is a valid one: configuration 100 is live and has reference values, and a
        // similar record is stored once the module runs. The -1 therefore comes from the missing
        // start and not from the data.
        QCOMPARE(FVReceiveMsg(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec)), intptr_t(-1));
        QCOMPARE(rowCount(QStringLiteral("fvact")), 0);
        TFVNomDataRec nom{};
        nom.CombID = 100;
        QCOMPARE(FVReceiveMsg(MM_GET_NOMINAL_DATA, reinterpret_cast<intptr_t>(&nom)), intptr_t(-1));
        QCOMPARE(FVReceiveMsg(MM_LANGUAGE_CHANGED, 2), intptr_t(0));
        // Needs nothing of the host.
        QCOMPARE(FVReceiveMsg(MM_CHECK_FILE_VERSION, 4), intptr_t(0));
    }

    // Works on the built library instead of the module code linked into this program. RTLD_LOCAL
    // keeps the library's symbols out of the program's global lookup, and RTLD_NOW makes an
    // unresolved symbol fail at loading instead of at the first call.
    void pluginEntryPoints()
    {
        // The built plug-in: its constants work before its start, its start
        // fails without the host's routines, and nothing crosses its border.
        void *plugin = dlopen(QL_BINARY_DIR "/Korvelt.so", RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(plugin, dlerror());
        // Logs the name of an entry point that cannot be found, as the null pointer it returns
        // does not say which one was meant.
        const auto sym = [plugin](const char *name) {
            void *p = dlsym(plugin, name);
            if (!p)
                qWarning("missing %s", name);
            return p;
        };
        // The module's own code stays hidden behind the entry points.
        QlCheckPluginExports(plugin, "_Z10AddActDataRK14TAddActDataRec");
        // A failed check inside the helper returns from the helper only, so the result has to be
        // asked for here. Without this the test would go on to call entry points that may not be
        // there.
        if (QTest::currentTestFailed())
            return;

        const auto id = reinterpret_cast<TModModuleIDProc>(sym("ModModuleID"));
        const auto name = reinterpret_cast<TModModuleNameProc>(sym("ModModuleName"));
        const auto mode = reinterpret_cast<TModModuleModeProc>(sym("ModModuleMode"));
        const auto iface = reinterpret_cast<TModModuleInterfaceVersionProc>(sym("ModModuleInterfaceVersion"));
        const auto version = reinterpret_cast<TModModuleVersionProc>(sym("ModModuleVersion"));
        const auto patch = reinterpret_cast<TModModulePatchversionProc>(sym("ModModulePatchversion"));
        const auto release = reinterpret_cast<TModModuleReleaseLevelProc>(sym("ModModuleReleaseLevel"));
        const auto initProc = reinterpret_cast<TModModuleInitProc>(sym("ModModuleInit"));
        const auto freeProc = reinterpret_cast<TModModuleFreeProc>(sym("ModModuleFree"));
        const auto dispatcher = reinterpret_cast<TModModuleFunctionDispatcherProc>(sym("ModModuleFunctionDispatcher"));
        const auto receive = reinterpret_cast<TModModuleReceiveMsgProc>(sym("ModModuleReceiveMsg"));
        const auto committed = reinterpret_cast<TModModuleTransactionCommittedProc>(sym("ModModuleTransactionCommitted"));
        const auto rolledBack = reinterpret_cast<TModModuleTransactionRolledBackProc>(sym("ModModuleTransactionRolledBack"));

        QCOMPARE(id(), 1);
        QCOMPARE(QByteArray(name()), QByteArray("Filmverarbeitung"));
        QCOMPARE(mode(), 2);
        QCOMPARE(iface(), 1);
        QCOMPARE(version(), 0);
        QCOMPARE(patch(), 0);
        QCOMPARE(release(), 0);
        QCOMPARE(committed(7), 0);
        QCOMPARE(rolledBack(7), 0);

        // The test program is no host: no exports to bind.
        QCOMPARE(initProc(dlopen(nullptr, RTLD_NOW), SenderToken(1), 0), -1);
        // The failed start just above must leave the library answering as before it: the version
        // is unchanged, function calls return 0, and messages that need the database return -1.
        QCOMPARE(version(), 0);
        QCOMPARE(dispatcher(0, 0), 0);
        QCOMPARE(dispatcher(1, 0), 0);
        TAddActDataRec rec = actRec(100, day(2024, 5, 5, 8));
        QCOMPARE(receive(3, MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec)), intptr_t(-1));
        QCOMPARE(receive(3, MM_SELECT_CONFIGURATION, 0), intptr_t(-1));
        // Version 5 lies just above the readable formats 3 and 4 and is answered with 1; version 4
        // gives 0 in the test before this one. The answer needs no start.
        QCOMPARE(receive(0, MM_CHECK_FILE_VERSION, 5), intptr_t(1));
        QCOMPARE(receive(0, 4711, 0), intptr_t(0));
        // The refused measurement must not have reached the database this program has open.
        QCOMPARE(rowCount(QStringLiteral("fvact")), 0);
        QCOMPARE(freeProc(), 0);
        // Unloading comes last, since the function pointers taken above point into the library.
        dlclose(plugin);
    }

    // ---- Message table

    // Formats 3 and 4 are read.
    void checkFileVersion_data() { QlFileVersionRows(3, 4); }
    // Takes its rows from checkFileVersion_data, which Qt Test matches by name.
    void checkFileVersion() { QlCheckFileVersionAnswer(&FVReceiveMsg); }

    void windowMessages()
    {
        // Without a main window these do their window-independent part only.
        QCOMPARE(FVReceiveMsg(MM_HOST_SIZED, 2), intptr_t(0));
        QCOMPARE(FVReceiveMsg(MM_INSTITUTE_CHANGED, 0), intptr_t(0));

        FakeMainWindow window;
        KorveltForm = &window;
        QCOMPARE(FVReceiveMsg(MM_HOST_SIZED, 2), intptr_t(0));
        QCOMPARE(FVReceiveMsg(MM_INSTITUTE_CHANGED, 0), intptr_t(0));
        // Each call appears exactly once, so the two messages sent before the window existed were
        // not kept and delivered later.
        QCOMPARE(window.calls, (QStringList{QStringLiteral("HostAppWMSize 2"), QStringLiteral("InstituteChanged")}));
        // Neither message is passed on to the host.
        QVERIFY(sentMessages.isEmpty());
    }

    void unknownMessages_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::newRow("0") << qint64(0);
        QTest::newRow("query logout") << qint64(MM_QUERY_LOGOUT);
        QTest::newRow("force logout") << qint64(MM_FORCE_LOGOUT);
        QTest::newRow("10011") << qint64(10011);
        QTest::newRow("negative") << qint64(-5);
    }

    // Hands the helper the window type and the KorveltForm pointer, so the codes are tried with a
    // window present as well as checked against the tables.
    void unknownMessages()
    {
        QlCheckMessageIgnored<FakeMainWindow>(&FVReceiveMsg, KorveltForm);
        QCOMPARE(rowCount(QStringLiteral("fvact")), 0);
    }

    void languageChanged()
    {
        // No window open: the host hears of it first, then the texts switch,
        // and the next dialog comes up in the new language.
        QCOMPARE(LC->GetText(91), QStringLiteral("Konfigurationsauswahl"));
        QCOMPARE(FVReceiveMsg(MM_LANGUAGE_CHANGED, 2), intptr_t(0));
        // The size is checked before the first entry is used: on a mismatch QCOMPARE leaves the
        // test, and the index below never goes out of range.
        QCOMPARE(sentMessages.size(), 1);
        QCOMPARE(sentMessages[0].target, 0);
        QCOMPARE(sentMessages[0].token, SenderToken(1));
        QCOMPARE(sentMessages[0].code, intptr_t(HM_LANGUAGE_NOTICE));
        QCOMPARE(sentMessages[0].param, intptr_t(0));
        // The fake host still answers 1 when asked, because hostLanguage is unchanged. The new
        // language 2 can therefore only come from the message's own parameter.
        QCOMPARE(LC->Language(), 2);

        QString caption, ok, cancel, group;
        // Copies the texts while the dialog exists, as it cannot be relied on after the call has
        // returned. Rejecting it is what makes the call below answer -1.
        onModal([&](QDialog *d) {
            caption = d->windowTitle();
            ok = d->findChild<QPushButton *>(QStringLiteral("Button1"))->text();
            cancel = d->findChild<QPushButton *>(QStringLiteral("Button2"))->text();
            group = d->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            d->reject();
        });
        QCOMPARE(FVReceiveMsg(MM_SELECT_CONFIGURATION, 0), intptr_t(-1));
        QCOMPARE(caption, QStringLiteral("Select configuration"));
        QCOMPARE(ok, QStringLiteral("OK"));
        QCOMPARE(cancel, QStringLiteral("Cancel"));
        QCOMPARE(group, QStringLiteral("Group"));

        // With the window open it takes the new texts too.
        FakeMainWindow window;
        KorveltForm = &window;
        QCOMPARE(FVReceiveMsg(MM_LANGUAGE_CHANGED, 1), intptr_t(0));
        QCOMPARE(window.calls, QStringList{QStringLiteral("Translate 1")});
        QCOMPARE(LC->GetText(91), QStringLiteral("Konfigurationsauswahl"));
    }

    // ---- Dispatcher

    void dispatcherOtherFunctions_data() { QlOtherFunctionRows(); }

    void dispatcherOtherFunctions()
    {
        // Marks a configuration that has reference values. If one of the ignored functions ran the
        // purge after all, the counts below would drop from 6.
        exec(QStringLiteral("update fvcomb set cdeleted=1 where cid=100"));
        QlCheckDispatcherIgnores(&FVFunctionDispatcher, &SetMainWindowFactory);
        QCOMPARE(rowCount(QStringLiteral("fvcomb")), 6);
        QCOMPARE(rowCount(QStringLiteral("fvnom")), 6);
    }

    void openMainWindow()
    {
        // Until the main window exists nothing opens.
        const int topLevels = QApplication::topLevelWidgets().size();
        // The call returns 0 whether or not a window opens, so the number of top-level widgets and
        // KorveltForm have to show that nothing was created.
        QCOMPARE(FVFunctionDispatcher(MF_OPEN_MAIN_WINDOW), 0);
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
        QVERIFY(!KorveltForm);

        // With one registered: created once with the host's main window as
        // owner; the second call brings the same one forward.
        QWidget host;
        hostMainForm = &host;
        FakeMainWindow window;
        QList<QWidget *> owners;
        // The factory reaches the window through its shared base: a capture
        // of this file's own type would tie the test class to it.
        QlFakeModuleWindow<TFVMainWindow, KorveltContext> &fake = window;
        // Each creation adds an entry to owners. One entry after two calls proves that the second
        // call reused the window, and the entry itself shows which owner was passed.
        SetMainWindowFactory([&owners, &fake](QWidget *owner) -> TFVMainWindow * {
            owners << owner;
            fake.widget.show();
            return &fake;
        });
        QCOMPARE(FVFunctionDispatcher(MF_OPEN_MAIN_WINDOW), 0);
        QCOMPARE(owners, QList<QWidget *>{&host});
        QCOMPARE(KorveltForm, &window);
        // Hidden on purpose: only then does being visible after the second call prove that the
        // call brought the window back.
        window.widget.hide();
        QCOMPARE(FVFunctionDispatcher(MF_OPEN_MAIN_WINDOW), 0);
        QCOMPARE(owners.size(), 1);
        QVERIFY(window.widget.isVisible());
    }

    // ---- Purge

    void purgeWithNothingDeleted()
    {
        // These three updates clear the marks the fixture sets on group 12, configuration 103 and
        // reference value 204, so no row is left for the purge to take.
        exec(QStringLiteral("update fvgroup set grpdeleted=0"));
        exec(QStringLiteral("update fvcomb set cdeleted=0"));
        exec(QStringLiteral("update fvnom set ndeleted=0"));
        addAct(300, 201, 100, day(2024, 4, 1, 9), 1);
        // Refers to a live reference value and a live measurement, so this documentation row has
        // to survive too.
        exec(QStringLiteral("insert into fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, "
                            "NdActDate) values (201, 0, 300, 200, 1, 2)"));
        QCOMPARE(FVFunctionDispatcher(MF_PURGE_DELETED), 0);
        // Start and end are sent even when there is nothing to remove, so the host's progress
        // display is closed in this case as well.
        QCOMPARE(codesSentToHost(), (QList<intptr_t>{HM_PROGRESS_START, HM_PROGRESS_END}));
        QCOMPARE(sentMessages[0].param, intptr_t(100));
        QCOMPARE(sentMessages[1].param, intptr_t(0));
        QCOMPARE(rowCount(QStringLiteral("fvgroup")), 4);
        QCOMPARE(rowCount(QStringLiteral("fvcomb")), 6);
        QCOMPARE(rowCount(QStringLiteral("fvnom")), 6);
        QCOMPARE(rowCount(QStringLiteral("fvact")), 1);
        QCOMPARE(rowCount(QStringLiteral("fvnomdoc")), 1);
    }

    void purgeRemovesDeletedBranches()
    {
        // Group Gamma (deleted) holds configuration 104 with reference value
        // 205; give it a measurement with documentation and a single
        // measurement, which is no part of the group and stays.
        addAct(310, 205, 104, day(2024, 4, 1, 9), 1);
        addAct(311, 201, 100, day(2024, 4, 2, 9), 1, 1);   // deleted itself
        addAct(312, 204, 100, day(2025, 1, 2, 9), 1);      // under a deleted reference value
        addAct(313, 201, 100, day(2024, 4, 3, 9), 2);      // live
        addAct(314, 999, 100, day(2024, 4, 4, 9), 1);      // orphan: no reference value 999
        // A branch below a group that does not exist: unreachable, so it goes
        // although nothing in it is marked.
        addComb(106, 77, QStringLiteral("Waise"));
        addNom(206, 106, day(2024, 2, 4), 700, FixedA);
        addAct(315, 206, 106, day(2024, 4, 5, 9), 1);
        // These rows all name the live reference value 201. If one disappears, it can only be
        // because its measurement was removed.
        for (int aid : {310, 311, 312, 313, 315})
            exec(QStringLiteral("insert into fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, "
                                "NdActDate) values (201, 0, ?, 200, 1, ?)"),
                 {aid, aid});
        // The reverse case: measurement 313 stays, but reference value 205 goes, and that alone
        // must be enough to remove the row.
        exec(QStringLiteral("insert into fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, "
                            "NdActDate) values (205, 0, 313, 200, 1, 1)"));
        // Documentation of a reference value that no longer exists.
        exec(QStringLiteral("insert into fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, "
                            "NdActDate) values (998, 0, 313, 200, 1, 2)"));
        exec(QStringLiteral("insert into fvezm (EmID, EmName, EmDate, EmTime, EmDeleted) values (50, 'x', 1, 0, 0)"));

        QCOMPARE(FVFunctionDispatcher(MF_PURGE_DELETED), 0);
        // The progress messages bracket the deletions.
        QCOMPARE(codesSentToHost(), (QList<intptr_t>{HM_PROGRESS_START, HM_PROGRESS_END}));
        // Six measurements, 310 to 315, exist when the start message goes out and one when the end
        // message does, so the deletions lie between the two.
        QCOMPARE(actRowsAtSend, (QList<int>{6, 1}));

        QlQuery q(QStringLiteral("Quil3"));
        // Runs one statement after another on the same query object and closes it each time. The
        // loop tests eof() before reading, so an empty table gives an empty list.
        const auto ids = [&q](const QString &sql) {
            q.setSql(sql);
            q.open();
            QList<int> out;
            for (q.first(); !q.eof(); q.next())
                out << q.field(0).asInteger();
            q.close();
            return out;
        };
        // Only the marked group 12 is gone. Group 13 has no configurations and stays, as being
        // empty is no reason for removal.
        QCOMPARE(ids(QStringLiteral("select grpid from fvgroup order by grpid")), (QList<int>{10, 11, 13}));
        // 103 was marked itself, 104 went with its group and 106 had no group. 105 stays although
        // it has no reference values.
        QCOMPARE(ids(QStringLiteral("select cid from fvcomb order by cid")), (QList<int>{100, 101, 102, 105}));
        // 204 was marked, while 205 and 206 went because their configurations 104 and 106 did.
        QCOMPARE(ids(QStringLiteral("select nid from fvnom order by nid")), (QList<int>{200, 201, 202, 203}));
        // 313 is the only measurement that is unmarked and whose whole chain above is live:
        // reference value 201, configuration 100, group 10.
        QCOMPARE(ids(QStringLiteral("select aid from fvact order by aid")), QList<int>{313});
        // Documentation rows of removed measurements and of the removed
        // reference values 205 and 998 went with them.
        QCOMPARE(ids(QStringLiteral("select ndfkaid from fvnomdoc order by ndfkaid")), QList<int>{313});
        QCOMPARE(ids(QStringLiteral("select ndfknid from fvnomdoc")), QList<int>{201});
        QCOMPARE(rowCount(QStringLiteral("fvezm")), 1);
    }

    void purgeFailureChangesNothing()
    {
        // Configurations cannot be deleted: the purge fails halfway, after
        // the marked group went, and must leave every table as it was.
        addAct(310, 205, 104, day(2024, 4, 1, 9), 1);
        addAct(311, 201, 100, day(2024, 4, 2, 9), 1, 1);
        // The trigger aborts the first deletion of a configuration, which the marked 103 is sure
        // to cause. It exists only in this run's database file, so later tests are not affected.
        exec(QStringLiteral("create trigger keepcomb before delete on fvcomb "
                            "begin select raise(abort, 'configurations are kept'); end"));
        const QStringList tables{QStringLiteral("fvgroup"), QStringLiteral("fvcomb"), QStringLiteral("fvnom"),
                                 QStringLiteral("fvact")};
        // Taken after the test's own rows are in, so the expected counts are 4, 6, 6 and 2.
        QList<int> before;
        for (const QString &t : tables)
            before << rowCount(t);

        // The failure has to reach the caller as an exception; an answer of 0 would look like a
        // finished purge.
        QVERIFY_THROWS_EXCEPTION(QlException, FVFunctionDispatcher(MF_PURGE_DELETED));
        QList<int> after;
        for (const QString &t : tables)
            after << rowCount(t);
        // Four groups again means that the removal of group 12, done before the failure, was
        // rolled back.
        QCOMPARE(after, before);
        // The end of the progress still goes out.
        QCOMPARE(codesSentToHost(), (QList<intptr_t>{HM_PROGRESS_START, HM_PROGRESS_END}));
    }

    // ---- Adding a measurement

    void addActDataStoresMeasurement()
    {
        FakeMainWindow window;
        KorveltForm = &window;
        TAddActDataRec rec = actRec(100, day(2024, 5, 6, 14, 30));
        rec.Reserved = 0x7F7F7F7F;   // read by nobody
        rec.Steps[0] = -1;           // no base density
        const intptr_t id = FVReceiveMsg(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec));
        // The answer is the id of the stored row, and 1000 is the first one the fixture's counter
        // hands out.
        QCOMPARE(id, intptr_t(1000));
        QCOMPARE(window.calls, QStringList{QStringLiteral("GotoActRec 100 1000")});

        // Under the newest live reference value (201, not the deleted 204).
        const StoredAct a = storedAct(1000);
        QCOMPARE(a.nid, 201);
        QCOMPARE(a.cid, 100);
        QCOMPARE(a.number, 1);
        QCOMPARE(a.deleted, 0);
        // Compared as the exact double, so the time of day must be stored without rounding.
        QCOMPARE(a.date, rec.Date);
        // The record holds its steps as wider integers while the table holds 16-bit values, so the
        // expected block is converted the same way. The -1 at the front must come through as a
        // value and not be dropped.
        QVector<int16_t> expected(22);
        for (int i = 0; i < 22; ++i)
            expected[i] = int16_t(rec.Steps[i]);
        QCOMPARE(a.steps, FVValuesToBytes(expected.constData(), 22));
        QCOMPARE(a.steps.size(), 44);
    }

    void addActDataNumbering_data()
    {
        // Existing measurements of reference value 201 on 6 May 2024 and the
        // number the next one gets.
        QTest::addColumn<double>("date");
        QTest::addColumn<int>("number");
        QTest::newRow("same day") << day(2024, 5, 6, 17) << 3;
        // The two rows around midnight pin down the calendar day as the unit: 23:59 still follows
        // numbers 1 and 2 and gets 3, while one minute later counting starts at 1 again.
        QTest::newRow("23:59 same day") << day(2024, 5, 6, 23, 59) << 3;
        QTest::newRow("00:00 next day") << day(2024, 5, 7, 0, 0) << 1;
        QTest::newRow("day before") << day(2024, 5, 5, 12) << 1;
    }

    void addActDataNumbering()
    {
        QFETCH(double, date);
        QFETCH(int, number);
        addAct(400, 201, 100, day(2024, 5, 6, 8), 1);
        addAct(401, 201, 100, day(2024, 5, 6, 9), 2);
        addAct(402, 201, 100, day(2024, 5, 6, 10), 3, 1);   // deleted: not counted
        // Number 7 would push the next number to 8 if measurements of other reference values were
        // taken into account.
        addAct(403, 200, 100, day(2024, 5, 6, 11), 7);      // other reference value
        TAddActDataRec rec = actRec(100, date);
        const int32_t id = AddActData(rec);
        // A refused measurement returns -1, so this separates a failed insert from a wrong number.
        QVERIFY(id >= 1000);
        QCOMPARE(storedAct(id).number, number);
    }

    void addActDataTwiceAndNextDay()
    {
        const int32_t first = AddActData(actRec(101, day(2024, 6, 1, 8)));
        const int32_t second = AddActData(actRec(101, day(2024, 6, 1, 9)));
        const int32_t third = AddActData(actRec(101, day(2024, 6, 2, 8)));
        // Ids keep rising across days, while the number starts again at 1 with the next day.
        QCOMPARE(QList<int>({first, second, third}), (QList<int>{1000, 1001, 1002}));
        QCOMPARE(storedAct(first).number, 1);
        QCOMPARE(storedAct(second).number, 2);
        QCOMPARE(storedAct(third).number, 1);
        QCOMPARE(storedAct(third).nid, 202);
        // A deleted measurement frees its number again.
        exec(QStringLiteral("update fvact set adeleted=1 where aid=1001"));
        // Number 1 is the only live one left on 1 June, so the new measurement gets 2 again.
        QCOMPARE(storedAct(AddActData(actRec(101, day(2024, 6, 1, 10)))).number, 2);
    }

    void addActDataRefused_data()
    {
        QTest::addColumn<int>("comb");
        QTest::addColumn<double>("date");
        // 0 means that the steps stay as actRec() made them, so a row fails for one reason only.
        QTest::addColumn<int>("badStep");
        QTest::newRow("no such configuration") << 777 << day(2024, 5, 6, 9) << 0;
        QTest::newRow("configuration 0") << 0 << day(2024, 5, 6, 9) << 0;
        QTest::newRow("deleted configuration") << 103 << day(2024, 5, 6, 9) << 0;
        QTest::newRow("configuration of deleted group") << 104 << day(2024, 5, 6, 9) << 0;
        QTest::newRow("no reference value") << 105 << day(2024, 5, 6, 9) << 0;
        // Steps are stored in 16 bits, with 32767 as the largest value. A plain conversion would
        // turn 40000 into -25536 and store it without notice, so the record has to be refused.
        QTest::newRow("density too large") << 100 << day(2024, 5, 6, 9) << 40000;
        QTest::newRow("density too small") << 100 << day(2024, 5, 6, 9) << -40000;
        // Neither a NaN nor an infinite date belongs to a calendar day, so no number could be
        // worked out for such a measurement.
        QTest::newRow("date not a number") << 100 << std::nan("") << 0;
        QTest::newRow("date infinite") << 100 << std::numeric_limits<double>::infinity() << 0;
    }

    void addActDataRefused()
    {
        QFETCH(int, comb);
        QFETCH(double, date);
        QFETCH(int, badStep);
        FakeMainWindow window;
        KorveltForm = &window;
        TAddActDataRec rec = actRec(comb, date);
        // Only the last of the 22 steps is spoilt, so a range check that stops early would let the
        // record through.
        if (badStep)
            rec.Steps[21] = badStep;
        QCOMPARE(FVReceiveMsg(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&rec)), intptr_t(-1));
        // Nothing stored anywhere (no other configuration of the group taken
        // instead), and no id used up.
        QCOMPARE(rowCount(QStringLiteral("fvact")), 0);
        QVERIFY(window.calls.isEmpty());
        QlQuery q(QStringLiteral("Quil3"));
        q.setSql(QStringLiteral("select ntaid from fvnum"));
        q.open();
        // The counter still stands at its starting value, so an id is drawn only for a record that
        // passes the checks.
        QCOMPARE(q.field(0).asInteger(), 1000);
    }

    void addActDataNullRecord()
    {
        // The parameter is an address for these three messages, so 0 must be refused before
        // anything is read through it.
        QCOMPARE(FVReceiveMsg(MM_ADD_FILM_MEASUREMENT, 0), intptr_t(-1));
        QCOMPARE(FVReceiveMsg(MM_GET_NOMINAL_DATA, 0), intptr_t(-1));
        QCOMPARE(FVReceiveMsg(MM_IMPORT_FILE, 0), intptr_t(-1));
    }

    // ---- A file from the host's mail import

    void importFileOpensWizard()
    {
        // A path of exactly 259 bytes arrives whole; the wizard belongs to
        // the record's owner. Cancelled: -1, so that the host keeps the file.
        QString path = m_home.path() + QStringLiteral("/mail/");
        // Pads the name so that the total comes to 259: with a folder part of 30 characters, 225 x
        // characters and the 4 of ".ql3" follow. The check below counts UTF-8 bytes, which would
        // differ from characters if the folder name held anything but ASCII.
        path += QString(259 - path.size() - 4, QLatin1Char('x')) + QStringLiteral(".ql3");
        QCOMPARE(path.toUtf8().size(), 259);
        QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/mail")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an export file");
        file.close();

        QWidget mailDialog;
        TImportFileRec rec{};
        rec.Owner = &mailDialog;
        QVERIFY(QlSetImportFileName(rec, path));
        QString shown, objectName;
        QWidget *owner = nullptr;
        onModal([&](QDialog *d) {
            objectName = d->objectName();
            owner = d->parentWidget();
            shown = d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
            d->reject();
        });
        QCOMPARE(FVReceiveMsg(MM_IMPORT_FILE, reinterpret_cast<intptr_t>(&rec)), intptr_t(-1));
        QVERIFY(m_dialogSeen);
        QCOMPARE(objectName, QStringLiteral("FVImportDialog"));
        QCOMPARE(owner, &mailDialog);
        // The field may show the path with the platform's own separators, so it is turned back
        // before comparing.
        QCOMPARE(QDir::fromNativeSeparators(shown), path);
        QCOMPARE(rowCount(QStringLiteral("fvgroup")), 4);
    }

    // The host deletes the file after 0 only: 0 once the tables are in,
    // however the wizard is closed then; -1 when it was left before.
    void importFileAnswersWhetherImported_data()
    {
        // The import happens on the third click. Two clicks end on the options page with nothing
        // imported yet, which is why that row expects -1.
        QTest::addColumn<int>("clicks");   // "Weiter" clicks before leaving
        QTest::addColumn<bool>("finish");  // leave with "Fertig", else close the window
        QTest::addColumn<int>("answer");
        QTest::newRow("imported, finished") << 3 << true << 0;
        QTest::newRow("imported, window closed") << 3 << false << 0;
        QTest::newRow("cancelled on the options page") << 2 << false << -1;
    }

    void importFileAnswersWhetherImported()
    {
        QFETCH(int, clicks);
        QFETCH(bool, finish);
        QFETCH(int, answer);
        const QString dir = m_home.filePath(QStringLiteral("export-%1").arg(m_dbNumber));
        QVERIFY(QDir().mkpath(dir));
        // Both live configurations of Alpha are wanted here, and the size check protects the use
        // of combs[0] and combs[1] below.
        const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(QStringLiteral("Quil3"), 10), 100, 101);
        QCOMPARE(combs.size(), 2);
        // The range from 2000 to 2030 covers the dates in the fixture. The tables have to be
        // written first, as the container is built from the same folder.
        FVWriteExportTables(QStringLiteral("Quil3"), dir, combs, day(2000, 1, 1), day(2030, 1, 1));
        FVBuildContainer(dir, {combs[0].Name, combs[1].Name}, day(2000, 1, 1), day(2030, 1, 1));
        TImportFileRec rec{};
        QVERIFY(QlSetImportFileName(rec, QDir(dir).filePath(QStringLiteral("quilexp.ql3"))));
        const int groups = rowCount(QStringLiteral("fvgroup"));

        onModal([&](QDialog *d) {
            auto *next = d->findChild<QPushButton *>(QStringLiteral("Button1"));
            // The options have to be set just before the third click, when their page is showing:
            // the import goes into a new group named "Eingang". With two clicks the loop ends
            // before that point.
            for (int i = 0; i < clicks; ++i) {
                if (i == 2) {
                    d->findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
                    d->findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(QStringLiteral("Eingang"));
                }
                next->click();
            }
            // The same button serves as "Weiter" and "Fertig", so after three clicks a further one
            // finishes the wizard. Otherwise the window is closed as a user would close it.
            if (finish)
                next->click();
            else
                d->close();
        });
        QCOMPARE(FVReceiveMsg(MM_IMPORT_FILE, reinterpret_cast<intptr_t>(&rec)), intptr_t(answer));
        QVERIFY(m_dialogSeen);
        // One more group if the import ran, the same number if not, so the answer is checked
        // against what is really in the tables.
        QCOMPARE(rowCount(QStringLiteral("fvgroup")), answer == 0 ? groups + 1 : groups);
    }

    // ---- Reference values for another module

    void getNomDataConfirmed()
    {
        QWidget host;
        hostMainForm = &host;
        TFVNomDataRec rec{};
        rec.CombID = 100;
        // Fills the targets with a value no reference value contains, so an entry the call failed
        // to write would be seen. The fixed steps get 1000 and up for the same reason.
        for (int i = 0; i < 12; ++i)
            rec.Features[i] = 4242;
        for (int i = 0; i < 24; ++i)
            rec.FixedSteps[i] = int16_t(1000 + i);
        // This field is not the module's to write, and the last check of the test expects to find
        // 55 again.
        rec.Reserved[1] = 55;

        QString group, conf, shown;
        QWidget *owner = nullptr;
        onModal([&](QDialog *d) {
            owner = d->parentWidget();
            group = d->findChild<QLabel *>(QStringLiteral("GroupLabel"))->text();
            conf = d->findChild<QLabel *>(QStringLiteral("ConfLabel"))->text();
            shown = d->findChild<TQlLevelList *>(QStringLiteral("NomList"))->currentText();
            d->grab().save(screenshotDir() + QStringLiteral("/fvnomselectdialog.png"));
            // Return confirms the dialog without a click on the button; getNomDataOtherChoice
            // covers the button.
            QTest::keyClick(d, Qt::Key_Return);
        });
        QCOMPARE(FVReceiveMsg(MM_GET_NOMINAL_DATA, reinterpret_cast<intptr_t>(&rec)), intptr_t(0));
        QVERIFY(m_dialogSeen);
        QCOMPARE(owner, &host);
        QCOMPARE(group, QStringLiteral("Alpha"));
        QCOMPARE(conf, QStringLiteral("Kodak A"));
        // The dialog comes up on the newest live reference value. The deleted one from 2025 must
        // not be preselected.
        QCOMPARE(shown, QlDateText(QDate(2024, 3, 1)));
        // Reference value 201: targets 100..108, fixed steps B.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(rec.Features[i], 100 + i);
        // The last three places are -1 in the stored block and replace the 4242 set above, so all
        // twelve are written.
        for (int i = 9; i < 12; ++i)
            QCOMPARE(rec.Features[i], -1);
        for (int i = 0; i < 24; ++i)
            QCOMPARE(rec.FixedSteps[i], int16_t(i == 16 || i == 19 ? 9 : i == 18 ? 14 : -1));
        QCOMPARE(rec.CombID, 100);
        QCOMPARE(rec.Reserved[1], 55);
    }

    void getNomDataOtherChoice()
    {
        // Moving back to the older reference value in the dialog; the
        // labels stay on the configuration.
        TFVNomDataRec rec{};
        rec.CombID = 100;
        QStringList listed;
        QString conf;
        onModal([&](QDialog *d) {
            auto *list = d->findChild<TQlLevelList *>(QStringLiteral("NomList"));
            // Opening the list fills it for entries(). It is closed again before the button is
            // clicked, so that the click goes to the dialog.
            list->showPopup();
            listed = entries(list);
            list->hidePopup();
            // In this dialog the button moves between reference values, here from 201 back to 200,
            // and leaves the configuration as it is.
            d->findChild<QToolButton *>(QStringLiteral("CombBtnPrior"))->click();
            conf = d->findChild<QLabel *>(QStringLiteral("ConfLabel"))->text();
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        QCOMPARE(GetNomData(rec), 0);
        const QLocale locale;
        // Oldest first, and without the deleted value of 2025.
        QCOMPARE(listed, (QStringList{QlDateText(QDate(2024, 1, 10)),
                                      QlDateText(QDate(2024, 3, 1))}));
        QCOMPARE(conf, QStringLiteral("Kodak A"));
        // Base 200 and the steps 7 and 12 belong to row 200 with FixedA; row 201 would have given
        // 100, 9 and 14.
        QCOMPARE(rec.Features[0], 200);
        QCOMPARE(rec.Features[8], 208);
        QCOMPARE(rec.Features[9], -1);
        QCOMPARE(rec.FixedSteps[16], int16_t(7));
        QCOMPARE(rec.FixedSteps[18], int16_t(12));
    }

    void getNomDataCancelled_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Button2") << false;
        QTest::newRow("Escape") << true;
    }

    void getNomDataCancelled()
    {
        QFETCH(bool, escape);
        TFVNomDataRec rec{};
        rec.CombID = 101;
        for (int i = 0; i < 12; ++i)
            rec.Features[i] = 7;
        for (int i = 0; i < 24; ++i)
            rec.FixedSteps[i] = int16_t(300 + i);
        onModal([&](QDialog *d) {
            // Moving first changes nothing about cancelling.
            d->findChild<QToolButton *>(QStringLiteral("CombBtnFirst"))->click();
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        });
        QCOMPARE(GetNomData(rec), -1);
        QVERIFY(m_dialogSeen);
        // Cancelling sets the targets to -1 but leaves the fixed steps as the caller had them. A
        // caller must go by the return value and not expect its old targets back.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(rec.Features[i], -1);
        for (int i = 0; i < 24; ++i)
            QCOMPARE(rec.FixedSteps[i], int16_t(300 + i));
    }

    void getNomDataNothingToChoose()
    {
        // A configuration without reference values: the dialog shows an
        // empty list, and confirming it chooses nothing.
        TFVNomDataRec rec{};
        rec.CombID = 105;
        rec.FixedSteps[3] = 33;
        // Starts at -1 so that the 0 expected below proves the list was really opened and counted.
        int items = -1;
        onModal([&](QDialog *d) {
            auto *list = d->findChild<TQlLevelList *>(QStringLiteral("NomList"));
            list->showPopup();
            items = list->count();
            list->hidePopup();
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        // Confirming is not enough for an answer of 0; with no entry to take, the result is the
        // same as for a cancelled dialog.
        QCOMPARE(GetNomData(rec), -1);
        QCOMPARE(items, 0);
        QCOMPARE(rec.Features[0], -1);
        QCOMPARE(rec.FixedSteps[3], int16_t(33));
    }

    void getNomDataUnknownConfiguration_data()
    {
        QTest::addColumn<int>("comb");
        QTest::newRow("missing") << 777;
        QTest::newRow("deleted") << 103;
        QTest::newRow("in deleted group") << 104;
    }

    void getNomDataUnknownConfiguration()
    {
        // No other configuration's values are offered in its place.
        QFETCH(int, comb);
        TFVNomDataRec rec{};
        rec.CombID = comb;
        rec.Features[2] = 9;
        rec.FixedSteps[0] = 4;
        // Would accept a dialog if one came up, so a wrongly opened one shows in m_dialogSeen and
        // does not block the test. As none is expected, the timer stays armed until cleanup().
        onModal([](QDialog *d) { d->accept(); });
        QCOMPARE(GetNomData(rec), -1);
        QVERIFY(!m_dialogSeen);
        // The targets are cleared even though the request is turned down before a dialog is shown.
        QCOMPARE(rec.Features[2], -1);
        QCOMPARE(rec.FixedSteps[0], int16_t(4));
    }

    // ---- Selecting a configuration for another module

    void selectConfigurationStart()
    {
        // Starts on the first group and its first configuration by name,
        // whatever else is open; its owner is the asking module's window.
        QWidget asking;
        QString group, comb;
        QWidget *owner = nullptr;
        onModal([&](QDialog *d) {
            owner = d->parentWidget();
            group = d->findChild<TQlLevelList *>(QStringLiteral("GroupList"))->currentText();
            comb = d->findChild<TQlLevelList *>(QStringLiteral("CombList"))->currentText();
            d->grab().save(screenshotDir() + QStringLiteral("/fvconfselectdialog.png"));
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        // "Agfa B" comes before "Kodak A" by name, so the answer is 101 although 100 is the lower
        // id. The message parameter carries the owner window as a pointer.
        QCOMPARE(FVReceiveMsg(MM_SELECT_CONFIGURATION, reinterpret_cast<intptr_t>(&asking)), intptr_t(101));
        QCOMPARE(owner, &asking);
        QCOMPARE(group, QStringLiteral("Alpha"));
        QCOMPARE(comb, QStringLiteral("Agfa B"));
    }

    void selectConfigurationByList()
    {
        // Choosing a group in its list brings that group's configurations;
        // deleted groups and configurations are not offered.
        QStringList groups, combsOfBeta;
        QString combAfterGroup;
        onModal([&](QDialog *d) {
            auto *groupList = d->findChild<TQlLevelList *>(QStringLiteral("GroupList"));
            auto *combList = d->findChild<TQlLevelList *>(QStringLiteral("CombList"));
            groupList->showPopup();
            groups = entries(groupList);
            groupList->view()->window()->grab().save(screenshotDir() + QStringLiteral("/fvconfselect-grouplist.png"));
            groupList->hidePopup();
            pick(groupList, QStringLiteral("Beta"));
            // Read before the second list is touched, to show that changing the group selects its
            // first configuration at once.
            combAfterGroup = combList->currentText();
            combList->showPopup();
            combsOfBeta = entries(combList);
            combList->hidePopup();
            pick(combList, QStringLiteral("Leer"));
            d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        // A configuration without reference values can be chosen here; 105 is refused only when a
        // measurement is to be added.
        QCOMPARE(SelectConfiguration(nullptr), 105);
        // Delta is listed although it is empty, and the deleted Gamma is missing.
        QCOMPARE(groups, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta")}));
        QCOMPARE(combAfterGroup, QStringLiteral("Dev C"));
        QCOMPARE(combsOfBeta, (QStringList{QStringLiteral("Dev C"), QStringLiteral("Leer")}));
    }

    void selectConfigurationByButtons()
    {
        QString group, comb;
        onModal([&](QDialog *d) {
            // The dialog starts on Agfa B, so moving to the last configuration leads to Kodak A.
            // The clicks then leave Alpha, and the result has to come from the new group.
            d->findChild<QToolButton *>(QStringLiteral("CombBtnLast"))->click();   // Kodak A
            d->findChild<QToolButton *>(QStringLiteral("GrpBtnNext"))->click();    // Beta, Dev C
            d->findChild<QToolButton *>(QStringLiteral("CombBtnNext"))->click();   // Leer
            d->findChild<QToolButton *>(QStringLiteral("CombBtnPrior"))->click();  // Dev C
            group = d->findChild<TQlLevelList *>(QStringLiteral("GroupList"))->currentText();
            comb = d->findChild<TQlLevelList *>(QStringLiteral("CombList"))->currentText();
            // The Enter key of the number pad has a key code of its own, and it has to confirm
            // just like Return.
            QTest::keyClick(d, Qt::Key_Enter);
        });
        QCOMPARE(SelectConfiguration(nullptr), 102);
        QCOMPARE(group, QStringLiteral("Beta"));
        QCOMPARE(comb, QStringLiteral("Dev C"));
    }

    void selectConfigurationDatabaseFailure()
    {
        // A dialog that cannot read its data closes as cancelled instead of
        // letting the failure run through its event loop.
        exec(QStringLiteral("drop table fvcomb"));
        // No action is armed, because the dialog has to end by itself. The dropped table exists
        // only in this run's database.
        QCOMPARE(SelectConfiguration(nullptr), -1);
    }

    void selectConfigurationNothingChosen_data()
    {
        QTest::addColumn<bool>("emptyGroup");
        QTest::newRow("cancel after moving") << false;
        QTest::newRow("confirm a group without configurations") << true;
    }

    void selectConfigurationNothingChosen()
    {
        QFETCH(bool, emptyGroup);
        // Set to a text the list never shows, so the empty string expected below must come from
        // the dialog.
        QString comb = QStringLiteral("unset");
        onModal([&](QDialog *d) {
            d->findChild<QToolButton *>(QStringLiteral("GrpBtnLast"))->click();   // Delta: empty
            comb = d->findChild<TQlLevelList *>(QStringLiteral("CombList"))->currentText();
            if (emptyGroup) {
                d->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            } else {
                // Going back to Alpha puts a valid configuration on show again, so the -1 comes
                // from the cancel button and not from an empty choice.
                d->findChild<QToolButton *>(QStringLiteral("GrpBtnFirst"))->click();
                d->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
            }
        });
        // A parameter of 0 means that no owner window is given, which is allowed.
        QCOMPARE(FVReceiveMsg(MM_SELECT_CONFIGURATION, 0), intptr_t(-1));
        QCOMPARE(comb, QString());
    }
};

// Creates a full QApplication, which the widgets and dialogs need, and runs the slots. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestFVModule)
#include "tst_fvmodule.moc"
