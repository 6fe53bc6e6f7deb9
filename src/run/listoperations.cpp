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
#include <QDir>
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
    LoadOutcome &outcome = m_lastLoad;
    outcome = {};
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

QString ListOperations::proposedPath(const QString &name) const
{
    QString folder = m_exportFolder;
    if (folder.isEmpty() && !m_settings.urlFilePath.isEmpty()) {
        const QFileInfo siteFile(m_settings.urlFilePath);
        if (siteFile.absoluteDir().exists())
            folder = siteFile.absolutePath();
    }
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

template<typename Write>
int ListOperations::exportTo(const QString &path, Write write)
{
    m_exportCancelled = path.isEmpty();
    if (path.isEmpty())
        return 0;
    const ExportOutcome outcome = write(path);
    if (!outcome.ok) {
        reportWriteFailure(outcome.error);
        return 0;
    }
    m_exportFolder = QFileInfo(path).absolutePath();
    return outcome.lines;
}

int ListOperations::exportUrls(UrlSet set)
{
    if (m_model.rows() == 0)
        return 0;
    const Prompter::ExportFileChoice file = Prompter::chooseTextSaveFile(
        m_dialogOwner, proposedPath(QStringLiteral("urls_export.txt")));
    return exportTo(file.path, [this, set, &file](const QString &to) {
        return ListExporter::writeUrls(m_model, static_cast<int>(set), to, file.encoding);
    });
}

int ListOperations::exportResults(const std::function<bool(int row)> &include)
{
    if (m_model.rows() == 0)
        return 0;
    const Prompter::ExportFileChoice file = Prompter::chooseCsvSaveFile(
        m_dialogOwner, proposedPath(QStringLiteral("result_export.csv")));
    return exportTo(file.path, [this, &file, &include](const QString &to) {
        return ListExporter::writeResults(m_model, to, m_settings.filterItem, m_settings.filterMin,
            m_settings.filterMax, include, file.encoding, file.headerRow);
    });
}

int ListOperations::exportSelectedRows(const QList<int> &rowsAscending)
{
    const Prompter::ExportFileChoice file = Prompter::chooseCsvSaveFile(
        m_dialogOwner, proposedPath(QStringLiteral("选中行导出.csv")));
    return exportTo(file.path, [this, &rowsAscending, &file](const QString &to) {
        return ListExporter::writeSelected(
            m_model, rowsAscending, to, file.encoding, file.headerRow);
    });
}

ListOperations::PageOpening ListOperations::openSitePage(const QByteArray &site)
{
    const QString address = site.isEmpty() ? QString() : ListExporter::siteAddress(site);
    if (address.isEmpty())
        return PageOpening::NoPage;
    return Prompter::openInBrowser(address) ? PageOpening::Opened : PageOpening::Refused;
}

ListOperations::PageOpening ListOperations::openQueryPage(int row, int column)
{
    if (row < 0 || row >= m_model.rows() || column < 2)
        return PageOpening::NoPage;
    const QByteArray url = ServiceCatalog::queryPageUrl(
        m_model.site(row), column, m_settings.doubleQuote != 0, *m_hosts, *m_definitions);
    if (url.isEmpty())
        return PageOpening::NoPage;
    return Prompter::openInBrowser(QString::fromLatin1(url)) ? PageOpening::Opened
                                                             : PageOpening::Refused;
}
