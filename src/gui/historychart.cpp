/*
 * Draws the history of one site as a line per kind, beside a table that also shows answers without
 * a number. setHistory() rebuilds everything: series and table first, then the axes, legend and
 * kind list, and finally placePoints() attaches the series to the scale in use. The kinds, lines,
 * points and kind-list rows share one index, so they must be filled in the same order. Legend
 * clicks and list ticks both go through setKindShown(), and showKindState() then brings the two
 * displays into agreement.
 */
#include "gui/historychart.h"

#include "table/resultmodel.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QLogValueAxis>
#include <QMap>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>

namespace {

// Thirteen colours far apart in hue and lightness, one per kind.
constexpr std::array<QRgb, 13> kColours = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd,
    0x8c564b, 0xe377c2, 0x17becf, 0xbcbd22, 0x7f7f7f, 0x000080, 0x00a86b, 0xb8860b};

} // namespace

HistoryChart::HistoryChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("historyChartPane"));
    m_view = new QChartView(new QChart(), this);
    m_view->setObjectName(QStringLiteral("historyChart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(480, 320);
    QLegend *legend = chart()->legend();
    legend->setAlignment(Qt::AlignRight);
    legend->setShowToolTips(true);

    m_kindList = new QListWidget(this);
    m_kindList->setObjectName(QStringLiteral("historyKindList"));
    m_kindList->setToolTip(QStringLiteral("选择图中显示的项目"));
    m_logScale = new QCheckBox(QStringLiteral("对数刻度"), this);
    m_logScale->setObjectName(QStringLiteral("historyLogScaleCheck"));
    m_logScale->setToolTip(QStringLiteral("数值相差很大时使用；数值 0 只在表中显示"));
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);

    auto *side = new QVBoxLayout;
    side->addWidget(m_kindList, 1);
    side->addWidget(m_logScale);
    side->addWidget(m_table, 2);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 5);
    layout->addLayout(side, 2);

    connect(m_logScale, &QCheckBox::toggled, this, &HistoryChart::setLogScale);
    // itemChanged also fires for changes made by code; m_updating keeps those from being taken for
    // a user's tick.
    connect(m_kindList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_updating)
            setKindShown(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
}

QChart *HistoryChart::chart() const
{
    return m_view->chart();
}

QColor HistoryChart::kindColour(int kind)
{
    // Out-of-range kinds are clamped: 0 takes the first colour and 20 the thirteenth.
    return QColor(kColours[size_t(qBound(1, kind, 13) - 1)]);
}

