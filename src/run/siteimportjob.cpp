#include "run/siteimportjob.h"

#include "store/sessionstore.h"

#include <QMetaObject>

SiteImportJob::SiteImportJob(const QString &path, const ImportRules &rules,
    std::optional<SessionLocation> session, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_rules(rules)
    , m_session(std::move(session))
    , m_thread([this] {
        LoadOutcome outcome = SiteListImporter::readSiteList(m_path, m_rules, m_list, &m_control);
        qint64 listId = 0;
        if (outcome.opened && m_session) {
            // The last moment a cancel counts: from here on the session changes.
            m_writing = true;
            if (m_control.cancel.load()) {
                outcome = LoadOutcome();
                outcome.cancelled = true;
                m_list = ImportedList();
            } else {
                SessionStore store(*m_session);
                if (store.open())
                    listId = store.saveList(m_list, m_path);
            }
        }
        // The outcome is this object's only once its own thread takes it: nothing is shared
        // while the read runs but the control's atomics.
        QMetaObject::invokeMethod(
            this,
            [this, outcome = std::move(outcome), listId] {
                m_outcome = outcome;
                m_listId = listId;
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
    const int read = m_control.permille.load(std::memory_order_relaxed);
    // With a session to write, the reading is the first four fifths of the work.
    if (m_finished)
        return 1000;
    return m_session ? read * 4 / 5 : read;
}

ImportedList SiteImportJob::takeList()
{
    if (!m_finished)
        return {};
    return std::exchange(m_list, ImportedList());
}
