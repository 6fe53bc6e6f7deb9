#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A self-signed certificate and its key for a loopback https server, made by `openssl req` in
// a temporary folder that goes with the object: an EC P-256 key, valid for a day, for the DNS
// names given plus localhost and 127.0.0.1. The certificate is its own issuer, so its file is
// also the CA file a client trusts.
class ThrowawayCertificate
{
public:
    explicit ThrowawayCertificate(const QStringList &dnsNames = {});

    bool isValid() const { return m_error.isEmpty(); }
    // Why no certificate could be made.
    QString errorString() const { return m_error; }
    QString certificatePath() const;
    QString keyPath() const;
    // A server's side: this certificate and key, asking nothing of the client.
    QSslConfiguration serverConfiguration() const;

private:
    QTemporaryDir m_dir;
    QString m_error;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
