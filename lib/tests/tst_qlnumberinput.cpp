// SPDX-License-Identifier: LicenseRef-Proprietary
// Number and date input by the program language: the validator that judges
// typed and pasted text alike, and the date boxes.
#include "qlnumberinput.h"

#include <QApplication>
#include <QClipboard>
#include "qldateedit.h"
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

using Status = TQlNumberRead::Status;
Q_DECLARE_METATYPE(TQlNumberRule)

class TestQlNumberInput : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A machine whose locale knows nothing of either language.
        QLocale::setDefault(QLocale::c());
    }
    void cleanup() { QlSetProgramLanguage(QStringLiteral("de")); }

    void typedAndPasted_data();
    void typedAndPasted();
    void refusalGoesToStatusBar();
    void incompleteGoesBackOnFocusOut();
    void goingBoxTakesNothing();
    void dateFormatFollowsLanguage();
    void dayTakesTwoDigits_data();
    void dayTakesTwoDigits();
    void dateWithSeparators_data();
    void dateWithSeparators();
};

void TestQlNumberInput::typedAndPasted_data()
{
    // The box shows what came, typed or pasted; what is no value of the box
    // is marked with its reason and leaves the stored value as it was.
    QTest::addColumn<QString>("language");
    QTest::addColumn<TQlNumberRule>("rule");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");   // the stored value's text; empty for no value
    QTest::addColumn<QString>("reason");   // the refusal's reason; empty where the text is taken

    const TQlNumberRule whole = TQlNumberRule::Whole(0, 99999);
    const TQlNumberRule tenths = TQlNumberRule::Decimal(1, 0.0, 3276.7, true);
    const TQlNumberRule hundredths = TQlNumberRule::Hundredths();
    const TQlNumberRule dens = TQlNumberRule::Density();
    const TQlNumberRule percent = TQlNumberRule::Whole(0, 2147483647, true);
    const QString wholeDe = QStringLiteral("Hier sind nur ganze Zahlen erlaubt.");
    const QString wholeEn = QStringLiteral("Only whole numbers are allowed here.");
    const QString densRangeDe = QStringLiteral("Erlaubt sind Werte von 0,00 bis 327,67.");
    const QString densRangeEn = QStringLiteral("Values from 0.00 to 327.67 are allowed.");
    for (bool paste : {false, true}) {
        const char *how = paste ? "pasted" : "typed";
        auto row = [&](const char *name) { return &QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(how), QLatin1String(name)))); };
        // Whole numbers (resolutions, counts).
        *row("whole 125 de") << "de" << whole << "7" << paste << "125" << "125" << "125" << "";
        *row("whole 12,5 de") << "de" << whole << "7" << paste << "12,5" << "12,5" << "7" << wholeDe;
        *row("whole 12.5 en") << "en" << whole << "7" << paste << "12.5" << "12.5" << "7" << wholeEn;
        *row("whole 12abc de") << "de" << whole << "7" << paste << "12abc" << "12abc" << "7"
                               << "\"12abc\" ist keine Zahl.";
        // One decimal (the phantom's sphere count in tenths).
        *row("tenths 10,5 de") << "de" << tenths << "1,0" << paste << "10,5" << "10,5" << "10,5" << "";
        *row("tenths 10.55 en") << "en" << tenths << "1.0" << paste << "10.55" << "10.55" << "1.0"
                                << "Decimal places: at most 1.";
        // Two decimals (mAs, dose).
        *row("hundredths 99999999999 de") << "de" << hundredths << "12,50" << paste << "99999999999"
                                          << "99999999999" << "12,50"
                                          << "Erlaubt sind Werte von 0,00 bis 21.474.836,47.";
        *row("hundredths 2,5 en") << "en" << hundredths << "1.00" << paste << "2,5" << "2.5" << "2.50" << "";
        // Densities.
        *row("density 327,68 de") << "de" << dens << "1,50" << paste << "327,68" << "327,68" << "1,50" << densRangeDe;
        *row("density 327.67 de") << "de" << dens << "1,50" << paste << "327.67" << "327,67" << "327,67" << "";
        *row("density -5 en") << "en" << dens << "1.50" << paste << "-5" << "-5" << "1.50" << densRangeEn;
        *row("density 99999999999 en") << "en" << dens << "1.50" << paste << "99999999999" << "99999999999"
                                       << "1.50" << densRangeEn;
        *row("density blanks de") << "de" << dens << "0,50" << paste << "  1,25 " << "  1,25 " << "1,25" << "";
        *row("density star en") << "en" << dens << "0.50" << paste << "*" << "*" << "" << "";
        // Percent tolerances: whole numbers.
        *row("percent 5,5 de") << "de" << percent << "5" << paste << "5,5" << "5,5" << "5" << wholeDe;
        *row("percent 15 en") << "en" << percent << "5" << paste << "15" << "15" << "15" << "";
    }
    // Grouping is read where it stands in its places, and stays as pasted:
    // a display text.
    QTest::newRow("pasted grouped mAs") << "de" << hundredths << "1,00" << true << "1.234,5" << "1.234,5" << "1234,50"
                                        << "";
}

