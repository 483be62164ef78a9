// SPDX-License-Identifier: LicenseRef-Proprietary
// Number and date input by the program language: the validator that judges
// typed and pasted text alike, and the date boxes.
#include "qlnumberinput.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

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
    void dateFormatFollowsLanguage();
    void dayTakesTwoDigits_data();
    void dayTakesTwoDigits();
};

void TestQlNumberInput::typedAndPasted_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<TQlNumberRule>("rule");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("marked");

    const TQlNumberRule dens = TQlNumberRule::Density();
    QTest::newRow("typed 12abc") << "de" << dens << "" << false << "12abc" << "12" << true;
    QTest::newRow("typed point in German") << "de" << dens << "" << false << "0.25" << "0,25" << false;
    QTest::newRow("typed comma in English") << "en" << dens << "" << false << "0,17" << "0.17" << false;
    QTest::newRow("typed past the range") << "de" << dens << "" << false << "327,68" << "327,6" << true;
    QTest::newRow("typed exponent") << "de" << dens << "" << false << "1e308" << "130" << true;
    QTest::newRow("pasted -5") << "de" << dens << "1,50" << true << "-5" << "1,50" << true;
    QTest::newRow("pasted abc") << "de" << TQlNumberRule::Whole(0, 999) << "7" << true << "abc" << "7" << true;
    QTest::newRow("pasted huge") << "de" << TQlNumberRule::Hundredths() << "12,5" << true << "99999999999" << "12,5"
                                 << true;
    QTest::newRow("pasted point in German") << "de" << dens << "1,50" << true << "0.25" << "0,25" << false;
    QTest::newRow("pasted grouped dose") << "de" << TQlNumberRule::Hundredths() << "1" << true << "2.500,00"
                                         << "2500,00" << false;
}

void TestQlNumberInput::typedAndPasted()
{
    QFETCH(QString, language);
    QFETCH(TQlNumberRule, rule);
    QFETCH(QString, start);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(bool, marked);
    QlSetProgramLanguage(language);

    QLineEdit edit;
    edit.setText(start);
    QlNumberEdit(&edit, rule);
    edit.show();
    edit.setFocus();
    if (paste) {
        QApplication::clipboard()->setText(input);
        edit.selectAll();
        edit.paste();
    } else {
        QTest::keyClicks(&edit, input);
    }
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.property("qlRefused").toBool(), marked);
    QVERIFY(QlEditNumber(&edit).ok());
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
    QCOMPARE(edit->text(), QStringLiteral("40"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Allowed are values from 0.00 to 327.67."));
    QCOMPARE(edit->toolTip(), window.statusBar()->currentMessage());
    // The next change that is taken clears the mark.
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
    QVERIFY(edit->property("qlRefused").toBool());
}

void TestQlNumberInput::dateFormatFollowsLanguage()
{
    QlSetProgramLanguage(QStringLiteral("de"));
    QDateEdit edit(QDate(2026, 12, 13));
    QlSetupDateEdit(&edit);
    QCOMPARE(edit.text(), QStringLiteral("13.12.2026"));
    QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13.12.2026"));
    // A month picker shows the month in the same order.
    QDateEdit month(QDate(2026, 12, 1));
    QlSetupMonthEdit(&month);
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
    QDateEdit edit(QDate(2026, 12, 13));
    QlSetupDateEdit(&edit);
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
        edit.setSelectedSection(QDateTimeEdit::DaySection);
    }
    for (int key : std::as_const(keys))
        QTest::keyClick(&edit, Qt::Key(key));
    // Typed one key after the other, as a user does.
    for (QChar c : typed)
        QTest::keyClick(&edit, c.toLatin1());
    QCOMPARE(edit.date(), expected);
}

QTEST_MAIN(TestQlNumberInput)
#include "tst_qlnumberinput.moc"
