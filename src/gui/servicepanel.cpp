/*
 * Shows a ServiceActivity as a table of services, a table of proxies and a summary below them. A
 * timer calls refresh(), which copies a snapshot into the tables. The start of a run resets the
 * activity and clears the summary; its end, done or stopped, writes a new one. Tables and summary
 * read the same activity, so that reset applies to both.
 */
#include "gui/servicepanel.h"

#include "run/dispatcher.h"
#include "run/runcontrol.h"
#include "run/serviceactivity.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

namespace {

QTableWidget *table(const char *name, const QStringList &titles, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(titles.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(titles);
    t->verticalHeader()->setVisible(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Cells that already hold an item only get a new text, so the regular refresh creates items just
// for new rows. The row must exist, which is why refresh() sets the row count first.
void setRow(QTableWidget *t, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c) {
        QTableWidgetItem *item = t->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            t->setItem(row, c, item);
        }
        item->setText(cells[c]);
    }
}

} // namespace

ServicePanel::ServicePanel(Dispatcher &dispatcher, RunControl &runControl, QWidget *parent)
    : QDockWidget(QStringLiteral("服务状态"), parent)
    , m_activity(new ServiceActivity(dispatcher, this))
{
    setObjectName(QStringLiteral("servicePanel"));
    toggleViewAction()->setObjectName(QStringLiteral("actionToggleServicePanel"));
    toggleViewAction()->setStatusTip(QStringLiteral("显示或隐藏各服务和代理的状态"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    m_services = table("serviceTable",
        {QStringLiteral("服务"), QStringLiteral("结果"), QStringLiteral("失败"),
            QStringLiteral("被拦截"), QStringLiteral("暂缓至"), QStringLiteral("状态")},
        body);
    layout->addWidget(m_services, 3);
    m_proxies = table("proxyTable",
        {QStringLiteral("代理"), QStringLiteral("失败"), QStringLiteral("连续失败"),
            QStringLiteral("状态")},
        body);
    layout->addWidget(m_proxies, 1);
    m_summary = new QLabel(body);
    m_summary->setObjectName(QStringLiteral("serviceSummaryLabel"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_summary);
    setWidget(body);

    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &ServicePanel::refresh);
    m_timer.start();
    // The reset comes before the refresh, or the tables would show the numbers of the last run
    // until the next tick.
    connect(&runControl, &RunControl::started, this, [this] {
        m_activity->reset();
        m_summary->clear();
        refresh();
    });
    for (auto signal : {&RunControl::runDone, &RunControl::runStopped})
        connect(&runControl, signal, this, &ServicePanel::showSummary);
    // The dock is not visible yet, but its table has no rows, so this first refresh goes through
    // and fills it.
    refresh();
}

// Skips the work only when the dock is hidden and the table is filled already. Shown again, it
// catches up at the next tick.
void ServicePanel::refresh()
{
    // Hidden, nothing is looked at.
    if (!isVisible() && m_services->rowCount() > 0)
        return;
    // One snapshot serves both tables, so they tell of the same moment.
    const ServiceActivity::Snapshot s = m_activity->snapshot();
    m_services->setRowCount(int(s.services.size()));
    // heldMs is a span from now and is shown as a time of day, which wraps at midnight: 60000 ms
    // held at 23:59:30 reads 00:00:30.
    const QTime now = QTime::currentTime();
    for (int r = 0; r < s.services.size(); ++r) {
        const ServiceActivity::ServiceLine &l = s.services[r];
        setRow(m_services, r,
            {l.service, QString::number(l.answers), QString::number(l.failures),
                QString::number(l.refusals),
                l.heldMs > 0 ? now.addMSecs(int(l.heldMs)).toString(QStringLiteral("HH:mm:ss"))
                             : QStringLiteral("-"),
                l.paused ? QStringLiteral("已暂停") : QStringLiteral("正常")});
    }
    m_proxies->setRowCount(int(s.proxies.size()));
    for (int r = 0; r < s.proxies.size(); ++r) {
        const ServiceActivity::ProxyLine &p = s.proxies[r];
        setRow(m_proxies, r,
            {p.url, QString::number(p.failures), QString::number(p.failuresInARow),
                p.setAside ? QStringLiteral("已停用") : QStringLiteral("可用")});
    }
    // Without proxies the table is hidden and leaves its room to the services.
    m_proxies->setVisible(!s.proxies.isEmpty());
}

// Reads the activity and not the table, so the text is right even while the dock is hidden and its
// table is behind.
QString ServicePanel::summaryText() const
{
    QStringList lines;
    for (const ServiceActivity::ServiceLine &l : m_activity->snapshot().services) {
        if (l.answers + l.failures + l.refusals == 0)
            continue;
        lines << QStringLiteral("%1：完成 %2，失败 %3，被拦截 %4")
                     .arg(l.service)
                     .arg(l.answers)
                     .arg(l.failures)
                     .arg(l.refusals);
    }
    return lines.join(QLatin1Char('\n'));
}

void ServicePanel::showSummary()
{
    refresh();
    const QString text = summaryText();
    // With no service asked, the label is emptied instead of showing the heading alone.
    m_summary->setText(text.isEmpty() ? QString() : QStringLiteral("本次查询：\n") + text);
}