void TestQlNumberInput::typedAndPasted()
{
    QFETCH(QString, language);
    QFETCH(TQlNumberRule, rule);
    QFETCH(QString, start);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, reason);
    QlSetProgramLanguage(language);

    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QLineEdit(start, &dialog);
    layout->addWidget(edit);
    QlNumberEdit(edit, rule);
    dialog.show();
    edit->setFocus();
    edit->selectAll();
    if (paste) {
        QApplication::clipboard()->setText(input);
        edit->paste();
    } else {
        QTest::keyClicks(edit, input);
    }
    QCOMPARE(edit->text(), shown);
    const TQlNumberRead r = QlEditNumberToStore(edit);
    QVERIFY(r.ok());
    QCOMPARE(r.isNoValue() ? QString() : QlNumberEditText(r.units, rule), stored);
    QCOMPARE(edit->property("qlRefused").toBool(), !reason.isEmpty());
    QCOMPARE(edit->toolTip(), reason);
    // The dialog's own status line says why, and only while it applies.
    QStatusBar *bar = QlInputStatusBar(edit, false);
    QCOMPARE(bar ? bar->currentMessage() : QString(), reason);
    if (!reason.isEmpty()) {
        // Leaving the box brings back what is stored.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), start);
        QCOMPARE(QlEditNumberToStore(edit).units, r.units);
        // It looks as before the input; the status line says it was not taken.
        QVERIFY(!edit->property("qlRefused").toBool());
        QVERIFY(edit->toolTip().isEmpty());
        QCOMPARE(bar ? bar->currentMessage() : QString(),
                 QlNumberBoxText(QL_NUMBER_NOT_TAKEN_TEXT, input.trimmed()));
    }
}

void TestQlNumberInput::refusalGoesToStatusBar()
{
    QlSetProgramLanguage(QStringLiteral("en"));
    QMainWindow window;
    auto *edit = new QLineEdit(&window);
    window.setCentralWidget(edit);
    window.statusBar();
    QlNumberEdit(edit, TQlNumberRule::Density());
    window.show();
    QTest::keyClicks(edit, QStringLiteral("400"));
    QCOMPARE(edit->text(), QStringLiteral("400"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Values from 0.00 to 327.67 are allowed."));
    QCOMPARE(edit->toolTip(), window.statusBar()->currentMessage());
    // The next change that is taken clears the mark and the reason.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
    QTest::keyClicks(edit, QStringLiteral(",5"));
    QCOMPARE(edit->text(), QStringLiteral("40.5"));
    QVERIFY(!edit->property("qlRefused").toBool());
    QVERIFY(edit->toolTip().isEmpty());
}

void TestQlNumberInput::incompleteGoesBackOnFocusOut()
{
    QlSetProgramLanguage(QStringLiteral("de"));
    QWidget window;
    auto *edit = new QLineEdit(QStringLiteral("2"), &window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    QlNumberEdit(edit, TQlNumberRule::Whole(-4, 4));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("-"));
    QCOMPARE(edit->text(), QStringLiteral("-"));
    QCOMPARE(int(QlEditNumber(edit).status), int(Status::Incomplete));
    other->setFocus();
    QCOMPARE(edit->text(), QStringLiteral("2"));
    // The box shows its value again and looks as any box does.
    QVERIFY(!edit->property("qlRefused").toBool());
    QCOMPARE(edit->palette().color(QPalette::Base), other->palette().color(QPalette::Base));
}

// A box that goes while it has the focus and holds a refused text loses
// the focus on its way, as nothing but a widget any more: it brings nothing
// back and hands nothing on (to a record that may have gone before it).
void TestQlNumberInput::goingBoxTakesNothing()
{
    QlSetProgramLanguage(QStringLiteral("de"));
    QWidget window;
    auto *edit = new QLineEdit(QStringLiteral("2"), &window);
    const TQlNumberValidator *validator = QlNumberEdit(edit, TQlNumberRule::Whole(-4, 4));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("x"));
    QVERIFY(edit->property("qlRefused").toBool());
    QSignalSpy taken(validator, &TQlNumberValidator::lastGoodTaken);
    QSignalSpy refused(validator, &TQlNumberValidator::refused);
    delete edit;
    QCOMPARE(taken.count(), 0);
    QCOMPARE(refused.count(), 0);
}

void TestQlNumberInput::dateFormatFollowsLanguage()
{
    QlSetProgramLanguage(QStringLiteral("de"));
    TQlDateEdit edit(QDate(2026, 12, 13));
    QCOMPARE(edit.text(), QStringLiteral("13.12.2026"));
    QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13.12.2026"));
    // A month picker shows the month in the same order.
    TQlDateEdit month(QDate(2026, 12, 1));
    month.setKind(TQlDateEdit::Month);
    QCOMPARE(month.text(), QStringLiteral("12.2026"));
    // A switch reaches the boxes of open windows.
    QlSetProgramLanguage(QStringLiteral("en"));
    QCOMPARE(edit.text(), QStringLiteral("13/12/2026"));
    QCOMPARE(month.text(), QStringLiteral("12/2026"));
}

void TestQlNumberInput::dayTakesTwoDigits_data()
{
    // Where a section is entered from: the section chosen by the keyboard,
    // a click into the day (before its first digit or between its digits),
    // or the cursor put into a full section by Home, End or the arrow keys.
    QTest::addColumn<int>("click");   // the cursor position clicked at; -1 for none
    QTest::addColumn<QList<int>>("keys");   // pressed before typing; none and no click: the day selected
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    const QDate first(2026, 12, 1);
    QTest::newRow("day selected") << -1 << QList<int>{} << "01" << first;
    QTest::newRow("clicked before the day") << 0 << QList<int>{} << "01" << first;
    QTest::newRow("clicked inside the day") << 1 << QList<int>{} << "01" << first;
    QTest::newRow("Home") << -1 << QList<int>{Qt::Key_Home} << "01" << first;
    QTest::newRow("arrow into the day") << -1 << QList<int>{Qt::Key_Home, Qt::Key_Right} << "01" << first;
    QTest::newRow("arrow back from the month") << 4 << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left} << "01"
                                               << first;
    QTest::newRow("End, the year") << -1 << QList<int>{Qt::Key_End} << "2025" << QDate(2025, 12, 13);
}

