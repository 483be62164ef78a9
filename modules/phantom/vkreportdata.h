// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKREPORTDATA_H
#define QL_VKREPORTDATA_H

#include <array>
#include <cstdint>

namespace Varm {

class TVKMammo;
class TVKNom;

// One month of daily-test values for the monthly report, one slot per day
// of the month (0..31). Integer values are hundredths with -1 = none, doubles
// -1.0 = none. A day outside 0..31 is ignored by the setters and reads empty.
class TVKDailyMonth
{
public:
    static constexpr int Slots = 32;

    TVKDailyMonth() { Clear(); }
    // Every slot empty, CurrentMonth 0; the unit and reference stay set.
    void Clear();

    void SetOD(int day, int32_t value) { set(m_od, day, value); }
    void SetDmin(int day, int32_t value) { set(m_dmin, day, value); }
    void SetD21(int day, int32_t value) { set(m_d21, day, value); }
    void SetFeat1(int day, int32_t value) { set(m_feat1, day, value); }
    void SetFeat2(int day, int32_t value) { set(m_feat2, day, value); }
    void SetFeat3(int day, int32_t value) { set(m_feat3, day, value); }
    void SetmAs(int day, double value) { set(m_mAs, day, value); }
    void SetTemp(int day, double value) { set(m_temp, day, value); }
    int32_t GetOD(int day) const { return get(m_od, day, -1); }
    int32_t GetDmin(int day) const { return get(m_dmin, day, -1); }
    int32_t GetD21(int day) const { return get(m_d21, day, -1); }
    int32_t GetFeat1(int day) const { return get(m_feat1, day, -1); }
    int32_t GetFeat2(int day) const { return get(m_feat2, day, -1); }
    int32_t GetFeat3(int day) const { return get(m_feat3, day, -1); }
    double GetmAs(int day) const { return get(m_mAs, day, -1.0); }
    double GetTemp(int day) const { return get(m_temp, day, -1.0); }

    double CurrentMonth() const { return m_currentMonth; }
    void SetCurrentMonth(double date) { m_currentMonth = date; }
    // Not owned.
    const TVKMammo *CurMammoRec() const { return m_mammo; }
    const TVKNom *CurNomRec() const { return m_nom; }
    void SetCurMammoRec(const TVKMammo *unit) { m_mammo = unit; }
    void SetCurNomRec(const TVKNom *reference) { m_nom = reference; }

    // The exposure correction suggested for the day, in the unit of the
    // unit's correction range; -2147483647.0 when none can be given.
    double GetKorr(int day) const;

private:
    template <class T>
    static void set(std::array<T, Slots> &cells, int day, T value)
    {
        if (day >= 0 && day < Slots)
            cells[day] = value;
    }
    template <class T>
    static T get(const std::array<T, Slots> &cells, int day, T empty)
    {
        return day >= 0 && day < Slots ? cells[day] : empty;
    }

    double m_currentMonth = 0.0;
    std::array<int32_t, Slots> m_od{}, m_dmin{}, m_d21{}, m_feat1{}, m_feat2{}, m_feat3{};
    std::array<double, Slots> m_mAs{}, m_temp{};
    const TVKMammo *m_mammo = nullptr;
    const TVKNom *m_nom = nullptr;
};

// The weekly tests of the yearly report, one test per slot. Only slots
// 0..WeekCount (20 after creation) are accepted; others are ignored by the
// setters and read -1 (-1.0).
class TVKWeeklyYear
{
public:
    static constexpr int Slots = 53;
    // 1 January 1900: the date of an empty slot.
    static constexpr double NoDate = 2.0;

    TVKWeeklyYear() { Clear(); }
    // Every slot empty; the three deviations stay as they are.
    void Clear();

    int32_t WeekCount() const { return m_weekCount; }
    void SetWeekCount(int32_t count) { m_weekCount = count; }

