// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

#include "normeltglobals.h"
#include "nvdailywizard.h"
#include "nvnav.h"
#include "nvweeklywizard.h"
#include "qlnumberinput.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "mammotestwizard.h"
#include "qltestdenso.h"
#include "qltestfakehost.h"
#include "qltestmodule.h"
#include "qltestsupport.h"
#include "qltestwidgets.h"

using namespace Norv;

// The DIN module's daily and weekly test wizards on their own: their pages
// and buttons, the densitometer requests and frames, the take-over from the
// daily test, and what each writes into a new test.

namespace {

// These Qt tests drive both wizards without a user: a test fills the tables, builds a wizard, sets
// its boxes or posts densitometer frames, and then looks at the widgets or at the stored test.
// Stored values are read back through a newly built TNorvNav, so the checks go through the
// database and not through the wizard's own boxes. The daily wizard borrows the navigator that
// seed() builds, while the weekly one gets its reference number in NomID and the navigator when it
// stores. Checks named QlMammo... take the wizard, or a function that makes one, as an argument.
// The tests share the database, the language in LC, FVLoaded and filmMeasurements, so each test
// relies on init() having run first.
double today()
{
    return QlTDateTime::fromDate(QDate::currentDate());
}

} // namespace

// Qt Test runs initTestCase() once, then init() before each data row of each test, and
// cleanupTestCase() at the end. A slot whose name ends in _data supplies the rows for the slot of
// the same name without that ending, so the two must be renamed together.
class TestNvWizards : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, because QTemporaryDir deletes its directory when it is
    // destroyed.
    QTemporaryDir m_home;
    // Owns the navigator that the daily wizards point to. seed() replaces it, so a wizard made
    // before a further seed() must not be used after it.
    std::unique_ptr<TNorvNav> m_nav;

    // QVERIFY2 returns only from this function. A failed statement marks the test as failed and
    // reports the SQL, but the caller carries on with its next line.
    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    // Unit 11 with processors "EM A" (50, not linked) and "EM B" (51, linked
    // to film configuration 7, the unit's standard) and reference 101.
    void seed(int taeglich)
    {
        // The row numbers are fixed and the expected values in the tests refer to them, so seed()
        // counts on init() having emptied these tables.
        exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'G', 0)"));
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaStdEntw, DaTaeglich, DaDeleted) values "
                            "(11, 1, 'Anlage', 51, %1, 0)")
                 .arg(taeglich));
        // The two processors differ on purpose: only 51 has a film configuration, and only 51 is
        // named in DaStdEntw above. The tests can therefore tell by the number 51 and by CombID 7
        // that the standard processor was used.
        exec(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeFVConfID, DeDeleted) values "
                            "(50, 11, 'EM A', NULL, 0), (51, 11, 'EM B', 7, 0)"));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName) values (1, 'Quillane')"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName) values (7, 1, 'Kombi')"));
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnDeleted) values (101, 11, %1, 0)")
                 .arg(QlTDateTime::fromDate(QDate(2025, 6, 1))));
        // Built last, when the unit, its processors and the reference are already in the tables.
        m_nav = std::make_unique<TNorvNav>(QStringLiteral("QuilDB"));
    }

    std::unique_ptr<TNorvDailyWizard> daily()
    {
        auto w = std::make_unique<TNorvDailyWizard>(nullptr);
        // A borrowed pointer: m_nav stays the owner. It is set before FillProcessors(), which
        // fills the list for the unit that the navigator stands on.
        w->Nav = m_nav.get();
        w->FillProcessors();
        return w;
    }

    // Hands the shared checks a factory, so that they can ask for a wizard under several settings
    // within one test. The lambda captures this and is usable only while the test object lives.
    TQlMakeDailyWizard makeDaily()
    {
        return [this](int taeglich, bool filmLoaded) -> std::unique_ptr<TQlMammoDailyWizard> {
            seed(taeglich);
            // Set before the wizard is built, so that the wizard meets the wanted state from its
            // first step on.
            FVLoaded = filmLoaded;
            return daily();
        };
    }

