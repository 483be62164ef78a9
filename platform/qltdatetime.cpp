// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltdatetime.h"

#include <cmath>

namespace {

constexpr qint64 MsPerDay = 86400000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// The range a day number may take: 1 January 0001 to 31 December 9999, the
// range every stored date of the program lies in. Outside it the fraction
// would no longer be exact to the millisecond anyway.
constexpr double MinDayNumber = -693594.0;   // exclusive: 31 December 0000
constexpr double MaxDayNumber = 2958466.0;   // exclusive: 1 January 10000

} // namespace

namespace QlTDateTime {

double fromDate(const QDate &date)
{
    if (!date.isValid())
        return 0.0;
    return double(epoch().daysTo(date));
}

double fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    // The clock time as it stands: date() and time() in the value's own time zone.
    const qint64 days = epoch().daysTo(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(MsPerDay);
    // Before the epoch the integer part counts back and the fraction still
    // runs forward: 29 Dec 1899 06:00 is -1.25, not -0.75.
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

bool split(double dayNumber, QDate *date, int *msecs)
{
    if (!std::isfinite(dayNumber) || dayNumber <= MinDayNumber || dayNumber >= MaxDayNumber)
        return false;
    const double whole = std::trunc(dayNumber);
    // Exact in binary floating point: both are close to each other.
    const double fraction = std::fabs(dayNumber - whole);
    qint64 ms = std::llround(fraction * double(MsPerDay));
    QDate day = epoch().addDays(qint64(whole));
    if (ms >= MsPerDay) {
        // 23:59:59.9996 rounds to midnight of the following day, whatever the
        // sign: the fraction always runs forward in time.
        ms -= MsPerDay;
        day = day.addDays(1);
    }
    if (!day.isValid() || day.year() < 1 || day.year() > 9999)
        return false;
    *date = day;
    *msecs = int(ms);
    return true;
}

QDateTime toDateTime(double dayNumber)
{
    QDate date;
    int ms = 0;
    if (!split(dayNumber, &date, &ms))
        return QDateTime();
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid() && local.date() == date && local.time() == time)
        return local;
    // A clock time that the local zone skips (the hour lost when summer time
    // starts) is still a stored value: keep it exact, on a clock without
    // transitions, rather than lose it as invalid.
    return QDateTime(date, time, Qt::UTC);
}

QDate toDate(double dayNumber)
{
    // The clock date, whatever the local zone makes of its time.
    QDate date;
    int ms = 0;
    return split(dayNumber, &date, &ms) ? date : QDate();
}

} // namespace QlTDateTime
