#include "batch/batchrunner.h"
#include "core/gbk.h"
#include "core/settingsstore.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "emulator/throwawaycertificate.h"
#include "engine/proxyrotation.h"
#include "engine/servicedefinitions.h"
#include "support/devicenode.h"
#include "support/loopbackproxy.h"
#include "support/scriptedhttpserver.h"
#include "support/tempconfig.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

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

    // The settings file and the language: locale as LANG, nothing else naming one.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REFSCOPE_CONFIG"), config.path());
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), locale);
        return env;
    }

    // The batch command, or (with a launcher such as prlimit and its arguments) the launcher
    // running it.
    Run run(const QStringList &arguments, const QByteArray &input = {},
        const QStringList &launcher = {})
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        if (launcher.isEmpty())
            p.start(QStringLiteral(REFSCOPE_BATCH_PATH), arguments);
        else
            p.start(launcher.first(),
                launcher.mid(1) + QStringList {QStringLiteral(REFSCOPE_BATCH_PATH)} + arguments);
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
    // Names no language: the batch speaks English, its own.
    QString locale = QStringLiteral("C");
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

// An ignore word GBK cannot hold is compared in the form its site takes (never as "?"), and the
// filter's bounds run past 32 bits.
TEST_F(BatchCommandTest, IgnoreWordsOutsideGbkAndFilterBoundsPast32Bits)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    const ServiceDefinition &def = ServiceDefinitions::builtIn().kind(7);
    // One worker asks the sites in order: each answer goes to the next site queried.
    for (const QByteArray count : {"99,999,999,999,999", "99,999,999,998", "5"})
        server.enqueue(
            ScriptedResponse::ok("<p>" + def.countStart + count + def.countEnd + "</p>"));
    const Run r = run({QStringLiteral("--hosts"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
        QStringLiteral("--kinds"), QStringLiteral("7"), QStringLiteral("--threads"),
        QStringLiteral("1"), QStringLiteral("--ignore"), QStringLiteral("ñ"),
        QStringLiteral("--filter"), QStringLiteral("7:0-99999999999"),
        QStringLiteral("big.example"), QStringLiteral("fit.example"), QStringLiteral("ñ.com"),
        QStringLiteral("a?b.com")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(server.requests().size(), 3);
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 4) << r.out.constData();
    EXPECT_TRUE(lines[0].startsWith("\"fit.example\"")) << lines[0].constData();
    EXPECT_TRUE(lines[0].contains(",\"99999999998\"")) << lines[0].constData();
    const QByteArray ignored
        = QByteArray("\"xn--ida.com\",\"") + QStringLiteral("用户忽略！").toUtf8() + '"';
    EXPECT_TRUE(lines[1].startsWith(ignored)) << lines[1].constData();
    EXPECT_TRUE(lines[2].startsWith("\"a?b.com\"")) << lines[2].constData();
    EXPECT_TRUE(lines[2].contains(",\"5\"")) << lines[2].constData();
}

TEST_F(BatchCommandTest, ResultFileOnADeviceIsWrittenOrFailsWithTheReason)
{
    const QString sites = config.writeFile(QStringLiteral("sites.txt"), "a.example\n");
    const QString null = makeCharDevice(config.dir(), "null", 3);
    const Run toNull = run(common("1") + QStringList {sites, QStringLiteral("-o"), null});
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err.constData();
    EXPECT_TRUE(isCharDevice(null)) << "the device is still a device";

    // The reason in the batch's language: English where the environment names none, Chinese
    // in a Chinese one.
    const QString full = makeCharDevice(config.dir(), "full", 7);
    const struct
    {
        const char *locale;
        QString told;
    } languages[] = {
        {"C",
            QStringLiteral("refscope-batch: cannot write the file %1: no space left on the disk")},
        {"zh_CN.UTF-8", QStringLiteral("refscope-batch: 无法写入文件：%1\n磁盘空间不足")},
    };
    for (const auto &l : languages) {
        SCOPED_TRACE(l.locale);
        locale = QString::fromLatin1(l.locale);
        const Run toFull = run(common("1") + QStringList {sites, QStringLiteral("-o"), full});
        EXPECT_EQ(toFull.exitCode, 1);
        EXPECT_TRUE(toFull.err.contains(l.told.arg(full).toUtf8())) << toFull.err.constData();
        EXPECT_TRUE(isCharDevice(full));
    }
}

TEST_F(BatchCommandTest, EncodingsOfTheSitesAndOfTheResultFile)
{
    // A lone "é" in UTF-8 reads as GBK's common 茅, so the guess takes GBK; a choice says
    // otherwise.
    const QString sites
        = config.writeFile(QStringLiteral("sites.txt"), QStringLiteral("é.example\n").toUtf8());
    const auto firstField
        = [](const Run &r) { return QString::fromUtf8(r.out.left(r.out.indexOf(','))); };
    const Run guessed = run(common("1") + QStringList {sites});
    EXPECT_EQ(firstField(guessed), QStringLiteral("\"茅.example\"")) << guessed.err.constData();
    const Run chosen = run(
        common("1") + QStringList {QStringLiteral("--encoding"), QStringLiteral("utf-8"), sites});
    EXPECT_EQ(firstField(chosen), QStringLiteral("\"é.example\"")) << chosen.err.constData();
    // Standard input is UTF-8 unless --encoding says otherwise.
    const QByteArray input = QStringLiteral("café.example\n").toUtf8();
    EXPECT_EQ(firstField(run(common("1") + QStringList {QStringLiteral("-")}, input)),
        QStringLiteral("\"café.example\""));
    EXPECT_EQ(firstField(run(common("1")
                      + QStringList {QStringLiteral("--encoding"), QStringLiteral("gbk"),
                          QStringLiteral("-")},
                  input)),
        QStringLiteral("\"caf茅.example\""));

    // The result file in UTF-8 behind a byte-order mark.
    const QString out = config.dir() + QStringLiteral("/r.csv");
    const Run utf8 = run(common("1")
        + QStringList {QStringLiteral("--encoding"), QStringLiteral("utf-8"),
            QStringLiteral("--output-encoding"), QStringLiteral("utf-8"), sites,
            QStringLiteral("-o"), out});
    ASSERT_EQ(utf8.exitCode, 0) << utf8.err.constData();
    const QByteArray start = "\xEF\xBB\xBF" + QStringLiteral("\"é.example\",\"").toUtf8();
    EXPECT_TRUE(TempConfig::readFile(out).startsWith(start));
}

TEST_F(BatchCommandTest, NamesOutsideGbkAreQueriedByTheirAsciiForm)
{
    const struct
    {
        QString name;
        QString site; // as printed; the result file holds it in GBK
        bool queried;
    } names[] = {
        {QStringLiteral("www.ישראל"), QStringLiteral("www.xn--4dbrk0ce"), true},
        {QStringLiteral("موقع.مصر"), QStringLiteral("xn--4gbrim.xn--wgbh1c"), true},
        {QStringLiteral("ไทย.example"), QStringLiteral("xn--o3cw4h.example"), true},
        {QStringLiteral("españa.example"), QStringLiteral("xn--espaa-rta.example"), true},
        {QStringLiteral("café.example"), QStringLiteral("café.example"), true},
        {QStringLiteral("中文.com"), QStringLiteral("中文.com"), true},
        {QStringLiteral("пример.рф"), QStringLiteral("пример.рф"), true},
        {QStringLiteral("www.españa.中国"), QStringLiteral("www.xn--espaa-rta.中国"), true},
        {QStringLiteral("bad\u00A0ñ.example"), QStringLiteral("bad%c2%a0%c3%b1.example"), false},
    };
    QStringList arguments;
    QByteArray file;
    for (const auto &n : names) {
        arguments << n.name;
        file += n.name.toUtf8() + "\r\n";
    }
    const auto sitesOf = [](const QList<QByteArray> &lines) {
        QStringList sites;
        for (const QByteArray &line : lines)
            sites << QString::fromUtf8(line.left(line.indexOf(',')));
        return sites;
    };
    QStringList expected;
    for (const auto &n : names)
        expected << QLatin1Char('"') + n.site + QLatin1Char('"');

    // As arguments, printed.
    const Run printed = run(common("1") + arguments);
    ASSERT_EQ(printed.exitCode, 0) << printed.err.constData();
    EXPECT_EQ(sitesOf(printed.out.trimmed().split('\n')), expected);
    EXPECT_FALSE(printed.out.contains('?')) << printed.out.constData();
    // Each queried name went out in its ASCII form; nothing went out as "?".
    const QList<QByteArray> requests = emulator.requestLog();
    EXPECT_EQ(requests.size(), 8);
    for (const auto &n : names) {
        if (!n.queried || !n.site.contains(QLatin1String("xn--")))
            continue;
        const QString site = n.site;
        const QByteArray label = site.mid(site.indexOf(QLatin1String("xn--")))
                                     .section(QLatin1Char('.'), 0, 0)
                                     .toUtf8();
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const QByteArray &r) {
            return r.contains(label);
        })) << label.constData();
    }
    for (const QByteArray &r : requests)
        EXPECT_FALSE(r.contains("??")) << r.constData();

    // From a UTF-8 file into a GBK result file.
    const QString sites = config.writeFile(QStringLiteral("names.txt"), file);
    const QString out = config.dir() + QStringLiteral("/names.csv");
    const Run written = run(common("1") + QStringList {sites, QStringLiteral("-o"), out});
    ASSERT_EQ(written.exitCode, 0) << written.err.constData();
    const QByteArray results = TempConfig::readFile(out);
    EXPECT_FALSE(results.contains('?'));
    QList<QByteArray> lines;
    for (const QByteArray &line : results.split('\n')) {
        if (!line.isEmpty())
            lines << Gbk::toUnicode(line).toUtf8();
    }
    EXPECT_EQ(sitesOf(lines), expected);
}

