#pragma once

#include <QDockWidget>
#include <QTimer>

class Dispatcher;
class QLabel;
class QTableWidget;
class RunControl;
class ServiceActivity;

// The dock that shows how the services and the proxies fare: per service its answers,
// failures and refusals in this run, until when it is held back and whether it is paused; per
// proxy of a list its failures. Looked at every second while shown; at the end of a run a
// summary line per service.
class ServicePanel final : public QDockWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 1000;

    ServicePanel(Dispatcher &dispatcher, RunControl &runControl, QWidget *parent = nullptr);

    ServiceActivity &activity() const { return *m_activity; }
    // Shows the state now.
    void refresh();
    // One line per service that was asked in the run: "Google：完成 12，失败 1，被拦截 0".
    QString summaryText() const;

private:
    void showSummary();

    ServiceActivity *m_activity = nullptr;
    QTableWidget *m_services = nullptr;
    QTableWidget *m_proxies = nullptr;
    QLabel *m_summary = nullptr;
    QTimer m_timer;
};
