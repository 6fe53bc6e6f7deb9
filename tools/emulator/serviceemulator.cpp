/*
 * Answers HTTP requests on the loopback address as the search services would and keeps statistics
 * about them. Accepted sockets are wrapped in child connection objects, and respond() turns each
 * request into a reply by parsing its target, trying the overrides and fault words in a fixed
 * order and building a page last. Options and counters share one mutex, so they can be changed and
 * read while requests are being answered. For https, serveTls() must be called before listen(),
 * because it replaces the server object.
 */
#include "serviceemulator.h"

#include "apireply.h"
#include "emulatorconnection.h"
#include "httprequestreader.h"
#include "layoutpage.h"
#include "requestroute.h"
#include "resultpage.h"

#include "core/textutil.h"
#include "engine/pagerank.h"
#include "engine/servicedefinitions.h"

#include <QMutexLocker>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Compares with the block paths of all kinds, not only the one being asked, since a redirected
// request no longer says which kind it came from.
bool isVerificationPath(const QByteArray &target)
{
    for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k) {
        for (const QByteArray &p : ServiceDefinitions::builtIn().kind(k).blockPaths) {
            if (target.startsWith(p))
                return true;
        }
    }
    return false;
}

EmulatorReply statusReply(int status)
{
    EmulatorReply reply;
    reply.status = status;
    reply.contentType = QByteArrayLiteral("text/html");
    reply.body = QByteArrayLiteral("<html><body><h1>") + QByteArray::number(status)
        + QByteArrayLiteral("</h1></body></html>\n");
    return reply;
}

void sizeQueues(QTcpServer *server)
{
    // A batch opens one connection per worker at once; the default of 30 would stall them.
    server->setMaxPendingConnections(4096);
    // This is the system's queue of connections not yet accepted. It takes effect when listening
    // starts, so it is set while the server is still being prepared.
    server->setListenBacklogSize(1024);
}

} // namespace

ServiceEmulator::ServiceEmulator(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    sizeQueues(m_server);
    connect(m_server, &QTcpServer::newConnection, this, &ServiceEmulator::onNewConnection);
}

ServiceEmulator::~ServiceEmulator()
{
    // Connections report to this object when they go, so they must go first.
    close();
}

void ServiceEmulator::serveTls(const QSslConfiguration &configuration)
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    sizeQueues(server);
    // newConnection comes before the handshake; a socket is ready only once it is done.
    connect(
        server, &QSslServer::pendingConnectionAvailable, this, &ServiceEmulator::onNewConnection);
    connect(server, &QSslServer::startedEncryptionHandshake, this,
        &ServiceEmulator::onHandshakeStarted);
    // The old server goes with its signal connections and any port it held; the new one is not
    // listening yet.
    delete m_server;
    m_server = server;
    m_tls = true;
}

bool ServiceEmulator::listen(quint16 port)
{
    // Bound to the loopback address only, so other machines cannot connect. Port 0 picks a free
    // port, which port() then returns.
    return m_server->listen(QHostAddress::LocalHost, port);
}

void ServiceEmulator::close()
{
    // Listening stops first so that no new connection arrives while the present ones are deleted.
    // findChildren returns a list of its own, so the deletions do not disturb the loop.
    m_server->close();
    const QList<EmulatorConnection *> connections
        = findChildren<EmulatorConnection *>(Qt::FindDirectChildrenOnly);
    for (EmulatorConnection *c : connections)
        delete c;
}

quint16 ServiceEmulator::port() const
{
    return m_server->serverPort();
}

QString ServiceEmulator::errorString() const
{
    return m_server->errorString();
}

void ServiceEmulator::setOptions(const EmulatorOptions &options)
{
    QMutexLocker lock(&m_mutex);
    m_options = options;
}

EmulatorOptions ServiceEmulator::options() const
{
    QMutexLocker lock(&m_mutex);
    return m_options;
}

void ServiceEmulator::setStatusOverride(int status)
{
    QMutexLocker lock(&m_mutex);
    m_options.status = status;
}

void ServiceEmulator::setRedirectAll(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_options.redirect = on;
}

void ServiceEmulator::setLatencyMs(int ms)
{
    QMutexLocker lock(&m_mutex);
    // A negative delay is raised to 0 here, whereas setOptions() takes the struct as it is given.
    m_options.latencyMs = qMax(0, ms);
}

void ServiceEmulator::setNoMarkers(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_options.noMarkers = on;
}

void ServiceEmulator::setLayout(const QByteArray &name)
{
    QMutexLocker lock(&m_mutex);
    m_options.layout = name;
}

int ServiceEmulator::requestCount(int kind) const
{
    QMutexLocker lock(&m_mutex);
    // A kind outside the table gives 0 instead of reading past it. Index 0 holds the browser
    // pages, whose route keeps kind 0.
    return kind >= 0 && kind < int(m_requestCounts.size()) ? m_requestCounts[size_t(kind)] : 0;
}

int ServiceEmulator::totalRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_totalRequests;
}

QHash<QByteArray, int> ServiceEmulator::requestsByHost() const
{
    QMutexLocker lock(&m_mutex);
    return m_requestsByHost;
}

