#pragma once

#include "core/querykind.h"

#include <QtGlobal>

// One answer of a worker: which row (by its stable id), which question, and the count or the
// fact that the page could not be fetched.
struct QueryResult
{
    qint64 rowId = 0;
    QueryKind kind = QueryKind::GoogleLinks;
    bool failed = false;
    qint64 count = 0;
};
