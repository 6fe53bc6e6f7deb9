#pragma once

#include <QtGlobal>

struct QueryResult;

// Where workers report. Both calls come from worker threads, so an implementation hands them
// on to its own thread; it never touches a model or a widget from the caller's thread.
class QueryReceiver
{
public:
    virtual ~QueryReceiver() = default;
    // One answer, in the order the worker asked.
    virtual void receiveResult(const QueryResult &result) = 0;
    // The worker for this row has ended: exactly once and last for every started worker.
    virtual void receiveSiteDone(qint64 rowId) = 0;
    // The row's kinds not answered so far were not asked: this process ran out of file
    // descriptors (a local fault, not the service's). Comes before receiveSiteDone.
    virtual void receiveLocalFault(qint64 rowId) { Q_UNUSED(rowId); }
};
