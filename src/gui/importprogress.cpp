#include "gui/importprogress.h"

#include "run/siteimportjob.h"

ImportProgress::ImportProgress(std::unique_ptr<SiteImportJob> job, QWidget *window)
    : QObject(window)
    , m_job(std::move(job))
    , m_dialog(new QProgressDialog(tr("正在读取网址..."), tr("取消"), 0, 1000, window))
{
    m_dialog->setObjectName(QStringLiteral("importProgress"));
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setValue(0);
    connect(m_dialog, &QProgressDialog::canceled, m_job.get(), &SiteImportJob::cancel);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (!m_dialog)
            return;
        // Past the reading the session changes: a cancel would come too late to count.
        if (m_job->isWritingSession() && !m_writing) {
            m_writing = true;
            m_dialog->setLabelText(tr("正在写入会话..."));
            m_dialog->setCancelButton(nullptr);
        }
        m_dialog->setValue(m_job->permille());
    });
    m_tick.start(50);
    connect(m_job.get(), &SiteImportJob::finished, this, [this] {
        m_tick.stop();
        if (m_dialog)
            m_dialog->hide();
        Q_EMIT finished();
    });
}

ImportProgress::~ImportProgress()
{
    delete m_dialog;
}
