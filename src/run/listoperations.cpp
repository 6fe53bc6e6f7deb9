#include "run/listoperations.h"

#include "core/prompter.h"
#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"
#include "run/runsettings.h"
#include "table/listcleaner.h"
#include "table/listexporter.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QCoreApplication>
#include <QFileInfo>

ListOperations::ListOperations(ResultModel &model, RunSettings &settings)
    : m_model(model)
    , m_settings(settings)
    , m_hosts(std::make_shared<const ServiceHosts>(ServiceHosts::defaults()))
    , m_definitions(std::make_shared<const ServiceDefinitions>(ServiceDefinitions::builtIn()))
{ }

int ListOperations::loadSiteList()
{
    const QString path = m_settings.urlFilePath;
    LoadOutcome outcome;
    if (QFileInfo(path).isFile())
        outcome = SiteListImporter::loadSiteList(path, m_settings.importRules(), m_model);
    if (!outcome.opened) {
        Prompter::warn(m_dialogOwner,
            outcome.error.isEmpty() ? SiteListImporter::missingFileText(path) : outcome.error);
        return 0;
    }
    return outcome.rows;
}

int ListOperations::cleanDuplicates()
{
    return ListCleaner::removeDuplicates(m_model);
}

int ListOperations::cleanInvalid()
{
    return ListCleaner::removeInvalid(m_model);
}

void ListOperations::reportWriteFailure(const QString &error)
{
    if (Prompter *p = Prompter::instance())
        p->messageBox(m_dialogOwner, QCoreApplication::applicationName(), error,
            Prompter::Icon::Critical, false);
}

int ListOperations::exportUrls(UrlSet set)
{
    if (m_model.rows() == 0)
        return 0;
    const Prompter::ExportFileChoice file
        = Prompter::chooseTextSaveFile(m_dialogOwner, QStringLiteral("urls_export.txt"));
    if (file.path.isEmpty())
        return 0;
    const ExportOutcome outcome
        = ListExporter::writeUrls(m_model, static_cast<int>(set), file.path, file.encoding);
    if (!outcome.ok) {
        reportWriteFailure(outcome.error);
        return 0;
    }
    return outcome.lines;
}

int ListOperations::exportResults()
{
    if (m_model.rows() == 0)
        return 0;
    const Prompter::ExportFileChoice file
        = Prompter::chooseCsvSaveFile(m_dialogOwner, QStringLiteral("result_export.csv"));
    if (file.path.isEmpty())
        return 0;
    const ExportOutcome outcome = ListExporter::writeResults(m_model, file.path,
        m_settings.filterItem, m_settings.filterMin, m_settings.filterMax, file.encoding);
    if (!outcome.ok) {
        reportWriteFailure(outcome.error);
        return 0;
    }
    return outcome.lines;
}

void ListOperations::exportSelectedRows(const QList<int> &rowsAscending)
{
    const Prompter::ExportFileChoice file
        = Prompter::chooseCsvSaveFile(m_dialogOwner, QStringLiteral("选中行导出.csv"));
    if (file.path.isEmpty())
        return;
    const ExportOutcome outcome
        = ListExporter::writeSelected(m_model, rowsAscending, file.path, file.encoding);
    if (!outcome.ok)
        reportWriteFailure(outcome.error);
}

void ListOperations::openSitePage(const QByteArray &site)
{
    if (site.isEmpty())
        return;
    const QString address = ListExporter::siteAddress(site);
    if (!address.isEmpty())
        Prompter::openInBrowser(address);
}

void ListOperations::openQueryPage(int row, int column)
{
    if (row < 0 || row >= m_model.rows() || column < 2)
        return;
    const QByteArray url = ServiceCatalog::queryPageUrl(
        m_model.site(row), column, m_settings.doubleQuote != 0, *m_hosts, *m_definitions);
    if (!url.isEmpty())
        Prompter::openInBrowser(QString::fromLatin1(url));
}
