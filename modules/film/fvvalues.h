// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVVALUES_H
#define QL_FVVALUES_H

#include <QByteArray>

#include "qlvaluebytes.h"
#include "qlvaluerow.h"

#include <array>
#include <cstdint>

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
// An index outside 0..21 is ignored by the setters and reads as 0.
using TFVSteps = TQlValues<TQlRowKind::Steps, 22>;
// Steps held by a record: every change marks the owner changed; Assign copies
// without telling the owner, as a bulk load does.
using TFVDBSteps = TFVSteps;

// Twelve feature values, index 0..11. Computed feature k (1..9) sits at
// index k; stored targets and tolerances hold feature k at index k - 1.
using TFVFeatures = TQlValues<TQlRowKind::Features, 12>;

// Features held by a record: every change marks the owner, and so does
// Assign - a record's targets and limits are set as a whole (SetTarget ...).
class TFVDBFeatures : public TFVFeatures
{
public:
    using TFVFeatures::TFVFeatures;
    using TFVFeatures::operator=;

    void Assign(const TFVFeatures &source)
    {
        TFVFeatures::Assign(source);
        InvalidateRec();
    }
};

// The 24 fixed steps of a reference value (index 16 speed step, 18 contrast
// step, 19 a copy of the speed step) and the 24 key points of a film type.
using TFVFixedSteps = std::array<int16_t, 24>;
constexpr int FVFixedStepsByteSize = 48;
void FVClearFixedSteps(TFVFixedSteps &steps);

} // namespace Korv

#endif
