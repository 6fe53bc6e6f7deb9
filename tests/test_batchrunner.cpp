#include "batch/batchrunner.h"
#include "core/gbk.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "support/tempconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class BatchCommandTest : public ::testing::Test
{
protected:
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    Run run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REFSCOPE_CONFIG"), config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(REFSCOPE_BATCH_PATH), arguments);
        if (!p.waitForStarted(10000))
            return {};
        if (!input.isEmpty())
            p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return {};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput(), p.readAllStandardError()};
    }

    QStringList common(const char *kinds)
    {
        return {QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
            QStringLiteral("--kinds"), QString::fromLatin1(kinds)};
    }

    // The result line the emulator's rule predicts for a site queried with the given kinds.
    static QByteArray expectedLine(
        const QByteArray &site, const QList<int> &kinds, const QByteArray &status = {})
    {
        QByteArray line = '"' + site + '"';
        for (int kind = 1; kind <= 13; ++kind) {
            QByteArray cell;
            if (kind == 1 && !status.isEmpty())
                cell = status;
            else if (kinds.contains(kind) && status.isEmpty())
                cell = QByteArray::number(kind == 9 ? 0
                        : kind == 6                 ? ServiceEmulator::expectedRank(site)
                                                    : ServiceEmulator::expectedCount(kind, site));
            line += ",\"" + cell + '"';
        }
        return line;
    }

    TempConfig config;
    EmulatorThread emulator;
};

