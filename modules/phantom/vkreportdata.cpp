// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkreportdata.h"

#include "calendarweek.h"
#include "qltdatetime.h"
#include "vkrecords.h"
#include "vktestrecords.h"

#include <algorithm>
#include <cmath>

namespace Varm {

// Keeps report values in fixed slots, which Clear fills with the markers for empty, and derives a
// day's suggested exposure correction and a weekly slot's calendar week or year. The correction
// also needs a unit and a reference record, which must be set beforehand and outlive its use.
void TVKDailyMonth::Clear()
{
    m_currentMonth = 0.0;
    for (auto *column : {&m_od, &m_dmin, &m_d21, &m_feat1, &m_feat2, &m_feat3})
        column->fill(-1);
    m_mAs.fill(-1.0);
    m_temp.fill(-1.0);
}

double TVKDailyMonth::GetKorr(int day) const
{
    if (day < 0 || day >= Slots || m_od[day] < 0 || !m_mammo || !m_nom)
        return VKNoFloat;
    const TVKMammo &unit = *m_mammo;
    // The limit is half of VKNoFloat, so an unset range end is caught without an exact comparison.
    if (unit.KorrVon() < -1073741823.5 || unit.KorrBis() < -1073741823.5 || unit.KorrODVon() < 0
        || unit.KorrODBis() < 0)
        return VKNoFloat;
    // Without a reference OD every day would seem far too light.
    if (m_nom->OD() < 0)
        return VKNoFloat;
    const double d = (m_nom->OD() - m_od[day]) / 100.0;
    double c;
    if (d < 0) {
        if (unit.KorrODVon() == 0)
            return VKNoFloat;
        c = -unit.KorrVon() / (unit.KorrODVon() / 100.0) * d;
    } else {
        if (unit.KorrODBis() == 0)
            return VKNoFloat;
        // With reference OD 140, measured 120, KorrBis 2 and KorrODBis 40: d is 0.2 and c is 2 /
        // 0.4 * 0.2 = 1.
        c = unit.KorrBis() / (unit.KorrODBis() / 100.0) * d;
    }
    c = std::max(c, unit.KorrVon());
    c = std::min(c, unit.KorrBis());
    return c;
}

void TVKWeeklyYear::Clear()
{
    m_date.fill(NoDate);
    for (auto *column : {&m_horz, &m_vert, &m_punkte, &m_aufloesung, &m_hkVert, &m_details, &m_kugeln, &m_od20,
                        &m_od45, &m_od65, &m_bildkontrast})
        column->fill(-1);
    m_mAs20.fill(-1.0);
    m_mAs45.fill(-1.0);
    m_mAs65.fill(-1.0);
}

int TVKWeeklyYear::GetKW(int week) const
{
    if (!accepted(week) || m_date[week] == NoDate)
        return -1;
    return DateToWeek(QlTDateTime::toDate(m_date[week])).week;
}

int TVKWeeklyYear::GetCurrentYear() const
{
    // An empty slot 0 gives 1900, the year of NoDate.
    return QlTDateTime::toDate(m_date[0]).year();
}

} // namespace Varm
