// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QCheckBox>
#include "qldateedit.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <functional>
#include <memory>

#include "denso.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "mammotestscan.h"
#include "qltestdenso.h"
#include "qltestfakehost.h"
#include "qltestmodule.h"
#include "qltestwidgets.h"
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkmainform.h"
#include "vkmodule.h"
#include "vknav.h"
#include "vknewscandialog.h"
#include "vkrecords.h"
#include "vktestrecords.h"

using namespace Varm;

// The main window reading densitometer frames: single densities, base
// densities and whole strips, which the new-scan dialog assigns to a new
// or an existing daily test or to the unit's reference curve. The frames
// are the instrument's, with their checksums.

namespace {

// Gives a day as the day number QlTDateTime counts, with the hour as a fraction, ready to paste
// into SQL. With h = 8 it adds 8 / 24.0 = 0.3333333333; an integer 24 would cut that to 0. The 'f'
// format with ten decimals keeps exponents out of the statement.
QString sqlDay(int y, int m, int d, int h = 0)
{
    return QString::number(QlTDateTime::fromDate(QDate(y, m, d)) + h / 24.0, 'f', 10);
}

} // namespace

class TestVKNewScan : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Built anew by init() for each test and destroyed in cleanup(). singleDensity() replaces it
    // once more, so pointers to its child widgets have to be fetched after that.
    std::unique_ptr<TVKMainForm> m_form;
    QTimer m_modalTimer;
    // Good for one dialog only: the handler in initTestCase() clears it before running it. While
    // it is empty, a new-scan dialog is rejected.
    std::function<void(TVKNewScanDialog *)> m_onDialog;
    // Counts each new-scan dialog the handler meets, the ones it rejects by default included, so a
    // value of 0 proves that a frame opened none.
    int m_dialogs = 0;

    // QVERIFY2 returns from this helper only. A failing statement marks the test as failed, but
    // the calling test function runs on.
    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }

    // Answers the next new-scan dialog with action (which accepts or rejects).
    void onDialog(std::function<void(TVKNewScanDialog *)> action) { m_onDialog = std::move(action); }

    // Searches all levels below the window and gives null for an unknown name.
    QLineEdit *edit(const QString &name) const { return m_form->findChild<QLineEdit *>(name); }

    // Reads the steps back from the saved record instead of the window, so a comparison covers
    // what was really stored. Index 0 is the base density, 1 to 21 are the strip's steps, in
    // hundredths: 0,17 is 17.
    QList<int> storedSteps(int dailyId)
    {
        TVKSteps steps;
        steps.FromBytes(Scalar(QStringLiteral("select MdFVSteps from mad where MdID=%1").arg(dailyId)).toByteArray());
        QList<int> result;
        for (int i = 0; i < 22; ++i)
            result.append(steps.GetSteps(i));
        return result;
    }

    // The window as the shared checks of the intake reach it.
    TQlScanWindow scanWindow()
    {
        TQlScanWindow w = QlScanWindowOf(m_form.get());
        w.unit = QStringLiteral("Anlage A");
        w.processor = QStringLiteral("EM 1");
        // Translates the shared checks' answer into this dialog's action: true presses Button1,
        // false rejects. The answer is captured by value because it runs later, when the dialog
        // opens, long after this lambda has returned.
        w.onDialog = [this](std::function<bool(TQlNewScanDialog &)> answer) {
            onDialog([answer](TVKNewScanDialog *d) {
                if (answer(*d))
                    d->Button1->click();
                else
                    d->reject();
            });
        };
        w.dialogs = [this] { return m_dialogs; };
        w.storedSteps = [this](int id) { return storedSteps(id); };
        w.dailyCount = [] { return Scalar(QStringLiteral("select count(*) from mad")).toInt(); };
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        QlRunModuleOnFakeHost(VarmeltContext);
        AnswerNextModalIf(m_modalTimer, [this](QWidget *modal) {
            // Other modal windows are left alone and not counted.
            auto *dialog = dynamic_cast<TVKNewScanDialog *>(modal);
            if (!dialog)
                return false;
            ++m_dialogs;
            // Taken out and cleared before the call, so that a further dialog can't be answered
            // with the same action. The explicit nullptr is needed because a moved-from
            // std::function has an unspecified content.
            auto action = std::move(m_onDialog);
            m_onDialog = nullptr;
            if (action)
                action(dialog);
            else
                dialog->reject();
            return true;
        });
    }

    // Gives each test the same small set of linked rows: mag 1, its maanl 10, below that maem 50
    // and man 100, and one daily test 1000 on 2 March 2024 at 8:00. The tests rely on these
    // numbers.
    void init()
    {
        for (const char *table : {"mag", "maanl", "maem", "man", "mad", "maw"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(QStringLiteral("update manum set ntdid=5000"));
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Werk', 0)"));
        // MaStdEntw 50 names the processor inserted next; baseDensityThenStripsAsDailyTests()
        // expects it in the new daily test.
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaStdEntw, MaDeleted) values "
                            "(10, 1, 'Anlage A', 50, 0)"));
        // MeFVConfID 7 links the processor to film processing; stripAlsoToFilmProcessing() looks
        // for this 7 in the measurement sent.
        exec(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeFVConfID, MeDeleted) values "
                            "(50, 10, 'EM 1', 7, 0)"));
        exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDate, MnDeleted) values (100, 10, %1, 0)")
                 .arg(sqlDay(2024, 3, 1)));
        exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdFkMeID, MdDate, MdDeleted) values "
                            "(1000, 100, 50, %1, 0)")
                 .arg(sqlDay(2024, 3, 2, 8)));
        ResetFakeHost();
        m_onDialog = nullptr;
        m_dialogs = 0;
        FVLoaded = false;
        // Created only after the rows are in place, because the window opens on the records it
        // finds.
        m_form = std::make_unique<TVKMainForm>();
        m_form->resize(1200, 800);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        // Runs after a failed test too, so a check that returns early leaves neither a window nor
        // a set FVLoaded behind.
        m_form.reset();
        FVLoaded = false;
    }

    void cleanupTestCase()
    {
        QlStopModuleOnFakeHost(VarmeltContext);
    }

    void baseDensityThenStripsAsDailyTests()
    {
        const int created = QlMammoCheckStripsAsDailyTests(scanWindow(), QDateTime(QDate(2024, 3, 10), QTime(10, 30)));
        // The unit's standard processor.
        QCOMPARE(Scalar(QStringLiteral("select MdFkMeID from mad where MdID=%1").arg(created)).toInt(), 50);
        QCOMPARE(m_form->PageControl(1)->currentIndex(), 0);
    }

    void cancelKeepsEverything() { QlMammoCheckCancelKeepsEverything(scanWindow()); }

    void stripAsReferenceCurve()
    {
        // The answer has to be set before the frame is posted: the dialog opens and closes while
        // the frame is handled, and the checks follow at once.
        onDialog([](TVKNewScanDialog *d) {
            d->RadioButton1->setChecked(true);
            d->Button1->click();
        });
        QlPostDenso(m_form.get(), QlDensoStripFrame(40));
        const TVKMammo *unit = m_form->Nav()->MammoRec();
        QCOMPARE(unit->Ref21().GetSteps(0), -1);   // no base density read before
        // The strip frame starts at the given value and rises by 10 a step: step 1 is 40, step 21
        // is 40 + 20 * 10 = 240.
        QCOMPARE(unit->Ref21().GetSteps(1), 40);
        QCOMPARE(unit->Ref21().GetSteps(21), 240);
        QCOMPARE(m_form->PageControl(1)->currentIndex(), 3);
        QCOMPARE(m_form->PageControl(4)->currentIndex(), 1);
        QCOMPARE(countSent(HM_DENSO_RESET), 1);
        // Still only the daily test from init(): the strip went to the reference curve alone.
        QCOMPARE(Scalar(QStringLiteral("select count(*) from mad")).toInt(), 1);
    }

    // A second daily test of the same day is refused; the port is reset all
    // the same and the boxes stay as they were.
    void secondDailyOfTheDayRefused()
    {
        onDialog([](TVKNewScanDialog *d) {
            // The day of daily test 1000 from init().
            d->QLDateTimePicker1->setDate(QDate(2024, 3, 2));
            d->Button1->click();
        });
        QlPostDenso(m_form.get(), QlDensoStripFrame(30));
        QCOMPARE(shownMessages.size(), 1);
        QCOMPARE(shownMessages.at(0), LC->GetText(424));
        QCOMPARE(Scalar(QStringLiteral("select count(*) from mad")).toInt(), 1);
        QCOMPARE(countSent(HM_DENSO_RESET), 1);
    }

    // With the film-processing module loaded and the processor linked, the
    // strip goes there as well, as the saved test holds it.
    void stripAlsoToFilmProcessing()
    {
        FVLoaded = true;
        // This base density is kept until the strip arrives and becomes its step 0, the 17 in the
        // values checked at the end.
        QlPostDenso(m_form.get(), QlDensoFrame(QStringLiteral("<10K(#03:0,17)")));
        onDialog([](TVKNewScanDialog *d) {
            QVERIFY(d->CheckBox1->isVisible());
            QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("EM 1"));
            d->QLDateTimePicker1->setDate(QDate(2024, 3, 12));
            d->QLDateTimePicker2->setTime(QTime(9, 0));
            d->Button1->click();
        });
        QlPostDenso(m_form.get(), QlDensoStripFrame(30));
        QCOMPARE(countSent(MM_ADD_FILM_MEASUREMENT), 1);
        // The time sent joins the dialog's two pickers, the day from one and 9:00 from the other.
        CheckOneFilmMeasurement(7, QDateTime(QDate(2024, 3, 12), QTime(9, 0)), QlDensoStripValues(17, 30));
    }

    // A reading goes into the focused density box, whichever page it is on,
    // and the focus moves on; with a box focused that holds no density, or
    // without a reading, nothing changes.
    void singleDensity_data()
    {
        // The wire carries a decimal point, the box shows a comma and two places: 1.2345 becomes
        // 1,23. For rows not taken the text column is unused; the box is compared with what it
        // showed before.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("daily step") << "StepEdit5" << QlDensoFrame(QStringLiteral("<10M(1.2345)")) << "1,23" << true;
        QTest::newRow("daily aluminium step") << "K10Edit4" << QlDensoFrame(QStringLiteral("<10M(0.71)")) << "0,71" << true;
        QTest::newRow("weekly OD") << "OD45Edit" << QlDensoFrame(QStringLiteral("<10M(1.4)")) << "1,40" << true;
        QTest::newRow("weekly aluminium step") << "WK10Edit3" << QlDensoFrame(QStringLiteral("<10M(0.66)")) << "0,66" << true;
        QTest::newRow("reference image contrast") << "NomEdit3" << QlDensoFrame(QStringLiteral("<10M(0.42)")) << "0,42" << true;
        QTest::newRow("reference feature") << "NomEdit9" << QlDensoFrame(QStringLiteral("<10M(2.2)")) << "2,20" << true;
        QTest::newRow("unit's correction OD") << "MkEdit9" << QlDensoFrame(QStringLiteral("<10M(1.05)")) << "1,05" << true;
        QTest::newRow("reference curve step") << "MStufenEdit7" << QlDensoFrame(QStringLiteral("<10M(0.5)")) << "0,50" << true;
        QTest::newRow("reference aluminium step") << "MK10Edit2" << QlDensoFrame(QStringLiteral("<10M(0.3)")) << "0,30" << true;
        // Not taken: the box keeps what it showed.
        QTest::newRow("not a density box") << "ConditionEdit" << QlDensoFrame(QStringLiteral("<10M(2.00)")) << "" << false;
        QTest::newRow("mAs is no density") << "mAs20Edit" << QlDensoFrame(QStringLiteral("<10M(2.00)")) << "" << false;
        QTest::newRow("a count is no density") << "NomEdit10" << QlDensoFrame(QStringLiteral("<10M(2.00)")) << "" << false;
        QTest::newRow("no reading") << "StepEdit5" << QlDensoFrame(QStringLiteral("<10M(-.--)")) << "" << false;
        QTest::newRow("beyond the box's range") << "StepEdit5" << QlDensoFrame(QStringLiteral("<10M(400.00)")) << ""
                                                << false;
    }
    void singleDensity()
    {
        QFETCH(QString, focus);
        QFETCH(QByteArray, wire);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        // The weekly boxes need a weekly record, which init() doesn't create. The window from
        // init() was opened before this row existed, so it is built again.
        exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDate, MwDeleted) values (2000, 100, %1, 0)")
                 .arg(sqlDay(2024, 3, 4)));
        // The window opens on it.
        m_form = std::make_unique<TVKMainForm>();
        m_form->resize(1200, 800);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QLineEdit *box = edit(focus);
        QVERIFY(box);
        // The box's pages to the front.
        for (QWidget *w = box; w && w != m_form.get(); w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                tabs->setCurrentWidget(w);
        // QTabWidget keeps its pages in an inner stack, which is why the loop looks two parents up
        // for it. A box on a page still hidden couldn't take the focus.
        QVERIFY(box->isVisible());
        // A widget has the focus only while its window is active, and both arrive through events,
        // hence the waiting check.
        m_form->activateWindow();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        const QString before = box->text();
        QlPostDenso(m_form.get(), wire);
        QCOMPARE(box->text(), taken ? text : before);
        if (taken) {
            QTRY_VERIFY(!box->hasFocus());
        } else {
            // The focus moves on after the reading is handled: nothing
            // waiting may move it.
            QCoreApplication::processEvents();
            QVERIFY(box->hasFocus());
        }
        QCOMPARE(m_dialogs, 0);
    }

    // The user has gone on to another window: the box the main window
    // remembers is not where a reading goes.
    void readingNotIntoAnInactiveWindow()
    {
        // Brings the page with StepEdit5 to the front so that the box can take the focus.
        m_form->PageControl(1)->setCurrentIndex(0);
        QLineEdit *step = edit(QStringLiteral("StepEdit5"));
        step->setFocus();
        QTRY_VERIFY(step->hasFocus());
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.setFocus();
        QTRY_VERIFY(elsewhere.hasFocus());
        // Makes sure the case is the intended one: the main window still remembers the box
        // although the focus is elsewhere.
        QCOMPARE(m_form->focusWidget(), step);
        QlPostDenso(m_form.get(), QlDensoFrame(QStringLiteral("<10M(0.80)")));
        QCOMPARE(step->text(), QStringLiteral("*,**"));
        // Boxes count from 1 and steps from 0, so StepEdit5 belongs to step 4. The -1 means no
        // value, which the box shows as *,**.
        QCOMPARE(m_form->Nav()->DailyRec()->FVSteps().GetSteps(4), -1);
        QCOMPARE(m_dialogs, 0);
    }

    void wizardTakesEveryFrame() { QlMammoCheckWizardTakesEveryFrame(scanWindow()); }

    // A reference record without daily tests offers no daily test to
    // overwrite; a checked "overwrite" gives way to the first choice left.
    void noDailyTestToOverwrite()
    {
        // Done before the navigator is created, so that it finds reference record 100 without
        // daily tests.
        exec(QStringLiteral("delete from mad"));
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewScanDialog dialog;
        dialog.MainNav = &nav;
        dialog.RadioButton3->setChecked(true);
        // Queued before exec() blocks; it fires in the dialog's own event loop and ends it. The
        // checks then read the state the opening left behind.
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        dialog.exec();
        QVERIFY(!dialog.RadioButton3->isEnabled());
        QVERIFY(!dialog.DailyList->isEnabled());
        QVERIFY(dialog.RadioButton1->isChecked());
        QVERIFY(dialog.Button1->isEnabled());
        // The list entry carries the ID of the reference record from init().
        QCOMPARE(dialog.NomList->currentData().toInt(), 100);
    }
};

// The tests show real widgets, so they need the application object with widget support that this
// macro creates.
QTEST_MAIN(TestVKNewScan)
#include "tst_vknewscan.moc"
