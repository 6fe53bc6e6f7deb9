/*
 * Tests reports on stored query sessions at two levels: in process, by building report data and a
 * chart from a session file, and from outside, by running the batch program and reading the HTML
 * or PDF it writes. The fixture gives each test its own temporary folder with a freshly written
 * session, and the tests add lists, names or larger sessions there. Expected counts, changes and
 * page texts all depend on what the ReportSession helper writes, so a change to that sample data
 * has to be followed through the tables here.
 */
#include "batch/batchoptions.h"
#include "core/querykind.h"
#include "report/htmlreport.h"
#include "report/reportchart.h"
#include "store/reportdata.h"
#include "store/sessionstore.h"
#include "support/pdftools.h"
#include "support/reportsession.h"
#include "support/tempconfig.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// The HTML test sorts elements by these namespaces: SVG elements drive the chart counting, and an
// element in neither namespace fails the test.
const QString kXhtml = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString kSvg = QStringLiteral("http://www.w3.org/2000/svg");

struct Batch
{
    // Stays -1 when the program did not finish in time, could not start or crashed, so a check for
    // a real exit code fails in those cases.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the batch program to its end and collects its exit code and both output streams, decoded as
// UTF-8 because site and list names are Chinese. It blocks the test for up to a minute.
Batch runBatch(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets a copy of the environment without this variable, so a platform plugin chosen
    // for the test run is not passed on and the program has to manage with its own choice.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(REFSCOPE_BATCH_PATH), args);
    Batch b;
    // A false result also covers a program that never started. The second wait reaps the killed
    // process before QProcess is destroyed; the returned value then has empty output and exit code
    // -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return b;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1.
    b.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    b.out = QString::fromUtf8(p.readAllStandardOutput());
    b.err = QString::fromUtf8(p.readAllStandardError());
    return b;
}

class ReportTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on m_session
    // existing and m_list being a real id.
    void SetUp() override
    {
        m_session = m_dir.dir() + QStringLiteral("/s.db");
        m_list = ReportSession::write(m_session);
        ASSERT_NE(m_list, 0);
    }

    // Opens the fixture's session anew on every call, so changes made to the file between two
    // calls are seen. The store is closed on return and the data is used without it. Callers that
    // expect a refusal pass their own problem; the others only look at whether there is data.
    std::optional<ReportData> build(
        const ReportData::Request &request, ReportData::Problem *problem = nullptr)
    {
        SessionStore store(SessionLocation::sqliteFile(m_session));
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // returning void.
        EXPECT_TRUE(store.open());
        ReportData::Problem p;
        auto data = ReportData::build(store, request, problem ? problem : &p);
        return data;
    }

    TempConfig m_dir;
    QString m_session;
    qint64 m_list = 0;
};

