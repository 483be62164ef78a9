// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKVALUES_H
#define QL_VKVALUES_H

#include <QByteArray>
#include <QString>

#include "mammotol.h"
#include "qlvaluebytes.h"
#include "qlvaluerow.h"

#include <array>
#include <cstdint>
#include <memory>

class QlDataSet;
class TDateChart;

namespace Varm {

// Densities and feature values are signed 16-bit hundredths (1.23 is 123);
// -1 means "no value". A stored container is a BLOB of its values in index
// order, little-endian, without header.

// The module's names for the shared value helpers (qlvaluebytes.h).
inline QByteArray VKValuesToBytes(const int16_t *values, int count) { return QlValuesToBytes(values, count); }
inline void VKValuesFromBytes(const QByteArray &bytes, int16_t *values, int count)
{
    QlValuesFromBytes(bytes, values, count);
}
inline int16_t VKHundredthsOf(double value) { return QlHundredthsOf(value); }

// The 22 densities of a 21-step wedge, index 0 the unexposed base. An index
// outside the row is ignored by the setters and reads as 0 (0.0); held by a
// record (the DB names), a change marks it. A damaged column sets the
// repair flag and throws.
using TVKSteps = TQlValues<TQlRowKind::Steps, 22>;
using TVKDBSteps = TVKSteps;

// The 10 densities of the aluminium wedge imaged with the phantom.
class TVKAlSteps : public TQlValues<TQlRowKind::Steps, 10>
{
public:
    using TQlValues::TQlValues;
    // The image contrast: the least-squares slope of the relative log
    // exposures of the ten aluminium densities on the 21-step curve steps21
    // against the wedge positions (3.0 down to 0.75); -1.0 when it cannot be
    // computed.
    double BildkontrastNeu(const TVKSteps &steps21) const;
};
using TVKDBAlSteps = TVKAlSteps;

// Relative log exposure of density d on a 21-step curve: 3.0 at step 0,
// 0.0 at step 21, linear between the two steps that bracket d (the middle of
// the step when both have d's density); 0.0 when no steps bracket d; -1.0
// (no value) when a step that brackets d has no reading.
double LogExposureOfDensity(const TVKSteps &steps, double d);

// Feature values: indices 0..12 in use; the stored column holds indices
// 0..19 (40 bytes), the ones beyond the reach carried along as read (Assign
// and IsDifferent take them too).
using TVKFeatures = TQlValues<TQlRowKind::Features, 20, 13>;
using TVKDBFeatures = TVKFeatures;

// The kinds are the mammography library's (ttPercent 0, ttRelative 1,
// ttAbsolute 2), so that one rule decides how a kind applies.
using TVKTolType = TQlTolType;

// The tolerance of one measured quantity. For ttPercent the limits are
// fractions (0.10 is ten per cent); otherwise they are in the unit of the
// quantity (densities as densities, not hundredths).
class TVKTol
{
public:
    virtual ~TVKTol() = default;
    virtual void Assign(const TVKTol &other);

    double Plus() const { return m_tol.Plus; }
    double Minus() const { return m_tol.Minus; }
    TVKTolType Typ() const { return m_tol.Typ; }
    void SetPlus(double value) { m_tol.Plus = value; }
    void SetMinus(double value) { m_tol.Minus = value; }
    void SetTyp(TVKTolType value) { m_tol.Typ = value; }

    // The upper and lower limit around the reference value ref.
    double GetPlusValue(double ref) const;
    double GetMinusValue(double ref) const;
    // The same tolerance for the mammography library's checks.
    TQlTol ToQl() const { return m_tol; }
    TQlTol &Ql() { return m_tol; }

private:
    TQlTol m_tol;
};

// The sixteen tolerances of the module, numbered 1..16 in the order of the
// module's tolerance table (VKTolTable).
class TVKTols
{
public:
    static constexpr int Count = 16;

    TVKTols();
    explicit TVKTols(const TVKTols &source);
    TVKTols &operator=(const TVKTols &) = delete;
    virtual ~TVKTols() = default;
    virtual void Assign(const TVKTols &other);

    // Tolerance no (1..16); null for another number.
    TVKTol *Tol(int no);
    const TVKTol *Tol(int no) const;

    // The stored columns of the set (see VKTolTable).
    TQlTolColumns Columns();

private:
    std::array<std::unique_ptr<TVKTol>, Count> m_tols;
};

// The numbers of the tolerances, as the table lists them.
enum TVKTolNo {
    TolODRef = 1, TolOD65, TolOD45, TolOD20, TolDmin, TolLE, TolEmpfIdx, TolKontrastIdx, TolrelEmpf, TolLK,
    TolGradient, TolD21, TolSpeed, TolGrad12, TolMgrad, TolBildKontrast
};

// The module's tolerances, one row each, tolerance no at index no - 1: the
// base of its columns in table mat ("MtODRef" ...), its row in the
// tolerance dialog, the feature it checks, the charts that draw its lines,
// and how they read it. A side of -1 or below is no limit.
const TQlTolTable &VKTolTable();

// Column prefix of tolerance no (1..16) in table mat ("MtODRef" ...); "" for
// another number.
QString VKTolPrefix(int no);

// The tolerance row of table mat: per tolerance prefix + "T" (0 percent,
// 1 absolute, 2 relative; another code keeps the kind), prefix + "M" and
// prefix + "P" (limits x 100). Reading throws on a missing column; writing
// needs the data set in edit or insert state.
void ReadVKTols(QlDataSet &dataSet, TVKTols &tols);
void WriteVKTols(QlDataSet &dataSet, const TVKTols &tols);

inline int16_t VKCheckedInt16(int value) { return QlCheckedInt16(value); }

// The target line of a chart and the limit lines of tol around it, as rule
// reads it (QlMammoLimitLines). A side whose limit is empty (-1 or below)
// gets no line: it is no limit, and drawn it would cross the target; the
// chart then reaches as far beyond the target on that side as on the other.
// Without tol the chart has no limit lines and scales to its values.
void VKSetLimitLines(TDateChart &chart, double target, const TVKTol *tol, TQlTolRule rule);
// The same for tolerance no of tols (none: null), by the table's rule.
void VKSetTolLines(TDateChart &chart, double target, const TVKTols *tols, int no);

} // namespace Varm

#endif
