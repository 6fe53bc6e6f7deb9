#pragma once

#include "store/reportdata.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// One kind's counts over a list's runs, laid out for a chart: a line per site (the sites with
// the largest latest counts, at most kMaxSites), time across, counts up from 0. Both writers
// draw from it, so the HTML and the PDF show the same chart.
class ReportChart
{
public:
    static constexpr int kMaxSites = 8;

    struct Line
    {
        QString site;
        QList<QPointF> points; // x: the run's start in ms, y: the count
    };

    ReportChart(const ReportData::Section &section, int kind);

    int kind() const { return m_kind; }
    const QList<Line> &lines() const { return m_lines; }
    // Sites with counts that have no line of their own.
    int sitesLeftOut() const { return m_left; }
    // The count at the top of the chart and the counts marked on its side, 0 first.
    qint64 top() const { return m_top; }
    QList<qint64> countTicks() const;
    // The runs marked along the bottom (their start in ms), at most 6.
    QList<qint64> timeTicks() const { return m_timeTicks; }
    // A point of a line in the plot area.
    QPointF place(const QPointF &point, const QRectF &plot) const;
    // The colour of line i, as #rrggbb.
    static QString colour(int i);

private:
    int m_kind = 0;
    QList<Line> m_lines;
    int m_left = 0;
    qint64 m_top = 1;
    qint64 m_firstMs = 0;
    qint64 m_lastMs = 0;
    QList<qint64> m_timeTicks;
};