int ServiceEmulator::connectionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

int ServiceEmulator::failedHandshakes() const
{
    QMutexLocker lock(&m_mutex);
    return m_failedHandshakes;
}

int ServiceEmulator::openConnections() const
{
    QMutexLocker lock(&m_mutex);
    return m_openConnections;
}

int ServiceEmulator::peakOpenConnections() const
{
    QMutexLocker lock(&m_mutex);
    return m_peakOpenConnections;
}

int ServiceEmulator::heldReplies() const
{
    QMutexLocker lock(&m_mutex);
    return m_heldReplies;
}

int ServiceEmulator::peakHeldReplies() const
{
    QMutexLocker lock(&m_mutex);
    return m_peakHeldReplies;
}

QList<QByteArray> ServiceEmulator::requestLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

void ServiceEmulator::resetStatistics()
{
    QMutexLocker lock(&m_mutex);
    m_requestCounts.fill(0);
    m_totalRequests = 0;
    m_requestsByHost.clear();
    m_connections = 0;
    m_failedHandshakes = 0;
    // Open connections and held replies are current levels that will still be counted down, so
    // they are kept; zeroing them would later make them negative. The peaks restart from those
    // levels.
    m_peakOpenConnections = m_openConnections;
    m_peakHeldReplies = m_heldReplies;
    m_log.clear();
}

