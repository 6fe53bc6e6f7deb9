#pragma once

#include "core/queryanswer.h"
#include "core/querykindset.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// What a cell holds. The status cell (column 2) takes every state; the other query columns
// only Empty (not asked), Number (a true zero included), Failed, Blocked and Retired (the
// service is gone; not asked). New states go at the end.
enum class CellState : quint8 {
    Empty,
    Number,
    Failed,
    Running,
    Done,
    Malformed,
    Ignored,
    LengthIgnored,
    Blocked,
    Retired,
};

// The result table: one row per site of the loaded file, the data store of a run and the
// source of the view. Rows are kept compactly (the sites in one byte arena, the cells column by
// column, only for the kinds answered) so that a million rows stay small and fast. Every row has
// a stable id for the workers; positions change with sorting and deleting, ids do not.
struct RowFilter;
struct ImportedList;

class ResultModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ColNumber = 0,
        ColSite = 1,
        ColStatus = 2,
        ColFirstQuery = 2,
        ColLastQuery = 14,
        ColumnCount = 15
    };
    static constexpr int kQueryColumns = ColLastQuery - ColFirstQuery + 1;
    // data() with this role gives a cell's CellState as an int, for the view's colours.
    static constexpr int StateRole = Qt::UserRole + 1;
    // A failed, blocked or retired cell's QueryAnswer::packedReason() (as qint64), for the view to
    // word; Qt::ToolTipRole gives only the retired reason its definition states.
    static constexpr int ReasonRole = Qt::UserRole + 2;

    static QString stateText(CellState s);
    static const QByteArray &stateTextGbk(CellState s);

    explicit ResultModel(QObject *parent = nullptr);
    ~ResultModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The titles of the 13 result columns, in kind order (the service definitions' titles).
    void setQueryTitles(const QStringList &titles);
    // Why the service of a column is gone: the tooltip of its retired cells.
    void setRetiredReason(int column, const QString &reason);

    // A load replaces every row: beginLoad, appendRow per line, endLoad. The view sees one
    // model reset. Ids of earlier loads no longer find a row.
    void beginLoad(qsizetype expectedRows = 0, qsizetype expectedSiteBytes = 0);
    // The line number is the position in this load + 1.
    void appendRow(QByteArrayView siteGbk, CellState verdict);
    // A row deleted before this load (a session's clean-up): it keeps its load index, so the
    // ids of the rows after it stay what they were, but it has no position.
    void appendRemovedRow(QByteArrayView siteGbk);
    // While loading: an answer of the row appended as loadIndex, and the kinds it still has to
    // ask. A row with kinds left waits, though its status cell may hold the
    // first kind's answer; its next worker asks only those kinds.
    void loadAnswer(int loadIndex, int column, const QueryAnswer &answer);
    void loadKindsLeft(int loadIndex, QueryKindSet kinds);
    // While loading: the status of a row whose every asked kind was answered, when the first
    // kind was not among them.
    void loadDone(int loadIndex);
    void endLoad();
    // A whole load at once, built elsewhere (a site file read on another thread): the same
    // rows, ids and one reset as beginLoad, appendRow per site and endLoad.
    void adoptLoad(ImportedList &&list);
    // The rows of a table filled elsewhere by a load (on another thread, seen by no view), in
    // one reset and a new generation; built is left with this table's old rows.
    void adoptTable(ResultModel &&built);

    int rows() const { return static_cast<int>(m_order.size()); }
    // Rows of the current load, deleted ones included.
    int loadedRows() const { return static_cast<int>(m_positions.size()); }
    qint64 rowId(int row) const;
    // The id of the row at load index i in the current load, and the load index of an id.
    qint64 idOfLoadIndex(int loadIndex) const { return qint64(m_generation) << 32 | loadIndex; }
    static int loadIndexOf(qint64 id) { return static_cast<int>(id & 0xFFFFFFFF); }
    QByteArrayView siteAtLoadIndex(int loadIndex) const;
    // Current position of a row id; -1 when the row was deleted or belongs to an earlier load.
    int rowOf(qint64 id) const;
    int lineNumber(int row) const;
    QByteArray site(int row) const;
    // The site bytes without a copy; valid until the table next changes.
    QByteArrayView siteView(int row) const;
    CellState state(int row, int column) const;
    // A cell by the row's load index, for a walk in memory order (Empty out of range).
    CellState stateOfLoadIndex(quint32 loadIndex, int column) const
    {
        return loadIndex < m_positions.size() && isQueryColumn(column)
            ? stateAt(loadIndex, column - ColFirstQuery)
            : CellState::Empty;
    }
    // The count of a Number cell by load index; 0 for any other.
    qint64 valueOfLoadIndex(quint32 loadIndex, int column) const
    {
        return stateOfLoadIndex(loadIndex, column) == CellState::Number
            ? valueAt(loadIndex, column - ColFirstQuery)
            : 0;
    }
    // The count of a Number cell; 0 for any other.
    qint64 value(int row, int column) const;
    // A query cell as a worker's answer: the count, or the failure or block with its reason.
    // Cells of any other state read as a zero count.
    QueryAnswer answer(int row, int column) const;
    // The cell's text as shown, in GBK.
    QByteArray cellText(int row, int column) const;
    // The cell's text as the standard decimal reader reads it: numbers as themselves, every
    // status, verdict, failure and block as 0.
    qint64 intKey(int row, int column) const;
    bool isWaiting(int row) const;
    // The kinds the row's next worker asks; empty for every ticked kind.
    QueryKindSet kindsLeft(int row) const;
    // A waiting row another process began (taken over from a shared run): the answers it
    // already has (kind and answer) go in, and the row waits only for the kinds of the set it
    // still lacks, or is done when it lacks none. False when the row is not waiting.
    bool continueRow(
        qint64 id, const std::vector<std::pair<int, QueryAnswer>> &answers, QueryKindSet kinds);
    // Every row that is not running and has a failed or blocked cell waits again for those
    // cells only; its other cells keep their values. The number of rows.
    int requeueFailed();
    // Every kind of the set has an answer in the row (a count, a failure or a refusal).
    bool hasAnswers(int row, QueryKindSet kinds) const;
    // Rows whose status cell is empty, kept as the table changes.
    int waitingCount() const { return m_waiting; }
    bool isVerdict(int row) const;
    void setRunning(int row);

    // Stores a worker's answer into column 2..14 of the row with that id, and moves its status
    // on. False when nothing was stored: the id is gone, the column is out of range, or the
    // answer would overwrite a load verdict.
    bool storeAnswer(qint64 id, int column, const QueryAnswer &answer);
    bool storeCount(qint64 id, int column, qint64 count)
    {
        return storeAnswer(id, column, QueryAnswer::value(count));
    }
    bool storeFailure(
        qint64 id, int column, QueryAnswer::Reason reason = QueryAnswer::Reason::Unreachable)
    {
        return storeAnswer(id, column, QueryAnswer::failed(reason));
    }
    // The row's worker has ended: a status still running (no kind was asked) becomes done.
    void finishRow(qint64 id);

    // The change view: each count of a column that has a baseline shows its difference from
    // it ("1234 ↑ 120", "1234 ↓ 3", "1234 ±0") and sorts by that difference (a cell without a
    // previous count as 0). values holds one count per load index, kNoBaseline where there is
    // none.
    static constexpr qint64 kNoBaseline = std::numeric_limits<qint64>::min();
    void setBaseline(int column, std::vector<qint64> values);
    void clearBaselines();
    bool hasBaseline(int column) const;
    void setChangeView(bool on);
    bool changeView() const { return m_changeView; }
    // The difference of a count from its baseline; nothing without both.
    std::optional<qint64> change(int row, int column) const;

    // Stable sort on keys read once; persistent indexes follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The sort's order (load indexes) without changing anything, so that a copy can make it on
    // another thread; empty when cancel was set meanwhile.
    std::vector<quint32> sortedOrder(
        int column, Qt::SortOrder order, const std::atomic<bool> *cancel = nullptr) const;
    // Puts the rows in that order in one layout change. Rows deleted since it was made are
    // left out, rows it lacks go last in their present order.
    void applyOrder(std::vector<quint32> order);
    // Whether the rows were put in another order than the load's since it.
    bool isSorted() const { return m_sorted; }
    // Deletes the rows of these load indexes in one step; the number deleted. Rows gone
    // already are skipped.
    int removeLoadIndexes(const std::vector<quint32> &loadIndexes);
    // A copy of the table as it is now, for reading on another thread while this one goes on
    // changing. Cells are shared until either side writes; the copy has no views.
    std::unique_ptr<ResultModel> copy() const;
    // Position of each row by load index; -1 for a deleted one.
    const std::vector<qint32> &positions() const { return m_positions; }
    // Deletes the rows for which pred answers true. pred sees every row once, in ascending order,
    // before anything changes. Order is kept; ids of the rows left keep working.
    int removeRowsIf(const std::function<bool(int row)> &pred);

    // The sites of the load for another thread: their bytes and, by load index, where each
    // starts (one more entry: the end). Read-only and shared; made by the load.
    struct SiteTable
    {
        QByteArray arena;
        std::vector<qint64> starts;
        QByteArrayView site(quint32 loadIndex) const
        {
            return QByteArrayView(
                arena.constData() + starts[loadIndex], starts[loadIndex + 1] - starts[loadIndex]);
        }
    };
    std::shared_ptr<const SiteTable> siteTable() const;
    // The load indexes of the rows, in their order.
    const std::vector<quint32> &order() const { return m_order; }
    // The filter's pass over the cells (on a copy, on any thread): the load indexes of the rows, in
    // their order, whose cells pass it (every row when it tests no cell).
    std::vector<quint32> filterCandidates(const RowFilter &filter) const;
    // Puts deleted rows back at the positions they had (undoing a delete): pairs of position
    // and load index, in ascending order of position. Rows not deleted are left alone.
    void restoreRows(const std::vector<std::pair<int, quint32>> &rows);

Q_SIGNALS:
    // Rows that did not wait wait again (requeueFailed): a scan for waiting rows starts over.
    void rowsRequeued();

private:
    // The cells of one query column by load index. A column exists only once a cell of it has
    // been stored, so a list asked for two kinds holds two of them (and the status column).
    // Columns are shared with the table's copies (copy()) until either side writes.
    struct CellColumn
    {
        // A count, or for a failed or blocked cell its packed reason: 32 bits in place, the
        // few that need more in wide (their place holding kWide).
        static constexpr qint32 kWide = std::numeric_limits<qint32>::min();
        std::vector<CellState> states;
        std::vector<qint32> values;
        std::unordered_map<quint32, qint64> wide;

        qint64 value(quint32 loadIndex) const
        {
            const qint32 v = values[loadIndex];
            return v != kWide ? v : wide.at(loadIndex);
        }
        void setValue(quint32 loadIndex, qint64 value);
    };
    // Kinds still to ask, set by a load that resumes a run or by a requery; kept only for the
    // rows that have them.
    struct Resume
    {
        QueryKindSet kindsLeft;
        // Waits for its kinds left though the status cell holds the first kind's answer.
        bool waitsForKinds = false;
    };

    bool store(qint64 id, int column, CellState state, qint64 value);
    bool validRow(int row) const { return row >= 0 && row < rows(); }
    static bool isQueryColumn(int column)
    {
        return column >= ColFirstQuery && column <= ColLastQuery;
    }
    CellState stateAt(quint32 loadIndex, int c) const
    {
        const CellColumn *col = m_columns[c].get();
        return col ? col->states[loadIndex] : CellState::Empty;
    }
    qint64 valueAt(quint32 loadIndex, int c) const
    {
        const CellColumn *col = m_columns[c].get();
        return col ? col->value(loadIndex) : 0;
    }
    // The column to write into: made on first use, copied when a copy of the table shares it.
    CellColumn &writable(int c);
    void setCell(quint32 loadIndex, int c, CellState state, qint64 value);
    const Resume *resumeOf(quint32 loadIndex) const
    {
        return m_resume.empty() ? nullptr : &m_resume[loadIndex];
    }
    Resume &writableResume(quint32 loadIndex);
    QueryKindSet kindsLeftAt(quint32 loadIndex) const
    {
        const Resume *r = resumeOf(loadIndex);
        return r ? r->kindsLeft : QueryKindSet();
    }
    bool waitsForKindsAt(quint32 loadIndex) const
    {
        const Resume *r = resumeOf(loadIndex);
        return r && r->waitsForKinds;
    }
    QByteArrayView siteOf(quint32 loadIndex) const;
    qint64 keyOf(quint32 loadIndex, int column) const;
    bool rowWaits(quint32 loadIndex) const
    {
        return stateAt(loadIndex, 0) == CellState::Empty || waitsForKindsAt(loadIndex);
    }
    std::vector<quint32> orderByInt(
        int column, bool ascending, const std::atomic<bool> *cancel) const;
    std::vector<quint32> orderBySite(bool ascending, const std::atomic<bool> *cancel) const;
    void removeRanges(const std::vector<std::pair<int, int>> &ranges);
    void compact(const std::vector<bool> &doomed);

    std::shared_ptr<CellColumn> m_columns[kQueryColumns];
    std::vector<Resume> m_resume;
    // The sites of the load; shared with siteTable() once the load has ended.
    std::shared_ptr<SiteTable> m_sites;
    // Load index of the row at each position.
    std::vector<quint32> m_order;
    // Position of each row by load index; -1 once deleted.
    std::vector<qint32> m_positions;
    quint32 m_generation = 0;
    int m_waiting = 0;
    bool m_loading = false;
    bool m_sorted = false;
    QStringList m_titles;
    QStringList m_retiredReasons;
    // Per query column: the previous counts by load index, empty without a baseline.
    std::vector<qint64> m_baselines[kQueryColumns];
    bool m_changeView = false;
};
