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

#include "denso.h"
#include "normeltglobals.h"
#include "nvdailywizard.h"
#include "nvnav.h"
#include "nvweeklywizard.h"
#include "qlnumberinput.h"
#include "qlcp1252.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qltestsupport.h"
#include "qltestwidgets.h"

using namespace Norv;

// The DIN module's daily and weekly test wizards on their own: their pages
// and buttons, the densitometer requests and frames, the take-over from the
// daily test, and what each writes into a new test.

namespace {

struct Sent
{
    int32_t target;
    intptr_t code;
    intptr_t param;
};
QList<Sent> sent;
QList<TAddActDataRec> filmRecords;

int32_t FakeSend(int32_t, int32_t target, intptr_t code, intptr_t param, intptr_t *result)
{
    sent.append({target, code, param});
    if (target == 1 && code == MM_ADD_FILM_MEASUREMENT)
        filmRecords.append(*reinterpret_cast<const TAddActDataRec *>(param));
    *result = code == HM_GET_LANGUAGE ? 1 : 0;
    return MOD_SEND_NO_TARGET;
}

bool hostGot(intptr_t code, intptr_t param)
{
    for (const Sent &s : std::as_const(sent))
        if (s.target == 0 && s.code == code && s.param == param)
            return true;
    return false;
}

// A densitometer frame with its checksum: the byte sum from "<" through ")".
QByteArray frame(const QString &body)
{
    int sum = 0;
    for (const char byte : QlCp1252::fromUnicode(body))
        sum += uchar(byte);
    return TDenso::ToWire(body + QStringLiteral("%1>").arg(sum % 256, 3, 10, QLatin1Char('0')));
}

// A strip of first, first + 0,10, ... for steps 1..21.
QByteArray stepsFrame(int first)
{
    QString data;
    for (int i = 1; i <= 21; ++i) {
        const int v = first + 10 * (i - 1);
        data += QStringLiteral("#%1:%2.%3").arg(i, 2, 10, QLatin1Char('0')).arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
    }
    return frame(QStringLiteral("<10D(") + data + QLatin1Char(')'));
}

void post(QWidget *to, const QByteArray &wire)
{
    TQlMessageEvent event(WM_DENSO, 0, 0, wire);
    QCoreApplication::sendEvent(to, &event);
}

double today()
{
    return QlTDateTime::fromDate(QDate::currentDate());
}

} // namespace