// The batch speaks as the window does: the setting, else the environment; where that names no
// language, English. Its refusal of an option is worded after the choice.
TEST_F(BatchCommandTest, MessagesAreInTheLanguageChosen)
{
    const struct
    {
        const char *setting;
        const char *locale;
        const char *told;
    } cases[] = {
        {"", "C", "refscope-batch: unknown option --nope"},
        {"", "zh_CN.UTF-8", "refscope-batch: 未知选项 --nope"},
        {"", "de_DE.UTF-8", "refscope-batch: unknown option --nope"},
        {"zh_CN", "C", "refscope-batch: 未知选项 --nope"},
        {"en", "zh_CN.UTF-8", "refscope-batch: unknown option --nope"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " / " + c.locale);
        {
            QSettings file(config.path(), QSettings::IniFormat);
            file.setValue(QStringLiteral("view/language"), QString::fromLatin1(c.setting));
        }
        locale = QString::fromLatin1(c.locale);
        const Run r = run({QStringLiteral("--nope")});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.startsWith(c.told)) << r.err.constData();
    }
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
        // Opens, then fails to read (EIO): the path and the reason.
        {QStringList {QStringLiteral("/proc/self/mem"), QStringLiteral("-o"),
             config.dir() + QStringLiteral("/r.csv")},
            "cannot read the file /proc/self/mem: input/output error"},
        // A file name is never taken for a site, there or not.
        {QStringList {QStringLiteral("nonexistent.txt")}, "cannot read the site file"},
        {QStringList {config.dir() + QStringLiteral("/gone")}, "cannot read the site file"},
        {QStringList {QStringLiteral("/dev/zero")}, "file too large"},
        // A result file that could not be written is refused before the first query.
        {QStringList {sites, QStringLiteral("-o"), config.dir()}, "it is a folder"},
        {QStringList {sites, QStringLiteral("-o"), sites}, "it is the site file"},
        {QStringList {sites, QStringLiteral("-o"), QStringLiteral("/proc/r.csv")},
            "cannot write /proc/r.csv"},
        {QStringList {QStringLiteral("--session"),
             QStringLiteral("postgresql://ann@127.0.0.1/lists?session=public"), sites},
            "the server's own schema"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const Run r = run(common("1") + c.arguments);
        EXPECT_NE(r.exitCode, 0) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
    }
    EXPECT_EQ(emulator.totalRequests(), 0) << "nothing was asked";
    EXPECT_EQ(TempConfig::readFile(sites), "a.example\n") << "the site list is the user's";
}

