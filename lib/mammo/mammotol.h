// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTOL_H
#define QL_MAMMOTOL_H

#include "qlmammo_export.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QlDataSet;

// Tolerances of the mammography modules. This is the one place that decides
// how a tolerance type applies to a target, and where the limits of a check
// and of a chart's lines are taken (QlTolLimits).

enum TQlTolType { ttPercent, ttRelative, ttAbsolute };

// How a check and a chart's limit lines read a tolerance; each module's
// tolerance table names the rule of every tolerance.
enum class TQlTolRule {
    // By its type: percent of the target, relative to it, or absolute limits
    // (the DIN module's tolerances but its compensation ODs; the phantom's
    // image contrast).
    ByType,
    // Plus and minus as plain values in the checked unit, relative to the
    // target, whatever the type says (the phantom module's tolerances but
    // its image contrast; the DIN module's compensation ODs).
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

// The limits of tol around target: a side that is no limit under sides is
// not in use (its value is the target then). scale is the unit of the
// values against that of the tolerance: 1 where target is in the checked
// quantity's unit (a chart), 100 where it is in hundredths (a check).
struct TQlTolLimits
{
    bool lowerInUse = false;
    bool upperInUse = false;
    double lower = 0.0;
    double upper = 0.0;
};
QL_MAMMO_EXPORT TQlTolLimits QlTolLimits(const TQlTol &tol, double target, TQlTolRule rule, TQlTolSides sides,
                                         double scale = 1.0);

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
// The same on the current row of an open data set; writing needs it in edit
// or insert state. A missing column or a limit the column cannot hold throws.
QL_MAMMO_EXPORT void QlReadTolFields(QlDataSet &row, const TQlTolColumns &columns);
QL_MAMMO_EXPORT void QlWriteTolFields(QlDataSet &row, const TQlTolColumns &columns);

// The row of a tolerance in the tolerance dialog: its label (text number
// and German caption), the object names of its type box and of its minus
// and plus edits, and whether it stands under the weekly tests.
struct TQlTolDialogRow
{
    int tag = 0;
    const char *label = nullptr;
    const char *combo = nullptr;
    const char *minus = nullptr;
    const char *plus = nullptr;
    bool weekly = false;
};

// The overview charts that draw a tolerance's limit lines: a bit per chart
// of the daily and of the weekly overview.
constexpr uint32_t QlTolDailyChart(int k) { return 1u << k; }
constexpr uint32_t QlTolWeeklyChart(int k) { return 1u << (16 + k); }

// One tolerance of a module: one row of the module's tolerance table, which
// storage, the tolerance dialog, the grid checks and the charts all read.
struct TQlTolDef
{
    // The base of its three stored columns (see QlReadTolRow).
    const char *column;
    // Its row in the tolerance dialog, 0 the top one; the row's layout, or
    // an empty one (no label) where the tolerance has no row of its own and
    // takes that of another tolerance on OK.
    int dialogRow;
    TQlTolDialogRow row;
    // The feature position whose cells it checks; 0: none.
    int feature;
    // The overview charts that draw its lines (QlTolDailyChart ...).
    uint32_t charts;
    // How its check and its lines read it.
    TQlTolRule rule;
};

// A module's tolerances: the stored table, when a side counts as a limit,
// and one definition per tolerance in the order of the module's set.
class QL_MAMMO_EXPORT TQlTolTable
{
public:
    TQlTolTable(const char *table, TQlTolSides sides, std::vector<TQlTolDef> defs);

    QString Table() const { return QString::fromLatin1(m_table); }
    TQlTolSides Sides() const { return m_sides; }
    int Count() const { return int(m_defs.size()); }
    const TQlTolDef &Def(int index) const { return m_defs.at(size_t(index)); }

    // The tolerance that checks the feature at position, that draws the
    // lines of daily (weekly) chart k: its index, -1 for none.
    int OfFeature(int position) const;
    int OfDailyChart(int k) const;
    int OfWeeklyChart(int k) const;
    // The tolerance dialog's rows, top to bottom.
    std::vector<TQlTolDialogRow> DialogRows() const;
    // The stored columns of a set, tol giving the set's tolerance of an index.
    TQlTolColumns Columns(const std::function<TQlTol *(int index)> &tol) const;

    // The check of tolerance index (tol, its value in a set) and its limits
    // around a chart's target, by its rule and the table's sides.
    int Overrun(int index, const TQlTol &tol, int measured, int target) const;
    TQlTolLimits Limits(int index, const TQlTol &tol, double target) const;

private:
    const char *m_table;
    TQlTolSides m_sides;
    std::vector<TQlTolDef> m_defs;
};

// The proposed exposure-correction step for a density difference dOD in
// hundredths over a unit's correction table (ten entries, index 4 = step 0,
// entries at or below -32000 unset): -32001 when the table gives none.
constexpr int QL_NO_KORR = -32001;
QL_MAMMO_EXPORT int QlKorrVorschlag(const int16_t relOD[10], int dOD);


#endif
