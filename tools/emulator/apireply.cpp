/*
 * Builds canned JSON answers for two web APIs, a page rank lookup and a custom search.
 * ApiReply::respond picks the API by the start of the request target, extracts key and site, and
 * hands them to the matching builder. Special key values select error or malformed replies, and a
 * site containing "noresult" gets an empty result; other sites get figures from ServiceEmulator,
 * so a test can work out the expected values itself.
 */
#include "apireply.h"

#include "httprequestreader.h"
#include "requestroute.h"
#include "serviceemulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

// The status set here is the HTTP one; callers that also want it in the body must put it there
// themselves, and the two may differ.
EmulatorReply jsonReply(int status, const QJsonObject &body)
{
    EmulatorReply reply;
    reply.status = status;
    reply.contentType = QByteArrayLiteral("application/json; charset=UTF-8");
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact) + '\n';
    return reply;
}

// The content type promises JSON but the body does not parse, and the status keeps its default. A
// client therefore has to notice the failure in its parser.
EmulatorReply garbled()
{
    EmulatorReply reply;
    reply.contentType = QByteArrayLiteral("application/json");
    reply.body
        = QByteArrayLiteral("<html><body>Service temporarily rewritten{\"response\":[</body>\n");
    return reply;
}

// The value of one query parameter as sent (still percent-encoded).
QByteArray parameter(const QByteArray &target, const QByteArray &name)
{
    const qsizetype q = target.indexOf('?');
    if (q < 0)
        return {};
    // The "=" belongs to the match, so looking for "key" does not hit "keys=1". The first match
    // wins, and a missing parameter gives the same empty result as one without a value.
    for (const QByteArray &pair : target.mid(q + 1).split('&')) {
        if (pair.startsWith(QByteArray(name + "=")))
            return pair.mid(name.size() + 1);
    }
    return {};
}

EmulatorReply openPageRank(const QByteArray &key, const QByteArray &site)
{
    if (key.isEmpty() || key == "badkey")
        return jsonReply(401,
            {{QStringLiteral("status_code"), 401},
                {QStringLiteral("error"), QStringLiteral("Invalid API Key")}});
    if (key == "spentkey")
        return jsonReply(429,
            {{QStringLiteral("status_code"), 429},
                {QStringLiteral("error"), QStringLiteral("Too Many Requests")}});
    if (key == "garbledkey")
        return garbled();
    // An unknown domain is reported inside a successful reply: the HTTP and outer codes stay 200
    // while the entry carries 404. For a known site of rank 4 the entry holds 4, 4.25 and the
    // string "1004".
    const bool known = !site.contains("noresult");
    const int rank = known ? ServiceEmulator::expectedRank(site) : 0;
    const QJsonObject entry {{QStringLiteral("status_code"), known ? 200 : 404},
        {QStringLiteral("error"), known ? QString() : QStringLiteral("Domain not found")},
        {QStringLiteral("page_rank_integer"), rank},
        {QStringLiteral("page_rank_decimal"), known ? rank + 0.25 : 0.0},
        {QStringLiteral("rank"), known ? QString::number(1000 + rank) : QString()},
        {QStringLiteral("domain"), QString::fromLatin1(site)}};
    return jsonReply(200,
        {{QStringLiteral("status_code"), 200}, {QStringLiteral("response"), QJsonArray {entry}},
            {QStringLiteral("last_updated"), QStringLiteral("15th Nov 2026")}});
}

QJsonObject googleError(int code, const QString &status, const QString &message,
    const QString &reason, const QString &detailReason)
{
    QJsonObject error {{QStringLiteral("code"), code}, {QStringLiteral("message"), message},
        {QStringLiteral("errors"),
            QJsonArray {QJsonObject {{QStringLiteral("message"), message},
                {QStringLiteral("domain"), QStringLiteral("global")},
                {QStringLiteral("reason"), reason}}}},
        {QStringLiteral("status"), status}};
    // Details are added only when a reason is given. The invalid key reply has one, the quota
    // reply passes an empty string and so has no "details" member at all.
    if (!detailReason.isEmpty())
        error.insert(QStringLiteral("details"),
            QJsonArray {
                QJsonObject {{QStringLiteral("@type"),
                                 QStringLiteral("type.googleapis.com/google.rpc.ErrorInfo")},
                    {QStringLiteral("reason"), detailReason},
                    {QStringLiteral("domain"), QStringLiteral("googleapis.com")}}});
    return {{QStringLiteral("error"), error}};
}

EmulatorReply customSearch(const QByteArray &key, const QByteArray &site)
{
    // A missing or bad key is answered with 400 here, whereas the page rank API uses 401, so
    // clients cannot share one status check for both.
    if (key.isEmpty() || key == "badkey")
        return jsonReply(400,
            googleError(400, QStringLiteral("INVALID_ARGUMENT"),
                QStringLiteral("API key not valid. Please pass a valid API key."),
                QStringLiteral("badRequest"), QStringLiteral("API_KEY_INVALID")));
    if (key == "spentkey")
        return jsonReply(429,
            googleError(429, QStringLiteral("RESOURCE_EXHAUSTED"),
                QStringLiteral("Quota exceeded for quota metric 'Queries' and limit 'Queries per "
                               "day'."),
                QStringLiteral("rateLimitExceeded"), QString()));
    if (key == "garbledkey")
        return garbled();
    const qint64 total = site.contains("noresult") ? 0 : ServiceEmulator::expectedCount(1, site);
    // The total is sent as a string, not as a JSON number, so a client has to convert it.
    const QString text = QString::number(total);
    return jsonReply(200,
        {{QStringLiteral("kind"), QStringLiteral("customsearch#search")},
            {QStringLiteral("searchInformation"),
                QJsonObject {{QStringLiteral("searchTime"), 0.21},
                    {QStringLiteral("formattedSearchTime"), QStringLiteral("0.21")},
                    {QStringLiteral("totalResults"), text},
                    {QStringLiteral("formattedTotalResults"), QLocale::c().toString(total)}}}});
}

} // namespace

std::optional<ApiReply::Answer> ApiReply::respond(const HttpRequest &request)
{
    const QByteArray &target = request.target;
    // The question mark is part of the prefix, so the bare path without a query is not answered
    // here.
    if (target.startsWith("/api/v1.0/getPageRank?")) {
        // Parameter names are compared as sent, so the brackets must be given in their encoded
        // form; a request with literal brackets would yield an empty site. The key comes from a
        // header and needs no percent-decoding, unlike the one in the search query below.
        const QByteArray site = RequestRoute::decodeSite(parameter(target, "domains%5B0%5D"));
        return Answer {6, openPageRank(request.header("api-opr"), site)};
    }
    if (target.startsWith("/customsearch/v1?")) {
        const QByteArray key = RequestRoute::percentDecode(parameter(target, "key"));
        const QByteArray site = RequestRoute::decodeSite(parameter(target, "q"));
        return Answer {1, customSearch(key, site)};
    }
    // No value tells the caller that the target belongs to neither API.
    return std::nullopt;
}
