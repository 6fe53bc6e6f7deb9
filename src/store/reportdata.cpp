/*
 * Builds a report's data from a session: the request is resolved to lists, the session's runs are
 * picked out for each list, and those runs are loaded one table at a time to fill the list's
 * section. Loading gathers the counts of the runs and the latest answer of each cell; the changes
 * and failures are worked out afterwards, once all runs of the list are known. A problem on the
 * way ends the build without a report. The cells of a site stand in the same order as the
 * section's kinds, which is how a cell is found again.
 */
#include "store/reportdata.h"

#include "core/gbk.h"
#include "core/querykind.h"
#include "store/sessionstore.h"
#include "table/resultmodel.h"

#include <QDateTime>

#include <functional>

namespace {

// The lists the request names: an id, a name or a site file's name; a group; or the latest.
QList<SiteListRecord> chooseLists(
    SessionStore &store, const ReportData::Request &request, ReportData::Problem *problem)
{
    using Problem = ReportData::Problem;
    const QList<SiteListRecord> all = store.siteLists();
    // An empty result has two meanings, told apart by the store's error text: a failed read or a
    // session without lists.
    if (all.isEmpty()) {
        *problem = store.lastError().isEmpty() ? Problem::NoLists : Problem::StoreFailed;
        return {};
    }
    QList<SiteListRecord> chosen;
    if (!request.group.isEmpty()) {
        if (!store.hasListGroups()) {
            *problem = Problem::NoGroups;
            return {};
        }
        for (const SiteListRecord &l : all) {
            if (l.group == request.group)
                chosen << l;
        }
        if (chosen.isEmpty())
            *problem = Problem::NoSuchGroup;
        return chosen;
    }
    if (request.list.isEmpty()) {
        const qint64 latest = store.latestListId();
        for (const SiteListRecord &l : all) {
            if (l.listId == latest)
                chosen << l;
        }
    } else {
        bool isId = false;
        const qint64 id = request.list.toLongLong(&isId);
        // A name wins over a file name; an id over both.
        for (const auto &matches : {
                 // isId is set only when the whole text is a number: "12" is tried as id 12 first
                 // and then as a name, while "12a" can match only by name or file.
                 std::function<bool(const SiteListRecord &)>(
                     [&](const SiteListRecord &l) { return isId && l.listId == id; }),
                 std::function<bool(const SiteListRecord &)>(
                     [&](const SiteListRecord &l) { return l.name == request.list; }),
                 std::function<bool(const SiteListRecord &)>([&](const SiteListRecord &l) {
                     return l.displayName() == request.list || l.source == request.list;
                 }),
             }) {
            for (const SiteListRecord &l : all) {
                if (matches(l))
                    chosen << l;
            }
            if (!chosen.isEmpty())
                break;
        }
        // One list: the same file imported twice is two lists, the newer one counts.
        if (chosen.size() > 1)
            chosen = {chosen.last()};
    }
    if (chosen.isEmpty())
        *problem = Problem::NoSuchList;
    return chosen;
}

// The section's numbers from its runs' answers, one run's table at a time.
bool fillSection(SessionStore &store, ReportData::Section &section, const QDate &since)
{
    // The date counts from its first moment in local time, so a run started on that day is
    // included.
    const qint64 sinceMs = since.isValid() ? since.startOfDay().toMSecsSinceEpoch() : 0;
    QueryKindSet asked;
    for (const RunRecord &r : section.runs)
        asked = asked | r.kinds;
    // Walking the kinds upwards puts them in kind order, whichever run asked them first.
    for (int k = 1; k <= QueryKinds::kCount; ++k) {
        if (asked.contains(k))
            section.kinds << k;
    }
    const auto nKinds = static_cast<std::size_t>(section.kinds.size());
    const std::size_t nRuns = section.runs.size();
    std::vector<int> loadIndex; // of each report site
    std::vector<std::vector<std::size_t>> latestRun; // [site][kind]: the last run that answered
    for (std::size_t run = 0; run < nRuns; ++run) {
        ResultModel model;
        if (!store.loadTable(section.list.listId, &section.runs[run], model))
            return false;
        // The first run's table fixes the report's sites and their order, without its verdict
        // rows. Later tables are matched to it by load index, not by row number.
        if (run == 0) {
            for (int r = 0; r < model.rows(); ++r) {
                if (model.isVerdict(r))
                    continue;
                loadIndex.push_back(ResultModel::loadIndexOf(model.rowId(r)));
                ReportData::Site site {Gbk::toUnicode(model.site(r)), {}};
                for (const int kind : section.kinds) {
                    ReportData::Cell cell;
                    cell.kind = kind;
                    cell.counts.resize(nRuns);
                    site.cells.push_back(std::move(cell));
                }
                section.sites.push_back(std::move(site));
            }
            // The 0 is only a filler: it is used only for cells marked asked, and these have had
            // their run set.
            latestRun.assign(section.sites.size(), std::vector<std::size_t>(nKinds, 0));
        }
        for (std::size_t s = 0; s < section.sites.size(); ++s) {
            const int row = model.rowOf(model.idOfLoadIndex(loadIndex[s]));
            // Without a row in this run's table the site's cells keep what earlier runs gave them.
            if (row < 0)
                continue;
            for (std::size_t k = 0; k < nKinds; ++k) {
                const int column = QueryKinds::columnOf(section.kinds[qsizetype(k)]);
                // An empty cell has no answer in this run and must not replace an earlier one.
                if (model.state(row, column) == CellState::Empty)
                    continue;
                ReportData::Cell &cell = section.sites[s].cells[k];
                cell.asked = true;
                // Overwritten by each later run with an answer, so the last one stays, even a
                // failure after a good count.
                cell.latest = model.answer(row, column);
                if (cell.latest.isCount())
                    cell.counts[run] = cell.latest.count;
                latestRun[s][k] = run;
            }
        }
    }
    for (std::size_t s = 0; s < section.sites.size(); ++s) {
        ReportData::Site &site = section.sites[s];
        for (std::size_t k = 0; k < nKinds; ++k) {
            ReportData::Cell &cell = site.cells[k];
            const std::size_t latest = latestRun[s][k];
            // Changes need a count as the latest answer; after a failed one both stay unset,
            // though earlier counts are kept for the charts.
            if (cell.asked && cell.latest.isCount()) {
                const qint64 now = cell.latest.count;
                // Steps back from the run before the latest, over runs without a count: with 100,
                // none, 130 the change is 130 - 100 = 30. When the latest is run 0 the loop does
                // not start.
                for (std::size_t run = latest; run-- > 0;) {
                    if (cell.counts[run]) {
                        cell.sinceLast = now - *cell.counts[run];
                        break;
                    }
                }
                if (since.isValid()) {
                    // Goes forward and includes the latest run itself: with 100, 120, 130 and a
                    // date reached from the second run on, the change is 130 - 120 = 10; if only
                    // the latest run is late enough, it is 0.
                    for (std::size_t run = 0; run <= latest; ++run) {
                        if (section.runs[run].startedAtMs >= sinceMs && cell.counts[run]) {
                            cell.sinceDate = now - *cell.counts[run];
                            break;
                        }
                    }
                }
            }
            const auto outcome = cell.latest.outcome;
            if (cell.asked
                && (outcome == QueryAnswer::Outcome::Failed
                    || outcome == QueryAnswer::Outcome::Blocked))
                section.failures.push_back({site.text, cell.kind, cell.latest});
        }
    }
    return true;
}

} // namespace

