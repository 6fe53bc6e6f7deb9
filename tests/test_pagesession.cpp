/*
 * Drives PageSession through real transfers on the loopback interface and checks both what a fetch
 * returns and what the server received. A test scripts replies by path, fetches through the
 * fixture's session or one built with its own Options, then compares the FetchResult with the
 * server's record of requests and connections. The proxy fixture puts a forward proxy beside that
 * server, and the https fixture uses an emulator behind a throw-away certificate instead. Fetches
 * that might hang run on a second thread under a time bound, with abort() as the way out. Body
 * assembly is also checked without a network.
 */
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "emulator/throwawaycertificate.h"
#include "engine/bodyassembler.h"
#include "engine/connectionshare.h"
#include "engine/pagesession.h"
#include "engine/proxyrotation.h"
#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "support/blackholelistener.h"
#include "support/loopbackproxy.h"
#include "support/scriptedhttpserver.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Framing = ScriptedResponse::Framing;

// Far above any expected duration: it only keeps a broken build from hanging the run.
constexpr auto generousBound = 30s;
// Shorter than the session's longest wait between two looks at its abort flag, so an abort that
// only took effect at the next look fails the test; still far above the real reaction time.
constexpr auto abortBound = 5s;

// A fetch on another thread, waited for at most `bound`; a fetch still running then is
// aborted so the test ends either way.
FetchResult fetchWithin(
    PageSession &session, const QByteArray &url, std::chrono::seconds bound, bool &inTime)
{
    // The lambda holds references to the session and the URL, so this function must not return
    // while the fetch runs; pending.get() below sees to that. std::launch::async forces a thread
    // of its own: a deferred task would not start before get(), and wait_for() would then not
    // report ready.
    auto pending = std::async(std::launch::async, [&] { return session.fetch(url); });
    inTime = pending.wait_for(bound) == std::future_status::ready;
    // abort() is final for a session: later fetches on it fail and open() is refused. Callers
    // therefore assert inTime before they look at the result or fetch again.
    if (!inTime)
        session.abort();
    return pending.get();
}

// Cycles through a to z, so a byte lost or doubled where two pieces are joined shifts the text
// after it, and a failure shows where it happened. longLine(10000) ends in 'p', since 9999 % 26 is
// 15.
QByteArray longLine(qsizetype length)
{
    QByteArray line;
    line.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        line.append(char('a' + i % 26));
    return line;
}

// Gives a test a fresh server and an opened session with default Options. Members are destroyed in
// reverse order, so the session goes before the server it may still hold a connection to.
class PageSessionTest : public ::testing::Test
{
protected:
    // Runs once for the suite, before its fixtures are built. PageSessionProxyTest inherits it, so
    // it runs for that suite too.
    static void SetUpTestSuite()
    {
        // A proxy of the environment must not stand between the tests and the loopback server.
        qputenv("no_proxy", "127.0.0.1");
        // Both spellings are set, so an upper-case value left in the environment cannot say
        // something else than the lower-case one.
        qputenv("NO_PROXY", "127.0.0.1");
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // server that is not listening or a session that did not open.
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(session.open());
    }

    ScriptedHttpServer server;
    PageSession session;
};

// --- status, redirects, framing and body assembly through a real transfer ----------------

struct FetchCase
{
    const char *name;
    // Paths and replies to register before the fetch, which starts at /p. A path the script leaves
    // out is answered with 404; the case "302 to 404" relies on that for /gone.
    std::vector<std::pair<QByteArray, ScriptedResponse>> script;
    bool ok;
    long status;
    // The text after assembly, with a bare LF turned into CR LF. It is empty in the failing cases,
    // even where the server did send a body, as with the 403 and its "no".
    QByteArray body;
    // Has a default so that the rows that succeed can leave it out.
    FetchResult::Failure failure = FetchResult::Failure::None;
};

// The body goes out in pieces of chunkSize bytes with delayMs between them, so a caller decides
// where a line end is torn apart and how long the transfer lasts.
ScriptedResponse chunked(const QByteArray &body, qsizetype chunkSize, int delayMs = 0)
{
    ScriptedResponse response = ScriptedResponse::ok(body);
    response.framing = Framing::Chunked;
    response.chunkSize = chunkSize;
    response.delayBetweenChunksMs = delayMs;
    return response;
}

// The reply has neither a length nor chunks: the close of the connection is the regular end of the
// body, so the client must not take it for a loss.
ScriptedResponse untilClose(const QByteArray &body)
{
    ScriptedResponse response = ScriptedResponse::ok(body);
    response.framing = Framing::UntilClose;
    return response;
}

// The framing promises the whole body, and the connection closes after the given number of bytes.
// This needs ContentLength or Chunked, where the client can tell that the end is missing; with
// UntilClose the close would look like a normal end.
ScriptedResponse droppedAfter(const QByteArray &body, qsizetype bytes, Framing framing)
{
    ScriptedResponse response = ScriptedResponse::ok(body);
    response.framing = framing;
    response.closeAfterBodyBytes = bytes;
    return response;
}

// Two rows need tracing. Chunks of 3 bytes cut the slow body into "ab" with CR, LF with "cd", and
// LF with "ef", so a CR and its LF arrive 20 ms apart and must still make one line end. In the NUL
// row the rest of the line goes, its LF included, so "ab" and "ef" join into one line; the length
// 9 is given because a plain literal would stop at the NUL.
std::vector<FetchCase> fetchCases()
{
    const QByteArray line10k = longLine(10000);
    // The two dropped rows expect status 200 together with Unreachable: the headers had arrived
    // before the connection went away, so the status alone does not tell whether a page was
    // received.
    return {
        {"200", {{"/p", ScriptedResponse::ok("hello")}}, true, 200, "hello"},
        {"403", {{"/p", ScriptedResponse::withStatus(403, "no")}}, false, 403, {},
            FetchResult::Failure::HttpStatus},
        {"404", {{"/p", ScriptedResponse::withStatus(404, "none")}}, false, 404, {},
            FetchResult::Failure::HttpStatus},
        {"500", {{"/p", ScriptedResponse::withStatus(500, "err")}}, false, 500, {},
            FetchResult::Failure::HttpStatus},
        {"301 to 200",
            {{"/p", ScriptedResponse::redirect(301, "/final")},
                {"/final", ScriptedResponse::ok("final\n")}},
            true, 200, "final\r\n"},
        {"302 to 200 by absolute URL",
            {{"/p", ScriptedResponse::redirect(302, "absolute:/final")},
                {"/final", ScriptedResponse::ok("final")}},
            true, 200, "final"},
        {"302 to 404", {{"/p", ScriptedResponse::redirect(302, "/gone")}}, false, 404, {},
            FetchResult::Failure::HttpStatus},
        {"bare LF", {{"/p", ScriptedResponse::ok("one\ntwo\n\nlast")}}, true, 200,
            "one\r\ntwo\r\n\r\nlast"},
        {"CRLF", {{"/p", ScriptedResponse::ok("one\r\ntwo\r\n")}}, true, 200, "one\r\ntwo\r\n"},
        {"NUL inside a line", {{"/p", ScriptedResponse::ok(QByteArray("ab\0cd\nef\n", 9))}}, true,
            200, "abef\r\n"},
        {"10000-byte line", {{"/p", ScriptedResponse::ok(line10k + "\nend")}}, true, 200,
            line10k + "\r\nend"},
        {"10000-byte line in chunks", {{"/p", chunked(line10k + "\r\n", 999)}}, true, 200,
            line10k + "\r\n"},
        {"chunked across a CR LF, slowly", {{"/p", chunked("ab\r\ncd\nef", 3, 20)}}, true, 200,
            "ab\r\ncd\r\nef"},
        {"body until close", {{"/p", untilClose("x\ny")}}, true, 200, "x\r\ny"},
        {"empty 200", {{"/p", ScriptedResponse::ok({})}}, true, 200, {}},
        {"dropped mid-body",
            {{"/p", droppedAfter(QByteArray(1000, 'z'), 400, Framing::ContentLength)}}, false, 200,
            {}, FetchResult::Failure::Unreachable},
        {"dropped mid-chunk", {{"/p", droppedAfter(QByteArray(1000, 'z'), 400, Framing::Chunked)}},
            false, 200, {}, FetchResult::Failure::Unreachable},
    };
}

