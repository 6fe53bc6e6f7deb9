/*
 * Keeps one session open at a time, a locked file or a place on a server, and records the lists,
 * runs and answers in it. Opening is staged: prepareOpen() gathers lock, writer and store in a
 * PendingOpen while the old session stays in use, and install() swaps them in after the table has
 * been read, here or by a SessionOpenJob. During a run, signals drive the rest: the start picks or
 * begins a run record, stored results are queued to the writer, and the end is written when no
 * worker is left. A failed write pauses the run.
 */
#include "run/sessioncontrol.h"

#include "core/querykind.h"
#include "engine/queryresult.h"
#include "run/dispatcher.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/sessionopenjob.h"
#include "store/sessionstore.h"
#include "store/sessionwriter.h"
#include "table/resultmodel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

SessionControl::SessionControl(ResultModel &model, RunSettings &settings, Dispatcher &dispatcher,
    RunControl &runControl, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_settings(settings)
    , m_dispatcher(dispatcher)
    , m_runControl(runControl)
{
    connect(&m_runControl, &RunControl::started, this, &SessionControl::onRunStarted);
    connect(&m_runControl, &RunControl::runDone, this, [this] { onRunEnding(RunEnd::Done); });
    connect(&m_runControl, &RunControl::runStopped, this, [this] { onRunEnding(RunEnd::Stopped); });
    connect(&m_runControl, &RunControl::pausedChanged, this, &SessionControl::onPausedChanged);
    connect(&m_dispatcher, &Dispatcher::resultStored, this, &SessionControl::onResultStored);
    connect(&m_dispatcher, &Dispatcher::workerEnded, this, &SessionControl::onWorkerEnded);
}

SessionControl::~SessionControl()
{
    // Writes an outstanding run end, stops the writer and frees the lock.
    close();
}

QString SessionControl::defaultSessionPath()
{
    // The variable names a folder, not a file; unset or empty, the platform's data folder is used.
    QString dir = qEnvironmentVariable("REFSCOPE_DATA");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("default.db"));
}

bool SessionControl::isDefault() const
{
    // Compared as QFileInfo, so two spellings of the path to one existing file count as the same.
    return isOpen() && !m_location.isServer()
        && QFileInfo(path()) == QFileInfo(defaultSessionPath());
}

QString SessionControl::name() const
{
    if (!isOpen())
        return {};
    if (m_location.isServer())
        return m_location.session;
    // The default session gives an empty name, just as no session does; isOpen() tells the two
    // apart.
    if (isDefault())
        return {};
    return QFileInfo(path()).completeBaseName();
}

// Gets the lock without waiting. A server needs none: the answer is true and *lock stays empty.
bool SessionControl::lockFile(const SessionLocation &location, std::unique_ptr<QLockFile> *lock)
{
    if (!location.isSqlite())
        return true;
    // The lock file lies beside the database, and neither can be made in a folder that does not
    // exist.
    QDir().mkpath(QFileInfo(location.database).absolutePath());
    const QString lockPath
        = QFileInfo(location.database).absoluteFilePath() + QStringLiteral(".lock");
    // The same file again: the lock is ours already.
    if (m_lock && m_location.isSqlite()
        && QFileInfo(m_location.database).absoluteFilePath()
            == QFileInfo(location.database).absoluteFilePath()) {
        *lock = std::move(m_lock);
        // m_lock is empty from here on, though the old session is still open. A second QLockFile
        // on this path would be refused by our own, so the lock is moved; prepareOpen() notes that
        // and dropPending() undoes it.
        return true;
    }
    auto file = std::make_unique<QLockFile>(lockPath);
    // Only a live holder counts: the lock of a process that was killed is taken over.
    file->setStaleLockTime(0);
    if (file->tryLock(0)) {
        *lock = std::move(file);
        return true;
    }
    qint64 pid = 0;
    QString host;
    QString app;
    // A holder that can be named gives InUse with its program and process id. Anything else, such
    // as a folder that cannot be written, gives LockFile with the path.
    if (file->error() == QLockFile::LockFailedError && file->getLockInfo(&pid, &host, &app))
        m_failure = {StoreFailure::Step::InUse, app, {}, pid, {}};
    else
        m_failure = {StoreFailure::Step::LockFile, lockPath, {}, 0, {}};
    return false;
}

