/*
 * Holds a list of sites and their query answers as a Qt table model, storing each row under its
 * load index and showing it through a separate row order. m_order maps a shown row to its load
 * index and m_positions maps back, with -1 for a deleted row, so the two have to change together.
 * A load runs from beginLoad through the append and load calls to endLoad, or whole through
 * adoptLoad; afterwards setRunning, storeAnswer and finishRow take a row through its query. Row
 * ids carry the load's generation, so an answer that arrives after a new load finds no row. Cell
 * columns are shared between copies and duplicated on the first write, while m_waiting counts the
 * rows still to be queried and is adjusted wherever a row starts or stops waiting.
 */
#include "table/resultmodel.h"

#include "core/querykind.h"

#include "core/gbk.h"
#include "core/textutil.h"
#include "table/importedlist.h"
#include "table/rowfilter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {

// A value outside the four outcomes falls out of the switch and becomes Failed, so it still counts
// as an answer in hasAnswer.
CellState stateOf(QueryAnswer::Outcome outcome)
{
    switch (outcome) {
    case QueryAnswer::Outcome::Count:
        return CellState::Number;
    case QueryAnswer::Outcome::Failed:
        return CellState::Failed;
    case QueryAnswer::Outcome::Blocked:
        return CellState::Blocked;
    case QueryAnswer::Outcome::Retired:
        return CellState::Retired;
    }
    return CellState::Failed;
}

// A failed, blocked or retired cell counts as answered; Empty, Running and Done do not, because
// they hold no outcome of a query.
bool hasAnswer(CellState s)
{
    return s == CellState::Number || s == CellState::Failed || s == CellState::Blocked
        || s == CellState::Retired;
}

// These states are given to a row when it is loaded and stand in its status column. Rows that
// carry one take no query answers, so the load and store methods test for them before writing.
bool isVerdictState(CellState s)
{
    return s == CellState::Malformed || s == CellState::Ignored || s == CellState::LengthIgnored;
}

// Pure ASCII text, the usual case for a site, skips the GBK decoder and the byte array copy it
// needs. ASCII bytes mean the same in Latin-1 and GBK, so both paths give the same text.
QString displayText(QByteArrayView gbk)
{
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
    // The last byte alone does not settle it, since a trail byte can also lie in the lead range.
    // Walking from the start pairs the bytes: B0 A1 is taken as one pair and gives false, while a
    // single B0 stops at n - 1 and gives true.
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
    // Unused bytes stay zero, so a shorter text sorts before a longer one that starts with it:
    // "ab" gives 61 62 00... and "abc" gives 61 62 63...
    unsigned char folded[16] = {};
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && i < 16) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (Gbk::isLeadByte(c) && i + 1 < n) {
            // Both bytes of a pair are copied unfolded, because a trail byte can have the code of
            // an ASCII capital and must not be lowered. If the lead byte is at index 15, its trail
            // byte no longer fits and the full comparison settles such ties.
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
    // The first byte ends up in the highest bits, which makes an integer comparison agree with a
    // byte by byte one. "AB" folds to 61 62 and gives k0 = 0x6162000000000000 and k1 = 0.
    for (int b = 0; b < 8; ++b) {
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
    case CellState::Blocked:
        return QStringLiteral("被拦截");
    case CellState::Retired:
        return QStringLiteral("已停止");
    }
    return {};
}

const QByteArray &ResultModel::stateTextGbk(CellState s)
{
    // The size relies on Retired being the last enumerator; a state added after it would get the
    // empty text.
    constexpr size_t kStates = static_cast<size_t>(CellState::Retired) + 1;
    // The texts are encoded once, on the first call, and live until the program ends, so returning
    // a reference is sound. The extra last slot stays empty and serves any state out of range.
    static const std::array<QByteArray, kStates + 1> texts = [] {
        std::array<QByteArray, kStates + 1> t;
        for (size_t i = 0; i < kStates; ++i)
            t[i] = Gbk::fromUnicode(stateText(static_cast<CellState>(i)));
        return t;
    }();
    const auto i = static_cast<size_t>(s);
    return texts[i < kStates ? i : kStates];
}

ResultModel::ResultModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_titles << QStringLiteral("序号") << QStringLiteral("网址");
    for (int k = 1; k <= kQueryColumns; ++k)
        m_titles << QueryKinds::title(k);
}

ResultModel::~ResultModel() = default;

void ResultModel::setRetiredReason(int column, const QString &reason)
{
    if (!isQueryColumn(column))
        return;
    // The list starts empty and is padded to one entry per query column on first use, so the
    // assignment below has a slot to write to.
    while (m_retiredReasons.size() < kQueryColumns)
        m_retiredReasons.append(QString());
    m_retiredReasons[column - ColFirstQuery] = reason;
}

