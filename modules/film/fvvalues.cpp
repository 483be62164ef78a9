// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvvalues.h"

#include "fvrecords.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QtEndian>

#include <algorithm>

namespace Korv {

void FVClearFixedSteps(TFVFixedSteps &steps)
{
    steps.fill(-1);
}

// ---- TFVSteps, TFVFeatures

namespace {

template <size_t N>
std::array<int16_t, N> valuesOf(const TQlValueRow &row)
{
    std::array<int16_t, N> values;
    std::copy_n(row.Data(), N, values.begin());
    return values;
}

} // namespace

TFVSteps::TFVSteps(TFVDataRecord *owner) : TQlValueRow(Count, Count, owner) {}

std::array<int16_t, TFVSteps::Count> TFVSteps::Values() const
{
    return valuesOf<Count>(*this);
}

TFVFeatures::TFVFeatures(TFVDataRecord *owner) : TQlValueRow(Count, Count, owner) {}

std::array<int16_t, TFVFeatures::Count> TFVFeatures::Values() const
{
    return valuesOf<Count>(*this);
}

// ---- TFVDBSteps

TFVDBSteps::TFVDBSteps(TFVDataRecord *owner) : TFVSteps(owner) {}

void TFVDBSteps::ReadSteps(const QlField &field)
{
    FromBytes(field.isNull() ? QByteArray() : field.asBytes());
}

void TFVDBSteps::WriteSteps(QlField field) const
{
    field.setAsBytes(ToBytes());
}

// ---- TFVDBFeatures

TFVDBFeatures::TFVDBFeatures(TFVDataRecord *owner) : TFVFeatures(owner) {}

void TFVDBFeatures::Assign(const TFVFeatures &source)
{
    TFVFeatures::Assign(source);
    InvalidateRec();
}

void TFVDBFeatures::ReadFeatures(const QlField &field)
{
    FromBytes(field.isNull() ? QByteArray() : field.asBytes());
}

void TFVDBFeatures::WriteFeatures(QlField field) const
{
    field.setAsBytes(ToBytes());
}

} // namespace Korv
