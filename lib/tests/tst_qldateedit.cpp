// SPDX-License-Identifier: LicenseRef-Proprietary
// A date typed into a date, month or date-and-time box: read whole when the
// input ends, a year of two digits by the hundred years around the current
// one, and a text that is no date refused with its reason.
#include "qldateedit.h"
#include "qldatetext.h"
#include "qlnumberinput.h"
#include "qlnumbertext.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <QRegularExpression>
#include <QWheelEvent>

// The first test asks the year rule directly; nearly all the others drive a real box with keys and
// mouse. They depend on keyboard focus, so each one shows its window and waits until it is exposed
// before it sends input; keys sent earlier could get lost.
class TestQlDateEdit : public QObject
{
    Q_OBJECT
private slots:
    // Qt calls this before each data row, not just once for each test function, so a row cannot
    // inherit the locale or text source of another.
    void init()
    {
        // A machine whose locale knows nothing of either language, and no
        // language table: the built-in texts.
        QLocale::setDefault(QLocale::c());
        QlSetNumberTextSource({});
    }
    // Many tests switch the program language, some to English. Setting it back to German after
    // each row, failed ones too, keeps the next test from depending on the order of the rows.
    void cleanup() { QlSetProgramLanguage(QStringLiteral("de")); }

    void twoDigitYear_data();
    void twoDigitYear();
    void typedDate_data();
    void typedDate();
    void inputAsTyped_data();
    void inputAsTyped();
    void markedWhileNoValue();
    void blankDateTakesTypedDate();
    void stepsTheSection_data();
    void stepsTheSection();
    void calendarPicksDate();
    void holdsWhatItShows_data();
    void holdsWhatItShows();
    void otherWindowClosingKeepsInput();
    void goingWindowHandsNothingOn();
    void refusedDateKeepsDialogOpen_data();
    void refusedDateKeepsDialogOpen();
    void commandWithoutFocusSeesTypedDate_data();
    void commandWithoutFocusSeesTypedDate();
    void builtInTextsAreTheShipped();
};

// The hundred years run from 80 before the reference year to 19 after it. For 2026 that is 1946 to
// 2045: 45 gives 2045, while 46 would give 2046, one too many, and so falls back to 1946. For 2081
// it is 2001 to 2100, so 00 belongs to the next century and 01 to this one.
void TestQlDateEdit::twoDigitYear_data()
{
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("year");
    QTest::newRow("2026: 00") << 2026 << 0 << 2000;
    QTest::newRow("2026: 26") << 2026 << 26 << 2026;
    QTest::newRow("2026: 45, the last of the hundred") << 2026 << 45 << 2045;
    QTest::newRow("2026: 46, the first of the hundred") << 2026 << 46 << 1946;
    QTest::newRow("2026: 99") << 2026 << 99 << 1999;
    QTest::newRow("2081: 00 ends the hundred") << 2081 << 0 << 2100;
    QTest::newRow("2081: 01 begins it") << 2081 << 1 << 2001;
    QTest::newRow("2081: 99") << 2081 << 99 << 2099;
}

