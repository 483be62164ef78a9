// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>

#include "denso.h"
#include "qldatetext.h"
#include "normeltglobals.h"
#include "nvdailywizard.h"
#include "nvmainform.h"
#include "nvnav.h"
#include "nvvaluepages.h"
#include "nvweeklywizard.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qltestdenso.h"
#include "qltestfakehost.h"
#include "qltestsupport.h"

using namespace Norv;

// The main window's test flows: the daily and the weekly test started from
// the menu or the strips' "Start >>" buttons, their preconditions, what
// they store, the hand-over to film processing, the frames the window
// passes on to the open wizard, and the reference values taken from film
// processing.

namespace {

// Shared between FakeSend and the tests at file level, because FakeSend is installed as a plain
// function pointer and has no object to keep its state in. init() resets the three before every
// test function and data row.
QList<TAddActDataRec> filmRecords;
int nominalAnswer = 0;
int nominalRequests = 0;

// Takes the place of the host's message dispatch. The two film processing messages to target 1 are
// answered as delivered; other messages end as MOD_SEND_NO_TARGET. The result is zeroed first, so
// it is defined on every path.
int32_t FakeSend(int32_t, int32_t target, intptr_t code, intptr_t param, intptr_t *result)
{
    *result = 0;
    if (target == 1 && code == MM_ADD_FILM_MEASUREMENT) {
        // The parameter is the record's address passed as an integer. append() copies the record,
        // so the tests can read it after the sender's own one is gone.
        filmRecords.append(*reinterpret_cast<const TAddActDataRec *>(param));
        *result = 77;
        return MOD_SEND_DELIVERED;
    }
    if (target == 1 && code == MM_GET_NOMINAL_DATA) {
        // Counted before the answer is looked at, so a cancelled choice is a request too and
        // differs from one that was not sent.
        ++nominalRequests;
        auto *rec = reinterpret_cast<TFVNomDataRec *>(param);
        // Values come only for film combination 7 and answer 0. Index i gets 100 + i, so 0 gives
        // 100 and 8 gives 108, with two exceptions: index 4 has no value (-1) and index 7 has
        // 70000, more than a 16-bit target value can hold.
        if (nominalAnswer == 0 && rec->CombID == 7)
            for (int i = 0; i < 12; ++i)
                rec->Features[i] = i == 4 ? -1 : i == 7 ? 70000 : 100 + i;
        *result = nominalAnswer;
        return MOD_SEND_DELIVERED;
    }
    // The language query leaves 1 in the result although the return code still says that no target
    // took the message.
    if (code == HM_GET_LANGUAGE)
        *result = 1;
    return MOD_SEND_NO_TARGET;
}

// Today's date without a time of day. The tests add or subtract fractions of a day to place a
// record before or after midnight.
double today()
{
    return QlTDateTime::fromDate(QDate::currentDate());
}

int count(const QString &sql)
{
    return QlScalar(sql).toInt();
}

} // namespace

