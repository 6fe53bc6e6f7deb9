#pragma once

#include "store/sitehistorypoint.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QTableWidget;

// A site's history: a line chart with one line per asked kind over the runs' start times, and
// beside it the numbers in a table (one row per run, one column per kind; failures and refusals
// show their text and are left out of the lines).
class HistoryChart final : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryChart(QWidget *parent = nullptr);

    // kindTitles: the titles of kinds 1 to 13.
    void setHistory(const QList<SiteHistoryPoint> &points, const QStringList &kindTitles);
    QChart *chart() const;
    QTableWidget *table() const { return m_table; }

private:
    QChartView *m_view = nullptr;
    QTableWidget *m_table = nullptr;
};
