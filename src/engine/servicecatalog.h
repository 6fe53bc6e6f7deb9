#pragma once

#include "core/querykind.h"
#include "engine/servicehosts.h"

#include <QByteArray>

#include <array>

// The 13 query kinds: the URL of each, how its page is read and where the count sits in it, and
// the result pages behind the table's columns. Pure functions over GBK byte strings; no state,
// safe from any thread.
class ServiceCatalog
{
public:
    static constexpr int kKindCount = QueryKinds::kCount;

    enum class Conversion {
        None, // the page is read as it arrives
        FromUtf8, // UTF-8 to GBK
    };
    // How one kind's page is read. With a probe text the page is converted only when the probe
    // does not occur in it (a GBK page carries the probe's bytes, a UTF-8 page does not).
    struct PageRule
    {
        Conversion conversion = Conversion::None;
        QByteArray probe;
        QByteArray startMarker;
        QByteArray endMarker;
    };
    // The rule of kind 1..13; kinds 6 and 9 and any other number have no markers.
    static const PageRule &pageRule(int kind);

    // The worker's query text: lower-cased, "&" as "%26", "." as "%2E", bytes a URL cannot
    // carry percent-encoded, then "%22" ... "%22" around it when doubleQuote.
    static QByteArray makeQueryText(const QByteArray &site, bool doubleQuote);
    // The lower-cased site alone (the page-rank query).
    static QByteArray makePlainText(const QByteArray &site);

    // "http://host/..." of the kind, with queryText as the worker built it. Kind 13 drops every
    // "%22". Empty for kinds 6 (see PageRank::requestUrl) and 9 and for any other number.
    static QByteArray queryUrl(int kind, const QByteArray &queryText, const ServiceHosts &hosts);

    // The page converted as the kind's rule says.
    static QByteArray convertPage(int kind, QByteArray page);
    // The text the count is read from: the converted page between the kind's markers. For kind
    // 6 the page is the toolbar reply (PageRank::readReply); kind 9 has none.
    static QByteArray valueText(int kind, QByteArray page);
    // Every "约", "," "(" and ")" removed, then the standard decimal reader.
    static int countFromValueText(const QByteArray &value);
    static int countFromPage(int kind, const QByteArray &page);

    // The result page behind column 2..14 for the browser; empty for an empty site, for
    // columns 7 and 14 and outside 2..14.
    static QByteArray queryPageUrl(
        const QByteArray &site, int column, bool doubleQuote, const ServiceHosts &hosts);
};
