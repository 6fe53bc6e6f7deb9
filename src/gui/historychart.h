#pragma once

#include "store/sitehistorypoint.h"

#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QCheckBox;
class QDateTimeAxis;
class QLineSeries;
class QListWidget;
class QListWidgetItem;
class QLogValueAxis;
class QTableWidget;
class QValueAxis;

// A site's history: a line chart with one line per asked kind over the runs' start times, and
// beside it the numbers in a table (one row per run, one column per kind; failures and refusals
// show their text and are left out of the lines). Each kind has its own colour; the legend
// (at the side, each entry whole) and the list of kinds hide and show a line. Counts that differ
// by orders of magnitude get a log scale, where a zero has no place: it shows in the table only.
class HistoryChart final : public QWidget
{
    Q_OBJECT

public:
    // The largest count at least this many times the smallest (above 0) starts on a log scale.
    static constexpr double kLogRatio = 1000.0;

    explicit HistoryChart(QWidget *parent = nullptr);

    // kindTitles: the titles of kinds 1 to 13.
    void setHistory(const QList<SiteHistoryPoint> &points, const QStringList &kindTitles);
    QChart *chart() const;
    QTableWidget *table() const { return m_table; }
    // The colour of a kind's line: thirteen that tell apart.
    static QColor kindColour(int kind);
    bool isLogScale() const;
    void setLogScale(bool on);
    // Shows or hides one kind's line (the legend's click and the list do this).
    void setKindShown(int kind, bool shown);
    bool isKindShown(int kind) const;

private:
    void placePoints();
    void showKindState(int index);

    QChartView *m_view = nullptr;
    QTableWidget *m_table = nullptr;
    QListWidget *m_kindList = nullptr;
    QCheckBox *m_logScale = nullptr;
    QDateTimeAxis *m_time = nullptr;
    QValueAxis *m_linear = nullptr;
    QLogValueAxis *m_log = nullptr;
    // By line: its kind, the line and its points (every count, zeros included).
    QList<int> m_kinds;
    QList<QLineSeries *> m_lines;
    QList<QList<QPointF>> m_points;
    bool m_updating = false;
};
