#pragma once

#include "batch/batchoptions.h"

#include <QCoreApplication>
#include <QDateTime>

// The batch command's options that set up a session's lists and run nothing: --schedule,
// --unschedule (with the timer or the crontab lines), --alert, --webhook, --no-webhook.
class ScheduleCommand
{
    Q_DECLARE_TR_FUNCTIONS(ScheduleCommand)

public:
    // The moment the schedules are judged by: REFSCOPE_NOW (ISO 8601, local time unless it
    // names a zone) when set, else the clock.
    static QDateTime now();
    // Carries the options out, says what it did; the exit status.
    static int run(const BatchOptions &options);
};
