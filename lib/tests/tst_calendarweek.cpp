// SPDX-License-Identifier: LicenseRef-Proprietary
#include "calendarweek.h"
#include "qlexception.h"

#include <QTest>

namespace {

// Gauss's Easter rule with the constants of 1900..2099 (M = 24, N = 5) and its
// two exceptions. Written out here as the independent reference the general
// algorithm must agree with inside that range.
QDate gaussEaster1900To2099(int year)
{
    // Traced for 2022: a = 8, d = 176 % 30 = 26, e = 189 % 7 = 0, so day = 48, which becomes 17
    // April.
    const int a = year % 19;
    const int d = (19 * a + 24) % 30;
    // d moves the date on from 22 March by 0 to 29 days, and e adds the 0 to 6 days that bring it
    // to a Sunday.
    const int e = (2 * (year % 4) + 4 * (year % 7) + 6 * d + 5) % 7;
    int day = 22 + d + e;
    int month = 3;
    // d + e is at most 35, so day is at most 57 (26 April) and taking off the days of March once
    // is enough.
    if (day > 31) {
        day -= 31;
        month = 4;
    }
    // 1981 gets here: a = 5, d = 29 and e = 6 give 26 April, one day past the latest date allowed,
    // so Easter moves back a week to the 19th.
    if (month == 4 && day == 26)
        day = 19;
    // 1954 gets here: a = 16, d = 28, e = 6 give 25 April, which becomes the 18th. The tests on d,
    // e and a matter because 25 April itself is allowed: 2038 has d = 29 and e = 5 and keeps it.
    if (month == 4 && day == 25 && d == 28 && e == 6 && a > 10)
        day = 18;
    return QDate(year, month, day);
}

// One expected entry of a holiday table. The same rows serve as test data for holidays2022 and as
// the list of days that holidays2022LeaveOtherDaysOrdinary leaves out.
struct HolidayRow
{
    // Only labels the test row; the name the program gives a code is checked in feiertagName.
    const char *name;
    QDate date;
    // 1 to 19 or 232 to 255 for a marked day; 0 stands for an ordinary day and has no row.
    int code;
};

// Every entry of 2022 for region 0. Christmas falls on a Sunday that year, so
// the Sundays counted back from it sit a full week before Christmas.
QList<HolidayRow> expectedDays2022()
{
    // No two rows share a date; days on which two entries meet are left to sameDayEntries. The
    // list has to be complete, since holidays2022LeaveOtherDaysOrdinary expects 0 on every day not
    // named here.
    return {
        {"Neujahr", QDate(2022, 1, 1), 1},
        {"Heilige 3 Könige", QDate(2022, 1, 6), 16},
        {"Mariä Lichtmeß", QDate(2022, 2, 2), 255},
        {"Valentinstag", QDate(2022, 2, 14), 254},
        {"Weiberfastnacht", QDate(2022, 2, 24), 253},
        {"Rosenmontag", QDate(2022, 2, 28), 252},
        {"Fastnacht", QDate(2022, 3, 1), 251},
        {"Aschermittwoch", QDate(2022, 3, 2), 250},
        {"Frühlingsanfang", QDate(2022, 3, 21), 235},
        {"Mariä Verkündigung", QDate(2022, 3, 25), 249},
        {"Palmsonntag", QDate(2022, 4, 10), 248},
        {"Gründonnerstag", QDate(2022, 4, 14), 247},
        {"Karfreitag", QDate(2022, 4, 15), 9},
        {"Ostersonntag", QDate(2022, 4, 17), 10},
        {"Ostermontag", QDate(2022, 4, 18), 11},
        {"Maifeiertag", QDate(2022, 5, 1), 2},
        {"Muttertag", QDate(2022, 5, 8), 246},
        {"Christi Himmelfahrt", QDate(2022, 5, 26), 12},
        {"Pfingstsonntag", QDate(2022, 6, 5), 13},
        {"Pfingstmontag", QDate(2022, 6, 6), 14},
        {"Fronleichnam", QDate(2022, 6, 16), 15},
        {"Sommeranfang", QDate(2022, 6, 21), 234},
        {"Peter und Paul", QDate(2022, 6, 29), 245},
        {"Mariä Geburt", QDate(2022, 9, 8), 244},
        {"Herbstanfang", QDate(2022, 9, 23), 233},
        {"Erntedankfest", QDate(2022, 10, 2), 243},
        {"Tag der deutschen Einheit", QDate(2022, 10, 3), 3},
        {"Allerheiligen", QDate(2022, 11, 1), 4},
        {"Volkstrauertag", QDate(2022, 11, 13), 6},
        {"Totensonntag", QDate(2022, 11, 20), 5},
        {"1. Advent", QDate(2022, 11, 27), 240},
        {"2. Advent", QDate(2022, 12, 4), 239},
        {"Mariä Empfängnis", QDate(2022, 12, 8), 242},
        {"3. Advent", QDate(2022, 12, 11), 238},
        {"4. Advent", QDate(2022, 12, 18), 237},
        {"Winteranfang", QDate(2022, 12, 22), 232},
        {"Heiligabend", QDate(2022, 12, 24), 236},
        {"1. Weihnachtstag", QDate(2022, 12, 25), 7},
        {"2. Weihnachtstag", QDate(2022, 12, 26), 8},
        {"Silvester", QDate(2022, 12, 31), 241},
    };
}

} // namespace

