// refscope-emulator: the search-service emulator as a program, for the demo, scripts and the
// batch benchmark. See serviceemulator.h for what it answers.
#include "layoutpage.h"
#include "serviceemulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Shown by --help as the program's description. main decodes it as UTF-8, and the line breaks
// inside the raw string are part of the text.
const char *const kDescription
    = R"(Answers the requests of refscope's 13 query kinds on 127.0.0.1, as
the real search services would, for tests, the demo and benchmarks. Point every host of
refscope at the address printed as "listening 127.0.0.1:PORT".

Counts: (FNV-1a-32(site) + kind * 7919) mod 2^32 mod 2000000, site decoded and lower-cased.
Page rank: FNV-1a-32(site) mod 11, only with the right "ch" checksum (else 403).
Encoding: kinds 4, 5, 10, 11 GBK; 3, 8, 12, 13 UTF-8; 1, 2, 7 GBK for a site of even length,
UTF-8 for odd.

A site text containing one of these words gets a fault of its own:
  fail403, fail500   that status
  redirect           a 302 to the same path first
  nomarker           a page without count markers
  slow               the reply waits 6 s

The APIs of the shipped definitions (Open PageRank, Google Custom Search) answer by the key:
"badkey" an invalid key, "spentkey" a used-up quota, "garbledkey" a reply that is not JSON,
any other the count. --no-markers serves a layout no definition knows (for --check-services).

With --cert and --key it serves https only, with that certificate and key (PEM).)";

// Hundreds of workers mean hundreds of sockets: lift the soft descriptor limit.
void raiseDescriptorLimit()
{
#ifdef Q_OS_UNIX
    rlimit limit {};
    // Only the soft limit moves, and only up to the hard one, which a process may do without extra
    // rights: soft 1024 and hard 4096 become 4096 and 4096. A failure of either call is not
    // reported, and the program goes on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
#endif
}

// Writes to stderr, so a script reading stdout for the "listening" line does not get an error in
// its place. Returns the exit code 2, which lets main leave with "return fail(...)".
int fail(const QString &message)
{
    std::fprintf(stderr, "refscope-emulator: %s\n", message.toLocal8Bit().constData());
    return 2;
}

// A failure shows only in *error. An empty file also gives an empty array but leaves *error alone,
// so callers have to test the error text and not the result.
QByteArray readPem(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return {};
    }
    return f.readAll();
}