// What a session needs before it can replace the open one. Members are destroyed last to first, so
// job, store and writer let go of the database before the lock is freed.
struct SessionControl::PendingOpen
{
    SessionLocation location;
    std::unique_ptr<QLockFile> lock;
    // The same file again: the lock was the open session's.
    bool handedOver = false;
    // Writer and store stay null when startShowList() reads another list of the open session;
    // finishOpen() tells the two cases apart by the store.
    std::unique_ptr<SessionWriter> writer;
    std::unique_ptr<SessionStore> store;
    std::unique_ptr<SessionOpenJob> job;
};

std::unique_ptr<SessionControl::PendingOpen> SessionControl::prepareOpen(
    const SessionLocation &location)
{
    // The session that is open stays open until the new one can be used: a file another process
    // holds, a file that holds no session or a server that refuses leave the table and its
    // session as they were.
    auto pending = std::make_unique<PendingOpen>();
    pending->location = location;
    // lockFile() may move m_lock away; held before and gone after means it was handed over.
    const bool hadLock = m_lock != nullptr;
    if (!lockFile(location, &pending->lock))
        return nullptr;
    // The same file again hands its lock over; a failure below gives it back.
    pending->handedOver = hadLock && !m_lock;
    pending->writer = std::make_unique<SessionWriter>(location);
    // A server's connections are made side by side, each costing its round trips; a file's
    // tables are made by the first to open it.
    if (location.isServer())
        pending->writer->begin();
    pending->store = std::make_unique<SessionStore>(location);
    if (!pending->store->open()) {
        // Copied before dropPending() destroys the store that holds it.
        m_failure = pending->store->lastFailure();
        dropPending(*pending);
        return nullptr;
    }
    QString error;
    if (!pending->writer->start(&error)) {
        m_failure = {StoreFailure::Step::Opening, {}, error, 0, {}};
        dropPending(*pending);
        return nullptr;
    }
    return pending;
}

// Undoes prepareOpen(), so the session that was open goes on as before.
void SessionControl::dropPending(PendingOpen &pending)
{
    // deleteLater() because finishOpen() can be running inside a signal of this very job.
    if (pending.job)
        pending.job.release()->deleteLater();
    pending.writer.reset();
    pending.store.reset();
    // The open session gets its own lock back; a lock taken for the new file is freed, after the
    // writer and store that used the file are gone.
    if (pending.handedOver)
        m_lock = std::move(pending.lock);
    pending.lock.reset();
}

void SessionControl::install(PendingOpen &pending)
{
    // A handed-over lock is in pending by now, so closing the old session does not free it, and no
    // other process can slip in between.
    close();
    // close() has just set this from the old session's queue; the new one starts at 0.
    m_unstored = 0;
    m_lock = std::move(pending.lock);
    connect(
        pending.writer.get(), &SessionWriter::writeFailed, this, &SessionControl::onWriteFailed);
    connect(pending.writer.get(), &SessionWriter::writeRecovered, this,
        &SessionControl::onWriteRecovered);
    // The link signals feed setLinkLost(), which reports a lost server once however many links
    // fail.
    connect(pending.writer.get(), &SessionWriter::connectionLost, this,
        [this](const QString &reason) { setLinkLost(Link::Writer, true, reason); });
    connect(pending.writer.get(), &SessionWriter::connectionBack, this,
        [this] { setLinkLost(Link::Writer, false); });
    m_location = pending.location;
    m_store = std::move(pending.store);
    m_writer = std::move(pending.writer);
    m_recording = true;
    m_listId = 0;
    m_run.reset();
    m_ending.reset();
}

