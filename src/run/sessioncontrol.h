#pragma once

#include "core/textencoding.h"
#include "store/reportdata.h"
#include "store/runrecord.h"
#include "store/sessionlocation.h"
#include "store/sitehistorypoint.h"
#include "store/storefailure.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Dispatcher;
class QLockFile;
class ResultModel;
class RunControl;
class RunSettings;
class SessionStore;
class SessionOpenJob;
class SessionWriter;
struct QueryResult;

// Keeps the table in a session: the list as it was imported (and cleaned), a run for every
// Start, every answer as it arrives (through the writer, off this thread), the run's end. A
// write that fails pauses the run and says why; once the writer can write again the run goes
// on (by itself when autoContinue, else at the user's Continue). Main thread only.
class SessionControl final : public QObject
{
    Q_OBJECT

public:
    SessionControl(ResultModel &model, RunSettings &settings, Dispatcher &dispatcher,
        RunControl &runControl, QObject *parent = nullptr);
    ~SessionControl() override;

    // The default session: default.db in $REFSCOPE_DATA when set, else in the per-user data
    // folder.
    static QString defaultSessionPath();

    // Opens (or creates) the session. With loadTable the model takes the list imported last and
    // the answers of its run since; rows that run left unfinished wait. False with lastError(),
    // and the session open before stays open. A session file is this process's alone while it
    // is open: another process that has it open makes this fail.
    bool open(const SessionLocation &location, bool loadTable);
    // The window's open with the table: as open(), but a list of more than kReadHereRows rows
    // is read on another thread (openJob()). Meanwhile the session before stays open and the
    // table as it was; finishOpen() takes the new ones once the job has finished.
    static constexpr qint64 kReadHereRows = 20000;
    enum class OpenStart {
        Opened,
        Failed,
        Reading,
    };
    OpenStart startOpen(const SessionLocation &location);
    // showList() the same way.
    OpenStart startShowList(qint64 listId);
    bool isOpening() const { return m_pending != nullptr; }
    SessionOpenJob *openJob() const;
    // The job has finished: the session and the table read become the window's. False when the
    // read failed (lastFailure()) or was cancelled (no failure): all stays as it was.
    bool finishOpen();
    // The table's malformed and ignored rows as counted by the read on another thread that
    // made it; -1 when it was read here.
    int invalidRowsRead() const { return m_invalidRowsRead; }
    // Commits what is queued and ends the open session; a run still open stays open.
    void close();
    bool isOpen() const { return m_store != nullptr; }
    // The file, or the server's URL without its password.
    QString path() const { return m_location.displayName(); }
    // The file's name without its suffix; empty for the default session (the window and the
    // batch name it).
    QString name() const;
    // Whether the open session is the default session's file.
    bool isDefault() const;
    QString lastError() const { return m_failure.logText(); }
    const StoreFailure &lastFailure() const { return m_failure; }
    void setAutoContinue(bool on) { m_autoContinue = on; }
    // How a Start on a server session takes part in the shared run, in place of beginning
    // one; false with the reason in setError().
    void setRunJoiner(std::function<bool()> joiner) { m_runJoiner = std::move(joiner); }
    void setError(const QString &reason)
    {
        m_failure = {StoreFailure::Step::JoiningRun, {}, reason, 0, {}};
    }
    bool isServer() const { return isOpen() && m_location.isServer(); }
    const SessionLocation &location() const { return m_location; }

    // The run the table shows, if any.
    std::optional<RunRecord> tableRun() const { return m_run; }
    // A shared session: the list's latest run goes on when it is open and asks the ticked
    // kinds; else a new run begins now. False with lastError().
    bool joinRun();
    // The table again from the session, with every answer of its run (other processes' too).
    bool reloadTable();
    // Answers handed to the writer, and those of them committed.
    qint64 enqueuedCells() const;
    qint64 committedCells() const;
    // The table's run never ended: the program stopped in the middle of it.
    bool hasInterruptedRun() const { return m_run && m_run->end == RunEnd::Open; }
    // Ticks the run's kinds in the settings, so the next Start continues it.
    void prepareResume();
    // The run ends as interrupted (a signal); what was queued is committed first.
    void endInterrupted();
    // Commits what is queued; false when the writer failed or the time ran out.
    bool flush(int timeoutMs = 10000);

    // The list the table shows; 0 for none.
    qint64 listId() const { return m_listId; }
    // The table becomes the session's list (every row waiting); the next Start is a new run of
    // it. False with lastError().
    bool loadList(qint64 listId);
    // The table becomes the session's list with the answers of its latest run (the window's
    // choice of a list); the next Start goes on with that run as after an open.
    bool showList(qint64 listId);