void TestQlDateEdit::twoDigitYear()
{
    QFETCH(int, reference);
    QFETCH(int, digits);
    QFETCH(int, year);
    QCOMPARE(QlTwoDigitYear(digits, reference), year);
    // The same through a whole text.
    const QDateTime held(QDate(2020, 6, 15), QTime(9, 0));
    // The year is padded to two digits because one digit alone is refused: 1 has to arrive as
    // "3.4.01". Day and month stay at one digit although the format has two, which the reader must
    // accept. The held year, 2020, is not the reference year, so a window built around the held
    // value would show up in the rows at the edges.
    const TQlDateRead r = QlReadDate(QStringLiteral("3.4.%1").arg(digits, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("dd.MM.yyyy"), held, reference);
    QCOMPARE(r.value.date(), QDate(year, 4, 3));
}

// The kinds again under short names, with the same values, so that the data rows stay readable and
// TQlDateEdit::Kind(box) turns a column back into the real kind. The metatype declaration below
// lets QTest keep the enum in a column.
enum Box { Date = TQlDateEdit::Date, Month = TQlDateEdit::Month, Time = TQlDateEdit::Time, DateTime = TQlDateEdit::DateTime };
Q_DECLARE_METATYPE(Box)

void TestQlDateEdit::typedDate_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Box>("box");
    QTest::addColumn<QDateTime>("held");
    QTest::addColumn<QString>("typed");
    // Tab and Return are separate ways to end the input: Tab moves the focus to the second field,
    // Return leaves it in the box. Both have to hand the date on or refuse it, so the rows are
    // spread over the two.
    QTest::addColumn<bool>("leave");         // the box left by Tab; else Return
    QTest::addColumn<QDateTime>("stored");   // what the box's owner holds in the end
    QTest::addColumn<QString>("reason");     // the status bar's text; empty where taken

    // The current year by the clock, and a year's last two digits.
    const int y = QDate::currentDate().year();
    // Padding matters for years early in a century: 2105 has to be typed as "05", since "5" would
    // be refused as a year of one digit.
    const auto yy = [](int year) { return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')); };
    const auto at = [](int year, int month, int day, int hour = 0, int minute = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute));
    };

    // The held year differs from the typed one on purpose. With 2026 as the current year the box
    // holds 15 March 2027 and "12.12.26" is typed; the result must be 12 December 2026, with
    // nothing left over from the held year.
    QTest::newRow("de held next year, this year typed") << "de" << Date << at(y + 1, 3, 15) << "12.12." + yy(y)
                                                        << true << at(y, 12, 12) << "";
    QTest::newRow("de held this year, next year typed") << "de" << Date << at(y, 11, 20) << "5.1." + yy(y + 1)
                                                        << false << at(y + 1, 1, 5) << "";
    // This row and the next sit on both sides of the window's edge. With 2026 as the current year,
    // "45" is 19 years ahead and becomes 2045, while "46" is already outside and becomes 1946, 80
    // years back.
    QTest::newRow("de 19 years ahead") << "de" << Date << at(y, 11, 20) << "1.1." + yy(y + 19) << true
                                       << at(y + 19, 1, 1) << "";
    QTest::newRow("de 80 years back") << "de" << Date << at(y, 11, 20) << "1.1." + yy(y + 20) << true
                                      << at(y - 80, 1, 1) << "";
    QTest::newRow("en two-digit year") << "en" << Date << at(y, 11, 20) << "15/10/" + yy(y + 1) << false
                                       << at(y + 1, 10, 15) << "";
    QTest::newRow("de four-digit year") << "de" << Date << at(y, 11, 20) << "05.10.2030" << true << at(2030, 10, 5)
                                        << "";
    QTest::newRow("de month box") << "de" << Month << at(y, 11, 1) << "3." + yy(y + 1) << true << at(y + 1, 3, 1)
                                  << "";
    QTest::newRow("en month box") << "en" << Month << at(y, 11, 1) << "3/" + yy(y - 1) << false << at(y - 1, 3, 1)
                                  << "";
    QTest::newRow("de date and time") << "de" << DateTime << at(y, 11, 20, 8, 5) << "12.12." + yy(y + 1) + " 14:30"
                                      << true << at(y + 1, 12, 12, 14, 30) << "";
    // The day comes first in English too: "1/2/" is 1 February, not 2 January.
    QTest::newRow("en date and time") << "en" << DateTime << at(y, 11, 20, 8, 5) << "1/2/" + yy(y - 1) + " 9:05"
                                      << false << at(y - 1, 2, 1, 9, 5) << "";
    // The trailing space moves on from the year to the time with just one digit typed. The year
    // must be refused as too short rather than completed from the old year or read as 2007, and
    // the held date and time stay as they were.
    QTest::newRow("de year of one digit before the time") << "de" << DateTime << at(y, 11, 20, 8, 5) << "5.1.7 "
                                                          << false << at(y, 11, 20, 8, 5)
                                                          << "Das Jahr hat zwei oder vier Ziffern; der vorige Wert bleibt.";
    QTest::newRow("de no 30 February") << "de" << Date << at(y, 11, 20) << "30.02." + yy(y + 1) << true
                                       << at(y, 11, 20)
                                       << "\"30.02." + yy(y + 1) + "\" ist kein Datum; der vorige Wert bleibt.";
    // The refused text is quoted in the message as it was typed, with the separators and the
    // two-digit year, so the expected reason is built from the same pieces as the input.
    QTest::newRow("en no 31 April") << "en" << Date << at(y, 1, 20) << "31/04/" + yy(y) << false << at(y, 1, 20)
                                    << "\"31/04/" + yy(y) + "\" is not a date; the previous value stays.";
    QTest::newRow("de year of one digit") << "de" << Date << at(y, 11, 20) << "5.1.7" << true << at(y, 11, 20)
                                          << "Das Jahr hat zwei oder vier Ziffern; der vorige Wert bleibt.";
    QTest::newRow("en year of three digits") << "en" << Date << at(y, 11, 20) << "5/1/202" << false << at(y, 11, 20)
                                             << "A year takes two or four digits; the previous value stays.";
}

namespace {

// A date box in a dialog with a second field to leave it for, and the
// value its owner holds (as a page's record does).
struct BoxInDialog
{
    // The dialog owns the widgets; the plain pointers below only refer to its children. The record
    // is declared after the dialog and is therefore destroyed before it, so a change signalled
    // while the children are being deleted would write into a dead value.
    QDialog dialog;
    TQlDateEdit *edit;
    QLineEdit *other;
    QStatusBar *bar;
    QDateTime record;

    // The held value is set before the signal is connected, so the record follows only changes
    // made by later input. The lambda keeps the address of this struct, so an instance must stay
    // where it was built and must not be copied or moved.
    BoxInDialog(TQlDateEdit::Kind kind, const QDateTime &held)
    {
        auto *layout = new QVBoxLayout(&dialog);
        edit = new TQlDateEdit(kind, &dialog);
        other = new QLineEdit(&dialog);
        layout->addWidget(edit);
        layout->addWidget(other);
        edit->setDateTime(held);
        // Read back from the box instead of taken from the argument: a box holds only what it
        // shows, so a date box given a time would otherwise start out different from its record.
        record = edit->dateTime();
        QObject::connect(edit, &TQlDateEdit::dateTimeChanged, &dialog, [this](const QDateTime &v) { record = v; });
        bar = QlInputStatusBar(edit);
        dialog.show();
    }
};

} // namespace

