// SPDX-License-Identifier: LicenseRef-Proprietary
// Number and date input by the program language: the one reading routine, the
// validator that judges typed and pasted text alike, and the date boxes.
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

    void readNumber_data();
    void readNumber();
    void languageNotMachineLocale();
    void editText_data();
    void editText();
    void typedAndPasted_data();
    void typedAndPasted();
    void refusalGoesToStatusBar();
    void incompleteGoesBackOnFocusOut();
    void dateFormatFollowsLanguage();
    void dayTakesTwoDigits_data();
    void dayTakesTwoDigits();
};

void TestQlNumberInput::readNumber_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<TQlNumberRule>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("units");

    const TQlNumberRule dens = TQlNumberRule::Density();
    const TQlNumberRule mas = TQlNumberRule::Hundredths();
    const TQlNumberRule step = TQlNumberRule::Whole(-4, 4);
    const TQlNumberRule res = TQlNumberRule::Whole(0, 999);
    const auto row = [](const char *name, const char *lang, const TQlNumberRule &rule, const QString &text,
                        Status status, qint64 units) {
        QTest::newRow(name) << QString::fromLatin1(lang) << rule << text << int(status) << units;
    };
    row("de density", "de", dens, QStringLiteral("1,33"), Status::Value, 133);
    row("de point key is decimal", "de", dens, QStringLiteral("0.25"), Status::Value, 25);
    row("en density", "en", dens, QStringLiteral("1.33"), Status::Value, 133);
    row("en comma key is decimal", "en", dens, QStringLiteral("2,00"), Status::Value, 200);
    row("de largest density", "de", dens, QStringLiteral("327,67"), Status::Value, 32767);
    row("de density too large", "de", dens, QStringLiteral("327,68"), Status::Refused, -1);
    row("de exponent", "de", dens, QStringLiteral("1e308"), Status::Refused, -1);
    row("de letters after digits", "de", dens, QStringLiteral("12abc"), Status::Refused, -1);
    row("de negative density", "de", dens, QStringLiteral("-5"), Status::Refused, -1);
    row("de third decimal", "de", dens, QStringLiteral("1,234"), Status::Refused, -1);
    row("de star is no value", "de", dens, QStringLiteral("*"), Status::NoValue, -1);
    row("de no-value form", "de", dens, QStringLiteral("*,**"), Status::NoValue, -1);
    row("de empty is no value", "de", dens, QString(), Status::NoValue, -1);
    row("de start of no-value form", "de", dens, QStringLiteral("*,"), Status::Incomplete, -1);
    row("de huge mAs", "de", mas, QStringLiteral("99999999999"), Status::Refused, -1);
    row("de grouped dose", "de", mas, QStringLiteral("2.500,00"), Status::Value, 250000);
    row("en grouped dose", "en", mas, QStringLiteral("2,500.00"), Status::Value, 250000);
    row("de step -4", "de", step, QStringLiteral("-4"), Status::Value, -4);
    row("de step -5", "de", step, QStringLiteral("-5"), Status::Refused, -1);
    row("de step sign only", "de", step, QStringLiteral("-"), Status::Incomplete, -1);
    row("de step needs a value", "de", step, QString(), Status::Incomplete, -1);
    row("de step no decimals", "de", step, QStringLiteral("1,5"), Status::Refused, -1);
    row("de resolution pasted abc", "de", res, QStringLiteral("abc"), Status::Refused, -1);
    row("de resolution 7", "de", res, QStringLiteral(" 7 "), Status::Value, 7);
    row("de below minimum may grow", "de", TQlNumberRule::Whole(20, 50), QStringLiteral("2"), Status::Incomplete, -1);
}

void TestQlNumberInput::readNumber()
{
    QFETCH(QString, language);
    QFETCH(TQlNumberRule, rule);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(qint64, units);
    QlSetProgramLanguage(language);
    const TQlNumberRead r = QlReadNumber(text, rule);
    QCOMPARE(int(r.status), status);
    if (r.isValue())
        QCOMPARE(r.units, units);
    if (r.status == Status::Refused)
        QVERIFY(!r.reason.isEmpty());
}

void TestQlNumberInput::languageNotMachineLocale()
{
    // The machine's locale is C (init): the language decides.
    QlSetProgramLanguage(QStringLiteral("de"));
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(QLocale().toString(2500.5, 'f', 2), QStringLiteral("2.500,50"));
    QCOMPARE(QlReadNumber(QStringLiteral("2,00"), TQlNumberRule::Density()).units, qint64(200));
    QCOMPARE(QlReadNumber(QStringLiteral("0,15"), TQlNumberRule::Density()).units, qint64(15));
    QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13.12.2026"));
    QlSetProgramLanguage(QStringLiteral("en"));
    QCOMPARE(QLocale().toString(2500.5, 'f', 2), QStringLiteral("2,500.50"));
    QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13/12/2026"));
}

void TestQlNumberInput::editText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<TQlNumberRule>("rule");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("de density") << "de" << TQlNumberRule::Density() << 1.33 << "1,33";
    QTest::newRow("de no density") << "de" << TQlNumberRule::Density() << -1.0 << "*,**";
    QTest::newRow("en dose, no grouping") << "en" << TQlNumberRule::Hundredths() << 2500.0 << "2500.00";
    QTest::newRow("de step") << "de" << TQlNumberRule::Whole(-4, 4) << -3.0 << "-3";
}

void TestQlNumberInput::editText()
{
    QFETCH(QString, language);
    QFETCH(TQlNumberRule, rule);
    QFETCH(double, value);
    QFETCH(QString, text);
    QlSetProgramLanguage(language);
    QCOMPARE(QlNumberEditText(value, rule), text);
    // What a box is filled with reads back as the same value.
    const TQlNumberRead r = QlReadNumber(text, rule);
    QVERIFY(r.ok());
    QCOMPARE(r.value, value < 0 && rule.noValue ? -1.0 : value);
}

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
    // A switch reaches the boxes of open windows.
    QlSetProgramLanguage(QStringLiteral("en"));
    QCOMPARE(edit.text(), QStringLiteral("13/12/2026"));
}

void TestQlNumberInput::dayTakesTwoDigits_data()
{
    // Where the day is entered from: the section chosen by the keyboard, or
    // a click into the day (before its first digit or between its digits).
    QTest::addColumn<int>("click");   // the cursor position clicked at; -1 for none
    QTest::newRow("day selected") << -1;
    QTest::newRow("clicked before the day") << 0;
    QTest::newRow("clicked inside the day") << 1;
}

void TestQlNumberInput::dayTakesTwoDigits()
{
    QFETCH(int, click);
    QlSetProgramLanguage(QStringLiteral("de"));
    QDateEdit edit(QDate(2026, 12, 13));
    QlSetupDateEdit(&edit);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    if (click < 0) {
        edit.setSelectedSection(QDateTimeEdit::DaySection);
    } else {
        auto *line = edit.findChild<QLineEdit *>();
        QVERIFY(line);
        line->setCursorPosition(click);
        const QPoint at(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), line->height() / 2);
        line->setCursorPosition(line->text().size());
        QTest::mouseClick(line, Qt::LeftButton, {}, at);
        QVERIFY(line->cursorPosition() <= 2);
    }
    QTest::keyClicks(&edit, QStringLiteral("01"));
    QCOMPARE(edit.date(), QDate(2026, 12, 1));
}

QTEST_MAIN(TestQlNumberInput)
#include "tst_qlnumberinput.moc"
