// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotol.h"

#include "qldataset.h"
#include "qlexception.h"

#include <cmath>
#include <cstdlib>

// Turns a tolerance and a target into lower and upper limits, and judges measured values against
// them. Checks and chart lines both go through QlTolLimits, so they agree on what counts as a
// limit; checks work in hundredths, charts in the quantity's own unit. The table class picks the
// rule for an index and passes it on with its own sides. Limits are stored as integers times 100
// and divided again on reading. Separately, the last function proposes a correction step from a
// table of density differences.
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

// The two modes differ between -1 and 0: -0.5 is a limit under AboveMinusOne but unset under
// NotNegative.
bool QlTolSideInUse(double v, TQlTolSides sides)
{
    return sides == TQlTolSides::NotNegative ? v >= 0 : v > -1;
}

TQlTolLimits QlTolLimits(const TQlTol &tol, double target, TQlTolRule rule, TQlTolSides sides, double scale)
{
    TQlTolLimits limits;
    limits.lowerInUse = QlTolSideInUse(tol.Minus, sides);
    limits.upperInUse = QlTolSideInUse(tol.Plus, sides);
    // Here only the plain distances are scaled: target 150, Plus 0.15 and scale 100 give an upper
    // limit of 165.
    if (rule == TQlTolRule::PlainRelative) {
        limits.lower = target - tol.Minus * scale;
        limits.upper = target + tol.Plus * scale;
    } else {
        // The limits of a type are values of the checked quantity.
        limits.lower = tol.GetMinusValue(target / scale) * scale;
        limits.upper = tol.GetPlusValue(target / scale) * scale;
    }
    if (!limits.lowerInUse)
        limits.lower = target;
    if (!limits.upperInUse)
        limits.upper = target;
    return limits;
}

int QlTolOverrun(const TQlTol &tol, int measured, int target, TQlTolRule rule, TQlTolSides sides)
{
    // Negative means no value, so this must come before the comparison, or a missing reading would
    // count as an overrun.
    if (measured < 0 || target < 0)
        return -1;
    const TQlTolLimits limits = QlTolLimits(tol, target, rule, sides, 100.0);
    // Limits in hundredths may carry binary fractions (0.15 x 100); half a
    // hundredth below the step of the values decides nothing else.
    const double eps = 1e-6;
    // A value exactly on the limit passes: with an upper limit of 165, 165 answers 0 and 166
    // answers 1.
    const bool under = limits.lowerInUse && measured < limits.lower - eps;
    const bool over = limits.upperInUse && measured > limits.upper + eps;
    return under || over ? 1 : 0;
}

bool QlTolTypeFromCode(int code, TQlTolType &typ)
{
    // The stored codes don't follow the enum's order (absolute is 1 here but 2 in the enum), so a
    // cast would swap absolute and relative.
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

namespace {

int hundredths(double value)
{
    // Rounding rather than truncating matters: 0.29 * 100 is slightly below 29 in binary and would
    // be stored as 28.
    const double scaled = std::nearbyint(value * 100.0);
    // Tested before the cast, because converting NaN, infinity or an out-of-range double to int is
    // undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 2147483647.0)
        throw QlException(QStringLiteral("A tolerance of %1 cannot be stored.").arg(value));
    return int(scaled);
}

} // namespace

void QlReadTolFields(QlDataSet &row, const TQlTolColumns &columns)
{
    for (const auto &[base, tol] : columns) {
        // An unknown code leaves the type the tolerance already had, while both limits are still
        // replaced.
        QlTolTypeFromCode(row.fieldByName(base + QLatin1Char('T')).asInteger(), tol->Typ);
        tol->Minus = row.fieldByName(base + QLatin1Char('M')).asInteger() / 100.0;
        tol->Plus = row.fieldByName(base + QLatin1Char('P')).asInteger() / 100.0;
    }
}

void QlWriteTolFields(QlDataSet &row, const TQlTolColumns &columns)
{
    for (const auto &[base, tol] : columns) {
        row.fieldByName(base + QLatin1Char('T')).setAsInteger(QlTolTypeCode(tol->Typ));
        row.fieldByName(base + QLatin1Char('M')).setAsInteger(hundredths(tol->Minus));
        row.fieldByName(base + QLatin1Char('P')).setAsInteger(hundredths(tol->Plus));
    }
}

void QlReadTolRow(const QString &dbName, const QString &table, const TQlTolColumns &columns)
{
    QlTable t(dbName, table);
    t.open();
    t.first();
    if (t.isEmpty())
        throw QlDatabaseError(QStringLiteral("Table %1 holds no tolerance row.").arg(table));
    QlReadTolFields(t, columns);
    t.close();
}

void QlWriteTolRow(const QString &dbName, const QString &table, const TQlTolColumns &columns)
{
    QlTable t(dbName, table);
    t.open();
    t.first();
    if (t.isEmpty())
        throw QlDatabaseError(QStringLiteral("Table %1 holds no tolerance row.").arg(table));
    t.edit();
    try {
        QlWriteTolFields(t, columns);
        t.post();
    } catch (...) {
        // A limit that cannot be stored throws after earlier columns were set; cancelling drops
        // that half-edited row before the error goes on.
        t.cancel();
        throw;
    }
    t.close();
}

TQlTolTable::TQlTolTable(const char *table, TQlTolSides sides, std::vector<TQlTolDef> defs)
    : m_table(table), m_sides(sides), m_defs(std::move(defs))
{
}

int TQlTolTable::OfFeature(int position) const
{
    // Feature 0 means "checks none", so position 0 must not match such definitions. The first
    // match wins.
    for (int i = 0; i < Count(); ++i)
        if (position > 0 && m_defs[size_t(i)].feature == position)
            return i;
    return -1;
}

int TQlTolTable::OfDailyChart(int k) const
{
    // Daily charts own bits 0 to 15; k = 16 would hit the bit of weekly chart 0.
    for (int i = 0; i < Count(); ++i)
        if (m_defs[size_t(i)].charts & QlTolDailyChart(k))
            return i;
    return -1;
}

int TQlTolTable::OfWeeklyChart(int k) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_defs[size_t(i)].charts & QlTolWeeklyChart(k))
            return i;
    return -1;
}

