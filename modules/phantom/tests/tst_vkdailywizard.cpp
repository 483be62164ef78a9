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
#include <QTimer>
#include <QTest>

#include <functional>
#include <memory>

#include "qldatetext.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "mammotestwizard.h"
#include "qltestdenso.h"
#include "qltestfakehost.h"
#include "qltestmodule.h"
#include "qltestwidgets.h"
#include "qltesttaborder.h"
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkdailywizard.h"
#include "vkmodule.h"
#include "vknav.h"
#include "vkrecords.h"
#include "vktestrecords.h"

using namespace Varm;

// The daily test wizard: its pages and buttons, the densitometer frames it
// takes on each page, its key rules, what it stores and what it hands to the
// film-processing module.

class TestVKDailyWizard : public QObject
{
    Q_OBJECT

private:
    // Holds the directory that initTestCase() passes to UseTemporaryHome(). As a member it
    // outlasts all test functions, and QTemporaryDir removes the directory when the test object
    // goes.
    QTemporaryDir m_home;
    // Null until seed() builds it. The fixture owns it and wizard() passes on a raw pointer only,
    // so no wizard may outlive the next seed() or init().
    std::unique_ptr<TVKNav> m_nav;
    QTimer m_modalTimer;
    // What to do with the next wizard that opens modally. run() sets it for each call and init()
    // clears it.
    std::function<void(TVKDailyWizard *)> m_onModal;

    // A failing statement fails the test and prints its SQL, but QVERIFY2 returns from this helper
    // only, so the calling function runs on.
    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }

    // Unit 10 with processors "EM A" (50, not linked) and "EM B" (51, linked
    // to film configuration 7, the unit's standard) and reference values 100.
    void seed(int taeglich)
    {
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Werk', 0)"));
        // MaStdEntw 51 makes "EM B" the preselected processor, and MaTaeglich takes the argument
        // of seed().
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaStdEntw, MaTaeglich, MaDeleted) "
                            "values (10, 1, 'Anlage A', 51, %1, 0)").arg(taeglich));
        // The 7 in MeFVConfID has to match the CID inserted into fvcomb below, or "EM B" has no
        // film configuration to name.
        exec(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeFVConfID, MeDeleted) values "
                            "(50, 10, 'EM A', NULL, 0), (51, 10, 'EM B', 7, 0)"));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName) values (1, 'Quillane')"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName) values (7, 1, 'Kombi')"));
        // Fixed notation with six decimals keeps an exponent out of the SQL text.
        exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDate, MnDeleted) values (100, 10, %1, 0)")
                 .arg(QlTDateTime::fromDate(QDate(2024, 3, 1)), 0, 'f', 6));
        // Comes last, when all rows are in. Tests that check stored data open a second TVKNav of
        // their own, so that they don't rely on what this one holds in memory.
        m_nav = std::make_unique<TVKNav>(QStringLiteral("QuilDB"));
    }

    // Needs seed() first, since m_nav is null before it. Nav is set ahead of FillProcessors(),
    // which gets no argument to read the processors from.
    std::unique_ptr<TVKDailyWizard> wizard()
    {
        auto w = std::make_unique<TVKDailyWizard>(nullptr);
        w->Nav = m_nav.get();
        w->FillProcessors();
        return w;
    }

    // Gives the shared mammography checks a way to build this module's wizard. Each call seeds
    // again and replaces m_nav, so a wizard from an earlier call must be gone by then. Because the
    // IDs are fixed, a test calls it on the tables init() has emptied.
    TQlMakeDailyWizard makeWizard()
    {
        return [this](int taeglich, bool filmLoaded) -> std::unique_ptr<TQlMammoDailyWizard> {
            seed(taeglich);
            // A global flag, left as it is after the test; init() sets it back to true for the
            // next one.
            FVLoaded = filmLoaded;
            return wizard();
        };
    }

    // Runs the daily test as the main window does; onModal acts on the wizard.
    int run(std::function<void(TVKDailyWizard *)> onModal, QStringList *targets = nullptr,
            QList<int> *stored = nullptr)
    {
        // Kept in the member because the modal timer was tied to m_onModal once, in
        // initTestCase(). If no wizard opens, the action simply stays there unused.
        m_onModal = std::move(onModal);
        TVKWizardLinks links;
        // The same 35.5 is expected back as Temp() of the stored test.
        links.Temp = 35.5;
        // The wizard is gone afterwards: keep what each call named.
        links.SetDensoTarget = [targets](QWidget *t) {
            // A null target is recorded too, as "null", so a test can see that the densitometer
            // was released after the wizard.
            if (targets)
                targets->append(t ? QString::fromLatin1(t->metaObject()->className()) : QStringLiteral("null"));
        };
        links.DataStored = [stored](int level) { if (stored) stored->append(level); };
        return VKRunDailyTest(nullptr, m_nav.get(), links);
    }

