#include "engine/proxyrotation.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"
#include "gui/servicepanel.h"
#include "run/dispatcher.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/serviceactivity.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QueryResult result(QueryKind kind, const QueryAnswer &answer)
{
    QueryResult r;
    r.kind = kind;
    r.answer = answer;
    return r;
}

QString cell(const ServicePanel &panel, const char *table, int row, int column)
{
    auto *t = panel.findChild<QTableWidget *>(QString::fromLatin1(table));
    if (!t || !t->item(row, column))
        return QStringLiteral("<none>");
    return t->item(row, column)->text();
}

} // namespace

TEST(ServicePanel, ShowsEachServiceAndProxyAsItFares)
{
    TempConfig config;
    RunSettings settings;
    ResultModel model;
    Dispatcher dispatcher(model, settings);
    RunControl runControl(settings);
    auto proxies = std::make_shared<ProxyRotation>(ProxyRotation::Mode::List,
        QList<QByteArray>({"http://u:secret@127.0.0.1:3128", "http://127.0.0.1:3129"}));
    dispatcher.setProxies(proxies);
    ServicePanel panel(dispatcher, runControl);
    panel.show();
    ServiceActivity &activity = panel.activity();

    // Both 百度 kinds count for one service; the order is the kinds' order.
    activity.count(result(QueryKind::BaiduLinks, QueryAnswer::value(10)));
    activity.count(result(QueryKind::BaiduBacklinks, QueryAnswer::value(0)));
    activity.count(
        result(QueryKind::BaiduBacklinks, QueryAnswer::failed(QueryAnswer::Reason::TimeOut)));
    activity.count(
        result(QueryKind::GoogleLinks, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429)));
    // Google's host refused five times in a row: held back, then paused for the run.
    ServiceGate &gate = dispatcher.workers().gate();
    const QByteArray googleHost = dispatcher.hosts()->value(
        dispatcher.workers().definitions()->kind(int(QueryKind::GoogleLinks)).request.host);
    for (int i = 0; i < 5; ++i)
        gate.report(
            googleHost, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429), 60, false);
    proxies->reportFailure("http://u:secret@127.0.0.1:3128");
    proxies->reportFailure("http://u:secret@127.0.0.1:3128");

    const ServiceActivity::Snapshot s = activity.snapshot();
    ASSERT_GE(s.services.size(), 2);
    EXPECT_EQ(s.services[0].service, QStringLiteral("谷歌"));
    EXPECT_EQ(s.services[0].refusals, 1);
    EXPECT_TRUE(s.services[0].paused);
    EXPECT_GT(s.services[0].heldMs, 50'000);
    EXPECT_EQ(s.services[1].service, QStringLiteral("百度"));
    EXPECT_EQ(s.services[1].answers, 2);
    EXPECT_EQ(s.services[1].failures, 1);
    EXPECT_FALSE(s.services[1].paused);
    EXPECT_EQ(s.services[1].heldMs, 0);
    int baidu = 0;
    for (const auto &l : s.services)
        baidu += l.service == QStringLiteral("百度");
    EXPECT_EQ(baidu, 1);

    panel.refresh();
    EXPECT_EQ(cell(panel, "serviceTable", 0, 0), QStringLiteral("谷歌"));
    EXPECT_EQ(cell(panel, "serviceTable", 0, 3), QStringLiteral("1"));
    EXPECT_EQ(cell(panel, "serviceTable", 0, 5), QStringLiteral("已暂停"));
    EXPECT_NE(cell(panel, "serviceTable", 0, 4), QStringLiteral("-"));
    EXPECT_EQ(cell(panel, "serviceTable", 1, 4), QStringLiteral("-"));
    // The proxy without its password.
    EXPECT_EQ(cell(panel, "proxyTable", 0, 0), QStringLiteral("http://u:***@127.0.0.1:3128"));
    EXPECT_EQ(cell(panel, "proxyTable", 0, 1), QStringLiteral("2"));
    EXPECT_EQ(cell(panel, "proxyTable", 1, 1), QStringLiteral("0"));

    EXPECT_EQ(panel.summaryText(),
        QStringLiteral("谷歌：完成 0，失败 0，被拦截 1\n百度：完成 2，失败 1，被拦截 0"));
    // A new run counts from nothing.
    activity.reset();
    EXPECT_EQ(panel.summaryText(), QString());
}
