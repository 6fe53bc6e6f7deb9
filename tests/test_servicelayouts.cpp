// The built-in definitions against the page layouts the real services have served, each
// layout a small page of the emulator's own (LayoutPage), read through a real worker.
#include "emulator/emulatorthread.h"
#include "emulator/layoutpage.h"
#include "emulator/serviceemulator.h"
#include "engine/queryworker.h"
#include "engine/servicedefinitions.h"
#include "engine/servicegate.h"
#include "engine/servicehosts.h"
#include "run/runsettings.h"
#include "support/qtprinters.h"
#include "support/resultrecorder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Reason = QueryAnswer::Reason;

class ServiceLayoutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emulator.isListening());
        ASSERT_TRUE(started);
    }

    // The answer of one kind for the site, from the worker.
    QueryAnswer ask(int kind, const QByteArray &site)
    {
        recorder.reset();
        auto task = std::make_unique<QueryTask>();
        task->receiver = &recorder;
        task->siteText = site;
        task->rowId = 5;
        task->kinds.insert(kind);
        task->hosts = std::make_shared<const ServiceHosts>(emulator.hosts());
        task->definitions
            = std::make_shared<const ServiceDefinitions>(ServiceDefinitions::builtIn());
        EXPECT_TRUE(worker.assign(std::move(task)));
        EXPECT_TRUE(recorder.waitSitesDone(1));
        const auto results = recorder.results();
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? QueryAnswer() : results.front().answer;
    }

    EmulatorThread emulator;
    RunSettings settings;
    ResultRecorder recorder;
    ServiceGate gate {ServiceGate::Settings {0, 0, 0, 1000}};
    QueryWorker worker {settings, gate, nullptr};
    bool started = worker.start();
};

constexpr qint64 kSitesCount = -1; // the emulator's count for the kind and site

struct Case
{
    const char *layout;
    std::initializer_list<int> kinds;
    QueryAnswer answer; // a count of kSitesCount: the site's own
};

QueryAnswer count(qint64 n = kSitesCount)
{
    return QueryAnswer::value(n);
}

QueryAnswer blocked(Reason reason = Reason::VerificationPage)
{
    return QueryAnswer::blocked(reason);
}

const Case kCases[] = {
    {"google-zh-2011", {1}, count()},
    {"google-zh-2020", {1}, count()},
    {"google-zh-exact", {1}, count(3)},
    {"google-zh-noresult", {1}, count(0)},
    {"google-zh-sorry", {1}, blocked()},
    {"google-en-2016", {1}, count()},
    {"google-en-2020", {1}, count()},
    {"google-en-exact", {1}, count(3)},
    {"google-en-one", {1}, count(1)},
    {"google-en-noresult", {1}, count(0)},
    {"google-en-unquoted", {1}, count(0)},
    {"google-en-sorry", {1}, blocked()},
    {"google-consent-2021", {1}, blocked()},
    {"google-nojs-2025", {1}, blocked(Reason::ScriptRequired)},
    {"baidu-2013", {2, 7}, count()},
    {"baidu-2016", {2, 7}, count()},
    {"baidu-2022", {2, 7}, count()},
    {"baidu-noresult-2020", {2, 7}, count(0)},
    {"baidu-noresult-2024", {2, 7}, count(0)},
    {"baidu-nourl", {2, 7}, count(0)},
    {"baidu-verify-2020", {2, 7, 8}, blocked()},
    {"baidunews-2015", {8}, count()},
    {"baidunews-2019", {8}, count()},
    {"baidunews-2021", {8}, count()},
    {"sogou-2019", {4}, count()},
    {"sogou-2021", {4, 10}, count()},
    {"sogou-noresult-2021", {4, 10}, count(0)},
    {"sogou-antispider-2020", {4, 10}, blocked()},
    {"sogounews-gbk", {10}, count()},
    {"yahoo-2016", {5}, count()},
    {"yahoo-2020", {5}, count()},
    {"yahoo-noresult", {5}, count(0)},
    {"yahoo-999", {5}, blocked()},
};

TEST_F(ServiceLayoutsTest, EveryLayoutReadsItsCountItsZeroOrItsRefusal)
{
    // Counts of every size, with and without thousands separators.
    const QByteArray sites[] = {"layout.example", "b.cn"};
    for (const Case &c : kCases) {
        emulator.setLayout(c.layout);
        for (const int kind : c.kinds) {
            for (const QByteArray &site : sites) {
                SCOPED_TRACE(std::string(c.layout) + " kind " + std::to_string(kind) + " "
                    + site.toStdString());
                QueryAnswer expected = c.answer;
                if (expected.isCount() && expected.count == kSitesCount)
                    expected.count = ServiceEmulator::expectedCount(kind, site);
                EXPECT_EQ(ask(kind, site), expected);
            }
        }
    }
}

TEST_F(ServiceLayoutsTest, EveryLayoutOfTheEmulatorIsRead)
{
    std::set<QByteArray> read;
    for (const Case &c : kCases)
        read.insert(c.layout);
    for (const QByteArray &name : LayoutPage::names())
        EXPECT_TRUE(read.count(name)) << name.constData() << " is served but never read";
    EXPECT_EQ(read.size(), size_t(LayoutPage::names().size()));
}

// A layout answers only its own service's kinds; the others keep the emulator's own pages.
TEST_F(ServiceLayoutsTest, OtherKindsKeepTheirPages)
{
    emulator.setLayout("google-nojs-2025");
    for (const int kind : {2, 4, 5, 7, 8, 10, 13})
        EXPECT_EQ(ask(kind, "other.example"),
            QueryAnswer::value(ServiceEmulator::expectedCount(kind, "other.example")))
            << "kind " << kind;
    emulator.setLayout({});
    EXPECT_EQ(ask(1, "other.example"),
        QueryAnswer::value(ServiceEmulator::expectedCount(1, "other.example")));
}

} // namespace
