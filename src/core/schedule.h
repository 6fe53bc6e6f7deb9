#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// When a list runs by itself: daily at a time, every N days at a time (counted from the day it
// was set), or on chosen weekdays at a time. Times are the machine's local wall clock. A time
// that passed without a run (the machine was off) is made up by one run, never one per time
// missed.
struct Schedule
{
    enum class Repeat { Daily, EveryDays, Weekdays };

    Repeat repeat = Repeat::Daily;
    int everyDays = 1; // EveryDays: 2 and up
    quint8 weekdays = 0; // Weekdays: bit 1 Monday .. bit 7 Sunday (Qt's day numbers)
    QTime time = QTime(0, 0);
    QDate anchor; // EveryDays: the first day it runs

    // "daily 06:30", "every 2 days 06:30", "mon,wed,fri 06:30" (weekdays mon..sun). EveryDays
    // counts from the anchor given. Nothing, with the reason, for any other text.
    static std::optional<Schedule> parse(const QString &text, QDate anchor, QString *error);
    // The form parse() reads.
    QString text() const;

    // The first time it runs strictly after the moment.
    QDateTime nextAfter(const QDateTime &moment) const;
    // The last time it runs at or before the moment; invalid when none (before the anchor).
    QDateTime lastAtOrBefore(const QDateTime &moment) const;
    // Whether it runs on that day at all.
    bool runsOn(QDate day) const;
};