private slots:
    void initTestCase()
    {
        // The home is switched before the module starts, so that the module opens its data there
        // and not in the user's own home.
        QVERIFY(UseTemporaryHome(m_home));
        QlRunModuleOnFakeHost(VarmeltContext);
        AnswerNextModalOf(m_modalTimer, m_onModal);
    }

    void init()
    {
        // Released before its tables are emptied, so no test starts with records of the previous
        // one.
        m_nav.reset();
        for (const char *table : {"mag", "maanl", "maem", "man", "mad", "maw", "fvcomb", "fvgroup"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // New daily tests take their IDs from these counters, which is why the tests expect an ID
        // of 5000 or more, well clear of the seeded IDs.
        exec(QStringLiteral("update manum set ntdid=5000, ntwid=5000"));
        ResetFakeHost();
        FVLoaded = true;
        // Drops an action left by the previous test, whose captured locals no longer exist.
        m_onModal = nullptr;
    }

    void cleanupTestCase()
    {
        // The records go first, while the module they belong to is still running.
        m_nav.reset();
        QlStopModuleOnFakeHost(VarmeltContext);
    }

    void processorsAndTranslatedCaptions()
    {
        seed(0);
        auto w = wizard();
        w->show();
        QCOMPARE(w->ListBox1->count(), 2);
        QCOMPARE(w->ListBox1->item(0)->text(), QStringLiteral("EM A"));
        QCOMPARE(w->SelectedProcessor()->ID(), 51);   // the unit's standard processor
        QCOMPARE(w->windowTitle(), LC->GetText(127));
        QCOMPARE(w->Button1->text(), QStringLiteral("Werte von Densitometer auslesen"));
        // The pair 140/141 is "Ja"/"Nein", in this order.
        QCOMPARE(w->RadioButton1->text(), QStringLiteral("Ja"));
        QCOMPARE(w->RadioButton2->text(), QStringLiteral("Nein"));
        QVERIFY(!w->Button4->isEnabled());
        QVERIFY(w->Button5->isHidden() && w->Button6->isHidden());

        // Without a choice there is no way past the first page.
        w->ListBox1->clearSelection();
        // Clearing the selection can leave a current row behind, so both are reset to get a list
        // without any choice.
        w->ListBox1->setCurrentRow(-1);
        QVERIFY(!w->Button2->isEnabled());
        // Calls the handler directly, past the disabled button: the handler itself has to refuse
        // to leave page 0.
        w->Button2Click();
        QCOMPARE(w->PageIndex(), 0);

        // The picture is taken only if the environment variable names a directory; a normal run
        // skips this block.
        const QByteArray shots = qgetenv("QL_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            // Restores the choice removed above, without which the wizard would stay on its first
            // page.
            w->ListBox1->setCurrentRow(1);
            QlMammoGoTo(*w, 1);
            QCoreApplication::processEvents();
            QVERIFY(w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/vkdailywizard.png")));
        }
    }

    // Tab goes along the buttons as they stand, whatever order they were
    // made in.
    void tabFollowsTheButtonRow()
    {
        seed(0);
        auto w = wizard();
        // The buttons are passed in a different order from the expected one, so the result can't
        // come from the order of the arguments.
        QCOMPARE(TabOrderAmong({w->Button6, w->Button2, w->Button3, w->Button4, w->Button5}),
                 (QStringList{"Button6", "Button4", "Button2", "Button5", "Button3"}));
    }

    // On the artefact page Tab leaves the description for the buttons, "<<
    // Zurück" first, and types nothing into it.
    void tabLeavesTheArtefactText()
    {
        seed(0);
        auto w = wizard();
        w->ListBox1->setCurrentRow(1);
        QlMammoGoTo(*w, 6);
        // Chooses "Ja" first, because the description box follows the radio buttons.
        w->RadioButton1->setChecked(true);
        w->Memo1->setFocus();
        // Asks the wizard for its focus widget, not the application, so the check works although
        // the window is never shown or activated.
        QCOMPARE(w->focusWidget(), w->Memo1);
        QTest::keyClick(w->Memo1, Qt::Key_Tab);
        // A plain text edit inserts a tab character by default; the empty text proves that the key
        // only moved the focus.
        QCOMPARE(w->Memo1->toPlainText(), QString());
        QCOMPARE(w->focusWidget(), w->Button4);
        QTest::keyClick(w->Button4, Qt::Key_Tab);
        QCOMPARE(w->focusWidget(), w->Button2);
    }

    void lastPageNamesTheButtons_data() { QlMammoWizardLanguageRows(); }

    void lastPageNamesTheButtons()
    {
        QFETCH(int, language);
        LC->SetLanguage(language);
        // The language is global. The guard puts it back to 1 even when a failed check leaves the
        // function early.
        const auto restore = qScopeGuard([] { LC->SetLanguage(1); });
        seed(0);
        QlMammoCheckLastPageNamesTheButtons(*wizard());
    }

    void pageOrder_data() { QlMammoDailyPageOrderRows(); }

    // The factory itself is passed on, not a finished wizard, since the row decides how the unit
    // is seeded.
    void pageOrder() { QlMammoCheckDailyPageOrder(makeWizard()); }

    void linkCheckBox_data() { QlMammoHandOverRows(); }

    void linkCheckBox()
    {
        QFETCH(bool, shown);
        const auto w = QlMammoCheckHandOverBox(makeWizard());
        // A failed check inside the helper returns from the helper only, so w may be unusable
        // here. The text in brackets is the seeded group name and the name of combination 7.
        if (!QTest::currentTestFailed() && shown)
            QVERIFY(w->CheckBox1->text().endsWith(QStringLiteral(" (Quillane: Kombi)")));
    }

    // The temporary wizard lives until the end of this full expression, so the reference stays
    // valid for the whole check. The one-line tests below rely on the same rule.
    void densoFramesFollowThePage() { QlMammoCheckDailyFrames(*makeWizard()(0, true)); }

    void readButtonAsksTwiceOneSecondApart() { QlMammoCheckReadButton(*makeWizard()(0, true)); }

    void memoFollowsRadioButtons() { QlMammoCheckMemoFollowsRadioButtons(*makeWizard()(0, true)); }

    // The mAs box, typed and pasted: what it shows is what the test stores,
    // by the program language whatever the machine's locale.
    void measureBox_data() { AddMeasureBoxRows("7,5", 7.5); }

    void measureBox()
    {
        QFETCH(QString, machine);
        // Machine locale and program language are set before the wizard is built, so that its
        // boxes are filled under them.
        UseLanguageOnMachine(machine, QStringLiteral("de"));
        seed(0);
        auto w = wizard();
        // The callback stores the test and reads the value back through a new TVKNav, so the
        // comparison covers the database and not just the box.
        QlMammoCheckDailyMeasureBox(*w, [&w] {
            w->StoreTest(35.5);
            return TVKNav(QStringLiteral("QuilDB")).DailyRec()->mAs();
        });
    }

    // The correction step takes -4 to +4 only; a text on its way to one
    // stores the last step the box held.
    void correctionStep_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        QTest::newRow("typed -3") << false << "-3" << "-3" << -3;
        QTest::newRow("typed -5") << false << "-5" << "-5" << 0;
        // An out-of-range step stays visible as entered, but 0 is stored, the step from before the
        // input.
        QTest::newRow("pasted -5") << true << "-5" << "-5" << 0;
        QTest::newRow("pasted abc") << true << "abc" << "abc" << 0;
        QTest::newRow("typed 2,00") << false << "2,00" << "2,00" << 0;
        QTest::newRow("typed 2") << false << "2" << "2" << 2;
        // The pasted point turns into the German comma, and the fraction is not taken as a step.
        QTest::newRow("pasted 0.25") << true << "0.25" << "0,25" << 0;
    }

    void correctionStep()
    {
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        UseLanguageOnMachine(QStringLiteral("C"), QStringLiteral("de"));
        seed(0);
        auto w = wizard();
        // Leaves the first page, which works without a click in the list because processor 51 is
        // preselected.
        w->Button2Click();
        TypeOrPaste(w->KorrStufeEdit, input, paste);
        QCOMPARE(w->KorrStufeEdit->text(), shown);
        w->StoreTest(35.5);
        QCOMPARE(TVKNav(QStringLiteral("QuilDB")).DailyRec()->KorrStufe(), stored);
    }

    void typedKeysAreFiltered() { QlMammoCheckDailyKeyFilters(*makeWizard()(0, true)); }

    void storesWhatThePagesShow_data()
    {
        // The two flags together cover both end buttons and both states of the film module in two
        // rows.
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("weekly");
        QTest::newRow("save, film module loaded") << true << false;
        QTest::newRow("weekly button, no film module") << false << true;
    }

    void storesWhatThePagesShow()
    {
        QFETCH(bool, loaded);
        QFETCH(bool, weekly);
        seed(1);   // the aluminium wedge is skipped
        FVLoaded = loaded;
        QStringList targets;
        QList<int> stored;
        const int result = run(
            [weekly](TVKDailyWizard *w) {
                w->Button2Click();
                QlPostDenso(w, QlDensoStripFrame(25));
                // Sent after the strip, so its 0,19 replaces the value of step 0: the stored steps
                // start with 19 and go on with 25.
                QlPostDenso(w, QlDensoFrame(QStringLiteral("<10K(#03:0,19)")));
                // The pattern without digits counts as no value and is stored as -1, while the
                // neighbouring steps keep theirs.
                w->StepEdit[3]->setText(QStringLiteral("*,**"));
                QlMammoGoTo(*w, 3);
                // Densities are stored in hundredths, so 1,29 comes back as 129.
                w->DensityEdit1->setText(QStringLiteral("1,29"));
                // A lone minus sign is an unfinished step, so the stored step is 0.
                w->KorrStufeEdit->setText(QStringLiteral("-"));
                QlMammoGoTo(*w, 5);
                w->Edit1->setText(QStringLiteral("63,5"));
                w->Edit2->setText(QStringLiteral("28 kV"));
                // Goes from page 5 to the artefact page, where the next two lines enter the
                // description; the second call leads to the last page with its save buttons.
                w->Button2Click();
                w->RadioButton1->setChecked(true);
                w->Memo1->setPlainText(QStringLiteral("Staub"));
                w->Button2Click();
                (weekly ? w->Button6 : w->Button5)->click();
            },
            &targets, &stored);
        QCOMPARE(result, weekly ? TVKDailyWizard::mrWeekly : int(QDialog::Accepted));
        // The wizard is the densitometer target while it is open, and null follows once it is
        // done.
        QCOMPARE(targets, QStringList({QStringLiteral("Varm::TVKDailyWizard"), QStringLiteral("null")}));
        QCOMPARE(stored, QList<int>{dlDaily});

        TVKNav check(QStringLiteral("QuilDB"));
        const TVKDaily *d = check.DailyRec();
        QVERIFY(d->ID() >= 5000);
        QCOMPARE(d->ParentID(), 100);
        QCOMPARE(d->EntwMasch(), 51);
        QCOMPARE(QlTDateTime::toDate(d->Date()), QDate::currentDate());
        QCOMPARE(d->OD(), 129);
        QCOMPARE(d->KorrStufe(), 0);
        QCOMPARE(d->mAs(), 63.5);
        QCOMPARE(d->Temp(), 35.5);
        QCOMPARE(d->Conditions(), QStringLiteral("28 kV"));
        QCOMPARE(d->FVSteps().GetSteps(0), 19);
        QCOMPARE(d->FVSteps().GetSteps(1), 25);
        QCOMPARE(d->FVSteps().GetSteps(3), -1);
        QCOMPARE(d->FVSteps().GetSteps(21), 225);
        // With MaTaeglich 1 the wedge page never comes up, so all ten of its steps stay without a
        // value.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(d->AlSteps().GetSteps(i), -1);
        QCOMPARE(d->Artefakte(), QStringList{QStringLiteral("Staub")});

        // The film module gets a measurement only when it is loaded. The record is stored in both
        // cases, as the checks above show.
        QCOMPARE(filmMeasurements.size(), loaded ? 1 : 0);
        if (loaded) {
            // The 7 is the film configuration of processor 51, reached through MeFVConfID.
            QCOMPARE(filmMeasurements.at(0).CombID, 7);
            QCOMPARE(filmMeasurements.at(0).Date, d->Date());
            QCOMPARE(filmMeasurements.at(0).Steps[0], 19);
            QCOMPARE(filmMeasurements.at(0).Steps[3], -1);
            QCOMPARE(filmMeasurements.at(0).Steps[21], 225);
        }
    }

    // Every page passed without a value: the OD at the reference point is
    // stored as no value, not as a density of 0,00.
    void skippedValuesAreNoValue()
    {
        seed(0);
        QCOMPARE(run([](TVKDailyWizard *w) {
                     QlMammoGoTo(*w, 7);
                     w->Button5->click();
                 }),
                 int(QDialog::Accepted));
        // Reads the raw column as well, so that -1 is proved to be in the table and not just
        // supplied by the record class on reading.
        QCOMPARE(Scalar(QStringLiteral("select MdOD from mad")).toInt(), -1);
        TVKNav check(QStringLiteral("QuilDB"));
        QCOMPARE(check.DailyRec()->OD(), -1);
        QCOMPARE(check.DailyRec()->FVSteps().GetSteps(0), -1);
    }

    void cancelStoresNothingAndSecondTestIsRefused()
    {
        seed(0);
        QCOMPARE(run([](TVKDailyWizard *w) { w->Button3->click(); }), int(QDialog::Rejected));
        QCOMPARE(Scalar(QStringLiteral("select count(*) from mad")).toInt(), 0);

        QCOMPARE(run([](TVKDailyWizard *w) {
                     w->Button2Click();
                     w->Memo1->setPlainText(QString());
                     // Jumps straight to the last page, past the pages in between, so only their
                     // initial contents are stored.
                     w->Notebook1->setCurrentIndex(7);
                     w->Button5->click();
                 }),
                 int(QDialog::Accepted));
        QCOMPARE(Scalar(QStringLiteral("select count(*) from mad")).toInt(), 1);
        QVERIFY(Scalar(QStringLiteral("select MdArtefakte from mad")).toString().isEmpty());

        // Today's test exists now, so the third run has to be refused before a wizard opens. If
        // one opened all the same, the action would set the flag and close it.
        bool opened = false;
        QCOMPARE(run([&opened](TVKDailyWizard *w) { opened = true; w->reject(); }), int(QDialog::Rejected));
        QVERIFY(!opened);
        QCOMPARE(shownMessages.size(), 1);
        // The refusal ends with the date of the existing test, so only the end of the message is
        // compared.
        QVERIFY(shownMessages.at(0).endsWith(QlDateText(QDate::currentDate())
                                             + QStringLiteral(".")));
        QCOMPARE(Scalar(QStringLiteral("select count(*) from mad")).toInt(), 1);
        // The unused action still refers to the local variable opened and must not outlive this
        // function.
        m_onModal = nullptr;
    }
};

QTEST_MAIN(TestVKDailyWizard)
#include "tst_vkdailywizard.moc"
