#pragma once

#include <QByteArray>

class QueryReceiver;

// What one worker needs: where to report, which row (by its stable id) and site, and the
// interval to wait after the site.
struct QueryTask
{
    QueryReceiver *receiver = nullptr;
    QByteArray siteText; // GBK, as the site cell shows it
    qint64 rowId = 0;
    int intervalSeconds = 0;
};
