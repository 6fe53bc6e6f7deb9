/*
 * Turns a stored session into the client report and an exit status. The session text becomes a
 * location, the store is opened on it, the report data is built, and the file's suffix picks the
 * PDF or the HTML writer. Trouble before there is data to write ends in status 2, a failed write
 * in 1. Messages go to standard error, so standard output carries nothing but the closing line.
 */
#include "batch/batchreport.h"

#include "batch/consoletext.h"

#include "report/htmlreport.h"
#include "report/pdfreport.h"
#include "store/sessionlocation.h"
#include "store/sessionstore.h"

#include <QFileInfo>

#include <cstdio>

namespace {

void printErr(const QString &text)
{
    std::fprintf(stderr, "refscope-batch: %s\n", qUtf8Printable(text));
}

bool isPdf(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool BatchReport::needsGui(const BatchOptions &options)
{
    return !options.report.isEmpty() && isPdf(options.report);
}

QString BatchReport::problemText(ReportData::Problem problem, const ReportData::Request &request)
{
    using Problem = ReportData::Problem;
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::StoreFailed:
        return tr("cannot read the session");
    case Problem::NoLists:
        return tr("the session holds no site list");
    case Problem::NoSuchList:
        return tr("the session has no list \"%1\"").arg(request.list);
    case Problem::NoGroups:
        return tr("--group: this session keeps no list groups (give the lists a "
                  "group first, or name one list with --list)");
    case Problem::NoSuchGroup:
        return tr("the session has no group \"%1\"").arg(request.group);
    case Problem::NoRuns:
        return tr("the lists asked for were never run");
    }
    return {};
}

int BatchReport::run(const BatchOptions &o)
{
    SessionLocation location;
    QString error;
    if (!SessionLocation::fromText(o.session, &location, &error)) {
        printErr(error);
        return 2;
    }
    // A file session has to exist already. A server location has no file to look for, so a missing
    // one shows up when the store is opened below.
    if (!location.isServer() && !QFileInfo(o.session).isFile()) {
        printErr(tr("no session %1").arg(o.session));
        return 2;
    }
    SessionStore store(location);
    if (!store.open()) {
        printErr(tr("cannot open the session %1: %2")
                     .arg(location.displayName(), ConsoleText::store(store.lastFailure())));
        return 2;
    }
    const ReportData::Request request {o.reportList, o.reportGroup, o.reportSince};
    ReportData::Problem problem = ReportData::Problem::None;
    const auto data = ReportData::build(store, request, &problem);
    if (!data) {
        QString text = problemText(problem, request);
        // A failed store has a reason of its own to add; the other problems are told in full by
        // problemText.
        if (problem == ReportData::Problem::StoreFailed)
            text += QStringLiteral(": ") + ConsoleText::store(store.lastFailure());
        printErr(text);
        return 2;
    }
    int pages = 0;
    // The PDF writer returns its page count, so anything above 0 means written. For HTML, pages
    // stays 0 and the closing line leaves the page part out.
    const bool written = isPdf(o.report) ? (pages = PdfReport::write(*data, o.report, &error)) > 0
                                         : HtmlReport::write(*data, o.report, &error);
    if (!written) {
        printErr(tr("cannot write the report %1: %2").arg(o.report, error));
        return 1;
    }
    std::size_t sites = 0;
    // Sums over the sections, so a site that stands in two lists counts twice.
    for (const ReportData::Section &s : data->sections)
        sites += s.sites.size();
    std::printf("%s\n",
        qUtf8Printable(tr("report written: %1 (%2 lists, %3 sites%4)")
                           .arg(o.report)
                           .arg(data->sections.size())
                           .arg(sites)
                           .arg(pages > 0 ? tr(", %1 pages").arg(pages) : QString())));
    return 0;
}
