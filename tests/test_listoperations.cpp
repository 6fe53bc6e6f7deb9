#include "core/gbk.h"
#include "emulator/emulatorthread.h"
#include "engine/servicehosts.h"
#include "run/listoperations.h"
#include "run/runsettings.h"
#include "run/siteimportjob.h"
#include "support/qtrygtest.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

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

TEST_F(ListOperationsTest, MissingSiteFileKeepsTheRowsAndSaysWhy)
{
    load({"kept.example"});
    // A missing file, a folder and no path at all are all "not there".
    const QString notThere[]
        = {config.dir() + QStringLiteral("/none.txt"), config.dir(), QString()};
    for (const QString &path : notThere) {
        SCOPED_TRACE(path.toStdString());
        settings.urlFilePath = path;
        const LoadOutcome &outcome = operations.loadSiteList();
        EXPECT_FALSE(outcome.opened);
        EXPECT_EQ(outcome.rows, 0);
        EXPECT_EQ(outcome.problem, FileProblem::missing(path));
        EXPECT_EQ(model.rows(), 1);
    }

    // A file that opens but cannot be read (EIO) says so, with the reason.
    settings.urlFilePath = QStringLiteral("/proc/self/mem");
    EXPECT_FALSE(operations.loadSiteList().opened);
    EXPECT_EQ(operations.lastLoad().problem.kind, FileProblem::Kind::CannotRead);
    EXPECT_EQ(operations.lastLoad().problem.path, QStringLiteral("/proc/self/mem"));
    EXPECT_EQ(operations.lastLoad().problem.systemCode, EIO);
    EXPECT_EQ(model.rows(), 1);

    settings.urlFilePath = config.writeFile(QStringLiteral("sites.txt"), "a.example\r\nb\r\n");
    const LoadOutcome &read = operations.loadSiteList();
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.rows, 2);
    EXPECT_TRUE(read.problem.isNone());
    EXPECT_EQ(model.rows(), 2);
    EXPECT_TRUE(prompter.boxes.isEmpty()) << "the window tells it";
}

// The load in two steps, the reading on another thread, ends as the load in one: the same
// outcome for every kind of path, the rows replaced only by a file that was read.
TEST_F(ListOperationsTest, ALoadOnAnotherThreadEndsAsTheLoadInOne)
{
    const QString good = config.writeFile(QStringLiteral("sites.txt"), "a.example\r\nb\r\n");
    const QString paths[] = {config.dir() + QStringLiteral("/none.txt"), config.dir(),
        QStringLiteral("/proc/self/mem"), good};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        settings.urlFilePath = path;
        load({"kept.example"});
        const LoadOutcome inOne = operations.loadSiteList();
        const int rowsInOne = model.rows();
        load({"kept.example"});
        std::unique_ptr<SiteImportJob> job = operations.startLoadSiteList();
        EXPECT_EQ(job == nullptr, !QFileInfo(path).isFile());
        if (job) {
            EXPECT_EQ(model.rows(), 1) << "nothing changes while it reads";
            QTRY_VERIFY_WITH_TIMEOUT(job->isFinished(), 10000);
            operations.finishLoadSiteList(*job);
        }
        const LoadOutcome &inTwo = operations.lastLoad();
        EXPECT_EQ(inTwo.opened, inOne.opened);
        EXPECT_EQ(inTwo.rows, inOne.rows);
        EXPECT_EQ(inTwo.problem, inOne.problem);
        EXPECT_FALSE(inTwo.cancelled);
        EXPECT_EQ(model.rows(), rowsInOne);
        EXPECT_EQ(model.site(0), path == good ? QByteArray("a.example") : "kept.example");
    }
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
        ASSERT_EQ(operations.loadSiteList().rows, 1);
        EXPECT_EQ(model.site(0), Gbk::fromUnicode(site));
    }
}

TEST_F(ListOperationsTest, CleanUpsReportRowsDeleted)
{
    load({"a.example", "b.example", "a.example", "c.example", "a.example"});
    EXPECT_EQ(operations.cleanDuplicates(), 2);
    EXPECT_EQ(model.rows(), 3);
}

