/*
 * Follows one ListJob through its started and finished signals. A start arms a single-shot timer;
 * when it fires and the job still runs, the widget appears and a second timer refreshes the bar
 * until the end hides it. A short job therefore shows nothing.
 */
#include "gui/listjobprogress.h"

#include "run/listjob.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

ListJobProgress::ListJobProgress(ListJob &job, QWidget *parent)
    : QWidget(parent)
    , m_job(job)
{
    setObjectName(QStringLiteral("listJobProgress"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("listJobBar"));
    m_bar->setRange(0, 1000);
    m_bar->setMaximumWidth(160);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setObjectName(QStringLiteral("listJobCancel"));
    m_cancel->setToolTip(tr("取消正在进行的列表操作，列表和文件保持原样"));
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel);
    hide();

    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowAfterMs);
    m_tick.setInterval(100);
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        // The job may have ended just before this timeout was handled.
        if (!m_job.isRunning())
            return;
        update();
        show();
        m_tick.start();
    });
    connect(&m_tick, &QTimer::timeout, this, &ListJobProgress::update);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // One click is enough; the next start enables the button again.
        m_cancel->setEnabled(false);
        m_job.cancel();
    });
    connect(&m_job, &ListJob::started, this, [this] {
        m_cancel->setEnabled(true);
        m_bar->setValue(0);
        m_showTimer.start();
    });
    connect(&m_job, &ListJob::finished, this, [this] {
        // Stopping this timer keeps a job that ended early from showing the widget.
        m_showTimer.stop();
        m_tick.stop();
        hide();
    });
}

void ListJobProgress::update()
{
    // A fraction of 0.25 gives 250 of 1000.
    m_bar->setValue(int(m_job.fraction() * 1000));
}
