#pragma once

#include <QTimer>
#include <QWidget>

class ListJob;
class QProgressBar;
class QPushButton;

// The status bar's part for a list operation: hidden unless the operation has gone on for half
// a second, then how far it has come and a button that cancels it.
class ListJobProgress final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kShowAfterMs = 500;

    explicit ListJobProgress(ListJob &job, QWidget *parent = nullptr);

private:
    void update();

    ListJob &m_job;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QTimer m_showTimer;
    QTimer m_tick;
};
