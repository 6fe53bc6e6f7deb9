#pragma once

#include "store/sessionlocation.h"
#include "table/listexporter.h"
#include "table/sitelistimporter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ResultModel;
class RunSettings;
class ServiceDefinitions;
class SiteImportJob;
struct ServiceHosts;

// What the user does to the list as a whole: load the site file, clean up, export, and the
// addresses of a site and of a result page. The window chooses the files and tells the
// outcomes; these take the paths and return what happened. Main thread only (a site file's
// reading may go to a thread of its own).
class ListOperations
{
public:
    enum class UrlSet { All = 0, Valid = 1, Invalid = 2 };

    ListOperations(ResultModel &model, RunSettings &settings);

    // Where the result pages behind the columns are.
    void setHosts(std::shared_ptr<const ServiceHosts> hosts) { m_hosts = std::move(hosts); }
    void setDefinitions(std::shared_ptr<const ServiceDefinitions> definitions)
    {
        m_definitions = std::move(definitions);
    }

    // Replaces the rows with the site file's. When the file cannot be read the rows stay and
    // the outcome is not opened, its error saying why (a missing file, a folder, no path).
    const LoadOutcome &loadSiteList();
    // The same load in two steps, so that the reading runs on another thread: the job reading
    // the site file (and writing it into the session given), or none when there is no file to
    // read (lastLoad says why); then, once it has finished, its rows replace the model's in one
    // step. A job cancelled or that could not read the file leaves the rows as they were.
    std::unique_ptr<SiteImportJob> startLoadSiteList(
        std::optional<SessionLocation> session = std::nullopt);
    const LoadOutcome &finishLoadSiteList(SiteImportJob &job);
    // How the last load went: the encoding it read the file in, the lines it could not read.
    const LoadOutcome &lastLoad() const { return m_lastLoad; }
    // Rows deleted.
    int cleanDuplicates();
    int cleanInvalid();
    // Writes the file at path in encoding (a CSV with its title row first when headerRow); a
    // failed write says why and moves nothing. A written one makes its folder the one the next
    // save choice starts in.
    ExportOutcome exportUrls(UrlSet set, const QString &path, TextEncoding encoding);
    // include, when given, picks the model's rows written (the rows the filter shows).
    ExportOutcome exportResults(const QString &path, TextEncoding encoding, bool headerRow,
        const std::function<bool(int row)> &include = {});
    ExportOutcome exportSelectedRows(const QList<int> &rowsAscending, const QString &path,
        TextEncoding encoding, bool headerRow);
    // An export written elsewhere (on another thread, from a copy of the table): a written one
    // makes its folder the one the next save choice starts in.
    void noteExport(const QString &path, const ExportOutcome &outcome)
    {
        noteWritten(path, outcome);
    }
    // name in the folder a save choice starts in: the last export's, else the site file's,
    // else (a bare name) the working folder.
    QString proposedPath(const QString &name) const;
    // The folder the last export of this session wrote to; empty before the first.
    QString lastExportFolder() const { return m_exportFolder; }
    // The address of a site for the browser; empty for an empty site.
    static QString siteAddress(const QByteArray &site);
    // The double click: the service page behind one result cell; empty where the column has
    // none.
    QString queryPageAddress(int row, int column) const;

private:
    ExportOutcome noteWritten(const QString &path, const ExportOutcome &outcome);

    ResultModel &m_model;
    RunSettings &m_settings;
    QString m_exportFolder;
    LoadOutcome m_lastLoad;
    std::shared_ptr<const ServiceHosts> m_hosts;
    std::shared_ptr<const ServiceDefinitions> m_definitions;
};
