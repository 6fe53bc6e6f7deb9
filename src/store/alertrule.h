#pragma once

#include "core/queryanswer.h"

#include <QString>

#include <optional>

// A rule that says which change of a cell is worth telling: a fall or rise of more than a
// percentage or an amount, a cell turning blocked or failed, a count reaching 0.
struct AlertRule
{
    enum class Kind { Fall, Rise, Blocked, Failed, Zero };

    Kind kind = Kind::Fall;
    qint64 threshold = 0; // Fall, Rise: more than this
    bool percent = false; // Fall, Rise: the threshold is a percentage of the count before

    // "fall 20%", "rise 500", "blocked", "failed", "zero". Nothing, with the reason, else.
    static std::optional<AlertRule> parse(const QString &text, QString *error);
    // The form parse() reads.
    QString text() const;

    // Whether the change of a cell from its last known count (before; none when never read),
    // and its state in the run before (the outcome it had there; none when it was not asked)
    // to the answer now triggers the rule.
    bool triggers(std::optional<qint64> before, std::optional<QueryAnswer::Outcome> previous,
        const QueryAnswer &now) const;
};
