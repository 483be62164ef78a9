// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDATETEXT_H
#define QL_QLDATETEXT_H

#include "qllib_export.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Every date a window or a printout shows is written here, by the program
// language (the process's default locale, see QlSetProgramLanguage), never
// by the machine's locale or a locale's two-digit short form: German
// dd.MM.yyyy, English dd/MM/yyyy. Needs no widgets.

// "dd.MM.yyyy" or "dd/MM/yyyy".
QL_LIB_EXPORT QString QlDateFormat();
// A date by QlDateFormat; empty for an invalid date.
QL_LIB_EXPORT QString QlDateText(const QDate &date);
// The date of a day number (TDateTime: days since 30 December 1899).
QL_LIB_EXPORT QString QlDayText(double dayNumber);
// A date and time: the date, a blank and "HH:mm".
QL_LIB_EXPORT QString QlDateTimeText(const QDateTime &dateTime);

// The year a year typed with two digits stands for: the one ending in those
// digits within the hundred years that end 19 years after the reference
// year (with 2026: 00-45 are 2000-2045, 46-99 are 1946-1999).
QL_LIB_EXPORT int QlTwoDigitYear(int twoDigits, int referenceYear);
// The same with the current year by the clock.
QL_LIB_EXPORT int QlTwoDigitYear(int twoDigits);

// A date box's text read by the box's display format ("dd.MM.yyyy",
// "MM/yyyy", "dd.MM.yyyy HH:mm", "HH:mm:ss"): the value it stands for, or why
// it stands for none. Every section is there, but for seconds at the end
// (none typed: 0); a day, month, hour, minute or second takes one or two
// digits, a year four, or two for a year by QlTwoDigitYear. What the format
// has no section for comes from `held`, the value the box held (a day beyond
// the month's last is its last), but seconds, which are 0.
struct TQlDateRead
{
    QDateTime value;   // invalid where the text is refused
    QString reason;    // why it is refused, in the program language
    bool ok() const { return value.isValid(); }
};
QL_LIB_EXPORT TQlDateRead QlReadDate(const QString &text, const QString &format, const QDateTime &held,
                                     int referenceYear);
QL_LIB_EXPORT TQlDateRead QlReadDate(const QString &text, const QString &format, const QDateTime &held);

// The refusal texts of date boxes by number ({1} the typed text or the
// first allowed date, {2} the last): from the host's table, else built in.
inline constexpr int QL_DATE_NOT_A_DATE_TEXT = 10430;
inline constexpr int QL_DATE_YEAR_DIGITS_TEXT = 10431;
inline constexpr int QL_DATE_RANGE_TEXT = 10432;
QL_LIB_EXPORT QString QlDateBoxText(int id, const QString &arg1 = QString(), const QString &arg2 = QString());

#endif
