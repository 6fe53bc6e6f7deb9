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

// Which group of the panel a kind's check box sits in.
enum class Group { Links, News };

// Everything the program knows of a kind besides its service definition. A new kind is a row
// here (and its definition in services.json).
struct Info
{
    QueryKind kind;
    const char *settingsKey; // its flag in the settings file (the names of existing files)
    bool firstStart; // ticked at first start
    const char *boxName; // objectName of its check box
    // The check box's caption when it is not the kind's title; null: the title in force, with
    // its first letter capitalised when capitalise is set.
    const char *caption;
    bool capitalise;
    // The built-in title (services.json's): the result column's header and the filter entry.
    const char *title;
    Group group;
};

// Row k - 1 is kind k.
inline constexpr std::array<Info, kCount> kTable = {{
    {QueryKind::GoogleLinks, "google", true, "googleLinksCheck", "google", false, "google.com.hk",
        Group::Links},
    {QueryKind::BaiduLinks, "baidu", true, "baiduLinksCheck", "百度外链", false, "baidu.com",
        Group::Links},
    {QueryKind::YahooCnLinks, "yahoocn", false, "yahooCnLinksCheck", nullptr, false,
        "sitemap.cn.yahoo.com", Group::Links},
    {QueryKind::SogouLinks, "sogoucn", false, "sogouLinksCheck", nullptr, false, "sogou.com",
        Group::Links},
    {QueryKind::YahooSiteLinks, "siteyahoo", false, "yahooSiteLinksCheck", nullptr, true,
        "yahoo.com", Group::Links},
    {QueryKind::PageRank, "pr", true, "pageRankCheck", nullptr, false, "PR", Group::Links},
    {QueryKind::BaiduBacklinks, "bdfl", false, "baiduBacklinksCheck", nullptr, false, "百度反链",
        Group::Links},
    {QueryKind::BaiduNews, "news_baidu_com", false, "baiduNewsCheck", nullptr, true,
        "news.baidu.com", Group::News},
    {QueryKind::GoogleNews, "news_google_com_hk", false, "googleNewsCheck", nullptr, true,
        "news.google.com.hk", Group::News},
    {QueryKind::SogouNews, "news_sogou_com", false, "sogouNewsCheck", nullptr, true,
        "news.sogou.com", Group::News},
    {QueryKind::SosoNews, "news_soso_com", false, "sosoNewsCheck", nullptr, true, "news.soso.com",
        Group::News},
    {QueryKind::YahooCnNews, "news_cn_yahoo_com", false, "yahooCnNewsCheck", nullptr, true,
        "news.cn.yahoo.com", Group::News},
    {QueryKind::SeoChinazLinks, "seochinazfl", false, "seoChinazLinksCheck", nullptr, false,
        "SEOCHINAZ反链", Group::Links},
}};

constexpr bool tableInKindOrder()
{
    for (int i = 0; i < kCount; ++i) {
        if (static_cast<int>(kTable[i].kind) != i + 1)
            return false;
    }
    return true;
}
static_assert(tableInKindOrder(), "row k - 1 of the kind table is kind k");

// The order in which a worker runs the enabled kinds, and the panel's boxes stand and take the
// focus.
constexpr std::array<int, kCount> kOrder = {1, 2, 3, 4, 5, 6, 7, 13, 8, 9, 10, 11, 12};

constexpr bool isKind(int k)
{
    return k >= 1 && k <= kCount;
}
// The row of kind k (1..13).
constexpr const Info &info(int k)
{
    return kTable[static_cast<size_t>(k - 1)];
}
constexpr const Info &info(QueryKind k)
{
    return info(static_cast<int>(k));
}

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

// The built-in title of kind k (1..13); empty for any other number.
QString title(int k);
// The caption of kind k's check box while its title is title.
QString caption(int k, const QString &title);

} // namespace QueryKinds
