// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotol.h"

#include "qldataset.h"
#include "qlexception.h"

#include <cmath>
#include <cstdlib>

double TQlTol::GetPlusValue(double d) const
{
    switch (Typ) {
    case ttPercent:
        return d + d * Plus;
    case ttRelative:
        return d + Plus;
    case ttAbsolute:
        return Plus;
    }
    return Plus;
}

double TQlTol::GetMinusValue(double d) const
{
    switch (Typ) {
    case ttPercent:
        return d - d * Minus;
    case ttRelative:
        return d - Minus;
    case ttAbsolute:
        return Minus;
    }
    return Minus;
}

bool QlTolSideInUse(double v, TQlTolSides sides)
{
    return sides == TQlTolSides::NotNegative ? v >= 0 : v > -1;
}

int QlTolOverrun(const TQlTol &tol, int measured, int target, TQlTolRule rule, TQlTolSides sides)
{
    if (measured < 0 || target < 0)
        return -1;
    const bool minusInUse = QlTolSideInUse(tol.Minus, sides);
    const bool plusInUse = QlTolSideInUse(tol.Plus, sides);
    double lower = 0;
    double upper = 0;
    if (rule == TQlTolRule::PlainRelative) {
        lower = target - tol.Minus * 100.0;
        upper = target + tol.Plus * 100.0;
    } else {
        // The limits of a type are values of the checked quantity; in
        // hundredths as the measured value.
        lower = tol.GetMinusValue(target / 100.0) * 100.0;
        upper = tol.GetPlusValue(target / 100.0) * 100.0;
    }
    // Limits in hundredths may carry binary fractions (0.15 x 100); half a
    // hundredth below the step of the values decides nothing else.
    const double eps = 1e-6;
    const bool under = minusInUse && measured < lower - eps;
    const bool over = plusInUse && measured > upper + eps;
    return under || over ? 1 : 0;
}

bool QlTolTypeFromCode(int code, TQlTolType &typ)
{
    switch (code) {
    case 0:
        typ = ttPercent;
        return true;
    case 1:
        typ = ttAbsolute;
        return true;
    case 2:
        typ = ttRelative;
        return true;
    default:
        return false;
    }
}

int QlTolTypeCode(TQlTolType typ)
{
    switch (typ) {
    case ttPercent:
        return 0;
    case ttAbsolute:
        return 1;
    case ttRelative:
        return 2;
    }
    return 0;
}

void QlReadTolRow(const QString &dbName, const QString &table, const TQlTolColumns &columns)
{
    QlTable t(dbName, table);
    t.open();
    t.first();
    if (t.isEmpty())
        throw QlDatabaseError(QStringLiteral("Table %1 holds no tolerance row.").arg(table));
    for (const auto &[base, tol] : columns) {
        QlTolTypeFromCode(t.fieldByName(base + QLatin1Char('T')).asInteger(), tol->Typ);
        tol->Minus = t.fieldByName(base + QLatin1Char('M')).asInteger() / 100.0;
        tol->Plus = t.fieldByName(base + QLatin1Char('P')).asInteger() / 100.0;
    }
    t.close();
}

namespace {

int hundredths(double value)
{
    const double scaled = std::nearbyint(value * 100.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 2147483647.0)
        throw QlException(QStringLiteral("A tolerance of %1 cannot be stored.").arg(value));
    return int(scaled);
}

} // namespace

void QlWriteTolRow(const QString &dbName, const QString &table, const TQlTolColumns &columns)
{
    QlTable t(dbName, table);
    t.open();
    t.first();
    if (t.isEmpty())
        throw QlDatabaseError(QStringLiteral("Table %1 holds no tolerance row.").arg(table));
    t.edit();
    try {
        for (const auto &[base, tol] : columns) {
            t.fieldByName(base + QLatin1Char('T')).setAsInteger(QlTolTypeCode(tol->Typ));
            t.fieldByName(base + QLatin1Char('M')).setAsInteger(hundredths(tol->Minus));
            t.fieldByName(base + QLatin1Char('P')).setAsInteger(hundredths(tol->Plus));
        }
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
    t.close();
}

int QlKorrVorschlag(const int16_t relOD[10], int dOD)
{
    const auto set = [&](int i) { return relOD[i] > -32000; };
    int lo = 4;
    for (int i = 4; i >= 0; --i)
        if (set(i))
            lo = i;
    int hi = 4;
    for (int i = 4; i <= 8; ++i)
        if (set(i))
            hi = i;
    if (lo == hi)
        return QL_NO_KORR;
    for (int i = lo; i < hi; ++i)
        if (relOD[i] >= relOD[i + 1])
            return QL_NO_KORR;
    if (relOD[lo] > dOD)
        return lo - 4;
    if (relOD[hi] < dOD)
        return hi - 4;
    int best = lo;
    for (int i = lo + 1; i <= hi; ++i)
        if (std::abs(relOD[i] - dOD) < std::abs(relOD[best] - dOD))
            best = i;
    return best - 4;
}