// Reads the list on the calling thread: from the pending session, which is then installed, or with
// a null pending from the open one. False leaves the session and the table as they were.
bool SessionControl::readHere(PendingOpen *pending, qint64 listId, bool withRun)
{
    SessionStore &store = pending ? *pending->store : *m_store;
    // List 0 means no list, so there is no run to look for.
    const auto run = withRun && listId != 0 ? store.latestRunOf(listId) : std::nullopt;
    // Read aside: a failed read leaves the table as it was.
    ResultModel table;
    // A session without lists shows an empty table.
    if (listId == 0) {
        table.beginLoad();
        table.endLoad();
    } else if (!store.loadTable(listId, run ? &*run : nullptr, table)) {
        m_failure = store.lastFailure();
        if (pending)
            dropPending(*pending);
        return false;
    }
    // Installed after the read, the last step that can fail, and before the members below are set,
    // since install() clears them.
    if (pending)
        install(*pending);
    m_listId = listId;
    m_run = run;
    // This read counts no invalid rows; a number from an earlier job must not stay.
    m_invalidRowsRead = -1;
    m_model.adoptTable(std::move(table));
    return true;
}

bool SessionControl::open(const SessionLocation &location, bool loadTable)
{
    std::unique_ptr<PendingOpen> pending = prepareOpen(location);
    if (!pending)
        return false;
    if (!loadTable) {
        // The model keeps its table, which belongs to no list yet (m_listId is 0).
        install(*pending);
        return true;
    }
    // The table is the list imported last, with its run when it ran since.
    return readHere(pending.get(), pending->store->latestListId(), true);
}

SessionControl::OpenStart SessionControl::startOpen(const SessionLocation &location)
{
    // One read at a time: finishOpen() and openJob() know a single pending open.
    if (m_pending)
        return OpenStart::Failed;
    std::unique_ptr<PendingOpen> pending = prepareOpen(location);
    if (!pending)
        return OpenStart::Failed;
    const qint64 listId = pending->store->latestListId();
    // Up to kReadHereRows rows are read at once and the session is open on return. With more the
    // answer is Reading: the old session stays in use until the caller calls finishOpen().
    if (pending->store->listRows(listId) <= kReadHereRows)
        return readHere(pending.get(), listId, true) ? OpenStart::Opened : OpenStart::Failed;
    pending->job = std::make_unique<SessionOpenJob>(location, listId, true);
    m_pending = std::move(pending);
    return OpenStart::Reading;
}

SessionControl::OpenStart SessionControl::startShowList(qint64 listId)
{
    if (m_pending || !m_store)
        return OpenStart::Failed;
    // The same limit as in startOpen(), with the session already open.
    if (m_store->listRows(listId) <= kReadHereRows)
        return showList(listId) ? OpenStart::Opened : OpenStart::Failed;
    m_pending = std::make_unique<PendingOpen>();
    m_pending->location = m_location;
    m_pending->job = std::make_unique<SessionOpenJob>(m_location, listId, true);
    return OpenStart::Reading;
}

SessionOpenJob *SessionControl::openJob() const
{
    // The job still belongs to the pending open; the pointer must not be kept past finishOpen() or
    // close().
    return m_pending ? m_pending->job.get() : nullptr;
}

bool SessionControl::finishOpen()
{
    // False here means not ready yet and leaves m_failure alone.
    if (!m_pending || !m_pending->job->isFinished())
        return false;
    // Moved out first, as install() calls close(), which would drop a pending open still in
    // m_pending along with the job in use here.
    std::unique_ptr<PendingOpen> pending = std::move(m_pending);
    SessionOpenJob &job = *pending->job;
    if (!job.succeeded()) {
        // A cancelled read leaves an empty failure, so the caller can tell it from an error.
        m_failure = job.isCancelled() ? StoreFailure() : job.failure();
        dropPending(*pending);
        return false;
    }
    const std::shared_ptr<ResultModel> table = job.takeTable();
    // No store means another list of the open session: just the table and its run change.
    if (pending->store)
        install(*pending);
    m_listId = job.listId();
    m_run = job.run();
    m_invalidRowsRead = job.invalidRows();
    m_model.adoptTable(std::move(*table));
    // The job sent the signal that led here.
    pending->job.release()->deleteLater();
    return true;
}

