// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include "qldateedit.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "denso.h"
#include "normeltglobals.h"
#include "nvdenso.h"
#include "nvmainform.h"
#include "nvnav.h"
#include "mammotestscan.h"
#include "nvvaluepages.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qltestdenso.h"
#include "qltestfakehost.h"
#include "qltestmodule.h"
#include "qltestsupport.h"

using namespace Norv;

// The DIN window reading densitometer frames: single densities, base
// densities and whole strips, which "Scanergebnis" assigns to a new or an
// existing daily test or to the unit's reference curve. The frames are the
// instrument's, with their checksums.

namespace {

double day(int y, int m, int d)
{
    return QlTDateTime::fromDate(QDate(y, m, d));
}

} // namespace

// Group 1 with unit "Übung" (11; processors 50 and the standard 51, which is
// linked to film-processing configuration 7; reference 101 with daily tests
// 200 and 201 on 30 and 31 December 2025) and unit "Vogel" (12, nothing
// below it).
class TestNvDenso : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<TNorvMainForm> m_form;
    std::function<int(TNorvNewScanDialog &)> m_answer;
    int m_dialogs = 0;
    QStringList m_errors;

    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    void post(const QByteArray &wire) { QlPostDenso(m_form.get(), wire); }

    QLineEdit *edit(const QString &name) const { return m_form->findChild<QLineEdit *>(name); }

    static QList<int> storedSteps(int dailyId)
    {
        return QlStoredSteps(QlScalar(QStringLiteral("select DdFVSteps from did where DdID=%1").arg(dailyId)).toByteArray());
    }
    static int dailyCount() { return QlScalar(QStringLiteral("select count(*) from did")).toInt(); }

    // The window as the shared checks of the intake reach it.
    TQlScanWindow scanWindow()
    {
        TQlScanWindow w = QlScanWindowOf(m_form.get());
        w.unit = QStringLiteral("Übung");
        w.processor = QStringLiteral("EM B");
        w.onDialog = [this](std::function<bool(TQlNewScanDialog &)> answer) {
            m_answer = [answer](TNorvNewScanDialog &d) { return int(answer(d) ? QDialog::Accepted : QDialog::Rejected); };
        };
        w.dialogs = [this] { return m_dialogs; };
        w.storedSteps = [](int id) { return storedSteps(id); };
        w.dailyCount = [] { return dailyCount(); };
        return w;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_home));
        QlRunModuleOnFakeHost(NormeltContext);
    }

    void cleanupTestCase()
    {
        QlStopModuleOnFakeHost(NormeltContext);
    }

    void init()
    {
        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec(QStringLiteral("update dinum set ntdid=5000"));
        exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'Tango', 0)"));
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaStdEntw, DaDeleted) values "
                            "(11, 1, 'Übung', 51, 0), (12, 1, 'Vogel', -1, 0)"));
        exec(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeFVConfID, DeDeleted) values "
                            "(50, 11, 'EM A', -1, 0), (51, 11, 'EM B', 7, 0)"));
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnDeleted) values (101, 11, %1, 0)")
                 .arg(day(2025, 6, 1)));
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdFVSteps, DdDeleted) values "
                            "(200, 101, 50, %1, null, 0), (201, 101, 50, %2, null, 0)")
                 .arg(day(2025, 12, 30) + 0.4)
                 .arg(day(2025, 12, 31) + 0.4));
        ResetFakeHost();
        m_errors.clear();
        m_answer = nullptr;
        m_dialogs = 0;
        FVLoaded = false;
        m_form = std::make_unique<TNorvMainForm>();
        m_form->ShowError = [this](const QString &text) { m_errors << text; };
        m_form->RunDialog = [this](QDialog &d) {
            auto *scan = dynamic_cast<TNorvNewScanDialog *>(&d);
            if (!scan)
                return int(QDialog::Rejected);
            ++m_dialogs;
            scan->show();   // the dialog reads its navigator when shown
            const int result = m_answer ? m_answer(*scan) : int(QDialog::Rejected);
            scan->hide();
            return result;
        };
        m_form->AutosaveTimer()->stop();
        m_form->resize(1200, 800);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        m_form.reset();
        FVLoaded = false;
    }

    // A base density, then a strip confirmed as a new daily test: all 22
    // steps; a second strip over that test changes steps 1 to 21 only.
    void baseDensityThenStripsAsDailyTests()
    {
        const int created = QlMammoCheckStripsAsDailyTests(scanWindow(), QDateTime(QDate(2026, 1, 5), QTime(10, 30)));
        // The unit's standard processor, under the window's reference record.
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(QlScalar(QStringLiteral("select DdFkDeID from did where DdID=%1").arg(created)).toInt(), 51);
        QCOMPARE(QlScalar(QStringLiteral("select DdFkDnID from did where DdID=%1").arg(created)).toInt(), 101);
        QCOMPARE(m_form->PageControl(1)->currentIndex(), 0);
        QCOMPARE(m_form->PageControl(2)->currentIndex(), 0);
        QVERIFY(m_form->ValuePages()->DailyChanged());
    }

    void cancelKeepsEverything()
    {
        QL_CHECK(QlMammoCheckCancelKeepsEverything(scanWindow()));
        QCOMPARE(storedSteps(201), QList<int>());
    }

    void stripAsReferenceCurve()
    {
        post(QlDensoFrame(QStringLiteral("<10K(#03:0,18)")));
        m_answer = [](TNorvNewScanDialog &d) {
            d.RadioButton1->setChecked(true);
            return int(QDialog::Accepted);
        };
        post(QlDensoStripFrame(40));
        const TNorvMammo *unit = m_form->Nav()->MammoRec();
        QCOMPARE(unit->Ref21().GetSteps(0), 18);
        QCOMPARE(unit->Ref21().GetSteps(1), 40);
        QCOMPARE(unit->Ref21().GetSteps(21), 240);
        QCOMPARE(m_form->DensoIntake().PendingBaseDensity, -1);
        QCOMPARE(m_form->PageControl(1)->currentIndex(), 4);
        QCOMPARE(m_form->PageControl(4)->currentIndex(), 1);
        QCOMPARE(countSent(HM_DENSO_RESET), 1);
        QCOMPARE(dailyCount(), 2);
        // The window's save keeps it, as the autosave would.
        m_form->SaveGuarded(QStringLiteral("test"));
        QCOMPARE(QlStoredSteps(QlScalar(QStringLiteral("select DaRef21 from dianl where DaID=11")).toByteArray()).value(21),
                 240);
    }

    // A second daily test of the same reference and day is refused with
    // text 424; the port is reset all the same and nothing is written.
    void secondDailyOfTheDayRefused()
    {
        m_answer = [](TNorvNewScanDialog &d) {
            d.QLDateTimePicker1->setDate(QDate(2025, 12, 31));
            return int(QDialog::Accepted);
        };
        post(QlDensoStripFrame(30));
        QCOMPARE(m_errors, QStringList{LC->GetText(424)});
        QCOMPARE(dailyCount(), 2);
        QCOMPARE(storedSteps(201), QList<int>());
        QCOMPARE(countSent(HM_DENSO_RESET), 1);
    }

    // The hand-over box shows only for a new daily test, with the
    // film-processing module loaded and a processor that is linked; checked
    // and shown, the strip goes there as the stored test holds it.
    void handOverToFilmProcessing_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("processor");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("shown");
        QTest::newRow("linked, new test") << true << "EM B" << "RadioButton2" << true << true;
        QTest::newRow("box cleared") << true << "EM B" << "RadioButton2" << false << true;
        QTest::newRow("module not loaded") << false << "EM B" << "RadioButton2" << true << false;
        QTest::newRow("processor not linked") << true << "EM A" << "RadioButton2" << true << false;
        QTest::newRow("overwriting a test") << true << "EM B" << "RadioButton3" << true << false;
    }
    void handOverToFilmProcessing()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, processor);
        QFETCH(QString, choice);
        QFETCH(bool, checked);
        QFETCH(bool, shown);
        FVLoaded = loaded;
        post(QlDensoFrame(QStringLiteral("<10K(#03:0,17)")));
        bool visible = false;
        m_answer = [&](TNorvNewScanDialog &d) {
            d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(processor));
            d.findChild<QRadioButton *>(choice)->setChecked(true);
            d.QLDateTimePicker1->setDate(QDate(2026, 1, 12));
            d.QLDateTimePicker2->setTime(QTime(9, 0));
            d.CheckBox1->setChecked(checked);
            visible = d.CheckBox1->isVisible();
            return int(QDialog::Accepted);
        };
        post(QlDensoStripFrame(30));
        QCOMPARE(visible, shown);
        const bool sent = shown && checked;
        QCOMPARE(countSent(MM_ADD_FILM_MEASUREMENT), sent ? 1 : 0);
        if (sent)
            CheckOneFilmMeasurement(7, QDateTime(QDate(2026, 1, 12), QTime(9, 0)), QlDensoStripValues(17, 30));
        QCOMPARE(countSent(HM_DENSO_RESET), 1);
    }

    // A single reading goes into the focused density box and the focus moves
    // on; everything the window drops says so in the status bar.
    void singleDensity_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("page");
        QTest::newRow("density box") << "StepEdit5" << QlDensoFrame(QStringLiteral("<10M(1.2345)")) << "1,23" << true << 0;
        QTest::newRow("reference OD") << "ODRefEdit" << QlDensoFrame(QStringLiteral("<10M(1.5)")) << "1,50" << true << 4;
        // Every density box of the pages takes a reading: the monthly OD and
        // the reference values of the feature pair too.
        QTest::newRow("monthly OD") << "MoODEdit" << QlDensoFrame(QStringLiteral("<10M(1.61)")) << "1,61" << true << 2;
        QTest::newRow("reference feature") << "NomEdit8" << QlDensoFrame(QStringLiteral("<10M(0.93)")) << "0,93" << true << 3;
        QTest::newRow("reference feature 2") << "NomEdit9" << QlDensoFrame(QStringLiteral("<10M(2.2)")) << "2,20" << true << 3;
        QTest::newRow("not a density box") << "ConditionEdit" << QlDensoFrame(QStringLiteral("<10M(2.00)")) << "" << false << 0;
        QTest::newRow("mAs is no density") << "mAsEdit" << QlDensoFrame(QStringLiteral("<10M(2.00)")) << "0,0" << false << 0;
        QTest::newRow("no reading") << "StepEdit5" << QlDensoFrame(QStringLiteral("<10M(-.--)")) << "*,**" << false << 0;
        // A density the box cannot hold is not taken, and says so.
        QTest::newRow("beyond the box's range") << "StepEdit5" << QlDensoFrame(QStringLiteral("<10M(400.00)")) << "*,**"
                                                << false << 0;
        QTest::newRow("bad checksum") << "StepEdit5" << TDenso::ToWire(QStringLiteral("<10M(1.00)999>")) << "*,**"
                                      << false << 0;
    }
    void singleDensity()
    {
        QFETCH(QString, focus);
        QFETCH(QByteArray, wire);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(int, page);
        exec(QStringLiteral("insert into dimo (DmoID, DmoFkDnID, DmoDate, DmoDeleted) values (400, 101, %1, 0)")
                 .arg(day(2025, 12, 15)));
        m_form->Nav()->Refresh(dlMonthly);
        m_form->NavOnDataChange(dlMonthly);
        m_form->PageControl(1)->setCurrentIndex(page);
        m_form->PageControl(4)->setCurrentIndex(1);
        QLineEdit *box = edit(focus);
        QVERIFY(box);
        m_form->activateWindow();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        post(wire);
        QCOMPARE(box->text(), text);
        QCOMPARE(m_form->property("statusText").toString(),
                 taken ? QStringLiteral("Densitometer: Daten empfangen") : QStringLiteral("Densitometer: Daten verworfen"));
        if (taken) {
            QTRY_VERIFY(!box->hasFocus());
        } else {
            // The focus moves on after the reading is handled: nothing
            // waiting may move it.
            QCoreApplication::processEvents();
            QVERIFY(box->hasFocus());
        }
        QCOMPARE(m_dialogs, 0);
        QCOMPARE(countSent(HM_DENSO_RESET), 0);
    }

    void wizardTakesEveryFrame() { QlMammoCheckWizardTakesEveryFrame(scanWindow()); }

    // A unit without references offers only the reference curve, which
    // takes the strip.
    void unitWithoutReferences()
    {
        bool onlyReference = false;
        m_answer = [&](TNorvNewScanDialog &d) {
            d.DialogNav()->GotoID(dlMammo, 12);
            onlyReference = d.RadioButton1->isEnabled() && d.RadioButton1->isChecked() && !d.RadioButton2->isEnabled()
                            && !d.RadioButton3->isEnabled() && d.Button1->isEnabled();
            return int(QDialog::Accepted);
        };
        post(QlDensoStripFrame(40));
        QVERIFY(onlyReference);
        QCOMPARE(m_form->Nav()->MammoRec()->ID(), 12);
        QCOMPARE(m_form->Nav()->MammoRec()->Ref21().GetSteps(1), 40);
        QCOMPARE(dailyCount(), 2);
        QCOMPARE(countSent(HM_DENSO_RESET), 1);
    }
};

QTEST_MAIN(TestNvDenso)
#include "tst_nvdenso.moc"