const ReportData::Cell *ReportData::Section::cell(const Site &site, int kind) const
{
    // indexOf gives -1 for a kind the list never had; the size check covers a site with fewer
    // cells than kinds.
    const qsizetype at = kinds.indexOf(kind);
    return at < 0 || std::size_t(at) >= site.cells.size() ? nullptr : &site.cells[std::size_t(at)];
}

std::optional<ReportData> ReportData::build(
    SessionStore &store, const Request &request, Problem *problem)
{
    *problem = Problem::None;
    const QList<SiteListRecord> lists = chooseLists(store, request, problem);
    if (*problem != Problem::None)
        return std::nullopt;
    const QList<RunRecord> runs = store.runs();
    // No runs and no error is not a failure here: it goes on and ends as NoRuns below.
    if (runs.isEmpty() && !store.lastError().isEmpty()) {
        *problem = Problem::StoreFailed;
        return std::nullopt;
    }
    ReportData data;
    data.group = request.group;
    data.since = request.since;
    data.madeAtMs = QDateTime::currentMSecsSinceEpoch();
    for (const SiteListRecord &list : lists) {
        Section section;
        section.list = list;
        // Keeps the store's order of runs, on which the latest answer and both changes depend.
        for (const RunRecord &r : runs) {
            if (r.listId == list.listId)
                section.runs.push_back(r);
        }
        // A list never run is left out without a problem: a group of three lists with one such
        // gives two sections.
        if (section.runs.empty())
            continue;
        if (!fillSection(store, section, request.since)) {
            *problem = Problem::StoreFailed;
            return std::nullopt;
        }
        data.sections.push_back(std::move(section));
    }
    if (data.sections.empty()) {
        *problem = Problem::NoRuns;
        return std::nullopt;
    }
    return data;
}
