#pragma once

#include <QByteArray>
#include <QString>

class SettingsStore;

// The service endpoints and the two fixed Yahoo values, as settings under "hosts/". A host may
// carry a port ("127.0.0.1:8080") and a scheme ("https://s1.localhost:8443"); without one it is
// asked over http. Read once on the main thread and handed to the workers as a constant copy.
struct ServiceHosts
{
    QByteArray googleWebHost;
    QByteArray googleNewsHost;
    QByteArray googleToolbarHost;
    QByteArray baiduWebHost;
    QByteArray baiduNewsHost;
    QByteArray yahooWebHost;
    QByteArray yahooCnSitemapHost;
    QByteArray yahooCnNewsHost;
    QByteArray sogouWebHost;
    QByteArray sogouNewsHost;
    QByteArray sosoNewsHost;
    QByteArray chinazOutlinkHost;
    // APIs asked with a key (the definitions under share/refscope).
    QByteArray openPageRankHost;
    QByteArray googleApiHost;
    QByteArray yahooTrackingToken;
    QByteArray yahooCnSiteDomain;

    // The real services; the live ones over https.
    static ServiceHosts defaults();
    // Every key "hosts/<name>" of the store; a missing or empty key, or one that holds the real
    // service's bare name, gives its default.
    static ServiceHosts load(const SettingsStore &store);
    // Every host pointed at one address (the emulator); the token and domain keep defaults.
    static ServiceHosts allAt(const QByteArray &hostAndPort);
    // The names of the 16 keys, without the group ("googleWebHost", ...).
    static QStringList keyNames();
    // The value of the key with that name; empty for a name that is not one of the keys.
    QByteArray value(QByteArrayView keyName) const;
    // Writes all 16 keys under "hosts/".
    void save(SettingsStore &store) const;
    // The start of a URL on the host: the host itself when it names http:// or https://, else
    // "http://" and the host.
    static QByteArray origin(const QByteArray &host);
};
