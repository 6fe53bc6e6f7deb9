#pragma once

#include "table/sitelistimporter.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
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
    enum class PageOpening { NoPage, Opened, Refused };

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
    // How the last load went: the encoding it read the file in, the lines it could not read.
    const LoadOutcome &lastLoad() const { return m_lastLoad; }
    // Rows deleted.
    int cleanDuplicates();
    int cleanInvalid();
    // Lines written; 0 when the list is empty, the choice was cancelled or the write failed
    // (an error box says why). The save choice opens in the folder of the last export, else in
    // the site file's.
    int exportUrls(UrlSet set);
    // include, when given, picks the model's rows written (the rows the filter shows).
    int exportResults(const std::function<bool(int row)> &include = {});
    int exportSelectedRows(const QList<int> &rowsAscending);
    // The last export's file choice was cancelled: nothing was written, and nothing failed.
    bool lastExportCancelled() const { return m_exportCancelled; }
    // The folder the last export of this session wrote to; empty before the first.
    QString lastExportFolder() const { return m_exportFolder; }
    // The site in the browser; NoPage for an empty site.
    PageOpening openSitePage(const QByteArray &site);
    // The double click: the service page behind one result cell; NoPage where the column has
    // none.
    PageOpening openQueryPage(int row, int column);

private:
    void reportWriteFailure(const QString &error);
    // name in the folder a save choice starts in.
    QString proposedPath(const QString &name) const;
    // Writes through write(path) to the file the user chose; the lines written, 0 when
    // cancelled or failed.
    template<typename Write>
    int exportTo(const QString &path, Write write);

    ResultModel &m_model;
    RunSettings &m_settings;
    QPointer<QObject> m_dialogOwner;
    QString m_exportFolder;
    bool m_exportCancelled = false;
    LoadOutcome m_lastLoad;
    std::shared_ptr<const ServiceHosts> m_hosts;
    std::shared_ptr<const ServiceDefinitions> m_definitions;
};
