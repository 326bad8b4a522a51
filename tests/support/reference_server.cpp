/*
 * Runs the reference server for a test. start() first has the project's dev-cert script make a CA
 * and a server certificate in a temporary folder. It then launches the server executable on a
 * loopback port with a seeded data dir, and polls until the server accepts TCP connections.
 * stop(), which the destructor also runs, terminates the process and kills it if it lingers.
 * demoPassword() reads the seeded accounts file from the same temporary folder, so it can only
 * answer after the server has seeded it.
 */
#include "reference_server.h"

#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A port nobody listens on right now; the server binds it a moment later.
quint16 freeLoopbackPort()
{
    // Listening on port 0 lets the system choose a free port; the probe closes when the function
    // returns, so the server can bind the same number.
    QTcpServer probe;
    // 0 tells start() that no port was found.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

ReferenceServer::~ReferenceServer()
{
    stop();
}

bool ReferenceServer::start(QString *error)
{
    // QTemporaryDir creates its folder on construction; if that failed, neither the certificates
    // nor the data dir have anywhere to go.
    if (!m_dir.isValid()) {
        *error = u"no temporary folder: "_s + m_dir.errorString();
        return false;
    }
    const QString certDir = m_dir.filePath(u"cert"_s);
    QProcess certificate;
    certificate.setProcessChannelMode(QProcess::MergedChannels);
    // The script runs through bash with the cert folder as its only argument; its merged output
    // becomes the error text.
    certificate.start(u"bash"_s, {u"" RORUVIDOR_SOURCE_DIR "/scripts/dev-cert"_s, certDir});
    // Up to two minutes; a timeout, a crash or a non-zero exit all count as failure.
    if (!certificate.waitForFinished(120'000) || certificate.exitStatus() != QProcess::NormalExit ||
        certificate.exitCode() != 0) {
        *error = u"dev-cert failed: "_s + QString::fromUtf8(certificate.readAll());
        return false;
    }
    // Kept for the client. The server itself gets server.pem and server.key from the same folder.
    m_caPath = certDir + u"/ca.pem"_s;

    const quint16 port = freeLoopbackPort();
    if (port == 0) {
        *error = u"no free loopback port"_s;
        return false;
    }
    m_host = u"127.0.0.1:"_s + QString::number(port);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(u"" RORUVIDOR_SERVER_EXECUTABLE ""_s,
                    {u"--listen"_s, m_host, u"--data-dir"_s, m_dir.filePath(u"data"_s), u"--cert"_s,
                     certDir + u"/server.pem"_s, u"--key"_s, certDir + u"/server.key"_s, u"--seed-demo"_s});
    // This only proves that the executable launched, not that it is listening.
    if (!m_process.waitForStarted(30'000)) {
        *error = u"the server did not start: "_s + m_process.errorString();
        return false;
    }
    // Tries short connections for up to two minutes. A process that exits also ends the wait, so a
    // crashed server is reported at once rather than after the full timeout.
    const bool listening = QTest::qWaitFor(
        [&] {
            if (m_process.state() == QProcess::NotRunning)
                return true;
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            return socket.waitForConnected(200);
        },
        120'000);
    // Tells the two endings apart: if the process is gone, no connection ever succeeded, and its
    // merged output says why.
    if (!listening || m_process.state() != QProcess::Running) {
        *error = u"the server did not start listening: "_s + QString::fromUtf8(m_process.readAll());
        return false;
    }
    return true;
}

void ReferenceServer::stop()
{
    // Returns when the server never started or has already stopped, so the destructor's call after
    // an explicit stop() does nothing.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the process to end first; kill() forces it only after ten seconds without exit.
    m_process.terminate();
    if (!m_process.waitForFinished(10'000)) {
        m_process.kill();
        m_process.waitForFinished(10'000);
    }
}

std::optional<QString> ReferenceServer::demoPassword(const QString &address) const
{
    // The file lies in the data dir handed to the server; before seeding it cannot be opened, and
    // the result is nullopt.
    QFile file(m_dir.filePath(u"data/demo-accounts.txt"_s));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        // A case-insensitive substring test picks the candidate lines.
        if (!line.contains(address, Qt::CaseInsensitive))
            continue;
        const QStringList words = line.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        if (words.size() >= 2 && words.constLast().compare(address, Qt::CaseInsensitive) != 0)
            return words.constLast();
    }
    return std::nullopt;
}
