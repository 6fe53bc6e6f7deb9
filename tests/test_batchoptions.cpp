#include "batch/batchoptions.h"
#include "support/tempconfig.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

QStringList args(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *a : list)
        out << QString::fromUtf8(a);
    return out;
}

TEST(BatchOptions, RejectsWhatItCannotUse)
{
    // The whole message: a user reads it, and scripts may match it.
    const struct
    {
        QStringList arguments;
        const char *error;
    } cases[] = {
        {args({"--kinds", "1,14"}), "--kinds: \"14\" is not a query kind 1..13"},
        {args({"--kinds", "x"}), "--kinds: \"x\" is not a query kind 1..13"},
        {args({"--threads", "many"}), "--threads: \"many\" is not a number"},
        {args({"--interval", "1.5"}), "--interval: \"1.5\" is not a number"},
        {args({"--length", "3"}), "--length: \"3\" is not MIN-MAX"},
        {args({"--filter", "2:10"}), "--filter: \"2:10\" is not ITEM:MIN-MAX with ITEM 0..13"},
        {args({"--filter", "20:1-2"}), "--filter: \"20:1-2\" is not ITEM:MIN-MAX with ITEM 0..13"},
        {args({"--filter", "7:0-abc"}),
            "--filter: the upper bound \"abc\" is not a whole number of at most 63 bits"},
        {args({"--filter", "7:9223372036854775808-1"}),
            "--filter: the lower bound \"9223372036854775808\" is not a whole number of at most "
            "63 bits"},
        {args({"--bogus"}), "unknown option --bogus"},
        {args({"-o"}), "option -o needs a value"},
        {args({"--quote", "--output"}), "option --output needs a value"},
        {args({"-o", "out.csv", "a.txt", "b.txt"}), "-o takes one site file"},
        {args({"--encoding", "latin1"}), "--encoding: \"latin1\" is not auto, gbk or utf-8"},
        {args({"--output-encoding", "auto"}), "--output-encoding: \"auto\" is not gbk or utf-8"},
        // The password never shows in a message.
        {args({"--proxy", "ftp://u:hunter2@h.example:21"}),
            "--proxy: ftp://u:***@h.example:21: the scheme \"ftp\" is not http, https, socks5 "
            "or socks5h"},
        {args({"--proxy", "u:hunter2@h.example"}), "--proxy: u:***@h.example: no port (host:port)"},
        {args({"--proxy", "none", "--proxy-list", "p.txt"}),
            "--proxy and --proxy-list exclude each other"},
        {args({"--proxy-list", "p.txt", "--proxy", "h.example:1"}),
            "--proxy and --proxy-list exclude each other"},
        {args({"--proxy"}), "option --proxy needs a value"},
        {args({"--server-wait", "0"}), "--server-wait must be at least 1"},
        {args({"--server-wait", "soon"}), "--server-wait: \"soon\" is not a number"},
    };
    for (const auto &c : cases) {
        QString error;
        bool help = true;
        EXPECT_FALSE(BatchOptions::parse(c.arguments, &error, &help).has_value())
            << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(help);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
    QString error;
    bool help = false;
    EXPECT_FALSE(BatchOptions::parse(args({"a.example", "--help"}), &error, &help).has_value());
    EXPECT_TRUE(help);
    EXPECT_TRUE(error.isEmpty());
    // An option's value is never read as an option.
    const auto o = BatchOptions::parse(args({"--ignore", "-h", "a.example"}), &error, &help);
    ASSERT_TRUE(o.has_value()) << error.toStdString();
    EXPECT_FALSE(help);
    EXPECT_EQ(*o->ignore, QStringLiteral("-h"));
}

TEST(BatchOptions, SitesOrASiteFile)
{
    TempConfig dir;
    const QString file = dir.writeFile(QStringLiteral("sites.txt"), "a.example\n");
    QString error;
    bool help = false;

    auto o = BatchOptions::parse(args({"--kinds", "1,7,13", "--threads", "45", "--interval", "2",
                                     "--quote", "--www", "--ignore", "shop news", "--length",
                                     "3-10", "--filter", "2:10-100", "a.example", "b.example"}),
        &error, &help);
    ASSERT_TRUE(o.has_value()) << error.toStdString();
    EXPECT_EQ(*o->kinds, (QueryKindSet {1, 7, 13}));
    EXPECT_EQ(*o->threads, 45);
    EXPECT_EQ(*o->interval, 2);
    EXPECT_TRUE(o->quote);
    EXPECT_TRUE(o->www);
    EXPECT_EQ(*o->ignore, QStringLiteral("shop news"));
    EXPECT_EQ(*o->length, std::make_pair(3, 10));
    EXPECT_EQ(*o->filter, std::make_tuple(2, qint64(10), qint64(100)));
    // Bounds run to 63 bits, as the counts do.
    const auto wide
        = BatchOptions::parse(args({"--filter", "7:0-99999999999", "a.example"}), &error, &help);
    ASSERT_TRUE(wide.has_value()) << error.toStdString();
    EXPECT_EQ(*wide->filter, std::make_tuple(7, qint64(0), qint64(99999999999)));
    EXPECT_EQ(o->sites, args({"a.example", "b.example"}));
    EXPECT_TRUE(o->siteFile.isEmpty());
    EXPECT_FALSE(o->encoding.has_value());
    EXPECT_EQ(o->outputEncoding, TextEncoding::Gbk);

    const struct
    {
        const char *encoding;
        const char *output;
        TextEncoding in;
        TextEncoding out;
    } encodings[] = {{"auto", "gbk", TextEncoding::Auto, TextEncoding::Gbk},
        {"GBK", "UTF-8", TextEncoding::Gbk, TextEncoding::Utf8},
        {"utf8", "utf-8", TextEncoding::Utf8, TextEncoding::Utf8}};
    for (const auto &e : encodings) {
        o = BatchOptions::parse(
            args({"--encoding", e.encoding, "--output-encoding", e.output, "a.example"}), &error,
            &help);
        ASSERT_TRUE(o.has_value()) << error.toStdString();
        EXPECT_EQ(o->encoding, e.in) << e.encoding;
        EXPECT_EQ(o->outputEncoding, e.out) << e.output;
    }

    // One argument naming a file is the site file; with -o the argument always is one.
    o = BatchOptions::parse(QStringList {file}, &error, &help);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->siteFile, file);
    o = BatchOptions::parse(args({"missing.txt", "-o", "r.csv"}), &error, &help);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->siteFile, QStringLiteral("missing.txt"));
    // Nothing given: the sites come from standard input.
    o = BatchOptions::parse({}, &error, &help);
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(o->readStdin);

    // With "-" the argument is a site even next to -o; the long names reach their fields.
    o = BatchOptions::parse(args({"--output", "r.csv", "--config", "c.ini", "--hosts",
                                "127.0.0.1:9", "-", "x.example"}),
        &error, &help);
    ASSERT_TRUE(o.has_value()) << error.toStdString();
    EXPECT_EQ(o->output, QStringLiteral("r.csv"));
    EXPECT_EQ(o->config, QStringLiteral("c.ini"));
    EXPECT_EQ(o->hostsAt, QByteArray("127.0.0.1:9"));
    EXPECT_TRUE(o->readStdin);
    EXPECT_EQ(o->sites, args({"x.example"}));
    EXPECT_TRUE(o->siteFile.isEmpty());
}