// All cases run on one session, so a failed fetch must leave it fit for the next one: the 403, 404
// and 500 come right before redirects that have to succeed.
TEST_F(PageSessionTest, FetchOutcomes)
{
    // Taken by value, because the Location headers of the script are rewritten in place below.
    for (FetchCase c : fetchCases()) {
        SCOPED_TRACE(c.name);
        // Each case gets its own paths so the cases share the session as a worker would. A
        // Location is a path under the case's paths, or with "absolute:" a full URL to it.
        const QByteArray prefix = '/' + QByteArray(c.name).replace(' ', '_');
        // For the case "301 to 200" the prefix is /301_to_200, so /p is registered as
        // /301_to_200/p and its Location /final becomes /301_to_200/final. The marker "absolute:"
        // is nine characters long, which mid(9) cuts off; the table cannot hold the full URL
        // itself, since it does not know the server's port.
        for (auto &[path, response] : c.script) {
            for (auto &header : response.headers) {
                if (header.first == "Location")
                    header.second = header.second.startsWith("absolute:")
                        ? server.url(prefix + header.second.mid(9))
                        : prefix + header.second;
            }
            server.setResponse(prefix + path, response);
        }
        bool inTime = false;
        const FetchResult r
            = fetchWithin(session, server.url(prefix + "/p"), generousBound, inTime);
        ASSERT_TRUE(inTime);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        // A failure comes with an error text and a success without one, so the text is empty
        // exactly when ok is true.
        EXPECT_EQ(r.error.isEmpty(), c.ok) << qPrintable(r.error);
        EXPECT_EQ(r.failure, c.failure);
    }
}

// A server that drips a byte now and then never stalls; the whole fetch has a deadline.
TEST_F(PageSessionTest, ADrippingServerEndsAtTheDeadline)
{
    // 200 chunks of one byte with 200 ms between them last about 40 s, which is longer than
    // generousBound. The fetch can thus end in time by the 1 s deadline but not by the body's own
    // end.
    ScriptedResponse drip = ScriptedResponse::ok(QByteArray(200, 'd'));
    drip.framing = Framing::Chunked;
    drip.chunkSize = 1;
    drip.delayBetweenChunksMs = 200;
    server.setResponse("/drip", drip);
    PageSession::Options options;
    options.deadlineSeconds = 1;
    PageSession patient(options);
    ASSERT_TRUE(patient.open());
    bool inTime = false;
    const FetchResult r = fetchWithin(patient, server.url("/drip"), generousBound, inTime);
    ASSERT_TRUE(inTime);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, FetchResult::Failure::TimeOut);
    // The bytes that did arrive before the deadline are not handed over as a page.
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(PageSessionTest, RefusalsCarryTheirRetryAfterAndSilenceIsTold)
{
    // A number is taken as seconds, and a date already past comes out as 0. Text that is neither
    // gives -1, the same as no header at all, so a caller must keep 0 (may ask again now) apart
    // from -1 (nothing usable was said). A date this old keeps the result independent of the
    // machine's clock.
    const struct
    {
        QByteArray value;
        int seconds;
    } cases[] = {{"30", 30}, {"0", 0}, {"soon", -1}, {"Wed, 21 Oct 2015 07:28:00 GMT", 0}};
    for (const auto &c : cases) {
        ScriptedResponse busy = ScriptedResponse::withStatus(429, "busy");
        busy.headers.append({"Retry-After", c.value});
        server.setResponse("/busy", busy);
        const FetchResult r = session.fetch(server.url("/busy"));
        EXPECT_EQ(r.status, 429);
        EXPECT_EQ(r.retryAfterSeconds, c.seconds) << c.value.constData();
    }
    server.setResponse("/plain", ScriptedResponse::withStatus(503, "down"));
    EXPECT_EQ(session.fetch(server.url("/plain")).retryAfterSeconds, -1);

    // The server takes the request and closes without a reply. Unreachable is also the failure for
    // a body cut short, so noResponse is what says that nothing came back.
    ScriptedResponse silent;
    silent.closeWithoutResponse = true;
    server.setResponse("/silent", silent);
    const FetchResult r = session.fetch(server.url("/silent"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.noResponse);
    EXPECT_EQ(r.failure, FetchResult::Failure::Unreachable);
}

// The redirect ends in an ordinary 200, so ok and status look like those of the page asked for. A
// caller that must notice such a detour has to compare finalUrl, which keeps the query string.
TEST_F(PageSessionTest, TheFinalUrlIsWhereTheRedirectsEnded)
{
    server.setResponse("/p", ScriptedResponse::redirect(302, "/sorry/index?continue=x"));
    server.setResponse("/sorry/index?continue=x", ScriptedResponse::ok("check"));
    const FetchResult r = session.fetch(server.url("/p"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.finalUrl, server.url("/sorry/index?continue=x"));
}

TEST_F(PageSessionTest, RedirectLoopFailsAfterTenRedirects)
{
    server.setResponse("/loop", ScriptedResponse::redirect(302, "/loop"));
    bool inTime = false;
    const FetchResult r = fetchWithin(session, server.url("/loop"), generousBound, inTime);
    ASSERT_TRUE(inTime);
    EXPECT_FALSE(r.ok);
    // The status is that of the last redirect reply. Giving up counts as HttpStatus and not as
    // Unreachable, because the server did answer.
    EXPECT_EQ(r.status, 302);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.failure, FetchResult::Failure::HttpStatus);
    // The first request and ten followed redirects; the eleventh Location is not followed.
    EXPECT_EQ(server.requests().size(), 11);
}

// libcurl itself can speak ftp, so this pins down that a redirect cannot lead the session away
// from web pages. The reply to /p ends the fetch as a failure, and /p stays the one request sent.
TEST_F(PageSessionTest, RedirectToOtherSchemeIsNotFollowed)
{
    server.setResponse("/p", ScriptedResponse::redirect(302, "ftp://127.0.0.1/file"));
    const FetchResult r = session.fetch(server.url("/p"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(server.requests().size(), 1);
}

// Without client headers of its own a session speaks as a current desktop browser: its agent,
// the browser's Accept, every compression libcurl undoes; no language and no cookie yet.
TEST_F(PageSessionTest, SendsTheHeadersOfABrowser)
{
    // The query goes out as given: its %20 is neither decoded nor escaped a second time, as the
    // request line checked below shows.
    server.setResponse("/start?q=a%20b", ScriptedResponse::redirect(302, "/end"));
    server.setResponse("/end", ScriptedResponse::ok("done"));
    ASSERT_TRUE(session.fetch(server.url("/start?q=a%20b")).ok);

    const QList<ReceivedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].requestLine, "GET /start?q=a%20b HTTP/1.1");
    EXPECT_EQ(requests[1].requestLine, "GET /end HTTP/1.1");
    // The names are lower-cased, sorted and compared as a whole list, so an extra header fails the
    // test just as a missing one does. The request after the redirect has to pass the same checks
    // as the first.
    for (const ReceivedRequest &request : requests) {
        QList<QByteArray> names;
        for (const auto &header : request.headers)
            names << header.first.toLower();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (QList<QByteArray> {"accept", "accept-encoding", "host", "user-agent"}))
            << request.raw.constData();
        EXPECT_EQ(request.values("Host"),
            QList<QByteArray> {"127.0.0.1:" + QByteArray::number(server.port())});
        EXPECT_EQ(
            request.values("User-Agent"), QList<QByteArray> {PageSession::defaultUserAgent()});
        EXPECT_TRUE(PageSession::defaultUserAgent().startsWith("Mozilla/5.0 (Windows NT 10.0"));
        EXPECT_EQ(request.values("Accept"),
            QList<QByteArray> {"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"});
        ASSERT_EQ(request.values("Accept-Encoding").size(), 1);
        // Looks for gzip alone, since the rest of the list depends on what libcurl was built with.
        EXPECT_TRUE(request.values("Accept-Encoding").front().contains("gzip"));
    }
}

