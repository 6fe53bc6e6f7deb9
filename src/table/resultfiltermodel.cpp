/*
 * Sits between a result model and its view, either passing rows straight through or translating
 * between view rows and source rows with a sorted list of load indexes. Setting an active filter
 * takes a snapshot of the table, matches it on a pool thread and posts the result back to the
 * model's thread, where it is checked and swapped in. The serial number tells whether the filter
 * changed meanwhile, the version whether the source's rows or order did. The source's own signals
 * are relayed in begin and end pairs, so the row list must change between them and stay in source
 * order for the binary searches.
 */
#include "table/resultfiltermodel.h"

#include "table/resultmodel.h"

#include <algorithm>
#include <climits>
#include <thread>

namespace {
// More changes than this between two matches are one reset, as the model does for deletions.
constexpr size_t kMaxChanges = 16;
// The first cell change starts this wait and later ones do not restart it, so steady changes
// cannot put the new match off.
constexpr int kRefreshMs = 1000;
// Counts the pool thread itself, which takes the first stretch, so three helpers are started
// beside it.
constexpr int kMatchThreads = 4;
} // namespace

ResultFilterModel::ResultFilterModel(ResultModel &source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    m_pool.setMaxThreadCount(1);
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (m_filter.isActive())
            startMatch();
    });
    connectSource();
}

// The match uses this object and its members, so the pool must be empty before they go. Raising
// the flag first makes a running site search give up early instead of finishing its stretch.
ResultFilterModel::~ResultFilterModel()
{
    m_stopping = true;
    m_pool.waitForDone();
}

void ResultFilterModel::connectSource()
{
    ResultModel *s = &m_source;
    connect(s, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(s, &QAbstractItemModel::modelReset, this, [this] {
        ++m_version;
        // A different id for load index 0 means another load, where the old load indexes stand for
        // other rows. The list is then emptied, and the view stays empty until the new match
        // arrives.
        if (m_filtering && m_source.idOfLoadIndex(0) != m_loadId) {
            m_rows.clear();
        } else if (m_filtering) {
            // A clean-up with many removals resets the model too: the rows left stay shown.
            std::erase_if(m_rows, [this](quint32 loadIndex) { return positionOf(loadIndex) < 0; });
        }
        endResetModel();
        if (m_filter.isActive())
            startMatch();
    });
    connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) {
            if (!m_filtering) {
                beginRemoveRows(QModelIndex(), first, last);
                return;
            }
            // The bounds are taken now, while the source still has the rows and their positions
            // can be looked up. With source rows 2, 5, 6 and 9 shown, removing 5 to 7 gives 1 and
            // 2. With only 2 and 9 shown it gives 1 and 0, an empty range, so no removal is
            // announced.
            m_removeFirst = lowerBound(first);
            m_removeLast = lowerBound(last + 1) - 1;
            if (m_removeFirst <= m_removeLast)
                beginRemoveRows(QModelIndex(), m_removeFirst, m_removeLast);
        });
    connect(s, &QAbstractItemModel::rowsRemoved, this, [this] {
        // A match under way has seen the removed rows, and the new version makes finishMatch
        // discard its result.
        ++m_version;
        if (!m_filtering) {
            endRemoveRows();
            return;
        }
        if (m_removeFirst <= m_removeLast) {
            m_rows.erase(m_rows.begin() + m_removeFirst, m_rows.begin() + m_removeLast + 1);
            endRemoveRows();
        }
        m_removeFirst = m_removeLast = -1;
    });
    connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &, int first, int last) {
            if (!m_filtering)
                beginInsertRows(QModelIndex(), first, last);
        });
    connect(s, &QAbstractItemModel::rowsInserted, this, [this] {
        ++m_version;
        if (!m_filtering) {
            endInsertRows();
            return;
        }
        // Rows put back come in when they match.
        startMatch();
    });
    connect(s, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        // Views may create persistent indexes in answer to this signal, so it goes out before the
        // list of them is taken.
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        m_layoutFrom = persistentIndexList();
        m_layoutIds.clear();
        // Row numbers lose their meaning in the sort, so each index is remembered by its source
        // row's id and looked up again afterwards.
        for (const QModelIndex &i : std::as_const(m_layoutFrom))
            m_layoutIds.push_back(m_source.rowId(sourceRow(i.row())));
    });
    connect(s, &QAbstractItemModel::layoutChanged, this, [this] {
        ++m_version;
        // This has to come before the persistent indexes are mapped, because rowOfSource searches
        // m_rows by position and needs it in the new order.
        if (m_filtering)
            reorderAfterSort();
        QModelIndexList to;
        to.reserve(m_layoutFrom.size());
        for (qsizetype i = 0; i < m_layoutFrom.size(); ++i) {
            const int row = rowOfSource(m_source.rowOf(m_layoutIds[size_t(i)]));
            to.append(row < 0 ? QModelIndex() : index(row, m_layoutFrom[i].column()));
        }
        changePersistentIndexList(m_layoutFrom, to);
        m_layoutFrom.clear();
        m_layoutIds.clear();
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
    connect(s, &QAbstractItemModel::dataChanged, this, &ResultFilterModel::onSourceDataChanged);
    connect(
        s, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

int ResultFilterModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_filtering ? static_cast<int>(m_rows.size()) : m_source.rows();
}

int ResultFilterModel::columnCount(const QModelIndex &parent) const
{
    return m_source.columnCount(parent);
}

QVariant ResultFilterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = sourceRow(index.row());
    return row < 0 ? QVariant() : m_source.data(m_source.index(row, index.column()), role);
}

QVariant ResultFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers come from the base class, so they number the rows as shown, not by their place
    // in the source.
    if (orientation == Qt::Vertical)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_source.headerData(section, orientation, role);
}

