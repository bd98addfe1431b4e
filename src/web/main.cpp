// brindlee-web: members book from home, over the club's files and under the
// same rules as the members' terminal. It runs as one more workstation in its
// own program folder.
#include "data/conventions.h"
#include "data/fileset.h"
#include "data/showntext.h"
#include "web/webserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>
#include <cstdio>

namespace {

// Used as the --listen default and in its help text, so the two cannot disagree.
constexpr quint16 kDefaultPort = 8080;

// Splits at the last colon, so IPv6 needs no special parsing: "[::1]:8443" gives host "[::1]",
// stripped to "::1", and port 8443. No colon (-1) or an empty host (0) fails, as do a port that is
// not a number or is above 65535, and a host QHostAddress cannot parse. The outputs mean something
// only when it returns true.
bool splitListen(const QString& text, QHostAddress& address, quint16& port)
{
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    if (!ok || number > 65535)
        return false;
    address = host == u"localhost" ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(host);
    port = static_cast<quint16>(number);
    return !address.isNull();
}

// Builds a server TLS configuration from a PEM certificate chain and a PEM private key, returning
// nullopt with the reason in `why` on the first problem. Both files are opened before either is
// parsed, so an unreadable file is named before any content error.
std::optional<QSslConfiguration> loadTls(const QString& certPath, const QString& keyPath, QString& why)
{
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly)) {
        why = certPath + QStringLiteral(": ") + certFile.errorString();
        return std::nullopt;
    }
    if (!keyFile.open(QIODevice::ReadOnly)) {
        why = keyPath + QStringLiteral(": ") + keyFile.errorString();
        return std::nullopt;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    const QByteArray keyBytes = keyFile.readAll();
    // The key type is not told by the file, so RSA is tried first and EC second; a key with a pass
    // phrase fails both and gets the message below.
    QSslKey key(keyBytes, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty()) {
        why = certPath + QStringLiteral(" holds no PEM certificate");
        return std::nullopt;
    }
    if (key.isNull()) {
        why = keyPath + QStringLiteral(" holds no PEM private key (RSA or EC, without a pass phrase)");
        return std::nullopt;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    // VerifyNone: browsers are asked for no client certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

} // namespace

// Exit codes: 0 after --help, 2 for a wrong command line or setup seen before anything opens, 1
// when the data files cannot be opened or the port cannot be taken.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brindlee-web"));
    QTextStream err(stderr);
    QTextStream out(stdout);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Members book their tee times from home, in a web browser, under the club's rules."));
    parser.addHelpOption();
    const QCommandLineOption dirOption(
        QStringLiteral("dir"), QStringLiteral("the program folder of this workstation (holds Ttset.txt)"),
        QStringLiteral("PROGRAM_FOLDER"), QDir::currentPath());
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("address and port to serve on; default 127.0.0.1:%1").arg(kDefaultPort),
        QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:%1").arg(kDefaultPort));
    const QCommandLineOption certOption(QStringLiteral("cert"),
                                        QStringLiteral("the server's certificate chain (PEM): serve HTTPS"),
                                        QStringLiteral("PEM"));
    const QCommandLineOption keyOption(
        QStringLiteral("key"), QStringLiteral("the certificate's private key (PEM)"), QStringLiteral("PEM"));
    const QCommandLineOption proxyOption(
        QStringLiteral("trusted-proxy"),
        QStringLiteral(
            "a reverse proxy whose X-Forwarded-For and X-Forwarded-Proto are believed (may be given "
            "more than once); without it they are ignored"),
        QStringLiteral("ADDR"));
    parser.addOptions({dirOption, listenOption, certOption, keyOption, proxyOption});
    // parse() rather than process(), so a bad option prints one line here and exits with 2 instead
    // of Qt exiting on its own.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "brindlee-web: " << parser.errorText() << "\n";
        return 2;
    }
    // addHelpOption registers the name help, so isSet finds it whether -h, --help or -? was given.
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "brindlee-web: unexpected argument " << escapedText(parser.positionalArguments().first())
            << "\n";
        return 2;
    }
    QHostAddress address;
    quint16 port = 0;
    if (!splitListen(parser.value(listenOption), address, port)) {
        err << "brindlee-web: --listen takes ADDR:PORT, for example 127.0.0.1:8080\n";
        return 2;
    }
    // Both or neither: one without the other is refused rather than quietly serving plain HTTP.
    if (parser.isSet(certOption) != parser.isSet(keyOption)) {
        err << "brindlee-web: --cert and --key go together\n";
        return 2;
    }
    QList<QHostAddress> proxies;
    for (const QString& text : parser.values(proxyOption)) {
        // As in splitListen, localhost is mapped by hand; every proxy given must parse, or the
        // program stops.
        const QHostAddress proxy(text == u"localhost" ? QStringLiteral("127.0.0.1") : text);
        if (proxy.isNull()) {
            err << "brindlee-web: --trusted-proxy takes an IP address, for example 127.0.0.1\n";
            return 2;
        }
        proxies << proxy;
    }
    // With a certificate any address may be served; without one only loopback, checked below.
    std::optional<QSslConfiguration> tls;
    if (parser.isSet(certOption)) {
        QString why;
        tls = loadTls(parser.value(certOption), parser.value(keyOption), why);
        if (!tls) {
            err << "brindlee-web: " << escapedText(why) << "\n";
            return 2;
        }
    } else if (!address.isLoopback()) {
        // Passwords and session cookies never cross a network in the clear.
        err << "brindlee-web: without --cert and --key it serves on a loopback address only (127.0.0.1 or "
               "::1), for a reverse proxy with a certificate in front of it; "
            << address.toString() << " is not one\n";
        return 2;
    }

    const QString folder = parser.value(dirOption);
    // Checking for the settings file first gives a plain message for a wrong folder instead of
    // whatever opening the whole file set would report.
    if (!QFileInfo::exists(QDir(folder).filePath(FileSet::kSettingsFile))) {
        err << "brindlee-web: " << escapedText(folder) << " holds no " << FileSet::kSettingsFile
            << "; it is not a Brindlee program folder\n";
        return 2;
    }
    FileSet files;
    // A FileError that tests true carries the failure; its message is trimmed of blanks before
    // printing.
    if (const FileError error = files.openFileSet(folder)) {
        err << "brindlee-web: cannot open the data files: " << trimBlanks(error.message()) << " ("
            << escapedText(error.path) << ")\n";
        return 1;
    }
    // The server takes its milliseconds from this monotonic timer, so changes to the wall clock
    // cannot shift its timing; the lambda holds steady by reference, and steady outlives the
    // server declared after it.
    QElapsedTimer steady;
    steady.start();
    WebServer server(files, [&steady] { return steady.elapsed(); });
    server.setTrustedProxies(proxies);
    // start returns an empty string on success and the reason otherwise.
    if (const QString why = server.start(address, port, tls); !why.isEmpty()) {
        err << "brindlee-web: cannot listen on " << parser.value(listenOption) << ": " << why << "\n";
        return 1;
    }
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + address.toString() + u']'
                             : address.toString();
    // The port is read back from the server rather than taken from the parsed value.
    out << "brindlee-web: serving " << (tls ? "https" : "http") << "://" << host << ':' << server.port()
        << "/\n";
    // QTextStream buffers, and app.exec() does not return while serving, so without the flush the
    // line could sit unwritten.
    out.flush();
    return app.exec();
}
