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
};

const std::array<Entry, 16> &entries()
{
    static const std::array<Entry, 16> table = {{
        {"googleWebHost", &ServiceHosts::googleWebHost, "www.google.com.hk"},
        {"googleNewsHost", &ServiceHosts::googleNewsHost, "news.google.com.hk"},
        {"googleToolbarHost", &ServiceHosts::googleToolbarHost, "toolbarqueries.google.com"},
        {"baiduWebHost", &ServiceHosts::baiduWebHost, "www.baidu.com"},
        {"baiduNewsHost", &ServiceHosts::baiduNewsHost, "news.baidu.com"},
        {"yahooWebHost", &ServiceHosts::yahooWebHost, "search.yahoo.com"},
        {"yahooCnSitemapHost", &ServiceHosts::yahooCnSitemapHost, "sitemap.cn.yahoo.com"},
        {"yahooCnNewsHost", &ServiceHosts::yahooCnNewsHost, "news.cn.yahoo.com"},
        {"sogouWebHost", &ServiceHosts::sogouWebHost, "www.sogou.com"},
        {"sogouNewsHost", &ServiceHosts::sogouNewsHost, "news.sogou.com"},
        {"sosoNewsHost", &ServiceHosts::sosoNewsHost, "news.soso.com"},
        {"chinazOutlinkHost", &ServiceHosts::chinazOutlinkHost, "outlink.chinaz.com"},
        {"openPageRankHost", &ServiceHosts::openPageRankHost, "https://openpagerank.com"},
        {"googleApiHost", &ServiceHosts::googleApiHost, "https://www.googleapis.com"},
        {"yahooTrackingToken", &ServiceHosts::yahooTrackingToken, "A0geu8VRjUpOVmEAb2NXNyoA"},
        {"yahooCnSiteDomain", &ServiceHosts::yahooCnSiteDomain, "cn.yahoo.com"},
    }};
    return table;
}

QString keyOf(const Entry &e)
{
    return QStringLiteral("hosts/") + QLatin1String(e.name);
}
} // namespace

ServiceHosts ServiceHosts::defaults()
{
    ServiceHosts h;
    for (const Entry &e : entries())
        h.*(e.field) = QByteArray(e.defaultValue);
    return h;
}

ServiceHosts ServiceHosts::load(const SettingsStore &store)
{
    ServiceHosts h = defaults();
    for (const Entry &e : entries()) {
        const QString value = store.textValue(keyOf(e)).trimmed();
        if (!value.isEmpty())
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
