/*
 * Keeps every endpoint setting in one static table that ties a key name to a member of
 * ServiceHosts, and works by looping over it. defaults() fills a fresh value from the table,
 * load() lays the store's texts over those defaults, and save() writes the members back under the
 * same keys. A new endpoint needs a member and a row here; allAt() alone names entries by hand, to
 * leave out the two that are not hosts.
 */
#include "engine/servicehosts.h"

#include "core/settingsstore.h"

#include <QStringList>

#include <array>

namespace {
using Field = QByteArray ServiceHosts::*;
struct Entry
{
    const char *name;
    Field field;
    const char *defaultValue;
    bool https; // a live service: asked over https unless the settings name a host of their own
};

const std::array<Entry, 16> &entries()
{
    // Built at the first call and constant from then on. The size and the rows change together:
    // with fewer rows than 16 it would still compile, and the loops would meet a null name and a
    // null member pointer.
    static const std::array<Entry, 16> table = {{
        {"googleWebHost", &ServiceHosts::googleWebHost, "www.google.com.hk", true},
        {"googleNewsHost", &ServiceHosts::googleNewsHost, "news.google.com.hk", true},
        {"googleToolbarHost", &ServiceHosts::googleToolbarHost, "toolbarqueries.google.com", false},
        {"baiduWebHost", &ServiceHosts::baiduWebHost, "www.baidu.com", true},
        {"baiduNewsHost", &ServiceHosts::baiduNewsHost, "news.baidu.com", true},
        {"yahooWebHost", &ServiceHosts::yahooWebHost, "search.yahoo.com", true},
        {"yahooCnSitemapHost", &ServiceHosts::yahooCnSitemapHost, "sitemap.cn.yahoo.com", false},
        {"yahooCnNewsHost", &ServiceHosts::yahooCnNewsHost, "news.cn.yahoo.com", false},
        {"sogouWebHost", &ServiceHosts::sogouWebHost, "www.sogou.com", true},
        {"sogouNewsHost", &ServiceHosts::sogouNewsHost, "news.sogou.com", true},
        {"sosoNewsHost", &ServiceHosts::sosoNewsHost, "news.soso.com", false},
        {"chinazOutlinkHost", &ServiceHosts::chinazOutlinkHost, "outlink.chinaz.com", true},
        {"openPageRankHost", &ServiceHosts::openPageRankHost, "openpagerank.com", true},
        {"googleApiHost", &ServiceHosts::googleApiHost, "www.googleapis.com", true},
        {"yahooTrackingToken", &ServiceHosts::yahooTrackingToken, "A0geu8VRjUpOVmEAb2NXNyoA",
            false},
        {"yahooCnSiteDomain", &ServiceHosts::yahooCnSiteDomain, "cn.yahoo.com", false},
    }};
    return table;
}

QString keyOf(const Entry &e)
{
    return QStringLiteral("hosts/") + QLatin1String(e.name);
}

QByteArray defaultOf(const Entry &e)
{
    return e.https ? QByteArrayLiteral("https://") + e.defaultValue : QByteArray(e.defaultValue);
}
} // namespace

ServiceHosts ServiceHosts::defaults()
{
    ServiceHosts h;
    for (const Entry &e : entries())
        h.*(e.field) = defaultOf(e);
    return h;
}

ServiceHosts ServiceHosts::load(const SettingsStore &store)
{
    ServiceHosts h = defaults();
    for (const Entry &e : entries()) {
        const QString value = store.textValue(keyOf(e)).trimmed();
        // The bare name of the real service (as earlier versions saved it) is the real
        // service, asked as it is asked now; any other host is the user's own.
        if (!value.isEmpty()
            && value.compare(QLatin1String(e.defaultValue), Qt::CaseInsensitive) != 0)
            h.*(e.field) = value.toUtf8();
    }
    return h;
}

ServiceHosts ServiceHosts::allAt(const QByteArray &hostAndPort)
{
    ServiceHosts h = defaults();
    for (const Entry &e : entries()) {
        if (e.field != &ServiceHosts::yahooTrackingToken
            && e.field != &ServiceHosts::yahooCnSiteDomain)
            h.*(e.field) = hostAndPort;
    }
    return h;
}

// An empty result does not tell an unknown name from a key whose member is empty.
QByteArray ServiceHosts::value(QByteArrayView keyName) const
{
    for (const Entry &e : entries()) {
        if (keyName == e.name)
            return this->*(e.field);
    }
    return {};
}

QStringList ServiceHosts::keyNames()
{
    QStringList names;
    for (const Entry &e : entries())
        names << QLatin1String(e.name);
    return names;
}

QByteArray ServiceHosts::origin(const QByteArray &host)
{
    const QByteArray lower = host.left(8).toLower();
    if (lower.startsWith("http://") || lower.startsWith("https://"))
        return host;
    return QByteArrayLiteral("http://") + host;
}

void ServiceHosts::save(SettingsStore &store) const
{
    for (const Entry &e : entries())
        store.setText(keyOf(e), QString::fromUtf8(this->*(e.field)));
}