void TestQlNumberInput::dayTakesTwoDigits()
{
    QFETCH(int, click);
    QFETCH(QList<int>, keys);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    QlSetProgramLanguage(QStringLiteral("de"));
    TQlDateEdit edit(QDate(2026, 12, 13));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    auto *line = edit.findChild<QLineEdit *>();
    QVERIFY(line);
    if (click >= 0) {
        line->setCursorPosition(click);
        const QPoint at(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), line->height() / 2);
        line->setCursorPosition(line->text().size());
        QTest::mouseClick(line, Qt::LeftButton, {}, at);
        QVERIFY(line->cursorPosition() <= click + 2);
    } else if (keys.isEmpty()) {
        edit.selectSection(0);
    }
    for (int key : std::as_const(keys))
        QTest::keyClick(&edit, Qt::Key(key));
    // Typed one key after the other, as a user does.
    for (QChar c : typed)
        QTest::keyClick(&edit, c.toLatin1());
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.date(), expected);
}

void TestQlNumberInput::dateWithSeparators_data()
{
    // A date typed whole, its separators included, is that date or none.
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("de two-digit sections") << "de" << false << "05.10.2026" << QDate(2026, 10, 5);
    QTest::newRow("en two-digit sections") << "en" << false << "15/10/2026" << QDate(2026, 10, 15);
    QTest::newRow("de one-digit day and month") << "de" << false << "1.2.2027" << QDate(2027, 2, 1);
    QTest::newRow("de day that cannot grow") << "de" << false << "5.10.2026" << QDate(2026, 10, 5);
    QTest::newRow("en typed with points") << "en" << false << "15.10.2026" << QDate(2026, 10, 15);
    QTest::newRow("de digits only") << "de" << false << "05102026" << QDate(2026, 10, 5);
    QTest::newRow("de pasted") << "de" << true << "05.10.2026" << QDate(2026, 10, 5);
    QTest::newRow("en pasted") << "en" << true << "15/10/2026" << QDate(2026, 10, 15);
}

void TestQlNumberInput::dateWithSeparators()
{
    QFETCH(QString, language);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QDate, expected);
    QlSetProgramLanguage(language);
    TQlDateEdit edit(QDate(2026, 11, 20));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    auto *line = edit.findChild<QLineEdit *>();
    QVERIFY(line);
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClick(&edit, Qt::Key_Home);
        for (QChar c : input)
            QTest::keyClick(&edit, c.toLatin1());
    }
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.date(), expected);
}

QTEST_MAIN(TestQlNumberInput)
#include "tst_qlnumberinput.moc"
