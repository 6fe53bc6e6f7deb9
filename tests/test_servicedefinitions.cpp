#include "core/gbk.h"
#include "core/querykind.h"
#include "engine/servicedefinitions.h"
#include "support/qtprinters.h"
#include "support/tempconfig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const ServiceDefinitions &builtIn()
{
    return ServiceDefinitions::builtIn();
}

TEST(ServiceDefinitions, BuiltInDescribesEveryKindAndSurvivesItsOwnDump)
{
    for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k) {
        const ServiceDefinition &d = builtIn().kind(k);
        EXPECT_EQ(d.kind, k);
        // The column titles the table always had.
        EXPECT_EQ(d.title, QueryKinds::title(k)) << k;
        EXPECT_FALSE(d.service.isEmpty()) << k;
    }
    EXPECT_EQ(builtIn().kind(6).reader, ServiceDefinition::Reader::PageRank);
    EXPECT_EQ(builtIn().kind(9).reader, ServiceDefinition::Reader::None);
    EXPECT_EQ(builtIn().kind(0).kind, 0);
    EXPECT_EQ(builtIn().kind(14).kind, 0);

    // What --dump-services prints is a whole, valid override file that changes nothing.
    QString error;
    const auto again = ServiceDefinitions::fromJson(builtIn().toJson(), &error);
    ASSERT_TRUE(again) << error.toStdString();
    const auto same = builtIn().overriddenBy(builtIn().toJson(), QStringLiteral("d.json"), &error);
    ASSERT_TRUE(same) << error.toStdString();
    for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k) {
        EXPECT_EQ(again->kind(k), builtIn().kind(k)) << k;
        EXPECT_EQ(same->kind(k), builtIn().kind(k)) << k;
    }
}

TEST(ServiceDefinitions, AnOverrideChangesOnlyTheFieldsItNames)
{
    QString error;
    const auto changed = builtIn().overriddenBy(
        R"({"kinds": [{"kind": 4, "countStart": "<span class=\"count-v2\">", "countEnd": "</span>",
            "noResult": ["没有结果"]}]})",
        QStringLiteral("s.json"), &error);
    ASSERT_TRUE(changed) << error.toStdString();
    ServiceDefinition expected = builtIn().kind(4);
    expected.countStart = "<span class=\"count-v2\">";
    expected.countEnd = "</span>";
    expected.noResult = {Gbk::fromUnicode(QStringLiteral("没有结果"))};
    EXPECT_EQ(changed->kind(4), expected);
    for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k) {
        if (k != 4) {
            EXPECT_EQ(changed->kind(k), builtIn().kind(k)) << k;
        }
    }
}

