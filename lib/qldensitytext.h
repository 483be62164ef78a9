// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDENSITYTEXT_H
#define QL_QLDENSITYTEXT_H

#include "qllib_export.h"

#include <QString>

// Densities in hundredths and their display text, in the current locale.

// A negative density: "*" + the locale's decimal separator + "**"; else the
// value with two decimals and the locale's group separators, built from the
// integer (no binary fraction can round it).
QL_LIB_EXPORT QString QlDensToStr(int density);
// The value with two decimals, negative values included (differences).
QL_LIB_EXPORT QString QlRelDensToStr(int density);

// How digits beyond the second decimal are treated.
enum class TQlDensDigits { RoundHalfEven, Truncate };

// The decimal text as hundredths, read digit by digit ("0,29" is 29 with a
// comma locale); -1 for a text that is not a number or holds no value.
// Beyond the second decimal the digits are rounded half to even or cut off
// toward zero ("1.239" is 124 or 123).
QL_LIB_EXPORT int QlStrToDens(const QString &text, TQlDensDigits digits = TQlDensDigits::RoundHalfEven);

// The text with its first "{1}" replaced by s1 (and then its first "{2}" by
// s2); unchanged where it has none.
QL_LIB_EXPORT QString QlSubText(const QString &text, const QString &s1);
QL_LIB_EXPORT QString QlSub2Text(const QString &text, const QString &s1, const QString &s2);


#endif
