#pragma once

#include "store/runrecord.h"
#include "store/sessionlocation.h"
#include "store/storefailure.h"
#include "table/sitelistimporter.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class ResultModel;

// A session's table read on a thread of its own, through a connection of its own, into a table
// no view sees; the window's table takes it in one step once it is finished. Without a list id
// it reads the list imported last; withRun adds the answers of the list's latest run. It starts
// when made. Destroying it stops the read and waits for its thread.
class SessionOpenJob final : public QObject
{
    Q_OBJECT

public:
    SessionOpenJob(
        SessionLocation location, qint64 listId, bool withRun, QObject *parent = nullptr);
    ~SessionOpenJob() override;
    SessionOpenJob(const SessionOpenJob &) = delete;
    SessionOpenJob &operator=(const SessionOpenJob &) = delete;

    void cancel();
    // Thousandths of the work done.
    int permille() const;
    bool isFinished() const { return m_finished; }
    // Once finished: whether the table was read and not cancelled, whether a cancel came (even
    // after the read, before its table was taken), why it failed.
    bool succeeded() const { return m_succeeded && !isCancelled(); }
    bool isCancelled() const { return m_control.cancel.load(); }
    const StoreFailure &failure() const { return m_failure; }
    // The list read (0: the session has none) and its run.
    qint64 listId() const { return m_listId; }
    const std::optional<RunRecord> &run() const { return m_run; }
    // Its rows that are malformed or ignored, counted on the job's thread.
    int invalidRows() const { return m_invalidRows; }
    // The table read, on the job's thread (taken once).
    std::shared_ptr<ResultModel> takeTable();

Q_SIGNALS:
    // On the thread the job belongs to, once the read has ended however it went.
    void finished();

private:
    const SessionLocation m_location;
    const bool m_withRun;
    ImportControl m_control;
    qint64 m_listId;
    std::optional<RunRecord> m_run;
    std::shared_ptr<ResultModel> m_table;
    StoreFailure m_failure;
    int m_invalidRows = 0;
    bool m_succeeded = false;
    bool m_finished = false;
    // Last: it starts once everything it uses is made.
    std::thread m_thread;
};
