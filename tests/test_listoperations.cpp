#include "core/gbk.h"
#include "emulator/emulatorthread.h"
#include "engine/servicehosts.h"
#include "run/listoperations.h"
#include "run/runsettings.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ListOperationsTest : public ::testing::Test
{
protected:
    ListOperationsTest()
    {
        operations.setHosts(std::make_shared<const ServiceHosts>(emulator.hosts()));
    }

    void load(const QList<QByteArray> &sites)
    {
        model.beginLoad(sites.size());
        for (const QByteArray &s : sites)
            model.appendRow(s, CellState::Empty);
        model.endLoad();
    }

    TempConfig config;
    EmulatorThread emulator;
    RunSettings settings;
    ResultModel model;
    ListOperations operations {model, settings};
    RecordingPrompter prompter;
};

TEST_F(ListOperationsTest, MissingSiteFileWarnsAndKeepsTheRows)
{
    load({"kept.example"});
    // A missing file, a folder and no path at all are all "not there".
    const QString notThere[]
        = {config.dir() + QStringLiteral("/none.txt"), config.dir(), QString()};
    for (const QString &path : notThere) {
        SCOPED_TRACE(path.toStdString());
        prompter.clear();
        settings.urlFilePath = path;
        EXPECT_EQ(operations.loadSiteList(), 0);
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("文件不存在或被锁定！\n\n") + path);
        EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Warning);
        EXPECT_EQ(prompter.boxes[0].title, QCoreApplication::applicationName());
        EXPECT_EQ(model.rows(), 1);
    }

    // A file that opens but cannot be read (EIO) says so, with the reason.
    prompter.clear();
    settings.urlFilePath = QStringLiteral("/proc/self/mem");
    EXPECT_EQ(operations.loadSiteList(), 0);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text,
        QStringLiteral("无法读取文件：/proc/self/mem\n输入/输出错误（设备或磁盘读写失败）"));
    EXPECT_EQ(model.rows(), 1);

    settings.urlFilePath = config.writeFile(QStringLiteral("sites.txt"), "a.example\r\nb\r\n");
    EXPECT_EQ(operations.loadSiteList(), 2);
    EXPECT_EQ(model.rows(), 2);
}

TEST_F(ListOperationsTest, SiteFileEncodingSettingReachesTheImport)
{
    // A lone "é" in UTF-8: GBK's 茅 to the guess, é when the setting says UTF-8.
    settings.urlFilePath
        = config.writeFile(QStringLiteral("sites.txt"), QStringLiteral("é.example").toUtf8());
    for (const auto &[encoding, site] :
        {std::pair {TextEncoding::Auto, QStringLiteral("茅.example")},
            std::pair {TextEncoding::Utf8, QStringLiteral("é.example")}}) {
        settings.siteFileEncoding = encoding;
        ASSERT_EQ(operations.loadSiteList(), 1);
        EXPECT_EQ(model.site(0), Gbk::fromUnicode(site));
    }
}

TEST_F(ListOperationsTest, CleanUpsReportRowsDeleted)
{
    load({"a.example", "b.example", "a.example", "c.example", "a.example"});
    EXPECT_EQ(operations.cleanDuplicates(), 2);
    EXPECT_EQ(model.rows(), 3);
}

