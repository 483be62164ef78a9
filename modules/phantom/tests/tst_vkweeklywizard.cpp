// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

#include "mammotestwizard.h"
#include "qldatetext.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qltestdenso.h"
#include "qltestfakehost.h"
#include "qltestmodule.h"
#include "qltestwidgets.h"
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkmodule.h"
#include "vknav.h"
#include "vkrecords.h"
#include "vktestrecords.h"
#include "vkweeklywizard.h"

using namespace Varm;

// The weekly test wizard: its pages, taking over today's aluminium wedge,
// single densitometer readings, what it stores, and the refusal without
// today's daily test.

namespace {

// Writes a day number for use inside an SQL text. Fixed notation avoids an exponent, and
// QString::number uses a decimal point whatever the locale, where a comma would split the value
// list. Eight decimals of a day are finer than a millisecond.
QString sqlNumber(double v)
{
    return QString::number(v, 'f', 8);
}

} // namespace

// Drives the weekly wizard in two ways. wizard() makes one directly, so a test can call its
// handlers and look at its boxes, while run() goes through VKRunWeeklyTest with its checks and
// modal dialog. Each test starts from the empty tables left by init(), calls seed() and then uses
// one of the two. Results are read back from the database or from the host's shown messages.
class TestVKWeeklyWizard : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Made by seed() and used by run() and StoreTest(). init() drops it before it empties the
    // tables.
    std::unique_ptr<TVKNav> m_nav;
    QTimer m_modalTimer;
    // The action for the next modal wizard. It is handed to AnswerNextModalOf() once, while still
    // empty, and run() fills it in for each call.
    std::function<void(TVKWeeklyWizard *)> m_onModal;

    // A failed QVERIFY2 leaves only this helper, not the calling test: the test is marked as
    // failed but carries on.
    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }

    // Unit 10 with reference values 100; with `daily`, today's daily test
    // whose aluminium wedge has an empty step 3.
    void seed(bool daily)
    {
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Werk', 0)"));
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaStdEntw, MaDeleted) "
                            "values (10, 1, 'Anlage A', 50, 0)"));
        exec(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeDeleted) values (50, 10, 'EM A', 0)"));
        exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDate, MnDeleted) values (100, 10, %1, 0)")
                 .arg(sqlNumber(QlTDateTime::fromDate(QDate(2024, 3, 1)))));
        if (daily) {
            // Hundredths of density for the ten steps: 31 is shown as 0,31, and the -1 at index 2
            // is the step without a reading.
            const QByteArray al = Int16Bytes({31, 45, -1, 80, 102, 125, 150, 171, 190, 212});
            // The steps go in as a hex blob literal. The 0.25 puts the test at a quarter of the
            // day, so that finding it must not depend on a date without a time.
            QVERIFY(ExecSql(QStringLiteral("insert into mad (MdID, MdFkMnID, MdFkMeID, MdDate, MdAlSteps, "
                                           "MdDeleted) values (1000, 100, 50, %1, X'%2', 0)")
                                .arg(sqlNumber(QlTDateTime::fromDate(QDate::currentDate()) + 0.25),
                                     QString::fromLatin1(al.toHex()))));
        }
        // Made last, so it cannot have read the tables before the rows were there.
        m_nav = std::make_unique<TVKNav>(QStringLiteral("QuilDB"));
    }

    std::unique_ptr<TVKWeeklyWizard> wizard()
    {
        auto w = std::make_unique<TVKWeeklyWizard>(nullptr);
        // Set by hand because this way bypasses VKRunWeeklyTest; 100 is the reference record that
        // seed() inserts.
        w->NomID = 100;
        return w;
    }

    // Runs the wizard as the program does and returns the dialog's result. The call blocks while
    // the dialog is open, so onModal has to close it. The levels reported through DataStored are
    // appended to stored, if one is given.
    int run(std::function<void(TVKWeeklyWizard *)> onModal, QList<int> *stored = nullptr)
    {
        m_onModal = std::move(onModal);
        TVKWizardLinks links;
        links.DataStored = [stored](int level) { if (stored) stored->append(level); };
        const int result = VKRunWeeklyTest(nullptr, m_nav.get(), links);
        // The action may hold references to locals of the calling test, so it must not stay behind
        // after the call.
        m_onModal = nullptr;
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        QlRunModuleOnFakeHost(VarmeltContext, 2);
        AnswerNextModalOf(m_modalTimer, m_onModal);
    }

    void init()
    {
        // The navigation object goes first, so that none is left holding records of rows about to
        // be deleted.
        m_nav.reset();
        for (const char *table : {"mag", "maanl", "maem", "man", "mad", "maw"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // New daily and weekly records are numbered from here, well above the seeded 1000 and
        // 4000, so a stored record can be told from a seeded one by its ID.
        exec(QStringLiteral("update manum set ntdid=5000, ntwid=5000"));
        ResetFakeHost();
    }

    void cleanupTestCase()
    {
        // Released while the module is still running.
        m_nav.reset();
        QlStopModuleOnFakeHost(VarmeltContext);
    }

    void pagesAndEnglishCaptions()
    {
        seed(false);
        auto w = wizard();
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Weekly test"));
        QCOMPARE(w->Button1->text(), QStringLiteral("Take wedge from today's daily test"));
        QL_CHECK(QlMammoCheckWeeklyPageOrder(*w));

        // The picture is taken only when the environment names a directory; otherwise this part is
        // skipped.
        const QByteArray shots = qgetenv("QL_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            w->Notebook1->setCurrentIndex(0);
            // Lets the page change take effect before the window is grabbed.
            QCoreApplication::processEvents();
            QVERIFY(w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/vkweeklywizard.png")));
        }
    }

    // "Weiter >>" gives way to "Speichern" on the last page: the focus goes
    // with it, not to "Abbruch", where Enter would throw the test away.
    void saveTakesTheFocusOnTheLastPage()
    {
        seed(false);
        auto w = wizard();
        w->show();
        // Without an active window QApplication::focusWidget() is null and the comparisons below
        // would fail.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Button2->setFocus();
        // Goes on until the save button appears. The limit of ten ends the loop if it never does,
        // and the check after it then reports the failure.
        for (int i = 0; i < 10 && w->Button5->isHidden(); ++i)
            w->Button2->click();
        QVERIFY(!w->Button5->isHidden());
        QCOMPARE(QApplication::focusWidget(), w->Button5);
        // Going back a page brings the next button back, and the focus must return to it in the
        // same way.
        w->Button4->click();
        QCOMPARE(QApplication::focusWidget(), w->Button2);
    }

    void takesTodaysAluminiumWedge()
    {
        seed(true);
        auto w = wizard();
        w->Button1Click();
        QCOMPARE(w->K10Edit[0]->text(), QStringLiteral("0,31"));
        // An unread step is shown as stars, not as -0,01.
        QCOMPARE(w->K10Edit[2]->text(), QStringLiteral("*,**"));
        QCOMPARE(w->K10Edit[9]->text(), QStringLiteral("2,12"));

        // A daily test of another day is not today's.
        exec(QStringLiteral("update mad set MdDate = MdDate - 1"));
        // A new wizard is needed, since the first one's boxes are already filled.
        auto other = wizard();
        other->Button1Click();
        QCOMPARE(other->K10Edit[0]->text(), QStringLiteral("*,**"));
    }

    void singleReadingsFillDensityEditsOnly()
    {
        seed(false);
        auto w = wizard();
        QL_CHECK(QlMammoCheckWeeklyFrames(*w, 1, {w->K10Edit.begin(), w->K10Edit.end()}, w->Button2));
        w->Notebook1->setCurrentIndex(2);
        // Edit7 takes an mAs value, not a density. A reading that arrives while it has the focus
        // must neither be written there nor move the focus.
        w->Edit7->setFocus();
        QlPostDenso(w.get(), QlDensoFrame(QStringLiteral("<10M(1.50)")));
        QVERIFY(w->Edit7->text().isEmpty());
        QCOMPARE(w->focusWidget(), w->Edit7);

        w->DensityEdit2->setFocus();
        // The box keeps two decimals, so 1.5049 becomes 1,50, and the focus moves on to the next
        // box.
        QlPostDenso(w.get(), QlDensoFrame(QStringLiteral("<10M(1.5049)")));
        QCOMPARE(w->DensityEdit2->text(), QStringLiteral("1,50"));
        QCOMPARE(w->focusWidget(), w->Edit8);
    }

    void refusedWithoutTodaysDailyTest()
    {
        seed(false);
        bool opened = false;
        // The wizard should not open at all. If it does, the action closes it, so the test fails
        // on the flag and does not hang.
        QCOMPARE(run([&opened](TVKWeeklyWizard *w) { opened = true; w->reject(); }), int(QDialog::Rejected));
        QVERIFY(!opened);
        QCOMPARE(shownMessages.size(), 1);
        QVERIFY(shownMessages.at(0).contains(QlDateText(QDate::currentDate())));
        QCOMPARE(Scalar(QStringLiteral("select count(*) from maw")).toInt(), 0);
    }

    // One weekly test per calendar week: a test earlier this week (or later
    // today) refuses the wizard; one of last week does not.
    void refusedForASecondTestInTheWeek_data()
    {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<bool>("refused");
        // Qt counts Monday as 1 and Sunday as 7. On a Wednesday this is 2, so "this Monday" lies 2
        // days back and "last Sunday" 3. On a Monday the first two rows fall on the same day.
        const int sinceMonday = QDate::currentDate().dayOfWeek() - 1;
        QTest::newRow("today") << 0 << true;
        QTest::newRow("this Monday") << sinceMonday << true;
        QTest::newRow("last Sunday") << sinceMonday + 1 << false;
    }

    void refusedForASecondTestInTheWeek()
    {
        QFETCH(int, daysBack);
        QFETCH(bool, refused);
        // Today's daily test is there, so a refusal can come only from the earlier weekly test.
        seed(true);
        exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDate, MwDeleted) values (4000, 100, %1, 0)")
                 .arg(sqlNumber(QlTDateTime::fromDate(QDate::currentDate().addDays(-daysBack)) + 0.1)));
        bool opened = false;
        run([&opened](TVKWeeklyWizard *w) { opened = true; w->reject(); });
        QCOMPARE(opened, !refused);
        QCOMPARE(shownMessages.size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(shownMessages.at(0), LC->GetText(424));
        // The one seeded above; neither a refused nor a cancelled wizard adds another.
        QCOMPARE(Scalar(QStringLiteral("select count(*) from maw")).toInt(), 1);
    }

    void storesWhatThePagesShow_data()
    {
        QTest::addColumn<QString>("beam");
        QTest::addColumn<int>("stored");
        // The beam field is stored in tenths, 2,5 as 25. Without a value it holds -10, unlike the
        // counts, which hold -1.
        QTest::newRow("empty beam field") << QString() << -10;
        QTest::newRow("beam field 2,5") << QStringLiteral("2,5") << 25;
        QTest::newRow("beam field star") << QStringLiteral("*") << -10;
    }

    void storesWhatThePagesShow()
    {
        QFETCH(QString, beam);
        QFETCH(int, stored);
        seed(true);
        QList<int> levels;
        const int result = run(
            [beam](TVKWeeklyWizard *w) {
                // Fills the first page, goes on, takes over today's aluminium wedge, goes on
                // again, fills the last page and saves. The star in Edit2 and the x in Edit9 stand
                // for entries without a usable number.
                w->Edit1->setText(QStringLiteral("12"));
                w->Edit2->setText(QStringLiteral("*"));
                w->Edit3->setText(QStringLiteral("5"));
                w->Edit4->setText(QStringLiteral("8"));
                w->Edit10->setText(QStringLiteral("9"));
                w->Edit5->setText(QStringLiteral("3"));
                w->Edit6->setText(beam);
                w->Button2Click();
                w->Button1Click();
                w->Button2Click();
                w->Edit7->setText(QStringLiteral("40,5"));
                w->Edit9->setText(QStringLiteral("x"));
                w->DensityEdit3->setText(QStringLiteral("1,42"));
                w->Button2Click();
                // Ends the modal dialog, which lets run() return.
                w->Button5->click();
            },
            &levels);
        QCOMPARE(result, int(QDialog::Accepted));
        // Storing must be reported exactly once, at the weekly level.
        QCOMPARE(levels, QList<int>{dlWeekly});

        // A second navigation object reads what really reached the database, not what the first
        // one may still hold.
        TVKNav check(QStringLiteral("QuilDB"));
        const TVKWeekly *wk = check.WeeklyRec();
        QVERIFY(wk->ID() >= 5000);
        QCOMPARE(wk->ParentID(), 100);
        QCOMPARE(QlTDateTime::toDate(wk->Date()), QDate::currentDate());
        QCOMPARE(wk->LKHorz(), 12);
        QCOMPARE(wk->LKVert(), -1);
        QCOMPARE(wk->LKPunkte(), 5);
        QCOMPARE(wk->HKAufl(), 8);
        QCOMPARE(wk->HKVert(), 9);
        QCOMPARE(wk->NKSichtbarkeit(), 3);
        QCOMPARE(wk->Nutzstrahlenfeld(), stored);
        QCOMPARE(wk->mAs20(), 40.5);
        // A box left empty and one with unreadable text both end up negative, so neither passes
        // for a reading of zero.
        QVERIFY(wk->mAs45() < 0);
        QVERIFY(wk->mAs65() < 0);
        QCOMPARE(wk->OD20(), -1);
        QCOMPARE(wk->OD45(), 142);
        // The same hundredths as in the seeded daily test, with the unread step still -1 after
        // passing through the text boxes.
        QCOMPARE(wk->AlSteps().GetSteps(0), 31);
        QCOMPARE(wk->AlSteps().GetSteps(2), -1);
        QCOMPARE(wk->AlSteps().GetSteps(9), 212);
    }

    // The resolution, beam-field and mAs boxes, typed and pasted, on a C
    // and a German machine: each takes only what its column keeps, and what
    // it shows is what the test stores.
    void numberBoxes_data()
    {
        // stored: the count, tenths of the beam field, hundredths of the mAs; -1 none.
        AddMachineBoxRows(QList<TQlBoxRow>{
            // Each box holds "7", "2,5" or "7,5" before.
            {"Edit6", false, "0,17", "0,17", 25},
            {"Edit6", true, "0.25", "0,25", 25},
            {"Edit6", false, "2.00", "2,00", 25},
            {"Edit6", false, "2.5", "2,5", 25},
            {"Edit6", false, "0,1", "0,1", 1},
            {"Edit6", true, "-5", "-5", 25},
            {"Edit7", true, "2,00", "2,00", 200},
        } + QlMammoWeeklyBoxRows("Edit1", "Edit7"));
    }

    void numberBoxes()
    {
        QFETCH(QString, machine);
        QFETCH(QString, box);
        QFETCH(int, stored);
        UseLanguageOnMachine(machine, QStringLiteral("de"));
        seed(false);
        auto w = wizard();
        // Known values go in before the entry is made. When a box does not take the entry, the old
        // value is what gets stored: 0,17 in Edit6 expects 25, the tenths of the 2,5 set here.
        w->Edit1->setText(QStringLiteral("7"));
        w->Edit6->setText(QStringLiteral("2,5"));
        w->Edit7->setText(QStringLiteral("7,5"));
        if (!EnterBoxRow(w.get()))
            return;
        w->StoreTest(m_nav.get());
        TVKNav check(QStringLiteral("QuilDB"));
        const TVKWeekly *wk = check.WeeklyRec();
        // Brings the three boxes to the whole numbers of the table: the count as it is, the beam
        // field in tenths, the mAs times 100. Rounding is needed because a product may fall just
        // short of the whole number and would be cut to one less.
        const int got = box == QLatin1String("Edit1")   ? wk->LKHorz()
                      : box == QLatin1String("Edit6")   ? wk->Nutzstrahlenfeld()
                                                        : int(std::lround(wk->mAs20() * 100));
        QCOMPARE(got, stored);
    }

    void cancelStoresNothing()
    {
        // With the daily test present the wizard does open. Without it the refusal would give the
        // same result and the check would prove nothing.
        seed(true);
        QCOMPARE(run([](TVKWeeklyWizard *w) { w->Button3->click(); }), int(QDialog::Rejected));
        QCOMPARE(Scalar(QStringLiteral("select count(*) from maw")).toInt(), 0);
    }
};

// Unlike the guiless main, this one creates the application object that widgets need.
QTEST_MAIN(TestVKWeeklyWizard)
#include "tst_vkweeklywizard.moc"
