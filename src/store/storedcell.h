#pragma once

#include "core/queryanswer.h"

#include <QtGlobal>

// One answer as the session keeps it: the run, the row's index in its list, the kind, the
// answer and when it arrived.
struct StoredCell
{
    qint64 runId = 0;
    qint32 rowIndex = 0;
    qint32 kind = 0;
    QueryAnswer answer;
    qint64 storedAtMs = 0;
};
