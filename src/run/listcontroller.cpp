/*
 * Carries out the list's work on request: loading, dispatching, cleaning and exporting arrive as
 * application messages, and the outcome is posted to m_frame. In a run, WM_DISPATCH starts workers
 * for waiting rows, each answer comes back as a message in the WM_QUERY_RESULT range, and
 * WM_WORKER_DONE lowers the running count. The model holds the state of the rows; this class adds
 * the worker counters, the place where the next scan starts and the shutdown flag.
 */
#include "run/listcontroller.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "engine/querytask.h"
#include "engine/servicecatalog.h"
#include "run/runsettings.h"
#include "table/listexporter.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QCoreApplication>
#include <QFileInfo>

ListController::ListController(ResultModel &model, RunSettings &settings, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_settings(settings)
    , m_poster(std::make_unique<ObjectPoster>(this))
    , m_pool(settings)
{
    // A status cell never becomes empty again until the rows are reloaded, reordered or
    // deleted; only then may a waiting row stand before the scan's start.
    const auto rescan = [this] { m_scanFrom = 0; };
    connect(&m_model, &QAbstractItemModel::modelReset, this, rescan);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, rescan);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, rescan);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, rescan);
}

// Done in the body, while the members still exist: running tasks hold a pointer to m_poster's
// object.
ListController::~ListController()
{
    shutdown();
}

// Call this before workers start: startWorker() hands each task the plain pointer of the poster
// that is replaced here. A null receiver brings the messages back to this object.
void ListController::setReceiver(QObject *receiver)
{
    m_poster = std::make_unique<ObjectPoster>(receiver ? receiver : this);
}

bool ListController::event(QEvent *e)
{
    if (MessageEvent::isAppMessage(e) && handleMessage(*static_cast<MessageEvent *>(e)))
        return true;
    return QObject::event(e);
}

// False means the message is not one of ours, and event() then passes it on to QObject.
bool ListController::handleMessage(const MessageEvent &message)
{
    const int m = message.message();
    // The column is carried in the message number itself, as its distance from
    // WM_QUERY_RESULT_BASE; wParam is the count and lParam the row's id. A whole range of numbers
    // belongs here, so it is tested ahead of the switch.
    if (m >= WM_QUERY_RESULT_FIRST && m <= WM_QUERY_RESULT_LAST) {
        storeResult(m - WM_QUERY_RESULT_BASE, message.wParam(), message.lParam());
        return true;
    }
    switch (m) {
    case WM_LOADLIST:
        loadSiteList();
        return true;
    case WM_DISPATCH:
        dispatchRows(message.lParam());
        return true;
    case WM_WORKER_DONE:
        onWorkerDone();
        return true;
    case WM_EXPORTURLS:
        exportUrls(static_cast<int>(message.lParam()));
        return true;
    case WM_CLEANINVALID:
        cleanInvalid();
        return true;
    case WM_CLEANDUPS:
        cleanDuplicates();
        return true;
    case WM_EXPORTRESULTS:
        exportResults();
        return true;
    default:
        return false;
    }
}

QObject *ListController::owner() const
{
    return m_dialogOwner ? m_dialogOwner.data() : nullptr;
}

void ListController::loadSiteList()
{
    const QString path = m_settings.urlFilePath;
    ImportRules rules;
    rules.ignoreText = m_settings.ignoreText;
    rules.lengthMin = m_settings.lengthMin;
    rules.lengthMax = m_settings.lengthMax;
    rules.withWww = m_settings.withWww != 0;

    LoadOutcome outcome;
    // A missing path or a directory never reaches the importer.
    if (QFileInfo(path).isFile())
        outcome = SiteListImporter::loadSiteList(path, rules, m_model);
    if (!outcome.opened) {
        Prompter::warn(owner(), SiteListImporter::missingFileText(path));
        // The frame gets its WM_LIST_LOADED on failure too, with 0 rows, so it is not left waiting
        // for an answer.
        postAppMessage(m_frame, WM_LIST_LOADED, 0, 0);
        return;
    }
    postAppMessage(m_frame, WM_LIST_LOADED, 0, outcome.rows);
}

// Starts workers for the first freeSlots waiting rows, in list order. With 2 free slots and rows 5
// to 9 waiting, rows 5 and 6 are started, row 7 is only counted, and the loop ends there.
void ListController::dispatchRows(qint64 freeSlots)
{
    // A tick or a refill still queued when the window closed must not start new workers: they
    // would outlive the view they post to.
    if (m_shutDown)
        return;
    const int rowCount = m_model.rows();
    // Every finished site dispatches, so the rows known not to wait are not walked again.
    int first = qMin(m_scanFrom, rowCount);
    while (first < rowCount && !m_model.isWaiting(first))
        ++first;
    // Saved before any row is started; the rows started below are stepped over by the next call,
    // as they no longer wait.
    m_scanFrom = first;
    qint64 waiting = 0;
    for (int i = first; i < rowCount; ++i) {
        if (!m_model.isWaiting(i))
            continue;
        // p is the number of waiting rows met before this one, so it is compared with the slots
        // from 0 up.
        const qint64 p = waiting++;
        // Rows past the free slots are only counted; one is enough to know the run goes on.
        if (p >= freeSlots)
            break;
        // Marked before its worker starts, so that a later dispatch does not take the same row
        // again.
        m_model.setRunning(i);
        startWorker(m_model.site(i), i);
    }
    // Says that nothing is left to start, not that all is finished: workers started earlier may
    // still be running. With no free slot a waiting row is still counted, so the message is not
    // posted too early.
    if (waiting == 0)
        postAppMessage(m_frame, WM_RUN_DONE);
}