// A bad file is refused with a message that names the file, the kind and the field.
TEST(ServiceDefinitions, BadFilesAreRefusedWithWhereAndWhy)
{
    const struct
    {
        const char *json;
        const char *message;
    } cases[] = {
        {"{", "s.json: not JSON"},
        {R"({"kinds": {}})", "s.json, field \"kinds\": must be a list of kinds"},
        {R"({"kinds": [{"countStart": "x"}]})",
            "s.json, field \"kind\": every entry needs a kind 1 to 13"},
        {R"({"kinds": [{"kind": 14}]})",
            "s.json, field \"kind\": every entry needs a kind 1 to 13"},
        {R"({"kinds": [{"kind": 2}, {"kind": 2}]})",
            "s.json: kind 2, field \"kind\": appears twice"},
        {R"({"kinds": [{"kind": 3, "countstart": "x"}]})",
            "s.json: kind 3, field \"countstart\": unknown field"},
        {R"({"kinds": [{"kind": 4, "countStart": 5}]})",
            "s.json: kind 4, field \"countStart\": must be a text"},
        {R"({"kinds": [{"kind": 4, "countStart": ""}]})",
            "s.json: kind 4, field \"countStart\": must not be empty when the reader is "
            "\"markers\""},
        {R"({"kinds": [{"kind": 5, "noResult": ["ישראל"]}]})",
            "s.json: kind 5, field \"noResult\": holds characters GBK cannot write"},
        {R"({"kinds": [{"kind": 7, "reader": "xpath"}]})",
            "s.json: kind 7, field \"reader\": must be \"markers\", \"pageRank\", \"none\" or "
            "\"json\""},
        {R"({"kinds": [{"kind": 6, "reader": "json", "path": "/api?d={query}"}]})",
            "s.json: kind 6, field \"countPointer\": must not be empty when the reader is "
            "\"json\""},
        {R"({"kinds": [{"kind": 6, "countPointer": "response/0"}]})",
            "s.json: kind 6, field \"countPointer\": must be a JSON pointer"},
        {R"({"kinds": [{"kind": 6, "countPointer": "/a~2b"}]})",
            "s.json: kind 6, field \"countPointer\": must be a JSON pointer"},
        {R"({"kinds": [{"kind": 6, "method": "PUT"}]})",
            "s.json: kind 6, field \"method\": must be \"GET\" or \"POST\""},
        {R"({"kinds": [{"kind": 6, "headers": ["API-OPR {secret:K}"]}]})",
            "s.json: kind 6, field \"headers\": must be a list of \"Name: value\" lines"},
        {R"({"kinds": [{"kind": 6, "headers": ["X-Site: {query}"]}]})",
            "s.json: kind 6, field \"headers\": must be a list of \"Name: value\" lines"},
        {R"({"kinds": [{"kind": 6, "headers": ["X-Key: a\r\nHost: b"]}]})",
            "s.json: kind 6, field \"headers\": must be a list of \"Name: value\" lines"},
        {R"({"kinds": [{"kind": 6, "reader": "json", "countPointer": "/n",
            "path": "/api?key={secret:}&d={query}"}]})",
            "s.json: kind 6, field \"path\": names a secret without a valid name"},
        {R"({"kinds": [{"kind": 6, "apiErrors": [{"status": 401, "reason": "nope"}]}]})",
            "s.json: kind 6, field \"apiErrors\": must be a list of"},
        {R"({"kinds": [{"kind": 6, "apiErrors": [{"reason": "quotaUsed"}]}]})",
            "s.json: kind 6, field \"apiErrors\": must be a list of"},
        {R"({"kinds": [{"kind": 3, "retired": {"since": "2011"}}]})",
            "s.json: kind 3, field \"retired\": must be {\"since\": ..., \"reason\": ...} or null"},
        {R"({"kinds": [{"kind": 8, "host": "example.com"}]})",
            "s.json: kind 8, field \"host\": must be one of the hosts/ keys"},
        {R"({"kinds": [{"kind": 8, "path": "/ns?word="}]})",
            "s.json: kind 8, field \"path\": must contain {query}"},
        {R"({"kinds": [{"kind": 10, "blockStatuses": [429, "503"]}]})",
            "s.json: kind 10, field \"blockStatuses\": must be a list of HTTP statuses"},
        {R"({"kinds": [{"kind": 11, "doubleQuote": "yes"}]})",
            "s.json: kind 11, field \"doubleQuote\": must be true or false"},
        {R"({"kinds": [{"kind": 12, "resultPage": {"host": "yahooCnNewsHost"}}]})",
            "s.json: kind 12, field \"resultPage\""},
        {R"({"kinds": [{"kind": 4, "moreCounts": [{"start": "a"}]}]})",
            "s.json: kind 4, field \"moreCounts\": must be a list of {\"start\""},
        {R"({"kinds": [{"kind": 4, "moreCounts": [{"start": "a", "end": "b", "x": 1}]}]})",
            "s.json: kind 4, field \"moreCounts\": must be a list of {\"start\""},
        {R"({"kinds": [{"kind": 4, "moreCounts": [{"start": "a", "end": "b",
            "outsideScript": "yes"}]}]})",
            "s.json: kind 4, field \"moreCounts\": must be a list of {\"start\""},
        {R"({"kinds": [{"kind": 2, "countOutsideScript": 1}]})",
            "s.json: kind 2, field \"countOutsideScript\": must be true or false"},
        {R"({"kinds": [{"kind": 1, "scriptMarkers": [""]}]})",
            "s.json: kind 1, field \"scriptMarkers\": must not hold an empty text"},
        {"{\"kinds\": [{\"kind\": 1, \"userAgent\": \"Agent\\r\\nX-Evil: 1\"}]}",
            "s.json: kind 1, field \"userAgent\": must be printable ASCII"},
        {R"({"kinds": [{"kind": 1, "acceptLanguage": "中文"}]})",
            "s.json: kind 1, field \"acceptLanguage\": must be printable ASCII"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(builtIn().overriddenBy(c.json, QStringLiteral("s.json"), &error)) << c.json;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
    }
}