    // The model was loaded from a site file: its rows become the session's list.
    bool recordImport(const QString &source);
    // The same once the import has written the list itself (on a connection of its own): the
    // list with that id is the table's.
    void useImportedList(qint64 listId);
    // The model deleted rows (a clean-up).
    bool recordRemovals();

    // The change view's baselines: for each kind of the table's run, the counts of the
    // previous run of the list that asked it. The number of kinds given one.
    int loadBaselines();
    QList<SiteHistoryPoint> siteHistory(int row);
    // Lines written, -1 with lastError().
    int exportHistory(const QString &path, const QStringList &kindTitles,
        TextEncoding encoding = TextEncoding::Gbk, const QStringList &headerTitles = {});
    // The history file's own header row (SessionStore::historyHeaderTitles).
    static QStringList historyHeaderTitles();

    // The report for clients: the session's lists (with names and groups when it keeps them)
    // and a report's numbers, with what is still queued committed first. StoreFailed leaves
    // the reason in lastError().
    QList<SiteListRecord> siteLists();
    bool hasListGroups();
    std::optional<ReportData> reportData(
        const ReportData::Request &request, ReportData::Problem *problem);

    // The connections a session on a server keeps besides the table's: while any of them has
    // lost the server (and is trying again), the server is unreachable.
    enum class Link {
        Writer,
        Pool,
        Watcher,
    };
    void setLinkLost(Link link, bool lost, const QString &reason = {});
    // The link's owner is gone: it counts no more, and nothing is said.
    void forgetLink(Link link);
    bool isServerUnreachable() const { return m_lostLinks != 0; }
    // Answers from now on are not recorded (the run is being given up).
    void stopRecording() { m_recording = false; }
    // Answers the writer still held, not stored, when the session was last closed.
    qint64 unstoredCells() const { return m_unstored; }

    // The writer: for tests and the benchmark.
    SessionWriter *writer() const { return m_writer.get(); }

Q_SIGNALS:
    // A write to the session failed; the run is paused.
    void writeFailed(const QString &database, const StoreFailure &failure);
    // The writer can write again.
    void writeRecovered();
    // A connection to the session's server was lost and is being made again; every one is
    // back. The run goes on meanwhile, its answers kept queued.
    void serverUnreachable(const QString &server, const QString &reason);
    void serverReachable(const QString &server);

private:
    void onRunStarted();
    void onResultStored(const QueryResult &result);
    void onRunEnding(RunEnd end);
    void onWorkerEnded(int running);
    void onWriteFailed(const StoreFailure &failure);
    void onWriteRecovered();
    void onPausedChanged(bool paused);
    void endRun(RunEnd end);
    bool lockFile(const SessionLocation &location, std::unique_ptr<QLockFile> *lock);
    // A session made ready to take the place of the open one, and the read of its table.
    struct PendingOpen;
    std::unique_ptr<PendingOpen> prepareOpen(const SessionLocation &location);
    // Back to the session as it was before the pending open.
    void dropPending(PendingOpen &pending);
    void install(PendingOpen &pending);
    // Reads the list and its run (showing says so) here into a table of its own, then the
    // pending session, when there is one, and the table become the window's.
    bool readHere(PendingOpen *pending, qint64 listId, bool withRun);

    ResultModel &m_model;
    RunSettings &m_settings;
    Dispatcher &m_dispatcher;
    RunControl &m_runControl;
    SessionLocation m_location;
    std::unique_ptr<SessionStore> m_store;
    std::unique_ptr<SessionWriter> m_writer;
    // Held while a session file is open, so that no other process runs its rows as well.
    std::unique_ptr<QLockFile> m_lock;
    qint64 m_listId = 0;
    std::optional<RunRecord> m_run;
    // Set when the run was told to end while workers still ran: it ends with the last.
    std::optional<RunEnd> m_ending;
    bool m_recording = false;
    bool m_autoContinue = false;
    bool m_pausedForWrite = false;
    // The run could not be begun in the session; Continue tries again.
    bool m_startPending = false;
    std::function<bool()> m_runJoiner;
    StoreFailure m_failure;
    // A bit per Link that has lost the server.
    unsigned m_lostLinks = 0;
    qint64 m_unstored = 0;
    std::unique_ptr<PendingOpen> m_pending;
    int m_invalidRowsRead = -1;
};
