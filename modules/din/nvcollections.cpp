// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvcollections.h"

#include "calendarweek.h"
#include "nvcalc.h"
#include "qltdatetime.h"

namespace Norv {

namespace {

// The measured and the target value of a check: -1 where negative.
int32_t valueOrNone(int32_t v)
{
    return v < 0 ? -1 : v;
}

// The check of the unit's tolerance of table index i: its limits as its
// chart draws them, so that a cell and its chart agree; a side that is not
// set (negative) is no limit, for the OD as well.
int32_t overrun(const TNorvTols &tols, int i, int32_t measured, int32_t target)
{
    return TNorvTols::Table().Overrun(i, tols.At(i), valueOrNone(measured), valueOrNone(target));
}

int32_t overrun(const TNorvTols &tols, TNorvTol TNorvTols::*member, int32_t measured, int32_t target)
{
    return overrun(tols, TNorvTols::IndexOf(member), measured, target);
}

} // namespace

TNorvNewDailyMonth::TNorvNewDailyMonth() : TQlTestCollection<TNorvDaily>([](const TNorvDaily &d) { return d.Date(); })
{
}

void TNorvNewDailyMonth::RefreshData(TNorvNav *nav)
{
    m_nav = nav;
    m_mammo = nav->MammoRec();
    m_nom = nav->NomRec();
    Load(*nav, dlDaily);
    if (m_fillHoles)
        FillDayHoles([] { return std::make_unique<TNorvDaily>(); },
                     [](TNorvDaily &d, double day) {
                         d.SetNoUpdate(true);
                         d.SetDate(day);
                         d.SetNoUpdate(false);
                     });
}

bool TNorvNewDailyMonth::RefreshRecord(const TNorvDaily &rec)
{
    const int slot = SlotOfDay(rec.Date());
    if (slot < 0)
        return false;
    TNorvDaily *d = At(slot);
    if (!d->IsDifferent(rec))
        return false;
    d->Assign(rec);
    return true;
}

int32_t TNorvNewDailyMonth::GetFeat(int i, int n) const
{
    const TNorvDaily *d = At(i);
    if (!d || !m_nav)
        return -1;
    // A position the configuration does not hold has no feature.
    const TConf *c = m_nav->GetFeatureDef(n - 1);
    if (!c)
        return -1;
    TFSteps fSteps;
    CalcFSteps(d->FVSteps(), fSteps);
    return CalcFeature(c->ID, d->FVSteps(), fSteps);
}

const TNorvTol *TNorvNewDailyMonth::TolOfFeature(int n) const
{
    const int i = TNorvTols::Table().OfFeature(n);
    return m_mammo && i >= 0 ? &m_mammo->Tols().At(i) : nullptr;
}

int32_t TNorvNewDailyMonth::GetFeatTolOver(int i, int n) const
{
    if (!At(i) || !m_mammo || !m_nom)
        return -1;
    // Positions 1, 2 and 7 have no tolerance of their own: nothing to report.
    const int tol = TNorvTols::Table().OfFeature(n);
    if (tol < 0)
        return -1;
    return overrun(m_mammo->Tols(), tol, GetFeat(i, n), m_nom->Target().GetFeatures(n));
}

int32_t TNorvNewDailyMonth::GetODTolOver(int i) const
{
    const TNorvDaily *d = At(i);
    if (!d || !m_mammo || !m_nom)
        return -1;
    return overrun(m_mammo->Tols(), &TNorvTols::ODRef, d->OD(), m_nom->OD());
}

int32_t TNorvNewDailyMonth::GetDMaxTolOver(int i) const
{
    const TNorvDaily *d = At(i);
    if (!d || !m_mammo || !m_nom)
        return -1;
    return overrun(m_mammo->Tols(), &TNorvTols::D21, d->FVSteps().GetSteps(21), m_nom->Target().GetFeatures(2));
}

int32_t TNorvNewDailyMonth::GetDMinTolOver(int i) const
{
    const TNorvDaily *d = At(i);
    if (!d || !m_mammo || !m_nom)
        return -1;
    return overrun(m_mammo->Tols(), &TNorvTols::Dmin, d->FVSteps().GetSteps(0), m_nom->Target().GetFeatures(1));
}

int32_t TNorvNewDailyMonth::GetKorrVorschlag(int i) const
{
    const TNorvDaily *d = At(i);
    if (!d || !m_mammo || !m_nom || d->OD() == -1 || m_nom->OD() == -1)
        return -32000;
    return m_mammo->GetKorrVorschlag(m_nom->OD() - d->OD());
}

// ---------------------------------------------------------------------------

TNorvNewWeeklyYear::TNorvNewWeeklyYear()
    : TQlTestCollection<TNorvWeekly>([](const TNorvWeekly &w) { return w.Date(); })
{
}

void TNorvNewWeeklyYear::RefreshData(TNorvNav *nav)
{
    m_nav = nav;
    Load(*nav, dlWeekly);
}

bool TNorvNewWeeklyYear::RefreshRecord(const TNorvWeekly &rec)
{
    const int slot = SlotOfDay(rec.Date());
    if (slot < 0)
        return false;
    // A weekly test compares by class only: the slot takes the values and
    // reports the change.
    At(slot)->Assign(rec);
    return true;
}

int32_t TNorvNewWeeklyYear::GetKW(int i) const
{
    const TNorvWeekly *w = At(i);
    if (!w || w->Date() <= QlTDateTime::fromDate(QDate(1900, 1, 1)))
        return -1;
    return DateToWeek(QlTDateTime::toDate(w->Date())).week;
}

} // namespace Norv
