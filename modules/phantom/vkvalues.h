// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKVALUES_H
#define QL_VKVALUES_H

#include <QByteArray>
#include <QString>

#include "mammotol.h"
#include "qldatarecord.h"
#include "qlvaluebytes.h"

#include <array>
#include <cstdint>
#include <memory>

class QlDataSet;
class QlField;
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

// A fixed number of density values, index 0..N-1: the shared value row
// (qldatarecord.h) with the module's names. Out-of-range indices are ignored
// by the setters and read as 0 (0.0); with an owner a change marks it.
template <int N>
class TVKValueRow : public TQlValueRow
{
public:
    static constexpr int Count = N;
    static constexpr int ByteSize = 2 * N;

    explicit TVKValueRow(TQlDataRecord *owner = nullptr) : TQlValueRow(N, N, owner) {}

    void SetSteps(int index, int value) { Set(index, value); }
    void SetStepsF(int index, double density) { SetF(index, density); }
    int GetSteps(int index) const { return Get(index); }
    // An empty value gives -0.01: test GetSteps for a negative value first.
    double GetStepsF(int index) const { return GetF(index); }
    // The column's image must hold exactly N values (empty: all empty).
    void FromBytes(const QByteArray &bytes) { TQlValueRow::FromBytes(bytes, true); }
};

// The 22 densities of a 21-step wedge, index 0 the unexposed base.
class TVKSteps : public TVKValueRow<22>
{
public:
    using TVKValueRow::TVKValueRow;
};

// The 10 densities of the aluminium wedge imaged with the phantom.
class TVKAlSteps : public TVKValueRow<10>
{
public:
    using TVKValueRow::TVKValueRow;
    // The image contrast: the least-squares slope of the relative log
    // exposures of the ten aluminium densities on the 21-step curve steps21
    // against the wedge positions (3.0 down to 0.75); -1.0 when it cannot be
    // computed.
    double BildkontrastNeu(const TVKSteps &steps21) const;
};

// Relative log exposure of density d on a 21-step curve: 3.0 at step 0,
// 0.0 at step 21, linear between the two steps that bracket d (the middle of
// the step when both have d's density); 0.0 when no steps bracket d.
double LogExposureOfDensity(const TVKSteps &steps, double d);

// Steps held by a record: every change marks the owner changed.
class TVKDBSteps : public TVKSteps
{
public:
    explicit TVKDBSteps(TQlDataRecord *owner = nullptr) : TVKSteps(owner) {}

    // The column's bytes into the values (a null column empties them) and
    // back. A damaged column sets the repair flag and throws.
    void ReadSteps(const QlField &field);
    void WriteSteps(QlField field) const;
};

class TVKDBAlSteps : public TVKAlSteps
{
public:
    explicit TVKDBAlSteps(TQlDataRecord *owner = nullptr) : TVKAlSteps(owner) {}

    void ReadSteps(const QlField &field);
    void WriteSteps(QlField field) const;
};

// Feature values: indices 0..12 in use; the stored column holds indices
// 0..19 (40 bytes), the ones beyond the reach carried along as read.
class TVKFeatures : public TQlValueRow
{
public:
    static constexpr int Used = 13;
    static constexpr int StoredCount = 20;

    explicit TVKFeatures(TQlDataRecord *owner = nullptr) : TQlValueRow(StoredCount, Used, owner) {}

    // Indices 0..12 only; others are ignored (read as 0).
    void SetFeatures(int index, int value) { Set(index, value); }
    void SetFeaturesF(int index, double value) { SetF(index, value); }
    int GetFeatures(int index) const { return Get(index); }
    double GetFeaturesF(int index) const { return GetF(index); }
    // Every stored value, the carried ones too.
    void Assign(const TVKFeatures &other) { FromBytes(other.ToBytes()); }
    bool IsDifferent(const TVKFeatures &other) const { return ToBytes() != other.ToBytes(); }
    void FromBytes(const QByteArray &bytes) { TQlValueRow::FromBytes(bytes, true); }
};

class TVKDBFeatures : public TVKFeatures
{
public:
    explicit TVKDBFeatures(TQlDataRecord *owner = nullptr) : TVKFeatures(owner) {}

    void ReadFeatures(const QlField &field);
    void WriteFeatures(QlField field) const;
};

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

    double Plus() const { return m_plus; }
    double Minus() const { return m_minus; }
    TVKTolType Typ() const { return m_typ; }
    void SetPlus(double value) { m_plus = value; }
    void SetMinus(double value) { m_minus = value; }
    void SetTyp(TVKTolType value) { m_typ = value; }

    // The upper and lower limit around the reference value ref.
    double GetPlusValue(double ref) const;
    double GetMinusValue(double ref) const;
    // The same tolerance for the mammography library's checks.
    TQlTol ToQl() const;

private:
    double m_plus = 0.0;
    double m_minus = 0.0;
    TVKTolType m_typ = ttPercent;
};

// The sixteen tolerances of the module, numbered 1..16 (see VKTolPrefix).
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

private:
    std::array<std::unique_ptr<TVKTol>, Count> m_tols;
};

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

// The target line of a chart and the limit lines of tol around it: by the
// tolerance's kind when byType, else target plus and minus the stored
// limits. A side whose limit is empty (-1 or below) gets no line: it is no
// limit, and drawn it would cross the target.
void VKSetLimitLines(TDateChart &chart, double target, const TVKTol *tol, bool byType);

} // namespace Varm

#endif
