// SPDX-License-Identifier: LicenseRef-Proprietary
// A date typed into a date, month or date-and-time box: read whole when the
// input ends, a year of two digits by the hundred years around the current
// one, and a text that is no date refused with its reason.
#include "qldateedit.h"
#include "qldatetext.h"
#include "qlnumberinput.h"
#include "qlnumbertext.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

class TestQlDateEdit : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A machine whose locale knows nothing of either language, and no
        // language table: the built-in texts.
        QLocale::setDefault(QLocale::c());
        QlSetNumberTextSource({});
    }
    void cleanup() { QlSetProgramLanguage(QStringLiteral("de")); }

    void twoDigitYear_data();
    void twoDigitYear();
    void typedDate_data();
    void typedDate();
    void commandWithoutFocusSeesTypedDate_data();
    void commandWithoutFocusSeesTypedDate();
    void builtInTextsAreTheShipped();
};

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
    const TQlDateRead r = QlReadDate(QStringLiteral("3.4.%1").arg(digits, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("dd.MM.yyyy"), held, reference);
    QCOMPARE(r.value.date(), QDate(year, 4, 3));
}

enum Box { Date, Month, DateTime };
Q_DECLARE_METATYPE(Box)

void TestQlDateEdit::typedDate_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Box>("box");
    QTest::addColumn<QDateTime>("held");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leave");         // the box left by Tab; else Return
    QTest::addColumn<QDateTime>("stored");   // what the box's owner holds in the end
    QTest::addColumn<QString>("reason");     // the status bar's text; empty where taken

    // The current year by the clock, and a year's last two digits.
    const int y = QDate::currentDate().year();
    const auto yy = [](int year) { return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')); };
    const auto at = [](int year, int month, int day, int hour = 0, int minute = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute));
    };

    QTest::newRow("de held next year, this year typed") << "de" << Date << at(y + 1, 3, 15) << "12.12." + yy(y)
                                                        << true << at(y, 12, 12) << "";
    QTest::newRow("de held this year, next year typed") << "de" << Date << at(y, 11, 20) << "5.1." + yy(y + 1)
                                                        << false << at(y + 1, 1, 5) << "";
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
    QTest::newRow("en date and time") << "en" << DateTime << at(y, 11, 20, 8, 5) << "1/2/" + yy(y - 1) + " 9:05"
                                      << false << at(y - 1, 2, 1, 9, 5) << "";
    QTest::newRow("de year of one digit before the time") << "de" << DateTime << at(y, 11, 20, 8, 5) << "5.1.7 "
                                                          << false << at(y, 11, 20, 8, 5)
                                                          << "Das Jahr hat zwei oder vier Ziffern; der vorige Wert bleibt.";
    QTest::newRow("de no 30 February") << "de" << Date << at(y, 11, 20) << "30.02." + yy(y + 1) << true
                                       << at(y, 11, 20)
                                       << "\"30.02." + yy(y + 1) + "\" ist kein Datum; der vorige Wert bleibt.";
    QTest::newRow("en no 31 April") << "en" << Date << at(y, 1, 20) << "31/04/" + yy(y) << false << at(y, 1, 20)
                                    << "\"31/04/" + yy(y) + "\" is not a date; the previous value stays.";
    QTest::newRow("de year of one digit") << "de" << Date << at(y, 11, 20) << "5.1.7" << true << at(y, 11, 20)
                                          << "Das Jahr hat zwei oder vier Ziffern; der vorige Wert bleibt.";
    QTest::newRow("en year of three digits") << "en" << Date << at(y, 11, 20) << "5/1/202" << false << at(y, 11, 20)
                                             << "A year takes two or four digits; the previous value stays.";
}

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

    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QDateTimeEdit(&dialog);
    auto *other = new QLineEdit(&dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    if (box == Month)
        QlSetupMonthEdit(edit);
    else
        QlSetupDateEdit(edit, box == DateTime);
    edit->setDateTime(held);
    // The owner holds what the box gives it, as a page's record does.
    QDateTime record = held;
    connect(edit, &QDateTimeEdit::dateTimeChanged, &dialog, [&record](const QDateTime &v) { record = v; });
    QStatusBar *bar = QlInputStatusBar(edit);
    QVERIFY(bar);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    edit->setSelectedSection(box == Month ? QDateTimeEdit::MonthSection : QDateTimeEdit::DaySection);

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
    QCOMPARE(bar->currentMessage(), reason);
}

namespace {

// Calls back when its window is asked to close, before the window itself
// handles it (as a window that saves on closing does).
class CloseWatch : public QObject
{
public:
    CloseWatch(QWidget *window, std::function<void()> closing) : QObject(window), m_closing(std::move(closing))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            m_closing();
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

void TestQlDateEdit::commandWithoutFocusSeesTypedDate()
{
    QFETCH(QString, command);
    QlSetProgramLanguage(QStringLiteral("de"));
    const int y = QDate::currentDate().year();
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QDateTimeEdit(&dialog);
    auto *save = new QToolButton(&dialog);
    save->setFocusPolicy(Qt::NoFocus);
    auto *action = new QAction(&dialog);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    dialog.addAction(action);
    layout->addWidget(edit);
    layout->addWidget(save);
    QlSetupDateEdit(edit);
    edit->setDate(QDate(y, 3, 15));
    QDate saved;
    const auto keep = [&] { saved = edit->date(); };
    connect(save, &QToolButton::clicked, &dialog, keep);
    connect(action, &QAction::triggered, &dialog, keep);
    new CloseWatch(&dialog, keep);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    edit->setSelectedSection(QDateTimeEdit::DaySection);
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

void TestQlDateEdit::builtInTextsAreTheShipped()
{
    // Without a language table the boxes say what the shipped table says.
    QFile f(QStringLiteral(QL_SOURCE_DATA_DIR "/lang/lib-dates.tsv"));
    QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(f.fileName()));
    int rows = 0;
    while (!f.atEnd()) {
        const QStringList cells = QString::fromUtf8(f.readLine()).chopped(1).split(QLatin1Char('\t'));
        if (cells.size() != 4 || cells[0] != QLatin1String("0"))
            continue;
        QlSetProgramLanguage(cells[1] == QLatin1String("1") ? QStringLiteral("de") : QStringLiteral("en"));
        QCOMPARE(QlDateBoxText(cells[2].toInt(), QStringLiteral("{1}"), QStringLiteral("{2}")), cells[3]);
        ++rows;
    }
    QVERIFY(rows > 0);
}

QTEST_MAIN(TestQlDateEdit)
#include "tst_qldateedit.moc"
