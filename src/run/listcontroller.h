#pragma once

#include "engine/objectposter.h"
#include "engine/workerpool.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class MessageEvent;
class ResultModel;
class RunSettings;
struct ServiceHosts;

// Everything the result list does on its messages: load, dispatch and worker start, the
// worker end, storing counts, clean-up and export. The desktop view forwards its messages here;
// the batch command posts straight to this object. Main thread only.
class ListController final : public QObject
{
    Q_OBJECT

public:
    ListController(ResultModel &model, RunSettings &settings, QObject *parent = nullptr);
    ~ListController() override;

    // The main window: receives WM_LIST_LOADED, WM_THREADS_CHANGED, WM_RESULT_STORED, ...
    void setFrame(QObject *frame) { m_frame = frame; }
    // The object workers post to (the view); this object when not set.
    void setReceiver(QObject *receiver);
    // The owner of message boxes and file dialogs.
    void setDialogOwner(QObject *owner) { m_dialogOwner = owner; }
    void setHosts(std::shared_ptr<const ServiceHosts> hosts) { m_pool.setHosts(std::move(hosts)); }
    WorkerPool &workers() { return m_pool; }

    // Handles one message of the list; false when the number is not one of the list's.
    bool handleMessage(const MessageEvent &message);

    void loadSiteList();
    void dispatchRows(qint64 freeSlots);
    bool startWorker(const QByteArray &siteText, int row);
    void cleanDuplicates();
    void cleanInvalid();
    void exportUrls(int urlSet);
    void exportResults();
    void exportSelectedRows(const QList<int> &rowsAscending);
    void openSitePage();
    // The double click: the service page behind one result cell.
    void openQueryPage(int row, int column);

    void setCurrentSite(const QByteArray &site) { m_currentSite = site; }
    const QByteArray &currentSite() const { return m_currentSite; }
    int runningWorkers() const { return m_runningWorkers; }
    // Workers started and ended since this object was made, counted where they start and end.
    qint64 startedWorkers() const { return m_startedWorkers; }
    qint64 finishedWorkers() const { return m_finishedWorkers; }

    // Ends running workers at once and waits for them; no worker starts afterwards.
    void shutdown();

protected:
    bool event(QEvent *e) override;

private:
    void onWorkerDone();
    void storeResult(int column, qint64 count, qint64 id);
    void reportWriteFailure(const QString &error);
    QObject *owner() const;

    ResultModel &m_model;
    RunSettings &m_settings;
    QPointer<QObject> m_frame;
    QPointer<QObject> m_dialogOwner;
    std::unique_ptr<ObjectPoster> m_poster;
    WorkerPool m_pool;
    QByteArray m_currentSite;
    int m_runningWorkers = 0;
    qint64 m_startedWorkers = 0;
    qint64 m_finishedWorkers = 0;
    int m_scanFrom = 0; // rows before it do not wait
    bool m_shutDown = false;
};
