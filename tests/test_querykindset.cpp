#include "core/querykind.h"
#include "core/querykindset.h"

#include <QString>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<int> members(QueryKindSet set)
{
    std::vector<int> out;
    for (const int k : set)
        out.push_back(k);
    return out;
}

// A set visits its kinds in the order a worker asks them, whatever order they came in.
TEST(QueryKindSet, VisitsItsKindsInTheAskingOrder)
{
    const struct
    {
        QueryKindSet set;
        std::vector<int> order;
    } cases[] = {
        {{}, {}},
        {{13}, {13}},
        {{12, 13, 1}, {1, 13, 12}},
        {{8, 7, 13, 9}, {7, 13, 8, 9}},
        {QueryKindSet::all(), {1, 2, 3, 4, 5, 6, 7, 13, 8, 9, 10, 11, 12}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(members(c.set), c.order);
        EXPECT_EQ(c.set.count(), static_cast<int>(c.order.size()));
        EXPECT_EQ(c.set.isEmpty(), c.order.empty());
    }
}

// The session stores a set as its mask, bit k for kind k; numbers that are no kind never get in.
TEST(QueryKindSet, KeepsTheStoredMaskAndOnlyKinds)
{
    EXPECT_EQ((QueryKindSet {1, 2, 4}).toMask(), (1 << 1) | (1 << 2) | (1 << 4));
    EXPECT_EQ(QueryKindSet::all().toMask(), 0x3ffe);
    for (const quint32 mask : {0u, 0x2u, 0x3ffeu, 0x1234u & 0x3ffeu})
        EXPECT_EQ(QueryKindSet::fromMask(mask).toMask(), mask) << mask;
    // Bit 0 and bits past 13 stand for no kind.
    EXPECT_EQ(QueryKindSet::fromMask(0xffffffffu), QueryKindSet::all());
    EXPECT_TRUE(QueryKindSet::fromMask(1u | (1u << 14) | (1u << 31)).isEmpty());

    QueryKindSet set {0, 14, -1, 99, 3};
    EXPECT_EQ(members(set), std::vector<int>({3}));
    set.remove(40);
    set.remove(3);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_FALSE(set.contains(0));
    EXPECT_FALSE(QueryKindSet::all().contains(14));
}

TEST(QueryKindSet, CombinesAsSets)
{
    const QueryKindSet a {1, 2, 7};
    const QueryKindSet b {2, 7, 13};
    EXPECT_EQ(a & b, (QueryKindSet {2, 7}));
    EXPECT_EQ(a | b, (QueryKindSet {1, 2, 7, 13}));
    EXPECT_EQ(a - b, (QueryKindSet {1}));
    EXPECT_EQ(b - a, (QueryKindSet {13}));
    QueryKindSet c = a;
    c.set(7, false);
    c.set(QueryKinds::kCount, true);
    EXPECT_EQ(c, (QueryKindSet {1, 2, 13}));
    EXPECT_TRUE(c.contains(QueryKind::SeoChinazLinks));
}

// One row per kind, each naming its own flag and check box.
TEST(QueryKindTable, EveryKindHasItsOwnNames)
{
    std::set<QString> keys;
    std::set<QString> boxes;
    for (int k = 1; k <= QueryKinds::kCount; ++k) {
        const QueryKinds::Info &info = QueryKinds::info(k);
        EXPECT_EQ(static_cast<int>(info.kind), k);
        EXPECT_TRUE(keys.insert(QString::fromLatin1(info.settingsKey)).second) << k;
        EXPECT_TRUE(boxes.insert(QString::fromLatin1(info.boxName)).second) << k;
        EXPECT_FALSE(QueryKinds::title(k).isEmpty()) << k;
    }
    EXPECT_EQ(QueryKinds::title(0), QString());
    EXPECT_EQ(QueryKinds::title(14), QString());
    // A box shows the title in force unless it has a caption of its own.
    EXPECT_EQ(QueryKinds::caption(4, QStringLiteral("x.example")), QStringLiteral("x.example"));
    EXPECT_EQ(QueryKinds::caption(9, QStringLiteral("x.example")), QStringLiteral("X.example"));
    EXPECT_EQ(QueryKinds::caption(1, QStringLiteral("x.example")), QStringLiteral("google"));
    EXPECT_EQ(QueryKinds::caption(9, QString()), QString());
}

} // namespace