// The wizards run modally, so the click or trigger that opens one returns only when it has closed.
// A test therefore queues its user actions in m_onModal first, and m_modalTimer carries them out
// from inside the wizard's event loop. The host's functions are replaced by fakes, while the
// database is a real one in a temporary home.
class TestNvTestFlows : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QStringList m_errors;
    QTimer m_modalTimer;
    // Acts on each modal wizard in turn, as the user would.
    std::deque<std::function<void(QDialog *)>> m_onModal;
    // Counts the dialogs the timer met, including those it closed for want of a queued action. A
    // value of 0 therefore shows that a command was refused before any wizard opened.
    int m_opened = 0;

    // QVERIFY2 returns from this helper alone: a failing statement marks the test as failed, but
    // the calling test runs on.
    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    // Error texts are collected in m_errors instead of being shown, and the autosave timer is
    // stopped so that nothing is saved at a moment the test did not choose.
    std::unique_ptr<TNorvMainForm> makeForm()
    {
        auto form = std::make_unique<TNorvMainForm>();
        form->ShowError = [this](const QString &text) { m_errors << text; };
        form->AutosaveTimer()->stop();
        form->show();
        return form;
    }

    // A daily wizard filled from the instrument through the main window.
    std::function<void(QDialog *)> fillDaily(TNorvMainForm *form, QPushButton *TNorvDailyWizard::*finish)
    {
        // The finish button is passed as a pointer to member because the wizard does not exist yet
        // when the action is queued. The window is captured as a bare pointer and has to outlive
        // the action.
        return [form, finish](QDialog *d) {
            auto *w = qobject_cast<TNorvDailyWizard *>(d);
            QVERIFY(w);
            // The wizard must already be the receiver of the instrument's frames when the user
            // first acts on it.
            QCOMPARE(form->DensoIntake().DensoTarget.data(), static_cast<QObject *>(w));
            w->Button2Click();
            // The window passes the frames on to the open wizard.
            QlPostDenso(form, QlDensoStripFrame(30));
            // Both frames are posted to the window, not to the wizard. The edits are checked with
            // QTRY_COMPARE, which keeps handling events until the values have arrived or its time
            // runs out.
            QlPostDenso(form, QlDensoFrame(QStringLiteral("<10K(#03:0,18)")));
            QTRY_COMPARE(w->StepEdit[21]->text(), QStringLiteral("2,30"));
            QTRY_COMPARE(w->StepEdit[0]->text(), QStringLiteral("0,18"));
            while (w->PageIndex() < 3)
                w->Button2Click();
            // 1,41 is stored as 141 in DdOD, and the weekly test that follows is expected to take
            // over the same 141 as DwOD.
            w->DensityEdit1->setText(QStringLiteral("1,41"));
            while (w->PageIndex() < TNorvDailyWizard::LastPage)
                w->Button2Click();
            (w->*finish)->click();
        };
    }

    // Static and without captures, so its address can be queued as it is. The 14 typed here is
    // what the tests look for in DwOrtsAuflSenk.
    static void fillWeekly(QDialog *d)
    {
        auto *w = qobject_cast<TNorvWeeklyWizard *>(d);
        QVERIFY(w);
        w->zWOSEdit->setText(QStringLiteral("14"));
        w->Button2Click();
        w->Button1Click();   // today's daily values
        w->Button2Click();
        w->Button2Click();
        w->Button5->click();
    }