bool SessionControl::loadList(qint64 listId)
{
    if (!m_store)
        return false;
    // Reads straight into the model, without a run. m_run is cleared to match, so outside a server
    // the next start begins a new run for the list.
    if (!m_store->loadTable(listId, nullptr, m_model)) {
        m_failure = m_store->lastFailure();
        return false;
    }
    m_listId = listId;
    m_run.reset();
    return true;
}

bool SessionControl::showList(qint64 listId)
{
    return m_store && readHere(nullptr, listId, true);
}

void SessionControl::close()
{
    if (m_pending) {
        const std::unique_ptr<PendingOpen> pending = std::move(m_pending);
        // Stopped and waited for here: it is not what called.
        pending->job.reset();
        dropPending(*pending);
    }
    if (!m_store)
        return;
    // The end was waiting for workers, or its write had failed. This is the last moment the store
    // is there to take it.
    if (m_ending)
        endRun(*m_ending);
    m_writer->stop();
    // Counted after stop() and before the writer goes: what is still queued now was not stored.
    m_unstored = m_writer->queuedCells();
    m_writer.reset();
    m_store.reset();
    // Cleared without serverReachable(): the links are gone, not back.
    m_lostLinks = 0;
    // Freed after writer and store, so another process cannot open the file while this one still
    // uses it.
    m_lock.reset();
    m_run.reset();
    m_listId = 0;
    m_recording = false;
}

void SessionControl::prepareResume()
{
    if (!m_run)
        return;
    // onRunStarted() goes on with a run only when the kinds are equal, so the settings take the
    // run's kinds before the start.
    m_settings.setKinds(m_run->kinds);
}

bool SessionControl::flush(int timeoutMs)
{
    return !m_writer || m_writer->flush(timeoutMs);
}

void SessionControl::endInterrupted()
{
    // Answers that arrive after this are of aborted transfers: they must not count as done.
    m_recording = false;
    if (!m_store)
        return;
    // The answers queued so far go to the store before the run is marked Interrupted, which also
    // replaces an end still waiting.
    flush();
    m_ending.reset();
    if (m_run)
        endRun(RunEnd::Interrupted);
}

// Without a session there is nothing to record, and that counts as success.
bool SessionControl::recordImport(const QString &source)
{
    if (!m_store)
        return true;
    // The old run belongs to the list being replaced; answers for the new table must not be filed
    // under it.
    m_run.reset();
    m_ending.reset();
    m_listId = m_store->saveList(m_model, source);
    // The list stays 0 after a failure, so onRunStarted() tries to save the table again.
    if (m_listId == 0) {
        m_failure = m_store->lastFailure();
        return false;
    }
    return true;
}

void SessionControl::useImportedList(qint64 listId)
{
    if (!m_store)
        return;
    m_run.reset();
    m_ending.reset();
    // The list is in the store already: it is taken up and nothing is written.
    m_listId = listId;
}

bool SessionControl::joinRun()
{
    if (!m_store || m_listId == 0)
        return false;
    const QueryKindSet kinds = m_settings.kinds();
    const auto latest = m_store->latestRun();
    // Joined only when list and kinds match and the run is still open. If the latest is an open
    // run of list 7 with kinds 1 and 3, a process set to the same goes on with it; one set to kind
    // 1 alone begins its own.
    if (latest && latest->listId == m_listId && latest->kinds == kinds
        && latest->end == RunEnd::Open) {
        m_run = latest;
        return true;
    }
    const qint64 id = m_store->beginRun(m_listId, kinds);
    if (id == 0) {
        m_failure = m_store->lastFailure();
        return false;
    }
    m_run = RunRecord {id, m_listId, kinds, QDateTime::currentMSecsSinceEpoch(), 0, RunEnd::Open};
    return true;
}

bool SessionControl::reloadTable()
{
    if (!m_store || !m_run)
        return false;
    // Reads list and run again from the store, so answers recorded there since the last read show
    // in the table.
    if (!m_store->loadTable(m_listId, &*m_run, m_model)) {
        m_failure = m_store->lastFailure();
        return false;
    }
    return true;
}

