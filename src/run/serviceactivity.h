#pragma once

#include "engine/queryresult.h"

#include <QList>
#include <QObject>
#include <QString>

class Dispatcher;

// How the services and proxies fare in this run, for the window to look at: per service the
// answers, failures and refusals stored since the run began, how long its hosts are held back
// and whether one is paused; per proxy of a list its failures. Main thread only.
class ServiceActivity final : public QObject
{
    Q_OBJECT

public:
    struct ServiceLine
    {
        QString service;
        int answers = 0;
        int failures = 0;
        int refusals = 0;
        // The longest back-off left among its hosts.
        qint64 heldMs = 0;
        bool paused = false;
    };
    struct ProxyLine
    {
        QString url; // as shown: without its password
        int failures = 0;
        int failuresInARow = 0;
        bool setAside = false;
    };
    struct Snapshot
    {
        QList<ServiceLine> services;
        QList<ProxyLine> proxies;
    };

    explicit ServiceActivity(Dispatcher &dispatcher, QObject *parent = nullptr);

    // A stored answer of the run.
    void count(const QueryResult &result);
    // A run begins: the counts start again.
    void reset();
    // The services in the order of their first kind, each once.
    Snapshot snapshot() const;

private:
    struct Counts
    {
        int answers = 0;
        int failures = 0;
        int refusals = 0;
    };

    Dispatcher &m_dispatcher;
    // By kind 1..13.
    Counts m_kinds[14];
};
