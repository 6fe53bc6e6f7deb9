#pragma once

#include "core/queryanswer.h"
#include "store/runrecord.h"
#include "store/sitelistrecord.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class SessionStore;

// What a report for a client says, read from a session: for one list, or each list of a group,
// its runs, per site and kind the latest answer, the change since the run before and since a
// chosen date, the counts over the runs (the charts), and the cells that failed or were refused.
// A value: the writers (HTML, PDF) only read it.
struct ReportData
{
    // Which lists: one by its id or name (or its site file's name), every list of a group, or
    // with neither the list imported last. since: the date the second change is counted from.
    struct Request
    {
        QString list;
        QString group;
        QDate since;
    };
    enum class Problem {
        None,
        StoreFailed, // the session could not be read (SessionStore::lastError says why)
        NoLists, // the session has no list
        NoSuchList,
        NoGroups, // a group was asked for, but the session keeps no groups
        NoSuchGroup,
        NoRuns, // the lists were never run
    };

    // One kind of one site.
    struct Cell
    {
        int kind = 0;
        bool asked = false; // some run of the list asked it
        QueryAnswer latest; // in the latest run that asked the kind
        std::optional<qint64> sinceLast; // the count less the last known one before that run
        std::optional<qint64> sinceDate; // the count less the first known one from the date on
        std::vector<std::optional<qint64>> counts; // per run of the list: the count, if any
    };
    struct Site
    {
        QString text;
        std::vector<Cell> cells; // one per kind of the list, in the order of kinds
    };
    struct Failure
    {
        QString site;
        int kind = 0;
        QueryAnswer answer;
    };
    // One list.
    struct Section
    {
        SiteListRecord list;
        QList<int> kinds; // asked by any of its runs, in kind order
        std::vector<RunRecord> runs; // in order; the last is the latest
        std::vector<Site> sites;
        std::vector<Failure> failures; // of the latest answers: failed or blocked
        // The cell of a site for a kind of kinds; nullptr when the kind is not the list's.
        const Cell *cell(const Site &site, int kind) const;
    };

    QString group; // the group asked for; empty for one list
    QDate since;
    qint64 madeAtMs = 0;
    std::vector<Section> sections;

    // The report the request asks for, or nothing with *problem set.
    static std::optional<ReportData> build(
        SessionStore &store, const Request &request, Problem *problem);
};
