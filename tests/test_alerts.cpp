#include "core/querykind.h"
#include "core/schedule.h"
#include "run/alertdelivery.h"
#include "run/alertmessage.h"
#include "store/alertrule.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

TEST(ScheduleTest, TextsReadBackAndWrongOnesAreRefused)
{
    const QDate anchor(2026, 12, 18);
    for (const char *text : {"daily 06:30", "every 3 days 23:05", "mon,wed,sun 07:00"}) {
        QString error;
        const auto s = Schedule::parse(QString::fromLatin1(text), anchor, &error);
        ASSERT_TRUE(s) << text << qPrintable(error);
        EXPECT_EQ(s->text(), QString::fromLatin1(text));
    }
    for (const char *text : {"daily", "daily 24:00", "every 0 days 06:00", "fri,xyz 06:00",
             "hourly 06:00", "daily 6:3"}) {
        QString error;
        EXPECT_FALSE(Schedule::parse(QString::fromLatin1(text), anchor, &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ScheduleTest, NextAndLastTimes)
{
    struct Case
    {
        const char *rule;
        const char *moment;
        const char *next; // strictly after
        const char *last; // at or before; "" for none
    };
    // 2026-12-18 is a Friday; every 2 days counts from the 18th.
    const Case cases[] = {
        {"daily 06:30", "2026-12-18T06:29:00", "2026-12-18T06:30:00", "2026-12-17T06:30:00"},
        {"daily 06:30", "2026-12-18T06:30:00", "2026-12-19T06:30:00", "2026-12-18T06:30:00"},
        {"every 2 days 06:30", "2026-12-19T12:00:00", "2026-12-20T06:30:00", "2026-12-18T06:30:00"},
        {"every 2 days 06:30", "2026-12-17T12:00:00", "2026-12-18T06:30:00", ""},
        {"mon,thu 07:00", "2026-12-18T08:00:00", "2026-12-21T07:00:00", "2026-12-17T07:00:00"},
        {"sun 00:00", "2026-12-31T23:59:00", "2027-01-03T00:00:00", "2026-12-27T00:00:00"},
    };
    for (const Case &c : cases) {
        QString error;
        const auto s = Schedule::parse(QString::fromLatin1(c.rule), QDate(2026, 12, 18), &error);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->nextAfter(at(c.moment)), at(c.next)) << c.rule << " " << c.moment;
        if (*c.last)
            EXPECT_EQ(s->lastAtOrBefore(at(c.moment)), at(c.last)) << c.rule << " " << c.moment;
        else
            EXPECT_FALSE(s->lastAtOrBefore(at(c.moment)).isValid()) << c.rule << " " << c.moment;
    }
}

TEST(AlertRuleTest, EachRuleTriggersOnlyPastItsThreshold)
{
    using Outcome = QueryAnswer::Outcome;
    const QueryAnswer blocked = QueryAnswer::fromStored(int(Outcome::Blocked), 0, 403, 0);
    const QueryAnswer failed = QueryAnswer::fromStored(int(Outcome::Failed), 1, 0, 0);
    struct Case
    {
        const char *rule;
        std::optional<qint64> before;
        std::optional<Outcome> previous;
        QueryAnswer now;
        bool triggers;
    };
    const Case cases[] = {
        {"fall 20%", 1000, Outcome::Count, QueryAnswer::value(800), false}, // exactly 20 %
        {"fall 20%", 1000, Outcome::Count, QueryAnswer::value(799), true},
        {"fall 20%", 1000, Outcome::Count, QueryAnswer::value(1500), false},
        {"fall 20%", std::nullopt, std::nullopt, QueryAnswer::value(1), false}, // never read
        {"fall 20%", 1000, Outcome::Count, blocked, false}, // no count to compare
        {"rise 100", 1000, Outcome::Count, QueryAnswer::value(1100), false},
        {"rise 100", 1000, Outcome::Count, QueryAnswer::value(1101), true},
        {"rise 5%", 0, Outcome::Count, QueryAnswer::value(1), true}, // from nothing
        {"fall 500", 1000, Outcome::Count, QueryAnswer::value(499), true},
        // Counts past 32 bits.
        {"fall 1%", 9000000000000, Outcome::Count, QueryAnswer::value(8000000000000), true},
        {"blocked", 1000, Outcome::Count, blocked, true},
        {"blocked", 1000, Outcome::Blocked, blocked, false}, // blocked already
        {"blocked", std::nullopt, std::nullopt, blocked, false}, // first time asked
        {"failed", 1000, Outcome::Blocked, failed, true},
        {"failed", 1000, Outcome::Count, blocked, false},
        {"zero", 10, Outcome::Count, QueryAnswer::value(0), true},
        {"zero", 0, Outcome::Count, QueryAnswer::value(0), false},
        {"zero", 10, Outcome::Count, failed, false},
    };
    for (const Case &c : cases) {
        QString error;
        const auto rule = AlertRule::parse(QString::fromLatin1(c.rule), &error);
        ASSERT_TRUE(rule) << c.rule;
        EXPECT_EQ(rule->text(), QString::fromLatin1(c.rule));
        EXPECT_EQ(rule->triggers(c.before, c.previous, c.now), c.triggers)
            << c.rule << " before " << c.before.value_or(-1) << " now " << c.now.count;
    }
    QString error;
    for (const char *bad : {"fall", "fall -3", "drop 20%", "blocked 3", "zero%"})
        EXPECT_FALSE(AlertRule::parse(QString::fromLatin1(bad), &error)) << bad;
}

TEST(AlertMessageTest, RobotsGetOneTextMessageAndTheGenericReceiverOneObjectPerChange)
{
    QString error;
    AlertChange fall {7, 0, QStringLiteral("例子.example"), 1, 1200, QueryAnswer::value(800),
        *AlertRule::parse(QStringLiteral("fall 20%"), &error)};
    AlertChange block {7, 1, QStringLiteral("b.example"), 2, 5,
        QueryAnswer::fromStored(int(QueryAnswer::Outcome::Blocked), 0, 403, 0),
        *AlertRule::parse(QStringLiteral("blocked"), &error)};
    const AlertMessage::Context context {
        QStringLiteral("客户"), QStringLiteral("甲"), QStringLiteral("甲公司")};
    for (const auto form : {AlertTarget::Template::DingTalk, AlertTarget::Template::WeCom}) {
        const auto bodies = AlertMessage::bodies(form, context, {fall, block});
        ASSERT_EQ(bodies.size(), 1);
        const QJsonObject o = QJsonDocument::fromJson(bodies.first()).object();
        EXPECT_EQ(o.value(QStringLiteral("msgtype")).toString(), QStringLiteral("text"));
        const QString content = o.value(QStringLiteral("text"))
                                    .toObject()
                                    .value(QStringLiteral("content"))
                                    .toString();
        EXPECT_TRUE(
            content.startsWith(QStringLiteral("refscope 变化提醒：客户 · 甲（甲公司），2 处变化")))
            << qPrintable(content);
        EXPECT_TRUE(content.contains(QStringLiteral("\n例子.example ") + QueryKinds::title(1)
            + QStringLiteral("：1200 → 800（下降超过 20%）")))
            << qPrintable(content);
        EXPECT_TRUE(content.contains(QStringLiteral("：5 → 被拦截（变为被拦截）")));
    }
    const auto generic
        = AlertMessage::bodies(AlertTarget::Template::Generic, context, {fall, block});
    ASSERT_EQ(generic.size(), 2);
    const QJsonObject second = QJsonDocument::fromJson(generic.at(1)).object();
    EXPECT_EQ(second.value(QStringLiteral("after")).toString(), QStringLiteral("被拦截"));
    EXPECT_EQ(second.value(QStringLiteral("rule")).toString(), QStringLiteral("blocked"));
    EXPECT_TRUE(AlertMessage::bodies(AlertTarget::Template::Generic, context, {}).isEmpty());
}

TEST(AlertDeliveryTest, TheTokenIsFilledFromTheSecretsAndTheRobotsSayWhetherTheyTookIt)
{
    QString missing;
    const SecretValues secrets {{QStringLiteral("DING"), "a b&c"}};
    EXPECT_EQ(AlertDelivery::fillUrl(
                  QStringLiteral("https://oapi.dingtalk.com/robot/send?access_token={secret:DING}"),
                  secrets, &missing),
        QByteArray("https://oapi.dingtalk.com/robot/send?access_token=a%20b%26c"));
    EXPECT_TRUE(
        AlertDelivery::fillUrl(QStringLiteral("https://x/?key={secret:WECOM}"), secrets, &missing)
            .isEmpty());
    EXPECT_EQ(missing, QStringLiteral("WECOM"));

    struct Case
    {
        AlertTarget::Template form;
        int status;
        const char *reply;
        bool accepted;
    };
    const Case cases[] = {
        {AlertTarget::Template::Generic, 204, "", true},
        {AlertTarget::Template::Generic, 500, "", false},
        {AlertTarget::Template::DingTalk, 200, R"({"errcode":0,"errmsg":"ok"})", true},
        {AlertTarget::Template::DingTalk, 200,
            R"({"errcode":310000,"errmsg":"keywords not in content"})", false},
        {AlertTarget::Template::WeCom, 200, R"({"errcode":93000,"errmsg":"invalid webhook url"})",
            false},
        {AlertTarget::Template::WeCom, 200, "<html>", false},
    };
    for (const Case &c : cases) {
        AlertDelivery::Failure why;
        EXPECT_EQ(AlertDelivery::accepted(c.form, c.status, c.reply, &why), c.accepted) << c.reply;
        if (!c.accepted) {
            EXPECT_NE(why.why, AlertDelivery::Failure::Why::NotSent) << c.reply;
            EXPECT_FALSE(why.storedText().isEmpty());
        }
    }
}

} // namespace