// Each row goes from the typed keys through the box to the record that follows its signal, and
// then checks four things: the box's value, the record, the text shown and the message. In a
// refused row the stored value equals the held one, so the same checks prove that the text went
// back as well.
void TestQlDateEdit::typedDate()
{
    QFETCH(QString, language);
    QFETCH(Box, box);
    QFETCH(QDateTime, held);
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    QFETCH(QDateTime, stored);
    QFETCH(QString, reason);
    QlSetProgramLanguage(language);
    BoxInDialog box_(TQlDateEdit::Kind(box), held);
    TQlDateEdit *edit = box_.edit;
    QLineEdit *other = box_.other;
    QStatusBar *bar = box_.bar;
    // A reference, not a copy, so the comparisons at the end see what the signal handler has
    // written since.
    const QDateTime &record = box_.record;
    QVERIFY(bar);
    QVERIFY(QTest::qWaitForWindowExposed(&box_.dialog));
    edit->setFocus();
    // Selecting the day makes the first typed digit replace it; otherwise the digits would go in
    // beside the ones already shown.
    edit->selectSection(0);

    // Typed one key after the other, as a user does, then the input ends.
    for (QChar c : typed)
        QTest::keyClick(edit, c.toLatin1());
    if (leave) {
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(other->hasFocus());
    } else {
        QTest::keyClick(edit, Qt::Key_Return);
    }

    const QDateTime shown = edit->dateTime();
    // Date and month boxes are compared by their day alone; the time of day counts only where the
    // box shows it.
    if (box == DateTime) {
        QCOMPARE(shown, stored);
        QCOMPARE(record, stored);
    } else {
        QCOMPARE(shown.date(), stored.date());
        QCOMPARE(record.date(), stored.date());
    }
    QCOMPARE(edit->text(), box == DateTime ? QlDateTimeText(stored)
                           : box == Month  ? stored.date().toString(QlMonthFormat())
                                           : QlDateText(stored.date()));
    // Where the date was taken the reason is empty, so this also demands that no message from a
    // half-typed text is left behind.
    QCOMPARE(bar->currentMessage(), reason);
}


