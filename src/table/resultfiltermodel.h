#pragma once

#include "table/resultmodel.h"
#include "table/rowfilter.h"

#include <QAbstractTableModel>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

// The table as the view shows it: every row of the result model, or with a filter only the
// rows that match, in the model's order. The cells are matched on a thread over a copy of the
// table, the site texts on threads of their own (over the load's read-only site table); the rows
// found are swapped in at once (as a few insertions and removals where little changed, so the
// selection stays). While cells change (a run) the rows are matched again at most once a second.
// Rows are kept by load index, so sorting and deleting in the model need no new match.
class ResultFilterModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ResultFilterModel(ResultModel &source, QObject *parent = nullptr);
    ~ResultFilterModel() override;

    ResultModel &sourceModel() const { return m_source; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A filter that is not active shows every row at once; an active one shows its rows when
    // filterApplied says so.
    void setFilter(const RowFilter &filter);
    const RowFilter &filter() const { return m_filter; }
    // Whether rows are left out now.
    bool isFiltering() const { return m_filtering; }
    // A match is under way.
    bool isMatching() const { return m_matching; }
    // The model's row shown at row; -1 when out of range.
    int sourceRow(int row) const;
    // Where the model's row is shown; -1 when it is not.
    int rowOfSource(int sourceRow) const;
    // By the model's row: whether it is shown.
    std::vector<bool> shownSourceRows() const;

Q_SIGNALS:
    // The rows of the filter are shown (every row when it is not active).
    void filterApplied(int rows);

private:
    void connectSource();
    void startMatch();
    // On the match's thread: the candidates whose site holds the folded text. False when the
    // model is going away.
    bool matchSites(const std::vector<quint32> &candidates, const ResultModel::SiteTable &sites,
        const QByteArray &text, std::vector<quint32> *rows) const;
    void finishMatch(std::vector<quint32> rows, quint64 serial, quint64 version);
    void swapIn(std::vector<quint32> rows);
    // Applies the change from m_rows to rows as insertions and removals; false when that
    // would take more than a few.
    bool applyAsChanges(const std::vector<quint32> &rows);
    int positionOf(quint32 loadIndex) const;
    // The first of the rows shown whose model position is at least sourceRow.
    int lowerBound(int sourceRow) const;
    void reorderAfterSort();
    void onSourceDataChanged(
        const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    ResultModel &m_source;
    RowFilter m_filter;
    bool m_filtering = false;
    // Load indexes of the rows shown, in the model's order, while filtering.
    std::vector<quint32> m_rows;
    // The model's load a match was made for.
    qint64 m_loadId = -1;

    bool m_matching = false;
    bool m_matchAgain = false;
    // A new filter or a cleared one outdates a match under way.
    quint64 m_serial = 0;
    // Counts the model's changes of rows and order; a match made before one is made again.
    quint64 m_version = 0;
    std::atomic<bool> m_stopping {false};
    QTimer m_refresh;

    // Removed rows between the model's about-to and done signals.
    int m_removeFirst = -1;
    int m_removeLast = -1;
    QModelIndexList m_layoutFrom;
    std::vector<qint64> m_layoutIds;

    QThreadPool m_pool;
};