void ResultFilterModel::sort(int column, Qt::SortOrder order)
{
    // Only the source is sorted; the new order comes back through its layout signals.
    m_source.sort(column, order);
}

// Goes from load index to row id to current row. The result is negative for a row no longer in the
// source, which callers test for.
int ResultFilterModel::positionOf(quint32 loadIndex) const
{
    return m_source.rowOf(m_source.idOfLoadIndex(static_cast<int>(loadIndex)));
}

int ResultFilterModel::sourceRow(int row) const
{
    if (!m_filtering)
        return row >= 0 && row < m_source.rows() ? row : -1;
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return -1;
    return positionOf(m_rows[row]);
}

int ResultFilterModel::lowerBound(int sourceRow) const
{
    // The binary search holds only while the positions of m_rows ascend. When no shown row lies at
    // or after sourceRow, the result is the size of the list.
    const auto at = std::partition_point(m_rows.begin(), m_rows.end(),
        [this, sourceRow](quint32 loadIndex) { return positionOf(loadIndex) < sourceRow; });
    return static_cast<int>(at - m_rows.begin());
}

int ResultFilterModel::rowOfSource(int sourceRow) const
{
    if (sourceRow < 0 || sourceRow >= m_source.rows())
        return -1;
    if (!m_filtering)
        return sourceRow;
    const int row = lowerBound(sourceRow);
    // The lower bound may land on a later row, so the position is compared. With 2, 5 and 9 shown,
    // source row 5 gives 1, while 6 lands on 9 and gives -1.
    return row < static_cast<int>(m_rows.size()) && positionOf(m_rows[row]) == sourceRow ? row : -1;
}

std::vector<bool> ResultFilterModel::shownSourceRows() const
{
    std::vector<bool> shown(size_t(m_source.rows()), !m_filtering);
    if (m_filtering) {
        for (const quint32 loadIndex : m_rows) {
            const int position = positionOf(loadIndex);
            if (position >= 0)
                shown[size_t(position)] = true;
        }
    }
    return shown;
}

void ResultFilterModel::setFilter(const RowFilter &filter)
{
    m_filter = filter;
    // Outdates a match under way. The rows of the previous filter stay shown until the new match
    // is swapped in.
    ++m_serial;
    m_refresh.stop();
    if (filter.isActive()) {
        startMatch();
        return;
    }
    // Drops a repeat asked for earlier, so the match under way ends in finishMatch without effect.
    m_matchAgain = false;
    if (m_filtering) {
        beginResetModel();
        m_filtering = false;
        m_rows.clear();
        endResetModel();
    }
    Q_EMIT filterApplied(rowCount());
}

