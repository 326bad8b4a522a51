/*
 * Builds a throwaway certificate set by running the openssl command line in a folder named after
 * `name`. It first makes a self-signed CA. It then makes a server key and request and signs them
 * with that CA, using an extension file that limits the certificate to TLS server use for
 * localhost and 127.0.0.1. generate() returns the three paths, or nullopt with the error text of
 * the first step that failed. serverConfiguration() turns those paths into a QSslConfiguration for
 * a test server.
 */
#include "test_certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>

using namespace Qt::StringLiterals;

namespace {
// Runs in the given folder so that relative names such as ca.key and server.csr resolve there;
// waits up to 60 s.
bool runOpenssl(const QStringList &arguments, const QString &workingDirectory, QString *errorText)
{
    QProcess openssl;
    openssl.setWorkingDirectory(workingDirectory);
    openssl.start(u"openssl"_s, arguments);
    // A timeout, a crash and a non-zero exit all fail. The message carries the command line,
    // openssl's stderr and QProcess's own error string, which explains a program that would not
    // start.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        // `errorText` may be null; callers that pass none get only the false result.
        if (errorText)
            *errorText = u"openssl "_s + arguments.join(u' ') + u": "_s +
                         QString::fromUtf8(openssl.readAllStandardError()) + openssl.errorString();
        return false;
    }
    return true;
}
} // namespace

std::optional<TestCertificates> TestCertificates::generate(const QString &directory, const QString &name,
                                                           QString *errorText)
{
    const QString folder = QDir(directory).filePath(name);
    // mkpath also succeeds on an existing folder, so a second call with the same name writes over
    // the earlier files.
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = u"cannot create "_s + folder;
        return std::nullopt;
    }
    // Read by the signing step through -extfile.
    QFile extensions(QDir(folder).filePath(u"server.ext"_s));
    if (!extensions.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = u"cannot write "_s + extensions.fileName();
        return std::nullopt;
    }
    // Not a CA, key use for signing and key exchange, server authentication only, and both names a
    // test may connect to.
    extensions.write("basicConstraints=critical,CA:FALSE\n"
                     "keyUsage=critical,digitalSignature,keyEncipherment\n"
                     "extendedKeyUsage=serverAuth\n"
                     "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    extensions.close();

    // Shared by both key-making requests: a new P-256 EC key written without a passphrase
    // (-nodes), so QSslKey can load it directly.
    const QStringList ecKey{u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
                            u"-nodes"_s};
    // Chained with && so that the first failure stops the rest and keeps its error text; both
    // certificates are valid for two days.
    const bool made =
        runOpenssl(QStringList{u"req"_s, u"-x509"_s} + ecKey +
                       QStringList{u"-keyout"_s, u"ca.key"_s, u"-out"_s, u"ca.pem"_s, u"-days"_s, u"2"_s,
                                   u"-subj"_s, u"/CN=RoruvIdor test CA "_s + name, u"-addext"_s,
                                   u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s,
                                   u"keyUsage=critical,keyCertSign,cRLSign"_s},
                   folder, errorText) &&
        runOpenssl(QStringList{u"req"_s} + ecKey +
                       QStringList{u"-keyout"_s, u"server.key"_s, u"-out"_s, u"server.csr"_s, u"-subj"_s,
                                   u"/CN=localhost"_s},
                   folder, errorText) &&
        runOpenssl({u"x509"_s, u"-req"_s, u"-in"_s, u"server.csr"_s, u"-CA"_s, u"ca.pem"_s, u"-CAkey"_s,
                    u"ca.key"_s, u"-CAcreateserial"_s, u"-out"_s, u"server.pem"_s, u"-days"_s, u"2"_s,
                    u"-extfile"_s, u"server.ext"_s},
                   folder, errorText);
    if (!made)
        return std::nullopt;
    const QDir dir(folder);
    return TestCertificates{dir.filePath(u"ca.pem"_s), dir.filePath(u"server.pem"_s),
                            dir.filePath(u"server.key"_s)};
}

QSslConfiguration TestCertificates::serverConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // server.pem comes from openssl x509 and holds only the server certificate, so the chain sent
    // to peers does not include the CA.
    configuration.setLocalCertificateChain(QSslCertificate::fromPath(serverCertificatePath, QSsl::Pem));
    QFile keyFile(serverKeyPath);
    // If the key file cannot be opened, the configuration simply has no private key and no error
    // is reported.
    if (keyFile.open(QIODevice::ReadOnly))
        configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    // On a server socket this means clients are not asked for certificates.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}
