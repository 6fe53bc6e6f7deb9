#include "run/siteimportjob.h"

#include <QMetaObject>

SiteImportJob::SiteImportJob(const QString &path, const ImportRules &rules, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_rules(rules)
    , m_thread([this] {
        LoadOutcome outcome = SiteListImporter::readSiteList(m_path, m_rules, m_list, &m_control);
        // The outcome is this object's only once its own thread takes it: nothing is shared
        // while the read runs but the control's atomics.
        QMetaObject::invokeMethod(
            this,
            [this, outcome = std::move(outcome)] {
                m_outcome = outcome;
                m_finished = true;
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    })
{ }

SiteImportJob::~SiteImportJob()
{
    m_control.cancel = true;
    m_thread.join();
}

void SiteImportJob::cancel()
{
    m_control.cancel = true;
}

int SiteImportJob::permille() const
{
    return m_control.permille.load(std::memory_order_relaxed);
}

ImportedList SiteImportJob::takeList()
{
    if (!m_finished)
        return {};
    return std::exchange(m_list, ImportedList());
}