std::vector<TQlTolDialogRow> TQlTolTable::DialogRows() const
{
    std::vector<TQlTolDialogRow> rows;
    for (const TQlTolDef &def : m_defs) {
        if (!def.row.label)
            continue;
        // Definitions may come in any row order, so the list grows on demand; a row number nobody
        // fills stays an entry with a null label.
        if (rows.size() <= size_t(def.dialogRow))
            rows.resize(size_t(def.dialogRow) + 1);
        rows[size_t(def.dialogRow)] = def.row;
    }
    return rows;
}

// The pairs hold the pointers tol returns, so the set must outlive the columns.
TQlTolColumns TQlTolTable::Columns(const std::function<TQlTol *(int index)> &tol) const
{
    TQlTolColumns columns;
    for (int i = 0; i < Count(); ++i)
        columns.emplace_back(QString::fromLatin1(m_defs[size_t(i)].column), tol(i));
    return columns;
}

int TQlTolTable::Overrun(int index, const TQlTol &tol, int measured, int target) const
{
    return QlTolOverrun(tol, measured, target, Def(index).rule, m_sides);
}

TQlTolLimits TQlTolTable::Limits(int index, const TQlTol &tol, double target) const
{
    return QlTolLimits(tol, target, Def(index).rule, m_sides);
}

int QlKorrVorschlag(const int16_t relOD[10], int dOD)
{
    const auto set = [&](int i) { return relOD[i] > -32000; };
    // The search runs outward from index 4 (step 0), down to 0 and up to 8; index 9 is not
    // consulted.
    int lo = 4;
    for (int i = 4; i >= 0; --i)
        if (set(i))
            lo = i;
    int hi = 4;
    for (int i = 4; i <= 8; ++i)
        if (set(i))
            hi = i;
    // Equal bounds mean no entry besides index 4 is set, so there is nothing to choose between.
    if (lo == hi)
        return QL_NO_KORR;
    // The range must rise strictly; an unset entry following a set one fails this too, so gaps
    // between set entries give no proposal.
    for (int i = lo; i < hi; ++i)
        if (relOD[i] >= relOD[i + 1])
            return QL_NO_KORR;
    // Outside the table's range the outermost set step is proposed, without extrapolating.
    if (relOD[lo] > dOD)
        return lo - 4;
    if (relOD[hi] < dOD)
        return hi - 4;
    // Nearest entry wins: with 0, 12, 25 at indices 4 to 6 and dOD 20, the distances 20, 8, 5 pick
    // index 6, step 2. On a tie the lower step stays.
    int best = lo;
    for (int i = lo + 1; i <= hi; ++i)
        if (std::abs(relOD[i] - dOD) < std::abs(relOD[best] - dOD))
            best = i;
    return best - 4;
}