// Checks week numbers, day numbers, Easter and the holiday table against fixed dates and against
// two independent calculations, Qt's ISO weeks and Gauss's rule. Qt Test runs the private slots in
// the order declared; a slot X with a partner X_data runs once for each row that partner adds, the
// others run once. The pairing goes by name alone, so both have to be renamed together. The class
// has no members of its own, so no test depends on what another left behind.
class TestCalendarWeek : public QObject
{
    Q_OBJECT

private slots:
    void dateToWeek_data();
    void dateToWeek();
    void weeksAgreeWithIsoForEveryDay();
    void weekToDate_data();
    void weekToDate();
    void tagImJahr_data();
    void tagImJahr();
    void yearsThatCannotBeEncodedThrow();

    void easterSunday_data();
    void easterSunday();
    void easterAgreesWithGaussFrom1900To2099();
    void easterIsASundayBetween22MarchAnd25April();

    void holidays2022_data();
    void holidays2022();
    void holidays2022LeaveOtherDaysOrdinary();
    void regionalHolidays_data();
    void regionalHolidays();
    void sameDayEntries_data();
    void sameDayEntries();
    void lastDayOfYear_data();
    void lastDayOfYear();
    void codeOfDateOutsideTheYear();
    void everyCodeHasAName();

    void feiertagName_data();
    void feiertagName();
    void wochentagName_data();
    void wochentagName();
};