// The client headers given apply to every fetch from then on, redirects included, and can be
// changed between fetches; an empty agent is the default one again.
TEST_F(PageSessionTest, ClientHeadersAsGiven)
{
    // Three fetches make four requests: /a and the /b it redirects to under the first headers,
    // then /b twice under later ones. That is the order of the indexes below.
    server.setResponse("/a", ScriptedResponse::redirect(302, "/b"));
    server.setResponse("/b", ScriptedResponse::ok("b"));
    session.setClientHeaders("Agent/1.0 (test)", "zh-CN,zh;q=0.9,en;q=0.8");
    ASSERT_TRUE(session.fetch(server.url("/a")).ok);
    session.setClientHeaders({}, "en-US,en;q=0.9");
    ASSERT_TRUE(session.fetch(server.url("/b")).ok);
    session.setClientHeaders({}, {});
    ASSERT_TRUE(session.fetch(server.url("/b")).ok);

    const QList<ReceivedRequest> r = server.requests();
    ASSERT_EQ(r.size(), 4);
    for (int i : {0, 1}) {
        EXPECT_EQ(r[i].values("User-Agent"), QList<QByteArray> {"Agent/1.0 (test)"});
        EXPECT_EQ(r[i].values("Accept-Language"), QList<QByteArray> {"zh-CN,zh;q=0.9,en;q=0.8"});
    }
    EXPECT_EQ(r[2].values("User-Agent"), QList<QByteArray> {PageSession::defaultUserAgent()});
    EXPECT_EQ(r[2].values("Accept-Language"), QList<QByteArray> {"en-US,en;q=0.9"});
    // An empty language leaves the header out altogether; it is not sent with an empty value.
    EXPECT_TRUE(r[3].values("Accept-Language").isEmpty());
    // The headers given before open() hold once it is open.
    PageSession fresh;
    fresh.setClientHeaders("Early/2", "de");
    ASSERT_TRUE(fresh.open());
    ASSERT_TRUE(fresh.fetch(server.url("/b")).ok);
    EXPECT_EQ(server.requests().back().values("User-Agent"), QList<QByteArray> {"Early/2"});
    EXPECT_EQ(server.requests().back().values("Accept-Language"), QList<QByteArray> {"de"});
}

// A compressed reply arrives as the page it holds, line ends assembled as for any page.
TEST_F(PageSessionTest, CompressedRepliesArriveDecoded)
{
    // The 20000-byte line spans several of the 4094-byte pieces that assembly works in, and the
    // UTF-8 text checks that bytes above ASCII pass unchanged. The expected body goes through
    // assembleBody because the bare LFs of the page come out as CR LF.
    const QByteArray page = "<html>\n" + longLine(20000) + "\n找到约 1,234 条结果\n</html>";
    // qCompress gives a zlib stream behind four bytes of length: "deflate" as HTTP means it.
    const QByteArray zlib = qCompress(page).mid(4);
    ScriptedResponse reply = ScriptedResponse::ok(zlib);
    reply.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    server.setResponse("/z", reply);
    const FetchResult r = session.fetch(server.url("/z"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.body, PageSession::assembleBody(page));
    // A body that claims an encoding it does not have is no page.
    ScriptedResponse broken = ScriptedResponse::ok("not deflated at all");
    broken.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    server.setResponse("/broken", broken);
    const FetchResult bad = session.fetch(server.url("/broken"));
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.body.isEmpty());
}

// A cookie the server sets (a consent, a passed verification) goes back with the session's later
// requests; another session starts with an empty jar.
TEST_F(PageSessionTest, CookiesSetOnceAreSentAgainInTheSession)
{
    // The cookie is set on the redirect reply itself, so the request that follows the redirect
    // must already carry it. Of the three requests the first has no cookie and the other two do.
    ScriptedResponse consent = ScriptedResponse::redirect(302, "/search?q=1");
    consent.headers.append(
        qMakePair(QByteArray("Set-Cookie"), QByteArray("CONSENT=YES+1; Path=/")));
    server.setResponse("/consent", consent);
    server.setResponse("/search?q=1", ScriptedResponse::ok("one"));
    server.setResponse("/search?q=2", ScriptedResponse::ok("two"));
    ASSERT_TRUE(session.fetch(server.url("/consent")).ok);
    ASSERT_TRUE(session.fetch(server.url("/search?q=2")).ok);
    QList<ReceivedRequest> r = server.requests();
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].values("Cookie").isEmpty());
    EXPECT_EQ(r[1].values("Cookie"), QList<QByteArray> {"CONSENT=YES+1"});
    EXPECT_EQ(r[2].values("Cookie"), QList<QByteArray> {"CONSENT=YES+1"});

    PageSession second;
    ASSERT_TRUE(second.open());
    ASSERT_TRUE(second.fetch(server.url("/search?q=2")).ok);
    EXPECT_TRUE(server.requests().back().values("Cookie").isEmpty());
}

// The chunked reply in the middle must be read through to its closing chunk, or the connection
// would not be fit for the third fetch. The server numbers its connections from 1.
TEST_F(PageSessionTest, OneConnectionServesEveryFetchOfTheSession)
{
    server.setResponse("/a", ScriptedResponse::ok("a"));
    server.setResponse("/b", chunked("bb\nbb", 2));
    for (const char *path : {"/a", "/b", "/a"})
        ASSERT_TRUE(session.fetch(server.url(path)).ok) << path;
    EXPECT_EQ(server.connectionCount(), 1);
    for (const ReceivedRequest &request : server.requests())
        EXPECT_EQ(request.connection, 1);
}