TEST_F(ListOperationsTest, ExportsWriteThePathGivenAndSayWhatWentWrong)
{
    load({"a.example", "b.example"});
    const QString urls = config.dir() + QStringLiteral("/urls.txt");
    const QString results = config.dir() + QStringLiteral("/results.csv");
    const ExportOutcome wroteUrls
        = operations.exportUrls(ListOperations::UrlSet::All, urls, TextEncoding::Gbk);
    EXPECT_TRUE(wroteUrls.ok);
    EXPECT_EQ(wroteUrls.lines, 2);
    EXPECT_EQ(TempConfig::readFile(urls), QByteArray("a.example\r\nb.example\r\n"));
    EXPECT_EQ(operations.exportResults(results, TextEncoding::Gbk, false).lines, 2);
    EXPECT_TRUE(TempConfig::readFile(results).startsWith("\"a.example\",\"\","));

    // UTF-8 behind a byte-order mark.
    EXPECT_EQ(operations.exportResults(results, TextEncoding::Utf8, false).lines, 2);
    EXPECT_TRUE(TempConfig::readFile(results).startsWith("\xEF\xBB\xBF\"a.example\",\"\","));
    EXPECT_EQ(operations.exportSelectedRows({1}, urls, TextEncoding::Utf8, false).lines, 1);
    EXPECT_TRUE(TempConfig::readFile(urls).startsWith("\xEF\xBB\xBF"
                                                      "b.example,"));

    // A folder that does not exist: the error names the path and the reason.
    const QString bad = config.dir() + QStringLiteral("/no/such/folder/r.csv");
    const ExportOutcome failed = operations.exportResults(bad, TextEncoding::Gbk, false);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.lines, 0);
    EXPECT_EQ(failed.problem.kind, FileProblem::Kind::CannotWrite);
    EXPECT_EQ(failed.problem.path, bad);
    EXPECT_EQ(failed.problem.systemCode, ENOENT);
    EXPECT_TRUE(prompter.boxes.isEmpty()) << "the window tells it";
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
        QString written; // the file an export then writes; empty: none
        std::function<ExportOutcome(const QString &)> exportList;
        QString proposed; // proposedPath(name) before it
        QString fileName;
    } steps[] = {
        {"no site file yet", {}, {}, {}, QStringLiteral("urls_export.txt"),
            QStringLiteral("urls_export.txt")},
        {"site file in a missing folder", config.dir() + QStringLiteral("/gone/s.txt"), {}, {},
            QStringLiteral("result_export.csv"), QStringLiteral("result_export.csv")},
        {"site file's folder", sites + QStringLiteral("/s.txt"), {}, {},
            sites + QStringLiteral("/urls_export.txt"), QStringLiteral("urls_export.txt")},
        {"written into exports", sites + QStringLiteral("/s.txt"),
            exports + QStringLiteral("/r.csv"),
            [&](const QString &path) {
                return operations.exportResults(path, TextEncoding::Gbk, false);
            },
            sites + QStringLiteral("/result_export.csv"), QStringLiteral("result_export.csv")},
        {"a failed write moves nothing", sites + QStringLiteral("/s.txt"),
            config.dir() + QStringLiteral("/no/such/u.txt"),
            [&](const QString &path) {
                return operations.exportUrls(Set::All, path, TextEncoding::Gbk);
            },
            exports + QStringLiteral("/选中行导出.csv"), QStringLiteral("选中行导出.csv")},
        {"still there", sites + QStringLiteral("/s.txt"), {}, {},
            exports + QStringLiteral("/result_export.csv"), QStringLiteral("result_export.csv")},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        settings.urlFilePath = s.siteFile;
        EXPECT_EQ(operations.proposedPath(s.fileName), s.proposed);
        if (s.exportList)
            s.exportList(s.written);
    }
    EXPECT_EQ(operations.lastExportFolder(), exports);
}

TEST_F(ListOperationsTest, AddressesOfSitesAndResultPages)
{
    load({"www.shop.example"});
    EXPECT_TRUE(ListOperations::siteAddress(QByteArray()).isEmpty());
    EXPECT_EQ(
        ListOperations::siteAddress(model.site(0)), QStringLiteral("http://www.shop.example"));
    EXPECT_TRUE(operations.queryPageAddress(0, 1).isEmpty()); // the site column has no page
    EXPECT_TRUE(operations.queryPageAddress(0, 7).isEmpty()); // nor the page rank
    EXPECT_TRUE(operations.queryPageAddress(1, 2).isEmpty()); // no such row
    EXPECT_EQ(operations.queryPageAddress(0, 2),
        QStringLiteral("http://") + QString::fromLatin1(emulator.hostAndPort())
            + QStringLiteral(
                "/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3Awww%2Eshop%2Eexample"));
    EXPECT_TRUE(prompter.openedUrls.isEmpty()) << "the window opens them";
}

} // namespace
