#pragma once

#include "core/queryanswer.h"

#include <QtGlobal>

// One kind's answer for a site in one run: a point of the site's history.
struct SiteHistoryPoint
{
    qint64 runId = 0;
    qint64 startedAtMs = 0;
    int kind = 0;
    QueryAnswer answer;
};
