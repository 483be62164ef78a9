// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcollections.h"

#include "overviewgridcalc.h"
#include "vkcalc.h"

#include <cmath>

namespace Varm {

namespace {

// Builds the record lists behind the daily and weekly overview grids and answers the daily grid's
// questions about features, tolerance verdicts and correction proposals. RefreshData comes first:
// it frees the old list, takes over the navigator's unit and reference pointers and loads the
// range. The tolerance queries then fetch a test by index and pass its measured value with the
// reference's target to TolOverrun. The RefreshRecord methods bring one changed test or reference
// into the loaded data, matched by whole day, and report whether anything was updated.
double Day(double date) { return std::floor(date); }

// Reference records have no copy of their own (the record base refuses one),
// so the collection compares and takes over the values field by field
// through the record's setters, which mark the navigator's record changed.
bool FeaturesDiffer(const TVKFeatures &a, const TVKFeatures &b)
{
    for (int i = 0; i < TVKFeatures::Count; ++i)
        if (a.GetFeatures(i) != b.GetFeatures(i))
            return true;
    return false;
}

// Skips equal values, so that a setter runs, and marks the record changed, only for a real
// difference.
void CopyFeatures(TVKFeatures &to, const TVKFeatures &from)
{
    for (int i = 0; i < TVKFeatures::Count; ++i)
        if (to.GetFeatures(i) != from.GetFeatures(i))
            to.SetFeatures(i, from.GetFeatures(i));
}

// Must cover the same fields as CopyNom. A field compared but not copied would make RefreshRecord
// report a change on every call; one copied but not compared would be missed when it alone
// changed.
bool NomDiffers(const TVKNom &a, const TVKNom &b)
{
    return a.Note() != b.Note() || a.Date() != b.Date() || a.Temp() != b.Temp() || a.Emulsion() != b.Emulsion()
           || a.Expire() != b.Expire() || a.FixedSteps() != b.FixedSteps() || a.OD45() != b.OD45()
           || a.OD65() != b.OD65() || a.mAs() != b.mAs() || a.OD20() != b.OD20() || a.OD() != b.OD()
           || a.Bildkontrast() != b.Bildkontrast() || a.LKVert() != b.LKVert() || a.LKHorz() != b.LKHorz()
           || a.HK() != b.HK() || a.LKPunkte() != b.LKPunkte() || a.Nutzfeld() != b.Nutzfeld()
           || a.NKDetails() != b.NKDetails() || a.HKvert() != b.HKvert() || FeaturesDiffer(a.Target(), b.Target())
           || FeaturesDiffer(a.Plus(), b.Plus()) || FeaturesDiffer(a.Minus(), b.Minus());
}

void CopyNom(TVKNom &to, const TVKNom &from)
{
    if (to.Note() != from.Note()) {
        to.Note() = from.Note();
        to.SetDate(to.Date());   // reports the change of the note
    }
    to.SetDate(from.Date());
    to.SetTemp(from.Temp());
    to.SetEmulsion(from.Emulsion());
    to.SetExpire(from.Expire());
    to.SetFixedSteps(from.FixedSteps());
    to.SetOD45(from.OD45());
    to.SetOD65(from.OD65());
    to.SetmAs(from.mAs());
    to.SetOD20(from.OD20());
    to.SetOD(from.OD());
    to.SetBildkontrast(from.Bildkontrast());
    to.SetLKVert(from.LKVert());
    to.SetLKHorz(from.LKHorz());
    to.SetHK(from.HK());
    to.SetLKPunkte(from.LKPunkte());
    to.SetNutzfeld(from.Nutzfeld());
    to.SetNKDetails(from.NKDetails());
    to.SetHKvert(from.HKvert());
    CopyFeatures(to.Target(), from.Target());
    CopyFeatures(to.Plus(), from.Plus());
    CopyFeatures(to.Minus(), from.Minus());
}

} // namespace

int VKFeatureTolNo(int position)
{
    // The table counts columns from 0 and tolerance numbers start at 1, so a table answer of -1
    // becomes 0, which GetFeatTolOver reads as no tolerance.
    return VKTolTable().OfFeature(position) + 1;
}

TVKNewDailyMonth::~TVKNewDailyMonth() { freeList(); }

void TVKNewDailyMonth::freeList() { TVKNav::FreeRangeList(m_list); }

void TVKNewDailyMonth::RefreshData(TVKNav *nav)
{
    freeList();
    m_nav = nav;
    m_mammo = nav ? nav->MammoRec() : nullptr;
    m_nom = nav ? nav->NomRec() : nullptr;
    if (!nav)
        return;
    m_list = nav->GetCurRangeList(dlDaily, true);
    if (!m_fill)
        return;
    // The dates are gathered in list order, so a slot's source number is also the index of its
    // record in m_list.
    std::vector<double> dates;
    for (TVKDataRecord *record : std::as_const(m_list))
        dates.push_back(static_cast<TVKDaily *>(record)->Date());
    TVKRecordList filled;
    // Tests on days 3 and 5 give three slots: days 3 and 5 take over their loaded records, and day
    // 4, whose source is negative, gets a new empty test.
    for (const TQlDaySlot &slot : QlFillDayHoles(dates)) {
        if (slot.source >= 0) {
            filled.append(m_list.take(slot.source));
        } else {
            auto empty = std::make_unique<TVKDaily>();
            empty->SetDate(slot.day);
            filled.append(std::move(empty));
        }
    }
    // A test that found no day of its own goes with the old list.
    m_list = std::move(filled);
}

// The list keeps ownership: the pointer is good only until the next RefreshData or the
// collection's destruction.
TVKDaily *TVKNewDailyMonth::GetDailyRec(int index) const
{
    return index >= 0 && index < m_list.size() ? static_cast<TVKDaily *>(m_list[index]) : nullptr;
}

int VKFeatureOfWedge(const TVKNav *nav, const TVKNom *reference, const TVKSteps &wedge, int position)
{
    // Positions count from 1, the navigator's definitions from 0.
    const TConf *def = nav ? nav->GetFeatureDef(position - 1) : nullptr;
    if (!def)
        return -1;
    // Without prepared key steps, features that need them find none (-1
    // entries) rather than stale values.
    TVKKeySteps keySteps;
    keySteps.fill(-1);
    if (def->FS > 0) {
        // The stored array is used as a whole, but only if the entry at twice the position is set.
        // Position 8 looks at entry 16 and position 9 at entry 18; position 12 would need entry
        // 24, past the 24 entries, so its key steps are computed from the wedge.
        const int entry = 2 * position;
        if (reference && entry < int(reference->FixedSteps().size()) && reference->FixedSteps()[size_t(entry)] >= 0)
            std::copy(reference->FixedSteps().begin(), reference->FixedSteps().end(), keySteps.begin());
        else
            CalcFSteps(wedge, keySteps);
    }
    return CalcFeature(def->ID, wedge, keySteps, 0);
}

int TVKNewDailyMonth::GetFeat(int index, int position) const
{
    const TVKDaily *daily = GetDailyRec(index);
    return daily ? VKFeatureOfWedge(m_nav, m_nom, daily->FVSteps(), position) : -1;
}

// Dereferences the unit without a check, so callers must have ruled out a null m_mammo. The
// tolerance table counts from 0, hence tolNo - 1, while the unit's own tolerances are asked for by
// tolNo itself.
int TVKNewDailyMonth::TolOverrun(int tolNo, int measured, int target) const
{
    return VKTolTable().Overrun(tolNo - 1, m_mammo->Tols().Tol(tolNo)->ToQl(), measured, target);
}

int TVKNewDailyMonth::GetFeatTolOver(int index, int position) const
{
    const int tolNo = VKFeatureTolNo(position);
    if (!GetDailyRec(index) || !m_nom || !m_mammo || tolNo == 0)
        return -1;   // no tolerance for this position: no verdict
    return TolOverrun(tolNo, GetFeat(index, position), m_nom->Target().GetFeatures(position));
}

int TVKNewDailyMonth::GetODTolOver(int index) const
{
    const TVKDaily *daily = GetDailyRec(index);
    if (!daily || !m_nom || !m_mammo)
        return -1;
    // An empty limit (-1) is no limit here either: read as a real limit of
    // -1.00 it would mark every test below the reference OD plus 1.00.
    return TolOverrun(TolODRef, daily->OD(), m_nom->OD());
}

int TVKNewDailyMonth::GetDMaxTolOver(int index) const
{
    const TVKDaily *daily = GetDailyRec(index);
    if (!daily || !m_nom || !m_mammo)
        return -1;
    // Target position 2 has no column of its own in VKFeatureTolNo, so the last wedge step is
    // checked against column TolD21 by name.
    return TolOverrun(TolD21, daily->FVSteps().GetSteps(21), m_nom->Target().GetFeatures(2));
}

int TVKNewDailyMonth::GetDMinTolOver(int index) const
{
    const TVKDaily *daily = GetDailyRec(index);
    if (!daily || !m_nom || !m_mammo)
        return -1;
    // Step 0 is the unexposed base; its target is position 1, which likewise has no column through
    // VKFeatureTolNo.
    return TolOverrun(TolDmin, daily->FVSteps().GetSteps(0), m_nom->Target().GetFeatures(1));
}

int TVKNewDailyMonth::GetKorrVorschlag(int index) const
{
    const TVKDaily *daily = GetDailyRec(index);
    // Any missing OD (not only -1) gives no proposal: a difference with an
    // empty value would be a meaningless step.
    if (!daily || !m_nom || !m_mammo || daily->OD() < 0 || m_nom->OD() < 0)
        return VKNoKorrProposal;
    // The difference is reference minus measured: a reference of 150 and a test of 140 ask for the
    // proposal for 10, and a test above the reference gives a negative difference.
    return m_mammo->GetKorrVorschlag(m_nom->OD() - daily->OD());
}

bool TVKNewDailyMonth::RefreshRecord(const TVKDaily &daily)
{
    for (TVKDataRecord *record : std::as_const(m_list)) {
        auto *slot = static_cast<TVKDaily *>(record);
        // Dates carry a time of day, so only whole days are compared: 45000.25 and 45000.75 are
        // the same test day. The first match decides the result, and a day not in the list is not
        // added.
        if (Day(slot->Date()) == Day(daily.Date())) {
            if (!slot->IsDifferent(daily))
                return false;
            slot->Assign(daily);
            return true;
        }
    }
    return false;
}

bool TVKNewDailyMonth::RefreshRecord(const TVKNom &reference)
{
    if (!m_nom || Day(m_nom->Date()) != Day(reference.Date()))
        return false;
    // If the caller passes the very record the navigator holds, the values are already in place
    // and nothing is reported.
    if (m_nom == &reference || !NomDiffers(*m_nom, reference))
        return false;
    // m_nom is the navigator's own record, so this changes what every other user of that navigator
    // sees.
    CopyNom(*m_nom, reference);
    return true;
}

TVKNewWeeklyYear::~TVKNewWeeklyYear() { TVKNav::FreeRangeList(m_list); }

void TVKNewWeeklyYear::RefreshData(TVKNav *nav)
{
    TVKNav::FreeRangeList(m_list);
    m_nav = nav;
    m_mammo = nav ? nav->MammoRec() : nullptr;
    m_nom = nav ? nav->NomRec() : nullptr;
    if (!nav)
        return;
    m_list = nav->GetCurRangeList(dlWeekly, true);
    // Each reload brings new record objects, so caching has to be switched on again for all of
    // them.
    for (TVKDataRecord *record : std::as_const(m_list))
        static_cast<TVKWeekly *>(record)->SetCacheVarianz(true);
}

TVKWeekly *TVKNewWeeklyYear::GetWeeklyRec(int index) const
{
    return index >= 0 && index < m_list.size() ? static_cast<TVKWeekly *>(m_list[index]) : nullptr;
}

} // namespace Varm
