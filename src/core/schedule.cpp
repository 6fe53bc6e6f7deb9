/*
 * Turns a schedule's text into a value and back, and works out when it falls due. parse() refuses
 * text whose time or interval could not be used, and text() writes the form parse() reads.
 * nextAfter() and lastAtOrBefore() step through the calendar a day at a time, ask runsOn() about
 * each day, and compare in local time.
 */
#include "core/schedule.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const char *const kDayNames[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

int dayNumber(const QString &name)
{
    for (int d = 0; d < 7; ++d) {
        if (name == QLatin1String(kDayNames[d]))
            return d + 1;
    }
    return 0;
}

// How far back a last time is looked for: a week covers weekdays, N days cover every N days.
constexpr int kLookBackDays = 7;

} // namespace

std::optional<Schedule> Schedule::parse(const QString &text, QDate anchor, QString *error)
{
    // Group 2 is N, group 3 the day list, groups 4 and 5 the hour and minute; with 2 and 3 both
    // empty the form is daily.
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(daily|every\\s+(\\d{1,3})\\s+days?|([a-z]{3}(?:\\s*,\\s*[a-z]{3})*))\\s+"
        "(\\d{1,2}):(\\d{2})\\s*$"));
    const auto m = form.match(text.toLower());
    // The pattern lets 25:00 through; QTime(25, 0) is invalid, so it is refused here.
    const QTime time = m.hasMatch() ? QTime(m.captured(4).toInt(), m.captured(5).toInt()) : QTime();
    if (!m.hasMatch() || !time.isValid()) {
        *error = QStringLiteral("\"%1\" is not \"daily HH:MM\", \"every N days HH:MM\" or "
                                "\"mon,wed,... HH:MM\"")
                     .arg(text);
        return std::nullopt;
    }
    Schedule s;
    s.time = time;
    s.anchor = anchor;
    if (!m.captured(2).isEmpty()) {
        s.everyDays = m.captured(2).toInt();
        // runsOn() divides by everyDays, so 0 must not get through.
        if (s.everyDays < 1) {
            *error = QStringLiteral("\"%1\": every 1 day or more").arg(text);
            return std::nullopt;
        }
        s.repeat = s.everyDays == 1 ? Repeat::Daily : Repeat::EveryDays;
    } else if (!m.captured(3).isEmpty()) {
        s.repeat = Repeat::Weekdays;
        for (const QString &part : m.captured(3).split(QLatin1Char(','))) {
            const int day = dayNumber(part.trimmed());
            if (day == 0) {
                *error = QStringLiteral("\"%1\" is not a weekday (mon..sun)").arg(part.trimmed());
                return std::nullopt;
            }
            // "mon,wed" sets bits 1 and 3, giving 10; a repeated day changes nothing.
            s.weekdays |= quint8(1u << day);
        }
    }
    if (s.repeat == Repeat::EveryDays && !anchor.isValid()) {
        *error = QStringLiteral("every N days needs the day it starts");
        return std::nullopt;
    }
    return s;
}

QString Schedule::text() const
{
    const QString at = time.toString(QStringLiteral("HH:mm"));
    switch (repeat) {
    case Repeat::Daily:
        return QStringLiteral("daily ") + at;
    case Repeat::EveryDays:
        return QStringLiteral("every %1 days ").arg(everyDays) + at;
    case Repeat::Weekdays:
        break;
    }
    QStringList days;
    for (int d = 1; d <= 7; ++d) {
        if (weekdays & (1u << d))
            days << QLatin1String(kDayNames[d - 1]);
    }
    return days.join(QLatin1Char(',')) + QLatin1Char(' ') + at;
}

bool Schedule::runsOn(QDate day) const
{
    switch (repeat) {
    case Repeat::Daily:
        return true;
    case Repeat::EveryDays: {
        const qint64 since = anchor.daysTo(day);
        // With an anchor on the 1st and N = 3 it runs on the 1st, 4th and 7th; the test for a
        // negative count matters as -3 % 3 is 0 too.
        return since >= 0 && since % everyDays == 0;
    }
    case Repeat::Weekdays:
        return (weekdays & (1u << day.dayOfWeek())) != 0;
    }
    return false;
}

QDateTime Schedule::nextAfter(const QDateTime &moment) const
{
    const QDateTime local = moment.toLocalTime();
    QDate day = local.date();
    // The search covers about N days, so a distant anchor would lie beyond it unless the search
    // starts there.
    if (repeat == Repeat::EveryDays && day < anchor)
        day = anchor;
    // Every N days repeats within N days, weekdays within a week.
    const int span = repeat == Repeat::EveryDays ? everyDays + 1 : 8;
    // A weekly 06:30 asked for at 07:00 on its own day is found at i = 7.
    for (int i = 0; i <= span; ++i, day = day.addDays(1)) {
        const QDateTime at(day, time);
        if (runsOn(day) && at > local)
            return at;
    }
    return {};
}

QDateTime Schedule::lastAtOrBefore(const QDateTime &moment) const
{
    const QDateTime local = moment.toLocalTime();
    QDate day = local.date();
    const int span = repeat == Repeat::EveryDays ? everyDays : kLookBackDays;
    // Starts with the moment's own day, whose time may still lie ahead; the run before it is then
    // at most N days or a week back.
    for (int i = 0; i <= span; ++i, day = day.addDays(-1)) {
        const QDateTime at(day, time);
        if (runsOn(day) && at <= local)
            return at;
    }
    return {};
}
