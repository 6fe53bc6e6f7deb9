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
    // Only these of the ticked kinds (bit k for kind k), for a row a resumed run left
    // unfinished; 0 asks every ticked kind.
    quint16 kindMask = 0;

    bool asks(int kind) const { return kindMask == 0 || (kindMask & (1u << kind)) != 0; }
};
