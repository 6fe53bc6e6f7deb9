#pragma once

#include "core/querykind.h"

#include <QtGlobal>

#include <initializer_list>

// A set of query kinds, as runs, tasks, the session's runs and --kinds pass it around. Kept as
// the bit mask the session database stores (bit k for kind k); iterating visits the members
// in the order a worker asks them.
class QueryKindSet
{
public:
    constexpr QueryKindSet() = default;
    QueryKindSet(std::initializer_list<int> kinds)
    {
        for (const int k : kinds)
            insert(k);
    }
    // Every kind.
    static QueryKindSet all();
    // The set a stored mask holds; bits that are no kind are dropped.
    static QueryKindSet fromMask(quint32 mask);
    quint16 toMask() const { return m_mask; }

    bool contains(int k) const { return QueryKinds::isKind(k) && (m_mask & bit(k)) != 0; }
    bool contains(QueryKind k) const { return contains(static_cast<int>(k)); }
    // Numbers that are no kind are left out.
    void insert(int k)
    {
        if (QueryKinds::isKind(k))
            m_mask |= bit(k);
    }
    void insert(QueryKind k) { insert(static_cast<int>(k)); }
    void remove(int k)
    {
        if (QueryKinds::isKind(k))
            m_mask &= static_cast<quint16>(~bit(k));
    }
    void set(int k, bool on) { on ? insert(k) : remove(k); }
    bool isEmpty() const { return m_mask == 0; }
    int count() const;

    QueryKindSet operator&(QueryKindSet other) const { return fromMask(m_mask & other.m_mask); }
    QueryKindSet operator|(QueryKindSet other) const { return fromMask(m_mask | other.m_mask); }
    // The members of this set that are not in other.
    QueryKindSet operator-(QueryKindSet other) const
    {
        return fromMask(m_mask & static_cast<quint16>(~other.m_mask));
    }
    bool operator==(const QueryKindSet &) const = default;

    // Visits the members in the asking order (1..7, 13, 8..12).
    class const_iterator
    {
    public:
        int operator*() const { return QueryKinds::kOrder[static_cast<size_t>(m_at)]; }
        const_iterator &operator++()
        {
            ++m_at;
            skip();
            return *this;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        friend class QueryKindSet;
        const_iterator(quint16 mask, int at)
            : m_mask(mask)
            , m_at(at)
        {
            skip();
        }
        void skip()
        {
            while (m_at < QueryKinds::kCount && (m_mask & bit(**this)) == 0)
                ++m_at;
        }
        quint16 m_mask;
        int m_at;
    };
    const_iterator begin() const { return const_iterator(m_mask, 0); }
    const_iterator end() const { return const_iterator(m_mask, QueryKinds::kCount); }

private:
    static constexpr quint16 bit(int k) { return static_cast<quint16>(1u << k); }
    quint16 m_mask = 0;
};
