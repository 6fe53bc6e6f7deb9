#pragma once

#include "core/queryanswer.h"
#include "store/alertrule.h"

#include <QString>

#include <optional>

// A cell whose change a rule tells: the site, the kind, its last known count, the answer now.
struct AlertChange
{
    qint64 runId = 0;
    int row = 0;
    QString site;
    int kind = 0;
    std::optional<qint64> before;
    QueryAnswer after;
    AlertRule rule;
};