// A week belongs to the year its Thursday falls in, so the year column can differ from the year of
// the date. Example: the Thursday after Monday 29 Dec 2008 is 1 Jan 2009, hence week 1 of 2009;
// the Thursday before Friday 1 Jan 2010 is day 365 of 2009, hence week 364 / 7 + 1 = 53 of 2009.
void TestCalendarWeek::dateToWeek_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("year");

    QTest::newRow("Monday 29 Dec 2008 opens week 1 of 2009") << QDate(2008, 12, 29) << 1 << 2009;
    QTest::newRow("Sunday 28 Dec 2008 still week 52") << QDate(2008, 12, 28) << 52 << 2008;
    QTest::newRow("1 Jan 2010 (Friday) in week 53 of 2009") << QDate(2010, 1, 1) << 53 << 2009;
    QTest::newRow("Sunday 3 Jan 2010 last day of week 53") << QDate(2010, 1, 3) << 53 << 2009;
    QTest::newRow("4 Jan 2010") << QDate(2010, 1, 4) << 1 << 2010;
    QTest::newRow("4 Jan 2015 (Sunday)") << QDate(2015, 1, 4) << 1 << 2015;
    QTest::newRow("4 Jan 2021 (Monday)") << QDate(2021, 1, 4) << 1 << 2021;
    QTest::newRow("4 Jan 2024 (Thursday)") << QDate(2024, 1, 4) << 1 << 2024;
    QTest::newRow("1 Jan Thursday (2015) is week 1") << QDate(2015, 1, 1) << 1 << 2015;
    QTest::newRow("1 Jan Thursday (2026) is week 1") << QDate(2026, 1, 1) << 1 << 2026;
    QTest::newRow("1 Jan Friday (2016) is week 53 of 2015") << QDate(2016, 1, 1) << 53 << 2015;
    QTest::newRow("1 Jan Friday (2021) is week 53 of leap 2020") << QDate(2021, 1, 1) << 53 << 2020;
    QTest::newRow("1 Jan Friday (2027) is week 53 of 2026") << QDate(2027, 1, 1) << 53 << 2026;
    QTest::newRow("1 Jan Saturday (2022) is week 52 of 2021") << QDate(2022, 1, 1) << 52 << 2021;
    QTest::newRow("1 Jan Saturday (2000) is week 52 of 1999") << QDate(2000, 1, 1) << 52 << 1999;
    QTest::newRow("31 Dec Thursday (2015) is week 53") << QDate(2015, 12, 31) << 53 << 2015;
    QTest::newRow("31 Dec Thursday of leap 2020 is week 53") << QDate(2020, 12, 31) << 53 << 2020;
    QTest::newRow("31 Dec Friday of leap 2004 is week 53") << QDate(2004, 12, 31) << 53 << 2004;
    QTest::newRow("Monday 30 Dec 2024 is week 1 of 2025") << QDate(2024, 12, 30) << 1 << 2025;
    QTest::newRow("Monday 1 Jan 2024 is week 1") << QDate(2024, 1, 1) << 1 << 2024;
    QTest::newRow("mid-year Saturday") << QDate(2024, 6, 15) << 24 << 2024;
    // 1 January of year 1 is a Monday in Qt's calendar, so its week does not reach back into a
    // year that cannot be encoded.
    QTest::newRow("first encodable day") << QDate(1, 1, 1) << 1 << 1;
    // 31 December 9999 is a Friday; its Thursday is day 364, so the week is 363 / 7 + 1 = 52 and
    // stays in 9999.
    QTest::newRow("last encodable day") << QDate(9999, 12, 31) << 52 << 9999;
}

void TestCalendarWeek::dateToWeek()
{
    QFETCH(QDate, date);
    QFETCH(int, week);
    QFETCH(int, year);

    const TQlCalendarWeek result = DateToWeek(date);
    // The casts bring both sides to int, so that QCOMPARE gets one type whatever integer type the
    // fields have.
    QCOMPARE(int(result.week), week);
    QCOMPARE(int(result.year), year);
}

// Qt's own ISO week numbering is an independent implementation of the same
// rule; both directions are checked against it for the whole encodable range.
void TestCalendarWeek::weeksAgreeWithIsoForEveryDay()
{
    // These bounds are the widest possible: DateToWeek throws for a date before year 1 or after
    // 9999 (yearsThatCannotBeEncodedThrow).
    const QDate last(9999, 12, 31);
    // Walks about 3.65 million days. The texts are therefore built only after a plain comparison
    // has failed, and QFAIL leaves the slot at the first wrong day.
    for (QDate date(1, 1, 1); date <= last; date = date.addDays(1)) {
        int isoYear = 0;
        // weekNumber also hands back the year the week belongs to, which around New Year is not
        // date.year().
        const int isoWeek = date.weekNumber(&isoYear);
        const TQlCalendarWeek result = DateToWeek(date);
        if (result.week != isoWeek || result.year != isoYear)
            QFAIL(qPrintable(QStringLiteral("%1: got week %2/%3, ISO says %4/%5")
                                 .arg(date.toString(Qt::ISODate))
                                 .arg(result.week)
                                 .arg(result.year)
                                 .arg(isoWeek)
                                 .arg(isoYear)));
        // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so this goes back 0 to 6 days. Sunday 28
        // Dec 2008: 1 - 7 = -6, giving 22 December.
        const QDate monday = date.addDays(1 - date.dayOfWeek());
        if (WeekToDate(isoWeek, isoYear) != monday)
            QFAIL(qPrintable(QStringLiteral("week %1/%2 should start on %3, got %4")
                                 .arg(isoWeek)
                                 .arg(isoYear)
                                 .arg(monday.toString(Qt::ISODate), WeekToDate(isoWeek, isoYear).toString(Qt::ISODate))));
    }
}

