// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDECIMAL_H
#define QL_QLDECIMAL_H

#include "qlplatform_export.h"

#include <QChar>
#include <QString>

// Numbers typed by a user (densities, mAs, tolerances) become hundredths by
// reading the decimal text digit by digit, never through a double:
// "0.29" gives 29 and "1.15" gives 115. Digits beyond the second decimal are
// rounded half to even.
namespace QlDecimal {

struct Hundredths
{
    enum class Status { Value, NoValue, Error };
    Status status = Status::Error;
    int value = -1;        // the hundredths when status is Value, else -1
    QString error;         // a readable reason when status is Error

    bool ok() const { return status == Status::Value; }
    bool isNoValue() const { return status == Status::NoValue; }
};

// decimalSeparator: the locale's separator ('.' or ','); the other one is not
// accepted. Leading and trailing blanks are ignored; a leading '-' or '+' is
// accepted. Empty text, "*", "-.--" (with either separator) and "*.**" mean
// "no value". Anything else that is not a number is an error.
QL_PLATFORM_EXPORT Hundredths parseHundredths(const QString &text, QChar decimalSeparator);
// The same with the separator of the current QLocale.
QL_PLATFORM_EXPORT Hundredths parseHundredths(const QString &text);

}

#endif