void HistoryChart::setHistory(const QList<SiteHistoryPoint> &points, const QStringList &kindTitles)
{
    QChart *c = chart();
    // The chart deletes its series here, so the pointers in m_lines are stale until that list is
    // cleared below. removeAxis(), in contrast, hands the axis back, which is why the axes are
    // deleted by hand.
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
    // Every axis is this chart's own, the one not in use too.
    delete m_time;
    delete m_linear;
    delete m_log;
    m_time = nullptr;
    m_linear = nullptr;
    m_log = nullptr;
    m_kinds.clear();
    m_lines.clear();
    m_points.clear();

    // Runs in order of their start, kinds in kind order.
    QMap<qint64, qint64> runStart;
    // Several kinds asked in one run share its id and so end up in one table row.
    for (const SiteHistoryPoint &p : points) {
        runStart.insert(p.runId, p.startedAtMs);
        if (!m_kinds.contains(p.kind))
            m_kinds << p.kind;
    }
    std::sort(m_kinds.begin(), m_kinds.end());
    for (const int kind : m_kinds) {
        auto *series = new QLineSeries(c);
        // Titles start at index 0 for kind 1; a kind without a title shows its number.
        series->setName(kindTitles.value(kind - 1, QString::number(kind)));
        series->setPointsVisible(true);
        series->setColor(kindColour(kind));
        m_lines << series;
        m_points << QList<QPointF>();
    }
    const QList<qint64> runs = runStart.keys();
    m_table->clear();
    m_table->setRowCount(static_cast<int>(runs.size()));
    m_table->setColumnCount(static_cast<int>(m_kinds.size()) + 1);
    QStringList headers {QStringLiteral("时间")};
    for (const int kind : std::as_const(m_kinds))
        headers << kindTitles.value(kind - 1, QString::number(kind));
    m_table->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < runs.size(); ++r) {
        const QString when = QDateTime::fromMSecsSinceEpoch(runStart.value(runs[r]))
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        m_table->setItem(r, 0, new QTableWidgetItem(when));
    }
    // These bounds come from counts alone. smallest skips zeros, and its own 0 means no positive
    // count was seen: counts of 0, 40 and 8 give smallest 8 and largest 40.
    qint64 smallest = 0;
    qint64 largest = 0;
    for (const SiteHistoryPoint &p : points) {
        const int r = static_cast<int>(runs.indexOf(p.runId));
        const int line = static_cast<int>(m_kinds.indexOf(p.kind));
        QString text;
        // Only a count becomes a point on the line. The other outcomes appear as text in the
        // table, and the line runs straight past them.
        switch (p.answer.outcome) {
        case QueryAnswer::Outcome::Count:
            text = QString::number(p.answer.count);
            m_points[line].append(QPointF(double(p.startedAtMs), double(p.answer.count)));
            largest = qMax(largest, p.answer.count);
            if (p.answer.count > 0)
                smallest = smallest == 0 ? p.answer.count : qMin(smallest, p.answer.count);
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
        m_table->setItem(r, line + 1, item);
    }

    m_time = new QDateTimeAxis(c);
    m_time->setTitleText(QStringLiteral("时间"));
    c->addAxis(m_time, Qt::AlignBottom);
    if (!runs.isEmpty()) {
        const qint64 first = runStart.value(runs.first());
        const qint64 last = qMax(first, runStart.value(runs.last()));
        // A little room at both ends; a single run still gets an axis with some width.
        const qint64 pad = qMax<qint64>((last - first) / 20, 30000);
        // Runs ten hours apart get half an hour of padding at each end; a single run gets 30
        // seconds, making an axis one minute wide.
        m_time->setRange(QDateTime::fromMSecsSinceEpoch(first - pad),
            QDateTime::fromMSecsSinceEpoch(last + pad));
        const qint64 span = last - first + 2 * pad;
        // The padding counts towards the span: runs 23 hours apart span 25.3 hours and are
        // labelled by date. The LL matters, because 180 days in milliseconds does not fit a 32-bit
        // int.
        m_time->setFormat(span < 24 * 3600 * 1000 ? QStringLiteral("HH:mm:ss")
                : span < 180LL * 24 * 3600 * 1000 ? QStringLiteral("MM-dd")
                                                  : QStringLiteral("yyyy-MM"));
        m_time->setTickCount(4);
        m_time->setLabelsAngle(-30);
    }
    m_linear = new QValueAxis(c);
    m_linear->setLabelFormat(QStringLiteral("%.0f"));
    // Ten percent of headroom above the largest count; without a positive count the axis still has
    // a height of 1.
    m_linear->setRange(0, largest > 0 ? double(largest) * 1.1 : 1.0);
    m_log = new QLogValueAxis(c);
    m_log->setLabelFormat(QStringLiteral("%.0f"));
    m_log->setBase(10);
    // A logarithmic axis needs positive bounds. Counts from 8 to 40 give 4 to 80; with no positive
    // count the range is 1 to 10.
    m_log->setRange(qMax(1.0, double(smallest) / 2), qMax(10.0, double(largest) * 2));
    // Series join the chart before the next steps, as legend markers and axis attachment both
    // depend on it.
    for (QLineSeries *series : std::as_const(m_lines))
        c->addSeries(series);

    for (int i = 0; i < m_lines.size(); ++i) {
        QLegendMarker *marker = c->legend()->markers(m_lines[i]).value(0);
        if (!marker)
            continue;
        connect(marker, &QLegendMarker::clicked, this,
            [this, i] { setKindShown(m_kinds[i], !m_lines[i]->isVisible()); });
    }
    // Without the flag, setting an item's kind would signal a change while its box is still
    // unticked, and the handler would hide that line.
    m_updating = true;
    m_kindList->clear();
    for (int i = 0; i < m_kinds.size(); ++i) {
        auto *item = new QListWidgetItem(m_lines[i]->name(), m_kindList);
        item->setData(Qt::UserRole, m_kinds[i]);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setForeground(kindColour(m_kinds[i]));
    }
    m_updating = false;

    // Each new history picks the scale afresh, replacing the user's earlier choice. With no
    // positive count it is linear.
    const bool log = smallest > 0 && double(largest) >= kLogRatio * double(smallest);
    {
        // Blocked so that toggled does not place the points as well; the explicit call below does
        // it once, whether or not the box changed.
        const QSignalBlocker quiet(m_logScale);
        m_logScale->setChecked(log);
    }
    placePoints();
    m_table->resizeColumnsToContents();
}

