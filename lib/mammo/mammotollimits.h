// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTOLLIMITS_H
#define QL_MAMMOTOLLIMITS_H

#include "qlmammo_export.h"

#include "mammotol.h"
#include "qlnumbertext.h"

#include <QString>

// What a limit edit takes, typed or pasted: the table keeps hundredths of
// the limit (of the fraction, for a percentage) in an integer column, so a
// percentage is a whole number and any other limit has two decimals at
// most, both 0 or more and within what the column holds; empty is "not set".
QL_MAMMO_EXPORT TQlNumberRule QlTolLimitRule(TQlTolType typ);
// A limit as its edit shows it, by the program language: a percentage
// without decimals for ttPercent (0.15 -> "15"), else two decimals; a
// negative limit ("not set") is an empty text.
QL_MAMMO_EXPORT QString QlTolLimitText(double limit, TQlTolType typ);

// What an edit's text says as a limit of type typ.
struct TQlTolLimit
{
    enum State { Set, NotSet, Invalid };
    State state = NotSet;
    double value = -1.0;   // the limit (a percentage divided by 100); -1 unless Set
};
// Empty (or blanks): NotSet. A number by QlTolLimitRule: Set, a percentage
// divided by 100 ("5" -> 0.05, "0,15" -> 0.15). Anything else is Invalid.
QL_MAMMO_EXPORT TQlTolLimit QlTolLimitOf(const QString &text, TQlTolType typ);

#endif