// Titles beyond the query columns are ignored, and a shorter list leaves the remaining titles as
// they were.
void ResultModel::setQueryTitles(const QStringList &titles)
{
    for (int k = 0; k < kQueryColumns && k < titles.size(); ++k)
        m_titles[ColFirstQuery + k] = titles[k];
    Q_EMIT headerDataChanged(Qt::Horizontal, ColFirstQuery, ColLastQuery);
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows();
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Cells are read by load index, taken from m_order once; the state, tooltip and reason roles are
// answered first and exist only for query columns.
QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()))
        return {};
    const int column = index.column();
    const quint32 li = m_order[index.row()];
    if (role == StateRole || role == Qt::ToolTipRole || role == ReasonRole) {
        if (!isQueryColumn(column))
            return {};
        const CellState s = stateAt(li, column - ColFirstQuery);
        if (role == StateRole)
            return static_cast<int>(s);
        const QString retiredReason
            = s == CellState::Retired ? m_retiredReasons.value(column - ColFirstQuery) : QString();
        if (role == Qt::ToolTipRole)
            return retiredReason.isEmpty() ? QVariant() : QVariant(retiredReason);
        // A retired cell gives its packed reason only while its column has no reason text. Once
        // there is one, the tooltip role carries it and this role returns nothing.
        if (s == CellState::Retired)
            return retiredReason.isEmpty() ? QVariant(QueryAnswer::retired().packedReason())
                                           : QVariant();
        if (s != CellState::Failed && s != CellState::Blocked)
            return {};
        return answer(index.row(), column).packedReason();
    }
    if (role != Qt::DisplayRole)
        return {};
    if (column == ColNumber)
        return QString::number(lineNumber(index.row()));
    if (column == ColSite)
        return displayText(siteOf(li));
    if (!isQueryColumn(column))
        return {};
    const int c = column - ColFirstQuery;
    if (stateAt(li, c) != CellState::Number)
        return stateText(stateAt(li, c));
    const QString count = QString::number(valueAt(li, c));
    if (!m_changeView)
        return count;
    const std::optional<qint64> delta = change(index.row(), column);
    if (!delta)
        return count;
    if (*delta > 0)
        return QString(count + QStringLiteral(" ↑ ") + QString::number(*delta));
    // The subtraction is done unsigned because negating the lowest qint64 would overflow. For a
    // delta of -5 the cast gives 2^64 - 5, and 0 minus that wraps to 5.
    if (*delta < 0)
        return QString(
            count + QStringLiteral(" ↓ ") + QString::number(0 - static_cast<quint64>(*delta)));
    return QString(count + QStringLiteral(" ±0"));
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_titles.size())
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Gives a column ready for writing. A column no row has used yet has no storage and is made here
// with one empty cell per load index; a column shared with a copy is duplicated first, so the
// other model keeps its cells. Writing through m_columns directly would change both models.
ResultModel::CellColumn &ResultModel::writable(int c)
{
    std::shared_ptr<CellColumn> &col = m_columns[c];
    if (!col) {
        col = std::make_shared<CellColumn>();
        col->states.assign(m_positions.size(), CellState::Empty);
        col->values.assign(m_positions.size(), 0);
    } else if (col.use_count() > 1) {
        col = std::make_shared<CellColumn>(*col);
    }
    return *col;
}

// Most counts fit 32 bits and are kept in the compact array. Others go to the wide map, with kWide
// in the array as the sign to look there: 3000000000 exceeds 2147483647, so it is stored as kWide
// plus a map entry.
void ResultModel::CellColumn::setValue(quint32 loadIndex, qint64 value)
{
    // The lowest qint32 is left out of the range and takes the wide path, so a value stored here
    // cannot be that number.
    if (value > std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        // A small value replacing a wide one has to drop the map entry, or the map would keep a
        // number that no cell refers to.
        if (values[loadIndex] == kWide)
            wide.erase(loadIndex);
        values[loadIndex] = qint32(value);
        return;
    }
    values[loadIndex] = kWide;
    wide[loadIndex] = value;
}

void ResultModel::setCell(quint32 loadIndex, int c, CellState state, qint64 value)
{
    CellColumn &col = writable(c);
    col.states[loadIndex] = state;
    col.setValue(loadIndex, value);
}

// The resume records are allocated for all rows at once, on the first row that needs one. An empty
// vector therefore means that no row has a record, and appendRow and appendRemovedRow extend it
// only when it is in use.
ResultModel::Resume &ResultModel::writableResume(quint32 loadIndex)
{
    if (m_resume.empty())
        m_resume.resize(m_positions.size());
    return m_resume[loadIndex];
}

// A site runs from its own start to the next row's start. With starts {0, 5, 9}, row 1 is the 4
// bytes from 5 up to 9. During a load the last row has no following start yet and ends at the
// arena's end. The view points into the arena, so it must not be kept across an append or a new
// load.
QByteArrayView ResultModel::siteOf(quint32 loadIndex) const
{
    const SiteTable &t = *m_sites;
    const qint64 start = t.starts[loadIndex];
    const qint64 end = loadIndex + 1 < t.starts.size() ? t.starts[loadIndex + 1] : t.arena.size();
    return QByteArrayView(t.arena.constData() + start, end - start);
}

// Opens a model reset that stays open until endLoad, so views do not read the half-filled table.
// The expected sizes only reserve memory; a wrong guess costs time, not correctness.
void ResultModel::beginLoad(qsizetype expectedRows, qsizetype expectedSiteBytes)
{
    beginResetModel();
    m_loading = true;
    // Ids handed out before this point carry the old generation, so late answers to them are
    // dropped by rowOf.
    ++m_generation;
    m_waiting = 0;
    m_sorted = false;
    clearBaselines();
    for (auto &col : m_columns)
        col.reset();
    // Swapping with a temporary gives the memory back, which clear would keep.
    std::vector<Resume>().swap(m_resume);
    std::vector<quint32>().swap(m_order);
    std::vector<qint32>().swap(m_positions);
    // A new table is made instead of clearing the old one, since a copy or a caller of siteTable
    // may still hold that one.
    m_sites = std::make_shared<SiteTable>();
    const auto reserveRows = static_cast<size_t>(std::clamp<qsizetype>(expectedRows, 0, INT_MAX));
    // The status column is every row's.
    m_columns[0] = std::make_shared<CellColumn>();
    m_columns[0]->states.reserve(reserveRows);
    m_columns[0]->values.reserve(reserveRows);
    m_sites->starts.reserve(reserveRows + 1);
    m_order.reserve(reserveRows);
    m_positions.reserve(reserveRows);
    if (expectedSiteBytes > 0)
        m_sites->arena.reserve(expectedSiteBytes);
}

