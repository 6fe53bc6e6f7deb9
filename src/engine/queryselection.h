#pragma once

#include "core/querykindset.h"

#include <array>
#include <atomic>

// What the workers ask for each site and how: the ticked kinds, the double-quote option, the
// deadline, retries and pacing. Written on the main thread; workers read it at any moment (a
// change applies to the next query), so every field is an atomic word.
class QuerySelection
{
public:
    static constexpr int kKindCount = QueryKinds::kCount;

    QuerySelection()
    {
        for (auto &k : m_kindEnabled)
            k.store(0);
    }

    std::atomic<int> doubleQuote {0};
    // How the engine asks: a whole fetch's time limit, retries of a failed fetch (unreachable,
    // time-out, 5xx), and the least gap between two requests to one service host.
    std::atomic<int> deadlineSeconds {30};
    std::atomic<int> retries {0};
    std::atomic<int> serviceGapMs {0};

    bool kind(int k) const { return k >= 1 && k <= kKindCount && m_kindEnabled[k].load() != 0; }
    void setKind(int k, bool on)
    {
        if (k >= 1 && k <= kKindCount)
            m_kindEnabled[k].store(on ? 1 : 0);
    }
    // The ticked kinds at this moment.
    QueryKindSet kinds() const
    {
        QueryKindSet set;
        for (int k = 1; k <= kKindCount; ++k)
            set.set(k, kind(k));
        return set;
    }
    // Ticks exactly these kinds.
    void setKinds(QueryKindSet set)
    {
        for (int k = 1; k <= kKindCount; ++k)
            setKind(k, set.contains(k));
    }

private:
    // Entry k (1..13) enables query kind k; entry 0 is unused. Each a word of its own, so a
    // worker reads a kind's flag while the panel changes another.
    std::array<std::atomic<int>, kKindCount + 1> m_kindEnabled;
};
