// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCOLLECTIONS_H
#define QL_VKCOLLECTIONS_H

#include "vknav.h"

#include <cstdint>

namespace Varm {

// Key to the "no proposal" answer of GetKorrVorschlag when an OD is missing.
inline constexpr int VKNoKorrProposal = -32000;

// Column of table mat (1..16) that holds the tolerance of feature position
// `position` of the configuration; 0 for a position without one (1, 2, 7).
int VKFeatureTolNo(int position);

// Feature n (1..12) of a wedge in hundredths by the navigator's definition
// n - 1; -1 without a navigator or definition, or when it cannot be
// computed. Definitions that need key steps take the reference record's
// stored ones when there is a reference and its entry for n is set, else
// those computed from the wedge.
int VKFeatureOfWedge(const TVKNav *nav, const TVKNom *reference, const TVKSteps &wedge, int n);

// The daily tests of the navigator's current reference record, for the
// daily overview grid. Records are owned and freed at the next reload; the
// unit, reference and navigator are the navigator's own (not owned) and
// follow it until the next reload. Tolerance queries answer -1 (no
// verdict), 0 (inside) or 1 (outside).
class TVKNewDailyMonth
{
public:
    TVKNewDailyMonth() = default;
    ~TVKNewDailyMonth();
    TVKNewDailyMonth(const TVKNewDailyMonth &) = delete;
    TVKNewDailyMonth &operator=(const TVKNewDailyMonth &) = delete;

    void RefreshData(TVKNav *nav);
    int GetCount() const { return int(m_list.size()); }
    // Null outside the list (and before the first reload).
    TVKDaily *GetDailyRec(int index) const;
    TVKMammo *CurMammoRec() const { return m_mammo; }
    TVKNom *CurNomRec() const { return m_nom; }
    TVKNav *Nav() const { return m_nav; }
    // With Fill on, each reload adds an empty test (no values, dated on the
    // day) for every day without one between the first and the last test.
    // Off by default; the module's windows keep it off.
    bool Fill() const { return m_fill; }
    void SetFill(bool on) { m_fill = on; }

    // Feature of configuration position `position` (from 1), hundredths;
    // -1 outside the list, without a definition or when not computable.
    int GetFeat(int index, int position) const;
    int GetFeatTolOver(int index, int position) const;
    int GetODTolOver(int index) const;
    int GetDMaxTolOver(int index) const;
    int GetDMinTolOver(int index) const;
    int GetKorrVorschlag(int index) const;

    bool RefreshRecord(const TVKDaily &daily);
    bool RefreshRecord(const TVKNom &reference);


private:
    void freeList();
    // The check of tolerance tolNo of the unit, by the tolerance table.
    int TolOverrun(int tolNo, int measured, int target) const;

    TVKRecordList m_list;
    bool m_fill = false;
    TVKMammo *m_mammo = nullptr;
    TVKNom *m_nom = nullptr;
    TVKNav *m_nav = nullptr;
};

// The weekly tests of the navigator's current reference record, for the
// weekly overview grid; each record caches its deviations.
class TVKNewWeeklyYear
{
public:
    TVKNewWeeklyYear() = default;
    ~TVKNewWeeklyYear();
    TVKNewWeeklyYear(const TVKNewWeeklyYear &) = delete;
    TVKNewWeeklyYear &operator=(const TVKNewWeeklyYear &) = delete;

    void RefreshData(TVKNav *nav);
    int GetCount() const { return int(m_list.size()); }
    TVKWeekly *GetWeeklyRec(int index) const;
    TVKMammo *CurMammoRec() const { return m_mammo; }
    TVKNom *CurNomRec() const { return m_nom; }
    TVKNav *Nav() const { return m_nav; }

private:
    TVKRecordList m_list;
    bool m_fill = false;   // kept for symmetry with the month; weeks have no holes to fill
    TVKMammo *m_mammo = nullptr;
    TVKNav *m_nav = nullptr;
    TVKNom *m_nom = nullptr;
};

} // namespace Varm

#endif
