// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvvalues.h"

#include "fvrecords.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QtEndian>

#include <cmath>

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