void ResultFilterModel::startMatch()
{
    // One match runs at a time. Requests made meanwhile collapse into a single repeat, which reads
    // the filter and table as they are when it starts.
    if (m_matching) {
        m_matchAgain = true;
        return;
    }
    m_matching = true;
    m_matchAgain = false;
    // The copy taken below already holds the changes the timer was waiting to pick up.
    m_refresh.stop();
    // The cells are matched on a copy of the table (they are shared until the model writes
    // one), so a run goes on while the match runs.
    std::shared_ptr<const ResultModel> table = m_source.copy();
    std::shared_ptr<const ResultModel::SiteTable> sites;
    const QByteArray text = RowFilter::foldedText(m_filter.text);
    if (!text.isEmpty())
        sites = m_source.siteTable();
    // The thread gets its own copies of the filter and both counters, since the members may change
    // while it runs.
    const RowFilter filter = m_filter;
    const quint64 serial = m_serial;
    const quint64 version = m_version;
    m_pool.start([this, table, filter, sites, text, serial, version]() mutable {
        auto rows = std::make_shared<std::vector<quint32>>();
        std::vector<quint32> candidates = table->filterCandidates(filter);
        // With no text to look for, the candidates are the result. With a text but no site table,
        // the result stays empty.
        if (text.isEmpty())
            *rows = std::move(candidates);
        else if (sites && !matchSites(candidates, *sites, text, rows.get()))
            return;
        // The copy goes back to be destroyed on the model's thread.
        QMetaObject::invokeMethod(
            this,
            [this, rows, serial, version, table = std::move(table)] {
                finishMatch(std::move(*rows), serial, version);
            },
            Qt::QueuedConnection);
    });
}

bool ResultFilterModel::matchSites(const std::vector<quint32> &candidates,
    const ResultModel::SiteTable &sites, const QByteArray &text, std::vector<quint32> *rows) const
{
    // A few threads, each on its own stretch of the rows; their finds joined in order.
    const size_t n = candidates.size();
    // Below 65536 candidates the pool thread does the work alone. With 100000 and four parts, part
    // 1 covers 25000 up to but not including 50000, and the last part ends exactly at the count.
    const size_t parts = n < 65536 ? 1 : size_t(kMatchThreads);
    std::vector<std::vector<quint32>> found(parts);
    const auto work = [&](size_t part) {
        const size_t from = n * part / parts;
        const size_t to = n * (part + 1) / parts;
        std::vector<quint32> &out = found[part];
        for (size_t i = from; i < to; ++i) {
            // The flag is read at the start of a stretch and then every 65536 rows, which keeps
            // the check cheap.
            if (((i - from) & 0xFFFF) == 0 && m_stopping)
                return;
            const quint32 loadIndex = candidates[i];
            if (RowFilter::siteContains(sites.site(loadIndex), text))
                out.push_back(loadIndex);
        }
    };
    std::vector<std::thread> helpers;
    for (size_t part = 1; part < parts; ++part)
        helpers.emplace_back(work, part);
    work(0);
    // The helpers refer to locals of this call, so they are joined before any return.
    for (std::thread &t : helpers)
        t.join();
    // The finds may be incomplete after a stop, so none are handed on.
    if (m_stopping)
        return false;
    size_t total = 0;
    // Joining by part number keeps the candidates' order, whichever thread finished first.
    for (const auto &part : found)
        total += part.size();
    rows->reserve(total);
    for (const auto &part : found)
        rows->insert(rows->end(), part.begin(), part.end());
    return true;
}

void ResultFilterModel::finishMatch(std::vector<quint32> rows, quint64 serial, quint64 version)
{
    // Cleared before anything else, or the startMatch below would only ask for another repeat.
    m_matching = false;
    // A newer filter, or rows that moved meanwhile: match again with what is there now.
    if (m_matchAgain || (serial == m_serial && version != m_version)) {
        if (m_filter.isActive())
            startMatch();
        return;
    }
    // Reached only when the filter was cleared during the match, as a new active filter would have
    // set m_matchAgain.
    if (serial != m_serial)
        return;
    swapIn(std::move(rows));
    Q_EMIT filterApplied(rowCount());
}

void ResultFilterModel::swapIn(std::vector<quint32> rows)
{
    const qint64 loadId = m_source.idOfLoadIndex(0);
    // Step-by-step changes need a list already on show from the same load. Otherwise the two lists
    // cannot be compared, and a reset replaces everything.
    if (m_filtering && loadId == m_loadId && applyAsChanges(rows))
        return;
    beginResetModel();
    m_rows = std::move(rows);
    m_filtering = true;
    m_loadId = loadId;
    endResetModel();
}

