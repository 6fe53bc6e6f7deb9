/*
 * Holds the sites as table rows: where a site's GBK bytes lie in one shared buffer, its place in
 * the load order, and a state and value for each query column. Rows come in between beginLoad()
 * and endLoad(); after that they can be sorted, removed or given results. m_positions maps a load
 * index to the row's present place, or to -1 once it is removed. Code that moves rows must keep
 * that map right, because the ids from rowId() are resolved through it, which lets a result be
 * stored by id after a sort or a deletion.
 */
#include "list/resultmodel.h"

#include "app/messages.h"
#include "core/gbk.h"
#include "core/textutil.h"
#include "settings/runsettings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {

// The states that judge the site text itself. They sit in the status column from loading on, and
// setRunning() and storeCount() refuse to overwrite them there.
bool isVerdictState(CellState s)
{
    return s == CellState::Malformed || s == CellState::Ignored || s == CellState::LengthIgnored;
}

QString displayText(QByteArrayView gbk)
{
    // ASCII bytes mean the same in GBK and Latin-1, so only text with a high byte pays for the
    // copy and the decoder.
    for (const char c : gbk) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return Gbk::toUnicode(gbk.toByteArray());
    }
    return QString::fromLatin1(gbk.data(), gbk.size());
}

// True when the text ends in a lead byte that has no trail byte. Such a byte compares by its
// own code, which the byte-wise sort prefix cannot express.
bool endsInLoneLeadByte(QByteArrayView s)
{
    const qsizetype n = s.size();
    if (n == 0 || !Gbk::isLeadByte(static_cast<unsigned char>(s[n - 1])))
        return false;
    // The last byte may be the trail of a pair although it lies in the lead range, so the pairs
    // are walked from the start. The bytes 81 81 form one pair and give false; 81 81 81 leave the
    // third alone and give true.
    qsizetype i = 0;
    while (i < n) {
        if (Gbk::isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n)
            i += 2;
        else if (i == n - 1)
            return true;
        else
            ++i;
    }
    return false;
}

// The first 16 bytes of the case-folded text, big-endian, zero-padded: comparing two prefixes
// orders the texts as the case-insensitive comparison does, unless they tie.
std::pair<quint64, quint64> foldedPrefix(QByteArrayView s)
{
    unsigned char folded[16] = {};
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && i < 16) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A trail byte can have the code of a capital letter, so a pair is copied unfolded. When
        // the pair straddles the end of the prefix, only its lead byte is kept; texts that tie
        // there are settled by the full comparison in sortBySite().
        if (Gbk::isLeadByte(c) && i + 1 < n) {
            folded[i] = c;
            if (i + 1 < 16)
                folded[i + 1] = static_cast<unsigned char>(s[i + 1]);
            i += 2;
            continue;
        }
        folded[i] = (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
        ++i;
    }
    quint64 k0 = 0;
    quint64 k1 = 0;
    for (int b = 0; b < 8; ++b) {
        // The earliest byte ends up highest, so comparing the numbers compares the text from the
        // left: "AB" folds to 61 62 and gives k0 = 0x6162000000000000.
        k0 = k0 << 8 | folded[b];
        k1 = k1 << 8 | folded[b + 8];
    }
    return {k0, k1};
}

} // namespace

QString ResultModel::stateText(CellState s)
{
    switch (s) {
    case CellState::Empty:
    case CellState::Number:
        return {};
    case CellState::Failed:
        return QStringLiteral("失败");
    case CellState::Running:
        return QStringLiteral("执行中");
    case CellState::Done:
        return QStringLiteral("完成");
    case CellState::Malformed:
        return QStringLiteral("格式不正确！");
    case CellState::Ignored:
        return QStringLiteral("用户忽略！");
    case CellState::LengthIgnored:
        return QStringLiteral("域名长度忽略！");
    }
    return {};
}

const QByteArray &ResultModel::stateTextGbk(CellState s)
{
    // Converted once and kept, so the returned reference stays valid after the call. The ninth
    // entry is left empty and answers for a state outside 0 to 7.
    static const std::array<QByteArray, 9> texts = [] {
        std::array<QByteArray, 9> t;
        for (int i = 0; i < 8; ++i)
            t[i] = Gbk::fromUnicode(stateText(static_cast<CellState>(i)));
        return t;
    }();
    const auto i = static_cast<size_t>(s);
    return texts[i < 8 ? i : 8];
}

ResultModel::ResultModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_titles << QStringLiteral("序号") << QStringLiteral("网址");
    for (int k = 1; k <= kQueryColumns; ++k)
        m_titles << RunSettings::queryItem(k);
}

ResultModel::~ResultModel() = default;

int ResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows();
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || !validRow(index.row()))
        return {};
    const int column = index.column();
    const Row &r = m_rows[index.row()];
    // The number comes from the load order, so a row keeps it through sorting and the removal of
    // others.
    if (column == ColNumber)
        return QString::number(r.loadIndex + 1);
    if (column == ColSite)
        return displayText(siteView(index.row()));
    if (!isQueryColumn(column))
        return {};
    const int c = column - ColFirstQuery;
    if (r.states[c] == CellState::Number)
        return QString::number(r.values[c]);
    return stateText(r.states[c]);
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_titles.size())
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Opens a model reset that endLoad() closes, so each call needs its endLoad() before views may use
// the model again. Raising the generation makes rowOf() reject ids handed out for the previous
// list.
void ResultModel::beginLoad(qsizetype expectedRows, qsizetype expectedSiteBytes)
{
    beginResetModel();
    m_loading = true;
    ++m_generation;
    // Swapping with an empty vector gives the old list's memory back; clear() would keep the
    // capacity.
    std::vector<Row>().swap(m_rows);
    std::vector<qint32>().swap(m_positions);
    m_arena = QByteArray();
    // The expected counts only size the reservation; a wrong estimate costs reallocations or
    // memory, not rows.
    const auto reserveRows = static_cast<size_t>(std::clamp<qsizetype>(expectedRows, 0, INT_MAX));
    m_rows.reserve(reserveRows);
    m_positions.reserve(reserveRows);
    if (expectedSiteBytes > 0)
        m_arena.reserve(expectedSiteBytes);
}

void ResultModel::appendRow(QByteArrayView siteGbk, CellState verdict)
{
    Q_ASSERT(m_loading);
    // Row numbers are int throughout the model, so rows past INT_MAX are dropped.
    if (!m_loading || m_rows.size() >= static_cast<size_t>(INT_MAX))
        return;
    Row r;
    // An offset is stored and not a pointer, because the buffer may move as it grows.
    r.siteOffset = m_arena.size();
    r.siteLength = static_cast<quint32>(siteGbk.size());
    r.loadIndex = static_cast<quint32>(m_rows.size());
    r.states[0] = verdict;
    m_arena.append(siteGbk);
    // While loading, a row's place equals its load index; sorting and removal make them differ.
    m_positions.push_back(static_cast<qint32>(m_rows.size()));
    m_rows.push_back(r);
}

void ResultModel::endLoad()
{
    Q_ASSERT(m_loading);
    if (!m_loading)
        return;
    m_loading = false;
    endResetModel();
}

// The generation fills the high 32 bits and the load index the low 32: generation 3 with load
// index 5 gives 12884901893. The id does not change when the row moves.
qint64 ResultModel::rowId(int row) const
{
    if (!validRow(row))
        return -1;
    return qint64(m_generation) << 32 | m_rows[row].loadIndex;
}

int ResultModel::rowOf(qint64 id) const
{
    if (id < 0 || quint32(id >> 32) != m_generation)
        return -1;
    const auto index = static_cast<quint64>(id & 0xFFFFFFFFu);
    // A removed row has -1 stored here, so its id gives the same answer as an unknown one.
    return index < m_positions.size() ? m_positions[index] : -1;
}

int ResultModel::lineNumber(int row) const
{
    return validRow(row) ? static_cast<int>(m_rows[row].loadIndex) + 1 : 0;
}

QByteArray ResultModel::site(int row) const
{
    return siteView(row).toByteArray();
}

// The view points into the shared buffer without copying. It must not be kept across beginLoad()
// or appendRow(), which can replace or move the bytes; site() gives a copy that may be kept.
QByteArrayView ResultModel::siteView(int row) const
{
    if (!validRow(row))
        return {};
    const Row &r = m_rows[row];
    return QByteArrayView(m_arena.constData() + r.siteOffset, r.siteLength);
}

CellState ResultModel::state(int row, int column) const
{
    if (!validRow(row) || !isQueryColumn(column))
        return CellState::Empty;
    return m_rows[row].states[column - ColFirstQuery];
}

qint32 ResultModel::value(int row, int column) const
{
    if (!validRow(row) || !isQueryColumn(column))
        return 0;
    return m_rows[row].values[column - ColFirstQuery];
}

QByteArray ResultModel::cellText(int row, int column) const
{
    if (!validRow(row))
        return {};
    if (column == ColNumber)
        return QByteArray::number(lineNumber(row));
    if (column == ColSite)
        return site(row);
    if (!isQueryColumn(column))
        return {};
    const Row &r = m_rows[row];
    const int c = column - ColFirstQuery;
    if (r.states[c] == CellState::Number)
        return QByteArray::number(r.values[c]);
    return stateTextGbk(r.states[c]);
}

