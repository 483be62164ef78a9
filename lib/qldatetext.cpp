// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldatetext.h"

#include "qldensitytext.h"
#include "qlnumbertext.h"
#include "qltdatetime.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Writes dates as text in one of two fixed patterns and reads the text of a date box back into a
// QDateTime. QlReadDate pairs the digit groups typed with the letter sections of the box's format,
// overwrites the held value section by section and lets QDate and QTime judge the result. A
// refusal carries an invalid value and a text that QlDateBoxText looks up by number and fills in.
// This table supplies the built-in texts, German first, then English.
constexpr TQlBuiltInText builtInTexts[] = {
    {QL_DATE_NOT_A_DATE_TEXT, u"\"{1}\" ist kein Datum; der vorige Wert bleibt.",
     u"\"{1}\" is not a date; the previous value stays."},
    {QL_DATE_YEAR_DIGITS_TEXT, u"Das Jahr hat zwei oder vier Ziffern; der vorige Wert bleibt.",
     u"A year takes two or four digits; the previous value stays."},
    {QL_DATE_RANGE_TEXT, u"Erlaubt sind Daten vom {1} bis {2}; der vorige Wert bleibt.",
     u"Dates from {1} to {2} are allowed; the previous value stays."},
};

// The value stays default-constructed and so invalid, which is what makes ok() false for the
// caller.
TQlDateRead refused(int id, const QString &arg)
{
    TQlDateRead r;
    r.reason = QlDateBoxText(id, arg);
    return r;
}

} // namespace

QString QlDateFormat()
{
    // QLocale() is asked on each call, so a changed default locale takes effect at once; every
    // language but German gets the slashes.
    return QLocale().language() == QLocale::German ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd/MM/yyyy");
}

QString QlDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QlDateFormat()) : QString();
}

QString QlDayText(double dayNumber)
{
    return QlDateText(QlTDateTime::toDate(dayNumber));
}

QString QlDateTimeText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QlDateFormat() + QStringLiteral(" HH:mm")) : QString();
}

int QlTwoDigitYear(int twoDigits, int referenceYear)
{
    const int last = referenceYear + 19;
    // Steps back from the last allowed year to the nearest one with these digits. With 2026, last
    // is 2045: 46 gives 1999 % 100 = 99 and so 1946, while 45 gives 0 and stays 2045. Adding 100
    // keeps the step from being negative, since % takes the sign of its left side.
    return last - (((last - twoDigits) % 100) + 100) % 100;
}

int QlTwoDigitYear(int twoDigits)
{
    return QlTwoDigitYear(twoDigits, QDate::currentDate().year());
}

TQlDateRead QlReadDate(const QString &text, const QString &format, const QDateTime &held)
{
    return QlReadDate(text, format, held, QDate::currentDate().year());
}

TQlDateRead QlReadDate(const QString &text, const QString &format, const QDateTime &held, int referenceYear)
{
    const QString typed = text.trimmed();
    // The format's sections in order ("dd", "MM", "yyyy", "HH", "mm").
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]+"));
    QStringList sections;
    for (auto it = letters.globalMatch(format); it.hasNext();)
        sections << it.next().captured();
    // The typed sections: digits between separators, nothing else.
    static const QRegularExpression shape(QStringLiteral("^[0-9]+([ .:/-]+[0-9]+)*$"));
    static const QRegularExpression separators(QStringLiteral("[ .:/-]+"));
    // The kind of separator need not match the format: "31/12-2025" splits into 31, 12 and 2025
    // under "dd.MM.yyyy" too. Text of any other shape gives an empty list, which the count check
    // below refuses for a format of two or more sections.
    const QStringList parts = shape.match(typed).hasMatch() ? typed.split(separators) : QStringList();
    // Seconds may be left out: a time typed to the minute has none.
    if (!sections.isEmpty() && sections.back().front() == u's' && parts.size() == sections.size() - 1)
        sections.removeLast();
    // The loop below indexes parts by the section's position, so the counts must agree before it
    // runs.
    if (parts.size() != sections.size())
        return refused(QL_DATE_NOT_A_DATE_TEXT, typed);

    // A box that held nothing still needs a full date, or a format with only a time could never
    // give a valid value.
    const QDate heldDate = held.date().isValid() ? held.date() : QDate(2000, 1, 1);
    int day = heldDate.day();
    int month = heldDate.month();
    int year = heldDate.year();
    int hour = held.time().isValid() ? held.time().hour() : 0;
    int minute = held.time().isValid() ? held.time().minute() : 0;
    int second = 0;
    bool dayTyped = false;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const QString &part = parts[i];
        // toInt answers 0 on overflow, but a part that long is refused by the length checks before
        // n is used.
        const int n = part.toInt();
        // The first letter decides, and its case matters: M is the month, m the minute.
        const QChar kind = sections[i].front();
        if (kind == u'y') {
            if (part.size() == 4)
                year = n;
            else if (part.size() == 2)
                year = QlTwoDigitYear(n, referenceYear);
            else
                return refused(QL_DATE_YEAR_DIGITS_TEXT, typed);
            continue;
        }
        if (part.size() > 2)
            return refused(QL_DATE_NOT_A_DATE_TEXT, typed);
        if (kind == u'd') {
            day = n;
            dayTyped = true;
        } else if (kind == u'M') {
            month = n;
        } else if (kind == u'H' || kind == u'h') {
            hour = n;
        } else if (kind == u'm') {
            minute = n;
        } else if (kind == u's') {
            second = n;
        } else {
            return refused(QL_DATE_NOT_A_DATE_TEXT, typed);
        }
    }
    // A box without a day (a month picker) keeps the day it held, within
    // the month typed.
    if (!dayTyped && month >= 1 && month <= 12)
        day = std::min(day, QDate(year, month, 1).daysInMonth());
    // A day that was not typed is already clamped: "02/2025" over a held 31 January gives 28. A
    // typed day is not, so 31.02.2025 is refused here, as are month 13 and hour 24.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return refused(QL_DATE_NOT_A_DATE_TEXT, typed);
    TQlDateRead r;
    r.value = QDateTime(date, time);
    return r;
}

QString QlDateBoxText(int id, const QString &arg1, const QString &arg2)
{
    return QlSub2Text(QlHostTableText(id, builtInTexts), arg1, arg2);
}