// A deadline of 0 is no deadline at all, and the help says so.
TEST_F(BatchCommandTest, DeadlineZeroMeansNone)
{
    emulator.setLatencyMs(1500);
    const Run r = run(common("1")
        + QStringList {
            QStringLiteral("--deadline"), QStringLiteral("0"), QStringLiteral("a.example")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out, expectedLine("a.example", {1}) + "\n");
    const Run help = run({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains("0: no limit")) << help.out.constData();
}

// Under a low soft open-file limit the batch raises it to the hard one; where the hard one is
// low too it starts only the threads it has descriptors for, says so once, and every site still
// gets its answers.
TEST_F(BatchCommandTest, TheOpenFileLimitIsRaisedOrTheThreadsFitIt)
{
    QByteArray list;
    QByteArray expected;
    for (int i = 1; i <= 60; ++i) {
        const QByteArray site = "s" + QByteArray::number(i) + ".example";
        list += site + '\n';
        expected += expectedLine(site, {1}) + "\r\n";
    }
    const QString sites = config.writeFile(QStringLiteral("sites.txt"), list);
    const struct
    {
        const char *limit;
        bool fewerThreads;
    } cases[] = {
        {"--nofile=64:4096", false},
        {"--nofile=64:64", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        const QString out = config.dir() + QStringLiteral("/results.csv");
        QFile::remove(out);
        const Run r = run(common("1")
                + QStringList {QStringLiteral("--threads"), QStringLiteral("60"), sites,
                    QStringLiteral("-o"), out},
            {}, {QStringLiteral("prlimit"), QString::fromLatin1(c.limit), QStringLiteral("--")});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(r.err.contains("the open-file limit (64) leaves room for"), c.fewerThreads)
            << r.err.constData();
        EXPECT_EQ(r.err.count("open-file limit"), c.fewerThreads ? 1 : 0);
        EXPECT_FALSE(r.err.contains("打开的文件太多")) << r.err.constData();
        EXPECT_EQ(TempConfig::readFile(out), expected);
    }
}

TEST_F(BatchCommandTest, AnUnusableProxyEndsWithExitTwoAndNoPassword)
{
    const QString bad = config.writeFile(
        QStringLiteral("proxies.txt"), "# ours\n127.0.0.1:3128\nhttp://u:hunter2@h.example\n");
    const QString none = config.dir() + QStringLiteral("/none.txt");
    const QStringList site {QStringLiteral("a.example")};
    const struct
    {
        QStringList arguments;
        QString message;
    } cases[] = {
        {QStringList {QStringLiteral("--proxy-list"), bad},
            bad + QStringLiteral(":3: http://u:***@h.example: no port")},
        {QStringList {QStringLiteral("--proxy-list"), none},
            QStringLiteral("cannot read the proxy list ") + none},
    };
    for (const auto &c : cases) {
        const Run r = run(common("1") + c.arguments + site);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("refscope-batch: %1").arg(c.message).toUtf8()))
            << r.err.constData();
        EXPECT_FALSE(r.err.contains("hunter2"));
    }

    // The same list in the settings file stops the run too, unless an option says otherwise.
    {
        SettingsStore store;
        store.open();
        store.setInt(SettingsStore::Key::ProxyMode, static_cast<int>(ProxyRotation::Mode::List));
        store.setText(SettingsStore::Key::ProxyListFile, bad);
        ASSERT_TRUE(store.sync());
    }
    const Run stored = run(common("1") + site);
    EXPECT_EQ(stored.exitCode, 2);
    EXPECT_TRUE(stored.err.contains(":3: http://u:***@h.example: no port"))
        << stored.err.constData();
    for (const char *mode : {"none", "system"}) {
        const Run overridden = run(common("1")
            + QStringList {QStringLiteral("--proxy"), QString::fromLatin1(mode)} + site);
        EXPECT_EQ(overridden.exitCode, 0) << mode << overridden.err.constData();
        EXPECT_EQ(overridden.out, expectedLine("a.example", {1}) + "\n");
    }
}

// Services over https: the CA file (--ca-file, else the settings file's) vouches for the
// emulator's throw-away certificate; without it every asked cell fails and the run still ends
// well; a CA file that cannot serve stops the command before any query.
TEST_F(BatchCommandTest, TheCaFileDecidesWhetherHttpsServicesAreTrusted)
{
    const ThrowawayCertificate certificate;
    ASSERT_TRUE(certificate.isValid()) << qPrintable(certificate.errorString());
    EmulatorThread https(certificate.serverConfiguration());
    ASSERT_TRUE(https.isListening());
    const QString ca = certificate.certificatePath();
    const QString missing = config.dir() + QStringLiteral("/none.pem");
    const QByteArray failed = QStringLiteral("失败").toUtf8();
    QByteArray failedLine = "\"a.example\"";
    for (int kind = 1; kind <= 13; ++kind)
        failedLine += ",\"" + (kind == 1 || kind == 6 || kind == 13 ? failed : QByteArray()) + '"';
    const QByteArray answeredLine = expectedLine("a.example", {1, 6, 13});

    const struct
    {
        const char *name;
        QString storedCaFile;
        QStringList arguments;
        int exitCode;
        QByteArray out;
        QByteArray err;
    } cases[] = {
        {"the option's file", {}, {QStringLiteral("--ca-file"), ca}, 0, answeredLine + "\n", {}},
        {"the settings file's", ca, {}, 0, answeredLine + "\n", {}},
        {"none: libcurl's bundle", {}, {}, 0, failedLine + "\n", {}},
        {"the option over the settings file", ca, {QStringLiteral("--ca-file"), missing}, 2, {},
            "refscope-batch: cannot read the CA file " + missing.toUtf8()},
        {"a key file", {}, {QStringLiteral("--ca-file"), certificate.keyPath()}, 2, {},
            "refscope-batch: the CA file " + certificate.keyPath().toUtf8()
                + " holds no PEM certificate"},
    };
    int requests = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            SettingsStore store;
            store.open();
            store.setText(SettingsStore::Key::CaFile, c.storedCaFile);
            ASSERT_TRUE(store.sync());
        }
        const Run r = run(QStringList {QStringLiteral("--hosts"),
                              QString::fromLatin1("https://" + https.hostAndPort()),
                              QStringLiteral("--kinds"), QStringLiteral("1,6,13")}
            + c.arguments + QStringList {QStringLiteral("a.example")});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.constData();
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(r.err.startsWith(c.err)) << r.err.constData();
        requests += c.out == answeredLine + "\n" ? 3 : 0;
        EXPECT_EQ(https.totalRequests(), requests) << "only a trusting run asks";
    }
    EXPECT_EQ(emulator.totalRequests(), 0);
}

