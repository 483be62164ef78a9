// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVCOLLECTIONS_H
#define QL_NVCOLLECTIONS_H

#include "mammocollection.h"
#include "nvnav.h"

namespace Norv {

// The daily tests of the navigator's current reference (the month view of
// the overview grid and the form sheet), with their features, tolerance
// overruns and the exposure-correction proposal.
class TNorvNewDailyMonth : public TQlTestCollection<TNorvDaily>
{
public:
    TNorvNewDailyMonth();

    bool FillHoles() const { return m_fillHoles; }
    void SetFillHoles(bool v) { m_fillHoles = v; }

    // Takes copies of the daily tests of nav's current reference and nav's
    // unit and reference records (not owned); fills holes when asked.
    void RefreshData(TNorvNav *nav);
    TNorvDaily *DailyRec(int i) const { return At(i); }
    // The slot of rec's day takes rec's values when it differs: true then.
    bool RefreshRecord(const TNorvDaily &rec);
    // The navigator and its unit and reference records of the last refresh
    // (null before it).
    TNorvNav *Nav() const { return m_nav; }
    TNorvMammo *MammoRec() const { return m_mammo; }
    TNorvNom *NomRec() const { return m_nom; }

    // Feature n (1-based position in the feature configuration) of slot i;
    // -1 when the slot, the definition or the value is missing.
    int32_t GetFeat(int i, int n) const;
    // -1 when a needed value is missing, 1 for an overrun, else 0.
    int32_t GetFeatTolOver(int i, int n) const;
    int32_t GetODTolOver(int i) const;
    int32_t GetDMaxTolOver(int i) const;
    int32_t GetDMinTolOver(int i) const;
    // The unit's proposed correction step for (reference OD - daily OD);
    // -32000 when either density is missing.
    int32_t GetKorrVorschlag(int i) const;
    // The unit's tolerance checking feature n; null for positions without
    // one and before the first refresh.
    const TNorvTol *TolOfFeature(int n) const;

private:
    bool m_fillHoles = false;
    TNorvNav *m_nav = nullptr;
    TNorvMammo *m_mammo = nullptr;
    TNorvNom *m_nom = nullptr;
};

// The weekly tests of the navigator's current reference (the year view).
class TNorvNewWeeklyYear : public TQlTestCollection<TNorvWeekly>
{
public:
    TNorvNewWeeklyYear();

    bool FillHoles() const { return m_fillHoles; }
    // Kept for the callers; a year of weekly tests has no day holes to fill.
    void SetFillHoles(bool v) { m_fillHoles = v; }
    void RefreshData(TNorvNav *nav);
    TNorvWeekly *WeeklyRec(int i) const { return At(i); }
    // The slot of rec's day takes rec's values when it differs: true then.
    bool RefreshRecord(const TNorvWeekly &rec);
    // The calendar week of slot i's date; -1 outside the list or for a date
    // not after 1900-01-01.
    int32_t GetKW(int i) const;
    TNorvNav *Nav() const { return m_nav; }

private:
    bool m_fillHoles = false;
    TNorvNav *m_nav = nullptr;
};

} // namespace Norv

#endif
