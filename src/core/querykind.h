#pragma once

#include <QString>

#include <array>

// The 13 questions a worker can put for a site, and where each one's answer lives in the
// table. Shared by the engine (which asks), the table (which shows) and the panel.
enum class QueryKind : int {
    GoogleLinks = 1,
    BaiduLinks,
    YahooCnLinks,
    SogouLinks,
    YahooSiteLinks,
    PageRank,
    BaiduBacklinks,
    BaiduNews,
    GoogleNews,
    SogouNews,
    SosoNews,
    YahooCnNews,
    SeoChinazLinks,
};

namespace QueryKinds {

constexpr int kCount = 13;
// The order in which a worker runs the enabled kinds.
constexpr std::array<int, kCount> kOrder = {1, 2, 3, 4, 5, 6, 7, 13, 8, 9, 10, 11, 12};

// The result column of kind k (1..13): columns 0 and 1 are the site and its status.
constexpr int columnOf(int k)
{
    return k + 1;
}
constexpr int columnOf(QueryKind k)
{
    return columnOf(static_cast<int>(k));
}
// The kind shown in column c, or 0 when c is not a result column.
constexpr int kindOfColumn(int c)
{
    return c >= 2 && c <= kCount + 1 ? c - 1 : 0;
}

// The 14 items "不过滤" and the titles of kinds 1 to 13, separated by ",": the filter choices
// and the result column titles.
const QString &itemList();
// Item i (0..13) of the item list; empty past the end.
QString item(int i);

} // namespace QueryKinds
