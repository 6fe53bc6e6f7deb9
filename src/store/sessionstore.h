#pragma once

#include "core/textencoding.h"
#include "store/runrecord.h"
#include "store/sessionconnection.h"
#include "store/sessionlocation.h"
#include "store/sitehistorypoint.h"
#include "store/sitelistrecord.h"
#include "store/storedcell.h"
#include "store/storefailure.h"

#include <QByteArrayView>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

class ResultModel;
struct ImportControl;
struct ImportedList;

// One connection to a session database, on the thread that made it (Qt SQL connections belong
// to their thread; the writer has its own). A session holds its site lists (the imported rows in
// order with their verdicts; a row's index in its list is its load index, so its id) and its
// runs, and each run its answers with the time they arrived. Plain SQL over QSqlDatabase with a
// driver name: SQLite by default, in WAL mode. On a server, an operation that finds the
// connection dropped makes it again (SessionConnection) and runs once more; every operation is
// one whose second run changes nothing the first did, a new run excepted.
class SessionStore
{
public:
    explicit SessionStore(SessionLocation location);
    ~SessionStore();
    SessionStore(const SessionStore &) = delete;
    SessionStore &operator=(const SessionStore &) = delete;

    // Opens the database, creating it or migrating it forward. False with lastError() set.
    bool open();
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    const SessionLocation &location() const { return m_location; }
    QString lastError() const { return m_failure.logText(); }
    const StoreFailure &lastFailure() const { return m_failure; }
    // The server dropped the connection and it is not made again yet: every operation tries,
    // at most as often as the back-off allows, and so does reconnect().
    bool isLost() const { return m_link.isLost(); }
    bool reconnect();
    int msUntilReconnect() const { return m_link.msUntilRetry(); }
    // The connection, for the stores of schedules and alerts that share it.
    QSqlDatabase &database() { return m_db; }

    // The model's current load as a list of the session: the list already kept when its sites
    // and verdicts are the same (its deletions then follow the model's), else a new one. 0 on
    // failure.
    qint64 saveList(const ResultModel &model, const QString &source);
    // The same for a list read from a site file and not yet in a table (every row in place),
    // from any thread that opened this store.
    qint64 saveList(const ImportedList &list, const QString &source);
    // The rows the model has deleted since the load, marked in the list.
    bool saveRemovals(qint64 listId, const ResultModel &model);
    // The list imported last (an import of a list already kept counts as its latest); 0 for
    // none.
    qint64 latestListId();
    // Replaces the model's rows with the list's and, given a run, its answers: rows whose every
    // asked kind was answered are done, the others wait for the kinds they lack.
    // Given a control, its cancel stops the read (false, and the model holds part of the list)
    // and its permille follows it.
    bool loadTable(
        qint64 listId, const RunRecord *run, ResultModel &model, ImportControl *control = nullptr);
    // The list's number of rows, removed ones included; 0 for none or on failure.
    qint64 listRows(qint64 listId);

    // A new run of the list asking kinds; 0 on failure.
    qint64 beginRun(qint64 listId, QueryKindSet kinds);
    // The run ends, or is open again when it is continued.
    bool endRun(qint64 runId, RunEnd end);
    bool reopenRun(qint64 runId);
    std::optional<RunRecord> latestRun();
    // The latest run of the list since it was last imported: the table's run.
    std::optional<RunRecord> latestRunOf(qint64 listId);
    QList<RunRecord> runs();

    // Writes the answers in one transaction; nothing of them is kept when it fails.
    bool writeCells(const std::vector<StoredCell> &cells);
    qint64 cellCount(qint64 runId);

    // For each row index, the kind's last value in the runs of the run's list before it (a
    // failed or refused answer keeps the value before; ResultModel::kNoBaseline where none
    // was ever read); empty when no earlier run of the list asked the kind.
    std::vector<qint64> previousCounts(const RunRecord &run, int kind, int rowCount);
    // Every answer the session holds for the site (in any of its lists), in run order.
    QList<SiteHistoryPoint> siteHistory(QByteArrayView site);
    // One CSV line per site, run and kind (CR LF; GBK, or UTF-8 behind a byte-order mark): the
    // site, the run, its start, the kind, its title and the cell's text. The number of lines, or
    // -1 with lastError(). Written as the result exports are: a failed write keeps an older file.
    // headerTitles, when given, are written first as a line of quoted titles (not counted).
    int exportHistory(const QString &path, const QStringList &kindTitles,
        TextEncoding encoding = TextEncoding::Gbk, const QStringList &headerTitles = {});
    // The history file's header row: part of the file's format, the same in every language.
    static QStringList historyHeaderTitles();

    // The session's site lists in import order, with their names and groups when the session
    // keeps them (hasListGroups()). Empty with lastError() on failure.
    QList<SiteListRecord> siteLists();
    // The session's lists carry a name and a group (its schema has the columns).
    bool hasListGroups();

private:
    template<typename T, typename Op>
    T retried(T failed, Op op);
    // The rows of a list by load index: encode writes [first, first + count) as a chunk;
    // removed says whether a row is deleted.
    using ChunkEncoder = std::function<void(int first, int count, QByteArray *, QByteArray *)>;
    qint64 saveRows(int n, const ChunkEncoder &encode,
        const std::function<bool(int loadIndex)> &removed, const QString &source);
    bool saveRemovalFlags(qint64 listId, const std::function<bool(int loadIndex)> &removed);
    bool usable();
    bool useSessionSchema();
    // On a server: a transaction in which the next list or run id is this connection's to take.
    bool beginTurn(StoreFailure::Step what);
    bool writeCellsAtOnce(const std::vector<StoredCell> &cells);
    using Step = StoreFailure::Step;
    bool fail(Step what, const QString &reason);
    // Opening, at the server's name.
    bool failOpening(const QString &reason);
    bool failOpening(StoreFailure failure);
    bool exec(QSqlQuery &q, Step what);
    // sql with its ? standing for values (SessionConnection::exec).
    bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values, Step what);
    std::optional<RunRecord> readRun(QSqlQuery &q) const;
    bool readRows(qint64 listId, qint64 rows, ResultModel &model, ImportControl *control);
    bool readAnswers(const RunRecord &run, ResultModel &model, ImportControl *control);

    SessionLocation m_location;
    SessionConnection m_link;
    QSqlDatabase &m_db;
    StoreFailure m_failure;
    // Failures so far: an operation that added one may be run again after a reconnect.
    int m_failures = 0;
};
