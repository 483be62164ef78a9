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

// Where a daily test's box stands: on the window's value page or in the
// daily wizard. The rows below name the box as each of them does.
enum class TQlDailyForm { Page, Wizard };

// The optical density at the reference point.
template <class D>
TQlFieldRow<D> QlMammoDailyODRow(TQlDailyForm form)
{
    return QlFieldRow<D>(form == TQlDailyForm::Page ? QStringLiteral("ODEdit") : QStringLiteral("DensityEdit1"),
                         TQlFieldFormat::Density(), &D::OD, &D::SetOD);
}

// The mAs: on the page with one decimal and the thousands separators ("*"
// for none), in the wizard typed to the hundredth or none.
template <class D>
TQlFieldRow<D> QlMammoDailymAsRow(TQlDailyForm form)
{
    if (form == TQlDailyForm::Page)
        return QlFieldRow<D>(QStringLiteral("mAsEdit"), TQlFieldFormat::Measure().StarForNone(), &D::mAs, &D::SetmAs);
    return QlFieldRow<D>(QStringLiteral("Edit1"), TQlFieldFormat::Value(TQlNumberRule::Hundredths(true)), &D::mAs,
                         &D::SetmAs);
}

// The working conditions of the measurement.
template <class D>
TQlFieldRow<D> QlMammoDailyConditionsRow(TQlDailyForm form)
{
    return QlFieldRow<D>(form == TQlDailyForm::Page ? QStringLiteral("ConditionEdit") : QStringLiteral("Edit2"),
                         TQlFieldFormat::Text(), &D::Conditions, &D::SetConditions);
}

// The aluminium wedge's steps of a weekly test on its value page.
template <class W>
QList<TQlFieldRow<W>> QlMammoWeeklyAlStepRows(int count)
{
    return QlStepFields<W>(QStringLiteral("WK10Edit%1"), count, [](auto &r) -> auto & { return r.AlSteps(); });
}

// A whole step from -4 to +4, never without a value.
template <class D>
TQlFieldRow<D> QlMammoKorrStufeRow()
{
    return QlFieldRow<D>(QStringLiteral("KorrStufeEdit"), TQlFieldFormat::Whole(-4, 4, false), &D::KorrStufe,
                         &D::SetKorrStufe);
}

#endif