void TestQlDateEdit::inputAsTyped_data()
{
    // However the input starts, the text read whole when the box is left is
    // the value, or it is refused and the box keeps what it held.
    QTest::addColumn<QString>("language");
    QTest::addColumn<Box>("box");
    QTest::addColumn<QDateTime>("held");
    // The ways differ in what the first key replaces. A click selects one section and the rest of
    // the held text stays; Ctrl+A and a double click select the whole text; Home goes to the start
    // with the old text still in place. The two paste starts put the text in at once over the
    // whole or over one section.
    QTest::addColumn<QString>("start");   // click, home, selectAll, doubleClick, paste, pastePart
    // Sections are counted as groups of digits from the left, beginning at 0: in "01.06.2026
    // 10:30" the month is 1, the hour 3 and the minute 4. In a time box the hour is 0.
    QTest::addColumn<int>("section");     // clicked into (click, pastePart)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDateTime>("stored");   // the held value where refused
    QTest::addColumn<QString>("reason");     // empty where taken

    const auto at = [](int year, int month, int day, int hour = 0, int minute = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute));
    };
    const QDateTime june = at(2026, 6, 1);
    const QDateTime juneTime = at(2026, 6, 1, 10, 30);
    // The message quotes the box's whole text at the end, not only the keys pressed. "13" pasted
    // over the month of "01.06.2026" is therefore reported as "01.13.2026".
    const auto notDate = [](const QString &typed, bool de = true) {
        return de ? "\"" + typed + "\" ist kein Datum; der vorige Wert bleibt."
                  : "\"" + typed + "\" is not a date; the previous value stays.";
    };
    const QString range = "Erlaubt sind Daten vom 30.12.1899 bis 31.12.9999; der vorige Wert bleibt.";
    const QString d = "de", e = "en";

    QTest::newRow("click day, month 13") << d << Date << june << "click" << 0 << "01.13.26" << june
                                         << notDate("01.13.26");
    QTest::newRow("click day, day 32") << d << Date << june << "click" << 0 << "32.01.26" << june
                                       << notDate("32.01.26");
    QTest::newRow("click day, a date") << d << Date << june << "click" << 0 << "06.05.2026" << at(2026, 5, 6) << "";
    // One digit is enough for a section, and the others keep their held values: "9" over the month
    // of 1 June 2026 gives 1 September 2026.
    QTest::newRow("click month") << d << Date << june << "click" << 1 << "9" << at(2026, 9, 1) << "";
    QTest::newRow("select all, four-digit year") << d << Date << june << "selectAll" << 0 << "06.05.2026"
                                                 << at(2026, 5, 6) << "";
    QTest::newRow("select all, two-digit year") << d << Date << june << "selectAll" << 0 << "05.03.26"
                                                << at(2026, 3, 5) << "";
    QTest::newRow("select all, 30 February") << d << Date << june << "selectAll" << 0 << "30.02.2026" << june
                                             << notDate("30.02.2026");
    // With everything selected the first key wipes the separators too, so "050326" is left as a
    // bare number and refused. The row that starts with Home types the same keys over a text that
    // still has its points; there they fill day, month and year in turn and give 5 March 2026.
    QTest::newRow("select all, digits only") << d << Date << june << "selectAll" << 0 << "050326" << june
                                             << notDate("050326");
    QTest::newRow("double click, a date") << d << Date << june << "doubleClick" << 0 << "05.03.26" << at(2026, 3, 5)
                                          << "";
    QTest::newRow("Home, digits only") << d << Date << june << "home" << 0 << "050326" << at(2026, 3, 5) << "";
    QTest::newRow("Home, a date") << d << Date << june << "home" << 0 << "5.3.26" << at(2026, 3, 5) << "";
    QTest::newRow("pasted, 30 February") << d << Date << june << "paste" << 0 << "30.02.2026" << june
                                         << notDate("30.02.2026");
    QTest::newRow("pasted, two-digit year") << d << Date << june << "paste" << 0 << "05.03.26" << at(2026, 3, 5)
                                            << "";
    QTest::newRow("pasted over the month, 13") << d << Date << june << "pastePart" << 1 << "13" << june
                                               << notDate("01.13.2026");
    QTest::newRow("pasted over the month, 7") << d << Date << june << "pastePart" << 1 << "7" << at(2026, 7, 1)
                                              << "";
    // 1 January 1700 is a real date but lies before the first one allowed, so the reason names the
    // range. 99.99.9999 in the next row is no date at all and gets the other message.
    QTest::newRow("before the range") << d << Date << june << "selectAll" << 0 << "01.01.1700" << june << range;
    QTest::newRow("no such day or month") << d << Date << june << "selectAll" << 0 << "99.99.9999" << june
                                          << notDate("99.99.9999");
    QTest::newRow("letters") << d << Date << june << "selectAll" << 0 << "1.Mai.26" << june << notDate("1.Mai.26");
    QTest::newRow("empty") << d << Date << june << "selectAll" << 0 << "" << june << notDate("");
    QTest::newRow("en click day, 2/30") << e << Date << june << "click" << 0 << "2/30/2024" << june
                                        << notDate("2/30/2024", false);
    QTest::newRow("en select all") << e << Date << june << "selectAll" << 0 << "15/10/26" << at(2026, 10, 15) << "";
    // Points are read in an English box as well, and the box then shows the date in its own
    // format.
    QTest::newRow("en typed with points") << e << Date << june << "selectAll" << 0 << "15.10.26" << at(2026, 10, 15)
                                          << "";
    QTest::newRow("en pasted") << e << Date << june << "paste" << 0 << "31/04/2026" << june
                               << notDate("31/04/2026", false);
    QTest::newRow("en Home") << e << Date << june << "home" << 0 << "3/12/27" << at(2027, 12, 3) << "";

    QTest::newRow("date and time, click hour") << d << DateTime << juneTime << "click" << 3 << "11:45"
                                               << at(2026, 6, 1, 11, 45) << "";
    // The date part was not touched, yet it stands in the message, because the text is read and
    // refused as a whole.
    QTest::newRow("date and time, hour 25") << d << DateTime << juneTime << "click" << 3 << "25:00" << juneTime
                                            << notDate("01.06.2026 25:00");
    QTest::newRow("date and time, minute 75") << d << DateTime << juneTime << "click" << 4 << "75" << juneTime
                                              << notDate("01.06.2026 10:75");
    // A time alone does not borrow the held date once the whole text has been replaced: "11:45" is
    // refused here, although the same keys typed into the hour section above are taken.
    QTest::newRow("date and time, only a time") << d << DateTime << juneTime << "selectAll" << 0 << "11:45"
                                                << juneTime << notDate("11:45");
    QTest::newRow("en date and time") << e << DateTime << juneTime << "selectAll" << 0 << "2/7/26 9:05"
                                      << at(2026, 7, 2, 9, 5) << "";

    QTest::newRow("time 25:00") << d << Time << juneTime << "selectAll" << 0 << "25:00" << juneTime
                                << notDate("25:00");
    QTest::newRow("time 10:75") << d << Time << juneTime << "selectAll" << 0 << "10:75" << juneTime
                                << notDate("10:75");
    QTest::newRow("time 25:75") << d << Time << juneTime << "click" << 0 << "25:75" << juneTime << notDate("25:75");
    // A time box keeps the day of the value it was given, so "9:5" becomes 9:05 on 1 June 2026.
    // One digit for the hour or the minute is accepted, unlike for the year.
    QTest::newRow("time 9:5") << d << Time << juneTime << "selectAll" << 0 << "9:5" << at(2026, 6, 1, 9, 5) << "";
    QTest::newRow("time, click minute") << d << Time << juneTime << "click" << 1 << "05" << at(2026, 6, 1, 10, 5)
                                        << "";

    QTest::newRow("month 13") << d << Month << june << "selectAll" << 0 << "13.2026" << june << notDate("13.2026");
    QTest::newRow("month 00") << d << Month << june << "selectAll" << 0 << "00.26" << june << notDate("00.26");
    // A month box holds the first day of its month: "3.26" gives 1 March 2026.
    QTest::newRow("month 3.26") << d << Month << june << "selectAll" << 0 << "3.26" << at(2026, 3, 1) << "";
    QTest::newRow("en month pasted") << e << Month << june << "paste" << 0 << "11/2025" << at(2025, 11, 1) << "";
}

namespace {

// The point of a section of a box's text, to click at.
QPoint sectionPoint(QLineEdit *line, int section)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    auto it = digits.globalMatch(line->text());
    QRegularExpressionMatch m;
    for (int i = 0; i <= section && it.hasNext(); ++i)
        m = it.next();
    const int old = line->cursorPosition();
    line->setCursorPosition(int(m.capturedStart()) + 1);
    const QPoint point(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), line->height() / 2);
    // The cursor goes back to its old place, so measuring does not decide where later keys land.
    line->setCursorPosition(old);
    return point;
}

} // namespace

