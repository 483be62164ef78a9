// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvvalues.h"

#include "fvrecords.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QtEndian>

#include <cmath>

QByteArray FVValuesToBytes(const int16_t *values, int count)
{
    QByteArray bytes(2 * count, '\0');
    for (int i = 0; i < count; ++i)
        qToLittleEndian<qint16>(values[i], bytes.data() + 2 * i);
    return bytes;
}

void FVValuesFromBytes(const QByteArray &bytes, int16_t *values, int count)
{
    if (bytes.isEmpty()) {
        for (int i = 0; i < count; ++i)
            values[i] = -1;
        return;
    }
    if (bytes.size() != 2 * count)
        throw QlDatabaseError(QStringLiteral("A value column holds %1 bytes instead of %2.")
                                  .arg(bytes.size())
                                  .arg(2 * count));
    for (int i = 0; i < count; ++i)
        values[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
}

int16_t FVHundredthsOf(double value)
{
    // nearbyint rounds half to even in the default rounding mode.
    const double rounded = std::nearbyint(value * 100.0);
    if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0)
        throw QlException(QStringLiteral("Range check error: %1 is not a density or feature value.").arg(value));
    return int16_t(rounded);
}

int16_t FVCheckedInt16(int value)
{
    if (value < -32768 || value > 32767)
        throw QlException(QStringLiteral("Range check error: %1 is not a density or feature value.").arg(value));
    return int16_t(value);
}

void FVClearFixedSteps(TFVFixedSteps &steps)
{
    steps.fill(-1);
}

// ---- TFVSteps

TFVSteps::TFVSteps()
{
    Clear();
}

void TFVSteps::SetSteps(int index, int value)
{
    if (index >= 0 && index < Count)
        m_steps[index] = FVCheckedInt16(value);
}

void TFVSteps::SetStepsF(int index, double value)
{
    if (index >= 0 && index < Count)
        m_steps[index] = FVHundredthsOf(value);
}

void TFVSteps::Assign(const TFVSteps &source)
{
    m_steps = source.m_steps;
}

int TFVSteps::GetSteps(int index) const
{
    return index >= 0 && index < Count ? m_steps[index] : 0;
}

double TFVSteps::GetStepsF(int index) const
{
    return index >= 0 && index < Count ? m_steps[index] / 100.0 : 0.0;
}

void TFVSteps::Clear()
{
    m_steps.fill(-1);
}

QByteArray TFVSteps::ToBytes() const
{
    return FVValuesToBytes(m_steps.data(), Count);
}

void TFVSteps::FromBytes(const QByteArray &bytes)
{
    std::array<int16_t, Count> values;
    FVValuesFromBytes(bytes, values.data(), Count);
    m_steps = values;
}

// ---- TFVFeatures

TFVFeatures::TFVFeatures()
{
    Clear();
}

void TFVFeatures::SetFeatures(int index, int value)
{
    if (index >= 0 && index < Count)
        m_features[index] = FVCheckedInt16(value);
}

void TFVFeatures::SetFeaturesF(int index, double value)
{
    if (index >= 0 && index < Count)
        m_features[index] = FVHundredthsOf(value);
}

void TFVFeatures::Assign(const TFVFeatures &source)
{
    m_features = source.m_features;
}

int TFVFeatures::GetFeatures(int index) const
{
    return index >= 0 && index < Count ? m_features[index] : 0;
}

double TFVFeatures::GetFeaturesF(int index) const
{
    return index >= 0 && index < Count ? m_features[index] / 100.0 : 0.0;
}

void TFVFeatures::Clear()
{
    m_features.fill(-1);
}

QByteArray TFVFeatures::ToBytes() const
{
    return FVValuesToBytes(m_features.data(), Count);
}

void TFVFeatures::FromBytes(const QByteArray &bytes)
{
    std::array<int16_t, Count> values;
    FVValuesFromBytes(bytes, values.data(), Count);
    m_features = values;
}

// ---- TFVDBSteps

void TFVDBSteps::SetSteps(int index, int value)
{
    TFVSteps::SetSteps(index, value);
    if (m_owner)
        m_owner->InvalidateRecord();
}

void TFVDBSteps::SetStepsF(int index, double value)
{
    TFVSteps::SetStepsF(index, value);
    if (m_owner)
        m_owner->InvalidateRecord();
}

void TFVDBSteps::ReadSteps(const QlField &field)
{
    FromBytes(field.isNull() ? QByteArray() : field.asBytes());
}

void TFVDBSteps::WriteSteps(QlField field) const
{
    field.setAsBytes(ToBytes());
}

// ---- TFVDBFeatures

void TFVDBFeatures::SetFeatures(int index, int value)
{
    TFVFeatures::SetFeatures(index, value);
    if (m_owner)
        m_owner->InvalidateRecord();
}

void TFVDBFeatures::SetFeaturesF(int index, double value)
{
    TFVFeatures::SetFeaturesF(index, value);
    if (m_owner)
        m_owner->InvalidateRecord();
}

void TFVDBFeatures::Assign(const TFVFeatures &source)
{
    TFVFeatures::Assign(source);
    if (m_owner)
        m_owner->InvalidateRecord();
}

void TFVDBFeatures::ReadFeatures(const QlField &field)
{
    FromBytes(field.isNull() ? QByteArray() : field.asBytes());
}

void TFVDBFeatures::WriteFeatures(QlField field) const
{
    field.setAsBytes(ToBytes());
}
