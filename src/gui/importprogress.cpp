/*
 * Polls work through the Watch callbacks on a timer and shows the answers in a progress dialog.
 * Both constructors share one setup. workFinished() ends it: polling stops, the dialog hides, and
 * finished() goes out once.
 */
#include "gui/importprogress.h"

#include "run/siteimportjob.h"

// The callbacks hold the raw pointer, taken while job still has it; m_job then keeps the work
// alive for them.
ImportProgress::ImportProgress(std::unique_ptr<SiteImportJob> job, QWidget *window)
    : ImportProgress(QStringLiteral("importProgress"), tr("正在读取网址..."),
        Watch {[j = job.get()] { return j->permille(); }, [j = job.get()] { j->cancel(); },
            [j = job.get()] { return j->isWritingSession(); }, tr("正在写入会话...")},
        window)
{
    m_job = std::move(job);
    connect(m_job.get(), &SiteImportJob::finished, this, &ImportProgress::workFinished);
}

ImportProgress::ImportProgress(
    const QString &name, const QString &label, Watch watch, QWidget *window)
    : QObject(window)
    , m_watch(std::move(watch))
    , m_dialog(new QProgressDialog(label, tr("取消"), 0, 1000, window))
{
    m_dialog->setObjectName(name);
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setValue(0);
    connect(m_dialog, &QProgressDialog::canceled, this, &ImportProgress::cancel);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // The dialog is the window's child and may be deleted before this object; the QPointer is
        // null then.
        if (!m_dialog)
            return;
        if (m_watch.tooLate && !m_tooLate && m_watch.tooLate()) {
            // Latched, so the text and button change once.
            m_tooLate = true;
            m_dialog->setLabelText(m_watch.tooLateText);
            m_dialog->setCancelButton(nullptr);
        }
        m_dialog->setValue(m_watch.permille());
    });
    m_tick.start(50);
}

ImportProgress::~ImportProgress()
{
    // Otherwise the dialog would live on with the window.
    delete m_dialog;
}

void ImportProgress::cancel()
{
    if (m_watch.cancel)
        m_watch.cancel();
}

void ImportProgress::workFinished()
{
    // Once, however many ways the end is told.
    if (m_ended)
        return;
    m_ended = true;
    m_tick.stop();
    if (m_dialog)
        m_dialog->hide();
    Q_EMIT finished();
}