// A path is a path on the host the definition names: nothing in it may move the request (or
// the browser's result page) to another address.
TEST(ServiceDefinitions, APathThatWouldChangeTheHostIsRefused)
{
    const char *badPaths[] = {
        "@127.0.0.77:8080/web?query={query}",
        "web?query={query}",
        ":8080/web?query={query}",
        ".example.net/web?query={query}",
        "\\\\@127.0.0.77/web?query={query}",
        "{query}/web",
        "@{query}/web",
    };
    for (const char *path : badPaths) {
        const QJsonObject request {
            {QStringLiteral("kind"), 4}, {QStringLiteral("path"), QString::fromLatin1(path)}};
        const QJsonObject page {{QStringLiteral("kind"), 4},
            {QStringLiteral("resultPage"),
                QJsonObject {{QStringLiteral("host"), QStringLiteral("sogouWebHost")},
                    {QStringLiteral("path"), QString::fromLatin1(path)}}}};
        for (const auto &[entry, field] :
            {std::pair {request, "path"}, std::pair {page, "resultPage"}}) {
            const QByteArray json
                = QJsonDocument(QJsonObject {{QStringLiteral("kinds"), QJsonArray {entry}}})
                      .toJson();
            QString error;
            EXPECT_FALSE(builtIn().overriddenBy(json, QStringLiteral("s.json"), &error)) << path;
            EXPECT_TRUE(error.startsWith(
                QStringLiteral("s.json: kind 4, field \"%1\": ").arg(QLatin1String(field))))
                << path << ": " << error.toStdString();
        }
    }
    // Paths that stay on the host are taken, placeholders anywhere in them.
    for (const char *path : {"/web?query={query}", "//web?query={query}",
             "/search;_ylt={yahooTrackingToken}?p={query}", "/api?key={secret:K}&q={query}#x"}) {
        const QByteArray json = QByteArray(R"({"kinds": [{"kind": 4, "path": ")") + path
            + R"(", "resultPage": {"host": "sogouWebHost", "path": ")" + path + R"("}}]})";
        QString error;
        EXPECT_TRUE(builtIn().overriddenBy(json, QStringLiteral("s.json"), &error))
            << path << ": " << error.toStdString();
    }
}

// Retired services: the built-in ones say so; a file that says how to ask them again (another
// host, path or reader) makes them live unless it also says they are retired.
TEST(ServiceDefinitions, RetirementIsKeptUntilAFileSaysHowToAskAgain)
{
    for (const int k : {3, 6, 9, 11, 12}) {
        EXPECT_TRUE(builtIn().kind(k).isRetired()) << k;
        EXPECT_FALSE(builtIn().kind(k).retiredReason.isEmpty()) << k;
    }
    for (const int k : {1, 2, 4, 5, 7, 8, 10, 13})
        EXPECT_FALSE(builtIn().kind(k).isRetired()) << k;

    const struct
    {
        const char *json;
        bool retired;
    } cases[] = {
        {R"({"kinds": [{"kind": 3, "countEnd": "</b>"}]})", true},
        {R"({"kinds": [{"kind": 3, "host": "yahooWebHost"}]})", false},
        {R"({"kinds": [{"kind": 3, "path": "/search?p={query}"}]})", false},
        {R"({"kinds": [{"kind": 3, "retired": null}]})", false},
        {R"({"kinds": [{"kind": 3, "host": "yahooWebHost",
            "retired": {"since": "2030", "reason": "gone"}}]})",
            true},
        {R"({"kinds": [{"kind": 6, "reader": "json", "host": "openPageRankHost",
            "path": "/api?d={query}", "countPointer": "/r"}]})",
            false},
    };
    for (const auto &c : cases) {
        QString error;
        const auto defs = builtIn().overriddenBy(c.json, QStringLiteral("s.json"), &error);
        ASSERT_TRUE(defs) << c.json << error.toStdString();
        const int kind
            = QJsonDocument::fromJson(c.json)[QLatin1String("kinds")][0][QLatin1String("kind")]
                  .toInt();
        EXPECT_EQ(defs->kind(kind).isRetired(), c.retired) << c.json;
    }
}