// Adds one row at the end of the order. Its load index is the number of rows appended so far,
// removed ones included, and each array indexed by load index has to grow by exactly one here.
void ResultModel::appendRow(QByteArrayView siteGbk, CellState verdict)
{
    Q_ASSERT(m_loading);
    if (!m_loading || m_positions.size() >= static_cast<size_t>(INT_MAX))
        return;
    const auto loadIndex = static_cast<quint32>(m_positions.size());
    // The start is the arena size before the bytes are added; swapping these two steps would make
    // the row begin at its own end.
    m_sites->starts.push_back(m_sites->arena.size());
    m_sites->arena.append(siteGbk);
    for (int c = 0; c < kQueryColumns; ++c) {
        // A column without storage is skipped: writable creates it later at full length, with
        // empty cells for the rows added so far.
        if (!m_columns[c])
            continue;
        CellColumn &col = writable(c);
        col.states.push_back(c == 0 ? verdict : CellState::Empty);
        col.values.push_back(0);
    }
    if (!m_resume.empty())
        m_resume.emplace_back();
    if (verdict == CellState::Empty)
        ++m_waiting;
    m_order.push_back(loadIndex);
    m_positions.push_back(static_cast<qint32>(loadIndex));
}

// Adds a row that was deleted earlier. It takes up a load index, so the line numbers of the rows
// after it stay right, but it gets no place in m_order and is not counted as waiting. Its status
// is Done, and restoreRows can bring it back.
void ResultModel::appendRemovedRow(QByteArrayView siteGbk)
{
    Q_ASSERT(m_loading);
    if (!m_loading || m_positions.size() >= static_cast<size_t>(INT_MAX))
        return;
    m_sites->starts.push_back(m_sites->arena.size());
    m_sites->arena.append(siteGbk);
    for (int c = 0; c < kQueryColumns; ++c) {
        if (!m_columns[c])
            continue;
        CellColumn &col = writable(c);
        col.states.push_back(c == 0 ? CellState::Done : CellState::Empty);
        col.values.push_back(0);
    }
    if (!m_resume.empty())
        m_resume.emplace_back();
    m_positions.push_back(-1);
}

// Fills one cell while a load is open. Verdict rows refuse answers. Whether the row waits is read
// before and after the write, so m_waiting drops once, on the write that ends the waiting, and
// removed rows leave it alone.
void ResultModel::loadAnswer(int loadIndex, int column, const QueryAnswer &answer)
{
    if (!m_loading || loadIndex < 0 || static_cast<size_t>(loadIndex) >= m_positions.size()
        || !isQueryColumn(column))
        return;
    const auto li = static_cast<quint32>(loadIndex);
    if (isVerdictState(stateAt(li, 0)))
        return;
    const int c = column - ColFirstQuery;
    // This has to be read before setCell, which may change the status that rowWaits looks at.
    const bool wasWaiting = m_positions[li] >= 0 && rowWaits(li);
    setCell(
        li, c, stateOf(answer.outcome), answer.isCount() ? answer.count : answer.packedReason());
    // With the status cell filled, an Empty status no longer marks the row as unfinished, so the
    // flag takes over when kinds are left. It makes the result the same whether loadKindsLeft came
    // before or after the status answer.
    if (c == 0 && !kindsLeftAt(li).isEmpty())
        writableResume(li).waitsForKinds = true;
    if (wasWaiting && !rowWaits(li))
        --m_waiting;
}

void ResultModel::loadKindsLeft(int loadIndex, QueryKindSet kinds)
{
    if (!m_loading || loadIndex < 0 || static_cast<size_t>(loadIndex) >= m_positions.size())
        return;
    const auto li = static_cast<quint32>(loadIndex);
    if (isVerdictState(stateAt(li, 0)))
        return;
    const bool wasWaiting = m_positions[li] >= 0 && rowWaits(li);
    // A row with nothing left and no record needs no write, which avoids allocating records for
    // the whole table.
    if (kinds.isEmpty() && resumeOf(li) == nullptr)
        return;
    Resume &r = writableResume(li);
    r.kindsLeft = kinds;
    r.waitsForKinds = !kinds.isEmpty() && stateAt(li, 0) != CellState::Empty;
    if (!wasWaiting && m_positions[li] >= 0 && rowWaits(li))
        ++m_waiting;
}

// Marks a row as finished although it has no status answer. A status that is already set stays,
// and the resume record is reset so the row does not wait for kinds any more.
void ResultModel::loadDone(int loadIndex)
{
    if (!m_loading || loadIndex < 0 || static_cast<size_t>(loadIndex) >= m_positions.size())
        return;
    const auto li = static_cast<quint32>(loadIndex);
    if (stateAt(li, 0) != CellState::Empty)
        return;
    writable(0).states[li] = CellState::Done;
    if (resumeOf(li))
        m_resume[li] = {};
    if (m_positions[li] >= 0)
        --m_waiting;
}

