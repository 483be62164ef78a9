// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotestwizard.h"

#include "denso.h"
#include "qlmodulemsg.h"
#include "qlnumberinput.h"
#include "qltestdenso.h"
#include "qltestfakehost.h"
#include "qltestwidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

// Drives the daily and weekly wizards by pressing their buttons, filling boxes and posting
// instrument frames, then compares what the widgets show. The row functions declare columns that a
// matching check fetches by name and type, so a test's data slot must have run them before the
// check. A failed QCOMPARE or QVERIFY returns only from the function it stands in: the rest of
// that check is skipped, but the calling test runs on. The order of steps inside a check matters,
// because later steps build on the page, focus and values left by earlier ones.
void QlMammoGoTo(TQlMammoWizard &w, int page)
{
    // The index is read again after each press, since one press can skip a page: with the contrast
    // page left out, asking for 4 ends on 5. A wizard already past `page` stays where it is.
    while (w.PageIndex() < page)
        w.Button2Click();
}

void QlMammoDailyPageOrderRows()
{
    QTest::addColumn<int>("taeglich");
    QTest::addColumn<QList<int>>("pages");
    // Page 0 is not listed because the check presses the button before its first comparison. The
    // two rows differ only in page 4.
    QTest::newRow("contrast measured daily") << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("contrast not measured daily") << 1 << QList<int>{1, 2, 3, 5, 6, 7};
}

void QlMammoWizardLanguageRows()
{
    QTest::addColumn<int>("language");
    QTest::newRow("German") << 1;
    QTest::newRow("English") << 2;
}

void QlMammoCheckLastPageNamesTheButtons(TQlMammoDailyWizard &w)
{
    w.show();
    QlMammoGoTo(w, 7);
    QCOMPARE(w.PageIndex(), 7);
    QLabel *text = nullptr;
    // The label is found by its tag, not its wording, so the search works in either language. With
    // no match the pointer stays null and the check stops before using it.
    for (QLabel *label : w.Notebook1->currentWidget()->findChildren<QLabel *>())
        if (label->property("tag").toInt() == 142)
            text = label;
    QVERIFY(text);
    for (const QPushButton *button : {w.Button5, w.Button6}) {
        QVERIFY(button->isVisibleTo(&w));
        // The ampersand marks the shortcut key in a button's caption and is not part of the word a
        // user reads, so it is taken out before the quoted caption is looked for.
        const QString quoted = u'"' + button->text().remove(u'&') + u'"';
        QVERIFY2(text->text().contains(quoted), qPrintable(text->text() + QStringLiteral(" | ") + quoted));
    }
}

void QlMammoHandOverRows()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("shown");
    QTest::newRow("linked processor") << true << 1 << true;
    // This row and the next each change one condition of the first row, so a wrong result points
    // at that condition.
    QTest::newRow("film module not loaded") << false << 1 << false;
    QTest::newRow("processor not linked") << true << 0 << false;
}

void QlMammoCheckDailyPageOrder(const TQlMakeDailyWizard &make)
{
    QFETCH(int, taeglich);
    QFETCH(QList<int>, pages);
    const std::unique_ptr<TQlMammoDailyWizard> wizard = make(taeglich, true);
    TQlMammoDailyWizard &w = *wizard;
    for (int expected : pages) {
        w.Button2Click();
        QCOMPARE(w.PageIndex(), expected);
        // isVisibleTo asks whether the button would show if the wizard did, so this works on a
        // wizard that was never shown.
        QCOMPARE(w.Button2->isVisibleTo(&w), expected < 7);
        QCOMPARE(w.Button3->isVisibleTo(&w), expected < 7);
        QCOMPARE(w.Button4->isVisibleTo(&w), expected < 7);
        QCOMPARE(w.Button5->isVisibleTo(&w), expected == 7);
        QCOMPARE(w.Button6->isVisibleTo(&w), expected == 7);
    }
    // The jump to page 5 sets the same start for both rows. Going back must reach 4 even in the
    // row whose way forward went from 3 to 5.
    w.Notebook1->setCurrentIndex(5);
    w.Button4Click();
    QCOMPARE(w.PageIndex(), 4);
}