// 4 January lies in week 1 of its year, so week 1 starts on the Monday on or before it, and week n
// starts 7 * (n - 1) days later. For 2009: 4 January is a Sunday, week 1 starts on 29 Dec 2008,
// and week 53 starts 364 days later, on 28 Dec 2009.
void TestCalendarWeek::weekToDate_data()
{
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("monday");

    QTest::newRow("week 1 of 2009 starts in 2008") << 1 << 2009 << QDate(2008, 12, 29);
    QTest::newRow("week 53 of 2009") << 53 << 2009 << QDate(2009, 12, 28);
    QTest::newRow("week 1 of 2015 (1 Jan Thursday)") << 1 << 2015 << QDate(2014, 12, 29);
    QTest::newRow("week 53 of 2015") << 53 << 2015 << QDate(2015, 12, 28);
    QTest::newRow("week 1 of 2016 (1 Jan Friday)") << 1 << 2016 << QDate(2016, 1, 4);
    QTest::newRow("week 1 of 2021") << 1 << 2021 << QDate(2021, 1, 4);
    QTest::newRow("week 1 of 2024 starts on 1 Jan") << 1 << 2024 << QDate(2024, 1, 1);
    // Week numbers outside the year are counted on, not refused: one week before Monday 4 Jan 2016
    // is 28 Dec 2015, which is week 53 of 2015.
    QTest::newRow("week 0 is the last week of the year before") << 0 << 2016 << QDate(2015, 12, 28);
    // 4 Jan 2021 plus 364 days is 3 Jan 2022. DateToWeek calls that day week 1 of 2022, so such a
    // number does not survive the way there and back.
    QTest::newRow("week 53 of a 52-week year runs into the next") << 53 << 2021 << QDate(2022, 1, 3);
    QTest::newRow("week 1 of year 1") << 1 << 1 << QDate(1, 1, 1);
    QTest::newRow("week 52 of 9999") << 52 << 9999 << QDate(9999, 12, 27);
}

void TestCalendarWeek::weekToDate()
{
    QFETCH(int, week);
    QFETCH(int, year);
    QFETCH(QDate, monday);

    QCOMPARE(WeekToDate(week, year), monday);
}

// Days count from 1, and 1 March shows whether a leap day was counted: 31 + 28 + 1 = 60, or 61.
// 1900 and 2000 cover the century rule, by which only centuries divisible by 400 are leap years.
void TestCalendarWeek::tagImJahr_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("day");

    QTest::newRow("1 January") << QDate(2023, 1, 1) << 1;
    QTest::newRow("1 March, common year") << QDate(2023, 3, 1) << 60;
    QTest::newRow("1 March, leap year") << QDate(2024, 3, 1) << 61;
    QTest::newRow("1 March 1900, no leap year") << QDate(1900, 3, 1) << 60;
    QTest::newRow("1 March 2000, leap year") << QDate(2000, 3, 1) << 61;
    QTest::newRow("31 Dec, common year") << QDate(2023, 12, 31) << 365;
    QTest::newRow("31 Dec, leap year") << QDate(2024, 12, 31) << 366;
    // 0 is the answer for a date that does not exist. The holiday table has a slot 0 that stays 0
    // (lastDayOfYear), so a lookup with this number finds an ordinary day.
    QTest::newRow("invalid date") << QDate() << 0;
    QTest::newRow("30 February") << QDate(2023, 2, 30) << 0;
}

void TestCalendarWeek::tagImJahr()
{
    QFETCH(QDate, date);
    QFETCH(int, day);

    QCOMPARE(int(TagImJahr(date)), day);
}

// Only years 1 to 9999 are accepted. The macro passes on a QlException or a class derived from it;
// no exception, or one of another type, fails. QlEasterSunday differs: for years 0 and 10000 it
// returns a null date.
void TestCalendarWeek::yearsThatCannotBeEncodedThrow()
{
    QVERIFY_THROWS_EXCEPTION(QlException, DateToWeek(QDate()));
    QVERIFY_THROWS_EXCEPTION(QlException, DateToWeek(QDate(10000, 1, 1)));
    // QDate has no year 0, so this is the day just before 1 January of year 1.
    QVERIFY_THROWS_EXCEPTION(QlException, DateToWeek(QDate(-1, 12, 31)));
    QVERIFY_THROWS_EXCEPTION(QlException, WeekToDate(1, 0));
    QVERIFY_THROWS_EXCEPTION(QlException, WeekToDate(1, -5));
    QVERIFY_THROWS_EXCEPTION(QlException, WeekToDate(1, 10000));
    QVERIFY_THROWS_EXCEPTION(QlException, FeiertageBerechnen(0));
    QVERIFY_THROWS_EXCEPTION(QlException, FeiertageBerechnen(10000));
    // The largest year that fits into quint16, the type the other tests cast their years to.
    QVERIFY_THROWS_EXCEPTION(QlException, FeiertageBerechnen(65535));
}

