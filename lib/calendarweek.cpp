// SPDX-License-Identifier: LicenseRef-Proprietary
#include "calendarweek.h"

#include "qlexception.h"

namespace {

// Days of the week in this file are numbered 1 = Sunday .. 7 = Saturday, the
// numbering the week constants below are written in.
constexpr int FirstWeekDay = 2;  // Monday starts a week
constexpr int FirstWeekDate = 4; // week 1 is the week that holds 4 January

constexpr int MinYear = 1;
constexpr int MaxYear = 9999;

int sundayFirstDayOfWeek(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1; // Qt counts 1 = Monday .. 7 = Sunday
}

void requireYear(int year)
{
    if (year < MinYear || year > MaxYear)
        throw QlException(QStringLiteral("Invalid year %1: a date can only be encoded for the years %2 to %3")
                              .arg(year)
                              .arg(MinYear)
                              .arg(MaxYear));
}

const std::array<const char16_t *, TQlHolidayTable::LastHoliday> feiertage = {
    u"Neujahr",
    u"Maifeiertag",
    u"Tag der deutschen Einheit",
    u"Allerheiligen",
    u"Totensonntag",
    u"Volkstrauertag",
    u"1. Weihnachtstag",
    u"2. Weihnachtstag",
    u"Karfreitag",
    u"Ostersonntag",
    u"Ostermontag",
    u"Christi Himmelfahrt",
    u"Pfingstsonntag",
    u"Pfingstmontag",
    u"Fronleichnam",
    u"Heilige 3 Könige",
    u"Mariä Himmelfahrt",
    u"Reformationstag",
    u"Buß- und Bettag",
};

// Code 255 first, down to 232.
const std::array<const char16_t *, 256 - TQlHolidayTable::FirstSpecialDay> sondertage = {
    u"Mariä Lichtmeß",
    u"Valentinstag",
    u"Weiberfastnacht",
    u"Rosenmontag",
    u"Fastnacht",
    u"Aschermittwoch",
    u"Mariä Verkündigung",
    u"Palmsonntag",
    u"Gründonnerstag",
    u"Muttertag",
    u"Peter und Paul",
    u"Mariä Geburt",
    u"Erntedankfest",
    u"Mariä Empfängnis",
    u"Silvester",
    u"1. Advent",
    u"2. Advent",
    u"3. Advent",
    u"4. Advent",
    u"Heiligabend",
    u"Frühlingsanfang",
    u"Sommmeranfang",
    u"Herbstanfang",
    u"Winteranfang",
};

const std::array<const char16_t *, 7> wochentage = {
    u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag",
};

// Which region keeps which regional holiday. Region values are 0..15; a
// negative value keeps Corpus Christi only.
bool hasCorpusChristi(int config)
{
    switch (config) {
    case 0: case 1: case 9: case 10: case 11: case 12: case 15:
        return true;
    default:
        return config < 0;
    }
}

bool hasEpiphany(int config) { return config == 0 || config == 1 || config == 13; }
bool hasAssumption(int config) { return config == 1 || config == 11; }

bool hasReformationDay(int config)
{
    switch (config) {
    case 3: case 7: case 12: case 13: case 15:
        return true;
    default:
        return false;
    }
}

bool hasRepentanceDay(int config) { return config == 12; }

} // namespace

TQlCalendarWeek DateToWeek(const QDate &date)
{
    if (!date.isValid())
        throw QlException(QStringLiteral("Invalid date: no calendar week"));
    requireYear(date.year());

    // Step back to the week's first day, then forward to the day that decides
    // the week-based year (the Thursday for week 1 = the week of 4 January).
    const int sinceWeekStart = (sundayFirstDayOfWeek(date) - FirstWeekDay + 7) % 7;
    const QDate decider = date.addDays(-sinceWeekStart + 7 - FirstWeekDate);

    TQlCalendarWeek result;
    result.year = quint16(decider.year());
    result.week = quint16((decider.dayOfYear() - 1) / 7 + 1);
    return result;
}

QDate WeekToDate(int week, int year)
{
    requireYear(year);
    const QDate anchor(year, 1, FirstWeekDate);
    const int sinceWeekStart = (sundayFirstDayOfWeek(anchor) - FirstWeekDay + 7) % 7;
    // 64-bit, so that an absurd week number gives a far date instead of an overflow.
    return anchor.addDays(7 * (qint64(week) - 1) - sinceWeekStart);
}

quint16 TagImJahr(const QDate &date)
{
    return date.isValid() ? quint16(date.dayOfYear()) : quint16(0);
}

