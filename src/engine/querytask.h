#pragma once

#include <QByteArray>

class QueryWorker;
class MessagePoster;

// What the list hands to one worker: where to post, which row (by its stable id) and site, and
// the interval to wait after the site.
struct QueryTask
{
    MessagePoster *listView = nullptr;
    QueryWorker *thread = nullptr; // filled in by the worker's constructor
    QByteArray siteText; // GBK, as the site cell shows it
    qint64 row = 0; // the row's stable id
    int intervalSeconds = 0;
};