void TestCalendarWeek::easterSunday_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("easter");

    QTest::newRow("1583, first full Gregorian year") << 1583 << QDate(1583, 4, 10);
    QTest::newRow("1700") << 1700 << QDate(1700, 4, 11);
    // With the constants of gaussEaster1900To2099, 1800 gives d = 20, e = 3 and so 14 April. This
    // is why that function can only serve as a reference inside its own range.
    QTest::newRow("1800 (Gauss's 1900 constants say 14 April)") << 1800 << QDate(1800, 4, 13);
    QTest::newRow("1818, earliest possible date") << 1818 << QDate(1818, 3, 22);
    QTest::newRow("1954, 25 April rule") << 1954 << QDate(1954, 4, 18);
    QTest::newRow("1981, 26 April rule") << 1981 << QDate(1981, 4, 19);
    QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
    QTest::newRow("2008") << 2008 << QDate(2008, 3, 23);
    QTest::newRow("2011") << 2011 << QDate(2011, 4, 24);
    QTest::newRow("2019") << 2019 << QDate(2019, 4, 21);
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
    QTest::newRow("2038, latest possible date") << 2038 << QDate(2038, 4, 25);
    QTest::newRow("2100") << 2100 << QDate(2100, 3, 28);
    QTest::newRow("2200 (Gauss's 1900 constants say 4 April)") << 2200 << QDate(2200, 4, 6);
    QTest::newRow("2285 (Gauss's 1900 constants say 24 April)") << 2285 << QDate(2285, 3, 22);
    QTest::newRow("2400") << 2400 << QDate(2400, 4, 16);
    QTest::newRow("9999") << 9999 << QDate(9999, 3, 28);
    // A year out of range gives a null QDate here, not an exception, so callers have to test
    // isValid().
    QTest::newRow("year 0 cannot be encoded") << 0 << QDate();
    QTest::newRow("year 10000 cannot be encoded") << 10000 << QDate();
}

void TestCalendarWeek::easterSunday()
{
    QFETCH(int, year);
    QFETCH(QDate, easter);

    QCOMPARE(QlEasterSunday(year), easter);
}

void TestCalendarWeek::easterAgreesWithGaussFrom1900To2099()
{
    for (int year = 1900; year <= 2099; ++year)
        QCOMPARE(QlEasterSunday(year), gaussEaster1900To2099(year));
}

// Covers the years for which there is no second calculation to compare with. It proves the weekday
// and the limits, not the exact date; that is left to the fixed rows and the comparison with
// Gauss's rule.
void TestCalendarWeek::easterIsASundayBetween22MarchAnd25April()
{
    for (int year = 1; year <= 9999; ++year) {
        const QDate easter = QlEasterSunday(year);
        // Comes first because a null date has no year to print; the message gives the year that
        // was asked for.
        QVERIFY2(easter.isValid(), qPrintable(QString::number(year)));
        QCOMPARE(easter.dayOfWeek(), 7);
        QVERIFY2(easter >= QDate(year, 3, 22) && easter <= QDate(year, 4, 25),
                 qPrintable(easter.toString(Qt::ISODate)));
    }
}

void TestCalendarWeek::holidays2022_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("code");

    for (const HolidayRow &row : expectedDays2022())
        QTest::newRow(row.name) << row.date << row.code;
}

void TestCalendarWeek::holidays2022()
{
    QFETCH(QDate, date);
    QFETCH(int, code);

    // Built anew for each row, so the rows stay independent.
    const TQlHolidayTable table = FeiertageBerechnen(2022);
    QCOMPARE(table.year, 2022);
    QCOMPARE(int(table.code(date)), code);
    // The array is indexed by day of the year from 1, and reading it directly has to agree with
    // code(). Example: 25 Dec 2022 is day 359, and slot 359 holds 7.
    QCOMPARE(int(table.Feiertag[TagImJahr(date)]), code);
}

