#include "core/gbk.h"
#include "core/querykind.h"
#include "engine/servicedefinitions.h"
#include "support/qtprinters.h"
#include "support/tempconfig.h"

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
        EXPECT_EQ(d.title, QueryKinds::item(k)) << k;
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
            "s.json: kind 7, field \"reader\": must be \"markers\", \"pageRank\" or \"none\""},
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
