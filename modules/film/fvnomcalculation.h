// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVNOMCALCULATION_H
#define QL_FVNOMCALCULATION_H

#include "fvrecords.h"
#include "fvvalues.h"

#include <QList>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

namespace Korv {

// Determination of a reference value's targets and fixed steps from chosen
// measurements, and its documentation in table "fvnomdoc".
//
// Without measurements of the previous film pack the targets are the means of
// the features of the current pack's measurements. With them the method of
// overlapping measurement applies: the speed index and the contrast index
// (features 8 and 9) are carried over from the previous reference value and
// corrected by the difference between the current and the previous pack's
// means; every other target is the current pack's mean.
//
// Means are integer hundredths, Round(sum / n) half to even, where n counts
// every chosen measurement, also those that lack the value; a value counts
// into a sum only when it is positive.

// One row of "fvnomdoc": a measurement used by a determination.
struct TFVNomDocRow
{
    int32_t nomId = -1;       // NdFkNID: the reference value determined
    int16_t overlap = 0;      // NdOverlap: 1 when the previous pack took part
    int32_t actId = -1;       // NdFkAID
    int32_t parentNomId = -1; // NdParentNID: the measurement's reference value
    double nomDate = 0.0;     // NdNomDate: that reference value's date
    double actDate = 0.0;     // NdActDate: the measurement's date and time

    bool operator==(const TFVNomDocRow &other) const = default;
};

// The accumulators of the means. Sums are kept in int so that many
// measurements cannot wrap a 16-bit value.
using TFVStepSums = std::array<int, TFVSteps::Count>;
using TFVFeatureSums = std::array<int, TFVFeatures::Count>;

// Round(sum / n), half to even; sum for n <= 0 (nothing to divide by).
int FVRoundMean(int sum, int n);
// sums[i] += src[i] for every step src holds a positive value of.
void FVAddSteps(TFVStepSums &sums, const TFVSteps &src);
// sums[i] := Round(sums[i] / n) for every positive sum.
void FVDivideSteps(TFVStepSums &sums, int n);
// Computed feature k (index k of src, k = 1..11) into sums[k - 1], when
// positive: the sums hold feature k where a reference value holds it.
void FVAddFeatures(TFVFeatureSums &sums, const TFVFeatures &src);
void FVDivideFeatures(TFVFeatureSums &sums, int n);

// What a determination changes: the targets, the fixed steps (when
// fixedStepsChanged) and the documentation rows, in the order of the chosen
// measurements (previous pack first).
struct TFVNomCalcResult
{
    bool overlap = false;
    TFVFeatures target;
    bool fixedStepsChanged = false;
    TFVFixedSteps fixedSteps{};
    QVector<TFVNomDocRow> docRows;
};

// One film pack: its reference value and the measurements chosen of it
// (not owned, in list order).
struct TFVNomCalcPack
{
    int32_t nomId = -1;
    double nomDate = 0.0;
    TFVFeatures target;          // feature k at index k - 1
    TFVFixedSteps fixedSteps{};
    QList<const TFVAct *> acts;

    // Takes ID, date, targets and fixed steps of a reference value.
    void SetNom(const TFVNom &nom);
};

// The inputs of one determination.
struct TFVNomCalcInput
{
    TFVNomCalcPack current;       // the reference value determined
    TFVNomCalcPack previous;      // its predecessor; no acts: the current pack alone
    bool useGivenSteps = false;   // keep the current fixed steps ("vorgegebene Stufen")
    TFVFixedSteps kPoints{};      // key points of the configuration's film type
    int kontFixSteps = 2;         // contrast-index method
};

// The determination itself; reads nothing and writes nothing.
//
// Current pack alone (no previous measurement chosen): fixed steps from the
// mean steps (CalcFSteps), or the current ones with useGivenSteps; targets
// the means of the features; a mean without value is -1.
//
// Overlap: fixed steps of the previous reference value, or the current ones
// with useGivenSteps; the previous pack's features are computed with the
// previous fixed steps. Target 8 and 9 = previous target + current mean -
// previous mean, -1 when one of the three has no value; every other target
// the current mean, -1 when it has no value.
//
// Throws QlException without a chosen measurement of the current pack: a determination from the previous pack
// alone would overwrite every target with "no value".
TFVNomCalcResult FVCalcNomValues(const TFVNomCalcInput &input);

// Stores a determination: the reference value (nomId) loses its old
// "fvnomdoc" rows and gets rows; one transaction, so that a failure leaves the
// old documentation. Database failures are thrown.
void FVWriteNomDoc(const QString &dbName, int32_t nomId, const QVector<TFVNomDocRow> &rows);

} // namespace Korv

#endif
