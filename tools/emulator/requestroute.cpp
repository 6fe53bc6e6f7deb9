/*
 * Turns a raw request target into a query kind and a site by matching fixed prefixes. The redirect
 * marker is cut off first, then the browser pages are tried, then the table of query routes, where
 * the first match wins. Most kinds take the site from between two marker texts of their table row,
 * while kind 6 has a parser of its own because its checksum needs the text as sent. Nothing is
 * kept between calls.
 */
#include "requestroute.h"

#include "core/textutil.h"

#include <array>

namespace {

struct Route
{
    const char *prefix;
    int kind;
    // Where the site starts: right after this text, searched from the prefix on. Empty: the
    // site follows the prefix.
    const char *valueAfter;
    // Where the site ends: the last occurrence of this text. Empty: the end of the target.
    const char *valueBefore;
};

// Longer prefixes first where one prefix starts another ("/s?wd=domain%3A", "/s?wd=").
constexpr std::array<Route, 12> kRoutes = {{
    {"/search?hl=zh-CN", 1, "&q=link%3A", ""},
    {"/s?wd=domain%3A", 2, "", ""},
    {"/search?bwm=i", 3, "&p=", ""},
    {"/web?query=", 4, "", ""},
    {"/search;_ylt=", 5, "?p=domain%3A", "&fr2="},
    {"/s?wd=", 7, "", ""},
    {"/ns?word=", 8, "", ""},
    {"/news?query=", 10, "", ""},
    {"/n.q?w=", 11, "", ""},
    {"/s?q=", 12, "", "+site%3A"},
    {"/?h=", 13, "", ""},
    {"/tbr?client=navclient-auto", 6, "", ""},
}};

// The pages the result list opens in the browser.
constexpr std::array<const char *, 2> kBrowserPrefixes = {"/web?query=link:", "/?word="};

// Returns 0 to 15, or -1 for a character that is no hex digit, which percentDecode takes as a sign
// to leave the "%" as it is.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void parseRank(const QByteArray &target, RequestRoute &route)
{
    const qsizetype q = target.indexOf("&q=");
    if (q < 0)
        return;
    // The site goes unescaped, so it may hold "&": the checksum is the last parameter.
    const qsizetype ch = target.lastIndexOf("&ch=");
    // A "&ch=" that stands before "&q=", or none at all, leaves the site running to the end of the
    // target and hasChecksum false.
    const qsizetype qEnd = ch > q ? ch : target.size();
    const QByteArray text = RequestRoute::percentDecode(target.mid(q + 3, qEnd - q - 3));
    route.hasInfoPrefix = text.startsWith("info:");
    // The case is kept because the checksum is computed over this text:
    // "&q=info:Example.com&ch=6123" gives the rank text "Example.com", the site "example.com" and
    // the checksum "6123".
    route.rankText = route.hasInfoPrefix ? text.mid(5) : text;
    route.site = TextUtil::lowerAscii(route.rankText);
    if (ch > q) {
        route.hasChecksum = true;
        route.checksum = RequestRoute::percentDecode(target.mid(ch + 4));
    }
}

} // namespace

RequestRoute RequestRoute::parse(const QByteArray &rawTarget)
{
    RequestRoute route;
    QByteArray target = rawTarget;
    // Cut off before any matching, since the marker sits at the end of the target and would
    // otherwise become part of the site or the checksum.
    if (target.endsWith(kRedirectMarker)) {
        route.redirected = true;
        target.chop(qsizetype(qstrlen(kRedirectMarker)));
    }

    // Tried before the routes: "/web?query=link:" also starts with the prefix of kind 4 and would
    // be taken for a query.
    for (const char *prefix : kBrowserPrefixes) {
        if (target.startsWith(prefix)) {
            route.type = Type::BrowserPage;
            route.site = decodeSite(target.mid(qsizetype(qstrlen(prefix))));
            return route;
        }
    }

    for (const Route &r : kRoutes) {
        if (!target.startsWith(r.prefix))
            continue;
        route.type = Type::Query;
        route.kind = r.kind;
        if (r.kind == 6) {
            parseRank(target, route);
            return route;
        }
        qsizetype from = qsizetype(qstrlen(r.prefix));
        if (*r.valueAfter) {
            // For "/search?hl=zh-CN&q=link%3Aexample.com" the search starts at 16 and hits there;
            // the text is 10 long, so the site starts at 26. Without it the target counts as
            // unknown.
            const qsizetype at = target.indexOf(r.valueAfter, from);
            if (at < 0)
                return RequestRoute();
            from = at + qsizetype(qstrlen(r.valueAfter));
        }
        qsizetype to = target.size();
        if (*r.valueBefore) {
            const qsizetype at = target.lastIndexOf(r.valueBefore);
            // An end text that is missing (-1) or lies before the site is ignored, and the site
            // runs to the end.
            if (at >= from)
                to = at;
        }
        route.site = decodeSite(target.mid(from, to - from));
        return route;
    }
    return route;
}

QByteArray RequestRoute::percentDecode(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A "%" among the last two characters has no room for two digits and is copied. Decoded
        // bytes are not looked at again, so "%2541" becomes "%41" and not "A".
        if (text[i] == '%' && i + 2 < n) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

QByteArray RequestRoute::decodeSite(const QByteArray &raw)
{
    QByteArray s = raw;
    // The quotes are dropped while still encoded, so only an outermost pair goes: "%22a.com%22"
    // gives "a.com", and "%22" alone gives an empty site.
    if (s.startsWith("%22"))
        s.remove(0, 3);
    if (s.endsWith("%22"))
        s.chop(3);
    return TextUtil::lowerAscii(percentDecode(s));
}
