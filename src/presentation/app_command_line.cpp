/*
 * Turns the arguments and the environment into either an AppCommandLine or an Exit carrying the
 * code and the text for stdout and stderr. For the backend, an option beats its environment
 * variable, which beats the build's values; a host given at run time drops the build's CA unless a
 * CA is given too. At most one positional mailto address is taken, checked with MailtoLink::parse
 * and also kept as raw text.
 */
#include "app_command_line.h"

#include <QCommandLineParser>
#include <QSslCertificate>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
const QString backendVariable = u"RORUVIDOR_BACKEND"_s;
const QString backendCaVariable = u"RORUVIDOR_BACKEND_CA"_s;
} // namespace

bool AppCommandLine::isBackendHost(const QString &text)
{
    // Each rejected character would make the rest of the text a path, user part, query or fragment
    // instead of a host; padded text is rejected too.
    if (text.isEmpty() || text.contains(u'/') || text.contains(u'@') || text.contains(u'?') ||
        text.contains(u'#') || text.contains(u'\\') || text.trimmed() != text)
        return false;
    // StrictMode makes invalid text fail instead of being corrected.
    const QUrl url(u"https://"_s + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // A port given must be a number QUrl kept; "host:" or "host:0" is no port.
    const qsizetype colon = text.lastIndexOf(u':');
    const bool bracketed = text.startsWith(u'[');
    // In [::1]:443 the last colon comes after the bracket, so a port is looked for; in [::1] it
    // lies inside the brackets and there is none.
    const bool hasPort = colon >= 0 && (!bracketed || colon > text.indexOf(u']'));
    return !hasPort || url.port() >= 1;
}

std::variant<AppCommandLine, AppCommandLine::Exit>
AppCommandLine::parse(const QStringList &arguments, const QProcessEnvironment &environment,
                      const Backend &buildBackend)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(tr("A desktop e-mail client with security built in."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    //: %1 is the name of an environment variable, %2 the backend built in.
    const QCommandLineOption backendOption(
        u"backend"_s,
        tr("The backend to use, as HOST or HOST:PORT (over HTTPS). Also read from %1; built in: %2.")
            .arg(backendVariable, buildBackend.host.isEmpty() ? u"-"_s : buildBackend.host),
        u"HOST[:PORT]"_s);
    //: %1 is the name of an environment variable.
    const QCommandLineOption backendCaOption(
        u"backend-ca"_s,
        tr("A PEM CA certificate trusted for the backend's host only. Also read from %1.")
            .arg(backendCaVariable),
        u"FILE"_s);
    parser.addOption(backendOption);
    parser.addOption(backendCaOption);
    parser.addPositionalArgument(
        u"mailto"_s, tr("A mailto: address: opens the composer with its recipients, subject and body."),
        u"[mailto:address]"_s);

    // Unknown options or missing values end with code 1 and only the parser's message on stderr.
    if (!parser.parse(arguments))
        return Exit{1, {}, parser.errorText() + u'\n'};
    if (parser.isSet(help))
        return Exit{0, parser.helpText(), {}};
    if (parser.isSet(version)) {
        return Exit{0,
                    QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() +
                        u'\n',
                    {}};
    }

    AppCommandLine commandLine;
    commandLine.backend = buildBackend;
    const QString host =
        parser.isSet(backendOption) ? parser.value(backendOption) : environment.value(backendVariable);
    // An empty --backend= is still checked and refused, while an empty variable counts as unset.
    if (!host.isEmpty() || parser.isSet(backendOption)) {
        if (!isBackendHost(host))
            return Exit{1,
                        {},
                        tr("The backend must be a host name or address with an optional port, such as "
                           "mail.example.org:8443.") +
                            u'\n'};
        commandLine.backend.host = host;
        // The build's CA belongs to the build's host.
        commandLine.backend.caPath.clear();
    }
    const QString caPath =
        parser.isSet(backendCaOption) ? parser.value(backendCaOption) : environment.value(backendCaVariable);
    // The CA is read after the host, so one given here survives the clearing above; an empty
    // --backend-ca= or a file with no PEM certificate is refused.
    if (!caPath.isEmpty() || parser.isSet(backendCaOption)) {
        if (caPath.isEmpty() || QSslCertificate::fromPath(caPath, QSsl::Pem).isEmpty())
            return Exit{1, {}, tr("The backend's CA file cannot be read as a PEM certificate.") + u'\n'};
        commandLine.backend.caPath = caPath;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return Exit{1, {}, tr("Give at most one mailto: address.") + u'\n'};
    if (positional.isEmpty())
        return commandLine;
    // The address itself is not echoed: it may come from a web page and hold terminal control sequences.
    commandLine.mailto = MailtoLink::parse(positional.constFirst());
    if (!commandLine.mailto)
        return Exit{1, {}, tr("The argument is not a valid mailto: address.") + u'\n'};
    // The raw text is kept beside the parsed link for the hand-over to a running instance, which
    // parses it again.
    commandLine.mailtoArgument = positional.constFirst();
    return commandLine;
}