TEST(BatchOptions, ProxyOptions)
{
    using Mode = ProxyRotation::Mode;
    const struct
    {
        QStringList arguments;
        std::optional<Mode> mode;
        const char *url;
        const char *listFile;
    } cases[] = {
        {args({"a.example"}), std::nullopt, "", ""},
        {args({"--proxy", "127.0.0.1:3128"}), Mode::One, "127.0.0.1:3128", ""},
        {args({"--proxy", "socks5://u:p@127.0.0.1:1080"}), Mode::One, "socks5://u:p@127.0.0.1:1080",
            ""},
        {args({"--proxy", "none"}), Mode::None, "", ""},
        {args({"--proxy", "system"}), Mode::System, "", ""},
        {args({"--proxy-list", "proxies.txt"}), Mode::List, "", "proxies.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QString error;
        bool help = false;
        const auto o = BatchOptions::parse(c.arguments, &error, &help);
        ASSERT_TRUE(o.has_value()) << error.toStdString();
        EXPECT_EQ(o->proxyMode, c.mode);
        EXPECT_EQ(o->proxyUrl, QString::fromUtf8(c.url));
        EXPECT_EQ(o->proxyListFile, QString::fromUtf8(c.listFile));
    }
}

struct CommandRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

CommandRun runBatch(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(REFSCOPE_BATCH_PATH), arguments);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
        p.readAllStandardError()};
}

TEST(BatchOptions, CommandPrintsHelpOrTheErrorAndUsage)
{
    TempConfig config;
    const QByteArray usage = BatchOptions::usage().toUtf8();
    ASSERT_TRUE(usage.startsWith("Usage: refscope-batch"));

    const CommandRun help = runBatch(args({"--quote", "-h"}));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, usage);
    EXPECT_EQ(help.err, QByteArray());

    const CommandRun wrong = runBatch(args({"--threads", "many"}));
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.out, QByteArray());
    EXPECT_EQ(wrong.err, "refscope-batch: --threads: \"many\" is not a number\n\n" + usage);
}

} // namespace
