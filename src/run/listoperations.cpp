/*
 * Carries out the list-wide commands by passing the model and settings it refers to on to the
 * importer, cleaner, exporter and service catalogue. A load is either one call or
 * startLoadSiteList(), the job's run and then finishLoadSiteList(); both ways leave their outcome
 * in m_lastLoad. The exports report through noteWritten(), and the folder it remembers is where
 * proposedPath() looks first.
 */
#include "run/listoperations.h"

#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"
#include "run/runsettings.h"
#include "run/siteimportjob.h"
#include "table/listcleaner.h"
#include "table/listexporter.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QDir>
#include <QFileInfo>

ListOperations::ListOperations(ResultModel &model, RunSettings &settings)
    : m_model(model)
    , m_settings(settings)
    , m_hosts(std::make_shared<const ServiceHosts>(ServiceHosts::defaults()))
    , m_definitions(std::make_shared<const ServiceDefinitions>(ServiceDefinitions::builtIn()))
{ }

const LoadOutcome &ListOperations::loadSiteList()
{
    const QString path = m_settings.urlFilePath;
    // Reset first, so that a load that never reaches the importer does not show the previous
    // outcome.
    m_lastLoad = {};
    if (QFileInfo(path).isFile())
        m_lastLoad = SiteListImporter::loadSiteList(path, m_settings.importRules(), m_model);
    // A folder or an empty path is no regular file and ends here as missing, as does a failed load
    // that named no problem of its own.
    if (!m_lastLoad.opened && m_lastLoad.problem.isNone())
        m_lastLoad.problem = FileProblem::missing(path);
    return m_lastLoad;
}

std::unique_ptr<SiteImportJob> ListOperations::startLoadSiteList(
    std::optional<SessionLocation> session)
{
    const QString path = m_settings.urlFilePath;
    m_lastLoad = {};
    if (QFileInfo(path).isFile())
        return std::make_unique<SiteImportJob>(path, m_settings.importRules(), std::move(session));
    m_lastLoad.problem = FileProblem::missing(path);
    return nullptr;
}

const LoadOutcome &ListOperations::finishLoadSiteList(SiteImportJob &job)
{
    m_lastLoad = job.outcome();
    // The model is touched only when the file was opened. A cancelled job keeps its empty problem,
    // so that a cancel is not told as a missing file.
    if (m_lastLoad.opened)
        m_model.adoptLoad(job.takeList());
    else if (!m_lastLoad.cancelled && m_lastLoad.problem.isNone())
        m_lastLoad.problem = FileProblem::missing(m_settings.urlFilePath);
    return m_lastLoad;
}

int ListOperations::cleanDuplicates()
{
    return ListCleaner::removeDuplicates(m_model);
}

int ListOperations::cleanInvalid()
{
    return ListCleaner::removeInvalid(m_model);
}

QString ListOperations::proposedPath(const QString &name) const
{
    QString folder = m_exportFolder;
    // Before the first export, a site file /data/sites.txt and the name urls.txt give
    // /data/urls.txt, provided /data still exists.
    if (folder.isEmpty() && !m_settings.urlFilePath.isEmpty()) {
        const QFileInfo siteFile(m_settings.urlFilePath);
        if (siteFile.absoluteDir().exists())
            folder = siteFile.absolutePath();
    }
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

ExportOutcome ListOperations::noteWritten(const QString &path, const ExportOutcome &outcome)
{
    // A failed write keeps the folder of the last export that worked.
    if (outcome.ok)
        m_exportFolder = QFileInfo(path).absolutePath();
    return outcome;
}

ExportOutcome ListOperations::exportUrls(UrlSet set, const QString &path, TextEncoding encoding)
{
    // The exporter takes the set as a number, so the values of UrlSet are part of the call:
    // Invalid arrives as 2.
    return noteWritten(
        path, ListExporter::writeUrls(m_model, static_cast<int>(set), path, encoding));
}

ExportOutcome ListOperations::exportResults(const QString &path, TextEncoding encoding,
    bool headerRow, const std::function<bool(int row)> &include)
{
    return noteWritten(path,
        ListExporter::writeResults(m_model, path, m_settings.filterItem, m_settings.filterMin,
            m_settings.filterMax, include, encoding, headerRow));
}

ExportOutcome ListOperations::exportSelectedRows(
    const QList<int> &rowsAscending, const QString &path, TextEncoding encoding, bool headerRow)
{
    return noteWritten(
        path, ListExporter::writeSelected(m_model, rowsAscending, path, encoding, headerRow));
}

QString ListOperations::siteAddress(const QByteArray &site)
{
    return site.isEmpty() ? QString() : ListExporter::siteAddress(site);
}

QString ListOperations::queryPageAddress(int row, int column) const
{
    // The row is checked before the model is asked for its site; columns 0 and 1 have no service
    // page.
    if (row < 0 || row >= m_model.rows() || column < 2)
        return {};
    const QByteArray url = ServiceCatalog::queryPageUrl(
        m_model.site(row), column, m_settings.doubleQuote != 0, *m_hosts, *m_definitions);
    return QString::fromLatin1(url);
}