// Takes over answers that are already known for a waiting row, so only the remaining kinds need
// asking. Returns false when the row is gone, is a verdict or is not waiting; true with no usable
// answers means that the row was left unchanged.
bool ResultModel::continueRow(
    qint64 id, const std::vector<std::pair<int, QueryAnswer>> &answers, QueryKindSet kinds)
{
    const int row = rowOf(id);
    if (!isWaiting(row) || isVerdict(row))
        return false;
    const quint32 li = m_order[row];
    QueryKindSet answered;
    for (const auto &[kind, answer] : answers) {
        // Answers to kinds that were not asked for are ignored and do not overwrite their cells.
        if (!kinds.contains(kind))
            continue;
        const int c = QueryKinds::columnOf(kind) - ColFirstQuery;
        setCell(li, c, stateOf(answer.outcome),
            answer.isCount() ? answer.count : answer.packedReason());
        answered.insert(kind);
    }
    if (answered.isEmpty())
        return true;
    // If kinds 1, 3 and 4 are wanted and only 3 is answered, 1 and 4 are left and the row goes on
    // waiting.
    const QueryKindSet left = kinds - answered;
    Resume &r = writableResume(li);
    r.kindsLeft = left;
    if (left.isEmpty()) {
        // The status cell holds the first kind's answer when it was asked.
        if (!kinds.contains(QueryKind::GoogleLinks))
            writable(0).states[li] = CellState::Done;
        r.waitsForKinds = false;
        --m_waiting;
    } else {
        // The row waits either through its Empty status or through this flag, so m_waiting stays
        // as it is in this branch.
        r.waitsForKinds = stateAt(li, 0) != CellState::Empty;
    }
    Q_EMIT dataChanged(index(row, ColFirstQuery), index(row, ColLastQuery));
    return true;
}

// The final start is the end of the last site, so starts has one entry more than there are rows.
// It is added before the reset ends, because views read the sites from then on.
void ResultModel::endLoad()
{
    Q_ASSERT(m_loading);
    if (!m_loading)
        return;
    m_loading = false;
    m_sites->starts.push_back(m_sites->arena.size());
    endResetModel();
}

// Loads a whole imported list by moving its buffers in instead of appending row by row. The list
// is left empty.
void ResultModel::adoptLoad(ImportedList &&list)
{
    beginLoad();
    // Rows past the limit are dropped. Cutting starts to n + 1 entries keeps the start of the
    // first dropped row, which is the end of the last kept one.
    const auto n = static_cast<size_t>(std::min(list.rows(), INT_MAX - 1));
    // The verdicts are the status column as they are; the sites and their starts the table's.
    list.verdicts.resize(n);
    list.starts.resize(n + 1);
    CellColumn &status = *m_columns[0];
    status.states = std::move(list.verdicts);
    status.values.assign(n, 0);
    m_order.resize(n);
    m_positions.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (status.states[i] == CellState::Empty)
            ++m_waiting;
        m_order[i] = static_cast<quint32>(i);
        m_positions[i] = static_cast<qint32>(i);
    }
    m_sites->arena = std::move(list.arena);
    m_sites->starts = std::move(list.starts);
    list = ImportedList();
    // The starts hold the end already: the load ends here rather than through endLoad.
    m_loading = false;
    endResetModel();
}

// Returns nothing during a load, while the table still grows. After that the table is no longer
// written to, and a caller's pointer keeps it alive even when a new load replaces it here.
std::shared_ptr<const ResultModel::SiteTable> ResultModel::siteTable() const
{
    if (m_loading)
        return {};
    return m_sites;
}

// Replaces the contents by those of a model built elsewhere, in a single reset. The old contents
// end up in built. Titles, retired reasons and the change view stay, because they belong to this
// model and not to the table.
void ResultModel::adoptTable(ResultModel &&built)
{
    Q_ASSERT(!m_loading && !built.m_loading);
    beginResetModel();
    // The generation is raised here and not swapped, so ids given out for the previous table
    // cannot match rows of the new one.
    ++m_generation;
    // Baselines are indexed by load index and would be compared with the wrong sites in the new
    // table.
    clearBaselines();
    for (int c = 0; c < kQueryColumns; ++c)
        std::swap(m_columns[c], built.m_columns[c]);
    std::swap(m_resume, built.m_resume);
    std::swap(m_sites, built.m_sites);
    std::swap(m_order, built.m_order);
    std::swap(m_positions, built.m_positions);
    std::swap(m_waiting, built.m_waiting);
    std::swap(m_sorted, built.m_sorted);
    endResetModel();
}

// The generation is in the upper 32 bits and the load index in the lower: generation 3 and load
// index 7 give 12884901895. Sorting and deleting do not change an id, so a query can hold it while
// rows move.
qint64 ResultModel::rowId(int row) const
{
    if (!validRow(row))
        return -1;
    return qint64(m_generation) << 32 | m_order[row];
}

// Returns -1 for an id of another generation, an index out of range or a deleted row. Callers have
// to expect this whenever time has passed since rowId.
int ResultModel::rowOf(qint64 id) const
{
    if (id < 0 || quint32(id >> 32) != m_generation)
        return -1;
    const auto loadIndex = static_cast<quint64>(id & 0xFFFFFFFFu);
    return loadIndex < m_positions.size() ? m_positions[loadIndex] : -1;
}

// The number follows the load order, so it stays with its row through sorting, and deleting leaves
// gaps. 0 means there is no such row.
int ResultModel::lineNumber(int row) const
{
    return validRow(row) ? static_cast<int>(m_order[row]) + 1 : 0;
}

QByteArray ResultModel::site(int row) const
{
    return siteView(row).toByteArray();
}

// Works for deleted rows too, because their site bytes stay in the arena until the next load.
QByteArrayView ResultModel::siteAtLoadIndex(int loadIndex) const
{
    if (loadIndex < 0 || static_cast<size_t>(loadIndex) >= m_positions.size())
        return {};
    return siteOf(static_cast<quint32>(loadIndex));
}

QByteArrayView ResultModel::siteView(int row) const
{
    return validRow(row) ? siteOf(m_order[row]) : QByteArrayView();
}

CellState ResultModel::state(int row, int column) const
{
    if (!validRow(row) || !isQueryColumn(column))
        return CellState::Empty;
    return stateAt(m_order[row], column - ColFirstQuery);
}

