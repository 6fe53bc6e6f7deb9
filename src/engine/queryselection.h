#pragma once

#include "core/querykind.h"

#include <array>
#include <atomic>

// What the workers ask for each site: the ticked kinds and the double-quote option. Written on
// the main thread; workers read it at any moment (a change applies to the next query), so every
// flag is an atomic word.
class QuerySelection
{
public:
    static constexpr int kKindCount = QueryKinds::kCount;

    QuerySelection()
    {
        for (auto &k : kindEnabled)
            k.store(0);
    }

    // Entry k (1..13) enables query kind k; entry 0 is unused.
    std::array<std::atomic<int>, kKindCount + 1> kindEnabled;
    std::atomic<int> doubleQuote {0};

    bool kind(int k) const { return k >= 1 && k <= kKindCount && kindEnabled[k].load() != 0; }
    void setKind(int k, bool on)
    {
        if (k >= 1 && k <= kKindCount)
            kindEnabled[k].store(on ? 1 : 0);
    }
};
