#pragma once

#include "core/queryanswer.h"
#include "core/querykind.h"
#include "core/secretsfile.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"

#include <QByteArray>

#include <optional>

struct FetchRequest;
struct FetchResult;

// The questions of the 13 query kinds, as the service definitions describe them: the request of
// each, how its page is read and what the page says, and the result pages behind the table's
// columns. Pure functions over GBK byte strings; no state, safe from any thread.
class ServiceCatalog
{
public:
    static constexpr int kKindCount = QueryKinds::kCount;

    // The query text: lower-cased, "&" as "%26", "." as "%2E", bytes a URL cannot carry as data
    // percent-encoded, then "%22" ... "%22" around it when doubleQuote.
    static QByteArray makeQueryText(const QByteArray &site, bool doubleQuote);
    // The lower-cased site alone (the page-rank query).
    static QByteArray makePlainText(const QByteArray &site);

    // "http://host/..." of the kind for the site; the quotes go in when the option is on and the
    // kind takes them. Empty for a kind that asks nothing this way (page rank, kind 9) and for
    // any other number.
    static QByteArray queryUrl(int kind, const QByteArray &site, bool doubleQuote,
        const ServiceHosts &hosts, const ServiceDefinitions &defs = ServiceDefinitions::builtIn());

    // The request of the kind for the site, whatever its reader; a request without a URL for
    // a kind that asks nothing (reader "none"). Nothing when a secret it names is not set (its
    // name in *missing).
    static std::optional<FetchRequest> requestOf(const ServiceDefinition &def,
        const QByteArray &site, bool doubleQuote, const ServiceHosts &hosts,
        const SecretValues &secrets, QString *missing);

    // A retired service whose host is still the built-in one: it is not asked. Pointed
    // elsewhere (an emulator, a service that took its place) it is asked as any other.
    static bool isRetiredAt(const ServiceDefinition &def, const ServiceHosts &hosts);

    // The request of a "json" reader for the site: the URL, method, headers and body with the
    // query and the secrets filled in. Nothing when a secret it names is not set (its name in
    // *missing).
    static std::optional<FetchRequest> apiRequest(const ServiceDefinition &def,
        const QByteArray &site, bool doubleQuote, const ServiceHosts &hosts,
        const SecretValues &secrets, QString *missing);
    // What an API's reply says: a refusal the definition lists (an invalid key, a used-up
    // quota), a block status, a failure, the count at the pointer, or failed for a reply that
    // is not JSON or has no count there.
    static QueryAnswer readApiAnswer(const ServiceDefinition &def, const FetchResult &fetched);
    // The text with every secret's value replaced by "***", for a message that might quote a
    // request.
    static QString withoutSecrets(QString text, const SecretValues &secrets);

    // The page converted to GBK as the kind's definition says.
    static QByteArray convertPage(const ServiceDefinition &def, QByteArray page);
    // What a fetched page of the kind says: the count, a true zero (a no-result text), a refusal
    // (a block status, a redirect to a verification path, a block marker) or a failure.
    static QueryAnswer readAnswer(const ServiceDefinition &def, const FetchResult &fetched);
    // The same for a page that arrived with status 200 at the kind's own URL.
    static QueryAnswer readPage(const ServiceDefinition &def, const QByteArray &page);
    static QueryAnswer readPage(int kind, const QByteArray &page)
    {
        return readPage(ServiceDefinitions::builtIn().kind(kind), page);
    }
    // The converted page between the kind's markers; empty when either is missing.
    static QByteArray valueText(const ServiceDefinition &def, const QByteArray &page);
    // A count from the text between the markers: the remove texts dropped, white space around
    // and inside the digits skipped, a unit 万, 亿 or 万亿 after it multiplied in ("1.5亿" is
    // 150000000). Nothing for a text that is not a whole non-negative count that fits 63 bits
    // ("1.234.567", "1.2", "-5", "42abc", "1e5", "99999999999999999999").
    static std::optional<qint64> readCount(
        const QByteArray &value, const QList<QByteArray> &remove);

    // The result page behind column 2..14 for the browser; empty for an empty site, for a kind
    // without one and outside 2..14.
    static QByteArray queryPageUrl(const QByteArray &site, int column, bool doubleQuote,
        const ServiceHosts &hosts, const ServiceDefinitions &defs = ServiceDefinitions::builtIn());
};
