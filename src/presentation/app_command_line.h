#pragma once

#include "domain/mailto_link.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// What the app was started for, read with QCommandLineParser: --help, --version, the backend to talk to
// (--backend HOST[:PORT] and --backend-ca FILE, or the environment's RORUVIDOR_BACKEND and
// RORUVIDOR_BACKEND_CA; the build's host and CA otherwise), and at most one mailto: address whose draft
// the composer opens. Qt's own options (-platform, -style) are taken by the application object before
// this reads the rest.
class AppCommandLine
{
    Q_DECLARE_TR_FUNCTIONS(AppCommandLine)

public:
    // The app does not start: print `output` (on standard output) or `error` and end with `code`.
    struct Exit
    {
        int code = 0;
        QString output;
        QString error;
    };

    // The backend the build names, used when neither the command line nor the environment names one.
    struct Backend
    {
        QString host;
        // A PEM CA certificate trusted for that host only; empty for none.
        QString caPath;
    };

    // `arguments` as QCoreApplication::arguments() gives them, the program first. Reads the name and
    // version that AppIdentity::apply() set. A command-line option wins over its environment variable.
    static std::variant<AppCommandLine, Exit> parse(const QStringList &arguments,
                                                    const QProcessEnvironment &environment = {},
                                                    const Backend &buildBackend = {});
    // "host" or "host:port" with a port from 1 to 65535; a bracketed IPv6 address as host. No scheme,
    // user, path, query or fragment.
    static bool isBackendHost(const QString &text);

    Backend backend;
    // The address as given, for a running instance to read again.
    QString mailtoArgument;
    std::optional<MailtoLink> mailto;
};
