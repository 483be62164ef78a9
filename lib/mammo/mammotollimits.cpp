// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotollimits.h"

#include <cmath>

TQlNumberRule QlTolLimitRule(TQlTolType typ)
{
    return typ == ttPercent ? TQlNumberRule::Whole(0, 2147483647, true) : TQlNumberRule::Hundredths(true);
}

QString QlTolLimitText(double limit, TQlTolType typ)
{
    if (limit < 0.0)
        return QString();
    // A percentage's whole number is the hundredths of its fraction.
    return QlNumberEditText(qint64(std::llround(limit * 100.0)), QlTolLimitRule(typ));
}

TQlTolLimit QlTolLimitOf(const QString &text, TQlTolType typ)
{
    const TQlNumberRead r = QlReadNumber(text, QlTolLimitRule(typ));
    if (r.isNoValue())
        return {TQlTolLimit::NotSet, -1.0};
    if (!r.isValue())
        return {TQlTolLimit::Invalid, -1.0};
    // Either way the units are the hundredths the table keeps.
    return {TQlTolLimit::Set, double(r.units) / 100.0};
}
