#pragma once

#include "core/queryanswer.h"
#include "core/querykindset.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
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
// source of the view. Rows are kept compactly (the sites in one byte arena, a number and a state
// per query cell) so that a million rows stay small and fast. Every row has a stable id for the
// workers; positions change with sorting and deleting, ids do not.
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
    int loadedRows() const { return static_cast<int>(m_rows.size()); }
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
    std::shared_ptr<const SiteTable> siteTable() const { return m_siteTable; }
    // The load indexes of the rows, in their order.
    const std::vector<quint32> &order() const { return m_order; }
    // The filter's pass over the cells, on this thread: the load indexes of the rows, in their
    // order, whose cells pass it (every row when it tests no cell).
    std::vector<quint32> filterCandidates(const RowFilter &filter) const;
    // Puts deleted rows back at the positions they had (undoing a delete): pairs of position
    // and load index, in ascending order of position. Rows not deleted are left alone.
    void restoreRows(const std::vector<std::pair<int, quint32>> &rows);

Q_SIGNALS:
    // Rows that did not wait wait again (requeueFailed): a scan for waiting rows starts over.
    void rowsRequeued();

private:
    // One row of a load. Rows stay where the load put them (their index is the load index, so
    // the line number and the id need no field); sorting and deleting only rewrite m_order.
    struct Row
    {
        qint64 siteOffset = 0;
        quint32 siteLength = 0;
        // Kinds still to ask, set by a load that resumes a run.
        QueryKindSet kindsLeft;
        // Waits for its kinds left though the status cell holds the first kind's answer.
        bool waitsForKinds = false;
        // A count, or for a failed or blocked cell its packed reason.
        qint64 values[kQueryColumns] = {};
        CellState states[kQueryColumns] = {};
    };

    bool store(qint64 id, int column, CellState state, qint64 value);
    bool validRow(int row) const { return row >= 0 && row < rows(); }
    static bool isQueryColumn(int column)
    {
        return column >= ColFirstQuery && column <= ColLastQuery;
    }
    const Row &rowAt(int row) const { return m_rows[m_order[row]]; }
    Row &rowAt(int row) { return m_rows[m_order[row]]; }
    QByteArrayView siteOf(const Row &r) const
    {
        return QByteArrayView(m_arena.constData() + r.siteOffset, r.siteLength);
    }
    qint64 keyOf(const Row &r, int column, quint32 loadIndex) const;
    bool rowWaits(const Row &r) const { return r.states[0] == CellState::Empty || r.waitsForKinds; }
    std::vector<quint32> orderByInt(int column, bool ascending) const;
    std::vector<quint32> orderBySite(bool ascending) const;
    void removeRanges(const std::vector<std::pair<int, int>> &ranges);
    void compact(const std::vector<bool> &doomed);

    // Every row of the current load, deleted ones included, by load index.
    std::vector<Row> m_rows;
    QByteArray m_arena;
    // Load index of the row at each position.
    std::vector<quint32> m_order;
    // Position of each row by load index; -1 once deleted.
    std::vector<qint32> m_positions;
    quint32 m_generation = 0;
    int m_waiting = 0;
    bool m_loading = false;
    QStringList m_titles;
    QStringList m_retiredReasons;
    // Per query column: the previous counts by load index, empty without a baseline.
    std::vector<qint64> m_baselines[kQueryColumns];
    bool m_changeView = false;
    std::shared_ptr<const SiteTable> m_siteTable;
    // While loading: where each site starts in the arena.
    std::vector<qint64> m_siteStarts;
};