// The counterpart of holidays2022: it finds entries the table has too many. A special day added to
// the calculation fails here until expectedDays2022 names it too.
void TestCalendarWeek::holidays2022LeaveOtherDaysOrdinary()
{
    const TQlHolidayTable table = FeiertageBerechnen(2022);
    QSet<int> marked;
    for (const HolidayRow &row : expectedDays2022())
        marked.insert(TagImJahr(row.date));
    // Includes slot 0, which is no day, and slot 366, which 2022 does not have; both must hold 0.
    // The array therefore needs 367 slots.
    for (int day = 0; day <= 366; ++day) {
        if (!marked.contains(day))
            QVERIFY2(table.Feiertag[day] == 0,
                     qPrintable(QStringLiteral("day %1 holds code %2").arg(day).arg(table.Feiertag[day])));
    }
}

// Each flag says whether the region has that holiday. Regions -1 and 0 differ only in Epiphany,
// and region 12 is the only one with the day of repentance.
void TestCalendarWeek::regionalHolidays_data()
{
    QTest::addColumn<int>("config");
    QTest::addColumn<bool>("corpusChristi");
    QTest::addColumn<bool>("epiphany");
    QTest::addColumn<bool>("assumption");
    QTest::addColumn<bool>("reformation");
    QTest::addColumn<bool>("repentance");

    // Fronleichnam, Heilige 3 Könige, Mariä Himmelfahrt, Reformationstag, Buß- und Bettag
    const bool Y = true, n = false;
    QTest::newRow("region -1") << -1 << Y << n << n << n << n;
    QTest::newRow("region 0") << 0 << Y << Y << n << n << n;
    QTest::newRow("region 1") << 1 << Y << Y << Y << n << n;
    QTest::newRow("region 2") << 2 << n << n << n << n << n;
    QTest::newRow("region 3") << 3 << n << n << n << Y << n;
    QTest::newRow("region 4") << 4 << n << n << n << n << n;
    QTest::newRow("region 5") << 5 << n << n << n << n << n;
    QTest::newRow("region 6") << 6 << n << n << n << n << n;
    QTest::newRow("region 7") << 7 << n << n << n << Y << n;
    QTest::newRow("region 8") << 8 << n << n << n << n << n;
    QTest::newRow("region 9") << 9 << Y << n << n << n << n;
    QTest::newRow("region 10") << 10 << Y << n << n << n << n;
    QTest::newRow("region 11") << 11 << Y << n << Y << n << n;
    QTest::newRow("region 12") << 12 << Y << n << n << Y << Y;
    QTest::newRow("region 13") << 13 << n << Y << n << Y << n;
    QTest::newRow("region 14") << 14 << n << n << n << n << n;
    QTest::newRow("region 15") << 15 << Y << n << n << Y << n;
    // A number without regional holidays is no error: the table is still filled, as the nationwide
    // checks in regionalHolidays show.
    QTest::newRow("region 16 (none)") << 16 << n << n << n << n << n;
}

void TestCalendarWeek::regionalHolidays()
{
    QFETCH(int, config);
    QFETCH(bool, corpusChristi);
    QFETCH(bool, epiphany);
    QFETCH(bool, assumption);
    QFETCH(bool, reformation);
    QFETCH(bool, repentance);

    // In 2022 none of these days carries a special day, so a region without
    // the holiday leaves an ordinary day.
    const TQlHolidayTable table = FeiertageBerechnen(2022, config);
    QCOMPARE(int(table.code(QDate(2022, 6, 16))), corpusChristi ? 15 : 0);
    QCOMPARE(int(table.code(QDate(2022, 1, 6))), epiphany ? 16 : 0);
    QCOMPARE(int(table.code(QDate(2022, 8, 15))), assumption ? 17 : 0);
    QCOMPARE(int(table.code(QDate(2022, 10, 31))), reformation ? 18 : 0);
    // This date moves with the year: it is the Wednesday four days before Totensonntag, 20 Nov
    // 2022.
    QCOMPARE(int(table.code(QDate(2022, 11, 16))), repentance ? 19 : 0);
    // The nationwide holidays do not depend on the region.
    QCOMPARE(int(table.code(QDate(2022, 4, 15))), 9);
    QCOMPARE(int(table.code(QDate(2022, 11, 20))), 5);
}