    void SetDate(int week, double value) { set(m_date, week, value); }
    void SetHorz(int week, int32_t value) { set(m_horz, week, value); }
    void SetVert(int week, int32_t value) { set(m_vert, week, value); }
    void SetPunkte(int week, int32_t value) { set(m_punkte, week, value); }
    void SetAufloesung(int week, int32_t value) { set(m_aufloesung, week, value); }
    void SetHKVert(int week, int32_t value) { set(m_hkVert, week, value); }
    void SetDetails(int week, int32_t value) { set(m_details, week, value); }
    void SetKugeln(int week, int32_t value) { set(m_kugeln, week, value); }
    void SetmAs20(int week, double value) { set(m_mAs20, week, value); }
    void SetmAs45(int week, double value) { set(m_mAs45, week, value); }
    void SetmAs65(int week, double value) { set(m_mAs65, week, value); }
    void SetOD20(int week, int32_t value) { set(m_od20, week, value); }
    void SetOD45(int week, int32_t value) { set(m_od45, week, value); }
    void SetOD65(int week, int32_t value) { set(m_od65, week, value); }
    void SetOD20Var(int week, int32_t value) { set(m_od20Var, week, value); }
    void SetOD45Var(int week, int32_t value) { set(m_od45Var, week, value); }
    void SetOD65Var(int week, int32_t value) { set(m_od65Var, week, value); }
    void SetBildkontrast(int week, int32_t value) { set(m_bildkontrast, week, value); }

    double GetDate(int week) const { return get(m_date, week, -1.0); }
    int32_t GetHorz(int week) const { return get(m_horz, week, -1); }
    int32_t GetVert(int week) const { return get(m_vert, week, -1); }
    int32_t GetPunkte(int week) const { return get(m_punkte, week, -1); }
    int32_t GetAufloesung(int week) const { return get(m_aufloesung, week, -1); }
    int32_t GetHKVert(int week) const { return get(m_hkVert, week, -1); }
    int32_t GetDetails(int week) const { return get(m_details, week, -1); }
    int32_t GetKugeln(int week) const { return get(m_kugeln, week, -1); }
    double GetmAs20(int week) const { return get(m_mAs20, week, -1.0); }
    double GetmAs45(int week) const { return get(m_mAs45, week, -1.0); }
    double GetmAs65(int week) const { return get(m_mAs65, week, -1.0); }
    int32_t GetOD20(int week) const { return get(m_od20, week, -1); }
    int32_t GetOD45(int week) const { return get(m_od45, week, -1); }
    int32_t GetOD65(int week) const { return get(m_od65, week, -1); }
    int32_t GetOD20Var(int week) const { return get(m_od20Var, week, -1); }
    int32_t GetOD45Var(int week) const { return get(m_od45Var, week, -1); }
    int32_t GetOD65Var(int week) const { return get(m_od65Var, week, -1); }
    int32_t GetBildkontrast(int week) const { return get(m_bildkontrast, week, -1); }

    // Calendar week of the slot's date; -1 for an empty or unaccepted slot.
    int GetKW(int week) const;
    // The year of slot 0's date.
    int GetCurrentYear() const;

private:
    // A bound raised past the capacity must not reach beyond the slots.
    bool accepted(int week) const { return week >= 0 && week <= m_weekCount && week < Slots; }
    template <class T>
    void set(std::array<T, Slots> &cells, int week, T value)
    {
        if (accepted(week))
            cells[week] = value;
    }
    template <class T>
    T get(const std::array<T, Slots> &cells, int week, T empty) const
    {
        return accepted(week) ? cells[week] : empty;
    }

    int32_t m_weekCount = 20;
    std::array<double, Slots> m_date{};
    std::array<int32_t, Slots> m_horz{}, m_vert{}, m_punkte{}, m_aufloesung{}, m_hkVert{}, m_details{}, m_kugeln{};
    std::array<double, Slots> m_mAs20{}, m_mAs45{}, m_mAs65{};
    std::array<int32_t, Slots> m_od20{}, m_od45{}, m_od65{};
    std::array<int32_t, Slots> m_od20Var{}, m_od45Var{}, m_od65Var{};
    std::array<int32_t, Slots> m_bildkontrast{};
};

} // namespace Varm

#endif
