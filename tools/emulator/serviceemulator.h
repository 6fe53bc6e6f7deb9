#pragma once

#include "emulatoroptions.h"
#include "emulatorreply.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>

#include <array>
#include <cstdint>

class QSslConfiguration;
class QSslSocket;
class QTcpServer;
struct HttpRequest;

// refscope's search-service emulator: one HTTP/1.1 server on 127.0.0.1 that answers the
// request of every query kind, as the client builds it, with a page in the shape its markers
// expect. Every host of the client points at the one address; requests are told apart by path.
//
// Routes (the request target starts with):
//   /search?hl=zh-CN ... &q=link%3A<site>          kind 1   (Google, links)
//   /s?wd=domain%3A<site>                           kind 2   (Baidu, domain)
//   /search?bwm=i ... &p=<site>                     kind 3   (Yahoo China sitemap)
//   /web?query=<site>                               kind 4   (Sogou)
//   /search;_ylt=<token>?p=domain%3A<site>&fr2=...  kind 5   (Yahoo)
//   /tbr?client=navclient-auto ... &q=info:<site>&ch=<checksum>   kind 6 (page rank)
//   /s?wd=<site>                                    kind 7   (Baidu)
//   /ns?word=<site>                                 kind 8   (Baidu news)
//   /news?query=<site>                              kind 10  (Sogou news)
//   /n.q?w=<site>                                   kind 11  (Soso news)
//   /s?q=<site>+site%3A<domain>                     kind 12  (Yahoo China news)
//   /?h=<site>                                      kind 13  (Chinaz outbound links)
//   /web?query=link:<site>, /?word=<site>           a plain page (opened in a browser)
//   /api/v1.0/getPageRank?..., /customsearch/v1?... the two APIs (ApiReply), counted as kinds
//                                                   6 and 1
//   anything else                                   404
//
// The site: one leading and one trailing "%22" dropped, every %XX decoded (%2E, %26, GBK
// bytes ...), ASCII letters lower-cased; for kind 12 the last "+site%3A<domain>" is dropped
// first, for kind 5 everything from the last "&fr2=".
//
// Counts: count(kind, site) = (FNV-1a-32(site) + kind * 7919) mod 2^32 mod 2000000, written
// as each service does ("找到约 1,234 条结果", "百度为您找到相关结果约1,234个<", Chinaz without
// separators ...). Page rank: rank(site) = FNV-1a-32(site) mod 11.
//
// Encoding: kinds 4, 5, 10, 11 and the browser pages GBK; kinds 3, 8, 12, 13 UTF-8; kinds 1,
// 2, 7 GBK when the site has an even number of bytes, UTF-8 when odd (so both probe paths of
// the client run).
//
// Page rank: "Rank_1:1:<rank>\n" when "ch" equals PageRank::pageRankChecksum of q after
// "info:" (as received, %-decoded); 403 when the checksum is wrong or missing.
//
// Faults, for every request (switches of refscope-emulator and EmulatorOptions):
//   --status N     every reply has status N (403, 500)
//   --redirect     every request first gets a 302 to the same target plus "&emuhop=1"
//   --latency MS   every reply is held back MS milliseconds
//   --no-markers   pages without count markers, page-rank replies without "Rank_1:1:"
//   --layout NAME  the queries of one service answered in a layout its real pages had
//                  (LayoutPage: "google-en-2020", "sogou-antispider-2020", ...), status 200;
//                  the other kinds, and every fault above, as without it
// and per site, so one emulator serves mixed cases; the site text contains:
//   "fail403" / "fail500"  that status          "redirect"  a 302 first
//   "fail429"              429 with Retry-After: 30
//   "nomarker"             a page without markers  "slow"   the reply waits 6 s (beyond the
//                                                            client's 5 s stall limit)
//   "noresult"             the kind's no-result text (a true 0)
//   "blockpage"            the kind's verification page (its first block marker), status 200
//   "captcha"              a 302 to the kind's first verification path (kinds that have one)
//   "unterminated"         the start marker and digits, then the page ends
//   "hugecount"            the count 99,999,999,999 (more than 32 bits)
//   "newlayout"            the count only as <span class="count-v2">N</span> (a redesign the
//                          built-in markers do not know)
// Requests to a verification path of any kind get a plain verification page.
// Precedence: the status switch, then fail403/fail500/fail429, then the redirects, then the
// page.
// Delays (latency, slow) add up and apply to every reply, the 302 included.
//
// https: serveTls() before listen() makes the same server speak TLS only (QSslServer); a
// connection is served, and counted, once its handshake is done, and one whose handshake
// fails (a client that does not trust the certificate) is counted apart. Redirects then point
// at https.
//
// Statistics: requestCount(kind) counts the requests routed to a kind that got their answer
// (a 302 leg is not counted; kind 0 counts browser pages); the request log keeps the first
// kMaxLogLines request lines; open connections and held replies are counted now and at their
// peak. Options and statistics are guarded, so another thread may set and read them while the
// server runs on its own.
class ServiceEmulator : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSlowDelayMs = 6000;
    static constexpr int kMaxCount = 2000000;
    static constexpr qint64 kHugeCount = 99999999999;
    static constexpr qsizetype kMaxLogLines = 200000;

    explicit ServiceEmulator(QObject *parent = nullptr);
    ~ServiceEmulator() override;

    // From the next listen on, TLS with this certificate and key, and no plain http. Call
    // before listen(), on the thread the object lives in.
    void serveTls(const QSslConfiguration &configuration);
    bool isTls() const { return m_tls; }
    // Listens on 127.0.0.1; port 0 picks a free one. Call on the thread the object lives in.
    bool listen(quint16 port = 0);
    // Stops listening and drops every open connection.
    void close();
    quint16 port() const;
    QString errorString() const;

    void setOptions(const EmulatorOptions &options);
    EmulatorOptions options() const;
    void setStatusOverride(int status);
    void setRedirectAll(bool on);
    void setLatencyMs(int ms);
    void setNoMarkers(bool on);
    void setLayout(const QByteArray &name);

    int requestCount(int kind) const;
    int totalRequests() const;
    // Requests by the Host header they named ("s1.localhost:8443").
    QHash<QByteArray, int> requestsByHost() const;
    // Connections accepted so far, those open now, and the most open at once.
    int connectionCount() const;
    // https: connections that ended before their TLS handshake was done.
    int failedHandshakes() const;
    int openConnections() const;
    int peakOpenConnections() const;
    // Replies waiting out a delay now, and the most at once. A client that sends one request at
    // a time has at most one, so this counts the clients being served at once.
    int heldReplies() const;
    int peakHeldReplies() const;
    QList<QByteArray> requestLog() const;
    void resetStatistics();

    static uint32_t fnv1a(const QByteArray &bytes);
    // The count every page of the kind shows for the site (lower-cased here as well).
    static qint64 expectedCount(int kind, const QByteArray &site);
    // 0 to 10.
    static int expectedRank(const QByteArray &site);

    // The reply to one request. Called by the connections on the server's thread.
    EmulatorReply respond(const HttpRequest &request);
    void connectionClosed();
    void replyHeld();
    void replyReleased();

private:
    void onNewConnection();
    void onHandshakeStarted(QSslSocket *socket);
    QByteArray scheme() const;

    QTcpServer *m_server;
    bool m_tls = false;
    // https: sockets in their handshake (the server's thread only).
    QSet<QObject *> m_handshaking;
    mutable QMutex m_mutex;
    EmulatorOptions m_options;
    std::array<int, 14> m_requestCounts {};
    int m_totalRequests = 0;
    QHash<QByteArray, int> m_requestsByHost;
    int m_connections = 0;
    int m_failedHandshakes = 0;
    int m_openConnections = 0;
    int m_peakOpenConnections = 0;
    int m_heldReplies = 0;
    int m_peakHeldReplies = 0;
    QList<QByteArray> m_log;
};