TEST_F(ListOperationsTest, ExportsAskForAFileAndReportWhatWasWritten)
{
    // An empty list reports 0 without asking.
    EXPECT_EQ(operations.exportUrls(ListOperations::UrlSet::Valid), 0);
    EXPECT_EQ(operations.exportResults(), 0);
    EXPECT_TRUE(prompter.fileChoices.isEmpty());

    load({"a.example", "b.example"});
    // Cancelled: nothing written, 0 reported.
    EXPECT_EQ(operations.exportUrls(ListOperations::UrlSet::All), 0);
    ASSERT_EQ(prompter.fileChoices.size(), 1);
    EXPECT_EQ(prompter.fileChoices[0].proposedName, QStringLiteral("urls_export.txt"));
    EXPECT_EQ(prompter.fileChoices[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(prompter.fileChoices[0].confirmOverwrite);

    const QString urls = config.dir() + QStringLiteral("/urls.txt");
    prompter.queueSaveFileName(urls);
    EXPECT_EQ(operations.exportUrls(ListOperations::UrlSet::All), 2);
    const QString results = config.dir() + QStringLiteral("/results.csv");
    prompter.queueSaveFileName(results);
    EXPECT_EQ(operations.exportResults(), 2);
    // The second choice starts where the first export wrote.
    EXPECT_EQ(prompter.fileChoices.last().proposedName,
        config.dir() + QStringLiteral("/result_export.csv"));
    EXPECT_EQ(prompter.fileChoices.last().filter,
        QStringLiteral("CSV 文件 (*.csv);;CSV 文件 UTF-8 (*.csv);;CSV 文件，含标题行 (*.csv);;"
                       "CSV 文件 UTF-8，含标题行 (*.csv);;文本文件 (*.txt);;所有文件 (*)"));
    EXPECT_EQ(prompter.fileChoices.last().defaultSuffix, QStringLiteral("csv"));
    EXPECT_TRUE(prompter.fileChoices.last().confirmOverwrite);
    EXPECT_EQ(TempConfig::readFile(urls), QByteArray("a.example\r\nb.example\r\n"));
    EXPECT_TRUE(TempConfig::readFile(results).startsWith("\"a.example\",\"\","));

    // The UTF-8 entry of the filter list writes UTF-8 behind a byte-order mark.
    prompter.queueSaveFileName(results, QStringLiteral("CSV 文件 UTF-8 (*.csv)"));
    EXPECT_EQ(operations.exportResults(), 2);
    EXPECT_TRUE(TempConfig::readFile(results).startsWith("\xEF\xBB\xBF\"a.example\",\"\","));
    prompter.queueSaveFileName(urls, QStringLiteral("文本文件 UTF-8 (*.txt)"));
    EXPECT_EQ(operations.exportUrls(ListOperations::UrlSet::All), 2);
    EXPECT_EQ(TempConfig::readFile(urls),
        QByteArray("\xEF\xBB\xBF"
                   "a.example\r\nb.example\r\n"));

    // A folder that does not exist: an error box naming the path, 0 reported.
    const QString bad = config.dir() + QStringLiteral("/no/such/folder/r.csv");
    prompter.queueSaveFileName(bad);
    EXPECT_EQ(operations.exportResults(), 0);
    ASSERT_FALSE(prompter.boxes.isEmpty());
    EXPECT_EQ(prompter.boxes.last().icon, Prompter::Icon::Critical);
    EXPECT_TRUE(prompter.boxes.last().text.contains(bad))
        << prompter.boxes.last().text.toStdString();
    EXPECT_TRUE(prompter.boxes.last().text.endsWith(QStringLiteral("文件或文件夹不存在")))
        << prompter.boxes.last().text.toStdString();
}

// Each save choice opens in the folder of the last export that was written, else in the site
// file's folder, else (a bare name) in the working folder.
TEST_F(ListOperationsTest, SaveChoicesStartWhereTheUserWasLast)
{
    load({"a.example"});
    const QString sites = config.dir() + QStringLiteral("/sites");
    const QString exports = config.dir() + QStringLiteral("/exports");
    ASSERT_TRUE(QDir().mkpath(sites));
    ASSERT_TRUE(QDir().mkpath(exports));
    using Set = ListOperations::UrlSet;
    const struct
    {
        const char *name;
        QString siteFile;
        QString answer; // the file chosen; empty: cancelled
        std::function<int()> exportList;
        QString proposed;
    } steps[] = {
        {"no site file yet", {}, {}, [&] { return operations.exportUrls(Set::All); },
            QStringLiteral("urls_export.txt")},
        {"site file in a missing folder", config.dir() + QStringLiteral("/gone/s.txt"), {},
            [&] { return operations.exportResults(); }, QStringLiteral("result_export.csv")},
        {"site file's folder", sites + QStringLiteral("/s.txt"), {},
            [&] { return operations.exportUrls(Set::Valid); },
            sites + QStringLiteral("/urls_export.txt")},
        {"written into exports", sites + QStringLiteral("/s.txt"),
            exports + QStringLiteral("/r.csv"), [&] { return operations.exportResults(); },
            sites + QStringLiteral("/result_export.csv")},
        {"the last export's folder", sites + QStringLiteral("/s.txt"), {},
            [&] { return operations.exportSelectedRows({0}); },
            exports + QStringLiteral("/选中行导出.csv")},
        {"a failed write moves nothing", sites + QStringLiteral("/s.txt"),
            config.dir() + QStringLiteral("/no/such/u.txt"),
            [&] { return operations.exportUrls(Set::All); },
            exports + QStringLiteral("/urls_export.txt")},
        {"still there", sites + QStringLiteral("/s.txt"), {},
            [&] { return operations.exportResults(); },
            exports + QStringLiteral("/result_export.csv")},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        prompter.clear();
        settings.urlFilePath = s.siteFile;
        if (!s.answer.isEmpty())
            prompter.queueSaveFileName(s.answer);
        s.exportList();
        ASSERT_EQ(prompter.fileChoices.size(), 1);
        EXPECT_EQ(prompter.fileChoices[0].proposedName, s.proposed);
    }
    EXPECT_EQ(operations.lastExportFolder(), exports);
}

TEST_F(ListOperationsTest, BrowserOpensSitesAndResultPages)
{
    using Opening = ListOperations::PageOpening;
    load({"www.shop.example"});
    EXPECT_EQ(operations.openSitePage(QByteArray()), Opening::NoPage);
    EXPECT_TRUE(prompter.openedUrls.isEmpty()); // no site, nothing to open
    EXPECT_EQ(operations.openSitePage(model.site(0)), Opening::Opened);
    EXPECT_EQ(operations.openQueryPage(0, 1), Opening::NoPage); // the site column has no page
    EXPECT_EQ(operations.openQueryPage(0, 7), Opening::NoPage); // nor the page rank
    EXPECT_EQ(operations.openQueryPage(0, 2), Opening::Opened);
    ASSERT_EQ(prompter.openedUrls.size(), 2);
    EXPECT_EQ(prompter.openedUrls[0], QStringLiteral("http://www.shop.example"));
    EXPECT_EQ(prompter.openedUrls[1],
        QStringLiteral("http://") + QString::fromLatin1(emulator.hostAndPort())
            + QStringLiteral(
                "/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3Awww%2Eshop%2Eexample"));

    // The browser would not take it.
    prompter.queueOpenUrlResult(false);
    EXPECT_EQ(operations.openQueryPage(0, 2), Opening::Refused);
    prompter.queueOpenUrlResult(false);
    EXPECT_EQ(operations.openSitePage(model.site(0)), Opening::Refused);
}

} // namespace
