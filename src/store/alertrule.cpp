/*
 * Turns the text form of an alert rule into an AlertRule and back, and decides whether a cell's
 * new answer triggers it. AlertStore saves what text() writes and reads it with parse(), so a
 * change to one form needs the same change in the other. triggers() keeps no state: the caller
 * supplies both the last known count and the previous outcome.
 */
#include "store/alertrule.h"

#include <QRegularExpression>

std::optional<AlertRule> AlertRule::parse(const QString &text, QString *error)
{
    // Eighteen digits at most keep the threshold within qint64, so toLongLong() below cannot
    // overflow.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:(fall|rise)\\s+(\\d{1,18})\\s*(%?)|(blocked|failed|zero))\\s*$"));
    const auto m = form.match(text.toLower());
    if (!m.hasMatch()) {
        *error = QStringLiteral(
            "\"%1\" is not \"fall N\", \"fall N%\", \"rise N\", \"rise N%\", \"blocked\", "
            "\"failed\" or \"zero\"")
                     .arg(text);
        return std::nullopt;
    }
    AlertRule rule;
    const QString word = m.captured(1).isEmpty() ? m.captured(4) : m.captured(1);
    if (word == QLatin1String("fall") || word == QLatin1String("rise")) {
        rule.kind = word == QLatin1String("fall") ? Kind::Fall : Kind::Rise;
        rule.threshold = m.captured(2).toLongLong();
        rule.percent = !m.captured(3).isEmpty();
    } else if (word == QLatin1String("blocked")) {
        rule.kind = Kind::Blocked;
    } else if (word == QLatin1String("failed")) {
        rule.kind = Kind::Failed;
    } else {
        rule.kind = Kind::Zero;
    }
    return rule;
}

QString AlertRule::text() const
{
    switch (kind) {
    case Kind::Fall:
    case Kind::Rise:
        return (kind == Kind::Fall ? QStringLiteral("fall ") : QStringLiteral("rise "))
            + QString::number(threshold) + (percent ? QStringLiteral("%") : QString());
    case Kind::Blocked:
        return QStringLiteral("blocked");
    case Kind::Failed:
        return QStringLiteral("failed");
    case Kind::Zero:
        break;
    }
    return QStringLiteral("zero");
}

bool AlertRule::triggers(std::optional<qint64> before, std::optional<QueryAnswer::Outcome> previous,
    const QueryAnswer &now) const
{
    using Outcome = QueryAnswer::Outcome;
    switch (kind) {
    case Kind::Blocked:
    case Kind::Failed: {
        const Outcome turned = kind == Kind::Blocked ? Outcome::Blocked : Outcome::Failed;
        // Turning: it was something else the run before, not already so.
        return now.outcome == turned && previous && *previous != turned;
    }
    // A count already at 0, or never known before, stays quiet: 5 to 0 triggers, 0 to 0 does not.
    case Kind::Zero:
        return now.outcome == Outcome::Count && now.count == 0 && before && *before > 0;
    case Kind::Fall:
    case Kind::Rise:
        break;
    }
    if (now.outcome != Outcome::Count || !before)
        return false;
    const qint64 change = kind == Kind::Fall ? *before - now.count : now.count - *before;
    if (change <= 0)
        return false;
    if (!percent)
        return change > threshold;
    // From nothing, any rise is more than every percentage.
    if (*before == 0)
        return true;
    // Multiplying avoids a rounded division, and long double keeps large products from overflowing
    // qint64. With "fall 20%" and 1000 before, 790 gives 21000 > 20000 and triggers; 800 gives
    // 20000 and does not.
    return static_cast<long double>(change) * 100 > static_cast<long double>(threshold) * *before;
}
