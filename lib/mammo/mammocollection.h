// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOCOLLECTION_H
#define QL_MAMMOCOLLECTION_H

#include "qldatarecord.h"
#include "qlnavigator.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// The tests of one reference record over a period (a month of daily tests,
// a year of weekly tests), as the overview grids and the form sheets read
// them: copies of the records in the navigator's order (date ascending),
// optionally with an empty slot for each day without a test between the
// first and the last.
//
// Rec is the module's test record class; DateOf answers its date (a day
// number).
template <class Rec>
class TQlTestCollection
{
public:
    using DateOf = std::function<double(const Rec &)>;

    explicit TQlTestCollection(DateOf dateOf) : m_dateOf(std::move(dateOf)) {}
    virtual ~TQlTestCollection() = default;

    bool Loaded() const { return m_loaded; }
    int Count() const { return int(m_list.size()); }
    // Null outside 0..Count-1 and before the first load.
    Rec *At(int i) const { return i >= 0 && i < Count() ? m_list[size_t(i)].get() : nullptr; }

    // Replaces the contents by the records of the level's current range.
    void Load(const TQlNavigator &nav, int level, const std::function<void(TQlDataRecord &)> &prepare = {})
    {
        m_list.clear();
        TQlRecordList records = nav.GetCurRangeList(level, prepare);
        for (auto &record : records)
            if (auto *typed = dynamic_cast<Rec *>(record.get())) {
                record.release();
                m_list.emplace_back(typed);
            }
        m_loaded = true;
    }

    // One slot per calendar day between the first and the last test: a new
    // record from makeEmpty, dated by setDay (the day only), for each day
    // without a test. Nothing before the first or after the last test; two
    // tests on one day both stay.
    void FillDayHoles(const std::function<std::unique_ptr<Rec>()> &makeEmpty,
                      const std::function<void(Rec &, double)> &setDay)
    {
        if (Count() < 2)
            return;
        double expected = day(*m_list.back()) - 1;
        for (int i = Count() - 2; i >= 0;) {
            const double d = day(*m_list[size_t(i)]);
            if (d >= expected) {
                expected = d - 1;
                --i;
                continue;
            }
            std::unique_ptr<Rec> empty = makeEmpty();
            setDay(*empty, expected);
            m_list.insert(m_list.begin() + i + 1, std::move(empty));
            expected -= 1;
        }
    }

    // The first slot on the day of date, -1 when none.
    int SlotOfDay(double date) const
    {
        for (int i = 0; i < Count(); ++i)
            if (day(*m_list[size_t(i)]) == std::floor(date))
                return i;
        return -1;
    }

protected:
    double day(const Rec &r) const { return std::floor(m_dateOf(r)); }

    std::vector<std::unique_ptr<Rec>> m_list;
    bool m_loaded = false;
    DateOf m_dateOf;
};

#endif