// A state without a count gives 0, the same as a real count of 0; use state to tell them apart.
// The packed reason of a failed cell is thus not mistaken for a count.
qint64 ResultModel::value(int row, int column) const
{
    if (!validRow(row) || !isQueryColumn(column))
        return 0;
    const int c = column - ColFirstQuery;
    const quint32 li = m_order[row];
    return stateAt(li, c) == CellState::Number ? valueAt(li, c) : 0;
}

QueryAnswer ResultModel::answer(int row, int column) const
{
    if (!validRow(row) || !isQueryColumn(column))
        return QueryAnswer::value(0);
    const int c = column - ColFirstQuery;
    const quint32 li = m_order[row];
    switch (stateAt(li, c)) {
    case CellState::Number:
        return QueryAnswer::value(valueAt(li, c));
    case CellState::Failed:
        // For failed and blocked cells the value slot holds the packed reason that was written
        // with the state, so it is unpacked here and not read as a count.
        return QueryAnswer::unpack(QueryAnswer::Outcome::Failed, valueAt(li, c));
    case CellState::Blocked:
        return QueryAnswer::unpack(QueryAnswer::Outcome::Blocked, valueAt(li, c));
    case CellState::Retired:
        return QueryAnswer::retired();
    default:
        return QueryAnswer::value(0);
    }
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
    const quint32 li = m_order[row];
    const int c = column - ColFirstQuery;
    if (stateAt(li, c) == CellState::Number)
        return QByteArray::number(valueAt(li, c));
    return stateTextGbk(stateAt(li, c));
}

// Sort key of a cell. In the change view, a column with a baseline sorts by difference: a count of
// 120 with 100 before gives 20. A row without a baseline value gives 0 and sorts with the
// unchanged ones.
qint64 ResultModel::keyOf(quint32 loadIndex, int column) const
{
    if (column == ColNumber)
        return qint64(loadIndex) + 1;
    if (!isQueryColumn(column))
        return 0;
    const int c = column - ColFirstQuery;
    // Every status text, verdict and "失败" starts with a non-digit: the reader gives 0.
    if (stateAt(loadIndex, c) != CellState::Number)
        return 0;
    const qint64 count = valueAt(loadIndex, c);
    if (m_changeView && !m_baselines[c].empty()) {
        const qint64 before = m_baselines[c][loadIndex];
        return before == kNoBaseline ? 0 : count - before;
    }
    return count;
}

qint64 ResultModel::intKey(int row, int column) const
{
    if (!validRow(row))
        return 0;
    // A site is read as a decimal number from its text, so this column can be filtered by number
    // as well.
    if (column == ColSite) {
        const QByteArrayView s = siteView(row);
        return TextUtil::readDecimal(s.data(), s.size());
    }
    // The export filter reads counts, never differences.
    const quint32 li = m_order[row];
    if (!isQueryColumn(column))
        return keyOf(li, column);
    const int c = column - ColFirstQuery;
    return stateAt(li, c) == CellState::Number ? valueAt(li, c) : 0;
}

bool ResultModel::isWaiting(int row) const
{
    return validRow(row) && rowWaits(m_order[row]);
}

QueryKindSet ResultModel::kindsLeft(int row) const
{
    return validRow(row) ? kindsLeftAt(m_order[row]) : QueryKindSet();
}

// Puts finished rows with failed or blocked kinds back in the queue. If kinds 2 and 5 failed, just
// those two become the kinds left, and the old cells stay visible until new answers replace them.
// Retired cells are not asked again.
int ResultModel::requeueFailed()
{
    int requeued = 0;
    for (int row = 0; row < rows(); ++row) {
        const quint32 li = m_order[row];
        const CellState status = stateAt(li, 0);
        // Rows that already wait would be counted twice in m_waiting, and a running row may still
        // get its answers.
        if (rowWaits(li) || status == CellState::Running || isVerdictState(status))
            continue;
        QueryKindSet kinds;
        for (int k = 1; k <= kQueryColumns; ++k) {
            const CellState s = stateAt(li, k - 1);
            if (s == CellState::Failed || s == CellState::Blocked)
                kinds.insert(k);
        }
        if (kinds.isEmpty())
            continue;
        Resume &r = writableResume(li);
        r.kindsLeft = kinds;
        r.waitsForKinds = true;
        ++m_waiting;
        ++requeued;
    }
    if (requeued > 0)
        Q_EMIT rowsRequeued();
    return requeued;
}

// An empty set of kinds gives true, as nothing is missing. Failed and blocked cells count as
// answers here, so true does not mean that there are counts.
bool ResultModel::hasAnswers(int row, QueryKindSet kinds) const
{
    if (!validRow(row))
        return false;
    const quint32 li = m_order[row];
    for (int k = 1; k <= kQueryColumns; ++k) {
        if (kinds.contains(k) && !hasAnswer(stateAt(li, k - 1)))
            return false;
    }
    return true;
}

// The values are indexed by load index, not by shown row. A short vector is filled up with
// kNoBaseline and a long one is cut, so keyOf and change can index it without a range check.
void ResultModel::setBaseline(int column, std::vector<qint64> values)
{
    if (!isQueryColumn(column))
        return;
    values.resize(m_positions.size(), kNoBaseline);
    m_baselines[column - ColFirstQuery] = std::move(values);
    if (m_changeView && rows() > 0)
        Q_EMIT dataChanged(index(0, column), index(rows() - 1, column), {Qt::DisplayRole});
}

void ResultModel::clearBaselines()
{
    for (auto &b : m_baselines)
        std::vector<qint64>().swap(b);
}

bool ResultModel::hasBaseline(int column) const
{
    return isQueryColumn(column) && !m_baselines[column - ColFirstQuery].empty();
}

void ResultModel::setChangeView(bool on)
{
    if (m_changeView == on)
        return;
    m_changeView = on;
    if (rows() > 0)
        Q_EMIT dataChanged(
            index(0, ColFirstQuery), index(rows() - 1, ColLastQuery), {Qt::DisplayRole});
}

