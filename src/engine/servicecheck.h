#pragma once

#include "core/fileproblem.h"
#include "core/queryanswer.h"
#include "core/querykindset.h"
#include "core/secretsfile.h"
#include "engine/pagesession.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class ServiceDefinitions;
struct ServiceHosts;

// Asks every chosen kind once for a well-known site, to see whether its definition still reads
// its service: a count, a true zero, a refusal, retired (not asked), or a failure; for a page
// that is not recognised the page itself, so the definition can be fixed. Blocks; runs on any
// thread, abort() from another.
class ServiceCheck
{
public:
    // A site every service knows.
    static constexpr const char *kSite = "wikipedia.org";

    struct Line
    {
        int kind = 0;
        QString title;
        QString service;
        QueryAnswer answer;
        QByteArray page; // the reply, when it was not recognised
        QString retiredReason; // of a retired kind, as its definition says it
    };

    ServiceCheck(std::shared_ptr<const ServiceDefinitions> definitions,
        std::shared_ptr<const ServiceHosts> hosts, std::shared_ptr<const SecretValues> secrets);

    // From now on: the proxy of every request (PageSession::setProxy), the CA file.
    void setProxy(const std::optional<QByteArray> &proxy) { m_proxy = proxy; }
    void setCaFile(const QByteArray &path) { m_caFile = path; }

    // One line per kind of the set (bit k: kind k), in the fixed order; the lines done so far
    // when aborted.
    std::vector<Line> run(QueryKindSet kinds);
    void abort();

    // True when every kind that was asked read a count (a true zero included).
    static bool allRead(const std::vector<Line> &lines);
    // "unrecognised-KIND.html" in the folder; the page written there, its path returned; empty
    // with the reason when it cannot be written.
    static QString savePage(const QString &folder, const Line &line, FileProblem *problem);

private:
    std::shared_ptr<const ServiceDefinitions> m_definitions;
    std::shared_ptr<const ServiceHosts> m_hosts;
    std::shared_ptr<const SecretValues> m_secrets;
    std::optional<QByteArray> m_proxy;
    QByteArray m_caFile;
    PageSession m_session;
    std::atomic<bool> m_aborted {false};
};