// A day holds a single code, so where two entries meet one is lost, and these rows fix which one
// stays. In the rows that pit a code from 1 to 19 against one from 232 to 255, the low code wins.
void TestCalendarWeek::sameDayEntries_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("code");

    // 2008: Easter on 23 March, Whit Sunday on the second Sunday of May.
    QTest::newRow("2008 Ascension on 1 May wins over Maifeiertag") << 2008 << QDate(2008, 5, 1) << 12;
    // Unlike the other clashes, this one is solved by moving: both would fall on 11 May, so
    // Mother's Day goes back a week and stays in the table.
    QTest::newRow("2008 Mother's day moves off Whit Sunday") << 2008 << QDate(2008, 5, 4) << 246;
    QTest::newRow("2008 Whit Sunday keeps its own name") << 2008 << QDate(2008, 5, 11) << 13;
    // Easter on 23 March puts Good Friday on the 21st, so code 9 replaces 235.
    QTest::newRow("2008 Good Friday wins over Frühlingsanfang") << 2008 << QDate(2008, 3, 21) << 9;
    QTest::newRow("2008 Palmsonntag") << 2008 << QDate(2008, 3, 16) << 248;
    QTest::newRow("2008 Rosenmontag") << 2008 << QDate(2008, 2, 4) << 252;
    // 2023: Christmas on a Monday, so the fourth Sunday of Advent is 24 December.
    QTest::newRow("2023 Heiligabend wins over 4. Advent") << 2023 << QDate(2023, 12, 24) << 236;
    QTest::newRow("2023 3. Advent") << 2023 << QDate(2023, 12, 17) << 238;
    QTest::newRow("2023 1. Advent") << 2023 << QDate(2023, 12, 3) << 240;
    QTest::newRow("2023 Totensonntag") << 2023 << QDate(2023, 11, 26) << 5;
    QTest::newRow("2023 Volkstrauertag") << 2023 << QDate(2023, 11, 19) << 6;
    // 2019: Christmas on a Wednesday, so the fourth Sunday of Advent is 22 December.
    QTest::newRow("2019 Winteranfang wins over 4. Advent") << 2019 << QDate(2019, 12, 22) << 232;
    QTest::newRow("2019 3. Advent") << 2019 << QDate(2019, 12, 15) << 238;
    // 2016: Easter on 27 March, Palm Sunday on 20 March, Good Friday on 25 March.
    QTest::newRow("2016 Good Friday wins over Mariä Verkündigung") << 2016 << QDate(2016, 3, 25) << 9;
    QTest::newRow("2016 Gründonnerstag") << 2016 << QDate(2016, 3, 24) << 247;
    // 2021: 1 May on a Saturday, 1 October on a Friday.
    QTest::newRow("2021 Muttertag on 9 May") << 2021 << QDate(2021, 5, 9) << 246;
    // 3 Oct 2021 is the first Sunday of October, so 243 would fall on the same day as code 3.
    QTest::newRow("2021 Erntedankfest on 3 October loses to the holiday") << 2021 << QDate(2021, 10, 3) << 3;
}

void TestCalendarWeek::sameDayEntries()
{
    QFETCH(int, year);
    QFETCH(QDate, date);
    QFETCH(int, code);

    // The column is an int because QFETCH needs the exact type of the column; the cast narrows it,
    // which is harmless for these years.
    QCOMPARE(int(FeiertageBerechnen(quint16(year)).code(date)), code);
}

void TestCalendarWeek::lastDayOfYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("silvesterIndex");

    QTest::newRow("leap year 2024") << 2024 << 366;
    QTest::newRow("leap year 2000") << 2000 << 366;
    QTest::newRow("common year 2023") << 2023 << 365;
    QTest::newRow("common year 1900") << 1900 << 365;
}

