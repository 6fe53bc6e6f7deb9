#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <memory>

class QObject;
class ResultModel;
class RunSettings;
class ServiceDefinitions;
struct ServiceHosts;

// What the user does to the list as a whole: load the site file, clean up, export, open a site
// or a result page. Each asks through the Prompter seam where it needs a file or shows an error,
// and returns what it did. Main thread only.
class ListOperations
{
public:
    enum class UrlSet { All = 0, Valid = 1, Invalid = 2 };

    ListOperations(ResultModel &model, RunSettings &settings);

    // The owner of message boxes and file dialogs.
    void setDialogOwner(QObject *owner) { m_dialogOwner = owner; }
    // Where the result pages behind the columns are.
    void setHosts(std::shared_ptr<const ServiceHosts> hosts) { m_hosts = std::move(hosts); }
    void setDefinitions(std::shared_ptr<const ServiceDefinitions> definitions)
    {
        m_definitions = std::move(definitions);
    }

    // Replaces the rows with the site file's; the number of rows read, 0 (rows kept, warning
    // shown) when the file cannot be read.
    int loadSiteList();
    // Rows deleted.
    int cleanDuplicates();
    int cleanInvalid();
    // Lines written; 0 when the list is empty, the choice was cancelled or the write failed
    // (an error box says why).
    int exportUrls(UrlSet set);
    int exportResults();
    void exportSelectedRows(const QList<int> &rowsAscending);
    // The site in the browser; nothing for an empty site.
    void openSitePage(const QByteArray &site);
    // The double click: the service page behind one result cell.
    void openQueryPage(int row, int column);

private:
    void reportWriteFailure(const QString &error);

    ResultModel &m_model;
    RunSettings &m_settings;
    QPointer<QObject> m_dialogOwner;
    std::shared_ptr<const ServiceHosts> m_hosts;
    std::shared_ptr<const ServiceDefinitions> m_definitions;
};
