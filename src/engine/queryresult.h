#pragma once

#include "core/queryanswer.h"
#include "core/querykind.h"

#include <QtGlobal>

// One answer of a worker: which row (by its stable id), which question, and what it got.
struct QueryResult
{
    qint64 rowId = 0;
    QueryKind kind = QueryKind::GoogleLinks;
    QueryAnswer answer;
};
