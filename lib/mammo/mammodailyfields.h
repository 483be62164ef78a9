// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMODAILYFIELDS_H
#define QL_MAMMODAILYFIELDS_H

#include "qlvaluebinding.h"

// The rows of a daily test that its value page and the daily wizard both
// bind, each box of the same name in either: the 21-step wedge (step 0, the
// base density, first), the aluminium wedge's steps and the correction
// step. D is the module's daily test record.
template <class D>
QList<TQlFieldRow<D>> QlMammoDailyStepRows(int count)
{
    return QlStepFields<D>(QStringLiteral("StepEdit%1"), count, [](auto &r) -> auto & { return r.FVSteps(); });
}

// The aluminium wedge's steps of a daily test (and of a weekly test that
// measures the wedge too).
template <class D>
QList<TQlFieldRow<D>> QlMammoAlStepRows(int count)
{
    return QlStepFields<D>(QStringLiteral("K10Edit%1"), count, [](auto &r) -> auto & { return r.AlSteps(); });
}

// The optical density at the reference point, as the daily wizard's box
// `control` shows it.
template <class D>
TQlFieldRow<D> QlMammoDailyODRow(const QString &control = QStringLiteral("DensityEdit1"))
{
    return QlFieldRow<D>(control, TQlFieldFormat::Density(), &D::OD, &D::SetOD);
}

// The mAs, typed to the hundredth or none, as the daily wizard's box
// `control` shows it.
template <class D>
TQlFieldRow<D> QlMammoDailymAsRow(const QString &control = QStringLiteral("Edit1"))
{
    return QlFieldRow<D>(control, TQlFieldFormat::Value(TQlNumberRule::Hundredths(true)), &D::mAs, &D::SetmAs);
}

// A whole step from -4 to +4, never without a value.
template <class D>
TQlFieldRow<D> QlMammoKorrStufeRow()
{
    return QlFieldRow<D>(QStringLiteral("KorrStufeEdit"), TQlFieldFormat::Whole(-4, 4, false), &D::KorrStufe,
                         &D::SetKorrStufe);
}

#endif
