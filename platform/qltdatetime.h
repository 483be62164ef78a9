// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTDATETIME_H
#define QL_QLTDATETIME_H

#include "qlplatform_export.h"

#include <QDate>
#include <QDateTime>

// Dates at every storage and exchange boundary are day numbers: days since
// 30 December 1899, the fraction being the time of day. For days before that
// date the integer part counts back while the fraction still runs forward
// (-1.25 is 29 December 1899, 06:00). Conversions are exact to the
// millisecond; the clock time is taken as it stands (local, no zone shift).
// toDateTime answers local time; a clock time the local zone skips (summer
// time starting) comes back with Qt::UTC, so that date() and time() still
// give the stored value.
namespace QlTDateTime {

QL_PLATFORM_EXPORT double fromDateTime(const QDateTime &dateTime);
QL_PLATFORM_EXPORT double fromDate(const QDate &date);
// An invalid QDateTime for a value that is not finite or out of range.
QL_PLATFORM_EXPORT QDateTime toDateTime(double dayNumber);
QL_PLATFORM_EXPORT QDate toDate(double dayNumber);
// The clock date and the milliseconds since its midnight of a day number,
// without making a QDateTime (which asks the local zone); false, leaving
// both alone, for a value that is not finite or out of range.
QL_PLATFORM_EXPORT bool split(double dayNumber, QDate *date, int *msecs);

}

#endif
