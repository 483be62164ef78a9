// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvnomcalculation.h"

#include "fvfeatures.h"
#include "fvprocs.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"

namespace Korv {

// ---------------------------------------------------------------------------
// Means

int FVRoundMean(int sum, int n)
{
    if (n <= 0)
        return sum;
    // C++ division truncates toward zero, so a negative remainder is shifted to floor form. For -7
    // / 2, q = -3 and r = -1 become q = -4 and r = 1.
    int q = sum / n;
    int r = sum % n;
    if (r < 0) {
        --q;
        r += n;
    }
    // Ties go to the even neighbour: 5 / 2 gives q = 2, r = 1 and stays 2, while 7 / 2 gives q =
    // 3, r = 1 and becomes 4. Above half it rounds up: 8 / 3 gives 3.
    if (2 * r > n || (2 * r == n && (q & 1) != 0))
        ++q;
    return q;
}

void FVAddSteps(TFVStepSums &sums, const TFVSteps &src)
{
    for (int i = 0; i < TFVSteps::Count; ++i)
        if (src.GetSteps(i) > 0)
            sums[i] += src.GetSteps(i);
}

void FVDivideSteps(TFVStepSums &sums, int n)
{
    // A sum of 0 stays 0, which FVCalcNomValues reads as "no value". A small positive sum can also
    // end there: 1 over 3 measurements rounds to 0.
    for (int &sum : sums)
        if (sum > 0)
            sum = FVRoundMean(sum, n);
}

void FVAddFeatures(TFVFeatureSums &sums, const TFVFeatures &src)
{
    // Index 0 of src is skipped and the last slot of sums is not written, so that slot stays 0 and
    // its target becomes -1.
    for (int k = 1; k < TFVFeatures::Count; ++k)
        if (src.GetFeatures(k) > 0)
            sums[k - 1] += src.GetFeatures(k);
}

void FVDivideFeatures(TFVFeatureSums &sums, int n)
{
    for (int &sum : sums)
        if (sum > 0)
            sum = FVRoundMean(sum, n);
}

void TFVNomCalcPack::SetNom(const TFVNom &nom)
{
    // Values are taken over instead of a pointer to nom, because Calculate moves the navigator on
    // after filling the previous pack.
    nomId = nom.ID();
    nomDate = nom.Date();
    target.Assign(nom.Target());
    fixedSteps = nom.FixedSteps();
}

// ---------------------------------------------------------------------------
// The determination

namespace {

// The mean features of the pack's measurements with the fixed steps given.
TFVFeatureSums meanFeatures(const QList<const TFVAct *> &acts, const TFVFixedSteps &fixedSteps,
                            const TFVNomCalcInput &input)
{
    TFVFeatureSums sums{};
    for (const TFVAct *act : acts) {
        TFVFeatures features;
        // Features are computed per measurement and averaged afterwards; they are not the features
        // of averaged steps.
        CalcFeaturesWith(act->Steps(), fixedSteps, input.kPoints, input.kontFixSteps, features);
        FVAddFeatures(sums, features);
    }
    // The divisor is the number of measurements, not of usable values: 120, -1 and 130 give 250 /
    // 3, so 83.
    FVDivideFeatures(sums, int(acts.size()));
    return sums;
}

// nomId is the reference value being determined, while ParentID is the one the measurement belongs
// to. They differ for rows of the previous pack, and the printout splits the packs at that change.
void documentPack(TFVNomCalcResult &result, int32_t nomId, const TFVNomCalcPack &pack)
{
    for (const TFVAct *act : pack.acts)
        result.docRows.append(TFVNomDocRow{nomId, int16_t(result.overlap ? 1 : 0), act->ID(),
                                           act->ParentID(), pack.nomDate, act->Date()});
}

// A value that fits the 16-bit store, -1 ("no value") otherwise.
int storable(int value)
{
    return value >= -32768 && value <= 32767 ? value : -1;
}

} // namespace

TFVNomCalcResult FVCalcNomValues(const TFVNomCalcInput &input)
{
    const TFVNomCalcPack &current = input.current;
    const TFVNomCalcPack &previous = input.previous;
    // Checked before any work, so the loops below may dereference every entry.
    for (const TFVAct *act : current.acts + previous.acts)
        if (!act)
            throw QlException(QStringLiteral("A chosen measurement is missing."));
    if (current.acts.isEmpty())
        throw QlException(QStringLiteral("Reference values need at least one measurement of the current film pack."));

    TFVNomCalcResult result;
    // Overlap depends on chosen measurements, not on whether a predecessor exists.
    result.overlap = !previous.acts.isEmpty();

    if (!result.overlap) {
        // Mean steps of the current pack give the fixed steps.
        TFVFixedSteps fixedSteps = current.fixedSteps;
        if (!input.useGivenSteps) {
            TFVStepSums sums{};
            for (const TFVAct *act : current.acts)
                FVAddSteps(sums, act->Steps());
            FVDivideSteps(sums, int(current.acts.size()));
            TFVSteps mean;
            // A step no measurement holds stays "no value" rather than
            // becoming a density of 0.
            for (int i = 0; i < TFVSteps::Count; ++i)
                mean.SetSteps(i, sums[i] > 0 ? sums[i] : -1);
            CalcFSteps(mean, fixedSteps);
        }
        // The fixed steps must be settled before this call, since the features are computed with
        // them.
        const TFVFeatureSums means = meanFeatures(current.acts, fixedSteps, input);
        // Testing for 0 is enough here: the sums start at 0 and only positive values are added.
        for (int i = 0; i < TFVFeatures::Count; ++i)
            result.target.SetFeatures(i, means[i] == 0 ? -1 : means[i]);
        // Also set with useGivenSteps, where the current fixed steps are simply handed back
        // unchanged.
        result.fixedStepsChanged = true;
        result.fixedSteps = fixedSteps;
        documentPack(result, current.nomId, current);
        return result;
    }

    // Overlapping measurement: the previous pack's features with its own
    // fixed steps, the current pack's with the fixed steps in force.
    const TFVFixedSteps fixedSteps = input.useGivenSteps ? current.fixedSteps : previous.fixedSteps;
    const TFVFeatureSums p = meanFeatures(previous.acts, previous.fixedSteps, input);
    const TFVFeatureSums c = meanFeatures(current.acts, fixedSteps, input);
    for (int i = 0; i < TFVFeatures::Count; ++i) {
        int value;
        // Indices are one below the feature numbers, so 7 and 8 stand for features 8 and 9.
        if (i == 7 || i == 8) {
            // Speed index and contrast index: the previous target, moved by
            // the shift between the packs. Without a previous target there
            // is nothing to move.
            const int t = previous.target.GetFeatures(i);
            // With a previous target of 120, a current mean of 125 and a previous mean of 118 the
            // new target is 120 + 125 - 118 = 127. A result outside the 16-bit range becomes -1.
            value = p[i] > 0 && c[i] > 0 && t >= 0 ? storable(t + c[i] - p[i]) : -1;
        } else {
            value = c[i] > 0 ? c[i] : -1;
        }
        result.target.SetFeatures(i, value);
    }
    result.fixedStepsChanged = !input.useGivenSteps;
    result.fixedSteps = fixedSteps;
    documentPack(result, current.nomId, previous);
    documentPack(result, current.nomId, current);
    return result;
}

void FVWriteNomDoc(const QString &dbName, int32_t nomId, const QVector<TFVNomDocRow> &rows)
{
    QlDatabase::runExclusive(dbName, [&] {
        QlQuery remove(dbName);
        remove.setSql(QStringLiteral("delete from fvnomdoc where ndfknid=:nid:"));
        remove.setParam(0, nomId);
        remove.execSql();

        QlQuery insert(dbName);
        insert.setSql(QStringLiteral("insert into fvnomdoc (ndfknid, NdOverlap, NdFkAID, NdparentNID, "
                                     "NdNomDate, NdActDate) values (:p1:, :p2:, :p3:, :p4:, :p5:, :p6:)"));
        // One statement is executed repeatedly, with all six parameters set anew in placeholder
        // order. With no rows the old documentation is removed and nothing replaces it.
        for (const TFVNomDocRow &row : rows) {
            insert.setParam(0, row.nomId);
            insert.setParam(1, int(row.overlap));
            insert.setParam(2, row.actId);
            insert.setParam(3, row.parentNomId);
            insert.setParam(4, row.nomDate);
            insert.setParam(5, row.actDate);
            insert.execSql();
        }
    });
}

} // namespace Korv
