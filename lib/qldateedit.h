// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDATEEDIT_H
#define QL_QLDATEEDIT_H

#include "qllib_export.h"

#include <QString>

class QDateTimeEdit;

// A date box shows and takes dates by QlDateFormat (every section two or four
// digits, so that "01" typed into the day takes; a click selects the
// section clicked into) and follows a language switch. withTime adds " HH:mm"; a later call on the same box sets it anew.
QL_LIB_EXPORT void QlSetupDateEdit(QDateTimeEdit *edit, bool withTime = false);
// A month as a month picker shows it: the program language's date format
// without its day, "MM.yyyy" or "MM/yyyy".
QL_LIB_EXPORT QString QlMonthFormat();
// The same for a box that picks a month: QlMonthFormat ("MM.yyyy",
// "MM/yyyy").
QL_LIB_EXPORT void QlSetupMonthEdit(QDateTimeEdit *edit);
// Ends a typed input of a box set up by QlSetupDateEdit or QlSetupMonthEdit
// as leaving the box does: the text read whole (a year of two digits by
// QlTwoDigitYear) becomes the box's value, or it is refused, its reason in
// the status bar, and the box holds the value it had before the typing
// (false). True where nothing was being typed.
QL_LIB_EXPORT bool QlFinishDateInput(QDateTimeEdit *edit);

#endif
