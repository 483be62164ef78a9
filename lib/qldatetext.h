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

#endif
