#pragma once

#include "core/querykindset.h"
#include "core/secretsfile.h"

#include <QByteArray>

#include <memory>

class ProxyRotation;
class QueryReceiver;
class ServiceDefinitions;
struct ServiceHosts;

// What one worker needs for one site: where to report, which row (by its stable id) and site,
// which kinds to ask, where the services are and how they read, and the interval to wait after
// the site.
struct QueryTask
{
    QueryReceiver *receiver = nullptr;
    QByteArray siteText; // GBK, as the site cell shows it
    qint64 rowId = 0;
    QueryKindSet kinds;
    int intervalSeconds = 0;
    std::shared_ptr<const ServiceHosts> hosts;
    std::shared_ptr<const ServiceDefinitions> definitions;
    // Where the site's proxy comes from; null: the environment's, as libcurl reads it.
    std::shared_ptr<ProxyRotation> proxies;
    // The CA file of the site's fetches (PageSession::setCaFile); empty: libcurl's bundle.
    QByteArray caFile;
    // The secrets the definitions' requests name (API keys); null: none.
    std::shared_ptr<const SecretValues> secrets;
};