TEST_F(BatchCommandTest, EveryCellTellsCountZeroRefusalAndFailureApart)
{
    const QByteArray rest = ",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"";
    auto line = [&](const char *site, const QByteArray &cell) -> QByteArray {
        return "\"" + QByteArray(site) + "\",\"完成\",\"\",\"\",\"" + cell + "\"" + rest + "\n";
    };
    const Run r = run(common("4")
        + QStringList {QStringLiteral("plain.example"), QStringLiteral("noresult.example"),
            QStringLiteral("unterminated.example"), QStringLiteral("hugecount.example")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out,
        line(
            "plain.example", QByteArray::number(ServiceEmulator::expectedCount(4, "plain.example")))
            + line("noresult.example", "0") + line("unterminated.example", "失败")
            + line("hugecount.example", "99999999999"));

    // A refusal backs the host off, so each is a run of its own here.
    const struct
    {
        const char *site;
        const char *told;
    } refusals[] = {
        {"fail429.example", "搜狗 refused the queries (HTTP 429)"},
        {"blockpage.example", "搜狗 refused the queries (verification page)"},
    };
    for (const auto &c : refusals) {
        const Run refused = run(common("4") + QStringList {QString::fromLatin1(c.site)});
        ASSERT_EQ(refused.exitCode, 0) << refused.err.constData();
        EXPECT_EQ(refused.out, line(c.site, "被拦截"));
        // Told once, by service and reason.
        EXPECT_EQ(refused.err.count(c.told), 1) << refused.err.constData();
    }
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

// A proxy on loopback carries every request of a run.
TEST_F(BatchCommandTest, AProxyCarriesEveryRequest)
{
    LoopbackProxy proxy;
    ASSERT_TRUE(proxy.isListening());
    const Run r = run(common("1,4,13")
        + QStringList {QStringLiteral("--proxy"), QString::fromLatin1(proxy.url()),
            QStringLiteral("a.example"), QStringLiteral("b.example")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out,
        expectedLine("a.example", {1, 4, 13}) + "\n" + expectedLine("b.example", {1, 4, 13})
            + "\n");
    EXPECT_EQ(proxy.forwardedRequests(), 6);
    EXPECT_EQ(emulator.emulator().totalRequests(), 6);
}

} // namespace

namespace {

// Every line of the check's table by kind: {kind, column, service, result}.
QMap<int, QStringList> checkLines(const QByteArray &out)
{
    QMap<int, QStringList> lines;
    const QList<QByteArray> rows = out.split('\n');
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList fields = QString::fromUtf8(rows[i]).split(QLatin1Char('\t'));
        if (fields.size() == 4)
            lines.insert(fields[0].toInt(), fields);
    }
    return lines;
}

} // namespace

TEST_F(BatchCommandTest, CheckServicesSaysWhatEachKindReadsAndKeepsAPageItCannotRead)
{
    const QString all = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13");
    Run r = run(common("")
        + QStringList {QStringLiteral("--kinds"), all, QStringLiteral("--check-services")});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    auto lines = checkLines(r.out);
    ASSERT_EQ(lines.size(), 13) << r.out.constData();
    for (int k = 1; k <= 13; ++k) {
        if (k == 9) {
            // Asks nothing: no count to check.
            EXPECT_TRUE(lines[k][3].startsWith(QStringLiteral("已停止：")))
                << lines[k][3].toStdString();
            continue;
        }
        const qint64 expected = k == 6 ? ServiceEmulator::expectedRank("wikipedia.org")
                                       : ServiceEmulator::expectedCount(k, "wikipedia.org");
        EXPECT_EQ(lines[k][3].toLongLong(), expected) << k << lines[k][3].toStdString();
    }
    EXPECT_EQ(lines[4][2], QStringLiteral("搜狗"));

    // A layout the definitions do not know: not recognised, the page kept for the user.
    emulator.setNoMarkers(true);
    r = run(common("")
        + QStringList {QStringLiteral("--kinds"), QStringLiteral("2,4,6"),
            QStringLiteral("--check-services")});
    EXPECT_EQ(r.exitCode, 1) << r.out.constData();
    lines = checkLines(r.out);
    ASSERT_EQ(lines.size(), 3) << r.out.constData();
    for (const int k : {2, 4, 6}) {
        const QString saved = config.dir() + QStringLiteral("/unrecognised-%1.html").arg(k);
        EXPECT_TRUE(lines[k][3].startsWith(QStringLiteral("失败：无法识别的页面")));
        EXPECT_TRUE(lines[k][3].endsWith(saved)) << lines[k][3].toStdString();
        EXPECT_FALSE(TempConfig::readFile(saved).isEmpty()) << k;
    }
    EXPECT_TRUE(TempConfig::readFile(config.dir() + QStringLiteral("/unrecognised-6.html"))
                    .contains("No rank"));
    emulator.setNoMarkers(false);

    // A refusal and an unreachable service: not a count either.
    emulator.setStatusOverride(429);
    r = run(common("")
        + QStringList {
            QStringLiteral("--kinds"), QStringLiteral("4"), QStringLiteral("--check-services")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(checkLines(r.out).value(4).value(3), QStringLiteral("被拦截：HTTP 429"));
    emulator.setStatusOverride(0);
    r = run({QStringLiteral("--hosts"), QStringLiteral("127.0.0.1:1"), QStringLiteral("--kinds"),
        QStringLiteral("4"), QStringLiteral("--check-services")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(checkLines(r.out).value(4).value(3), QStringLiteral("失败：无法连接服务器"));
}

// Retired services on their built-in hosts: said plainly, never asked (no host of theirs is
// reachable here, so a request would fail instead).
TEST_F(BatchCommandTest, RetiredKindsOnTheirOwnHostsSayStopped)
{
    const Run r = run(
        {QStringLiteral("--kinds"), QStringLiteral("3,6,9,11,12"), QStringLiteral("a.example")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out,
        "\"a.example\",\"完成\",\"\",\"已停止\",\"\",\"\",\"已停止\",\"\",\"\",\"已停止\",\"\","
        "\"已停止\",\"已停止\",\"\"\n");
    EXPECT_EQ(emulator.totalRequests(), 0);
    // Pointed at the emulator they are asked and read as before.
    const Run asked = run(common("3,6,11,12") + QStringList {QStringLiteral("a.example")});
    ASSERT_EQ(asked.exitCode, 0) << asked.err.constData();
    QByteArray expected = "\"a.example\",\"完成\"";
    for (int k = 2; k <= 13; ++k) {
        const QByteArray count = k == 6
            ? QByteArray::number(ServiceEmulator::expectedRank("a.example"))
            : QByteArray::number(ServiceEmulator::expectedCount(k, "a.example"));
        expected += ",\"" + (QList<int> {3, 6, 11, 12}.contains(k) ? count : QByteArray()) + '"';
    }
    EXPECT_EQ(asked.out, expected + '\n');
    EXPECT_EQ(emulator.totalRequests(), 4);
    const Run check = run({QStringLiteral("--kinds"), QStringLiteral("3,6,11,12"),
        QStringLiteral("--check-services")});
    EXPECT_EQ(check.exitCode, 0) << check.out.constData();
    EXPECT_TRUE(check.out.contains("已停止：雅虎站长工具（Site Explorer）已于 2011-11-21 关闭"))
        << check.out.constData();
}

// An API key lives in the owner-only secrets file (or the environment) and nowhere else: not
// in the settings, the output, the messages or the process's arguments.
TEST_F(BatchCommandTest, AnApiKeyIsReadFromTheSecretsFileAndShownNowhere)
{
    QFile shipped(QStringLiteral(":/refscope/services-openpagerank.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString definitions = config.writeFile(QStringLiteral("opr.json"), shipped.readAll());
    const QByteArray key = "k-7f3a9c2e51d0";
    const QString secrets
        = config.writeFile(QStringLiteral("secrets"), "OPENPAGERANK_KEY=" + key + "\n");
    QFile::setPermissions(secrets, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    emulator.setLatencyMs(300);

    const QStringList arguments = common("6")
        + QStringList {QStringLiteral("--services"), definitions, QStringLiteral("a.example")};
    QProcess p;
    QProcessEnvironment env = environment();
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(REFSCOPE_BATCH_PATH), arguments);
    ASSERT_TRUE(p.waitForStarted(10000));
    // The child may not have reached its exec yet: read until it is the batch command.
    QByteArray commandLine;
    for (int i = 0; i < 500 && !commandLine.contains("--services"); ++i) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(p.processId()));
        if (cmdline.open(QIODevice::ReadOnly))
            commandLine = cmdline.readAll();
        if (!commandLine.contains("--services"))
            QThread::msleep(2);
    }
    EXPECT_TRUE(commandLine.contains("--services"));
    EXPECT_FALSE(commandLine.contains(key));
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    const QByteArray rankCell
        = ",\"" + QByteArray::number(ServiceEmulator::expectedRank("a.example")) + "\",";
    EXPECT_TRUE(out.contains(rankCell)) << out.constData();
    EXPECT_FALSE(out.contains(key));
    EXPECT_FALSE(err.contains(key));
    emulator.setLatencyMs(0);
    // The key is in the secrets file and in no other file beside the settings.
    const QStringList files = QDir(config.dir()).entryList(QDir::Files);
    for (const QString &name : files) {
        if (name != QStringLiteral("secrets")) {
            EXPECT_FALSE(TempConfig::readFile(config.dir() + QLatin1Char('/') + name).contains(key))
                << name.toStdString();
        }
    }

    // The API's refusals: the cell says 被拦截; a reply that is not JSON, 失败.
    for (const auto &[k, cell] : {std::pair {"badkey", "被拦截"}, std::pair {"spentkey", "被拦截"},
             std::pair {"garbledkey", "失败"}}) {
        config.writeFile(QStringLiteral("secrets"), QByteArray("OPENPAGERANK_KEY=") + k + "\n");
        const Run r = run(arguments);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        const QByteArray expected = QByteArray(",\"") + cell + "\",";
        EXPECT_TRUE(r.out.contains(expected)) << k << r.out.constData();
    }

    // The environment wins over the file; a file others may read is not read, and a kind whose
    // key is missing does not start.
    env.insert(QStringLiteral("REFSCOPE_SECRET_OPENPAGERANK_KEY"), QString::fromLatin1(key));
    QFile::setPermissions(
        secrets, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(REFSCOPE_BATCH_PATH), arguments);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray envOut = p.readAllStandardOutput();
    const QByteArray envErr = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << envErr.constData();
    EXPECT_TRUE(envErr.contains("may be read by others")) << envErr.constData();
    EXPECT_TRUE(envOut.contains(rankCell)) << envOut.constData();
    const Run missing = run(arguments);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("needs the secret OPENPAGERANK_KEY"))
        << missing.err.constData();
    EXPECT_FALSE(missing.err.contains("garbledkey"));
}

// The API definitions chosen in the window (services/apis) are the batch command's too.
TEST_F(BatchCommandTest, TheApisChosenInTheSettingsAreAsked)
{
    {
        SettingsStore store;
        store.open();
        store.setText(QStringLiteral("services/apis"), QStringLiteral("openpagerank"));
        ASSERT_TRUE(store.sync());
    }
    const QString secrets = config.writeFile(QStringLiteral("secrets"), "OPENPAGERANK_KEY=k1\n");
    QFile::setPermissions(secrets, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const Run r = run(common("6") + QStringList {QStringLiteral("a.example")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QByteArray rankCell
        = ",\"" + QByteArray::number(ServiceEmulator::expectedRank("a.example")) + "\",";
    EXPECT_TRUE(r.out.contains(rankCell)) << r.out.constData();
    // The API was asked, not the toolbar.
    const QList<QByteArray> log = emulator.requestLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("GET /api/v1.0/getPageRank?")) << log[0].constData();

    {
        SettingsStore store;
        store.open();
        store.setText(QStringLiteral("services/apis"), QStringLiteral("openpagerank,nosuchapi"));
        ASSERT_TRUE(store.sync());
    }
    const Run bad = run(common("6") + QStringList {QStringLiteral("a.example")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("nosuchapi")) << bad.err.constData();
}
