// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVVALUES_H
#define QL_FVVALUES_H

#include <QByteArray>

#include "qlvaluebytes.h"

#include <array>
#include <cstdint>

class QlField;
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
class TFVSteps
{
public:
    static constexpr int Count = 22;
    static constexpr int ByteSize = 2 * Count;   // 44

    TFVSteps();
    virtual ~TFVSteps() = default;

    // An index outside 0..21 is ignored.
    virtual void SetSteps(int index, int value);
    virtual void SetStepsF(int index, double value);
    virtual void Assign(const TFVSteps &source);

    // 0 (0.0) for an index outside 0..21; GetStepsF of "no value" is -0.01.
    int GetSteps(int index) const;
    double GetStepsF(int index) const;
    void Clear();

    QByteArray ToBytes() const;
    void FromBytes(const QByteArray &bytes);
    const std::array<int16_t, Count> &Values() const { return m_steps; }

protected:
    std::array<int16_t, Count> m_steps;
};

// Twelve feature values, index 0..11. Computed feature k (1..9) sits at
// index k; stored targets and tolerances hold feature k at index k - 1.
class TFVFeatures
{
public:
    static constexpr int Count = 12;
    static constexpr int ByteSize = 2 * Count;   // 24

    TFVFeatures();
    virtual ~TFVFeatures() = default;

    virtual void SetFeatures(int index, int value);
    virtual void SetFeaturesF(int index, double value);
    virtual void Assign(const TFVFeatures &source);

    int GetFeatures(int index) const;
    double GetFeaturesF(int index) const;
    void Clear();

    QByteArray ToBytes() const;
    void FromBytes(const QByteArray &bytes);
    const std::array<int16_t, Count> &Values() const { return m_features; }

protected:
    std::array<int16_t, Count> m_features;
};

// Steps held by a record: every change marks the owner changed. Assign copies
// without telling the owner, as a bulk load does.
class TFVDBSteps : public TFVSteps
{
public:
    explicit TFVDBSteps(TFVDataRecord *owner = nullptr) : m_owner(owner) {}

    void SetSteps(int index, int value) override;
    void SetStepsF(int index, double value) override;

    // The column's bytes into the values and back; see FVValuesFromBytes.
    void ReadSteps(const QlField &field);
    void WriteSteps(QlField field) const;

private:
    TFVDataRecord *m_owner;   // not owned
};

// Features held by a record: every change, Assign included, marks the owner.
class TFVDBFeatures : public TFVFeatures
{
public:
    explicit TFVDBFeatures(TFVDataRecord *owner = nullptr) : m_owner(owner) {}

    void SetFeatures(int index, int value) override;
    void SetFeaturesF(int index, double value) override;
    void Assign(const TFVFeatures &source) override;

    void ReadFeatures(const QlField &field);
    void WriteFeatures(QlField field) const;

private:
    TFVDataRecord *m_owner;   // not owned
};

// The 24 fixed steps of a reference value (index 16 speed step, 18 contrast
// step, 19 a copy of the speed step) and the 24 key points of a film type.
using TFVFixedSteps = std::array<int16_t, 24>;
constexpr int FVFixedStepsByteSize = 48;
void FVClearFixedSteps(TFVFixedSteps &steps);

#endif
