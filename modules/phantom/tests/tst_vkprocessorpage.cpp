// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vknav.h"
#include "vkprocessorpage.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "vktestrecords.h"

#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "mammotestprocdate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Varm;

// The processor page of a unit and its links to the film-processing module,
// which the test plays by answering the host's message procedure.
namespace {

// What the last message carried, and how many were sent since init() cleared the record. A count
// of 0 means that target and code say nothing.
struct Sent
{
    int32_t target = 0;
    intptr_t code = 0;
    int count = 0;
};
Sent sent;
// The answer of the played module, set by a test that needs one. It gets the message code and its
// parameter, and may write through the parameter as fetchNominal() does.
std::function<intptr_t(intptr_t code, intptr_t param)> filmModule;

// Every message is recorded, whatever its target, and reported as delivered. A user's cancel
// therefore reaches the caller through *result, which is also -1 when no filmModule is set, since
// calling an empty std::function would throw.
int32_t fakeSend(int32_t, int32_t target, intptr_t code, intptr_t param, intptr_t *result)
{
    sent.target = target;
    sent.code = code;
    ++sent.count;
    *result = filmModule ? filmModule(code, param) : -1;
    return MOD_SEND_DELIVERED;
}

// The date as a number to be put into SQL without quotes. QString::number writes a decimal point
// under any locale, and the 'f' format keeps an exponent out.
QString day(int y, int m, int d)
{
    return QString::number(QlTDateTime::fromDate(QDate(y, m, d)), 'f', 6);
}

// The program's message boxes, as the host shows them (a box with Yes is
// answered `boxAnswer`), and a combo box's items.
QList<TQlMammoTestBox> &boxes = QlMammoTestBoxes();
// A reference, so that assigning to it in a test changes the very variable the shared box helper
// hands out, not a copy.
int32_t &boxAnswer = QlMammoTestBoxAnswer();
constexpr auto &fakeBox = QlMammoTestFakeBox;
constexpr auto &items = QlMammoComboItems;

}