// The latest answer of every cell, its change since the run before (a failed run in between
// is passed over: the last count known counts) and since the chosen day (the first count from
// that day on).
TEST_F(ReportTest, LatestCountsAndChanges)
{
    // The request's fields are list, group and date in that order; leaving the first two empty
    // picks the default list.
    const auto data = build({{}, {}, QDate(2026, 12, 8)});
    ASSERT_TRUE(data);
    ASSERT_EQ(data->sections.size(), 1u);
    const ReportData::Section &s = data->sections.front();
    EXPECT_EQ(s.list.displayName(), QStringLiteral("客户甲.txt"));
    EXPECT_EQ(s.kinds, (QList<int> {1, 2}));
    ASSERT_EQ(s.runs.size(), 3u);
    ASSERT_EQ(s.sites.size(), 3u);
    using Outcome = QueryAnswer::Outcome;
    struct Case
    {
        int site, kind;
        Outcome outcome;
        qint64 count;
        // Empty means there is no change to state, which differs from 0, a count that stayed the
        // same.
        std::optional<qint64> sinceLast, sinceDate;
    };
    // Each change is the latest count minus the earlier one. Site 0 of kind 1 has 150 and +30, so
    // the count before was 120; kind 2 gives 40 - 50 = -10 since the last known count, but 40 - 40
    // = 0 since the date. Cells whose latest answer is blocked or failed carry count 0 and no
    // changes.
    const Case cases[] = {
        {0, 1, Outcome::Count, 150, 30, 30},
        {0, 2, Outcome::Count, 40, -10, 0}, // 50, 失败, 40; from 8 Dec on only 40 is known
        {1, 1, Outcome::Blocked, 0, {}, {}},
        {1, 2, Outcome::Count, 7, 1, 1},
        {2, 1, Outcome::Count, 35, 5, 5}, // not asked in the first run
        {2, 2, Outcome::Failed, 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "site " << c.site << " kind " << c.kind);
        const ReportData::Cell *cell = s.cell(s.sites[std::size_t(c.site)], c.kind);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->asked);
        EXPECT_EQ(cell->latest.outcome, c.outcome);
        EXPECT_EQ(cell->latest.count, c.count);
        EXPECT_EQ(cell->sinceLast, c.sinceLast);
        EXPECT_EQ(cell->sinceDate, c.sinceDate);
    }
    // One entry per run, oldest first, with an empty one where the run gave no count. The last two
    // give the change of 5 expected above.
    EXPECT_EQ(
        s.cell(s.sites[2], 1)->counts, (std::vector<std::optional<qint64>> {std::nullopt, 30, 35}));
    EXPECT_EQ(s.sites[0].text, QStringLiteral("中文站点.cn"));

    // Only the latest answers that failed or were refused, with their reasons.
    std::map<std::pair<QString, int>, QueryAnswer> failures;
    // Keyed by site and kind so that the order of the failures does not matter. Site 0 of kind 2
    // failed in the middle run but has a later count, so it must not show up here.
    for (const auto &f : s.failures)
        failures[{f.site, f.kind}] = f.answer;
    EXPECT_EQ(failures,
        (std::map<std::pair<QString, int>, QueryAnswer> {
            {{QStringLiteral("例子.中国"), 1},
                QueryAnswer::blocked(QueryAnswer::Reason::VerificationPage)},
            {{QStringLiteral("plain.example"), 2},
                QueryAnswer::failed(QueryAnswer::Reason::TimeOut)}}));

    // Without a date there is no second change.
    const auto plain = build({});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->sections.front().sites[0].cells[0].sinceDate);
}

// Which lists a request names: an id, a name, a site file's name, the latest list by default;
// a group only in a session that keeps groups.
TEST_F(ReportTest, ChoosesTheLists)
{
    // The added list becomes the latest one, which is why the empty request below expects it and
    // not m_list.
    const qint64 second = ReportSession::addSecondList(m_session);
    ASSERT_NE(second, 0);
    using Problem = ReportData::Problem;
    struct Case
    {
        ReportData::Request request;
        QList<qint64> lists;
        Problem problem;
    };
    // These run before any list is named, while the session still keeps no groups. Asking for a
    // group then gives NoGroups; once groups exist, an unknown one gives NoSuchGroup.
    const Case withoutGroups[] = {
        {{}, {second}, Problem::None},
        {{QString::number(m_list), {}, {}}, {m_list}, Problem::None},
        {{QStringLiteral("客户甲.txt"), {}, {}}, {m_list}, Problem::None},
        {{QStringLiteral("客户丙.txt"), {}, {}}, {}, Problem::NoSuchList},
        {{{}, QStringLiteral("客户"), {}}, {}, Problem::NoGroups},
    };
    const Case withGroups[] = {
        {{QStringLiteral("甲公司"), {}, {}}, {m_list}, Problem::None},
        {{{}, QStringLiteral("华东"), {}}, {m_list, second}, Problem::None},
        {{{}, QStringLiteral("华北"), {}}, {}, Problem::NoSuchGroup},
    };
    // A refused request yields no data, so its list of ids stays empty and is compared with the
    // empty list in the case. The order of the ids counts too: a group's lists are expected in the
    // order they were added.
    const auto check = [&](const Case &c) {
        SCOPED_TRACE(QString(
            QStringLiteral("list ") + c.request.list + QStringLiteral(" group ") + c.request.group)
                         .toStdString());
        Problem problem = Problem::None;
        const auto data = build(c.request, &problem);
        EXPECT_EQ(problem, c.problem);
        QList<qint64> lists;
        if (data) {
            for (const auto &s : data->sections)
                lists << s.list.listId;
        }
        EXPECT_EQ(lists, c.lists);
    };
    for (const Case &c : withoutGroups)
        check(c);
    // The pairs are name and group, given to the lists in order: the first to m_list, the second
    // to the added list. This changes the session file, so the cases without groups have to come
    // first.
    ReportSession::nameLists(m_session,
        {{QStringLiteral("甲公司"), QStringLiteral("华东")},
            {QStringLiteral("乙公司"), QStringLiteral("华东")}});
    for (const Case &c : withGroups)
        check(c);
    // A given name takes the place of the site file's name as the display name.
    const auto named = build({QString::number(m_list), {}, {}});
    ASSERT_TRUE(named);
    EXPECT_EQ(named->sections.front().list.displayName(), QStringLiteral("甲公司"));
    EXPECT_EQ(named->sections.front().list.group, QStringLiteral("华东"));
}