// Gives nothing when either side is absent, so data shows the plain count then. Zero is a real
// result and is shown as unchanged.
std::optional<qint64> ResultModel::change(int row, int column) const
{
    if (!validRow(row) || !hasBaseline(column))
        return std::nullopt;
    const int c = column - ColFirstQuery;
    const quint32 li = m_order[row];
    const qint64 before = m_baselines[c][li];
    if (stateAt(li, c) != CellState::Number || before == kNoBaseline)
        return std::nullopt;
    return valueAt(li, c) - before;
}

bool ResultModel::isVerdict(int row) const
{
    return validRow(row) && isVerdictState(stateAt(m_order[row], 0));
}

// Called when a row's query starts. It takes the row out of m_waiting, once: a row that is already
// running or done is not counted down again.
void ResultModel::setRunning(int row)
{
    if (!validRow(row))
        return;
    const quint32 li = m_order[row];
    if (isVerdictState(stateAt(li, 0)))
        return;
    // kindsLeft is kept when the flag is cleared, so kindsLeft(row) still tells which kinds to
    // ask; finishRow empties it.
    if (waitsForKindsAt(li)) {
        // The first kind's answer stays; the worker asks the kinds left.
        m_resume[li].waitsForKinds = false;
        --m_waiting;
        return;
    }
    if (stateAt(li, 0) == CellState::Empty)
        --m_waiting;
    setCell(li, 0, CellState::Running, 0);
    const QModelIndex cell = index(row, ColStatus);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

bool ResultModel::storeAnswer(qint64 id, int column, const QueryAnswer &answer)
{
    return store(id, column, stateOf(answer.outcome),
        answer.isCount() ? answer.count : answer.packedReason());
}

// Ends a row's query. Only a status of Running becomes Done, so an answer stored in the status
// cell meanwhile is kept.
void ResultModel::finishRow(qint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    const quint32 li = m_order[row];
    if (resumeOf(li))
        m_resume[li].kindsLeft = {};
    if (stateAt(li, 0) != CellState::Running)
        return;
    writable(0).states[li] = CellState::Done;
    const QModelIndex cell = index(row, ColStatus);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

// Writes an answer by id, since the row may have moved or gone after the query was sent. Returns
// false if it is gone, the column is no query column, or the status of a verdict row would be
// overwritten.
bool ResultModel::store(qint64 id, int column, CellState state, qint64 value)
{
    const int row = rowOf(id);
    if (row < 0 || !isQueryColumn(column))
        return false;
    const quint32 li = m_order[row];
    // The status is read before setCell, which overwrites it when the answer is for the status
    // column itself.
    const CellState status = stateAt(li, 0);
    // Verdict rows are never queried; a stray count must not turn one into a result.
    if (column == ColStatus && isVerdictState(status))
        return false;
    const int c = column - ColFirstQuery;
    if (column == ColStatus && status == CellState::Empty)
        --m_waiting;
    setCell(li, c, state, value);
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell);
    // The first answer in another column ends the Running state, even if more answers are to come
    // for the row.
    if (column != ColStatus && status == CellState::Running) {
        writable(0).states[li] = CellState::Done;
        const QModelIndex statusCell = index(row, ColStatus);
        Q_EMIT dataChanged(statusCell, statusCell, {Qt::DisplayRole});
    }
    return true;
}

std::vector<quint32> ResultModel::orderByInt(
    int column, bool ascending, const std::atomic<bool> *cancel) const
{
    // Key and current position: sorting the pairs is a stable sort by key. The rows are read
    // in storage order, which is far kinder to the cache than position order.
    struct Entry
    {
        qint64 key;
        quint32 pos;
        // The position breaks ties, so rows with equal keys keep their present order in both
        // directions.
        bool operator<(const Entry &o) const { return key != o.key ? key < o.key : pos < o.pos; }
    };
    std::vector<Entry> keys;
    keys.reserve(m_order.size());
    for (size_t i = 0; i < m_positions.size(); ++i) {
        const qint32 pos = m_positions[i];
        if (pos < 0)
            continue;
        // Descending order sorts by ~k: keys 5 and 7 become -6 and -8, so 7 comes first. Negation
        // would overflow for the lowest value.
        const qint64 k = keyOf(static_cast<quint32>(i), column);
        // ~k reverses the order of every signed value, the extremes included.
        keys.push_back({ascending ? k : ~k, static_cast<quint32>(pos)});
    }
    // A cancelled call returns an empty order, so the caller has to check its flag before taking
    // the result for a sorted one.
    if (cancel && cancel->load(std::memory_order_relaxed))
        return {};
    std::sort(keys.begin(), keys.end());
    std::vector<quint32> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = m_order[keys[i].pos];
    return order;
}

std::vector<quint32> ResultModel::orderBySite(bool ascending, const std::atomic<bool> *cancel) const
{
    struct Entry
    {
        quint64 k0;
        quint64 k1;
        quint32 loadIndex;
        qint32 pos;
    };
    // One live row ending in a lone lead byte turns the prefixes off for all rows. Using them for
    // some pairs and not for others could give contradicting results, which std::sort does not
    // allow. Without prefixes all keys are 0 and the full comparison decides.
    bool usePrefix = true;
    for (size_t i = 0; i < m_positions.size() && usePrefix; ++i)
        usePrefix = m_positions[i] < 0 || !endsInLoneLeadByte(siteOf(static_cast<quint32>(i)));
    std::vector<Entry> entries;
    entries.reserve(m_order.size());
    for (size_t i = 0; i < m_positions.size(); ++i) {
        const qint32 pos = m_positions[i];
        if (pos < 0)
            continue;
        const auto [k0, k1] = usePrefix ? foldedPrefix(siteOf(static_cast<quint32>(i)))
                                        : std::pair<quint64, quint64>(0, 0);
        entries.push_back({k0, k1, static_cast<quint32>(i), pos});
    }
    const int sign = ascending ? 1 : -1;
    // A cancel is looked at before and after the sort: a comparison that gave up would not be
    // an order, and the sort would run off its range.
    if (cancel && cancel->load(std::memory_order_relaxed))
        return {};
    // Most pairs are settled by two integer comparisons without touching the site bytes; the full
    // texts are read only when all 16 prefix bytes tie.
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        int cmp = 0;
        if (a.k0 != b.k0) {
            cmp = a.k0 < b.k0 ? -1 : 1;
        } else if (a.k1 != b.k1) {
            cmp = a.k1 < b.k1 ? -1 : 1;
        } else {
            const QByteArrayView sa = siteOf(a.loadIndex);
            const QByteArrayView sb = siteOf(b.loadIndex);
            cmp = TextUtil::compareNoCase(sa.data(), sa.size(), sb.data(), sb.size());
        }
        if (cmp != 0)
            return cmp * sign < 0;
        // The sign is not applied here, so equal sites keep their current order in a descending
        // sort too.
        return a.pos < b.pos;
    });
    if (cancel && cancel->load(std::memory_order_relaxed))
        return {};
    std::vector<quint32> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].loadIndex;
    return order;
}