bool HistoryChart::isLogScale() const
{
    return m_logScale->isChecked();
}

void HistoryChart::setLogScale(bool on)
{
    // Changing the box emits toggled, which calls this method again with the states now equal;
    // that inner call places the points.
    if (m_logScale->isChecked() != on) {
        m_logScale->setChecked(on);
        return;
    }
    placePoints();
}

void HistoryChart::placePoints()
{
    // The axes do not exist before the first setHistory(), so an early toggle changes just the
    // box.
    if (!m_linear || !m_log)
        return;
    QChart *c = chart();
    const bool log = isLogScale();
    QAbstractAxis *off = log ? static_cast<QAbstractAxis *>(m_linear) : m_log;
    QAbstractAxis *on = log ? static_cast<QAbstractAxis *>(m_log) : m_linear;
    for (int i = 0; i < m_lines.size(); ++i) {
        QLineSeries *series = m_lines[i];
        if (series->attachedAxes().contains(off))
            series->detachAxis(off);
        // Works on a copy: zeros cannot be drawn on a logarithmic scale, but m_points keeps them
        // for the switch back to linear.
        QList<QPointF> shown = m_points[i];
        if (log)
            shown.removeIf([](const QPointF &p) { return p.y() <= 0; });
        series->replace(shown);
    }
    // The removed axis stays alive through its member pointer, ready for the next switch.
    if (c->axes(Qt::Vertical).contains(off))
        c->removeAxis(off);
    if (!c->axes(Qt::Vertical).contains(on))
        c->addAxis(on, Qt::AlignLeft);
    // Attaches just what is missing: the time axis survives a change of scale, while the vertical
    // one has to be attached anew.
    for (QLineSeries *series : std::as_const(m_lines)) {
        const QList<QAbstractAxis *> attached = series->attachedAxes();
        if (!attached.contains(m_time))
            series->attachAxis(m_time);
        if (!attached.contains(on))
            series->attachAxis(on);
    }
}

void HistoryChart::setKindShown(int kind, bool shown)
{
    // A kind that is not in the current history is ignored.
    const int i = static_cast<int>(m_kinds.indexOf(kind));
    if (i < 0)
        return;
    m_lines[i]->setVisible(shown);
    showKindState(i);
}

bool HistoryChart::isKindShown(int kind) const
{
    const int i = static_cast<int>(m_kinds.indexOf(kind));
    return i >= 0 && m_lines[i]->isVisible();
}

void HistoryChart::showKindState(int i)
{
    const bool shown = m_lines[i]->isVisible();
    // A hidden line keeps its legend entry, greyed, so a click brings it back.
    if (QLegendMarker *marker = chart()->legend()->markers(m_lines[i]).value(0)) {
        // The legend hides the marker together with its series, so it has to be shown again
        // explicitly.
        marker->setVisible(true);
        QColor label = palette().color(QPalette::WindowText);
        label.setAlphaF(shown ? 1.0 : 0.35);
        marker->setLabelBrush(label);
        QColor colour = kindColour(m_kinds[i]);
        colour.setAlphaF(shown ? 1.0 : 0.25);
        marker->setBrush(colour);
    }
    // The tick is set by code here; the flag stops the list's handler from calling setKindShown()
    // again.
    m_updating = true;
    if (QListWidgetItem *item = m_kindList->item(i))
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
}