uint32_t ServiceEmulator::fnv1a(const QByteArray &bytes)
{
    uint32_t h = 2166136261u;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte above 0x7F would be sign-extended and
        // change the upper bits of the hash too. The multiplication is meant to wrap at 32 bits.
        // An empty text gives the start value, and "a" gives 3826002220.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

qint64 ServiceEmulator::expectedCount(int kind, const QByteArray &site)
{
    if (site.contains("hugecount"))
        return kHugeCount;
    // The kind shifts the hash, so one site has a different count for each kind. With the modulus
    // of 2000000 from the help text, "a" and kind 1 give 3826002220 + 7919 = 3826010139, which
    // leaves 10139.
    const uint32_t h = fnv1a(TextUtil::lowerAscii(site)) + static_cast<uint32_t>(kind) * 7919u;
    return static_cast<int>(h % uint32_t(kMaxCount));
}

int ServiceEmulator::expectedRank(const QByteArray &site)
{
    // The result lies in 0 to 10; "a" hashes to 3826002220 and gets rank 7.
    return static_cast<int>(fnv1a(TextUtil::lowerAscii(site)) % 11u);
}

EmulatorReply ServiceEmulator::respond(const HttpRequest &request)
{
    const RequestRoute route = RequestRoute::parse(request.target);
    EmulatorOptions options;
    {
        // The options are copied once, so a change made meanwhile cannot mix two settings in one
        // reply. The lock ends with this block because finish() takes it again. A full log stops
        // growing, while the counters go on.
        QMutexLocker lock(&m_mutex);
        options = m_options;
        ++m_totalRequests;
        ++m_requestsByHost[request.host];
        if (m_log.size() < kMaxLogLines)
            m_log.append(request.requestLine);
    }

    const QByteArray &site = route.site;
    // The two delays add up: a latency of 500 and a site with "slow" wait kSlowDelayMs + 500.
    // Error replies are held back as well.
    const int delayMs = options.latencyMs + (site.contains("slow") ? kSlowDelayMs : 0);
    auto finish = [&](EmulatorReply reply, bool counted) {
        reply.delayMs = delayMs;
        // An unknown target has kind 0, like a browser page, so without the type test it would be
        // counted as one when a status override answers it.
        if (counted && route.type != RequestRoute::Type::Unknown) {
            QMutexLocker lock(&m_mutex);
            ++m_requestCounts[size_t(route.kind)];
        }
        return reply;
    };

    // Comes first, so the override also answers API requests, verification paths and unknown
    // targets.
    if (options.status != 0)
        return finish(statusReply(options.status), true);
    // Asked before the unknown-target check below, because the API targets need not match any
    // route. The API reply brings its own kind for the counter.
    if (const auto api = ApiReply::respond(request)) {
        QMutexLocker lock(&m_mutex);
        ++m_requestCounts[size_t(api->kind)];
        EmulatorReply reply = api->reply;
        reply.delayMs = delayMs;
        return reply;
    }
    if (isVerificationPath(request.target)) {
        EmulatorReply reply;
        reply.contentType = ResultPage::contentType(true);
        reply.body = ResultPage::verificationPage();
        // Not counted, as the query that was redirected here has already been counted by the
        // captcha branch.
        return finish(reply, false);
    }
    if (route.type == RequestRoute::Type::Unknown)
        return finish(statusReply(404), false);
    if (site.contains("fail403"))
        return finish(statusReply(403), true);
    if (site.contains("fail500"))
        return finish(statusReply(500), true);
    if (site.contains("fail429")) {
        EmulatorReply reply = statusReply(429);
        reply.retryAfter = QByteArrayLiteral("30");
        return finish(reply, true);
    }
    const QList<QByteArray> &blockPaths = ServiceDefinitions::builtIn().kind(route.kind).blockPaths;
    if (site.contains("captcha") && !blockPaths.isEmpty()) {
        EmulatorReply reply = statusReply(302);
        // Starts with one of the block paths, so the request that follows is recognised by
        // isVerificationPath(). A kind without block paths skips this branch and gets its usual
        // page.
        const QByteArray target = blockPaths.first() + QByteArrayLiteral("index?continue=1");
        // Without a Host header there is nothing to build a full address from, so only the path is
        // sent.
        reply.location = request.host.isEmpty() ? target : scheme() + request.host + target;
        return finish(reply, true);
    }
    // The marker put on the target makes the second request arrive with redirected set, which ends
    // the loop after one hop. The first is not counted for its kind, so a redirected query counts
    // once there but twice in the total.
    if ((options.redirect || site.contains("redirect")) && !route.redirected) {
        EmulatorReply reply = statusReply(302);
        const QByteArray target = request.target + RequestRoute::kRedirectMarker;
        reply.location = request.host.isEmpty() ? target : scheme() + request.host + target;
        return finish(reply, false);
    }

    const bool markers = !options.noMarkers && !site.contains("nomarker");
    EmulatorReply reply;
    if (route.type == RequestRoute::Type::BrowserPage) {
        reply.contentType = ResultPage::contentType(false);
        reply.body = ResultPage::browserPage(site);
        return finish(reply, true);
    }
    if (route.kind == 6) {
        // The checksum is compared with one computed from the text in its original case. A missing
        // "ch", a missing "info:" or a wrong value all give 403, and the request still counts.
        if (!route.hasChecksum || !route.hasInfoPrefix
            || route.checksum != PageRank::pageRankChecksum(route.rankText))
            return finish(statusReply(403), true);
        reply.contentType = QByteArrayLiteral("text/plain");
        reply.body = markers
            ? QByteArrayLiteral("Rank_1:1:") + QByteArray::number(expectedRank(site)) + '\n'
            : QByteArrayLiteral("No rank\n");
        return finish(reply, true);
    }
    if (!options.layout.isEmpty()) {
        const auto page
            = LayoutPage::build(options.layout, route.kind, site, expectedCount(route.kind, site));
        // A layout of another service gives no page, and the query falls through to the usual one.
        // Where the layout applies it wins over the shape words and noMarkers.
        if (page) {
            reply.contentType = ResultPage::contentType(page->utf8);
            reply.body = page->body;
            return finish(reply, true);
        }
    }
    using Shape = ResultPage::Shape;
    // The first match decides, so a site with both "nomarker" and "noresult" gets the page without
    // markers.
    const Shape shape = !markers        ? Shape::NoMarkers
        : site.contains("noresult")     ? Shape::NoResult
        : site.contains("blockpage")    ? Shape::Verification
        : site.contains("unterminated") ? Shape::Unterminated
        : site.contains("newlayout")    ? Shape::NewLayout
                                        : Shape::Count;
    reply.contentType = ResultPage::contentType(ResultPage::isUtf8(route.kind, site));
    reply.body = ResultPage::build(route.kind, site, expectedCount(route.kind, site), shape);
    return finish(reply, true);
}

void ServiceEmulator::connectionClosed()
{
    QMutexLocker lock(&m_mutex);
    --m_openConnections;
}

void ServiceEmulator::replyHeld()
{
    QMutexLocker lock(&m_mutex);
    // Incremented before the comparison, so the peak includes the reply now being held.
    m_peakHeldReplies = qMax(m_peakHeldReplies, ++m_heldReplies);
}

void ServiceEmulator::replyReleased()
{
    QMutexLocker lock(&m_mutex);
    --m_heldReplies;
}

void ServiceEmulator::onNewConnection()
{
    // Takes every socket that is ready, since more than one may be waiting when the signal is
    // handled; a null pointer ends the loop.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Leaving the set marks the handshake as done, so a later disconnect is not taken for a
        // failure. For plain connections the set is empty and this does nothing.
        m_handshaking.remove(socket);
        {
            QMutexLocker lock(&m_mutex);
            ++m_connections;
            ++m_openConnections;
            m_peakOpenConnections = qMax(m_peakOpenConnections, m_openConnections);
        }
        new EmulatorConnection(socket, this);
    }
}

void ServiceEmulator::onHandshakeStarted(QSslSocket *socket)
{
    m_handshaking.insert(socket);
    // A socket that goes, or is deleted, while still in the set failed its handshake; one that
    // was handed over has left the set.
    const auto failed = [this, socket] {
        // Both signals below can fire for one socket; the first removes it and the second finds
        // nothing, so a failure counts once. The pointer serves only as a key here, as the socket
        // may already be in destruction.
        if (!m_handshaking.remove(socket))
            return;
        QMutexLocker lock(&m_mutex);
        ++m_failedHandshakes;
    };
    connect(socket, &QAbstractSocket::disconnected, this, failed);
    connect(socket, &QObject::destroyed, this, failed);
}

QByteArray ServiceEmulator::scheme() const
{
    // Redirects must keep the client on the protocol the server speaks.
    return m_tls ? QByteArrayLiteral("https://") : QByteArrayLiteral("http://");
}