// The API definitions shipped beside the program load over the built-in ones, name their
// secrets and survive the dump.
TEST(ServiceDefinitions, ShippedApiDefinitionsLoad)
{
    const struct
    {
        const char *resource;
        int kind;
        QStringList secrets;
    } files[] = {
        {":/refscope/services-openpagerank.json", 6, {QStringLiteral("OPENPAGERANK_KEY")}},
        {":/refscope/services-google-cse.json", 1,
            {QStringLiteral("GOOGLE_CSE_KEY"), QStringLiteral("GOOGLE_CSE_CX")}},
    };
    for (const auto &f : files) {
        QFile file(QString::fromLatin1(f.resource));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.resource;
        QString error;
        const auto defs
            = builtIn().overriddenBy(file.readAll(), QStringLiteral("api.json"), &error);
        ASSERT_TRUE(defs) << error.toStdString();
        const ServiceDefinition &d = defs->kind(f.kind);
        EXPECT_EQ(d.reader, ServiceDefinition::Reader::Json);
        EXPECT_FALSE(d.isRetired());
        EXPECT_EQ(ServiceDefinitions::secretNames(d), f.secrets);
        EXPECT_FALSE(d.apiErrors.isEmpty());
        const auto again = builtIn().overriddenBy(defs->toJson(), QStringLiteral("d.json"), &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(again->kind(f.kind), d);
    }
}

// The settings' agent replaces every kind's, and nothing else; one that could end a header line
// is no agent.
TEST(ServiceDefinitions, TheSettingsAgentReplacesEveryKindsAgent)
{
    const ServiceDefinitions own = builtIn().withUserAgent("  Own/1.0 (X11)  ");
    for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k) {
        EXPECT_FALSE(builtIn().kind(k).userAgent.isEmpty()) << k;
        EXPECT_EQ(own.kind(k).userAgent, "Own/1.0 (X11)") << k;
        ServiceDefinition back = own.kind(k);
        back.userAgent = builtIn().kind(k).userAgent;
        EXPECT_EQ(back, builtIn().kind(k)) << k;
    }
    for (const QByteArray &unusable : {QByteArray(), QByteArray("  "), QByteArray("A\r\nB: c")}) {
        const ServiceDefinitions same = builtIn().withUserAgent(unusable);
        for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k)
            EXPECT_EQ(same.kind(k), builtIn().kind(k)) << k;
    }
}

TEST(ServiceDefinitions, InForceTakesTheFileOrKeepsTheBuiltInOnes)
{
    TempConfig config;
    QString error;
    // No file: the built-in definitions, no complaint.
    auto defs = ServiceDefinitions::inForce(config.dir() + QStringLiteral("/none.json"), &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(defs->kind(1), builtIn().kind(1));

    const QString good = config.writeFile(
        QStringLiteral("services.json"), R"({"kinds": [{"kind": 1, "countEnd": "条"}]})");
    defs = ServiceDefinitions::inForce(good, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(defs->kind(1).countEnd, Gbk::fromUnicode(QStringLiteral("条")));
    EXPECT_EQ(ServiceDefinitions::overridePathBeside(config.path()), good);

    const QString bad = config.writeFile(
        QStringLiteral("bad.json"), R"({"kinds": [{"kind": 1, "countEnd": []}]})");
    defs = ServiceDefinitions::inForce(bad, &error);
    EXPECT_TRUE(error.startsWith(bad + QStringLiteral(": kind 1, field \"countEnd\"")))
        << error.toStdString();
    EXPECT_EQ(defs->kind(1), builtIn().kind(1));
}

} // namespace
