#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;
class SiteImportJob;

// The window's side of work on another thread (a site file read, a session's table read): once
// it has taken half a second, a dialog over the window shows how far it got and can cancel it.
// The dialog is not modal: the window's event loop is never run from inside a call.
class ImportProgress final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kShowAfterMs = 500;

    // What the dialog asks of the work.
    struct Watch
    {
        // Thousandths done.
        std::function<int()> permille;
        std::function<void()> cancel;
        // Past this point a cancel comes too late to count: the dialog says so with tooLateText
        // and has no cancel button. Empty: never.
        std::function<bool()> tooLate;
        QString tooLateText;
    };

    // A site file read, the job owned here.
    ImportProgress(std::unique_ptr<SiteImportJob> job, QWidget *window);
    // Other work, owned elsewhere: its owner calls workFinished() (once counts). The dialog is
    // found by name.
    ImportProgress(const QString &name, const QString &label, Watch watch, QWidget *window);
    ~ImportProgress() override;

    SiteImportJob &job() const { return *m_job; }
    void cancel();
    void workFinished();

Q_SIGNALS:
    // The work has ended, finished, failed or cancelled; the dialog is gone.
    void finished();

private:
    std::unique_ptr<SiteImportJob> m_job;
    Watch m_watch;
    QPointer<QProgressDialog> m_dialog;
    QTimer m_tick;
    bool m_tooLate = false;
    bool m_ended = false;
};
