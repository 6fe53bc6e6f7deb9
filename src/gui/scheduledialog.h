#pragma once

#include "store/sessionlocation.h"

#include <QDateTime>
#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTimeEdit;
class SessionStore;

// 工具 > 定时查询: a list of the session (or a whole group) runs by the clock, daily at a time,
// every N days or on chosen weekdays, with its kinds; the next run is shown. Saving writes the
// schedule into the session and installs the user timer (or shows the crontab lines to add).
class ScheduleDialog final : public QDialog
{
    Q_OBJECT

public:
    // batchPath: the refscope-batch the timer runs; config: the settings file it reads.
    ScheduleDialog(const SessionLocation &location, const QString &batchPath, const QString &config,
        QWidget *parent = nullptr);
    ~ScheduleDialog() override;

    // The moment the next run is counted from (the clock unless a test sets it).
    void setNow(const QDateTime &now);
    // Saves the schedule shown; false, with the reason shown, when it cannot be.
    bool save();
    bool unschedule();

private:
    void fillTargets();
    void showTarget();
    void updateNextRun();
    // The schedule the controls describe.
    QString ruleText() const;

    SessionLocation m_location;
    QString m_batchPath;
    QString m_config;
    QDateTime m_now;
    std::unique_ptr<SessionStore> m_store;
    QComboBox *m_target = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_group = nullptr;
    QList<QCheckBox *> m_kinds;
    QComboBox *m_repeat = nullptr;
    QSpinBox *m_days = nullptr;
    QList<QCheckBox *> m_weekdays;
    QTimeEdit *m_time = nullptr;
    QLabel *m_next = nullptr;
    QLabel *m_status = nullptr;
    QPlainTextEdit *m_crontab = nullptr;
};