// Runs in three phases: bring the focus in the way the row says, enter the text, then leave by
// Tab. Checks before the Tab make sure that nothing has been handed on yet; those after it compare
// the final value, text and message.
void TestQlDateEdit::inputAsTyped()
{
    QFETCH(QString, language);
    QFETCH(Box, box);
    QFETCH(QDateTime, held);
    QFETCH(QString, start);
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(QDateTime, stored);
    QFETCH(QString, reason);
    QlSetProgramLanguage(language);
    BoxInDialog box_(TQlDateEdit::Kind(box), held);
    TQlDateEdit *edit = box_.edit;
    QLineEdit *other = box_.other;
    QStatusBar *bar = box_.bar;
    const QDateTime &record = box_.record;
    QVERIFY(QTest::qWaitForWindowExposed(&box_.dialog));
    // Taken before any input, as the text that a refused entry has to bring back.
    const QString heldText = edit->text();
    auto *line = edit->findChild<QLineEdit *>();
    // The focus starts in the other field so that the click itself brings it into the box. A box
    // that already had the focus could treat the click differently.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    if (start == QLatin1String("click") || start == QLatin1String("pastePart")) {
        QTest::mouseClick(line, Qt::LeftButton, {}, sectionPoint(line, section));
        QVERIFY(edit->hasFocus());
        // The click has to leave its section selected, or the keys and the paste that follow would
        // add to the section instead of replacing it.
        QVERIFY(line->hasSelectedText());
    } else if (start == QLatin1String("doubleClick")) {
        QTest::mouseDClick(line, Qt::LeftButton, {}, sectionPoint(line, 0));
        QCOMPARE(line->selectedText(), heldText);
    } else {
        edit->setFocus();
        QTest::keyClick(edit, start == QLatin1String("home") ? Qt::Key_Home : Qt::Key_A,
                        start == QLatin1String("home") ? Qt::NoModifier : Qt::ControlModifier);
    }
    if (start.startsWith(QLatin1String("paste"))) {
        QApplication::clipboard()->setText(typed);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (typed.isEmpty()) {
        // An empty entry needs a key of its own: no typed characters would leave the held text
        // untouched, while Backspace over the selection clears it.
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        for (QChar c : typed)
            QTest::keyClick(edit, c.toLatin1());
    }
    // Before the box is left: the text as typed; its reason while it is no
    // value; nothing taken yet.
    if (!reason.isEmpty()) {
        QCOMPARE(edit->property("qlRefused").toBool(), true);
        QCOMPARE(bar->currentMessage(), reason);
    }
    // Holds for good and bad texts alike: even a complete date, already in the box, is not given
    // to the owner before the input ends.
    QCOMPARE(record, held);
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(other->hasFocus());

    QCOMPARE(record, stored);
    QCOMPARE(edit->dateTime(), stored);
    // A date that was taken is shown again in the box's own format, so "5.3.26" ends as
    // "05.03.2026"; a refused text gives way to the one shown before.
    QCOMPARE(edit->text(), reason.isEmpty() ? edit->dateTime().toString(edit->displayFormat()) : heldText);
    // After a refusal the message stays when the box is left, while the mark on the box goes,
    // since the box shows a good value again.
    QCOMPARE(bar->currentMessage(), reason);
    QCOMPARE(edit->property("qlRefused").toBool(), false);
}

// Follows one input from good to bad and back. "31" over the day gives 31 June, which does not
// exist; "07" then fills the month without a separator being typed, because two digits complete
// the day, and 31 July is a date. Message and mark must follow each step, but the box's value must
// not change until Return.
void TestQlDateEdit::markedWhileNoValue()
{
    // The reason shows while the text is no date and goes once it is one.
    QlSetProgramLanguage(QStringLiteral("de"));
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new TQlDateEdit(QDate(2026, 6, 1), &dialog);
    layout->addWidget(edit);
    QStatusBar *bar = QlInputStatusBar(edit);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    edit->selectSection(0);
    QTest::keyClicks(edit, QStringLiteral("31"));
    QCOMPARE(edit->text(), QStringLiteral("31.06.2026"));
    QCOMPARE(bar->currentMessage(), QStringLiteral("\"31.06.2026\" ist kein Datum; der vorige Wert bleibt."));
    QVERIFY(edit->property("qlRefused").toBool());
    QTest::keyClicks(edit, QStringLiteral("07"));   // on into the month
    QCOMPARE(edit->text(), QStringLiteral("31.07.2026"));
    QCOMPARE(bar->currentMessage(), QString());
    QVERIFY(!edit->property("qlRefused").toBool());
    QCOMPARE(edit->date(), QDate(2026, 6, 1));   // taken only when the input ends
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->date(), QDate(2026, 7, 31));
}