qint64 SessionControl::enqueuedCells() const
{
    return m_writer ? m_writer->enqueuedCells() : 0;
}

qint64 SessionControl::committedCells() const
{
    return m_writer ? m_writer->committedCells() : 0;
}

bool SessionControl::recordRemovals()
{
    // A table that was never saved as a list has no record to mark.
    if (!m_store || m_listId == 0)
        return true;
    if (!m_store->saveRemovals(m_listId, m_model)) {
        m_failure = m_store->lastFailure();
        return false;
    }
    return true;
}

void SessionControl::onRunStarted()
{
    if (!m_store)
        return;
    m_recording = true;
    // An end left over from before must not close the run that starts now.
    m_ending.reset();
    // A table that reached the model without recordImport() is saved here, with no source.
    if (m_listId == 0 && !recordImport(QString()))
        return;
    if (m_location.isServer() && m_runJoiner) {
        if (!m_runJoiner()) {
            // Makes the next Continue come back to this method through onPausedChanged().
            m_startPending = true;
            onWriteFailed(m_failure);
        }
        return;
    }
    const QueryKindSet kinds = m_settings.kinds();
    // The same table and kinds again (a resume, a Start after Stop) go on with the same run.
    if (m_run && m_run->listId == m_listId && m_run->kinds == kinds) {
        // A run joined or just begun is open already.
        if (m_run->end != RunEnd::Open)
            m_store->reopenRun(m_run->runId);
        m_run->end = RunEnd::Open;
        m_run->endedAtMs = 0;
        return;
    }
    const qint64 id = m_store->beginRun(m_listId, kinds);
    if (id == 0) {
        // Paused before the first dispatch: nothing is asked unrecorded.
        m_failure = m_store->lastFailure();
        m_run.reset();
        m_startPending = true;
        onWriteFailed(m_failure);
        return;
    }
    m_run = RunRecord {id, m_listId, kinds, QDateTime::currentMSecsSinceEpoch(), 0, RunEnd::Open};
}

void SessionControl::onResultStored(const QueryResult &result)
{
    // An answer is dropped when no run is being recorded, or when its row has left the table while
    // the query was under way.
    if (!m_recording || !m_run || !m_writer || m_model.rowOf(result.rowId) < 0)
        return;
    // Filed under the load index taken from the row's id, not under its present place in the
    // table.
    m_writer->enqueue({m_run->runId, ResultModel::loadIndexOf(result.rowId),
        static_cast<int>(result.kind), result.answer, QDateTime::currentMSecsSinceEpoch()});
}

void SessionControl::onRunEnding(RunEnd end)
{
    if (!m_recording || !m_run || !m_store)
        return;
    // Workers still running can bring answers of this run, so the end waits in m_ending until
    // onWorkerEnded() reports none left.
    if (m_dispatcher.runningWorkers() == 0)
        endRun(end);
    else
        m_ending = end;
}

void SessionControl::onWorkerEnded(int running)
{
    if (running == 0 && m_ending) {
        const RunEnd end = *m_ending;
        endRun(end);
    }
}

void SessionControl::endRun(RunEnd end)
{
    // Cleared first; a failed write below sets it again.
    m_ending.reset();
    if (!m_run || !m_store)
        return;
    // On a server other processes may still be at work on the run: one of them stopping
    // leaves it open for the rest; its end, every row done, ends it for all.
    // A run end that could not be written (a full disk) is written again at close.
    if ((!m_location.isServer() || end == RunEnd::Done) && !m_store->endRun(m_run->runId, end))
        m_ending = end;
    m_run->end = end;
}

void SessionControl::onWriteFailed(const StoreFailure &failure)
{
    // pauseContinue() is a toggle: called on a paused run it would set it going. The flag marks
    // this pause as made here, not by the user.
    if (m_runControl.state() == RunState::Running) {
        m_pausedForWrite = true;
        m_runControl.pauseContinue();
    }
    Q_EMIT writeFailed(m_location.displayName(), failure);
}