class TestNvWizards : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<TNorvNav> m_nav;

    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    // Unit 11 with processors "EM A" (50, not linked) and "EM B" (51, linked
    // to film configuration 7, the unit's standard) and reference 101.
    void seed(int taeglich)
    {
        exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'G', 0)"));
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaStdEntw, DaTaeglich, DaDeleted) values "
                            "(11, 1, 'Anlage', 51, %1, 0)")
                 .arg(taeglich));
        exec(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeFVConfID, DeDeleted) values "
                            "(50, 11, 'EM A', NULL, 0), (51, 11, 'EM B', 7, 0)"));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName) values (1, 'Quillane')"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName) values (7, 1, 'Kombi')"));
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnDeleted) values (101, 11, %1, 0)")
                 .arg(QlTDateTime::fromDate(QDate(2025, 6, 1))));
        m_nav = std::make_unique<TNorvNav>(QStringLiteral("QuilDB"));
    }

    std::unique_ptr<TNorvDailyWizard> daily()
    {
        auto w = std::make_unique<TNorvDailyWizard>(nullptr);
        w->Nav = m_nav.get();
        w->FillProcessors();
        return w;
    }

    static void goTo(TNorvDailyWizard &w, int page)
    {
        while (w.PageIndex() < page)
            w.Button2Click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_home));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        msgQueue = SenderToken(ModuleID);
        QlHostApp::ModManSendMessage = &FakeSend;
        LC = new TLangCache(ModuleID, QStringLiteral("QuilDB"));
        LC->SetLanguage(1);
    }

    void init()
    {
        m_nav.reset();
        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem", "fvcomb", "fvgroup"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec(QStringLiteral("update dinum set ntdid=5000, ntwid=6000"));
        sent.clear();
        filmRecords.clear();
        FVLoaded = true;
    }

    void cleanupTestCase()
    {
        m_nav.reset();
        delete LC;
        LC = nullptr;
        QlHostApp::ModManSendMessage = nullptr;
        QlDatabase::closeAll();
    }

    void dailyPagesAndTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("cassette");
        QTest::newRow("German") << 1 << QStringLiteral("Tägliche Prüfung") << QStringLiteral("Weiter >>")
                                << QStringLiteral("Nr. der Kassette:");
        QTest::newRow("English") << 2 << QStringLiteral("Daily test") << QStringLiteral("Next >>")
                                 << QStringLiteral("cassette no.:");
    }

    void dailyPagesAndTexts()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, next);
        QFETCH(QString, cassette);
        LC->SetLanguage(language);
        seed(0);
        auto w = daily();
        w->show();
        LC->SetLanguage(1);
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->Button2->text(), next);
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label9"))->text(), cassette);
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
        w->Button2Click();
        QCOMPARE(w->PageIndex(), 0);
    }

    void dailyPageOrder_data()
    {
        QTest::addColumn<int>("taeglich");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("contrast steps measured") << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("contrast steps not daily") << 1 << QList<int>{1, 2, 3, 5, 6, 7};
    }

    void dailyPageOrder()
    {
        QFETCH(int, taeglich);
        QFETCH(QList<int>, pages);
        seed(taeglich);
        auto w = daily();
        for (int expected : pages) {
            w->Button2Click();
            QCOMPARE(w->PageIndex(), expected);
            QCOMPARE(w->Button2->isVisibleTo(w.get()), expected < 7);
            QCOMPARE(w->Button3->isVisibleTo(w.get()), expected < 7);
            QCOMPARE(w->Button4->isVisibleTo(w.get()), expected < 7);
            QCOMPARE(w->Button5->isVisibleTo(w.get()), expected == 7);
            QCOMPARE(w->Button6->isVisibleTo(w.get()), expected == 7);
        }
        // Back is always one page, also onto a skipped one.
        w->Notebook1->setCurrentIndex(5);
        w->Button4Click();
        QCOMPARE(w->PageIndex(), 4);
    }

    void handOverBox_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("shown");
        QTest::newRow("linked processor") << true << 1 << true;
        QTest::newRow("film module not loaded") << false << 1 << false;
        QTest::newRow("processor not linked") << true << 0 << false;
    }

    void handOverBox()
    {
        QFETCH(bool, loaded);
        QFETCH(int, row);
        QFETCH(bool, shown);
        seed(0);
        FVLoaded = loaded;
        auto w = daily();
        w->ListBox1->setCurrentRow(row);
        w->Button2Click();
        QCOMPARE(w->CheckBox1->isVisibleTo(w.get()), shown);
        QCOMPARE(w->CheckBox1->isChecked(), shown);
        if (shown) {
            QVERIFY2(w->CheckBox1->text().startsWith(LC->GetText(480) + QStringLiteral(" (")),
                     qPrintable(w->CheckBox1->text()));
            QVERIFY(w->CheckBox1->text().contains(QStringLiteral("Kombi")));
        }
    }

    void dailyFramesFollowThePage()
    {
        seed(0);
        auto w = daily();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        // A strip on another page changes nothing.
        goTo(*w, 3);
        post(w.get(), stepsFrame(25));
        QCOMPARE(w->StepEdit[1]->text(), QStringLiteral("*,**"));

        w->Notebook1->setCurrentIndex(1);
        post(w.get(), stepsFrame(25));
        post(w.get(), frame(QStringLiteral("<10K(#03:0,19)")));
        QCOMPARE(w->StepEdit[0]->text(), QStringLiteral("0,19"));
        QCOMPARE(w->StepEdit[1]->text(), QStringLiteral("0,25"));
        QCOMPARE(w->StepEdit[21]->text(), QStringLiteral("2,25"));

        // The zeroing page shows the single reading and nothing else.
        w->Notebook1->setCurrentIndex(2);
        post(w.get(), frame(QStringLiteral("<10M(0.0312)")));
        QCOMPARE(w->Label5->text(), QStringLiteral("0,03"));
        QCOMPARE(w->DensityEdit1->text(), QStringLiteral("*,**"));

        // A reading fills the focused density edit and moves on.
        w->Notebook1->setCurrentIndex(3);
        w->DensityEdit1->setFocus();
        post(w.get(), frame(QStringLiteral("<10M(1.4567)")));
        QCOMPARE(w->DensityEdit1->text(), QStringLiteral("1,45"));
        QCOMPARE(w->focusWidget(), w->KorrStufeEdit);
        // Not a density edit: the reading is dropped.
        post(w.get(), frame(QStringLiteral("<10M(2.00)")));
        QCOMPARE(w->KorrStufeEdit->text(), QStringLiteral("0"));

        // The contrast steps; from the last one the focus goes to "Weiter".
        w->Notebook1->setCurrentIndex(4);
        w->K10Edit[2]->setFocus();
        post(w.get(), frame(QStringLiteral("<10M(1.80)")));
        QCOMPARE(w->K10Edit[2]->text(), QStringLiteral("1,80"));
        QCOMPARE(w->focusWidget(), w->Button2);

        // From the last step the focus skips the read button to "Weiter".
        w->Notebook1->setCurrentIndex(1);
        w->StepEdit[21]->setFocus();
        post(w.get(), frame(QStringLiteral("<10M(3.10)")));
        QCOMPARE(w->StepEdit[21]->text(), QStringLiteral("3,10"));
        QCOMPARE(w->focusWidget(), w->Button2);

        // A reply without a reading leaves the value as it is (never 0,00),
        // and a frame with a bad checksum is ignored.
        w->StepEdit[5]->setFocus();
        post(w.get(), frame(QStringLiteral("<10M(-.--)")));
        QCOMPARE(w->StepEdit[5]->text(), QStringLiteral("0,65"));
        QCOMPARE(w->focusWidget(), w->StepEdit[5]);
        post(w.get(), TDenso::ToWire(QStringLiteral("<10M(1.23)254>")));
        QCOMPARE(w->StepEdit[5]->text(), QStringLiteral("0,65"));
        w->Notebook1->setCurrentIndex(2);
        post(w.get(), frame(QStringLiteral("<10M(-.--)")));
        QCOMPARE(w->Label5->text(), QStringLiteral("-,--"));
    }

    void dailyReadButtonAsksTwiceOneSecondApart()
    {
        seed(0);
        auto w = daily();
        w->Button1->click();
        QVERIFY(hostGot(HM_DENSO_COMMAND, 0));
        QVERIFY(!hostGot(HM_DENSO_COMMAND, 1));
        // The second command waits on a one-second timer, not on the clock.
        auto *wait = w->findChild<QTimer *>(QStringLiteral("baseRequestTimer"));
        QVERIFY(wait);
        QVERIFY(wait->isActive() && wait->isSingleShot());
        QCOMPARE(wait->interval(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(hostGot(HM_DENSO_COMMAND, 1), 5000);
        QVERIFY(!hostGot(HM_DENSO_COMMAND, 2));
        w->WertvonScannereinlesen1->trigger();
        QVERIFY(hostGot(HM_DENSO_COMMAND, 2));
    }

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
        w->Button2Click();
        post(w.get(), stepsFrame(25));
        post(w.get(), frame(QStringLiteral("<10K(#03:0,19)")));
        w->StepEdit[3]->setText(QStringLiteral("*,**"));
        goTo(*w, 3);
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
        QCOMPARE(d->Artefakte(), artefacts ? QStringList({QStringLiteral("Staub"), QStringLiteral("Kratzer")})
                                           : QStringList());

        QCOMPARE(filmRecords.size(), loaded ? 1 : 0);
        if (loaded) {
            QCOMPARE(filmRecords.at(0).CombID, 7);
            QCOMPARE(filmRecords.at(0).Date, d->Date());
            QCOMPARE(filmRecords.at(0).Steps[0], 19);
            QCOMPARE(filmRecords.at(0).Steps[3], -1);
            QCOMPARE(filmRecords.at(0).Steps[21], 225);
        }
    }

    void dailyHandOverUncheckedSendsNothing()
    {
        seed(0);
        auto w = daily();
        w->Button2Click();
        QVERIFY(w->CheckBox1->isChecked());
        w->CheckBox1->setChecked(false);
        w->StoreTest();
        QVERIFY(filmRecords.isEmpty());
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from did")).toInt(), 1);
    }

    void dailyKeyFilters()
    {
        seed(0);
        auto w = daily();
        // No key is dropped: a text that is no value stays as typed, marked
        // with its reason in the wizard's status line.
        w->Edit1->clear();
        QTest::keyClicks(w->Edit1, QStringLiteral("1x2,5,0"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("1x2,5,0"));
        QVERIFY(w->Edit1->property("qlRefused").toBool());
        QStatusBar *bar = QlInputStatusBar(w->Edit1, false);
        QVERIFY(bar);
        QCOMPARE(bar->currentMessage(), w->Edit1->toolTip());
        w->KorrStufeEdit->clear();
        QTest::keyClicks(w->KorrStufeEdit, QStringLiteral("-a2"));
        QCOMPARE(w->KorrStufeEdit->text(), QStringLiteral("-a2"));
        QVERIFY(w->KorrStufeEdit->property("qlRefused").toBool());
        QTest::keyClick(w->KorrStufeEdit, Qt::Key_Backspace);
        QTest::keyClick(w->KorrStufeEdit, Qt::Key_Backspace);
        QTest::keyClick(w->KorrStufeEdit, Qt::Key_2);
        QCOMPARE(w->KorrStufeEdit->text(), QStringLiteral("-2"));
        QVERIFY(!w->KorrStufeEdit->property("qlRefused").toBool());
    }

    // The daily test's mAs box, typed and pasted: what it shows is what the
    // test stores, by the program language whatever the machine's locale.
    void dailyMeasureBox_data() { AddMeasureBoxRows("7,5", 7.5); }

    void dailyMeasureBox()
    {
        QFETCH(QString, machine);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        UseLanguageOnMachine(machine, QStringLiteral("de"));
        seed(0);
        auto w = daily();
        w->Button2Click();
        w->Edit1->setText(QStringLiteral("7,5"));
        TypeOrPaste(w->Edit1, input, paste);
        QCOMPARE(w->Edit1->text(), shown);
        w->StoreTest();
        QCOMPARE(TNorvNav(QStringLiteral("QuilDB")).DailyRec()->mAs(), stored);
    }

    // The other number boxes of both wizards: each takes only what its
    // column keeps and the test's rules allow (correction step -4 to +4,
    // densities 0 to 327,67, counts 0 or more), and keeps its number else.
    void numberBoxes_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");   // hundredths of a density, else the number; -1 none
        for (const char *machine : {"C", "de_DE"}) {
            auto row = [machine](const char *box, bool paste, const char *input, const char *shown, int stored) {
                QTest::addRow("%s, %s %s \"%s\"", machine, box, paste ? "pasted" : "typed", input)
                    << QString::fromLatin1(machine) << QString::fromLatin1(box) << paste << QString::fromLatin1(input)
                    << QString::fromLatin1(shown) << stored;
            };
            // Daily: the correction step holds "0", the OD no value ("*,**").
            row("KorrStufeEdit", false, "-3", "-3", -3);
            // No value of the box: shown as it came, the box keeps its value.
            row("KorrStufeEdit", false, "-5", "-5", 0);
            row("KorrStufeEdit", true, "-5", "-5", 0);
            row("KorrStufeEdit", true, "abc", "abc", 0);
            row("KorrStufeEdit", false, "2,00", "2,00", 0);
            row("DensityEdit1", false, "1.5", "1,5", 150);
            row("DensityEdit1", false, "327,68", "327,68", -1);
            row("DensityEdit1", true, "-5", "-5", -1);
            row("DensityEdit1", true, "12abc", "12abc", -1);
            row("DensityEdit1", true, "1e308", "1e308", -1);
            row("DensityEdit1", true, "", "", -1);
            // Weekly: the resolution holds "7", the mAs "7,5".
            row("zWOSEdit", false, "-5", "-5", 7);
            row("zWOSEdit", false, "12abc", "12abc", 7);
            row("zWOSEdit", false, "12,5", "12,5", 7);
            row("zWOSEdit", false, "12", "12", 12);
            row("zWOSEdit", true, "abc", "abc", 7);
            row("zWOSEdit", true, "", "", -1);
            row("zWOSEdit", true, "99999999999", "99999999999", 7);
            row("zWmAsEdit", true, "-5", "-5", 750);
            row("zWmAsEdit", false, "0.25", "0,25", 25);
            row("zWmAsEdit", true, "1e308", "1e308", 750);
        }
    }

    void numberBoxes()
    {
        QFETCH(QString, machine);
        QFETCH(QString, box);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        UseLanguageOnMachine(machine, QStringLiteral("de"));
        seed(0);
        if (!box.startsWith(QLatin1Char('z'))) {
            auto w = daily();
            w->Button2Click();
            auto *edit = w->findChild<QLineEdit *>(box);
            QVERIFY(edit);
            TypeOrPaste(edit, input, paste);
            QCOMPARE(edit->text(), shown);
            w->StoreTest();
            TNorvNav check(QStringLiteral("QuilDB"));
            QCOMPARE(box == QLatin1String("KorrStufeEdit") ? check.DailyRec()->KorrStufe() : check.DailyRec()->OD(),
                     stored);
            return;
        }
        TNorvWeeklyWizard w(nullptr);
        w.NomID = 101;
        w.zWOSEdit->setText(QStringLiteral("7"));
        w.zWmAsEdit->setText(QStringLiteral("7,5"));
        auto *edit = w.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        TypeOrPaste(edit, input, paste);
        QCOMPARE(edit->text(), shown);
        w.StoreTest(m_nav.get());
        TNorvNav check(QStringLiteral("QuilDB"));
        QCOMPARE(box == QLatin1String("zWOSEdit") ? check.WeeklyRec()->OrtsAuflSenk()
                                                  : int(std::lround(check.WeeklyRec()->mAs() * 100)),
                 stored);
    }

    void memoFollowsRadioButtons()
    {
        seed(0);
        auto w = daily();
        QVERIFY(!w->Memo1->isEnabled());
        w->RadioButton1->setChecked(true);
        QVERIFY(w->Memo1->isEnabled());
        w->Memo1->setPlainText(QStringLiteral("Kratzer"));
        QVERIFY(w->RadioButton1->isChecked());
        w->Memo1->clear();
        QVERIFY(w->RadioButton2->isChecked());
        QVERIFY(!w->Memo1->isEnabled());
    }

    void weeklyPagesAndFrames()
    {
        seed(0);
        TNorvWeeklyWizard w(nullptr);
        w.NomID = 101;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Wöchentliche Prüfung"));
        QCOMPARE(w.Notebook1->count(), 4);
        QCOMPARE(w.focusWidget(), w.zWOSEdit);
        QVERIFY(!w.Button4->isEnabled());
        QVERIFY(w.Button5->isHidden());
        // A strip is not the weekly test's.
        w.Button2Click();
        w.zK10Edit[0]->setFocus();
        post(&w, stepsFrame(25));
        QCOMPARE(w.zK10Edit[0]->text(), QStringLiteral("*,**"));
        post(&w, frame(QStringLiteral("<10M(0.81)")));
        QCOMPARE(w.zK10Edit[0]->text(), QStringLiteral("0,81"));
        QCOMPARE(w.focusWidget(), w.zK10Edit[1]);
        post(&w, frame(QStringLiteral("<10M(-.--)")));
        QCOMPARE(w.zK10Edit[1]->text(), QStringLiteral("*,**"));
        QCOMPARE(w.focusWidget(), w.zK10Edit[1]);
        w.Button2Click();
        w.Button2Click();
        QCOMPARE(w.PageIndex(), 3);
        QVERIFY(w.Button5->isVisibleTo(&w));
        QVERIFY(!w.Button2->isVisibleTo(&w));
        QVERIFY(w.Button4->isEnabled());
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

        QByteArray al = QlInt16Bytes({52, 98, 141, -1});
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdOD, DdmAs, DdAlSteps, DdDeleted) "
                            "values (900, 101, 51, %1, 138, 6350, x'%2', 0)")
                 .arg(today() + 0.3)
                 .arg(QString::fromLatin1(al.toHex())));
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

QTEST_MAIN(TestNvWizards)
#include "tst_nvwizards.moc"
