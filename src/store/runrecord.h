#pragma once

#include "core/querykindset.h"

#include <QtGlobal>

// How a run ended. Open: it has not ended, so the program stopped without ending it (a crash,
// a kill, a power cut) or it is going on now.
enum class RunEnd : int { Open = 0, Done = 1, Stopped = 2, Interrupted = 3 };

// One run of a session: which list it queried, which kinds it asked, when.
struct RunRecord
{
    qint64 runId = 0;
    qint64 listId = 0;
    QueryKindSet kinds; // stored as its mask
    qint64 startedAtMs = 0;
    qint64 endedAtMs = 0; // 0 while open
    RunEnd end = RunEnd::Open;
};