// The integer a cell counts as in sortByInt(). sort() sends the site column to sortBySite()
// instead, so the number read from a site's text plays no part there.
int ResultModel::intKey(int row, int column) const
{
    if (!validRow(row))
        return 0;
    if (column == ColNumber)
        return lineNumber(row);
    if (column == ColSite) {
        const QByteArrayView s = siteView(row);
        return TextUtil::readDecimal(s.data(), s.size());
    }
    if (!isQueryColumn(column))
        return 0;
    const Row &r = m_rows[row];
    const int c = column - ColFirstQuery;
    // Every status text, verdict and "失败" starts with a non-digit: the reader gives 0.
    return r.states[c] == CellState::Number ? r.values[c] : 0;
}

bool ResultModel::isWaiting(int row) const
{
    return validRow(row) && m_rows[row].states[0] == CellState::Empty;
}

bool ResultModel::isVerdict(int row) const
{
    return validRow(row) && isVerdictState(m_rows[row].states[0]);
}

void ResultModel::setRunning(int row)
{
    if (!validRow(row) || isVerdictState(m_rows[row].states[0]))
        return;
    m_rows[row].states[0] = CellState::Running;
    // Clears a count left by an earlier query, since value() returns the number whatever the state
    // is.
    m_rows[row].values[0] = 0;
    const QModelIndex cell = index(row, ColStatus);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

// Stores one answer by id, so it reaches the right row even if the table was sorted meanwhile.
// Returns false, changing nothing, when the row is gone, the list was replaced, the column holds
// no query or the row carries a verdict in the status column.
bool ResultModel::storeCount(qint64 id, int column, qint64 count)
{
    const int row = rowOf(id);
    if (row < 0 || !isQueryColumn(column))
        return false;
    Row &r = m_rows[row];
    CellState &status = r.states[0];
    // Verdict rows are never queried; a stray count must not turn one into a result.
    if (column == ColStatus && isVerdictState(status))
        return false;
    const int c = column - ColFirstQuery;
    if (count == kQueryFailed) {
        r.states[c] = CellState::Failed;
        r.values[c] = 0;
    } else {
        r.states[c] = CellState::Number;
        r.values[c] = static_cast<qint32>(count);
    }
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
    // The status column doubles as a query's own cell. An answer for that query has already
    // replaced 执行中 above; one for another column, even a failure, turns it into 完成 here.
    if (column != ColStatus && status == CellState::Running) {
        status = CellState::Done;
        const QModelIndex statusCell = index(row, ColStatus);
        Q_EMIT dataChanged(statusCell, statusCell, {Qt::DisplayRole});
    }
    return true;
}

void ResultModel::sortByInt(int column, bool ascending, std::vector<quint32> &order) const
{
    // Key and position in one word: sorting the words is a stable sort by key.
    const size_t n = m_rows.size();
    std::vector<quint64> keys(n);
    for (size_t i = 0; i < n; ++i) {
        // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF and
        // 0 becomes 0x80000000. For a descending sort only the key is inverted, not the position
        // below it, so equal keys still keep their present order.
        quint32 k = static_cast<quint32>(intKey(static_cast<int>(i), column)) ^ 0x80000000u;
        if (!ascending)
            k = ~k;
        keys[i] = quint64(k) << 32 | i;
    }
    std::sort(keys.begin(), keys.end());
    // The cast drops the key and leaves the row's old position.
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<quint32>(keys[i]);
}

void ResultModel::sortBySite(bool ascending, std::vector<quint32> &order) const
{
    struct Entry
    {
        quint64 k0;
        quint64 k1;
        quint32 pos;
    };
    const size_t n = m_rows.size();
    // One site ending in a lone lead byte turns the prefixes off for the whole sort. Using them
    // for some pairs and the full comparison for others could give contradictory answers, which
    // std::sort does not allow. With all prefixes zero, each pair goes to compareNoCase().
    bool usePrefix = true;
    for (size_t i = 0; i < n && usePrefix; ++i)
        usePrefix = !endsInLoneLeadByte(siteView(static_cast<int>(i)));
    std::vector<Entry> entries(n);
    for (size_t i = 0; i < n; ++i) {
        const auto [k0, k1] = usePrefix ? foldedPrefix(siteView(static_cast<int>(i)))
                                        : std::pair<quint64, quint64>(0, 0);
        entries[i] = {k0, k1, static_cast<quint32>(i)};
    }
    const int sign = ascending ? 1 : -1;
    std::sort(entries.begin(), entries.end(), [this, sign](const Entry &a, const Entry &b) {
        int cmp = 0;
        if (a.k0 != b.k0)
            cmp = a.k0 < b.k0 ? -1 : 1;
        else if (a.k1 != b.k1)
            cmp = a.k1 < b.k1 ? -1 : 1;
        else {
            const QByteArrayView sa = siteView(static_cast<int>(a.pos));
            const QByteArrayView sb = siteView(static_cast<int>(b.pos));
            cmp = TextUtil::compareNoCase(sa.data(), sa.size(), sb.data(), sb.size());
        }
        if (cmp != 0)
            return cmp * sign < 0;
        // The tie-break ignores the sign, so equal sites keep their present order in both
        // directions.
        return a.pos < b.pos;
    });
    for (size_t i = 0; i < n; ++i)
        order[i] = entries[i].pos;
}

// order[i] is the old row that moves to row i: {2, 0, 1} brings old row 2 to the top. It must name
// each row exactly once. Entries of removed rows in m_positions stay -1, as only the rows present
// are rewritten.
void ResultModel::applyOrder(const std::vector<quint32> &order)
{
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (const quint32 from : order)
        sorted.push_back(m_rows[from]);
    m_rows.swap(sorted);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_positions[m_rows[i].loadIndex] = static_cast<qint32>(i);
}

void ResultModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount || m_rows.size() < 2)
        return;
    std::vector<quint32> newOrder(m_rows.size());
    const bool ascending = order == Qt::AscendingOrder;
    if (column == ColSite)
        sortBySite(ascending, newOrder);
    else
        sortByInt(column, ascending, newOrder);

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after layoutAboutToBeChanged, because views may create persistent indexes in answer to
    // it. The load indexes are noted before the rows move and looked up in m_positions afterwards,
    // which keeps selections on the same sites.
    const QModelIndexList from = persistentIndexList();
    std::vector<quint32> loadIndexOf(from.size());
    for (qsizetype i = 0; i < from.size(); ++i)
        loadIndexOf[i] = m_rows[from[i].row()].loadIndex;
    applyOrder(newOrder);
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i)
        to.append(index(m_positions[loadIndexOf[i]], from[i].column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ResultModel::removeRowsIf(const std::function<bool(int row)> &pred)
{
    const int n = rows();
    std::vector<bool> doomed(n);
    std::vector<std::pair<int, int>> ranges;
    int deleted = 0;
    // A few ranges are removed as such, so the view keeps its selection and scroll position;
    // beyond that one reset is far cheaper than many removals.
    constexpr size_t kMaxRanges = 16;
    // pred sees each row once, in ascending order and before anything is removed, so it can rely
    // on the current row numbers.
    for (int i = 0; i < n; ++i) {
        if (!pred(i))
            continue;
        doomed[i] = true;
        ++deleted;
        // Neighbouring rows merge: 2, 3 and 7 give (2,3) and (7,7). Recording stops once a
        // seventeenth range exists, which is enough to choose the reset below; doomed and deleted
        // go on being filled.
        if (ranges.size() <= kMaxRanges) {
            if (!ranges.empty() && ranges.back().second == i - 1)
                ranges.back().second = i;
            else
                ranges.emplace_back(i, i);
        }
    }
    if (deleted == 0)
        return 0;
    if (ranges.size() <= kMaxRanges) {
        removeRanges(ranges);
    } else {
        beginResetModel();
        compact(doomed);
        endResetModel();
    }
    return deleted;
}

void ResultModel::removeRanges(const std::vector<std::pair<int, int>> &ranges)
{
    // Works from the bottom up, so removing one range does not shift the row numbers of those
    // still to come. The removed rows lose their positions before the erase, while their load
    // indexes can still be read.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        const auto [first, last] = *it;
        beginRemoveRows(QModelIndex(), first, last);
        for (int r = first; r <= last; ++r)
            m_positions[m_rows[r].loadIndex] = -1;
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        for (size_t r = first; r < m_rows.size(); ++r)
            m_positions[m_rows[r].loadIndex] = static_cast<qint32>(r);
        endRemoveRows();
    }
}

// Closes the gaps in one pass. kept never runs ahead of r, so a row is not overwritten before it
// is read. It sends no signals and has to run inside a model reset. The site bytes of removed rows
// stay in the buffer until the next load.
void ResultModel::compact(const std::vector<bool> &doomed)
{
    size_t kept = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const quint32 loadIndex = m_rows[r].loadIndex;
        if (doomed[r]) {
            m_positions[loadIndex] = -1;
            continue;
        }
        if (kept != r)
            m_rows[kept] = m_rows[r];
        m_positions[loadIndex] = static_cast<qint32>(kept);
        ++kept;
    }
    m_rows.resize(kept);
}