bool ResultFilterModel::applyAsChanges(const std::vector<quint32> &rows)
{
    // Both lists are in the model's order: a merge finds the runs that come and go.
    struct Change
    {
        bool insert = false;
        size_t from = 0; // in rows, for an insertion
        size_t count = 0;
    };
    std::vector<Change> changes;
    size_t i = 0;
    size_t j = 0;
    while (i < m_rows.size() || j < rows.size()) {
        // A list that has run out counts as the highest position, so what is left of the other
        // becomes insertions or removals.
        const int oldAt = i < m_rows.size() ? positionOf(m_rows[i]) : INT_MAX;
        const int newAt = j < rows.size() ? positionOf(rows[j]) : INT_MAX;
        if (oldAt == newAt) {
            ++i;
            ++j;
            // An entry with count 0 stands for one kept row. It also ends the current run, so
            // changes on either side of it are not merged.
            changes.push_back({});
            continue;
        }
        const bool insert = newAt < oldAt;
        if (changes.empty() || changes.back().count == 0 || changes.back().insert != insert)
            changes.push_back({insert, j, 0});
        ++changes.back().count;
        insert ? ++j : ++i;
    }
    const auto real = std::count_if(
        changes.begin(), changes.end(), [](const Change &c) { return c.count > 0; });
    // Nothing has been touched yet, so the caller can still fall back to a reset.
    if (size_t(real) > kMaxChanges)
        return false;
    // The view row reached so far, counting changes already applied. Going from positions 2, 5, 7
    // to 2, 6, 7 keeps row 0, removes row 1, inserts at row 1 and keeps row 2.
    int at = 0;
    for (const Change &c : changes) {
        if (c.count == 0) {
            ++at;
            continue;
        }
        const int last = at + static_cast<int>(c.count) - 1;
        if (c.insert) {
            beginInsertRows(QModelIndex(), at, last);
            m_rows.insert(m_rows.begin() + at, rows.begin() + qsizetype(c.from),
                rows.begin() + qsizetype(c.from + c.count));
            endInsertRows();
            at = last + 1;
        } else {
            // Here at stays put, because the rows after the removed run move up to it.
            beginRemoveRows(QModelIndex(), at, last);
            m_rows.erase(m_rows.begin() + at, m_rows.begin() + last + 1);
            endRemoveRows();
        }
    }
    return true;
}

void ResultFilterModel::reorderAfterSort()
{
    // Indexed by load index rather than position, hence sized by the rows loaded and not the rows
    // left.
    std::vector<bool> shown(size_t(m_source.loadedRows()));
    for (const quint32 loadIndex : m_rows)
        shown[loadIndex] = true;
    std::vector<quint32> rows;
    rows.reserve(m_rows.size());
    const int n = m_source.rows();
    // One walk over the source in its new order rebuilds the list without sorting. If the source
    // now holds load indexes 3, 0, 2 and the list was 0, 3, it becomes 3, 0.
    for (int position = 0; position < n; ++position) {
        const auto loadIndex
            = static_cast<quint32>(ResultModel::loadIndexOf(m_source.rowId(position)));
        if (shown[loadIndex])
            rows.push_back(loadIndex);
    }
    m_rows.swap(rows);
}

void ResultFilterModel::onSourceDataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (!m_filtering) {
        Q_EMIT dataChanged(index(topLeft.row(), topLeft.column()),
            index(bottomRight.row(), bottomRight.column()), roles);
    } else if (topLeft.row() == bottomRight.row()) {
        const int row = rowOfSource(topLeft.row());
        if (row >= 0)
            Q_EMIT dataChanged(
                index(row, topLeft.column()), index(row, bottomRight.column()), roles);
    } else if (!m_rows.empty()) {
        // Source rows in a range may be scattered or hidden in the view, so a change over several
        // rows is announced for all shown rows instead of being mapped one by one.
        Q_EMIT dataChanged(index(0, topLeft.column()),
            index(static_cast<int>(m_rows.size()) - 1, bottomRight.column()), roles);
    }
    // A cell that changed may change which rows match.
    if (m_filter.testsCells() && !m_refresh.isActive())
        m_refresh.start();
}