void TestQlDateEdit::blankDateTakesTypedDate()
{
    // A box whose minimum stands for "no date" (shown blank) takes a typed
    // date like any box, and refuses an empty text like any text that is no
    // date.
    QlSetProgramLanguage(QStringLiteral("de"));
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new TQlDateEdit(&dialog);
    auto *other = new QLineEdit(&dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    // QDateTimeEdit shows the special text whenever the value equals the minimum, so these three
    // settings together make the box look empty.
    edit->setMinimumDate(QDate(1899, 12, 30));
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(edit->minimumDate());
    QStatusBar *bar = QlInputStatusBar(edit);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(edit->text(), QStringLiteral(" "));
    auto *line = edit->findChild<QLineEdit *>();
    // The blank text has no digits for sectionPoint() to find, so the click goes to a fixed point
    // close to the left edge.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
    QTest::keyClicks(edit, QStringLiteral("5.3.26"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(edit->date(), QDate(2026, 3, 5));
    QCOMPARE(edit->text(), QStringLiteral("05.03.2026"));

    QTest::mouseDClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Tab);
    // Clearing the box does not turn it back to "no date": the empty text is refused and 5 March
    // stays, although the minimum would have shown as blank.
    QCOMPARE(edit->date(), QDate(2026, 3, 5));
    QCOMPARE(bar->currentMessage(), QStringLiteral("\"\" ist kein Datum; der vorige Wert bleibt."));
}

void TestQlDateEdit::stepsTheSection_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("key");   // 0: the wheel, one notch up
    QTest::addColumn<QDateTime>("expected");
    // Picked so that single steps cross a boundary: the last day of January and an hour before
    // midnight. A step that changed just its own number would not give the expected values.
    const QDateTime held(QDate(2026, 1, 31), QTime(23, 30));
    QTest::newRow("day up") << DateTime << 0 << int(Qt::Key_Up) << held.addDays(1);
    // January down by one is December of the year before, so this step has to carry into the year:
    // 31 December 2025.
    QTest::newRow("month down") << DateTime << 1 << int(Qt::Key_Down) << held.addMonths(-1);
    QTest::newRow("year page up") << DateTime << 2 << int(Qt::Key_PageUp) << held.addYears(10);
    QTest::newRow("minute by the wheel") << DateTime << 4 << 0 << held.addSecs(60);
    // In a time box the hour wraps from 23 to 0 and the day stays 31 January. A date-and-time box
    // shows its day and carries into it, as the first row does from day to month.
    QTest::newRow("time, hour up") << Time << 0 << int(Qt::Key_Up) << QDateTime(held.date(), QTime(0, 30));
}

void TestQlDateEdit::stepsTheSection()
{
    QFETCH(Box, box);
    QFETCH(int, section);
    QFETCH(int, key);
    QFETCH(QDateTime, expected);
    QlSetProgramLanguage(QStringLiteral("de"));
    TQlDateEdit edit{TQlDateEdit::Kind(box)};
    edit.setDateTime(QDateTime(QDate(2026, 1, 31), QTime(23, 30)));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    auto *line = edit.findChild<QLineEdit *>();
    QTest::mouseClick(line, Qt::LeftButton, {}, sectionPoint(line, section));
    if (key) {
        QTest::keyClick(&edit, Qt::Key(key));
    } else {
        const QPoint at = edit.rect().center();
        // An angle delta of 120 is one notch of an ordinary mouse wheel, so it has to make a
        // single step.
        QWheelEvent wheel(at, edit.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&edit, &wheel);
    }
    QCOMPARE(edit.dateTime(), expected);
    // The section stepped stays selected, for the next step.
    const QStringList sections = line->text().split(QRegularExpression(QStringLiteral("[^0-9]+")));
    QCOMPARE(line->selectedText(), sections.at(section));
    // The search starts at three characters per section so that an equal number further left is
    // not found. After the wheel the text is "31.01.2026 23:31" and the minute is section 4:
    // searching from 12 finds the 31 at position 14, not the day at 0.
    QCOMPARE(line->selectionStart(), line->text().indexOf(sections.at(section), section * 3));
}

void TestQlDateEdit::calendarPicksDate()
{
    QlSetProgramLanguage(QStringLiteral("de"));
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new TQlDateEdit(QDate(2026, 6, 1), &dialog);
    edit->setCalendarPopup(true);
    layout->addWidget(edit);
    QDate record = edit->date();
    connect(edit, &TQlDateEdit::dateChanged, &dialog, [&record](const QDate &v) { record = v; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    // The button in the box opens the calendar, Alt+Down too.
    auto *line = edit->findChild<QLineEdit *>();
    auto *button = line->findChild<QAction *>(QStringLiteral("qlCalendarButton"));
    QVERIFY(button);
    button->trigger();
    QCalendarWidget *calendar = edit->calendarWidget();
    QVERIFY(calendar && calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2026, 6, 1));
    calendar->hide();
    // The calendar was hidden before, so this shows that the keys open it by themselves and that
    // it can be opened a second time.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(calendar->isVisible());
    calendar->setSelectedDate(QDate(2026, 6, 17));
    // The key goes to the part of the calendar that has the focus, as it would for a user; the
    // calendar itself is used only if none has it.
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
    QVERIFY(!calendar->isVisible());
    // A picked date reaches the owner at once, without Tab or Return in the box: choosing it
    // already ends the input.
    QCOMPARE(record, QDate(2026, 6, 17));
    QCOMPARE(edit->text(), QStringLiteral("17.06.2026"));
}

void TestQlDateEdit::holdsWhatItShows_data()
{
    // A value the program gives a box is held as the box shows it.
    QTest::addColumn<Box>("box");
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDateTime>("held");
    const QDate day(2026, 6, 1);
    QTest::newRow("time") << Time << false << "10:30" << QDateTime(day, QTime(10, 30));
    QTest::newRow("time with seconds") << Time << true << "10:30:45" << QDateTime(day, QTime(10, 30, 45));
    QTest::newRow("date and time") << DateTime << false << "01.06.2026 10:30" << QDateTime(day, QTime(10, 30));
    QTest::newRow("date") << Date << false << "01.06.2026" << QDateTime(day, QTime(0, 0));
}

// The value given carries seconds and milliseconds that most rows do not show. What is not shown
// must be gone from the held value: 10:30:45.500 becomes 10:30:00, or 10:30:45 where seconds are
// on, and a date box falls back to midnight. Otherwise two values that look alike would compare as
// different.
void TestQlDateEdit::holdsWhatItShows()
{
    QFETCH(Box, box);
    QFETCH(bool, seconds);
    QFETCH(QString, shown);
    QFETCH(QDateTime, held);
    QlSetProgramLanguage(QStringLiteral("de"));
    TQlDateEdit edit{TQlDateEdit::Kind(box)};
    // Must come before the value is set. A box without seconds drops them on taking the value, and
    // switching them on afterwards could not bring the 45 back.
    edit.setShowSeconds(seconds);
    edit.setDateTime(QDateTime(QDate(2026, 6, 1), QTime(10, 30, 45, 500)));
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.dateTime(), held);
}

// The tip opens and closes in the middle of "05.03.26". If its closing ended the input, "05.0"
// would be refused and the held date put back, and the remaining keys would no longer complete 5
// March.
void TestQlDateEdit::otherWindowClosingKeepsInput()
{
    // A window that closes while the user types (a tool tip that expires)
    // does not end the input of a box in another window.
    QlSetProgramLanguage(QStringLiteral("de"));
    BoxInDialog box(TQlDateEdit::Date, QDateTime(QDate(2026, 6, 1), QTime()));
    QVERIFY(QTest::qWaitForWindowExposed(&box.dialog));
    box.edit->setFocus();
    QTest::keyClick(box.edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box.edit, QStringLiteral("05.0"));
    QWidget tip(nullptr, Qt::ToolTip);
    tip.show();
    tip.close();
    QVERIFY(box.edit->IsTyping());
    QTest::keyClicks(box.edit, QStringLiteral("3.26"));
    QTest::keyClick(box.edit, Qt::Key_Return);
    QCOMPARE(box.record.date(), QDate(2026, 3, 5));
}

void TestQlDateEdit::goingWindowHandsNothingOn()
{
    // A window destroyed while its box is being typed into: nothing reaches
    // its owner, which may be half destroyed by then.
    QlSetProgramLanguage(QStringLiteral("de"));
    // Held by pointer so that the test can destroy the whole window at a chosen moment, with the
    // input still open.
    auto box = std::make_unique<BoxInDialog>(TQlDateEdit::Month, QDateTime(QDate(2026, 6, 1), QTime()));
    QVERIFY(QTest::qWaitForWindowExposed(&box->dialog));
    int changes = 0;
    // Connected without a receiver object, so nothing but the end of the box itself breaks the
    // connection; a signal sent late in the destruction would still be counted.
    connect(box->edit, &TQlDateEdit::dateChanged, [&changes] { ++changes; });
    box->edit->setFocus();
    QTest::keyClick(box->edit, Qt::Key_A, Qt::ControlModifier);
    // March 2027 is a good month and differs from the held June 2026, so handing it on would
    // certainly fire the signal; a refused or equal value would prove nothing.
    QTest::keyClicks(box->edit, QStringLiteral("3.27"));
    QVERIFY(box->edit->IsTyping());
    box.reset();
    QCOMPARE(changes, 0);
}

void TestQlDateEdit::refusedDateKeepsDialogOpen_data()
{
    // A dialog that creates a record with the typed date: Return or OK over
    // a refused date leaves it open with the reason, rather than going on
    // with the date held before; Cancel still cancels.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("end");   // return, ok, cancel
    QTest::addColumn<int>("result");    // -1: still open
    QTest::addColumn<QDate>("date");
    QTest::newRow("refused, Return") << "30.02.26" << "return" << -1 << QDate(2026, 6, 1);
    QTest::newRow("refused, OK") << "30.02.26" << "ok" << -1 << QDate(2026, 6, 1);
    QTest::newRow("refused, Cancel") << "30.02.26" << "cancel" << int(QDialog::Rejected) << QDate(2026, 6, 1);
    QTest::newRow("taken, Return") << "5.3.26" << "return" << int(QDialog::Accepted) << QDate(2026, 3, 5);
    QTest::newRow("taken, OK") << "5.3.26" << "ok" << int(QDialog::Accepted) << QDate(2026, 3, 5);
}

// The order of events is the point: Return or the click on OK has to make the box read its text
// before the dialog accepts. On a refusal the dialog must not finish at all, and the box must have
// the focus again so that the user can correct the date.
void TestQlDateEdit::refusedDateKeepsDialogOpen()
{
    QFETCH(QString, typed);
    QFETCH(QString, end);
    QFETCH(int, result);
    QFETCH(QDate, date);
    QlSetProgramLanguage(QStringLiteral("de"));
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new TQlDateEdit(QDate(2026, 6, 1), &dialog);
    auto *ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("Abbruch"), &dialog);
    layout->addWidget(edit);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    // Return in the box reaches the dialog by way of its default button, so without this line the
    // rows ending in Return could not accept it.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // -1 is neither Accepted nor Rejected, so it still stands at the end only if the dialog has
    // not finished; the data rows use it in that sense.
    int finished = -1;
    connect(&dialog, &QDialog::finished, &dialog, [&finished](int r) { finished = r; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : typed)
        QTest::keyClick(edit, c.toLatin1());
    if (end == QLatin1String("return"))
        QTest::keyClick(edit, Qt::Key_Return);
    else
        QTest::mouseClick(end == QLatin1String("ok") ? ok : cancel, Qt::LeftButton);
    QCOMPARE(finished, result);
    QCOMPARE(dialog.isVisible(), result == -1);
    QCOMPARE(edit->date(), date);
    if (result == -1) {
        QCOMPARE(QlInputStatusBar(edit)->currentMessage(),
                 QStringLiteral("\"30.02.26\" ist kein Datum; der vorige Wert bleibt."));
        QVERIFY(edit->hasFocus());
    }
}

namespace {

// Calls back when its window is asked to close, before the window itself
// handles it (as a window that saves on closing does).
class CloseWatch : public QObject
{
public:
    // The window is also the parent and deletes the watcher, so a caller may create one with new
    // and keep no pointer to it.
    CloseWatch(QWidget *window, std::function<void()> closing) : QObject(window), m_closing(std::move(closing))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            m_closing();
        // The base class returns false, so the close event goes on to the window and the window
        // does close; the callback only looks in beforehand.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_closing;
};

} // namespace

void TestQlDateEdit::commandWithoutFocusSeesTypedDate_data()
{
    // The date box is not left, yet what follows sees the date as typed: a
    // tool bar's button (it takes no focus), a shortcut, the window closed
    // (and saved on closing).
    QTest::addColumn<QString>("command");
    QTest::newRow("tool button") << "button";
    QTest::newRow("shortcut") << "shortcut";
    QTest::newRow("window closed") << "close";
}

// None of the three commands goes through Tab or Return, and each stores whatever the box holds at
// that moment. The box therefore has to take its text before the command runs; if it came later,
// the stored date would be 15 March of this year.
void TestQlDateEdit::commandWithoutFocusSeesTypedDate()
{
    QFETCH(QString, command);
    QlSetProgramLanguage(QStringLiteral("de"));
    const int y = QDate::currentDate().year();
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new TQlDateEdit(&dialog);
    auto *save = new QToolButton(&dialog);
    // A button that took the focus would end the input simply by being clicked, which other tests
    // cover already. The check for focus after the click makes sure that this did not happen.
    save->setFocusPolicy(Qt::NoFocus);
    auto *action = new QAction(&dialog);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    dialog.addAction(action);
    layout->addWidget(edit);
    layout->addWidget(save);
    edit->setDate(QDate(y, 3, 15));
    // Starts as an invalid date, so a command that never ran fails the last comparison instead of
    // passing unnoticed.
    QDate saved;
    const auto keep = [&] { saved = edit->date(); };
    connect(save, &QToolButton::clicked, &dialog, keep);
    connect(action, &QAction::triggered, &dialog, keep);
    new CloseWatch(&dialog, keep);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    edit->selectSection(0);
    // Next year on purpose: the typed date differs from the held one in day, month and year, so a
    // partly taken text shows as well.
    const QString typed = QStringLiteral("12.12.%1").arg((y + 1) % 100, 2, 10, QLatin1Char('0'));
    for (QChar c : typed)
        QTest::keyClick(edit, c.toLatin1());
    if (command == QLatin1String("button")) {
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
    } else if (command == QLatin1String("shortcut")) {
        QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(edit->hasFocus());
    } else {
        dialog.close();
    }
    QCOMPARE(saved, QDate(y + 1, 12, 12));
}

// Goes through the shipped table line by line and compares each text with the one built into the
// boxes. init() has emptied the text source, so the table cannot end up being compared with
// itself.
void TestQlDateEdit::builtInTextsAreTheShipped()
{
    // Without a language table the boxes say what the shipped table says.
    QFile f(QStringLiteral(QL_SOURCE_DATA_DIR "/lang/lib-dates.tsv"));
    QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(f.fileName()));
    int rows = 0;
    while (!f.atEnd()) {
        // readLine() keeps the line end and chopped(1) cuts it off, so the last line of the table
        // needs a line end too, or its text would lose a character. Opening the file in text mode
        // turns a two-character line end into one.
        const QStringList cells = QString::fromUtf8(f.readLine()).chopped(1).split(QLatin1Char('\t'));
        // Lines without exactly four cells, or with something other than 0 in the first, are
        // passed over and not counted.
        if (cells.size() != 4 || cells[0] != QLatin1String("0"))
            continue;
        QlSetProgramLanguage(cells[1] == QLatin1String("1") ? QStringLiteral("de") : QStringLiteral("en"));
        // The placeholders are filled with their own names, so the box's text comes back as it was
        // written and can be compared with the raw cell.
        QCOMPARE(QlDateBoxText(cells[2].toInt(), QStringLiteral("{1}"), QStringLiteral("{2}")), cells[3]);
        ++rows;
    }
    // If the table's layout changed so that no line matched, the loop would compare nothing; this
    // count turns that into a failure.
    QVERIFY(rows > 0);
}

// Widgets, focus and the clipboard need a full QApplication, which this macro creates; the guiless
// one would not do here.
QTEST_MAIN(TestQlDateEdit)
#include "tst_qldateedit.moc"