// A chart draws the sites with the largest latest counts, at most eight, on a scale from 0 to a
// round number above them, the first run at the left edge and the latest at the right.
TEST_F(ReportTest, ChartKeepsTheLargestSitesOnARoundScale)
{
    const QString longSession = m_dir.dir() + QStringLiteral("/long.db");
    ASSERT_NE(ReportSession::write(longSession, 20), 0); // extra site i: (i + 3) * 10 + run
    SessionStore store(SessionLocation::sqliteFile(longSession));
    ASSERT_TRUE(store.open());
    ReportData::Problem problem;
    // Built directly, since the fixture's helper only opens m_session.
    const auto data = ReportData::build(store, {}, &problem);
    ASSERT_TRUE(data);
    const ReportChart chart(data->sections.front(), 1);
    ASSERT_EQ(chart.lines().size(), ReportChart::kMaxSites);
    // The 20 extra sites join the sample's three, which makes 23.
    EXPECT_EQ(chart.sitesLeftOut(), 23 - ReportChart::kMaxSites);
    // Lines are ordered by latest count, largest first. With the latest run counted as 2, extra19
    // has (19 + 3) * 10 + 2 = 222 and extra12, the eighth, has 152.
    EXPECT_EQ(chart.lines().front().site, QStringLiteral("extra19.example"));
    EXPECT_EQ(chart.lines().back().site, QStringLiteral("extra12.example"));
    EXPECT_EQ(chart.top(), 500); // the largest count is 222
    EXPECT_EQ(chart.countTicks(), (QList<qint64> {0, 100, 200, 300, 400, 500}));
    // The plot spans x from 10 to 310 and y from 20 to 120, with y growing downwards, so count 0
    // lies at y = 120. The first point of extra19 is 220, which lands at 120 - 220 / 500 * 100 =
    // 76.
    const QRectF plot(10, 20, 300, 100);
    const QList<QPointF> &points = chart.lines().front().points;
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(chart.place(points.front(), plot), QPointF(10, 120 - 220.0 / 500 * 100));
    EXPECT_EQ(chart.place(points.back(), plot).x(), 310);
    const QList<QDateTime> starts = ReportSession::runStarts();
    // The time axis has its ticks at the starts of the runs themselves, not at evenly spaced
    // times.
    EXPECT_EQ(chart.timeTicks(),
        (QList<qint64> {starts[0].toMSecsSinceEpoch(), starts[1].toMSecsSinceEpoch(),
            starts[2].toMSecsSinceEpoch()}));
}