class TestVKProcessorPage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    static QComboBox *select(QWidget *page) { return page->findChild<QComboBox *>(QStringLiteral("EMSelectCombo")); }

    // Chooses a processor as a user would: the combo is set by name, then the page's handler is
    // called directly. A name not in the list gives index -1, and the QVERIFY marks the test as
    // failed but leaves just this helper, not the calling test.
    static void show(TVKProcessorPage &page, const QString &name)
    {
        QComboBox *combo = select(&page);
        combo->setCurrentIndex(combo->findText(name));
        QVERIFY(combo->currentIndex() >= 0);
        page.EMSelectComboChange();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(UseTemporaryHome(m_home));
        LC = new TLangCache(3, QStringLiteral("QuilDB"));
        LC->SetLanguage(1);
        QlHostApp::ModManSendMessage = &fakeSend;
        QlHostApp::MdMessageDlgEx = &fakeBox;
    }

    // The two host hooks are taken away before the language cache goes. The databases are closed
    // while m_home still exists, as its directory is removed only with the test object.
    void cleanupTestCase()
    {
        QlHostApp::ModManSendMessage = nullptr;
        QlHostApp::MdMessageDlgEx = nullptr;
        delete LC;
        LC = nullptr;
        QlDatabase::closeAll();
    }

    // Runs before each test and each data row, so that every row starts from the same unit with
    // four processors, whatever the row before it stored, deleted or renamed.
    void init()
    {
        for (const char *table : {"mag", "maanl", "maem", "man", "mad", "maw", "fvgroup", "fvcomb"})
            QVERIFY(ExecSql(QStringLiteral("delete from %1").arg(QLatin1String(table))));
        QVERIFY(ExecSql(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Gruppe', 0)")));
        QVERIFY(ExecSql(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaStdEntw, MaDeleted) "
                                       "values (10, 1, 'Anlage', 50, 0)")));
        // Targets: feature 5 is 0,88 and feature 12 is 0,99, the rest empty.
        QVERIFY(ExecSql(QStringLiteral("insert into man (MnID, MnFkmaID, MnDate, MnFVTarget, MnDeleted) "
                                       "values (100, 10, %1, X'%2', 0)")
                            .arg(day(2024, 3, 1))
                            .arg(QString::fromLatin1(Int16Bytes({-1, -1, -1, -1, -1, 88, -1, -1, -1, -1, -1, -1, 99,
                                                                 -1, -1, -1, -1, -1, -1, -1})
                                                         .toHex()))));
        // Each processor stands for one case: 50 is the unit's standard, 51 has a live daily test,
        // 52 just a deleted one, 53 is linked to configuration 7. Their name order, 52, 51, 53,
        // 50, differs from the ID order, so a list sorted by ID is noticed. Both kinds of film
        // occur, and arg() fills every %1 with the same date.
        QVERIFY(ExecSql(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeDate, MeFilmkind, MeDeveloper, "
                                       "MeFVConfID, MeDeleted) values "
                                       "(50, 10, 'Standard', %1, 2, 'E1', -1, 0), "
                                       "(51, 10, 'Benutzt', %1, 1, 'E2', -1, 0), "
                                       "(52, 10, 'Alte Tests', %1, 1, 'E3', -1, 0), "
                                       "(53, 10, 'Reserve', %1, 1, 'E4', 7, 0)")
                            .arg(day(2024, 2, 1))));
        // Test 1001 carries MdDeleted = 1, so processor 52 counts as unused when it is to be
        // deleted, while the live test 1000 holds processor 51.
        QVERIFY(ExecSql(QStringLiteral("insert into mad (MdID, MdFkMnID, MdFkMeID, MdDate, MdDeleted) values "
                                       "(1000, 100, 51, %1, 0), (1001, 100, 52, %1, 1)")
                            .arg(day(2024, 3, 2))));
        QVERIFY(ExecSql(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (3, 'Labor', 0)")));
        // Two configurations in one group let a test tell a new link (8, "Labor: Konf B") from the
        // old one (7, "Labor: Konf A").
        QVERIFY(ExecSql(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName) values (7, 3, 'Konf A'), "
                                       "(8, 3, 'Konf B')")));
        // These outlive a single test and have to be reset by hand. Clearing filmModule also drops
        // a function that may still refer to local variables of the test before.
        boxes.clear();
        boxAnswer = mrYes;
        sent = Sent{};
        filmModule = nullptr;
        FVLoaded = true;
    }

    // A unit shown anew shows the first processor of its list (by name),
    // neither its standard processor ("Standard", the last) nor the one
    // chosen before.
    void showsFirstProcessor_data()
    {
        QTest::addColumn<int>("chosenBefore");
        QTest::newRow("none chosen") << -1;
        QTest::newRow("another chosen") << 53;
    }
    void showsFirstProcessor()
    {
        QFETCH(int, chosenBefore);
        TVKNav nav(QStringLiteral("QuilDB"));
        // The choice is made on the navigator before the page exists. In the first row no
        // processor has the ID -1; in the second the page must move away from 53.
        nav.MammoRec()->SetCurrentEM(nav.MammoRec()->FindEM(chosenBefore));
        TVKProcessorPage page(&nav);
        // The kinds are given before the lists are filled, so that the kind of the first processor
        // can be shown: "Alte Tests" has kind 1, which is "Film A".
        page.SetFilmKinds({{QStringLiteral("Film A"), 1}, {QStringLiteral("Film B"), 2}});
        page.FillProcessors();
        QCOMPARE(items(select(&page)),
                 (QStringList{"Alte Tests", "Benutzt", "Reserve", "Standard"}));
        QCOMPARE(select(&page)->currentIndex(), 0);
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("EMEdit3"))->text(), QStringLiteral("E3"));
        QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("CCombo"))->currentText(), QStringLiteral("Film A"));
        // The navigator must follow the page, since edits go to its current processor.
        QCOMPARE(nav.MammoRec()->CurrentEM()->ID(), 52);
        // Showing a processor is no edit of it.
        QVERIFY(!nav.HasChanged());

        show(page, QStringLiteral("Reserve"));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("FVConfLabel"))->text(), QStringLiteral("Labor: Konf A"));
        // One picture is enough, so just the first row goes on, and it saves one only if
        // QL_SCREENSHOT_DIR is set.
        if (chosenBefore != -1)
            return;
        page.resize(520, 560);
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(page.grab().save(dir + QStringLiteral("/phantom-processors.png")));
    }

    void editsReachTheShownProcessor()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKProcessorPage page(&nav);
        page.FillProcessors();
        show(page, QStringLiteral("Benutzt"));
        auto *developer = page.findChild<QLineEdit *>(QStringLiteral("EMEdit3"));
        QTest::keyClicks(developer, QStringLiteral("x"));
        QCOMPARE(nav.MammoRec()->CurrentEM()->Developer(), QStringLiteral("E2x"));
        // The developer is not part of any list, so editing it starts no rebuild. The name is, and
        // typing even one character into it below has to start the timer.
        QVERIFY(!page.findChild<QTimer *>(QStringLiteral("StdComboTimer"))->isActive());
        QTest::keyClicks(page.findChild<QLineEdit *>(QStringLiteral("EmEdit1")), QStringLiteral("!"));
        QCOMPARE(nav.MammoRec()->CurrentEM()->Name(), QStringLiteral("Benutzt!"));
        QVERIFY(page.findChild<QTimer *>(QStringLiteral("StdComboTimer"))->isActive());
        // Until here the edits were checked in the navigator's records. The save writes them, and
        // the table is then read by ID because the name has changed as well.
        QVERIFY(nav.SaveData(false));
        QCOMPARE(Scalar(QStringLiteral("select MeDeveloper from maem where MeID=51")).toString(), QStringLiteral("E2x"));
    }

    void newProcessor_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("named") << true;
        QTest::newRow("cancelled") << false;
    }
    void newProcessor()
    {
        QFETCH(bool, confirmed);
        // Takes the place of asking the user for a name. The name is filled in even in the
        // cancelled row, so it is the returned bool that must decide.
        TVKProcessorPage::NewName = [confirmed](QWidget *, QString &name) {
            name = QStringLiteral("Neue");
            return confirmed;
        };
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKProcessorPage page(&nav);
        page.FillProcessors();
        // A pending edit of another processor must survive the new one.
        show(page, QStringLiteral("Reserve"));
        QTest::keyClicks(page.findChild<QLineEdit *>(QStringLiteral("EMEdit3")), QStringLiteral("y"));
        page.Button1Click();
        // Read before SaveData() is called here, so adding a processor has to store it by itself.
        // The count covers live processors of unit 10 only.
        QCOMPARE(Scalar(QStringLiteral("select count(*) from maem where MeName='Neue' and MeFkmaid=10 "
                                       "and MeDeleted=0")).toInt(), confirmed ? 1 : 0);
        QCOMPARE(select(&page)->count(), confirmed ? 5 : 4);
        if (confirmed) {
            QCOMPARE(select(&page)->currentText(), QStringLiteral("Neue"));
            QCOMPARE(nav.MammoRec()->CurrentEM()->Name(), QStringLiteral("Neue"));
            QCOMPARE(QlTDateTime::toDate(nav.MammoRec()->CurrentEM()->Date()), QDate::currentDate());
        }
        // Processor 53 was edited before the new one was added. After this save its "y" must be in
        // the table, in the cancelled row too.
        QVERIFY(nav.SaveData(false));
        QCOMPARE(Scalar(QStringLiteral("select MeDeveloper from maem where MeID=53")).toString(), QStringLiteral("E4y"));
    }

    // Deleting asks through the program's message box: an error box (its
    // title "Fehler", an OK button) where the processor must stay, else a
    // question (title "Bestätigung", Yes and No) whose answer decides.
    void deleteProcessor_data()
    {
        // An errorText of 0 means that the question is expected instead of an error box.
        // "Standard" has no tests at all, so its refusal can come only from being the unit's
        // standard processor. The two refused rows answer Yes, which shows that no answer gets
        // past the refusal.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("errorText");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("standard processor, even unused") << "Standard" << int(mrYes) << 420 << false;
        QTest::newRow("used by a live daily test") << "Benutzt" << int(mrYes) << 421 << false;
        QTest::newRow("used only by deleted tests, yes") << "Alte Tests" << int(mrYes) << 0 << true;
        QTest::newRow("user answers no") << "Reserve" << int(mrNo) << 0 << false;
    }
    void deleteProcessor()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(int, errorText);
        QFETCH(bool, deleted);
        // Replaces the Yes that init() has set for this row.
        boxAnswer = answer;
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKProcessorPage page(&nav);
        QSignalSpy reloaded(&page, &TVKProcessorPage::UnitReloaded);
        page.FillProcessors();
        show(page, name);
        page.Button2Click();
        // Exactly one box may appear: a refusal is not followed by the question, nor a Yes by a
        // further message. The check also guards boxes[0] below, as QCOMPARE leaves the test on an
        // empty list.
        QCOMPARE(boxes.size(), 1);
        if (errorText) {
            QCOMPARE(boxes[0].text, GetLText(errorText));
            QCOMPARE(boxes[0].type, uint8_t(mtError));
            QCOMPARE(boxes[0].buttons, QlMbSet(mbOK));
        } else {
            QVERIFY(boxes[0].text.contains(name));
            QCOMPARE(boxes[0].type, uint8_t(mtConfirmation));
            QCOMPARE(boxes[0].buttons, uint16_t(QlMbSet(mbYes) | QlMbSet(mbNo)));
        }
        // Deleting sets a mark and keeps the row, so the query looks the name up without regard to
        // MeDeleted.
        QCOMPARE(Scalar(QStringLiteral("select MeDeleted from maem where MeName='%1'").arg(name)).toInt(),
                 deleted ? 1 : 0);
        QCOMPARE(select(&page)->count(), deleted ? 3 : 4);
        QCOMPARE(select(&page)->findText(name) >= 0, !deleted);
        // UnitReloaded must come once for a real deletion and not at all for a refusal or a No.
        QCOMPARE(reloaded.count(), deleted ? 1 : 0);
    }

    // Typing a new name into the second processor of the list: once typing
    // pauses the lists are built again in name order, and the page stays on
    // that processor with its boxes, the name box keeping the focus and the
    // text typed, where the typing goes on.
    void renameKeepsTheProcessor_data()
    {
        // Each name moves the second processor to another place. After "Zentral" index 1 holds
        // "Reserve", after "Aaron" it holds "Alte Tests", so a page that kept the index instead of
        // the ID would land on a wrong processor.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("sorts first") << "Aaron" << QStringList{"Aaron", "Alte Tests", "Reserve", "Standard"};
        QTest::newRow("sorts last") << "Zentral" << QStringList{"Alte Tests", "Reserve", "Standard", "Zentral"};
    }
    void renameKeepsTheProcessor()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, list);
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKProcessorPage page(&nav);
        QSignalSpy renamed(&page, &TVKProcessorPage::ProcessorNamesChanged);
        page.show();
        page.activateWindow();
        // Keyboard focus needs an active window. Without this wait hasFocus() below could fail
        // although the page kept the focus in the right box.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.FillProcessors();
        show(page, QStringLiteral("Benutzt"));
        QCOMPARE(select(&page)->currentIndex(), 1);
        auto *nameBox = page.findChild<QLineEdit *>(QStringLiteral("EmEdit1"));
        nameBox->setFocus();
        // With the old name selected, the first key replaces it, so the box ends up with just the
        // new name.
        nameBox->selectAll();
        QTest::keyClicks(nameBox, name);
        QVERIFY(page.NameTimer()->isActive());
        page.StdComboTimerTimer();   // what the timer runs once typing paused

        QCOMPARE(renamed.count(), 1);
        QCOMPARE(items(select(&page)), list);
        QCOMPARE(select(&page)->currentText(), name);
        // The item's data holds the processor's ID, which ties the entry to its record even if two
        // names were alike.
        QCOMPARE(select(&page)->currentData().toInt(), 51);
        QCOMPARE(nav.MammoRec()->CurrentEM()->ID(), 51);
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("EMEdit3"))->text(), QStringLiteral("E2"));
        QVERIFY(nameBox->hasFocus());
        QCOMPARE(nameBox->text(), name);
        // The cursor has to stand at the end, otherwise the next key would land inside the name or
        // replace it.
        QCOMPARE(nameBox->cursorPosition(), name.size());
        // The order is the one the unit is read in.
        QVERIFY(nav.SaveData(false));
        // A new navigator reads the unit from the tables, so its order is independent of the list
        // just rebuilt on the page.
        TVKNav fresh(QStringLiteral("QuilDB"));
        QStringList read;
        for (const auto &em : fresh.MammoRec()->EMList())
            read << em->Name();
        QCOMPARE(read, list);
        // Typing goes on after the rebuild. The "x" must reach processor 51 and leave the standard
        // processor's name alone.
        QTest::keyClicks(nameBox, QStringLiteral("x"));
        QCOMPARE(nav.MammoRec()->FindEM(51)->Name(), name + QLatin1Char('x'));
        QCOMPARE(nav.MammoRec()->FindEM(50)->Name(), QStringLiteral("Standard"));
    }

    void linkConfiguration_data()
    {
        // The processor starts with link 7. Choosing 8 replaces it, -1 keeps it, and in the last
        // row the answer 8 is ready but must not be asked for, so 7 stays with no message sent.
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("messages");
        QTest::newRow("chosen") << true << 8 << 8 << 1;
        QTest::newRow("cancelled keeps the old link") << true << -1 << 7 << 1;
        QTest::newRow("module not loaded sends nothing") << false << 8 << 7 << 0;
    }
    void linkConfiguration()
    {
        QFETCH(bool, loaded);
        QFETCH(int, answer);
        QFETCH(int, link);
        QFETCH(int, messages);
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKProcessorPage page(&nav);
        page.FillProcessors();
        show(page, QStringLiteral("Reserve"));
        // Changed after the page was built with the module loaded, so the click itself has to look
        // at FVLoaded.
        FVLoaded = loaded;
        // A parameter of 0 is answered with -2 instead of the chosen ID, so the first row could
        // not arrive at link 8 without an owner window.
        filmModule = [answer](intptr_t, intptr_t param) {
            return param ? intptr_t(answer) : intptr_t(-2);   // the owner window travels along
        };
        page.Button3Click();
        QCOMPARE(sent.count, messages);
        if (messages) {
            QCOMPARE(sent.target, 1);
            QCOMPARE(sent.code, intptr_t(MM_SELECT_CONFIGURATION));
        }
        QCOMPARE(nav.MammoRec()->CurrentEM()->FVConfID(), link);
        if (loaded)
            QCOMPARE(page.findChild<QLabel *>(QStringLiteral("FVConfLabel"))->text(),
                     link == 8 ? QStringLiteral("Labor: Konf B") : QStringLiteral("Labor: Konf A"));
    }

    void unlinkConfiguration()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKProcessorPage page(&nav);
        page.FillProcessors();
        show(page, QStringLiteral("Reserve"));
        page.Button4Click();
        // In the record "no link" is -1, and the label is emptied at once. The table is different:
        // there the save must write NULL, which the last check looks for.
        QCOMPARE(nav.MammoRec()->CurrentEM()->FVConfID(), -1);
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("FVConfLabel"))->text(), QString());
        QVERIFY(nav.SaveData(false));
        // No link is stored as an empty column.
        QVERIFY(Scalar(QStringLiteral("select MeFVConfID from maem where MeID=53")).isNull());
    }

    // The link to film processing shows only while that module is loaded.
    void filmLinkFollowsTheModule_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("loaded") << true;
        QTest::newRow("not loaded") << false;
    }
    void filmLinkFollowsTheModule()
    {
        QFETCH(bool, loaded);
        // Set before the page is made and filled, so its widgets are shown or hidden according to
        // this value.
        FVLoaded = loaded;
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKProcessorPage page(&nav);
        page.FillProcessors();
        for (const char *name : {"FVConfCaption", "FVConfLabel", "Button3", "Button4"})
            QCOMPARE(page.findChild<QWidget *>(QString::fromLatin1(name))->isHidden(), !loaded);
        // Adding a processor does not depend on the other module. isHidden() is used here and
        // above because the page is never shown: isVisible() would be false for every child, while
        // isHidden() tells which ones were hidden on purpose.
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("Button1"))->isHidden());
    }

    void fetchNominal_data()
    {
        // The answer 0 stands for a chosen reference, -1 for a cancel. "Standard" has no linked
        // configuration, so nothing may be sent, even though an answer of 0 would be waiting.
        QTest::addColumn<QString>("processor");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("messages");
        QTest::newRow("user chose a reference") << "Reserve" << 0 << true << 1;
        QTest::newRow("user cancelled") << "Reserve" << -1 << false << 1;
        QTest::newRow("processor not linked") << "Standard" << 0 << false << 0;
    }
    void fetchNominal()
    {
        QFETCH(QString, processor);
        QFETCH(int, answer);
        QFETCH(bool, taken);
        QFETCH(int, messages);
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKProcessorPage page(&nav);
        page.FillProcessors();
        // The page serves to choose the navigator's current processor, whose link decides the
        // configuration asked for: 7 for "Reserve".
        show(page, processor);
        QCOMPARE(nav.NomRec()->ID(), 100);
        // Feature 1 has no target in the seed, and neither have 9 and 11, so this one value serves
        // as "unchanged" for all three.
        const int before = nav.NomRec()->Target().GetFeatures(1);
        int32_t askedFor = 0;
        // The parameter is the address of a record that the caller owns. CombID comes in filled,
        // the values are written back in place, and the return value tells whether to use them.
        // They are written even for a cancel, so that row fails if the caller takes them
        // regardless.
        filmModule = [answer, &askedFor](intptr_t, intptr_t param) {
            auto *rec = reinterpret_cast<TFVNomDataRec *>(param);
            askedFor = rec->CombID;
            // The array counts from 0 and the features from 1: Features[8] is 108 and must arrive
            // as feature 9. The loop runs first because the two lines after it overwrite single
            // entries, Features[4] for feature 5 and Features[11] for feature 12.
            for (int i = 0; i < 12; ++i)
                rec->Features[i] = 100 + i;
            rec->Features[4] = -1;       // no value there
            rec->Features[11] = 70000;   // not one of the features taken over
            for (int i = 0; i < 24; ++i)
                rec->FixedSteps[i] = int16_t(i + 1);
            return intptr_t(answer);
        };
        QCOMPARE(VKFetchNominalFromFV(nav), taken);
        QCOMPARE(sent.count, messages);
        if (messages) {
            QCOMPARE(sent.code, intptr_t(MM_GET_NOMINAL_DATA));
            QCOMPARE(askedFor, 7);
        }
        // The values taken over are stored by the call itself, so nothing may be left waiting for
        // a save.
        QVERIFY(!nav.HasChanged());
        // What is stored is what a fresh navigator reads.
        TVKNav fresh(QStringLiteral("QuilDB"));
        // The same ID as before: the existing reference is changed, and no newer one takes its
        // place.
        QCOMPARE(fresh.NomRec()->ID(), 100);
        QCOMPARE(fresh.NomRec()->Target().GetFeatures(1), taken ? 100 : before);
        QCOMPARE(fresh.NomRec()->Target().GetFeatures(9), taken ? 108 : before);
        // A feature film processing has no value for empties the target:
        // one reference, not a mix of two.
        QCOMPARE(fresh.NomRec()->Target().GetFeatures(5), taken ? -1 : 88);
        // The last three, which film processing never fills, keep the
        // targets set here whatever the answer holds.
        QCOMPARE(fresh.NomRec()->Target().GetFeatures(11), before);
        // Feature 12 was 99 in the seed. The 70000 in the answer does not even fit into 16 bits,
        // so any use of it would show here.
        QCOMPARE(fresh.NomRec()->Target().GetFeatures(12), 99);
        // Step 23 is the last of the 24 and was answered with 24, so the whole row has to be
        // copied. If nothing was taken, the stored step must match the one the navigator still
        // holds.
        QCOMPARE(int(fresh.NomRec()->FixedSteps()[23]), taken ? 24 : int(nav.NomRec()->FixedSteps()[23]));
    }
};

QTEST_MAIN(TestVKProcessorPage)
#include "tst_vkprocessorpage.moc"