std::unique_ptr<TQlMammoDailyWizard> QlMammoCheckHandOverBox(const TQlMakeDailyWizard &make)
{
    QFETCH(bool, loaded);
    QFETCH(int, row);
    QFETCH(bool, shown);
    std::unique_ptr<TQlMammoDailyWizard> w = make(0, loaded);
    w->ListBox1->setCurrentRow(row);
    w->Button2Click();
    // QCOMPARE leaves its function with a plain return, which a function returning a pointer
    // cannot have. Inside the lambda a failure ends only the lambda, and the caller still gets a
    // valid wizard.
    [&] {
        QCOMPARE(w->CheckBox1->isVisibleTo(w.get()), shown);
        QCOMPARE(w->CheckBox1->isChecked(), shown);
    }();
    return w;
}

void QlMammoCheckDailyFrames(TQlMammoDailyWizard &w)
{
    w.show();
    // The focus checks below need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // A strip on another page changes nothing.
    QlMammoGoTo(w, 3);
    QlPostDenso(&w, QlDensoStripFrame(25));
    QCOMPARE(w.StepEdit[1]->text(), QStringLiteral("*,**"));

    w.Notebook1->setCurrentIndex(1);
    QlPostDenso(&w, QlDensoStripFrame(25));
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10K(#03:0,19)")));
    // The first step takes the base density's 0,19, while the later ones come from the strip: 0,25
    // at index 1 and 2,25 at index 21, which is 0,10 a step.
    QCOMPARE(w.StepEdit[0]->text(), QStringLiteral("0,19"));
    QCOMPARE(w.StepEdit[1]->text(), QStringLiteral("0,25"));
    QCOMPARE(w.StepEdit[21]->text(), QStringLiteral("2,25"));

    // The zeroing page shows the single reading and nothing else.
    w.Notebook1->setCurrentIndex(2);
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(0.0312)")));
    QCOMPARE(w.Label5->text(), QStringLiteral("0,03"));
    QCOMPARE(w.DensityEdit1->text(), QStringLiteral("*,**"));

    // A reading fills the focused density edit and moves on.
    w.Notebook1->setCurrentIndex(3);
    w.DensityEdit1->setFocus();
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(1.4567)")));
    // Further decimals are cut, not rounded: 1.4567 gives 1,45, where rounding would give 1,46.
    QCOMPARE(w.DensityEdit1->text(), QStringLiteral("1,45"));
    QCOMPARE(w.focusWidget(), w.KorrStufeEdit);
    // Not a density edit: the reading is dropped.
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(2.00)")));
    // The focus reached this box through the previous reading, so the second frame is aimed at it
    // without another setFocus.
    QCOMPARE(w.KorrStufeEdit->text(), QStringLiteral("0"));
    // A reading the box cannot hold (above 327,67) goes nowhere: the box
    // keeps showing what its field holds, and the focus stays.
    w.DensityEdit1->setFocus();
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(400.00)")));
    QCOMPARE(w.DensityEdit1->text(), QStringLiteral("1,45"));
    QCOMPARE(w.focusWidget(), w.DensityEdit1);

    // From the last step the focus skips the read button to "Weiter".
    w.Notebook1->setCurrentIndex(1);
    w.StepEdit[21]->setFocus();
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(3.10)")));
    QCOMPARE(w.StepEdit[21]->text(), QStringLiteral("3,10"));
    QCOMPARE(w.focusWidget(), w.Button2);

    // A reply without a reading leaves the value as it is (never 0,00) and
    // the focus where it is; a frame with a bad checksum is ignored.
    w.StepEdit[5]->setFocus();
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(-.--)")));
    // 0,65 is what the strip frame sent earlier on this page left at index 5, so these lines
    // depend on that frame.
    QCOMPARE(w.StepEdit[5]->text(), QStringLiteral("0,65"));
    QCOMPARE(w.focusWidget(), w.StepEdit[5]);
    // This text carries its own checksum digits and goes through ToWire directly, which is how a
    // wrong checksum gets onto the wire.
    QlPostDenso(&w, TDenso::ToWire(QStringLiteral("<10M(1.23)254>")));
    QCOMPARE(w.StepEdit[5]->text(), QStringLiteral("0,65"));
    w.Notebook1->setCurrentIndex(2);
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(-.--)")));
    QCOMPARE(w.Label5->text(), QStringLiteral("-,--"));
}

void QlMammoCheckReadButton(TQlMammoDailyWizard &w)
{
    w.Button1->click();
    QVERIFY(sentToHost(HM_DENSO_COMMAND, 0));
    // This must be checked before the event loop runs again, as the timer could otherwise have
    // sent the second command.
    QVERIFY(!sentToHost(HM_DENSO_COMMAND, 1));
    // The second command waits on a one-second timer, not on the clock.
    auto *wait = w.findChild<QTimer *>(QStringLiteral("baseRequestTimer"));
    QVERIFY(wait);
    QVERIFY(wait->isActive() && wait->isSingleShot());
    QCOMPARE(wait->interval(), 1000);
    // The waiting macro runs the event loop, which lets the timer fire. Five seconds is only the
    // upper bound; the wait ends as soon as the command is there.
    QTRY_VERIFY_WITH_TIMEOUT(sentToHost(HM_DENSO_COMMAND, 1), 5000);
    QVERIFY(!sentToHost(HM_DENSO_COMMAND, 2));
    w.WertvonScannereinlesen1->trigger();
    QVERIFY(sentToHost(HM_DENSO_COMMAND, 2));
}

void QlMammoCheckMemoFollowsRadioButtons(TQlMammoDailyWizard &w)
{
    QVERIFY(!w.Memo1->isEnabled());
    w.RadioButton1->setChecked(true);
    QVERIFY(w.Memo1->isEnabled());
    w.Memo1->setPlainText(QStringLiteral("Kratzer"));
    QVERIFY(w.RadioButton1->isChecked());
    // Emptying the text is enough to move the choice to the other radio button, and that in turn
    // closes the memo.
    w.Memo1->clear();
    QVERIFY(w.RadioButton2->isChecked());
    QVERIFY(!w.Memo1->isEnabled());
}

void QlMammoCheckDailyKeyFilters(TQlMammoDailyWizard &w)
{
    w.Edit1->clear();
    QTest::keyClicks(w.Edit1, QStringLiteral("1x2,5,0"));
    QCOMPARE(w.Edit1->text(), QStringLiteral("1x2,5,0"));
    QVERIFY(w.Edit1->property("qlRefused").toBool());
    QStatusBar *bar = QlInputStatusBar(w.Edit1, false);
    QVERIFY(bar);
    // Comparing the message with the tool tip keeps the check free of any fixed wording.
    QCOMPARE(bar->currentMessage(), w.Edit1->toolTip());
    w.KorrStufeEdit->clear();
    QTest::keyClicks(w.KorrStufeEdit, QStringLiteral("-a2"));
    QCOMPARE(w.KorrStufeEdit->text(), QStringLiteral("-a2"));
    QVERIFY(w.KorrStufeEdit->property("qlRefused").toBool());
    // Two backspaces turn "-a2" into "-", and the 2 then makes "-2". The mark must go once the
    // text is a value again.
    QTest::keyClick(w.KorrStufeEdit, Qt::Key_Backspace);
    QTest::keyClick(w.KorrStufeEdit, Qt::Key_Backspace);
    QTest::keyClick(w.KorrStufeEdit, Qt::Key_2);
    QCOMPARE(w.KorrStufeEdit->text(), QStringLiteral("-2"));
    QVERIFY(!w.KorrStufeEdit->property("qlRefused").toBool());
}

void QlMammoCheckDailyMeasureBox(TQlMammoDailyWizard &w, const std::function<double()> &storedmAs)
{
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(double, stored);
    w.Button2Click();
    // The box gets a known value first, so that an input it refuses can be told by 7,5 still being
    // stored.
    w.Edit1->setText(QStringLiteral("7,5"));
    TypeOrPaste(w.Edit1, input, paste);
    QCOMPARE(w.Edit1->text(), shown);
    QCOMPARE(storedmAs(), stored);
}

void QlMammoCheckWeeklyPageOrder(TQlMammoWeeklyWizard &w)
{
    QCOMPARE(w.PageIndex(), 0);
    QVERIFY(!w.Button4->isEnabled());
    QVERIFY(w.Button5->isHidden());
    // The loop bound comes from the wizard's own constant, so the check follows a change in the
    // number of pages.
    for (int expected = 1; expected <= TQlMammoWeeklyWizard::LastPage; ++expected) {
        w.Button2Click();
        QCOMPARE(w.PageIndex(), expected);
        QVERIFY(w.Button4->isEnabled());
        QCOMPARE(w.Button2->isVisibleTo(&w), expected < TQlMammoWeeklyWizard::LastPage);
        QCOMPARE(w.Button5->isVisibleTo(&w), expected == TQlMammoWeeklyWizard::LastPage);
        QVERIFY(w.Button3->isVisibleTo(&w));
    }
    w.Button4Click();
    QCOMPARE(w.PageIndex(), TQlMammoWeeklyWizard::LastPage - 1);
    QVERIFY(w.Button2->isVisibleTo(&w) && !w.Button5->isVisibleTo(&w));
}

// `steps` needs at least two boxes, as the first reading is expected to move the focus from the
// first to the second.
void QlMammoCheckWeeklyFrames(TQlMammoWeeklyWizard &w, int page, const QList<QLineEdit *> &steps,
                              QWidget *afterLast)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Notebook1->setCurrentIndex(page);
    QLineEdit *first = steps.first();
    // A strip and a base density are no weekly test's.
    first->setFocus();
    QlPostDenso(&w, QlDensoStripFrame(25));
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10K(#03:0,19)")));
    QCOMPARE(first->text(), QStringLiteral("*,**"));
    QCOMPARE(w.focusWidget(), first);
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(0.8149)")));
    QCOMPARE(first->text(), QStringLiteral("0,81"));
    QCOMPARE(w.focusWidget(), steps.at(1));
    // A reply without a reading: no value stays no value, never 0,00.
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(-.--)")));
    QCOMPARE(steps.at(1)->text(), QStringLiteral("*,**"));
    QCOMPARE(w.focusWidget(), steps.at(1));
    steps.last()->setFocus();
    // A reading with one decimal is filled up to two: 2.2 shows as 2,20.
    QlPostDenso(&w, QlDensoFrame(QStringLiteral("<10M(2.2)")));
    QCOMPARE(steps.last()->text(), QStringLiteral("2,20"));
    QCOMPARE(w.focusWidget(), afterLast);
}

// The last number in a row is the stored value. A refused count leaves 7 and a refused mAs leaves
// 750, which is 7,5 in hundredths; 0.25 is shown with a comma and stored as 25. An emptied count
// box is the exception to keeping the old value: it stores -1. 99999999999 is a whole number, but
// too large for a 32-bit integer.
QList<TQlBoxRow> QlMammoWeeklyBoxRows(const char *count, const char *mAs)
{
    // The box shows what came; what is no value of it keeps the value it
    // held.
    return {
        {count, false, "-5", "-5", 7},
        {count, false, "12abc", "12abc", 7},
        {count, true, "abc", "abc", 7},
        {count, true, "", "", -1},
        {count, true, "99999999999", "99999999999", 7},
        {count, false, "12", "12", 12},
        {mAs, true, "-5", "-5", 750},
        {mAs, false, "0.25", "0,25", 25},
        {mAs, true, "1e308", "1e308", 750},
    };
}
