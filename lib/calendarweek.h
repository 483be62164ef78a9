// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_CALENDARWEEK_H
#define QL_CALENDARWEEK_H

#include "qllib_export.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <array>

// Calendar weeks, the day of the year, Easter and the German holidays and
// special days of a year. Every function is pure: results are returned, never
// kept in shared state, so callers on any thread or for several years at once
// do not disturb each other.
//
// Weeks follow ISO 8601: a week starts on Monday and week 1 is the week that
// holds 4 January (the first Thursday of the year). The last days of December
// can belong to week 1 of the next year, the first days of January to week 52
// or 53 of the previous year; the year that goes with a week number is
// therefore the week-based year, not the calendar year of the date.
//
// Dates are proleptic Gregorian. Years outside 1..9999 cannot be stored as the
// program's day numbers, so the functions that take or yield such a year throw
// QlException instead of answering a meaningless value.

// A week number together with the week-based year it belongs to.
struct TQlCalendarWeek
{
    quint16 week = 0;
    quint16 year = 0;

    friend bool operator==(const TQlCalendarWeek &, const TQlCalendarWeek &) = default;
};

// The week and week-based year of date. Throws QlException for an invalid date
// or one outside the years 1..9999.
QL_LIB_EXPORT TQlCalendarWeek DateToWeek(const QDate &date);

// The Monday of week `week` of the week-based year `year`. Week numbers past the
// last week of the year (or 0 and below) simply count on from week 1, so
// WeekToDate(0, y) is the Monday of the last week of y - 1. Throws QlException
// when year is outside 1..9999.
QL_LIB_EXPORT QDate WeekToDate(int week, int year);

// The day of the year, 1 for 1 January, 366 for 31 December of a leap year;
// 0 for an invalid date.
QL_LIB_EXPORT quint16 TagImJahr(const QDate &date);

// Easter Sunday of year in the Gregorian calendar, valid for every year (not
// only for a century range); an invalid QDate when year is outside 1..9999.
QL_LIB_EXPORT QDate QlEasterSunday(int year);

// The holidays and special days of one year, as FeiertageBerechnen fills them.
struct QL_LIB_EXPORT TQlHolidayTable
{
    // Highest code of a holiday; QlFeiertagName gives its name.
    static constexpr quint8 LastHoliday = 19;
    // Special days take the codes 255 down to FirstSpecialDay.
    static constexpr quint8 FirstSpecialDay = 232;

    int year = 0;
    // Indexed by the day of the year (TagImJahr), 1..366: 0 = ordinary day,
    // 1..19 = a holiday, 232..255 = a special day. Index 0 stays 0, so that an
    // undecodable date (TagImJahr 0) reads as an ordinary day; index 366 stays
    // 0 in a common year.
    std::array<quint8, 367> Feiertag{};

    // The code of date; 0 for a date of another year or an invalid date.
    quint8 code(const QDate &date) const;
};

// The holidays and special days of year. config selects the region whose
// regional holidays are added (0 to 15; a negative value counts as a region
// that keeps Corpus Christi only). Where two entries fall on the same day, the
// holiday wins over the special day, and among each kind the later one in
// the computation wins (Ascension on 1 May shows as Ascension).
// Throws QlException when year is 0 or above 9999.
QL_LIB_EXPORT TQlHolidayTable FeiertageBerechnen(quint16 year, int config = 0);

// The German name of a holiday or special-day code of TQlHolidayTable
// ("Neujahr" for 1, "Mariä Lichtmeß" for 255); empty for 0 and unused codes.
QL_LIB_EXPORT QString QlFeiertagName(int code);

// The German name of a weekday, 1 = Monday .. 7 = Sunday (QDate::dayOfWeek);
// empty outside that range.
QL_LIB_EXPORT QString WochentagName(int dayOfWeek);

// The first day of the month of date; an invalid date as it is.
QL_LIB_EXPORT QDate QlFirstOfMonth(const QDate &date);

#endif
