// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTOL_H
#define QL_MAMMOTOL_H

#include "qlmammo_export.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// Tolerances of the mammography modules. This is the one place that decides
// how a tolerance type applies to a target.

enum TQlTolType { ttPercent, ttRelative, ttAbsolute };

// How a check reads a tolerance.
enum class TQlTolRule {
    // By its type: percent of the target, relative to it, or absolute limits.
    ByType,
    // Plus and minus as plain values in the checked unit, relative to the
    // target, whatever the type says (the DIN views read them so).
    PlainRelative,
};

struct QL_MAMMO_EXPORT TQlTol
{
    double Plus = 0.0;
    double Minus = 0.0;
    TQlTolType Typ = ttPercent;

    // The upper and lower limit for a target value d, by type.
    double GetPlusValue(double d) const;
    double GetMinusValue(double d) const;
    void Assign(const TQlTol &source) { *this = source; }
    friend bool operator==(const TQlTol &, const TQlTol &) = default;
};

// When a side of a tolerance (its plus or its minus) is a limit.
enum class TQlTolSides {
    // Any value above -1 (the phantom views).
    AboveMinusOne,
    // Zero or more: a negative value is "not set", no limit (the DIN views,
    // whose tolerance dialog stores an empty edit so).
    NotNegative,
};

// Whether the side with value v is a limit under sides.
QL_MAMMO_EXPORT bool QlTolSideInUse(double v, TQlTolSides sides);

// The overrun of a measured value against its target, both in hundredths:
// -1 when either is negative (no value), 1 when it lies beyond a limit in
// use, else 0.
QL_MAMMO_EXPORT int QlTolOverrun(const TQlTol &tol, int measured, int target, TQlTolRule rule,
                              TQlTolSides sides = TQlTolSides::AboveMinusOne);

// The stored type codes of a tolerance table (0 percent, 1 absolute, 2
// relative) and back; an unknown code answers false and leaves typ alone.
QL_MAMMO_EXPORT bool QlTolTypeFromCode(int code, TQlTolType &typ);
QL_MAMMO_EXPORT int QlTolTypeCode(TQlTolType typ);

// The one row of a tolerance table: for each base name three integer
// columns base + "T" (type code), base + "M" and base + "P" (minus and plus
// x 100). Read: the first row of table; values / 100. Write: the first row,
// round(value x 100), posted. Database failures are thrown.
using TQlTolColumns = std::vector<std::pair<QString, TQlTol *>>;
QL_MAMMO_EXPORT void QlReadTolRow(const QString &dbName, const QString &table, const TQlTolColumns &columns);
QL_MAMMO_EXPORT void QlWriteTolRow(const QString &dbName, const QString &table, const TQlTolColumns &columns);

// The proposed exposure-correction step for a density difference dOD in
// hundredths over a unit's correction table (ten entries, index 4 = step 0,
// entries at or below -32000 unset): -32001 when the table gives none.
constexpr int QL_NO_KORR = -32001;
QL_MAMMO_EXPORT int QlKorrVorschlag(const int16_t relOD[10], int dOD);


#endif
