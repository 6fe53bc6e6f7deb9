#pragma once

#include "store/sessionlocation.h"
#include "table/importedlist.h"
#include "table/sitelistimporter.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <optional>
#include <thread>

// One site file read, decoded and normalised on a thread of its own, so that the window stays
// responsive; the table takes the rows in one step once it is finished. Given a session, the
// same thread then writes the list into it through a connection of its own. It starts when
// made. Destroying it stops the read and waits for its thread.
class SiteImportJob final : public QObject
{
    Q_OBJECT

public:
    SiteImportJob(const QString &path, const ImportRules &rules,
        std::optional<SessionLocation> session = std::nullopt, QObject *parent = nullptr);
    ~SiteImportJob() override;
    SiteImportJob(const SiteImportJob &) = delete;
    SiteImportJob &operator=(const SiteImportJob &) = delete;

    // Asks the read to stop; it ends as cancelled unless it had finished reading. Once the
    // session write has begun it is too late: the import ends as usual.
    void cancel();
    // The session write has begun: cancelling no longer stops the import.
    bool isWritingSession() const { return m_writing.load(); }
    // Thousandths of the work done.
    int permille() const;
    bool isFinished() const { return m_finished; }
    // Once finished: how the read went, and its rows (taken once).
    const LoadOutcome &outcome() const { return m_outcome; }
    ImportedList takeList();
    // The list's id in the session; 0 without a session or when the write failed.
    qint64 sessionListId() const { return m_listId; }

Q_SIGNALS:
    // On the thread the job belongs to, once the read has ended however it went.
    void finished();

private:
    const QString m_path;
    const ImportRules m_rules;
    const std::optional<SessionLocation> m_session;
    std::atomic<bool> m_writing {false};
    qint64 m_listId = 0;
    ImportControl m_control;
    LoadOutcome m_outcome;
    ImportedList m_list;
    bool m_finished = false;
    // Last: it starts once everything it uses is made.
    std::thread m_thread;
};
