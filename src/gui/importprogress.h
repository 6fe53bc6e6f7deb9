#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

class QWidget;
class SiteImportJob;

// The window's side of a site file read on another thread: once the read has taken half a
// second, a dialog over the window shows how far it got and can cancel it. The dialog is not
// modal: the window's event loop is never run from inside a call.
class ImportProgress final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kShowAfterMs = 500;

    ImportProgress(std::unique_ptr<SiteImportJob> job, QWidget *window);
    ~ImportProgress() override;

    SiteImportJob &job() const { return *m_job; }

Q_SIGNALS:
    // The read has ended, finished, failed or cancelled; the dialog is gone.
    void finished();

private:
    std::unique_ptr<SiteImportJob> m_job;
    QPointer<QProgressDialog> m_dialog;
    QTimer m_tick;
    bool m_writing = false;
};
