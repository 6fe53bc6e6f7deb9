/*
 * Builds and counts sets by walking the numbers 1 to 13 through insert() and contains(), so a
 * mask's other bits, such as bit 0, are left behind.
 */
#include "core/querykindset.h"

QueryKindSet QueryKindSet::all()
{
    QueryKindSet set;
    for (int k = 1; k <= QueryKinds::kCount; ++k)
        set.insert(k);
    return set;
}

QueryKindSet QueryKindSet::fromMask(quint32 mask)
{
    QueryKindSet set;
    for (int k = 1; k <= QueryKinds::kCount; ++k) {
        if (mask & (1u << k))
            set.insert(k);
    }
    return set;
}

int QueryKindSet::count() const
{
    int n = 0;
    for (int k = 1; k <= QueryKinds::kCount; ++k)
        n += contains(k) ? 1 : 0;
    return n;
}
