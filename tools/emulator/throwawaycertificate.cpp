/*
 * Runs the openssl command line tool once, in the constructor, to write a key and a certificate as
 * PEM files, then loads both into Qt objects. A step that fails puts its reason in m_error, and
 * isValid() looks only at that text, so check it before using the paths or serverConfiguration().
 * The files last as long as m_dir, while a configuration already handed out keeps its own
 * certificate and key.
 */
#include "emulator/throwawaycertificate.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QByteArray readAll(const QString &path)
{
    // An unreadable file gives empty bytes, which parse to a null certificate or key and so reach
    // the constructor's last check.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

ThrowawayCertificate::ThrowawayCertificate(const QStringList &dnsNames)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        m_error = QStringLiteral("openssl is not installed");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return;
    }
    QStringList alternatives {QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")};
    for (const QString &name : dnsNames)
        alternatives << QStringLiteral("DNS:") + name;
    // P-256 rather than RSA: thousands of handshakes in a benchmark cost the server little.
    const QStringList args {QStringLiteral("req"), QStringLiteral("-x509"),
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
        QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
        QStringLiteral("/CN=refscope-emulator"), QStringLiteral("-addext"),
        QStringLiteral("subjectAltName=") + alternatives.join(QLatin1Char(',')),
        QStringLiteral("-keyout"), keyPath(), QStringLiteral("-out"), certificatePath()};
    QProcess p;
    p.start(openssl, args);
    // The wait also returns false when openssl could not start; the kill matters only after the 30
    // s timeout.
    if (!p.waitForFinished(30'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        m_error = QStringLiteral("openssl req failed: ")
            + QString::fromLocal8Bit(p.readAllStandardError().trimmed());
        return;
    }
    m_certificate = QSslCertificate(readAll(certificatePath()), QSsl::Pem);
    // QSslKey has to be told the algorithm, so this must change together with the -newkey
    // argument.
    m_key = QSslKey(readAll(keyPath()), QSsl::Ec, QSsl::Pem);
    if (m_certificate.isNull() || m_key.isNull())
        m_error = QStringLiteral("openssl made a certificate or key that Qt cannot read");
}

QString ThrowawayCertificate::certificatePath() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

QString ThrowawayCertificate::keyPath() const
{
    return m_dir.filePath(QStringLiteral("key.pem"));
}

QSslConfiguration ThrowawayCertificate::serverConfiguration() const
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(m_certificate);
    c.setPrivateKey(m_key);
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}