// With keepAlive off the server closes after the first reply. The session has to open a second
// connection by itself, and the caller sees two ordinary pages.
TEST_F(PageSessionTest, ServerClosingTheConnectionBetweenFetchesIsNoFailure)
{
    ScriptedResponse closing = ScriptedResponse::ok("first");
    closing.keepAlive = false;
    server.setResponse("/first", closing);
    server.setResponse("/second", ScriptedResponse::ok("second"));
    EXPECT_EQ(session.fetch(server.url("/first")).body, "first");
    EXPECT_EQ(session.fetch(server.url("/second")).body, "second");
    EXPECT_EQ(server.connectionCount(), 2);
}

// close() on a session already closed still reports success. A fetch while closed returns an error
// and sends nothing, and open() brings the session back, which it does not do after abort().
TEST_F(PageSessionTest, CloseTwiceAndReopen)
{
    server.setResponse("/p", ScriptedResponse::ok("page"));
    EXPECT_TRUE(session.close());
    EXPECT_FALSE(session.isOpen());
    EXPECT_TRUE(session.close());

    const FetchResult closed = session.fetch(server.url("/p"));
    EXPECT_FALSE(closed.ok);
    EXPECT_FALSE(closed.error.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    ASSERT_TRUE(session.open());
    EXPECT_TRUE(session.isOpen());
    EXPECT_EQ(session.fetch(server.url("/p")).body, "page");
}

TEST_F(PageSessionTest, BodyCap)
{
    // The cap is inclusive: 1000 bytes pass a cap of 1000, and 1001 do not. A chunked reply
    // announces no total, so there the excess shows while data arrives: with chunks of 700 bytes
    // the second one brings the sum to 1400. The last row goes one byte over the default cap.
    const struct
    {
        qsizetype cap;
        qsizetype size;
        Framing framing;
        bool ok;
    } cases[] = {
        {1000, 1000, Framing::ContentLength, true},
        {1000, 1001, Framing::ContentLength, false},
        {1000, 5000, Framing::Chunked, false},
        {PageSession::Options().maxBodyBytes, PageSession::Options().maxBodyBytes + 1,
            Framing::ContentLength, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << ", body " << c.size);
        PageSession::Options options;
        options.maxBodyBytes = c.cap;
        PageSession capped(options);
        ASSERT_TRUE(capped.open());
        ScriptedResponse response = ScriptedResponse::ok(QByteArray(c.size, 'b'));
        response.framing = c.framing;
        response.chunkSize = 700;
        server.setResponse("/big", response);
        const FetchResult r = capped.fetch(server.url("/big"));
        EXPECT_EQ(r.ok, c.ok) << qPrintable(r.error);
        EXPECT_EQ(r.status, 200);
        // A body over the cap is dropped whole, not cut to the cap, while the status stays the 200
        // that the server sent.
        EXPECT_EQ(r.body.size(), c.ok ? c.size : 0);
    }
}

// --- stalls, unreachable servers and abort ------------------------------------------------

ScriptedResponse stalledAfter(qsizetype bytes)
{
    // The body has 100 bytes, of which the given number is sent before the server goes quiet.
    // Unlike droppedAfter this leaves the connection open, so the client has nothing but the
    // passing time to tell that something is wrong.
    ScriptedResponse response = ScriptedResponse::ok(QByteArray(100, 's'));
    response.stallAfterBodyBytes = bytes;
    return response;
}

// Uses the fixture's session on purpose: the default stall time itself has to fit within
// generousBound. The status came with the headers and is kept, but the 10 bytes received are not
// returned.
TEST_F(PageSessionTest, StalledBodyEndsTheFetchWithTheDefaultStallTime)
{
    server.setResponse("/stall", stalledAfter(10));
    bool inTime = false;
    const FetchResult r = fetchWithin(session, server.url("/stall"), generousBound, inTime);
    ASSERT_TRUE(inTime);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(PageSessionTest, ServerSilentBeforeHeadersEndsTheFetch)
{
    PageSession::Options options;
    options.stallSeconds = 1;
    PageSession quick(options);
    ASSERT_TRUE(quick.open());
    ScriptedResponse silent;
    silent.stallBeforeHeaders = true;
    server.setResponse("/silent", silent);
    bool inTime = false;
    const FetchResult r = fetchWithin(quick, server.url("/silent"), generousBound, inTime);
    ASSERT_TRUE(inTime);
    EXPECT_FALSE(r.ok);
    // Status 0 means that no status was received, in contrast to the stalled body, where it is
    // 200.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.isEmpty());
    // A stall after the connect is no connect failure: the request was not sent again.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(PageSessionTest, SlowButSteadyBodyIsNoStall)
{
    // Every gap is shorter than the stall time, the whole transfer is longer.
    PageSession::Options options;
    options.stallSeconds = 1;
    PageSession patient(options);
    ASSERT_TRUE(patient.open());
    // Five chunks of two bytes with four gaps of 0.7 s take about 2.8 s. The stall clock must
    // start again when data arrives; one that ran from the start of the transfer would end this
    // fetch after 1 s.
    server.setResponse("/slow", chunked("0123456789", 2, 700));
    bool inTime = false;
    const FetchResult r = fetchWithin(patient, server.url("/slow"), generousBound, inTime);
    ASSERT_TRUE(inTime);
    EXPECT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.body, "0123456789");
}

TEST_F(PageSessionTest, ClosedPortFails)
{
    const quint16 port = ScriptedHttpServer::closedPort();
    ASSERT_NE(port, 0);
    bool inTime = false;
    // The bound is tighter than generousBound: with default Options the refused connect, the wait
    // before a retry and the retry itself must fit into 10 s.
    const FetchResult r
        = fetchWithin(session, "http://127.0.0.1:" + QByteArray::number(port) + "/", 10s, inTime);
    ASSERT_TRUE(inTime);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(PageSessionTest, ConnectIsRetriedOnceAfterTheDelay)
{
    // Refused at once; while the session waits to retry, a server starts on that port.
    PageSession::Options options;
    // The first connect is refused at about 0 s, the server starts at 0.3 s and the retry comes at
    // about 1.5 s, which leaves 1.2 s of slack on a slow machine. A much shorter delay could retry
    // before the server listens.
    options.connectRetryDelayMs = 1500;
    PageSession retrying(options);
    ASSERT_TRUE(retrying.open());
    const quint16 port = ScriptedHttpServer::closedPort();
    ASSERT_NE(port, 0);
    auto pending = std::async(std::launch::async,
        [&] { return retrying.fetch("http://127.0.0.1:" + QByteArray::number(port) + "/late"); });
    std::this_thread::sleep_for(300ms);
    ScriptedHttpServer late(port);
    ASSERT_TRUE(late.isListening());
    late.setResponse("/late", ScriptedResponse::ok("late page"));
    const bool inTime = pending.wait_for(generousBound) == std::future_status::ready;
    if (!inTime)
        retrying.abort();
    const FetchResult r = pending.get();
    ASSERT_TRUE(inTime);
    EXPECT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.body, "late page");
}

TEST_F(PageSessionTest, ConnectTimeOutFails)
{
    BlackHoleListener hole;
    ASSERT_TRUE(hole.isReady()) << "the loopback black hole did not swallow a connect";
    // The black hole swallows the connect without an answer, so unlike with a closed port it takes
    // the time-out to end an attempt. 300 ms for an attempt and 50 ms before a retry keep the test
    // short.
    PageSession::Options options;
    options.connectTimeoutMs = 300;
    options.connectRetryDelayMs = 50;
    PageSession unreachable(options);
    ASSERT_TRUE(unreachable.open());
    bool inTime = false;
    const FetchResult r = fetchWithin(unreachable, hole.url("/"), generousBound, inTime);
    ASSERT_TRUE(inTime);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(PageSessionTest, AbortEndsAStalledTransferAndEveryLaterCall)
{
    PageSession::Options options;
    options.stallSeconds = 600; // only the abort can end this transfer within the bound
    PageSession stalled(options);
    ASSERT_TRUE(stalled.open());
    server.setResponse("/stall", stalledAfter(10));

    auto pending
        = std::async(std::launch::async, [&] { return stalled.fetch(server.url("/stall")); });
    // The abort is meant to hit a running transfer. A request seen at the server proves that the
    // fetch is past connecting.
    ASSERT_TRUE(server.waitForRequests(1, 10000));
    std::this_thread::sleep_for(100ms); // let the first body bytes arrive
    // abort() comes from a third thread, neither the fetching one nor the one that opened the
    // session. join() makes sure it has returned before the time for abortBound starts to run.
    std::thread([&] { stalled.abort(); }).join();
    ASSERT_EQ(pending.wait_for(abortBound), std::future_status::ready);
    const FetchResult r = pending.get();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(stalled.isAborted());

    // The abort lasts: a new fetch fails without reaching the server, whose count stays at 1,
    // close() still works, and open() is refused. A session once aborted has to be replaced by a
    // new one.
    server.setResponse("/p", ScriptedResponse::ok("page"));
    EXPECT_FALSE(stalled.fetch(server.url("/p")).ok);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(stalled.close());
    EXPECT_FALSE(stalled.open());
}

TEST_F(PageSessionTest, AbortCutsTheConnectRetryWait)
{
    PageSession::Options options;
    // The wait before the retry would last ten minutes, so a fetch that ends within abortBound was
    // woken from it. A refused connect on the loopback takes next to no time, so the 200 ms below
    // suffice for the fetch to reach that wait.
    options.connectRetryDelayMs = 600000;
    PageSession waiting(options);
    ASSERT_TRUE(waiting.open());
    const quint16 port = ScriptedHttpServer::closedPort();
    auto pending = std::async(std::launch::async,
        [&] { return waiting.fetch("http://127.0.0.1:" + QByteArray::number(port) + "/"); });
    std::this_thread::sleep_for(200ms);
    waiting.abort();
    ASSERT_EQ(pending.wait_for(abortBound), std::future_status::ready);
    EXPECT_FALSE(pending.get().ok);
}

// --- through a proxy ----------------------------------------------------------------------

// Sets (or with nullptr unsets) an environment variable for the object's life.
class EnvironmentOverride
{
public:
    // The old state is read in the initialiser list, before the body changes the variable. m_had
    // is needed beside m_previous because an unset variable and one set to nothing both read as an
    // empty array, and the destructor must treat them differently.
    EnvironmentOverride(const char *name, const char *value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentOverride()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, perhaps after someone else had changed it.
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    // Keeps the pointer and not the text, so the name has to outlive the object; string literals
    // do.
    const char *m_name;
    bool m_had;
    QByteArray m_previous;
};

// Puts a forward proxy beside the server and session of the base fixture. The proxy's counters add
// up over a whole test, so the tests compare either differences or running totals.
class PageSessionProxyTest : public PageSessionTest
{
protected:
    void SetUp() override
    {
        // The base part comes first, as the reply for /p is scripted on a server that must already
        // be listening.
        PageSessionTest::SetUp();
        ASSERT_TRUE(proxy.isListening());
        server.setResponse("/p", ScriptedResponse::ok("through"));
    }
    // A proxy is sent the absolute form of the target, with scheme and host, and this is the line
    // it is expected to record. The server behind it still gets the path alone.
    QByteArray absoluteLine(const QByteArray &path) const
    {
        return "GET " + server.url(path) + " HTTP/1.1";
    }

    LoopbackProxy proxy;
};

// What PageSession::setProxy takes is what ProxyRotation::pick gives: nothing for the
// environment's proxy, an empty text for none, else the proxy, which then carries every
// request, also one that the environment's no_proxy names.
TEST_F(PageSessionProxyTest, TheProxyArgumentDecidesTheRoute)
{
    // Held in a variable because the table below stores constData() pointers into it; they stay
    // valid while this array lives unchanged.
    const QByteArray proxyUrl = proxy.url();
    const struct
    {
        const char *name;
        std::optional<QByteArray> proxy;
        const char *httpProxy; // the environment's, nullptr: none
        const char *noProxy;
        bool viaProxy;
    } cases[] = {
        {"the chosen proxy, though no_proxy names the server", proxyUrl, nullptr, "127.0.0.1",
            true},
        {"no proxy, though http_proxy names one", QByteArray(""), proxyUrl.constData(), nullptr,
            false},
        {"the environment's proxy", std::nullopt, proxyUrl.constData(), nullptr, true},
        {"the environment's proxy and its no_proxy", std::nullopt, proxyUrl.constData(),
            "127.0.0.1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EnvironmentOverride httpProxy("http_proxy", c.httpProxy);
        const EnvironmentOverride noProxy("no_proxy", c.noProxy);
        const EnvironmentOverride noProxyUpper("NO_PROXY", c.noProxy);
        const int forwardedBefore = proxy.forwardedRequests();
        const qsizetype requestsBefore = server.requests().size();
        PageSession fresh;
        ASSERT_TRUE(fresh.open());
        fresh.setProxy(c.proxy);
        const FetchResult r = fresh.fetch(server.url("/p"));
        EXPECT_TRUE(r.ok) << qPrintable(r.error);
        EXPECT_EQ(r.body, "through");
        EXPECT_EQ(proxy.forwardedRequests() - forwardedBefore, c.viaProxy ? 1 : 0);
        const QList<ReceivedRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), requestsBefore + 1);
        // The server always gets the origin form, whichever way the request came.
        EXPECT_EQ(requests.last().requestLine, "GET /p HTTP/1.1");
    }
    // The first and the third of the four cases go through the proxy, which makes two lines.
    EXPECT_EQ(proxy.requestLines(), QList<QByteArray>(2, absoluteLine("/p")));
}

// A worker's one session goes from site to site, and from proxy to proxy.
TEST_F(PageSessionProxyTest, OneSessionChangesItsProxyBetweenFetches)
{
    LoopbackProxy other;
    ASSERT_TRUE(other.isListening());
    // The numbers are totals since the test began, not counts for one step. The empty text in the
    // second step must clear the proxy set before it, so both totals stay at 1 and 0; the last
    // step returns to the first proxy and raises its total to 2.
    const struct
    {
        std::optional<QByteArray> proxy;
        int viaFirst;
        int viaOther;
    } steps[] = {
        {proxy.url(), 1, 0},
        {QByteArray(""), 1, 0},
        {other.url(), 1, 1},
        {proxy.url(), 2, 1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.proxy.value_or("(environment)").toStdString());
        session.setProxy(s.proxy);
        const FetchResult r = session.fetch(server.url("/p"));
        EXPECT_TRUE(r.ok) << qPrintable(r.error);
        EXPECT_EQ(proxy.forwardedRequests(), s.viaFirst);
        EXPECT_EQ(other.forwardedRequests(), s.viaOther);
    }
    EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(PageSessionProxyTest, AUserAndPasswordReachTheProxy)
{
    // The password contains @, :, / and %, which mean something in a URL. For the raw form to
    // work, the credentials must end at the last @, the user name at the first colon, and the %
    // must stand for itself. That form also comes without a scheme.
    const QByteArray password = "p@ss:w/rd%";
    proxy.requireCredentials("alice", password);
    const QByteArray at = "@127.0.0.1:" + QByteArray::number(proxy.port());
    const struct
    {
        const char *name;
        QString url;
        QString password;
        bool ok;
    } cases[] = {
        {"the password given apart", QString::fromUtf8("http://alice" + at),
            QString::fromUtf8(password), true},
        {"the password in the URL, raw", QString::fromUtf8("alice:" + password + at), {}, true},
        {"a wrong password", QString::fromUtf8("http://alice" + at), QStringLiteral("p@ss"), false},
        {"no credentials",
            QString::fromUtf8("http://127.0.0.1:" + QByteArray::number(proxy.port())), {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto url = ProxyRotation::parseUrl(c.url, c.password, &error);
        ASSERT_TRUE(url.has_value()) << error.toStdString();
        PageSession fresh;
        ASSERT_TRUE(fresh.open());
        fresh.setProxy(*url);
        const FetchResult r = fresh.fetch(server.url("/p"));
        EXPECT_EQ(r.ok, c.ok) << qPrintable(r.error);
        // The proxy's refusal is a complete HTTP reply, so it shows as status 407 with HttpStatus.
        // Wrong credentials are thereby told apart from a proxy that is down.
        EXPECT_EQ(r.status, c.ok ? 200 : 407);
        EXPECT_EQ(r.failure, c.ok ? FetchResult::Failure::None : FetchResult::Failure::HttpStatus);
    }
    EXPECT_EQ(proxy.forwardedRequests(), 2);
    // Two denials for the two failing cases: a request that was refused is not sent again.
    EXPECT_EQ(proxy.deniedRequests(), 2);
    // What the proxy needed went no further.
    for (const ReceivedRequest &request : server.requests())
        EXPECT_TRUE(request.values("Proxy-Authorization").isEmpty()) << request.raw.constData();
}

// The failures a worker counts against a proxy: nothing came back from it at all.
TEST_F(PageSessionProxyTest, AProxyThatIsDownFailsAsUnreachable)
{
    proxy.setRefusing(true);
    const QByteArray closed
        = "http://127.0.0.1:" + QByteArray::number(ScriptedHttpServer::closedPort());
    for (const QByteArray &url : {proxy.url(), closed}) {
        SCOPED_TRACE(url.toStdString());
        PageSession fresh;
        ASSERT_TRUE(fresh.open());
        fresh.setProxy(url);
        bool inTime = false;
        const FetchResult r = fetchWithin(fresh, server.url("/p"), generousBound, inTime);
        ASSERT_TRUE(inTime);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.failure, FetchResult::Failure::Unreachable) << qPrintable(r.error);
    }
    // At least one and not exactly one, since a session may try again after a failed connect.
    EXPECT_GE(proxy.refusedConnections(), 1);
    // When the proxy fails, the session must not turn to the server directly.
    EXPECT_TRUE(server.requests().isEmpty());
}

// An https page goes through a CONNECT tunnel to its server. The server here speaks no TLS, so
// the handshake does not complete; the tunnel reached it all the same.
TEST_F(PageSessionProxyTest, AnHttpsPageGoesThroughATunnel)
{
    // Without retries exactly one tunnel and one server connection can be expected below. The
    // short connect time-out keeps a handshake that gets no answer from holding up the test.
    PageSession::Options options;
    options.connectTimeoutMs = 1000;
    options.connectRetries = 0;
    PageSession tls(options);
    ASSERT_TRUE(tls.open());
    tls.setProxy(proxy.url());
    const QByteArray target = "127.0.0.1:" + QByteArray::number(server.port());
    bool inTime = false;
    const FetchResult r = fetchWithin(tls, "https://" + target + "/p", generousBound, inTime);
    ASSERT_TRUE(inTime);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(proxy.tunnels(), 1);
    // The proxy learns the host and port but not the path: /p does not appear in what it records.
    EXPECT_EQ(proxy.requestLines(), QList<QByteArray> {"CONNECT " + target + " HTTP/1.1"});
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(proxy.forwardedRequests(), 0);
}

// The tunnel itself carries bytes both ways: a plain request through it, by hand.
TEST_F(PageSessionProxyTest, TheTestProxysTunnelCarriesBytesBothWays)
{
    // The blocking waitFor calls work without an event loop. PageSession takes no part here, so a
    // broken tunnel in the helper can be told from a fault in the session.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, proxy.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    const QByteArray target = "127.0.0.1:" + QByteArray::number(server.port());
    socket.write("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n");
    QByteArray received;
    // Collects data in received until the marker is in it, and gives up after 100 waits of at most
    // 100 ms, which is about 10 s of silence. The whole buffer is searched, because a marker may
    // be split between two reads.
    const auto readUntil = [&](const QByteArray &marker) {
        for (int i = 0; i < 100 && !received.contains(marker); ++i)
            socket.waitForReadyRead(100) ? void(received += socket.readAll()) : void();
        return received.contains(marker);
    };
    ASSERT_TRUE(readUntil("\r\n\r\n"));
    EXPECT_TRUE(received.startsWith("HTTP/1.1 200 ")) << received.constData();
    // Drops the proxy's answer to CONNECT, so that the check on how received starts sees the
    // server's reply.
    received.clear();
    socket.write("GET /p HTTP/1.1\r\nHost: " + target + "\r\n\r\n");
    ASSERT_TRUE(readUntil("through")) << received.constData();
    EXPECT_TRUE(received.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(proxy.tunnels(), 1);
}

// --- body assembly ------------------------------------------------------------------------

// --- https: the emulator with a throw-away certificate -----------------------------------

class PageSessionHttpsTest : public ::testing::Test
{
protected:
    // Sets the names in the certificate, the hosts asked and the connections expected, so these
    // change together.
    static constexpr int kHosts = 12;

    // Gives s1.localhost to s12.localhost. They are different hosts to libcurl, which keeps their
    // connections apart, though one emulator on one port serves them all.
    static QStringList hostNames()
    {
        QStringList names;
        for (int i = 1; i <= kHosts; ++i)
            names << QStringLiteral("s%1.localhost").arg(i);
        return names;
    }

    void SetUp() override
    {
        ASSERT_TRUE(certificate.isValid()) << qPrintable(certificate.errorString());
        ASSERT_TRUE(emulator.isListening());
    }

    // A page of host N (1..12), a name that libcurl itself takes to 127.0.0.1.
    QByteArray url(int host, const QByteArray &site = "a.cn") const
    {
        return "https://s" + QByteArray::number(host)
            + ".localhost:" + QByteArray::number(emulator.port()) + "/?h=" + site;
    }

    // Gives the path as bytes in the file system's encoding, which is the form setCaFile takes.
    QByteArray caFile() const { return QFile::encodeName(certificate.certificatePath()); }

    // Declared before the emulator, whose TLS configuration is taken from it during construction;
    // the emulator is also destroyed first.
    ThrowawayCertificate certificate {hostNames()};
    EmulatorThread emulator {certificate.serverConfiguration()};
};

TEST_F(PageSessionHttpsTest, TheCaFileDecidesWhetherTheServerIsTrusted)
{
    using Failure = FetchResult::Failure;
    PageSession session;
    ASSERT_TRUE(session.open());
    // The order of the rows matters. The third asks the same host without the CA file right after
    // a trusted fetch, when a connection from that fetch may still be open. The fourth makes sure
    // that a file that cannot be read does not bring back the earlier trust.
    const struct
    {
        const char *name;
        QByteArray caFile;
        Failure failure;
    } cases[] = {
        {"libcurl's bundle knows nothing of it", {}, Failure::Certificate},
        {"the CA file trusts it", caFile(), Failure::None},
        // A connection made under another trust is not taken for this one.
        {"back to libcurl's bundle", {}, Failure::Certificate},
        {"a CA file that is not there", "/nonexistent/ca.pem", Failure::Certificate},
        {"the CA file again", caFile(), Failure::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        session.setCaFile(c.caFile);
        const FetchResult r = session.fetch(url(1));
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.ok, c.failure == Failure::None);
        // Read as a worker reads it: the count, or a failure that says why.
        const QueryAnswer answer
            = ServiceCatalog::readAnswer(ServiceDefinitions::builtIn().kind(13), r);
        if (r.ok) {
            // The expected count comes from the emulator for the same kind and site, so it is not
            // written down here as a number of its own.
            EXPECT_EQ(answer, QueryAnswer::value(ServiceEmulator::expectedCount(13, "a.cn")));
        } else {
            EXPECT_EQ(answer, QueryAnswer::failed(QueryAnswer::Reason::Certificate));
            EXPECT_EQ(r.status, 0);
            EXPECT_FALSE(r.error.isEmpty());
        }
    }
    // Five fetches but two requests: where the certificate is refused, the handshake ends before a
    // request is sent. A third request would mean that an untrusted case had used a connection
    // made under the CA file.
    EXPECT_EQ(emulator.totalRequests(), 2);

    // Set before the session opens, it holds from the first fetch.
    PageSession early;
    early.setCaFile(caFile());
    ASSERT_TRUE(early.open());
    EXPECT_TRUE(early.fetch(url(2)).ok);
}

// A worker asks every service host of a site in turn: its session must keep a connection to
// each, not only to the last few.
TEST_F(PageSessionHttpsTest, OneSessionKeepsAConnectionToEachOfTwelveHosts)
{
    // Declared before the session, which is given a pointer to it: the share has to outlive the
    // session.
    ConnectionShare share;
    PageSession::Options options;
    options.share = &share;
    PageSession session(options);
    session.setCaFile(caFile());
    ASSERT_TRUE(session.open());
    // The first round opens twelve connections and the other two must reuse them, which makes 36
    // requests on 12 connections. Asking in turn is the hardest order for a store that is too
    // small: by dropping the oldest it would lose just the connection needed next.
    for (int round = 0; round < 3; ++round) {
        for (int host = 1; host <= kHosts; ++host)
            ASSERT_TRUE(session.fetch(url(host)).ok) << host;
    }
    EXPECT_EQ(emulator.totalRequests(), 3 * kHosts);
    EXPECT_EQ(emulator.connectionCount(), kHosts);
    EXPECT_EQ(emulator.emulator().requestsByHost().size(), kHosts);
}

// --- the open-file limit -----------------------------------------------------------------

// With no descriptor left the socket cannot be made: that is this process's fault, told apart
// from an unreachable server, and nothing reaches the server. With one free again it fetches.
TEST_F(PageSessionTest, NoDescriptorLeftIsALocalFaultNotAnUnreachableServer)
{
    server.setResponse("/p", ScriptedResponse::ok("page"));
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Lowers the soft limit and leaves the hard one, so that the soft limit can be raised again
    // without privileges. It applies to the whole process, the test server included.
    rlimit low = saved;
    // 256 keeps the number of descriptors to fill small; std::min leaves a limit that is lower
    // still as it is.
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    // Duplicates descriptor 0 until fcntl returns -1, when no number below the limit is free. The
    // bound of 1024 lies above the lowered limit and merely keeps the loop finite.
    for (int fd; (fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0 && filler.size() < 1024;)
        filler.push_back(fd);
    // From here until the limit is restored a failed check must not leave the function, hence
    // EXPECT and not ASSERT: the later tests would inherit the low limit and the open filler. The
    // session has not fetched yet, so it has no kept connection that would spare it a new socket.
    EXPECT_TRUE(PageSession::descriptorsExhausted());
    const FetchResult starved = session.fetch(server.url("/p"));
    for (const int fd : filler)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_FALSE(starved.ok);
    EXPECT_EQ(starved.failure, FetchResult::Failure::NoDescriptors) << qPrintable(starved.error);
    EXPECT_TRUE(server.requests().isEmpty());
    // The answer follows the present state of the process; it does not remember that a fetch was
    // starved before.
    EXPECT_FALSE(PageSession::descriptorsExhausted());
    const FetchResult fed = session.fetch(server.url("/p"));
    EXPECT_TRUE(fed.ok) << qPrintable(fed.error);
    EXPECT_EQ(fed.body, "page");
}

// --- bytes on an idle kept connection --------------------------------------------------

// A kept connection on which the server said something unasked (a stray reply, a 408 before it
// closed) is not asked again: the next page is its own server's answer, over http and https.
TEST(PageSessionIdleConnection, BytesSentUnaskedNeverAnswerTheNextRequest)
{
    // This test has no fixture, so the SetUpTestSuite of PageSessionTest does not run for it and
    // the settings are repeated here.
    qputenv("no_proxy", "127.0.0.1");
    qputenv("NO_PROXY", "127.0.0.1");
    const ThrowawayCertificate certificate;
    ASSERT_TRUE(certificate.isValid()) << qPrintable(certificate.errorString());
    // A complete and valid reply whose body has the form and length of the real one. A session
    // that took it for the answer would report success with a wrong count, which is why the bodies
    // are compared exactly.
    const QByteArray stray = "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\ncount 777777";
    const struct
    {
        const char *name;
        QByteArray unasked;
        bool closeAfter;
        bool otherHostBetween; // a page of another server between the two
        int connections; // the second page came on the first connection only when it is clean
    } cases[] = {
        {"nothing unasked: the connection is kept", {}, false, false, 1},
        {"nothing unasked, another host between", {}, false, true, 1},
        {"a stray reply 0.3 s after the real one", stray, false, false, 2},
        {"a stray reply, another host between", stray, false, true, 2},
        {"a 408 on the idle connection, then its close",
            "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", true,
            false, 2},
    };
    for (const bool tls : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(tls ? "https: " : "http: ") + c.name);
            // Optional, so that the servers can be built in place with or without the certificate.
            // They are new in each pass, so requests and connections are counted from the start
            // again.
            std::optional<ScriptedHttpServer> server;
            std::optional<ScriptedHttpServer> other;
            if (tls) {
                server.emplace(certificate);
                other.emplace(certificate);
            } else {
                server.emplace();
                other.emplace();
            }
            ASSERT_TRUE(server->isListening());
            ASSERT_TRUE(other->isListening());
            other->setResponse("/other", ScriptedResponse::ok("other"));
            // The real answer goes out first and the unasked bytes 300 ms later, when the session
            // has normally finished the first page and set the connection aside.
            ScriptedResponse first = ScriptedResponse::ok("count 120841");
            first.unasked = c.unasked;
            first.unaskedDelayMs = 300;
            first.closeAfterUnasked = c.closeAfter;
            server->setResponse("/first", first);
            server->setResponse("/second", ScriptedResponse::ok("count 120842"));

            PageSession session;
            ASSERT_TRUE(session.open());
            session.setCaFile(QFile::encodeName(certificate.certificatePath()));
            const FetchResult one = session.fetch(server->url("/first"));
            ASSERT_TRUE(one.ok) << qPrintable(one.error);
            EXPECT_EQ(one.body, "count 120841");
            // Without this wait the second fetch could overtake the unasked bytes, and the result
            // would depend on timing.
            if (!c.unasked.isEmpty()) {
                ASSERT_TRUE(server->waitForUnaskedSent(1, 5000));
            }
            // After this fetch the connection in question is no longer the one used last, so the
            // session must notice stray bytes on an older kept connection as well.
            if (c.otherHostBetween) {
                EXPECT_EQ(session.fetch(other->url("/other")).body, "other");
            }

            // On a connection with unasked bytes the session has to give it up and send the
            // request on a new one, with no error for the caller. The list of requests below shows
            // that /second was sent once, and on which connection.
            const FetchResult two = session.fetch(server->url("/second"));
            EXPECT_TRUE(two.ok) << qPrintable(two.error);
            EXPECT_EQ(two.status, 200);
            EXPECT_EQ(two.body, "count 120842");
            const QList<ReceivedRequest> requests = server->requests();
            ASSERT_EQ(requests.size(), 2) << "the second request reached the server";
            EXPECT_EQ(requests[1].target, "/second");
            EXPECT_EQ(requests[1].connection, c.connections);
        }
    }
}

// Assembly works in pieces of at most 4094 bytes that end early at a LF, and several rows are
// built around that length. The same table is run through assembleBody in one go and through
// BodyAssembler in steps, which must agree.
TEST(PageSessionText, AssembleBody)
{
    const QByteArray x4093(4093, 'x');
    const QByteArray x4094(4094, 'x');
    const QByteArray line10k = longLine(10000);
    // In the row "NUL ends its piece only", 10 a, the NUL and 4083 b make exactly 4094 bytes. What
    // follows the NUL in that piece is lost, but "ccc" begins a new piece and is kept. In the last
    // row the NUL opens the second piece, so "yy" and its LF go and "z" follows directly on the
    // 4094 x.
    const struct
    {
        const char *name;
        QByteArray raw;
        QByteArray text;
    } cases[] = {
        {"empty", {}, {}},
        {"no line end", "abc", "abc"},
        {"bare LF", "a\nb\n\n", "a\r\nb\r\n\r\n"},
        {"CRLF kept", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"bare CR kept", "a\rb\n", "a\rb\r\n"},
        {"CR ends a 4094-byte piece", x4093 + "\r\nz", x4093 + "\r\nz"},
        {"LF after a full piece", x4094 + "\nz", x4094 + "\r\nz"},
        {"CRLF after a full piece", x4094 + "\r\nz", x4094 + "\r\nz"},
        {"10000-byte line joined", line10k + "\n", line10k + "\r\n"},
        {"NUL drops the rest of its line", QByteArray("ab\0cd\nef\n", 9), "abef\r\n"},
        {"NUL first in a line", QByteArray("\0\nz\n", 4), "z\r\n"},
        {"NUL ends its piece only",
            QByteArray(10, 'a') + QByteArray(1, '\0') + QByteArray(4083, 'b') + "ccc\n",
            QByteArray(10, 'a') + "ccc\r\n"},
        {"NUL starts the next piece", x4094 + QByteArray("\0yy\nz", 5), x4094 + "z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageSession::assembleBody(c.raw), c.text);
        // Streaming gives the same text however the body is split.
        for (const qsizetype step : {1, 7, 4094, 4095}) {
            // Step 1 tears apart everything that can be torn, 7 falls at changing places, 4094
            // matches the piece length, and 4095 lets feeds and pieces drift apart. For the empty
            // body nothing is fed at all, and text() must still be empty.
            BodyAssembler assembler;
            for (qsizetype at = 0; at < c.raw.size(); at += step)
                assembler.feed(c.raw.mid(at, step));
            EXPECT_EQ(assembler.text(), c.text) << "step " << step;
        }
    }
}

} // namespace

namespace {

// An API's request: its method and its own header lines go out with it, an error reply's body
// is kept when asked for, and the next plain fetch on the session is a plain GET again.
TEST_F(PageSessionTest, ARequestCarriesItsMethodAndHeadersOnlyForItself)
{
    server.setResponse(
        "/api", ScriptedResponse::withStatus(401, R"({"error": "Invalid API Key"})"));
    server.setResponse("/page", ScriptedResponse::ok("plain"));
    FetchRequest request;
    request.url = server.url("/api");
    request.method = "POST";
    request.headers = {"X-Key: k-123", "Content-Type: application/json"};
    request.body = R"({"q": "a.example"})";
    // Without this flag the body of the 401 is dropped, as the third fetch shows with the same
    // request and the flag off.
    request.keepErrorBody = true;
    FetchResult r = session.fetch(request);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.body, QByteArray(R"({"error": "Invalid API Key"})"));
    // Options set on a libcurl handle stay until they are changed, so the method, header lines and
    // body of the POST must be undone before this fetch. The GET without X-Key and Content-Length
    // checked below proves it.
    r = session.fetch(server.url("/page"));
    EXPECT_TRUE(r.ok);
    request.keepErrorBody = false;
    EXPECT_TRUE(session.fetch(request).body.isEmpty());

    const QList<ReceivedRequest> received = server.requests();
    ASSERT_EQ(received.size(), 3);
    EXPECT_TRUE(received[0].requestLine.startsWith("POST /api "))
        << received[0].requestLine.constData();
    EXPECT_EQ(received[0].values("X-Key"), QList<QByteArray> {"k-123"});
    // The JSON body is 18 bytes long, 11 of them the quoted "a.example".
    EXPECT_EQ(received[0].values("Content-Length"), QList<QByteArray> {"18"});
    // The session's own headers still go out beside those of the request.
    EXPECT_FALSE(received[0].values("User-Agent").isEmpty());
    EXPECT_TRUE(received[1].requestLine.startsWith("GET /page "))
        << received[1].requestLine.constData();
    EXPECT_TRUE(received[1].values("X-Key").isEmpty());
    EXPECT_TRUE(received[1].values("Content-Length").isEmpty());
}

} // namespace