bool ListController::startWorker(const QByteArray &siteText, int row)
{
    if (m_shutDown)
        return false;
    auto task = std::make_unique<QueryTask>();
    task->listView = m_poster.get();
    task->siteText = siteText;
    // The row's id, not its index: rows may be sorted or deleted while the worker runs, and
    // storeResult() finds the row by this id.
    task->row = m_model.rowId(row);
    task->intervalSeconds = m_settings.intervalSeconds;
    if (!m_pool.startWorker(std::move(task))) {
        if (Prompter *p = Prompter::instance())
            p->messageBox(owner(), QCoreApplication::applicationName(),
                QStringLiteral("Cannot Start New Thread"), Prompter::Icon::Critical, false);
        return false;
    }
    // Counted only once the pool has taken the task, since onWorkerDone() takes one off the
    // running count for each worker that ends.
    ++m_runningWorkers;
    ++m_startedWorkers;
    postAppMessage(m_frame, WM_THREADS_CHANGED, 0, m_runningWorkers);
    return true;
}

// Starts no new worker itself; the frame learns of the freed place from the lower count.
void ListController::onWorkerDone()
{
    --m_runningWorkers;
    ++m_finishedWorkers;
    postAppMessage(m_frame, WM_THREADS_CHANGED, 0, m_runningWorkers);
}

void ListController::storeResult(int column, qint64 count, qint64 id)
{
    m_model.storeCount(id, column, count);
    postAppMessage(m_frame, WM_RESULT_STORED);
}

// The frame is told the rows left first, then the number deleted: 100 rows with 4 duplicates give
// 96 and 4. WM_CLEANDUPS is a request when it arrives here and the answer when it goes to the
// frame, while cleanInvalid() answers with a message of its own.
void ListController::cleanDuplicates()
{
    const int deleted = ListExporter::cleanDuplicates(m_model);
    postAppMessage(m_frame, WM_LIST_LOADED, 0, m_model.rows());
    postAppMessage(m_frame, WM_CLEANDUPS, 0, deleted);
}

void ListController::cleanInvalid()
{
    const int deleted = ListExporter::cleanInvalid(m_model);
    postAppMessage(m_frame, WM_LIST_LOADED, 0, m_model.rows());
    postAppMessage(m_frame, WM_INVALID_CLEANED, 0, deleted);
}

void ListController::reportWriteFailure(const QString &error)
{
    if (Prompter *p = Prompter::instance())
        p->messageBox(
            owner(), QCoreApplication::applicationName(), error, Prompter::Icon::Critical, false);
}

// Whatever happens, the frame gets one WM_URLS_EXPORTED; an empty list, a cancelled dialog and a
// failed write all report 0 lines.
void ListController::exportUrls(int urlSet)
{
    int written = 0;
    if (m_model.rows() > 0) {
        // Without a prompter the path stays empty, which is treated like a cancelled dialog.
        Prompter *p = Prompter::instance();
        const QString path = p
            ? p->saveFileName(owner(), QStringLiteral("urls_export.txt"),
                QStringLiteral("文本文件 (*.txt);;所有文件 (*)"), QStringLiteral("txt"), true)
            : QString();
        if (!path.isEmpty()) {
            const ExportOutcome outcome = ListExporter::writeUrls(m_model, urlSet, path);
            if (outcome.ok)
                written = outcome.lines;
            else
                reportWriteFailure(outcome.error);
        }
    }
    postAppMessage(m_frame, WM_URLS_EXPORTED, urlSet, written);
}

void ListController::exportResults()
{
    int written = 0;
    if (m_model.rows() > 0) {
        const QString path
            = Prompter::chooseCsvSaveFile(owner(), QStringLiteral("result_export.csv"));
        if (!path.isEmpty()) {
            // The filter is read here, after the file dialog has returned, so the settings of that
            // moment apply.
            const ExportOutcome outcome = ListExporter::writeResults(
                m_model, path, m_settings.filterItem, m_settings.filterMin, m_settings.filterMax);
            if (outcome.ok)
                written = outcome.lines;
            else
                reportWriteFailure(outcome.error);
        }
    }
    postAppMessage(m_frame, WM_RESULTS_EXPORTED, 0, written);
}

// Unlike the other two exports this posts nothing to the frame; a failed write is shown, and a
// cancelled dialog ends it quietly.
void ListController::exportSelectedRows(const QList<int> &rowsAscending)
{
    const QString path = Prompter::chooseCsvSaveFile(owner(), QStringLiteral("选中行导出.csv"));
    if (path.isEmpty())
        return;
    const ExportOutcome outcome = ListExporter::writeSelected(m_model, rowsAscending, path);
    if (!outcome.ok)
        reportWriteFailure(outcome.error);
}

void ListController::openSitePage()
{
    if (m_currentSite.isEmpty())
        return;
    // An empty address means there is no page to open for this text.
    const QString address = ListExporter::siteAddress(m_currentSite);
    if (!address.isEmpty())
        Prompter::openInBrowser(address);
}

void ListController::openQueryPage(int row, int column)
{
    // Columns 0 and 1 have no query page, and a row outside the model is ignored.
    if (row < 0 || row >= m_model.rows() || column < 2)
        return;
    const QByteArray url = ServiceCatalog::queryPageUrl(
        m_model.site(row), column, m_settings.doubleQuote != 0, *m_pool.hosts());
    if (!url.isEmpty())
        Prompter::openInBrowser(QString::fromLatin1(url));
}

// The flag is set first, so dispatchRows() and startWorker() refuse from here on, also for
// messages still queued. The destructor calls this as well, so it must bear being run twice.
void ListController::shutdown()
{
    m_shutDown = true;
    m_pool.shutdown();
}