// New Year's Eve is the last slot used, 365 or 366, so an error in counting the leap day shows up
// here.
void TestCalendarWeek::lastDayOfYear()
{
    QFETCH(int, year);
    QFETCH(int, silvesterIndex);

    const TQlHolidayTable table = FeiertageBerechnen(quint16(year));
    QCOMPARE(int(TagImJahr(QDate(year, 12, 31))), silvesterIndex);
    QCOMPARE(int(table.Feiertag[silvesterIndex]), 241);
    // In a common year nothing may be written to the slot after New Year's Eve.
    if (silvesterIndex == 365)
        QCOMPARE(int(table.Feiertag[366]), 0);
    QCOMPARE(int(table.Feiertag[0]), 0);
}

void TestCalendarWeek::codeOfDateOutsideTheYear()
{
    const TQlHolidayTable table = FeiertageBerechnen(2022);
    QCOMPARE(int(table.code(QDate(2022, 12, 25))), 7);
    // 25 December is day 359 in 2022 and in 2023, so code() must compare the year as well; by day
    // number alone this would give 7.
    QCOMPARE(int(table.code(QDate(2023, 12, 25))), 0);
    QCOMPARE(int(table.code(QDate())), 0);
}

// Guards against a code being added to the calculation but not to the names.
void TestCalendarWeek::everyCodeHasAName()
{
    for (int year = 1900; year <= 2100; ++year) {
        // Together these regions produce all five regional codes: 15 and 16 come from region 0, 17
        // from region 1, 18 and 19 from region 12.
        for (int config : {0, 1, 12, 13}) {
            const TQlHolidayTable table = FeiertageBerechnen(quint16(year), config);
            for (int day = 1; day <= 366; ++day) {
                const int code = table.Feiertag[day];
                // Code 0 is left out because an ordinary day has an empty name on purpose.
                if (code != 0 && QlFeiertagName(code).isEmpty())
                    QFAIL(qPrintable(QStringLiteral("%1 day %2: code %3 has no name").arg(year).arg(day).arg(code)));
            }
        }
    }
}

// The rows sit on both sides of the edges of the two code ranges: 19 and 20, 231 and 232, 255 and
// 256. QCOMPARE treats a null and an empty QString as equal, so the rows with QString() only ask
// for no text.
void TestCalendarWeek::feiertagName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");

    QTest::newRow("1") << 1 << QStringLiteral("Neujahr");
    QTest::newRow("10") << 10 << QStringLiteral("Ostersonntag");
    QTest::newRow("16") << 16 << QStringLiteral("Heilige 3 Könige");
    QTest::newRow("19") << 19 << QStringLiteral("Buß- und Bettag");
    QTest::newRow("255") << 255 << QStringLiteral("Mariä Lichtmeß");
    QTest::newRow("246") << 246 << QStringLiteral("Muttertag");
    QTest::newRow("241") << 241 << QStringLiteral("Silvester");
    QTest::newRow("237") << 237 << QStringLiteral("4. Advent");
    QTest::newRow("232") << 232 << QStringLiteral("Winteranfang");
    QTest::newRow("0 ordinary day") << 0 << QString();
    QTest::newRow("20 unused") << 20 << QString();
    QTest::newRow("231 unused") << 231 << QString();
    QTest::newRow("256 out of range") << 256 << QString();
    // Cut down to eight bits, -1 would be 255 and give "Mariä Lichtmeß"; the range has to be
    // checked on the full int.
    QTest::newRow("-1 out of range") << -1 << QString();
}

void TestCalendarWeek::feiertagName()
{
    QFETCH(int, code);
    QFETCH(QString, name);

    QCOMPARE(QlFeiertagName(code), name);
}

// Days are numbered as by QDate::dayOfWeek, 1 for Monday to 7 for Sunday. That function returns 0
// for an invalid date, which gets an empty name here.
void TestCalendarWeek::wochentagName_data()
{
    QTest::addColumn<int>("dayOfWeek");
    QTest::addColumn<QString>("name");

    QTest::newRow("Monday") << 1 << QStringLiteral("Montag");
    QTest::newRow("Thursday") << 4 << QStringLiteral("Donnerstag");
    QTest::newRow("Sunday") << 7 << QStringLiteral("Sonntag");
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("8") << 8 << QString();
}

void TestCalendarWeek::wochentagName()
{
    QFETCH(int, dayOfWeek);
    QFETCH(QString, name);

    QCOMPARE(WochentagName(dayOfWeek), name);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCalendarWeek)
#include "tst_calendarweek.moc"
