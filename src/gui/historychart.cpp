#include "gui/historychart.h"

#include "table/resultmodel.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QMap>
#include <QTableWidget>
#include <QValueAxis>

#include <algorithm>

HistoryChart::HistoryChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("historyChartPane"));
    m_view = new QChartView(new QChart(), this);
    m_view->setObjectName(QStringLiteral("historyChart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(480, 320);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 3);
    layout->addWidget(m_table, 2);
}

QChart *HistoryChart::chart() const
{
    return m_view->chart();
}

void HistoryChart::setHistory(const QList<SiteHistoryPoint> &points, const QStringList &kindTitles)
{
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);

    // Runs in order of their start, kinds in kind order.
    QMap<qint64, qint64> runStart;
    QMap<int, QLineSeries *> lines;
    QList<int> kinds;
    for (const SiteHistoryPoint &p : points) {
        runStart.insert(p.runId, p.startedAtMs);
        if (!kinds.contains(p.kind))
            kinds << p.kind;
    }
    std::sort(kinds.begin(), kinds.end());
    qint64 top = 0;
    for (const int kind : kinds) {
        auto *series = new QLineSeries(c);
        series->setName(kindTitles.value(kind - 1, QString::number(kind)));
        series->setPointsVisible(true);
        lines.insert(kind, series);
    }
    const QList<qint64> runs = runStart.keys();
    m_table->clear();
    m_table->setRowCount(static_cast<int>(runs.size()));
    m_table->setColumnCount(static_cast<int>(kinds.size()) + 1);
    QStringList headers {QStringLiteral("时间")};
    for (const int kind : kinds)
        headers << kindTitles.value(kind - 1, QString::number(kind));
    m_table->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < runs.size(); ++r) {
        const QString when = QDateTime::fromMSecsSinceEpoch(runStart.value(runs[r]))
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        m_table->setItem(r, 0, new QTableWidgetItem(when));
    }
    for (const SiteHistoryPoint &p : points) {
        const int r = static_cast<int>(runs.indexOf(p.runId));
        const int column = static_cast<int>(kinds.indexOf(p.kind)) + 1;
        QString text;
        switch (p.answer.outcome) {
        case QueryAnswer::Outcome::Count:
            text = QString::number(p.answer.count);
            lines.value(p.kind)->append(double(p.startedAtMs), double(p.answer.count));
            top = qMax(top, p.answer.count);
            break;
        case QueryAnswer::Outcome::Failed:
            text = ResultModel::stateText(CellState::Failed);
            break;
        case QueryAnswer::Outcome::Blocked:
            text = ResultModel::stateText(CellState::Blocked);
            break;
        case QueryAnswer::Outcome::Retired:
            text = ResultModel::stateText(CellState::Retired);
            break;
        }
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(r, column, item);
    }

    auto *time = new QDateTimeAxis(c);
    time->setFormat(QStringLiteral("MM-dd HH:mm"));
    time->setTitleText(QStringLiteral("时间"));
    auto *counts = new QValueAxis(c);
    counts->setLabelFormat(QStringLiteral("%.0f"));
    counts->setRange(0, top > 0 ? double(top) * 1.1 : 1.0);
    c->addAxis(time, Qt::AlignBottom);
    c->addAxis(counts, Qt::AlignLeft);
    if (!runs.isEmpty()) {
        const qint64 first = runStart.value(runs.first());
        const qint64 last = runStart.value(runs.last());
        // A single run still gets an axis with some width.
        time->setRange(QDateTime::fromMSecsSinceEpoch(first - 60000),
            QDateTime::fromMSecsSinceEpoch(qMax(last, first) + 60000));
    }
    for (const int kind : kinds) {
        QLineSeries *series = lines.value(kind);
        c->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(counts);
    }
    m_table->resizeColumnsToContents();
}
