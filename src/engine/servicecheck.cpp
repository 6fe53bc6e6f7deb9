/*
 * Puts the chosen query kinds to their services one after another over a single page session and
 * makes a report line of each. ServiceCatalog builds the request from the definition, hosts and
 * secrets, the session fetches it, and ServiceCatalog reads the reply as an answer. Retired kinds
 * and kinds whose secret is not set get their line without a fetch. abort() sets the flag the loop
 * tests and stops the session too, so it reaches both a running fetch and the kinds still to come.
 */
#include "engine/servicecheck.h"

#include "core/querykind.h"
#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"

#include <QDir>
#include <QSaveFile>

// Null secrets become an empty set because run() dereferences them; definitions and hosts are
// dereferenced as they are and must not be null.
ServiceCheck::ServiceCheck(std::shared_ptr<const ServiceDefinitions> definitions,
    std::shared_ptr<const ServiceHosts> hosts, std::shared_ptr<const SecretValues> secrets)
    : m_definitions(std::move(definitions))
    , m_hosts(std::move(hosts))
    , m_secrets(secrets ? std::move(secrets) : std::make_shared<const SecretValues>())
{ }

std::vector<ServiceCheck::Line> ServiceCheck::run(QueryKindSet kinds)
{
    std::vector<Line> lines;
    if (!m_session.open())
        return lines;
    m_session.setProxy(m_proxy);
    m_session.setCaFile(m_caFile);
    for (const int kind : kinds) {
        if (m_aborted)
            break;
        const ServiceDefinition &def = m_definitions->kind(kind);
        Line line {kind, def.title, def.service, QueryAnswer::value(0), {}, {}};
        QString missing;
        const auto request
            = ServiceCatalog::requestOf(def, kSite, false, *m_hosts, *m_secrets, &missing);
        // A kind that asks nothing has no count to check, wherever its host points.
        if (ServiceCatalog::isRetiredAt(def, *m_hosts)
            || def.reader == ServiceDefinition::Reader::None) {
            line.answer = QueryAnswer::retired();
            line.retiredReason = def.retiredReason;
        } else if (!request) {
            line.answer = QueryAnswer::failed(QueryAnswer::Reason::MissingKey);
        } else if (!request->url.isEmpty()) {
            m_session.setClientHeaders(def.userAgent, def.acceptLanguage);
            const FetchResult fetched = m_session.fetch(*request);
            // The kind whose fetch was cut short gets no line, so an abort does not show up as a
            // failure of the service.
            if (fetched.failure == FetchResult::Failure::Aborted)
                break;
            line.answer = ServiceCatalog::readAnswer(def, fetched);
            if (line.answer.reason == QueryAnswer::Reason::PageNotRecognised)
                line.page = fetched.body;
        }
        lines.push_back(line);
    }
    m_session.close();
    return lines;
}

void ServiceCheck::abort()
{
    m_aborted = true;
    m_session.abort();
}

bool ServiceCheck::allRead(const std::vector<Line> &lines)
{
    // An empty list gives true.
    return std::all_of(lines.begin(), lines.end(), [](const Line &l) {
        return l.answer.isCount() || l.answer.outcome == QueryAnswer::Outcome::Retired;
    });
}

QString ServiceCheck::savePage(const QString &folder, const Line &line, FileProblem *problem)
{
    const QString path
        = QDir(folder).filePath(QStringLiteral("unrecognised-%1.html").arg(line.kind));
    QSaveFile file(path);
    // QSaveFile puts the file in place at commit(), so a failed or short write leaves an earlier
    // page of that name as it was.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)
        || file.write(line.page) != line.page.size() || !file.commit()) {
        // Qt's text: the error number is gone by the time the save has failed.
        *problem = FileProblem::cannotWrite(path, 0, file.errorString());
        return {};
    }
    return path;
}