// Works out an order of load indexes without changing the model; applyOrder puts it in place. With
// fewer than two rows or an unknown column it returns the present order.
std::vector<quint32> ResultModel::sortedOrder(
    int column, Qt::SortOrder order, const std::atomic<bool> *cancel) const
{
    if (column < 0 || column >= ColumnCount || m_order.size() < 2)
        return m_order;
    const bool ascending = order == Qt::AscendingOrder;
    return column == ColSite ? orderBySite(ascending, cancel)
                             : orderByInt(column, ascending, cancel);
}

void ResultModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount || m_order.size() < 2)
        return;
    applyOrder(sortedOrder(column, order));
}

// The order must hold load indexes of the current load. With rows 0, 1, 2, 4 shown, an order of 2,
// 3, 0, 2 loses the deleted 3 and the second 2, then gets 1 and 4 added, giving 2, 0, 1, 4.
void ResultModel::applyOrder(std::vector<quint32> newOrder)
{
    // Rows deleted since the order was made are left out; rows back since then keep their
    // place relative to each other at the end.
    std::vector<bool> seen(m_positions.size());
    size_t kept = 0;
    for (const quint32 li : newOrder) {
        if (li < m_positions.size() && m_positions[li] >= 0 && !seen[li]) {
            seen[li] = true;
            // Compacting in place works because kept never passes the element being read.
            newOrder[kept++] = li;
        }
    }
    newOrder.resize(kept);
    for (const quint32 li : m_order) {
        if (!seen[li])
            newOrder.push_back(li);
    }
    if (newOrder.size() < 2)
        return;

    // This signal has to come before the persistent indexes are read, as views may create some in
    // response to it.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    // The load indexes are noted before the swap, because the old row numbers mean nothing
    // afterwards. Through them each persistent index is moved to its row's new place, which keeps
    // selection and current cell on the same sites.
    std::vector<quint32> loadIndexOf(from.size());
    for (qsizetype i = 0; i < from.size(); ++i)
        loadIndexOf[i] = m_order[from[i].row()];
    m_order.swap(newOrder);
    for (size_t i = 0; i < m_order.size(); ++i)
        m_positions[m_order[i]] = static_cast<qint32>(i);
    m_sorted = true;
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i)
        to.append(index(m_positions[loadIndexOf[i]], from[i].column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Makes a snapshot that shares the cell columns and, outside a load, the sites; only the row
// order, resume records and baselines are duplicated. The generation is copied too, so ids of one
// model find the same rows in the other.
std::unique_ptr<ResultModel> ResultModel::copy() const
{
    auto c = std::make_unique<ResultModel>();
    for (int k = 0; k < kQueryColumns; ++k)
        c->m_columns[k] = m_columns[k];
    c->m_resume = m_resume;
    // The sites of a load under way still grow: a copy then takes its own.
    c->m_sites = m_loading && m_sites ? std::make_shared<SiteTable>(*m_sites) : m_sites;
    c->m_order = m_order;
    c->m_positions = m_positions;
    c->m_generation = m_generation;
    c->m_waiting = m_waiting;
    c->m_loading = m_loading;
    c->m_sorted = m_sorted;
    c->m_titles = m_titles;
    c->m_retiredReasons = m_retiredReasons;
    for (int k = 0; k < kQueryColumns; ++k)
        c->m_baselines[k] = m_baselines[k];
    c->m_changeView = m_changeView;
    return c;
}

// Indexes out of range, deleted already or named twice are skipped. The marks are by shown row,
// which works because removeRowsIf asks about all rows before it moves one.
int ResultModel::removeLoadIndexes(const std::vector<quint32> &loadIndexes)
{
    std::vector<bool> doomed(m_order.size());
    int deleted = 0;
    for (const quint32 li : loadIndexes) {
        if (li >= m_positions.size() || m_positions[li] < 0 || doomed[m_positions[li]])
            continue;
        doomed[m_positions[li]] = true;
        ++deleted;
    }
    if (deleted == 0)
        return 0;
    return removeRowsIf([&doomed](int row) { return doomed[row]; });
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
    for (int i = 0; i < n; ++i) {
        if (!pred(i))
            continue;
        doomed[i] = true;
        ++deleted;
        // This has to happen while the row is still in place, since isWaiting finds it through
        // m_order.
        if (isWaiting(i))
            --m_waiting;
        // Rows 2, 3 and 7 become the ranges 2-3 and 7-7. Collecting stops once there are 17
        // ranges: the list is then incomplete and only shows that there are too many, and the
        // reset path uses doomed instead.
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
    // Going from the last range to the first keeps the row numbers of the ranges still to come
    // valid. Both maps are updated before endRemoveRows, since views may read the model as soon as
    // it is called.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        const auto [first, last] = *it;
        beginRemoveRows(QModelIndex(), first, last);
        for (int r = first; r <= last; ++r)
            m_positions[m_order[r]] = -1;
        m_order.erase(m_order.begin() + first, m_order.begin() + last + 1);
        for (size_t r = first; r < m_order.size(); ++r)
            m_positions[m_order[r]] = static_cast<qint32>(r);
        endRemoveRows();
    }
}

void ResultModel::compact(const std::vector<bool> &doomed)
{
    // Deleted rows keep their storage until the next load: their load index is their id.
    size_t kept = 0;
    // One pass closes the gaps in place. kept is at most r, so no entry is overwritten before it
    // has been read.
    for (size_t r = 0; r < m_order.size(); ++r) {
        const quint32 loadIndex = m_order[r];
        if (doomed[r]) {
            m_positions[loadIndex] = -1;
            continue;
        }
        m_order[kept] = loadIndex;
        m_positions[loadIndex] = static_cast<qint32>(kept);
        ++kept;
    }
    m_order.resize(kept);
}

// Returns load indexes in shown order for the rows whose cells pass the filter, or all rows if it
// tests no cells.
std::vector<quint32> ResultModel::filterCandidates(const RowFilter &filter) const
{
    if (!filter.testsCells())
        return m_order;
    std::vector<quint32> rows;
    rows.reserve(m_order.size() / 4);
    const bool anyColumn = !isQueryColumn(filter.column);
    const int first = anyColumn ? 0 : filter.column - ColFirstQuery;
    const int last = anyColumn ? kQueryColumns - 1 : first;
    const std::optional<CellState> wanted = filter.wantedState();
    // One tight pass over every row.
    for (const quint32 loadIndex : m_order) {
        for (int c = first; c <= last; ++c) {
            const CellState s = stateAt(loadIndex, c);
            // A cell without a count is tested as 0, so with no wanted state a range of 0 to 10
            // also takes empty and failed cells.
            const qint64 key = s == CellState::Number ? valueAt(loadIndex, c) : 0;
            if ((!wanted || s == *wanted) && key >= filter.min && key <= filter.max) {
                rows.push_back(loadIndex);
                // One matching cell is enough; going on could list the row twice.
                break;
            }
        }
    }
    return rows;
}

// Brings deleted rows back to given positions. The pairs must be in rising order of position and
// name each load index once, with positions counted in the list as it will be afterwards. Rows
// that are not deleted are skipped.
void ResultModel::restoreRows(const std::vector<std::pair<int, quint32>> &rows)
{
    std::vector<std::pair<int, quint32>> back;
    back.reserve(rows.size());
    for (const auto &[position, loadIndex] : rows) {
        if (loadIndex < m_positions.size() && m_positions[loadIndex] < 0)
            back.emplace_back(position, loadIndex);
    }
    if (back.empty())
        return;
    // Runs of consecutive positions, each one insertion; many runs are one reset, as deleting
    // does.
    std::vector<std::pair<size_t, size_t>> runs;
    // Positions 1, 2 and 5 make two runs, 1-2 and 5.
    for (size_t i = 0; i < back.size(); ++i) {
        if (!runs.empty() && back[i].first == back[i - 1].first + 1)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    constexpr size_t kMaxRanges = 16;
    const bool reset = runs.size() > kMaxRanges;
    if (reset) {
        beginResetModel();
        std::vector<quint32> order;
        order.reserve(m_order.size() + back.size());
        size_t kept = 0;
        for (const auto &[position, loadIndex] : back) {
            // Merges both lists: rows still shown are taken until the wanted position is reached,
            // then the restored row follows. With A, D shown and B, C going to 1 and 2, the result
            // is A, B, C, D.
            while (int(order.size()) < position && kept < m_order.size())
                order.push_back(m_order[kept++]);
            order.push_back(loadIndex);
        }
        order.insert(order.end(), m_order.begin() + qsizetype(kept), m_order.end());
        m_order.swap(order);
        for (size_t r = 0; r < m_order.size(); ++r)
            m_positions[m_order[r]] = static_cast<qint32>(r);
    }
    for (const auto &[first, last] : runs) {
        if (reset)
            break;
        // Earlier runs are already in place, so the position fits the present list. It is limited
        // to the row count in case other rows have been deleted since.
        const int at = qBound(0, back[first].first, this->rows());
        const int count = int(last - first + 1);
        beginInsertRows(QModelIndex(), at, at + count - 1);
        std::vector<quint32> run;
        run.reserve(size_t(count));
        for (size_t i = first; i <= last; ++i)
            run.push_back(back[i].second);
        m_order.insert(m_order.begin() + at, run.begin(), run.end());
        for (size_t r = at; r < m_order.size(); ++r)
            m_positions[m_order[r]] = static_cast<qint32>(r);
        endInsertRows();
    }
    bool waits = false;
    for (const auto &row : back) {
        // Deleting took these rows out of m_waiting, so the ones that still wait are counted
        // again.
        if (rowWaits(row.second)) {
            ++m_waiting;
            waits = true;
        }
    }
    if (reset)
        endResetModel();
    // Sent after the reset has ended, so a receiver can read the restored rows straight away.
    if (waits)
        Q_EMIT rowsRequeued();
}