void SessionControl::onWriteRecovered()
{
    Q_EMIT writeRecovered();
    // Lifts just the pause that onWriteFailed() made, and only with m_autoContinue on; a pause of
    // the user's stays.
    if (m_pausedForWrite && m_autoContinue && m_runControl.state() == RunState::Paused) {
        m_pausedForWrite = false;
        m_runControl.pauseContinue();
    }
}

void SessionControl::onPausedChanged(bool paused)
{
    if (paused)
        return;
    m_pausedForWrite = false;
    if (m_startPending) {
        // Cleared before the call, since onRunStarted() sets it again when the run still cannot be
        // recorded.
        m_startPending = false;
        onRunStarted();
        return;
    }
    // Continue after a failed write: try it now; a failure again pauses again.
    if (m_writer && m_writer->isFailing())
        m_writer->retry();
}

int SessionControl::loadBaselines()
{
    // Done before the checks, so baselines of an earlier run do not stay when there is nothing to
    // compare with.
    m_model.clearBaselines();
    if (!m_store || !m_run)
        return 0;
    int loaded = 0;
    for (const int k : m_run->kinds) {
        // Kinds without earlier counts are skipped; the return value is the number of columns that
        // got a baseline.
        std::vector<qint64> counts = m_store->previousCounts(*m_run, k, m_model.loadedRows());
        if (counts.empty())
            continue;
        m_model.setBaseline(QueryKinds::columnOf(k), std::move(counts));
        ++loaded;
    }
    return loaded;
}

QList<SiteHistoryPoint> SessionControl::siteHistory(int row)
{
    if (!m_store)
        return {};
    return m_store->siteHistory(m_model.siteView(row));
}

QStringList SessionControl::historyHeaderTitles()
{
    return SessionStore::historyHeaderTitles();
}

int SessionControl::exportHistory(const QString &path, const QStringList &kindTitles,
    TextEncoding encoding, const QStringList &headerTitles)
{
    if (!m_store)
        return -1;
    // What is still queued belongs in the history too.
    flush();
    const int lines = m_store->exportHistory(path, kindTitles, encoding, headerTitles);
    if (lines < 0)
        m_failure = m_store->lastFailure();
    return lines;
}

QList<SiteListRecord> SessionControl::siteLists()
{
    return m_store ? m_store->siteLists() : QList<SiteListRecord>();
}

bool SessionControl::hasListGroups()
{
    return m_store && m_store->hasListGroups();
}

std::optional<ReportData> SessionControl::reportData(
    const ReportData::Request &request, ReportData::Problem *problem)
{
    if (!m_store) {
        *problem = ReportData::Problem::StoreFailed;
        return std::nullopt;
    }
    // The answers still queued belong in the report too.
    flush();
    auto data = ReportData::build(*m_store, request, problem);
    // Other problems are told by *problem alone; a store failure also has its reason in m_failure.
    if (*problem == ReportData::Problem::StoreFailed)
        m_failure = m_store->lastFailure();
    return data;
}

void SessionControl::setLinkLost(Link link, bool lost, const QString &reason)
{
    // One bit per link, and a signal only when the whole goes from none lost to some or back. With
    // bits 1 and 2: 0 to 1 emits serverUnreachable(), 1 to 3 and 3 to 2 are silent, 2 to 0 emits
    // serverReachable().
    const unsigned bit = 1u << static_cast<int>(link);
    const unsigned before = m_lostLinks;
    m_lostLinks = lost ? m_lostLinks | bit : m_lostLinks & ~bit;
    if (before == 0 && m_lostLinks != 0)
        Q_EMIT serverUnreachable(m_location.displayName(), reason);
    else if (before != 0 && m_lostLinks == 0)
        Q_EMIT serverReachable(m_location.displayName());
}

void SessionControl::forgetLink(Link link)
{
    // Emits nothing, even when this was the last link lost.
    m_lostLinks &= ~(1u << static_cast<int>(link));
}