private slots:
    void initTestCase()
    {
        // The temporary home comes first, so that the module already finds it when it starts. If
        // this check fails, Qt Test runs none of the tests.
        QVERIFY(QlUseTemporaryHome(m_home));
        QlRunModuleOnFakeHost(NormeltContext);
    }

    void init()
    {
        // The old navigator goes before the rows it was built on are deleted.
        m_nav.reset();
        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem", "fvcomb", "fvgroup"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Sets the numbers for the next new tests. The storing tests expect exactly these: 5000
        // for a daily test and 6000 for a weekly one.
        exec(QStringLiteral("update dinum set ntdid=5000, ntwid=6000"));
        ResetFakeHost();
        // Some tests switch the film module off, so it is switched on again here for the next one.
        FVLoaded = true;
    }

    void cleanupTestCase()
    {
        // The navigator is released while the module is still running, not when the test object is
        // destroyed later.
        m_nav.reset();
        QlStopModuleOnFakeHost(NormeltContext);
    }

    void dailyPagesAndTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("cassette");
        QTest::addColumn<QString>("contrastHint");
        QTest::newRow("German") << 1 << QStringLiteral("Tägliche Prüfung") << QStringLiteral("Weiter >>")
                                << QStringLiteral("Nr. der Kassette:") << QStringLiteral("D6 (Zweitdunkelste Kontraststufe)");
        QTest::newRow("English") << 2 << QStringLiteral("Daily test") << QStringLiteral("Next >>")
                                 << QStringLiteral("cassette no.:") << QStringLiteral("D6 (second darkest contrast step)");
    }

    void dailyPagesAndTexts()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, next);
        QFETCH(QString, cassette);
        QFETCH(QString, contrastHint);
        LC->SetLanguage(language);
        seed(0);
        auto w = daily();
        w->show();
        // Back to German before the first comparison, since a failed QCOMPARE leaves the function
        // at once and would pass English on to the next test. The comparisons below also show that
        // the wizard keeps the texts of the language it was opened in.
        LC->SetLanguage(1);
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->Button2->text(), next);
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label9"))->text(), cassette);
        QCOMPARE(w->K10Edit[1]->toolTip(), contrastHint);
        QCOMPARE(w->Notebook1->count(), 8);
        QCOMPARE(w->ListBox1->count(), 2);
        QCOMPARE(w->ListBox1->item(1)->text(), QStringLiteral("EM B"));
        QCOMPARE(w->SelectedProcessor()->ID(), 51);   // the unit's standard processor
        QCOMPARE(w->DensityEdit1->text(), QStringLiteral("*,**"));   // no value until one is read or typed
        QCOMPARE(w->KorrStufeEdit->text(), QStringLiteral("0"));
        QCOMPARE(w->StepEdit[0]->text(), QStringLiteral("*,**"));
        QVERIFY(w->RadioButton2->isChecked());
        QVERIFY(!w->Button4->isEnabled());
        QVERIFY(w->Button5->isHidden() && w->Button6->isHidden());
        // No way past the first page without a processor.
        w->ListBox1->setCurrentRow(-1);
        w->ListBox1->clearSelection();
        QVERIFY(!w->Button2->isEnabled());
        // Calls the handler directly, which a disabled button would not do on a click. The handler
        // must therefore refuse by itself, and the page index stays 0.
        w->Button2Click();
        QCOMPARE(w->PageIndex(), 0);
    }

    void dailyLastPageNamesTheButtons_data() { QlMammoWizardLanguageRows(); }

    void dailyLastPageNamesTheButtons()
    {
        QFETCH(int, language);
        LC->SetLanguage(language);
        // The guard restores German on every way out of the function, also when a check fails.
        const auto restore = qScopeGuard([] { LC->SetLanguage(1); });
        seed(0);
        QlMammoCheckLastPageNamesTheButtons(*daily());
    }

    void dailyPageOrder_data() { QlMammoDailyPageOrderRows(); }

    void dailyPageOrder() { QlMammoCheckDailyPageOrder(makeDaily()); }

    void handOverBox_data() { QlMammoHandOverRows(); }

    void handOverBox()
    {
        QFETCH(bool, shown);
        const auto w = QlMammoCheckHandOverBox(makeDaily());
        // A failed check inside the helper returns only from the helper, so the result is used
        // only if the test has not failed so far. The caption is of interest only in rows where
        // the box is shown.
        if (!QTest::currentTestFailed() && shown) {
            QVERIFY2(w->CheckBox1->text().startsWith(LC->GetText(480) + QStringLiteral(" (")),
                     qPrintable(w->CheckBox1->text()));
            // "Kombi" is the name of film combination 7, which the standard processor 51 is linked
            // to.
            QVERIFY(w->CheckBox1->text().contains(QStringLiteral("Kombi")));
        }
    }

    void dailyFramesFollowThePage()
    {
        seed(0);
        auto w = daily();
        QL_CHECK(QlMammoCheckDailyFrames(*w));

        // The contrast steps; from the last one the focus goes to "Weiter".
        w->Notebook1->setCurrentIndex(4);
        w->K10Edit[2]->setFocus();
        // The frame carries the value with a point and the box shows it with a comma: 1.80 becomes
        // "1,80". The value goes to the box that has the focus, which is why the focus is set
        // first.
        QlPostDenso(w.get(), QlDensoFrame(QStringLiteral("<10M(1.80)")));
        QCOMPARE(w->K10Edit[2]->text(), QStringLiteral("1,80"));
        QCOMPARE(w->focusWidget(), w->Button2);
    }

    // The wizard is a temporary that lives until the end of the full expression, so it outlasts
    // the check that is given a reference to it.
    void dailyReadButtonAsksTwiceOneSecondApart() { QlMammoCheckReadButton(*makeDaily()(0, true)); }

    void dailyStoresWhatThePagesShow_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("artefacts");
        QTest::newRow("film module loaded, artefacts") << true << true;
        QTest::newRow("no film module, no artefacts") << false << false;
    }

    void dailyStoresWhatThePagesShow()
    {
        QFETCH(bool, loaded);
        QFETCH(bool, artefacts);
        seed(0);
        FVLoaded = loaded;
        auto w = daily();
        // Leaves the processor page with the preselected processor 51, so that the frames below
        // meet a later page.
        w->Button2Click();
        QlPostDenso(w.get(), QlDensoStripFrame(25));
        // Comes after the strip frame, so its 0,19 is the value that remains: step 0 is stored as
        // 19, while steps 1 and 21 keep 25 and 225 from the strip.
        QlPostDenso(w.get(), QlDensoFrame(QStringLiteral("<10K(#03:0,19)")));
        // Puts back the sign for "no value", although the strip has been read. Step 3 must then be
        // stored as -1, and must reach the film module as -1 too.
        w->StepEdit[3]->setText(QStringLiteral("*,**"));
        // From page 3 the four clicks below lead over the contrast steps (4), the exposure boxes
        // (5) and the artefacts (6) to the last page, 7. A page added or moved in between shifts
        // which boxes belong to which click.
        QlMammoGoTo(*w, 3);
        w->DensityEdit1->setText(QStringLiteral("1,29"));
        TypeOrPaste(w->KorrStufeEdit, QStringLiteral("x"), false);
        w->KassNrEdit->setText(QStringLiteral("K 7"));
        w->Button2Click();
        w->K10Edit[0]->setText(QStringLiteral("0,50"));
        TypeOrPaste(w->K10Edit[2], QStringLiteral("1,709"), false);
        w->Button2Click();
        w->Edit1->setText(QString());
        w->Edit2->setText(QStringLiteral("28 kV"));
        w->Button2Click();
        if (artefacts)
            w->Memo1->setPlainText(QStringLiteral("Staub\nKratzer"));
        w->Button2Click();
        QCOMPARE(w->PageIndex(), 7);
        w->StoreTest();

        // A second navigator reads the new test from the database. Densities are kept in
        // hundredths, so "1,29" comes back as 129, and -1 stands for a missing value.
        TNorvNav check(QStringLiteral("QuilDB"));
        const TNorvDaily *d = check.DailyRec();
        QCOMPARE(d->ID(), 5000);
        QCOMPARE(d->ParentID(), 101);
        QCOMPARE(d->EntwMasch(), 51);
        QCOMPARE(QlTDateTime::toDate(d->Date()), QDate::currentDate());
        QCOMPARE(d->OD(), 129);
        QCOMPARE(d->KorrStufe(), 0);       // "x" is refused where it is typed
        QCOMPARE(d->mAs(), -1.0);          // empty is no number
        QCOMPARE(d->Conditions(), QStringLiteral("28 kV"));
        QCOMPARE(d->KassettenNr(), QStringLiteral("K 7"));
        QCOMPARE(d->FVSteps().GetSteps(0), 19);
        QCOMPARE(d->FVSteps().GetSteps(1), 25);
        QCOMPARE(d->FVSteps().GetSteps(3), -1);
        QCOMPARE(d->FVSteps().GetSteps(21), 225);
        QCOMPARE(d->AlSteps().GetSteps(0), 50);
        QCOMPARE(d->AlSteps().GetSteps(1), -1);
        QCOMPARE(d->AlSteps().GetSteps(2), -1);   // a third decimal is refused: the box keeps its value
        // The memo is split at its line breaks, one artefact a line; without any text the list
        // must be empty and not hold one empty entry.
        QCOMPARE(d->Artefakte(), artefacts ? QStringList({QStringLiteral("Staub"), QStringLiteral("Kratzer")})
                                           : QStringList());

        // The film module gets one measurement when it is loaded and none otherwise. The daily
        // test itself is stored in both cases.
        QCOMPARE(filmMeasurements.size(), loaded ? 1 : 0);
        if (loaded) {
            QCOMPARE(filmMeasurements.at(0).CombID, 7);
            // Both records must carry the same time, not just the same day.
            QCOMPARE(filmMeasurements.at(0).Date, d->Date());
            QCOMPARE(filmMeasurements.at(0).Steps[0], 19);
            QCOMPARE(filmMeasurements.at(0).Steps[3], -1);
            QCOMPARE(filmMeasurements.at(0).Steps[21], 225);
        }
    }

    void dailyHandOverUncheckedSendsNothing()
    {
        seed(0);
        auto w = daily();
        w->Button2Click();
        // Makes sure that the box starts out checked, since otherwise clearing it below would
        // prove nothing.
        QVERIFY(w->CheckBox1->isChecked());
        w->CheckBox1->setChecked(false);
        w->StoreTest();
        QVERIFY(filmMeasurements.isEmpty());
        // Only the hand-over is dropped: the daily test must still be stored, as the one row in
        // did.
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from did")).toInt(), 1);
    }

    void dailyKeyFilters() { QlMammoCheckDailyKeyFilters(*makeDaily()(0, true)); }

    // The daily test's mAs box, typed and pasted: what it shows is what the
    // test stores, by the program language whatever the machine's locale.
    void dailyMeasureBox_data() { AddMeasureBoxRows("7,5", 7.5); }

    void dailyMeasureBox()
    {
        QFETCH(QString, machine);
        UseLanguageOnMachine(machine, QStringLiteral("de"));
        seed(0);
        auto w = daily();
        // The check calls this function to store the test and to get the mAs back from the
        // database. The value is returned as a copy, as the navigator it comes from is gone after
        // the return statement.
        QlMammoCheckDailyMeasureBox(*w, [&w] {
            w->StoreTest();
            return TNorvNav(QStringLiteral("QuilDB")).DailyRec()->mAs();
        });
    }

    // The other number boxes of both wizards: each takes only what its
    // column keeps and the test's rules allow (correction step -4 to +4,
    // densities 0 to 327,67, counts 0 or more), and keeps its number else.
    void numberBoxes_data()
    {
        // stored: hundredths of a density, else the number; -1 none.
        AddMachineBoxRows(QList<TQlBoxRow>{
            // Daily: the correction step holds "0", the OD no value ("*,**").
            {"KorrStufeEdit", false, "-3", "-3", -3},
            // No value of the box: shown as it came, the box keeps its value.
            {"KorrStufeEdit", false, "-5", "-5", 0},
            {"KorrStufeEdit", true, "-5", "-5", 0},
            {"KorrStufeEdit", true, "abc", "abc", 0},
            {"KorrStufeEdit", false, "2,00", "2,00", 0},
            {"DensityEdit1", false, "1.5", "1,5", 150},
            {"DensityEdit1", false, "327,68", "327,68", -1},
            {"DensityEdit1", true, "-5", "-5", -1},
            {"DensityEdit1", true, "12abc", "12abc", -1},
            {"DensityEdit1", true, "1e308", "1e308", -1},
            {"DensityEdit1", true, "", "", -1},
            // Weekly: the resolution holds "7", the mAs "7,5".
            {"zWOSEdit", false, "12,5", "12,5", 7},
        } + QlMammoWeeklyBoxRows("zWOSEdit", "zWmAsEdit"));
    }

    void numberBoxes()
    {
        QFETCH(QString, machine);
        QFETCH(QString, box);
        QFETCH(int, stored);
        UseLanguageOnMachine(machine, QStringLiteral("de"));
        seed(0);
        // The box name selects the wizard: names that begin with "z" belong to the weekly one. A
        // new row has to keep to this, or its box is looked for in the wrong wizard.
        if (!box.startsWith(QLatin1Char('z'))) {
            auto w = daily();
            w->Button2Click();
            // Nothing is stored or compared when the entry step reports false.
            if (!EnterBoxRow(w.get()))
                return;
            w->StoreTest();
            TNorvNav check(QStringLiteral("QuilDB"));
            // The correction step is compared as a plain number, the density in hundredths.
            QCOMPARE(box == QLatin1String("KorrStufeEdit") ? check.DailyRec()->KorrStufe() : check.DailyRec()->OD(),
                     stored);
            return;
        }
        TNorvWeeklyWizard w(nullptr);
        w.NomID = 101;
        // These are the values a refused entry must leave in place. Entering "12,5" for the
        // resolution, for instance, still stores 7.
        w.zWOSEdit->setText(QStringLiteral("7"));
        w.zWmAsEdit->setText(QStringLiteral("7,5"));
        if (!EnterBoxRow(&w))
            return;
        w.StoreTest(m_nav.get());
        TNorvNav check(QStringLiteral("QuilDB"));
        // The mAs is turned into hundredths so that one whole-number column serves all boxes: 7,5
        // gives 750. It is rounded because the conversion to int alone would cut off a product
        // that lies just below a whole number.
        QCOMPARE(box == QLatin1String("zWOSEdit") ? check.WeeklyRec()->OrtsAuflSenk()
                                                  : int(std::lround(check.WeeklyRec()->mAs() * 100)),
                 stored);
    }

    void memoFollowsRadioButtons() { QlMammoCheckMemoFollowsRadioButtons(*makeDaily()(0, true)); }

    void weeklyPagesAndFrames()
    {
        seed(0);
        TNorvWeeklyWizard w(nullptr);
        w.NomID = 101;
        w.show();
        // The window has to be on the screen before the focus is checked, as show() returns
        // earlier than that.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Wöchentliche Prüfung"));
        QCOMPARE(w.Notebook1->count(), 4);
        QCOMPARE(w.focusWidget(), w.zWOSEdit);
        QL_CHECK(QlMammoCheckWeeklyPageOrder(w));
        // The list holds copies of the pointers to the contrast boxes; the boxes themselves still
        // belong to the wizard.
        QL_CHECK(QlMammoCheckWeeklyFrames(w, 1, {w.zK10Edit.begin(), w.zK10Edit.end()}, w.zWODEdit));
    }

    void weeklyTakesTodaysDailyValues()
    {
        seed(0);
        TNorvWeeklyWizard w(nullptr);
        w.NomID = 101;
        // No daily test today: the edits keep what they hold.
        w.zWODEdit->setText(QStringLiteral("1,11"));
        w.Button1Click();
        QCOMPARE(w.zWODEdit->text(), QStringLiteral("1,11"));

        // The steps are stored as a block of 16-bit numbers in hundredths, written into the SQL as
        // a hex literal. 52, 98 and 141 must appear as "0,52", "0,98" and "1,41"; the -1 marks a
        // step without a value.
        QByteArray al = QlInt16Bytes({52, 98, 141, -1});
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdOD, DdmAs, DdAlSteps, DdDeleted) "
                            "values (900, 101, 51, %1, 138, 6350, x'%2', 0)")
                 .arg(today() + 0.3)
                 .arg(QString::fromLatin1(al.toHex())));
        // The same button as before now finds a test and overwrites "1,11" with 1,38 from DdOD =
        // 138.
        w.Button1Click();
        QCOMPARE(w.zK10Edit[0]->text(), QStringLiteral("0,52"));
        QCOMPARE(w.zK10Edit[1]->text(), QStringLiteral("0,98"));
        QCOMPARE(w.zK10Edit[2]->text(), QStringLiteral("1,41"));
        QCOMPARE(w.zWODEdit->text(), QStringLiteral("1,38"));
        QCOMPARE(w.zWmAsEdit->text(), QStringLiteral("63,5"));
    }

    void weeklyTakesTheDailymAsAsShown_data()
    {
        QTest::addColumn<int>("dailyHundredths");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::newRow("one decimal") << 6350 << "63,5" << 63.5;
        // 6357 hundredths are 63,57, shown rounded as "63,6". The weekly test must store 63.6, not
        // the finer daily value.
        QTest::newRow("hundredths: the decimal shown") << 6357 << "63,6" << 63.6;
        QTest::newRow("thousands, no separator") << 250000 << "2500,0" << 2500.0;
    }

    // The daily test's mAs comes in with the one decimal its page shows,
    // and the weekly test stores what the box shows.
    void weeklyTakesTheDailymAsAsShown()
    {
        QFETCH(int, dailyHundredths);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        seed(0);
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdmAs, DdDeleted) "
                            "values (900, 101, 51, %1, %2, 0)")
                 .arg(today() + 0.3)
                 .arg(dailyHundredths));
        TNorvWeeklyWizard w(nullptr);
        w.NomID = 101;
        w.Button1Click();
        QCOMPARE(w.zWmAsEdit->text(), shown);
        w.StoreTest(m_nav.get());
        TNorvNav check(QStringLiteral("QuilDB"));
        QCOMPARE(check.WeeklyRec()->mAs(), stored);
    }

    void weeklyStoresWhatThePagesShow()
    {
        seed(0);
        TNorvWeeklyWizard w(nullptr);
        w.NomID = 101;
        w.zWOSEdit->setText(QStringLiteral("12"));
        // Left empty on purpose, as is the second contrast step: both must be stored as -1 and not
        // as 0.
        w.zWOPEdit->setText(QString());
        w.zWKontrAuflEdit->setText(QStringLiteral("4"));
        w.zK10Edit[0]->setText(QStringLiteral("0,50"));
        w.zK10Edit[2]->setText(QStringLiteral("1,70"));
        w.zWODEdit->setText(QStringLiteral("1,42"));
        w.zWmAsEdit->setText(QStringLiteral("71,5"));
        w.zWOD20Edit->setText(QStringLiteral("1,30"));
        w.zWOD40Edit->setText(QStringLiteral("1,35"));
        w.zWOD60Edit->setText(QStringLiteral("1,40"));
        w.zWOD260Edit->setText(QStringLiteral("1,45"));
        // The weekly wizard gets the navigator only here. The parent of the new test comes from
        // NomID, so 101 is expected below.
        w.StoreTest(m_nav.get());

        TNorvNav check(QStringLiteral("QuilDB"));
        const TNorvWeekly *wk = check.WeeklyRec();
        QCOMPARE(wk->ID(), 6000);
        QCOMPARE(wk->ParentID(), 101);
        QCOMPARE(QlTDateTime::toDate(wk->Date()), QDate::currentDate());
        QCOMPARE(wk->OrtsAuflSenk(), 12);
        QCOMPARE(wk->OrtsAuflPar(), -1);
        QCOMPARE(wk->KontrAufl(), 4);
        QCOMPARE(wk->OD(), 142);
        QCOMPARE(wk->mAs(), 71.5);
        QCOMPARE(wk->Komp20OD(), 130);
        QCOMPARE(wk->Komp40OD(), 135);
        QCOMPARE(wk->Komp60OD(), 140);
        QCOMPARE(wk->Komp260OD(), 145);
        QCOMPARE(wk->AlSteps().GetSteps(0), 50);
        QCOMPARE(wk->AlSteps().GetSteps(1), -1);
        QCOMPARE(wk->AlSteps().GetSteps(2), 170);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestNvWizards)
#include "tst_nvwizards.moc"