// The batch's HTML report is well-formed XHTML that needs nothing from the network, with one
// SVG chart per kind (a line per site that has counts) and the failed cells' reasons.
TEST_F(ReportTest, HtmlReportHoldsOneChartPerKind)
{
    const QString html = m_dir.dir() + QStringLiteral("/report.html");
    const Batch b = runBatch({QStringLiteral("--session"), m_session, QStringLiteral("--report"),
        html, QStringLiteral("--since"), QStringLiteral("2026-12-08")});
    ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QXmlStreamReader xml(bytes);
    std::map<QString, int> linesPerChart;
    QString chart;
    // The svg element itself is depth 1 and its direct children are depth 2. That tells the
    // chart's own title from a title nested deeper in the drawing.
    int depthInSvg = 0;
    QStringList external;
    QString text;
    // The reader also reports its end on a parse error, so the loop stops at malformed markup, and
    // hasError is checked before anything collected is trusted.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            for (const auto &a : xml.attributes()) {
                // The local name is compared, so a prefixed href counts as well. Every such
                // attribute is collected, and the test wants none at all.
                if (a.name() == QLatin1String("src") || a.name() == QLatin1String("href"))
                    external << a.value().toString();
            }
            if (xml.namespaceUri() == kSvg) {
                if (xml.name() == QLatin1String("svg")) {
                    // Forgets the previous chart's title, so a polyline standing before its
                    // chart's title would be counted under an empty name and upset the final
                    // comparison.
                    chart.clear();
                    depthInSvg = 1;
                } else {
                    ++depthInSvg;
                }
                if (xml.name() == QLatin1String("title") && depthInSvg == 2) {
                    // This reads past the title's end tag, so the end branch below never sees it
                    // and the depth has to be lowered here.
                    chart = xml.readElementText();
                    --depthInSvg;
                    EXPECT_FALSE(linesPerChart.count(chart)) << chart.toStdString();
                    // Entering the chart with 0 keeps one without any polyline visible in the
                    // comparison.
                    linesPerChart[chart] = 0;
                } else if (xml.name() == QLatin1String("polyline")) {
                    ++linesPerChart[chart];
                }
            } else {
                EXPECT_EQ(xml.namespaceUri(), kXhtml) << xml.name().toString().toStdString();
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == kSvg) {
            --depthInSvg;
        } else if (xml.isCharacters()) {
            text += xml.text();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    EXPECT_TRUE(external.isEmpty()) << external.join(QLatin1Char(' ')).toStdString();
    // Site 1 of kind 1 is blocked in the latest run yet still has a line, since counts from
    // earlier runs are enough. For kind 2 the third site has no line.
    EXPECT_EQ(linesPerChart,
        (std::map<QString, int> {{QueryKinds::title(1), 3}, {QueryKinds::title(2), 2}}));
    for (const QString &expected :
        {QStringLiteral("中文站点.cn"), QStringLiteral("例子.中国"), QStringLiteral("请求超时"),
            QStringLiteral("验证页面"), QStringLiteral("较 2026-12-08"),
            QStringLiteral("客户甲.txt"), QStringLiteral("1 分 35 秒")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

// The PDF opens, has a page for the tables and one for the two charts, and its text holds the
// Chinese site names; a long list runs over more pages, as many as the batch says it wrote.
TEST_F(ReportTest, PdfReportOpensWithChineseText)
{
    const QString pdf = m_dir.dir() + QStringLiteral("/report.pdf");
    const Batch b
        = runBatch({QStringLiteral("--session"), m_session, QStringLiteral("--report"), pdf});
    ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
    EXPECT_TRUE(b.out.contains(QStringLiteral("2 pages"))) << b.out.toStdString();
    EXPECT_EQ(PdfTools::pages(pdf), 2);
    const auto text = PdfTools::text(pdf);
    ASSERT_TRUE(text);
    for (const QString &expected : {QStringLiteral("中文站点.cn"), QStringLiteral("例子.中国"),
             QStringLiteral("请求超时"), QStringLiteral("失败或被拦截"), QueryKinds::title(2)})
        EXPECT_TRUE(text->contains(expected)) << expected.toStdString();
    // The charts start on a page of their own: the second page has a chart title but not the
    // tables' heading for the latest counts.
    const auto secondPage = PdfTools::text(pdf, 2, 2);
    ASSERT_TRUE(secondPage);
    EXPECT_TRUE(secondPage->contains(QueryKinds::title(1)));
    EXPECT_FALSE(secondPage->contains(QStringLiteral("最新数值")));

    const QString longSession = m_dir.dir() + QStringLiteral("/long.db");
    ASSERT_NE(ReportSession::write(longSession, 120), 0);
    const QString longPdf = m_dir.dir() + QStringLiteral("/long.pdf");
    const Batch l
        = runBatch({QStringLiteral("--session"), longSession, QStringLiteral("--report"), longPdf});
    ASSERT_EQ(l.exitCode, 0) << l.err.toStdString();
    // The page count of the long report is read from the file and then looked for in the batch's
    // output, so the test does not depend on how many rows fit on a page.
    const int pages = PdfTools::pages(longPdf);
    EXPECT_GT(pages, 3);
    EXPECT_TRUE(l.out.contains(QStringLiteral("%1 pages").arg(pages))) << l.out.toStdString();
    // Reads the last two pages together, so the two chart titles may be on either of them.
    const auto last = PdfTools::text(longPdf, pages - 1, pages);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->contains(QueryKinds::title(1)) && last->contains(QueryKinds::title(2)));
}

// What the batch refuses, and how it says it.
TEST_F(ReportTest, BatchRefusals)
{
    struct Case
    {
        QStringList args;
        int exitCode;
        // Only a part of the error output is compared, so the wording around it is free to change.
        const char *says;
    };
    const QString out = m_dir.dir() + QStringLiteral("/r.html");
    // Exit code 2 stands for a request that is refused, be it for its options or for what the
    // session lacks; 1 is for a valid request whose file cannot be written. The group case relies
    // on the fixture's session keeping no groups.
    const Case cases[] = {
        {{QStringLiteral("--report"), out}, 2, "--report needs --session"},
        {{QStringLiteral("--session"), m_session, QStringLiteral("--report"),
             m_dir.dir() + QStringLiteral("/r.txt")},
            2, "is not a .html or .pdf file"},
        {{QStringLiteral("--session"), m_session, QStringLiteral("--report"), out,
             QStringLiteral("--since"), QStringLiteral("2026-13-01")},
            2, "is not a date"},
        {{QStringLiteral("--session"), m_session, QStringLiteral("--since"),
             QStringLiteral("2026-12-01")},
            2, "go with --report"},
        {{QStringLiteral("--session"), m_session, QStringLiteral("--report"), out,
             QStringLiteral("a.example")},
            2, "it takes no sites"},
        {{QStringLiteral("--session"), m_session, QStringLiteral("--report"), out,
             QStringLiteral("--list"), QStringLiteral("1"), QStringLiteral("--group"),
             QStringLiteral("华东")},
            2, "exclude each other"},
        {{QStringLiteral("--session"), m_session, QStringLiteral("--report"), out,
             QStringLiteral("--group"), QStringLiteral("华东")},
            2, "keeps no list groups"},
        {{QStringLiteral("--session"), m_session, QStringLiteral("--report"), out,
             QStringLiteral("--list"), QStringLiteral("nope.txt")},
            2, "has no list \"nope.txt\""},
        {{QStringLiteral("--session"), m_dir.dir() + QStringLiteral("/missing.db"),
             QStringLiteral("--report"), out},
            2, "no session"},
        {{QStringLiteral("--session"), m_session, QStringLiteral("--report"),
             m_dir.dir() + QStringLiteral("/no/such/folder/r.pdf")},
            1, "cannot write the report"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Batch b = runBatch(c.args);
        EXPECT_EQ(b.exitCode, c.exitCode);
        EXPECT_TRUE(b.err.contains(QLatin1String(c.says))) << b.err.toStdString();
    }
    // A refused run must leave nothing behind: no report at the path that most cases name, and no
    // new database where the session was missing.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(m_dir.dir() + QStringLiteral("/missing.db")));
}

} // namespace