TEST_F(BatchCommandTest, SiteFileGivesTheResultFileTheEmulatorPredicts)
{
    const QByteArray verdictLength = Gbk::fromUnicode(QStringLiteral("域名长度忽略！"));
    const QByteArray verdictIgnored = Gbk::fromUnicode(QStringLiteral("用户忽略！"));
    const QByteArray verdictMalformed = Gbk::fromUnicode(QStringLiteral("格式不正确！"));
    const QString sites = config.writeFile(QStringLiteral("sites.txt"),
        "Example.COM\r\nhttp://shop.example/x\r\nnot a site\r\ncasino.example\r\n"
        "www.keep.example\r\naveryverylonglabel.example\r\n");
    const QString out = config.dir() + QStringLiteral("/results.csv");
    const QList<int> kinds {1, 2, 6, 9, 13};

    const Run r = run(common("1,2,6,9,13")
        + QStringList {QStringLiteral("--www"), QStringLiteral("--ignore"),
            QStringLiteral("casino"), QStringLiteral("--length"), QStringLiteral("3-12"), sites,
            QStringLiteral("-o"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    QByteArray expected;
    expected += expectedLine("www.example.com", kinds) + "\r\n";
    expected += expectedLine("www.shop.example/x", kinds) + "\r\n";
    expected += expectedLine("not a site", kinds, verdictMalformed) + "\r\n";
    expected += expectedLine("casino.example", kinds, verdictIgnored) + "\r\n";
    expected += expectedLine("www.keep.example", kinds) + "\r\n";
    // Out of the length range: never queried, but still given "www.".
    expected += expectedLine("www.averyverylonglabel.example", kinds, verdictLength) + "\r\n";
    EXPECT_EQ(TempConfig::readFile(out), expected);
    EXPECT_TRUE(r.err.contains("progress: 3/3")) << r.err.constData();
}

TEST_F(BatchCommandTest, SitesOnTheCommandLinePrintInOrderWithFailures)
{
    const Run r = run(common("1,6")
        + QStringList {QStringLiteral("b.example"), QStringLiteral("fail500.example"),
            QStringLiteral("a.example")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QByteArray failed = QStringLiteral("失败").toUtf8();
    QByteArray failedLine = "\"fail500.example\"";
    for (int kind = 1; kind <= 13; ++kind)
        failedLine += ",\"" + (kind == 1 || kind == 6 ? failed : QByteArray()) + '"';
    EXPECT_EQ(r.out,
        expectedLine("b.example", {1, 6}) + "\n" + failedLine + "\n"
            + expectedLine("a.example", {1, 6}) + "\n");

    // The same from standard input, filtered on the first column.
    const int count = ServiceEmulator::expectedCount(1, "a.example");
    const Run filtered = run(common("1")
            + QStringList {QStringLiteral("--filter"), QStringLiteral("1:%1-%1").arg(count),
                QStringLiteral("-")},
        "b.example\na.example\n");
    ASSERT_EQ(filtered.exitCode, 0) << filtered.err.constData();
    EXPECT_EQ(filtered.out, expectedLine("a.example", {1}) + "\n");
}

TEST_F(BatchCommandTest, BadInputEndsWithAClearMessage)
{
    const QString sites = config.writeFile(QStringLiteral("sites.txt"), "a.example\n");
    const struct
    {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {QStringList {config.dir() + QStringLiteral("/none.txt"), QStringLiteral("-o"),
             config.dir() + QStringLiteral("/r.csv")},
            "cannot read the site file"},
        {QStringList {sites, QStringLiteral("-o"), config.dir() + QStringLiteral("/no/dir/r.csv")},
            "cannot write"},
        {QStringList {QStringLiteral("--threads"), QStringLiteral("0"), sites}, "thread count"},
        {QStringList {QStringLiteral("--length"), QStringLiteral("5-3"), sites}, "length range"},
        {QStringList {QStringLiteral("--nope")}, "unknown option"},
    };
    for (const auto &c : cases) {
        const Run r = run(common("1") + c.arguments);
        EXPECT_NE(r.exitCode, 0) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
    }
}

TEST_F(BatchCommandTest, EveryCellTellsCountZeroRefusalAndFailureApart)
{
    // One thread: the 429 comes before the verification page, so the first refusal told is
    // known.
    const Run r = run(common("4")
        + QStringList {QStringLiteral("--threads"), QStringLiteral("1"),
            QStringLiteral("plain.example"), QStringLiteral("noresult.example"),
            QStringLiteral("fail429.example"), QStringLiteral("blockpage.example"),
            QStringLiteral("unterminated.example"), QStringLiteral("hugecount.example")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QByteArray rest = ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"";
    auto line = [&](const char *site, const QByteArray &cell) -> QByteArray {
        return "\"" + QByteArray(site) + "\",\"完成\",\"\",\"\",\"" + cell + "\"" + rest + "\n";
    };
    EXPECT_EQ(r.out,
        line(
            "plain.example", QByteArray::number(ServiceEmulator::expectedCount(4, "plain.example")))
            + line("noresult.example", "0") + line("fail429.example", "被拦截")
            + line("blockpage.example", "被拦截") + line("unterminated.example", "失败")
            + line("hugecount.example", "99999999999"));
    // The refusal is told once, by service and reason.
    EXPECT_EQ(r.err.count("搜狗 refused the queries (HTTP 429)"), 1) << r.err.constData();
}

TEST_F(BatchCommandTest, NoKindTickedFinishesEveryRow)
{
    const Run r = run(common("") + QStringList {QStringLiteral("a.example")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.startsWith("\"a.example\",\"完成\",")) << r.out.constData();
}

// A service that changed its page: the dumped definitions, one marker edited, read it again.
TEST_F(BatchCommandTest, DumpedDefinitionsEditedReadAPageTheBuiltInOnesCannot)
{
    const Run dump = run({QStringLiteral("--dump-services")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.constData();
    QJsonObject root = QJsonDocument::fromJson(dump.out).object();
    QJsonArray kinds = root.value(QStringLiteral("kinds")).toArray();
    ASSERT_EQ(kinds.size(), 13);
    QJsonObject sogou = kinds[3].toObject();
    ASSERT_EQ(sogou.value(QStringLiteral("kind")).toInt(), 4);
    sogou[QStringLiteral("countStart")] = QStringLiteral("<span class=\"count-v2\">");
    sogou[QStringLiteral("countEnd")] = QStringLiteral("</span>");
    kinds[3] = sogou;
    root[QStringLiteral("kinds")] = kinds;
    const QString edited = config.writeFile(QStringLiteral("s.json"), QJsonDocument(root).toJson());

    const QStringList site {QStringLiteral("newlayout.example")};
    const Run before = run(common("4") + site);
    EXPECT_TRUE(before.out.contains(",\"失败\",")) << before.out.constData();
    const Run after = run(common("4") + QStringList {QStringLiteral("--services"), edited} + site);
    ASSERT_EQ(after.exitCode, 0) << after.err.constData();
    const QByteArray count
        = QByteArray::number(ServiceEmulator::expectedCount(4, "newlayout.example"));
    const QByteArray cell = ",\"" + count + "\",";
    EXPECT_TRUE(after.out.contains(cell)) << after.out.constData();

    // services.json beside the settings file is read without being named.
    config.writeFile(QStringLiteral("services.json"), QJsonDocument(root).toJson());
    EXPECT_TRUE(run(common("4") + site).out.contains(cell));
}

TEST_F(BatchCommandTest, AMalformedDefinitionsFileIsRefused)
{
    const QString bad = config.writeFile(
        QStringLiteral("bad.json"), R"({"kinds": [{"kind": 4, "countEnd": 7}]})");
    const QStringList site {QStringLiteral("a.example")};
    for (const QStringList &arguments : {QStringList {QStringLiteral("--services"), bad},
             QStringList {
                 QStringLiteral("--services"), config.dir() + QStringLiteral("/none.json")}}) {
        const Run r = run(common("4") + arguments + site);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(arguments[1].toUtf8())) << r.err.constData();
    }
    const Run r = run(common("4") + QStringList {QStringLiteral("--services"), bad} + site);
    EXPECT_TRUE(r.err.contains("kind 4, field \"countEnd\": must be a text")) << r.err.constData();
    const Run dump = run({QStringLiteral("--services"), bad, QStringLiteral("--dump-services")});
    EXPECT_EQ(dump.exitCode, 2);
}

} // namespace
