// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLRANGELIST_H
#define QL_QLRANGELIST_H

#include "qlnavigator.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// A range list of a module's record class, owning its records: they live as
// long as the list, or until taken out of it. at(), [] and iteration hand
// out pointers that the list keeps; a record the caller wants to keep is
// taken out (take) as a std::unique_ptr.
template <class Rec>
class TQlOwnedList
{
    using Items = std::vector<std::unique_ptr<Rec>>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Rec *;
        using difference_type = std::ptrdiff_t;
        using pointer = Rec *const *;
        using reference = Rec *;

        const_iterator() = default;
        explicit const_iterator(typename Items::const_iterator at) : m_at(at) {}
        Rec *operator*() const { return m_at->get(); }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator &other) const { return m_at != other.m_at; }

    private:
        typename Items::const_iterator m_at;
    };

    TQlOwnedList() = default;
    // The navigator's records, each of which is a Rec.
    TQlOwnedList(TQlRecordList records)
    {
        m_items.reserve(records.size());
        for (std::unique_ptr<TQlDataRecord> &record : records)
            m_items.emplace_back(static_cast<Rec *>(record.release()));
    }
    TQlOwnedList(TQlOwnedList &&) noexcept = default;
    TQlOwnedList &operator=(TQlOwnedList &&) noexcept = default;
    TQlOwnedList(const TQlOwnedList &) = delete;
    TQlOwnedList &operator=(const TQlOwnedList &) = delete;

    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    Rec *at(qsizetype i) const { return m_items[size_t(i)].get(); }
    Rec *operator[](qsizetype i) const { return at(i); }
    Rec *first() const { return m_items.front().get(); }
    Rec *last() const { return m_items.back().get(); }
    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }

    void append(std::unique_ptr<Rec> record) { m_items.push_back(std::move(record)); }
    // Frees every record.
    void clear() { m_items.clear(); }
    // Record i out of the list, which keeps an empty place for it; for
    // rebuilding a list from another.
    std::unique_ptr<Rec> take(qsizetype i) { return std::move(m_items[size_t(i)]); }
private:
    template <class R, class Id>
    friend void QlTrimRange(TQlOwnedList<R> &list, Id first, Id last);

    Items m_items;
};

// Keeps the records of a range list from the first to the last of the two
// ids chosen (in the list's order, whichever comes first) and frees the
// others. Neither id in the list leaves it empty.
template <class Rec, class Id>
void QlTrimRange(std::vector<std::unique_ptr<Rec>> &list, Id first, Id last)
{
    const auto chosen = [&](const std::unique_ptr<Rec> &r) { return r->ID() == first || r->ID() == last; };
    list.erase(list.begin(), std::find_if(list.begin(), list.end(), chosen));
    list.erase(std::find_if(list.rbegin(), list.rend(), chosen).base(), list.end());
}

template <class Rec, class Id>
void QlTrimRange(TQlOwnedList<Rec> &list, Id first, Id last)
{
    QlTrimRange(list.m_items, first, last);
}

// What a printout of a run of units prints: the full records of level
// `level` below the record parentId of parentLevel (a group), from the first
// to the last chosen one (QlTrimRange); empty when there is no such parent.
// The navigator moves to the parent.
template <class Nav>
auto QlRangeBelow(Nav &nav, int parentLevel, int32_t parentId, int level, int32_t first, int32_t last)
{
    decltype(nav.GetCurRangeList(level, true)) list;
    nav.GotoID(parentLevel, parentId);
    if (nav.Record(parentLevel)->ID() == parentId)
        list = nav.GetCurRangeList(level, true);
    QlTrimRange(list, first, last);
    return list;
}

// The ids of a list's records, in its order.
template <class List>
QList<int32_t> QlRecordIDs(const List &list)
{
    QList<int32_t> ids;
    for (const auto &record : list)
        ids.append(record->ID());
    return ids;
}

#endif