QDate QlEasterSunday(int year)
{
    if (year < MinYear || year > MaxYear)
        return {};
    // The anonymous Gregorian algorithm (Meeus/Jones/Butcher). Unlike Gauss's
    // rule with fixed constants, which is right only for 1900..2099, it carries
    // the century corrections (solar and lunar equation) for every year.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return QDate(year, n / 31, n % 31 + 1);
}

quint8 TQlHolidayTable::code(const QDate &date) const
{
    if (!date.isValid() || date.year() != year)
        return 0;
    return Feiertag[date.dayOfYear()];
}

TQlHolidayTable FeiertageBerechnen(quint16 year, int config)
{
    requireYear(year);

    TQlHolidayTable table;
    table.year = year;
    // Later entries for the same day replace earlier ones; the order below is
    // what decides which name a day shows.
    auto mark = [&table](const QDate &date, quint8 code) {
        if (date.isValid() && date.year() == table.year)
            table.Feiertag[date.dayOfYear()] = code;
    };
    auto day = [year](int month, int dayOfMonth) { return QDate(year, month, dayOfMonth); };

    const QDate easter = QlEasterSunday(year);
    const QDate christmas = day(12, 25);
    // Qt's Monday = 1 .. Sunday = 7 is exactly the distance back to the Sunday
    // before Christmas (a full week when Christmas itself is a Sunday).
    const QDate lastSundayBeforeChristmas = christmas.addDays(-christmas.dayOfWeek());
    const QDate roseMonday = easter.addDays(-48);

    // Special days.
    mark(day(2, 2), 255);
    mark(day(2, 14), 254);
    mark(roseMonday.addDays(-4), 253);
    mark(roseMonday, 252);
    mark(roseMonday.addDays(1), 251);
    mark(roseMonday.addDays(2), 250);
    mark(day(3, 25), 249);
    mark(easter.addDays(-7), 248);
    mark(easter.addDays(-3), 247);
    {
        // Second Sunday of May, one week earlier when it is Whit Sunday.
        const QDate firstOfMay = day(5, 1);
        QDate mothersDay = firstOfMay.addDays((7 - firstOfMay.dayOfWeek()) % 7 + 7);
        if (mothersDay == easter.addDays(49))
            mothersDay = mothersDay.addDays(-7);
        mark(mothersDay, 246);
    }
    mark(day(6, 29), 245);
    mark(day(9, 8), 244);
    {
        const QDate firstOfOctober = day(10, 1);
        mark(firstOfOctober.addDays((7 - firstOfOctober.dayOfWeek()) % 7), 243);
    }
    mark(day(12, 8), 242);
    mark(day(12, 31), 241);
    mark(lastSundayBeforeChristmas.addDays(-21), 240);
    mark(lastSundayBeforeChristmas.addDays(-14), 239);
    mark(lastSundayBeforeChristmas.addDays(-7), 238);
    mark(lastSundayBeforeChristmas, 237);
    mark(day(12, 24), 236);
    mark(day(3, 21), 235);
    mark(day(6, 21), 234);
    mark(day(9, 23), 233);
    mark(day(12, 22), 232);

    // Holidays.
    mark(day(1, 1), 1);
    mark(day(5, 1), 2);
    mark(day(10, 3), 3);
    mark(day(11, 1), 4);
    mark(lastSundayBeforeChristmas.addDays(-28), 5);
    if (hasRepentanceDay(config))
        mark(lastSundayBeforeChristmas.addDays(-32), 19);
    mark(lastSundayBeforeChristmas.addDays(-35), 6);
    mark(christmas, 7);
    mark(christmas.addDays(1), 8);
    mark(easter.addDays(-2), 9);
    mark(easter, 10);
    mark(easter.addDays(1), 11);
    mark(easter.addDays(39), 12);
    mark(easter.addDays(49), 13);
    mark(easter.addDays(50), 14);

    // Regional holidays.
    if (hasCorpusChristi(config))
        mark(easter.addDays(60), 15);
    if (hasEpiphany(config))
        mark(day(1, 6), 16);
    if (hasAssumption(config))
        mark(day(8, 15), 17);
    if (hasReformationDay(config))
        mark(day(10, 31), 18);

    return table;
}

QString QlFeiertagName(int code)
{
    if (code >= 1 && code <= TQlHolidayTable::LastHoliday)
        return QString::fromUtf16(feiertage[code - 1]);
    if (code >= TQlHolidayTable::FirstSpecialDay && code <= 255)
        return QString::fromUtf16(sondertage[255 - code]);
    return {};
}

QString WochentagName(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromUtf16(wochentage[dayOfWeek - 1]);
}

QDate QlFirstOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : date;
}