private slots:
    // The temporary home is set up before anything names the QuilDB database, so the tests do not
    // work on the user's data. The host functions are replaced before the first window is made.
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_home));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        msgQueue = SenderToken(ModuleID);
        QlHostApp::ModManSendMessage = &FakeSend;
        QlHostApp::MdMessageDlgEx = &FakeHostMessageDlg;
        LC = new TLangCache(ModuleID, QStringLiteral("QuilDB"));
        LC->SetLanguage(1);
        connect(&m_modalTimer, &QTimer::timeout, this, [this] {
            // A tick without a visible modal dialog does nothing; the next one looks again. This
            // also covers a dialog that is still being opened.
            auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!w || !w->isVisible())
                return;
            ++m_opened;
            // A dialog nobody planned for is rejected. Left open, it would block the test inside
            // its event loop; closed and counted, it shows up as a wrong m_opened.
            if (m_onModal.empty()) {
                w->reject();
                return;
            }
            // The action leaves the queue before it runs. It handles events itself while it waits
            // for frames, and nothing run meanwhile may find it there a second time.
            auto action = std::move(m_onModal.front());
            m_onModal.pop_front();
            action(w);
        });
        // Runs for the whole test class. It keeps firing while a modal dialog is open because the
        // dialog's own event loop serves timers too.
        m_modalTimer.start(10);
    }

    // The databases are closed here, while m_home still exists: the temporary directory is removed
    // later, when the test object is destroyed.
    void cleanupTestCase()
    {
        delete LC;
        LC = nullptr;
        QlHostApp::ModManSendMessage = nullptr;
        QlHostApp::MdMessageDlgEx = nullptr;
        QlDatabase::closeAll();
    }

    // Unit 11 with processors 50 and 51 (the standard one), both linked to
    // film configuration 7; reference 101 (the newest) and an older one, 100.
    void init()
    {
        // One test object serves all test functions and data rows, so whatever a former test left
        // in the members, the fakes and the tables is reset here.
        m_errors.clear();
        ResetFakeHost();
        filmRecords.clear();
        m_onModal.clear();
        m_opened = 0;
        nominalAnswer = 0;
        nominalRequests = 0;
        FVLoaded = true;
        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem", "fvcomb", "fvgroup"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Sets the number counters, which makes new IDs predictable: the first daily test stored
        // gets 1000 and the first weekly test 2000. The rows the tests insert by hand use 900 and
        // 901 and so cannot collide with them.
        exec(QStringLiteral("update dinum set ntgid=100, ntmid=100, ntnid=1000, ntdid=1000, ntwid=2000, "
                            "ntmoid=3000, nteid=500"));
        exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'G', 0)"));
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaStdEntw, DaTaeglich, DaDeleted) values "
                            "(11, 1, 'Anlage', 51, 0, 0)"));
        exec(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeFVConfID, DeDeleted) values "
                            "(50, 11, 'EM A', 7, 0), (51, 11, 'EM B', 7, 0)"));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName) values (1, 'Quillane')"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName) values (7, 1, 'Kombi')"));
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnDeleted) values (100, 11, %1, 0), "
                            "(101, 11, %2, 0)")
                 .arg(QlTDateTime::fromDate(QDate(2024, 1, 1)))
                 .arg(QlTDateTime::fromDate(QDate(2025, 6, 1))));
    }

    void commandsFollowTheReference()
    {
        auto form = makeForm();
        auto *daily = form->MainMenu()->findChild<QAction *>(QStringLiteral("TglichePrfung1"));
        auto *weekly = form->MainMenu()->findChild<QAction *>(QStringLiteral("WchentlichePrfung1"));
        QVERIFY(daily && weekly);
        QCOMPARE(daily->text(), QStringLiteral("Tägliche Prüfung ..."));
        QCOMPARE(form->StartButton(dlDaily)->objectName(), QStringLiteral("TimedSpeedButton1"));
        QCOMPARE(form->StartButton(dlWeekly)->objectName(), QStringLiteral("TimedSpeedButton2"));
        QCOMPARE(form->StartButton(dlDaily)->text(), QStringLiteral("Start >>"));
        for (QAction *a : {daily, weekly})
            QVERIFY(a->isEnabled());
        for (int level : {int(dlDaily), int(dlWeekly)})
            QVERIFY(form->StartButton(level)->isEnabled());

        // A unit without reference values: nothing to take a test under.
        exec(QStringLiteral("update din set DnDeleted=1"));
        // The update went straight to the database, past the window. The navigator has to reload
        // the references and the window has to be told before the commands can follow.
        form->Nav()->Refresh(dlNom);
        form->NavOnDataChange(dlNom);
        QVERIFY(!daily->isEnabled() && !weekly->isEnabled());
        QVERIFY(!form->StartButton(dlDaily)->isEnabled() && !form->StartButton(dlWeekly)->isEnabled());
    }

    // Each "Start >>" button sits on the strip of the test it starts: beside
    // that strip's list, just above the strip's buttons, its caption whole.
    void startButtonsSitOnTheirStrips()
    {
        auto form = makeForm();
        form->resize(1200, 800);
        // Positions and sizes are compared below, so the window must have been laid out and shown
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QWidget *panel = form->Button(dlDaily, TNorvMainForm::nbMenu)->parentWidget();
        for (int level : {int(dlDaily), int(dlWeekly)}) {
            QToolButton *start = form->StartButton(level);
            QToolButton *menu = form->Button(level, TNorvMainForm::nbMenu);
            QVERIFY(start->isVisible());
            // Both rectangles are mapped into the panel's coordinates, because positions relative
            // to different parents could not be compared.
            const QRect s(start->mapTo(panel, QPoint(0, 0)), start->size());
            const QRect m(menu->mapTo(panel, QPoint(0, 0)), menu->size());
            // The start button must end above the menu button with a gap smaller than that
            // button's height. QRect::bottom() is top + height - 1: a button at 100 with height 24
            // ends at 123, so a menu button at 124 leaves a gap of 1.
            QVERIFY2(s.bottom() <= m.top() && m.top() - s.bottom() < m.height(),
                     qPrintable(QStringLiteral("level %1: start at %2, menu at %3").arg(level).arg(s.y()).arg(m.y())));
            QVERIFY(s.left() >= m.right());
            // Inside the panel, not cut off at its right edge.
            QVERIFY(s.right() <= panel->width());
            // Wide enough for its whole caption.
            QVERIFY2(start->width() >= start->sizeHint().width(),
                     qPrintable(QStringLiteral("level %1: %2 of %3 pixels")
                                    .arg(level)
                                    .arg(start->width())
                                    .arg(start->sizeHint().width())));
        }
    }

    // One click runs both wizards. Button6 finishes the daily test and goes on to the weekly one,
    // so the two actions are queued in that order and both are done when click() returns.
    void dailyFlowStoresHandsOverAndChainsIntoWeekly()
    {
        auto form = makeForm();
        m_onModal.push_back(fillDaily(form.get(), &TNorvDailyWizard::Button6));
        m_onModal.push_back(&fillWeekly);
        form->StartButton(dlDaily)->click();
        QCOMPARE(m_opened, 2);
        QVERIFY(m_onModal.empty());
        QVERIFY(!form->DensoIntake().DensoTarget);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        QVERIFY(shownMessages.isEmpty());

        // 101 is the newest reference and 51 the unit's standard processor: the flow has to pick
        // both by itself, as nothing here selects them.
        QCOMPARE(count(QStringLiteral("select count(*) from did where DdFkDnID=101 and DdFkDeID=51 and DdOD=141")), 1);
        QCOMPARE(form->Nav()->DailyRec()->ID(), 1000);
        // Steps are kept in hundredths: the 0,18 and 2,30 shown in the wizard become 18 and 230.
        QCOMPARE(form->Nav()->DailyRec()->FVSteps().GetSteps(0), 18);
        QCOMPARE(form->Nav()->DailyRec()->FVSteps().GetSteps(21), 230);
        QCOMPARE(form->List(dlDaily)->currentText(), form->Nav()->DailyRec()->DisplayName());
        QCOMPARE(filmRecords.size(), 1);
        // The combination is the film configuration linked to processor 51 (DeFVConfID 7).
        QCOMPARE(filmRecords.at(0).CombID, 7);
        QCOMPARE(filmRecords.at(0).Steps[21], 230);
        // Film processing gets the very date of the stored test, not one taken a moment later.
        QCOMPARE(filmRecords.at(0).Date, form->Nav()->DailyRec()->Date());

        // The weekly test took the daily test's OD.
        QCOMPARE(count(QStringLiteral("select count(*) from diw where DwFkDnID=101 and DwOD=141 and DwOrtsAuflSenk=14")), 1);
        QCOMPARE(form->Nav()->WeeklyRec()->ID(), 2000);
    }

    void secondDailyTestIsRefused()
    {
        // With its default format arg() keeps six significant digits, which drops the small
        // fraction but leaves today's date. The day is all that matters here.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdDeleted) values (900, 101, 51, %1, 0)")
                 .arg(today() + 0.01));
        auto form = makeForm();
        form->TglichePrfung1Click();
        QCOMPARE(m_opened, 0);
        // The refusal goes through the host's message box, which the fake records in
        // shownMessages, and not through the window's ShowError.
        QCOMPARE(shownMessages.size(), 1);
        QCOMPARE(shownMessages.at(0), LC->GetText(329).replace(QStringLiteral("{1}"),
                                                          QlDateText(QDate::currentDate())
                                                              + QStringLiteral(".")));
        // The one row is the test inserted above, so nothing was added.
        QCOMPARE(count(QStringLiteral("select count(*) from did")), 1);
    }

    void dailyTestOfOtherReferenceOrYesterdayDoesNotBlock_data()
    {
        QTest::addColumn<int>("nom");
        QTest::addColumn<double>("date");
        // A daily test blocks another one only under the same reference and on the same day. Each
        // row breaks one of these two conditions.
        QTest::newRow("other reference, today") << 100 << today() + 0.2;
        // 0.0001 of a day is 8.64 seconds, so this test dates from 23:59:51 yesterday.
        QTest::newRow("same reference, yesterday just before midnight") << 101 << today() - 0.0001;
    }

    void dailyTestOfOtherReferenceOrYesterdayDoesNotBlock()
    {
        QFETCH(int, nom);
        QFETCH(double, date);
        // Eight decimals are needed: the default format keeps six significant digits and would
        // round a day number such as 46000.9999 up to 46001, which turns yesterday's test into one
        // of today.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdDeleted) values (900, %1, 51, %2, 0)")
                 .arg(nom)
                 .arg(date, 0, 'f', 8));
        auto form = makeForm();
        m_onModal.push_back([](QDialog *d) { d->reject(); });   // "Abbruch"
        form->TglichePrfung1Click();
        QCOMPARE(m_opened, 1);
        QVERIFY(shownMessages.isEmpty());
        // Cancelled: nothing stored, the frames go back to the window.
        QCOMPARE(count(QStringLiteral("select count(*) from did")), 1);
        QVERIFY(!form->DensoIntake().DensoTarget);
    }

    // Three stages on one window, each building on the rows the former left. A missing daily test
    // is told through the host's message box, an existing weekly test through ShowError.
    void weeklyPreconditions()
    {
        auto form = makeForm();
        // No daily test today.
        form->WchentlichePrfung1Click();
        QCOMPARE(m_opened, 0);
        QCOMPARE(shownMessages.size(), 1);
        QCOMPARE(shownMessages.at(0), LC->GetText(339).replace(QStringLiteral("{1}"),
                                                          QlDateText(QDate::currentDate())));

        // A weekly test this calendar week already: refused as the record command does.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdDeleted) values (900, 101, 51, %1, 0)")
                 .arg(today() + 0.01));
        // Dated today, so it falls into the current calendar week on whatever weekday the tests
        // run.
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwDeleted) values (901, 101, %1, 0)")
                 .arg(today() + 0.005));
        // Neither of the two new rows was announced to the window; the command still has to take
        // both into account.
        form->WchentlichePrfung1Click();
        QCOMPARE(m_opened, 0);
        QCOMPARE(m_errors, QStringList{LC->GetText(424)});
        QCOMPARE(count(QStringLiteral("select count(*) from diw")), 1);

        // The one of the week deleted: the weekly test runs and is stored.
        exec(QStringLiteral("update diw set DwDeleted=1"));
        m_onModal.push_back(&fillWeekly);
        form->findChild<QAction *>(QStringLiteral("WchentlichePrfung1"))->trigger();
        QCOMPARE(m_opened, 1);
        // The old row 901 is only marked as deleted and still in the table, so the count has to
        // leave it out.
        QCOMPARE(count(QStringLiteral("select count(*) from diw where DwDeleted=0 and DwFkDnID=101")), 1);
    }

    // Button5 finishes the daily wizard without going on to the weekly test, hence one opened
    // dialog instead of two.
    void dailyWithoutFilmModuleSendsNothing()
    {
        FVLoaded = false;
        auto form = makeForm();
        m_onModal.push_back(fillDaily(form.get(), &TNorvDailyWizard::Button5));
        form->findChild<QAction *>(QStringLiteral("TglichePrfung1"))->trigger();
        QCOMPARE(m_opened, 1);
        QCOMPARE(count(QStringLiteral("select count(*) from did")), 1);
        // FakeSend would still accept a film record, so an empty list shows that none was sent.
        QVERIFY(filmRecords.isEmpty());
    }

    void referenceValuesFromFilmProcessing_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taken");
        QTest::newRow("values chosen there") << true << 0 << true;
        QTest::newRow("choice cancelled there") << true << 1 << false;
        // The answer does not matter in this row, because no request may be sent at all.
        QTest::newRow("film module not loaded") << false << 0 << false;
    }

    void referenceValuesFromFilmProcessing()
    {
        QFETCH(bool, loaded);
        QFETCH(int, answer);
        QFETCH(bool, taken);
        // Thirteen 16-bit values take 26 bytes; zeros fill the field up to 80. The values differ
        // from those FakeSend offers, so a kept target and a replaced one can be told apart.
        QByteArray target = QlInt16Bytes({-1, 20, 335, 215, 44, 55, -1, -1, 66, -1, 77, -1, 99});
        target += QByteArray(80 - target.size(), '\0');
        exec(QStringLiteral("update din set DnFVTarget=x'%1' where DnID=101").arg(QString::fromLatin1(target.toHex())));
        FVLoaded = loaded;
        nominalAnswer = answer;
        auto form = makeForm();
        // The request depends on a current processor: its film configuration 7 is the one
        // combination FakeSend fills in values for.
        QVERIFY(form->Nav()->MammoRec()->CurrentEM());
        form->ValuePages()->FVNomButton()->click();
        QCOMPARE(nominalRequests, loaded ? 1 : 0);
        // A second navigator reads the reference from the database, so the checks see what was
        // stored and not what the window holds in memory.
        TNorvNav check(QStringLiteral("QuilDB"));
        const TNorvNom *nom = check.NomRec();
        QCOMPARE(nom->ID(), 101);
        // The film values move up by one place: index 0 of the answer (100) becomes feature 1 and
        // index 1 (101) becomes feature 2.
        QCOMPARE(nom->Target().GetFeatures(1), taken ? 100 : 20);
        QCOMPARE(nom->Target().GetFeatures(2), taken ? 101 : 335);
        // No value there empties the target: one reference, not a mix of two.
        QCOMPARE(nom->Target().GetFeatures(5), taken ? -1 : 55);
        // So does a value beyond what a target holds.
        QCOMPARE(nom->Target().GetFeatures(8), taken ? -1 : 66);
        // Index 8 of the answer, 108, fills a target that was not set before.
        QCOMPARE(nom->Target().GetFeatures(9), taken ? 108 : -1);
        // Film processing never fills the last three: the targets set here stay.
        QCOMPARE(nom->Target().GetFeatures(10), 77);
        // FakeSend offers 109 to 111 at indices 9 to 11, which would land in features 10 to 12.
        // They are ignored, and even a target that is not set (-1) stays so.
        QCOMPARE(nom->Target().GetFeatures(11), -1);
        QCOMPARE(nom->Target().GetFeatures(12), 99);
    }
};

QTEST_MAIN(TestNvTestFlows)
#include "tst_nvtestflows.moc"
