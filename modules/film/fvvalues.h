// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVVALUES_H
#define QL_FVVALUES_H

#include <QByteArray>

#include "qldatarecord.h"
#include "qlvaluebytes.h"

#include <array>
#include <cstdint>

class QlField;

namespace Korv {

class TFVDataRecord;

// Densities and feature values are signed 16-bit hundredths (2.35 is 235);
// -1 means "no value". In the database a container is a BLOB of its values
// in index order, little-endian, without header.

// The module's names for the shared value helpers (qlvaluebytes.h).
inline QByteArray FVValuesToBytes(const int16_t *values, int count) { return QlValuesToBytes(values, count); }
inline void FVValuesFromBytes(const QByteArray &bytes, int16_t *values, int count)
{
    QlValuesFromBytes(bytes, values, count);
}
inline int16_t FVHundredthsOf(double value) { return QlHundredthsOf(value); }
inline int16_t FVCheckedInt16(int value) { return QlCheckedInt16(value); }

// The 22 densities of a 21-step strip: index 0 base plus fog, 1..21 the steps.
// A copy never takes the source's owner along.
class TFVSteps : public TQlValueRow
{
public:
    static constexpr int Count = 22;
    static constexpr int ByteSize = 2 * Count;   // 44

    explicit TFVSteps(TFVDataRecord *owner = nullptr);
    TFVSteps(const TFVSteps &source) : TFVSteps() { Assign(source); }
    TFVSteps &operator=(const TFVSteps &source)
    {
        Assign(source);
        return *this;
    }

    // An index outside 0..21 is ignored.
    void SetSteps(int index, int value) { Set(index, value); }
    void SetStepsF(int index, double value) { SetF(index, value); }
    void Assign(const TFVSteps &source) { TQlValueRow::Assign(source); }

    // 0 (0.0) for an index outside 0..21; GetStepsF of "no value" is -0.01.
    int GetSteps(int index) const { return Get(index); }
    double GetStepsF(int index) const { return GetF(index); }

    void FromBytes(const QByteArray &bytes) { TQlValueRow::FromBytes(bytes, true); }
    std::array<int16_t, Count> Values() const;
};

// Twelve feature values, index 0..11. Computed feature k (1..9) sits at
// index k; stored targets and tolerances hold feature k at index k - 1.
class TFVFeatures : public TQlValueRow
{
public:
    static constexpr int Count = 12;
    static constexpr int ByteSize = 2 * Count;   // 24

    explicit TFVFeatures(TFVDataRecord *owner = nullptr);
    TFVFeatures(const TFVFeatures &source) : TFVFeatures() { TQlValueRow::Assign(source); }
    TFVFeatures &operator=(const TFVFeatures &source)
    {
        TQlValueRow::Assign(source);
        return *this;
    }

    void SetFeatures(int index, int value) { Set(index, value); }
    void SetFeaturesF(int index, double value) { SetF(index, value); }
    virtual void Assign(const TFVFeatures &source) { TQlValueRow::Assign(source); }

    int GetFeatures(int index) const { return Get(index); }
    double GetFeaturesF(int index) const { return GetF(index); }

    void FromBytes(const QByteArray &bytes) { TQlValueRow::FromBytes(bytes, true); }
    std::array<int16_t, Count> Values() const;
};

// Steps held by a record: every change marks the owner changed. Assign copies
// without telling the owner, as a bulk load does.
class TFVDBSteps : public TFVSteps
{
public:
    explicit TFVDBSteps(TFVDataRecord *owner = nullptr);

    // The column's bytes into the values and back; see FVValuesFromBytes.
    void ReadSteps(const QlField &field);
    void WriteSteps(QlField field) const;
};

// Features held by a record: every change, Assign included, marks the owner.
class TFVDBFeatures : public TFVFeatures
{
public:
    explicit TFVDBFeatures(TFVDataRecord *owner = nullptr);

    void Assign(const TFVFeatures &source) override;

    void ReadFeatures(const QlField &field);
    void WriteFeatures(QlField field) const;
};

// The 24 fixed steps of a reference value (index 16 speed step, 18 contrast
// step, 19 a copy of the speed step) and the 24 key points of a film type.
using TFVFixedSteps = std::array<int16_t, 24>;
constexpr int FVFixedStepsByteSize = 48;
void FVClearFixedSteps(TFVFixedSteps &steps);

} // namespace Korv

#endif