// The server's side of TLS from a certificate and a key file (RSA or EC).
bool tlsConfiguration(
    const QString &certFile, const QString &keyFile, QSslConfiguration *out, QString *error)
{
    const QSslCertificate certificate(readPem(certFile, error), QSsl::Pem);
    // readPem sets the text but does not clear it, so *error must be empty when this function is
    // entered; an old message would read as a failure here.
    if (!error->isEmpty())
        return false;
    const QByteArray keyBytes = readPem(keyFile, error);
    if (!error->isEmpty())
        return false;
    // QSslKey has to be told the algorithm and comes out null when the data does not fit it, so EC
    // is tried first and RSA second. A key of another type stays null and ends in the message
    // below.
    QSslKey key(keyBytes, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyBytes, QSsl::Rsa, QSsl::Pem);
    // Files that could be read but hold no usable PEM, an empty one among them, are caught here,
    // since readPem reports no error for them.
    if (certificate.isNull() || key.isNull()) {
        *error = QStringLiteral("no PEM certificate in %1 or no key in %2").arg(certFile, keyFile);
        return false;
    }
    *out = QSslConfiguration::defaultConfiguration();
    out->setLocalCertificate(certificate);
    out->setPrivateKey(key);
    // The emulator asks its clients for no certificate; checking the server's certificate remains
    // the client's side of the handshake.
    out->setPeerVerifyMode(QSslSocket::VerifyNone);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before parser.process(), which takes the arguments from it, and before the
    // emulator, whose sockets work through its event loop.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("refscope-emulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Listen on port N (default: a free one)."), QStringLiteral("N"));
    const QCommandLineOption statusOption(QStringLiteral("status"),
        QStringLiteral("Answer every request with status N (403, 500)."), QStringLiteral("N"));
    const QCommandLineOption redirectOption(QStringLiteral("redirect"),
        QStringLiteral("Answer every request first with a 302 to the same path."));
    const QCommandLineOption latencyOption(QStringLiteral("latency"),
        QStringLiteral("Hold every reply back MS milliseconds."), QStringLiteral("MS"));
    const QCommandLineOption noMarkersOption(
        QStringLiteral("no-markers"), QStringLiteral("Serve pages without the count markers."));
    const QCommandLineOption certOption(QStringLiteral("cert"),
        QStringLiteral("Serve https with this certificate (PEM); needs --key."),
        QStringLiteral("FILE"));
    const QCommandLineOption keyOption(QStringLiteral("key"),
        QStringLiteral("The private key (PEM) of the --cert certificate."), QStringLiteral("FILE"));
    // The help text takes its names from LayoutPage, so a layout added there is listed here with
    // no further change.
    QStringList layouts;
    for (const QByteArray &name : LayoutPage::names())
        layouts << QString::fromLatin1(name);
    const QCommandLineOption layoutOption(QStringLiteral("layout"),
        QStringLiteral("Answer the queries of one service in a layout of its real pages: ")
            + layouts.join(QStringLiteral(", ")) + u'.',
        QStringLiteral("NAME"));
    parser.addOptions({portOption, statusOption, redirectOption, latencyOption, noMarkersOption,
        layoutOption, certOption, keyOption});
    // Prints the help or an unknown-option message and ends the program itself in those cases.
    // Values are still plain text after it and are checked one by one below.
    parser.process(app);

    EmulatorOptions options;
    // Port 0 lets the system pick a free port; the number it chose is read back from the emulator
    // for the "listening" line.
    quint16 port = 0;
    bool ok = true;
    if (parser.isSet(portOption)) {
        const uint value = parser.value(portOption).toUInt(&ok);
        // toUInt gives 0 for text that is no number, and 0 is a valid port here, so ok must be
        // tested too. The upper bound comes before the cast, which would turn 65536 into 0.
        if (!ok || value > 65535)
            return fail(QStringLiteral("bad port: ") + parser.value(portOption));
        port = quint16(value);
    }
    if (parser.isSet(statusOption)) {
        options.status = parser.value(statusOption).toInt(&ok);
        // In the options 0 stands for "no override", so a status given by the user must lie in the
        // range 100 to 599 to have a meaning.
        if (!ok || options.status < 100 || options.status > 599)
            return fail(QStringLiteral("bad status: ") + parser.value(statusOption));
    }
    if (parser.isSet(latencyOption)) {
        options.latencyMs = parser.value(latencyOption).toInt(&ok);
        if (!ok || options.latencyMs < 0)
            return fail(QStringLiteral("bad latency: ") + parser.value(latencyOption));
    }
    options.redirect = parser.isSet(redirectOption);
    options.noMarkers = parser.isSet(noMarkersOption);
    if (parser.isSet(layoutOption)) {
        options.layout = parser.value(layoutOption).toLatin1();
        if (!LayoutPage::isKnown(options.layout))
            return fail(QStringLiteral("unknown layout: ") + parser.value(layoutOption));
    }

    // True when exactly one of the two is given; both or neither pass.
    if (parser.isSet(certOption) != parser.isSet(keyOption))
        return fail(QStringLiteral("--cert and --key go together"));

    // Done before the server listens, since each connection it accepts takes a descriptor.
    raiseDescriptorLimit();
    ServiceEmulator emulator;
    emulator.setOptions(options);
    if (parser.isSet(certOption)) {
        QSslConfiguration tls;
        QString error;
        if (!tlsConfiguration(parser.value(certOption), parser.value(keyOption), &tls, &error))
            return fail(error);
        // Must come before listen(): it replaces the server object, and a port opened on the old
        // one would be closed with it.
        emulator.serveTls(tls);
    }
    if (!emulator.listen(port))
        return fail(QStringLiteral("cannot listen on 127.0.0.1:") + QString::number(port) + u' '
            + emulator.errorString());
    std::printf("listening 127.0.0.1:%u\n", unsigned(emulator.port()));
    // Output to a pipe is buffered in blocks, so without the flush a script waiting for this line
    // would not see it while the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
