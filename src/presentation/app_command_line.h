#pragma once

#include "domain/mailto_link.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// What the app was started for, read with QCommandLineParser: --help, --version, or at most one mailto:
// address whose draft the composer opens. Qt's own options (-platform, -style) are taken by the
// application object before this reads the rest.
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

    // `arguments` as QCoreApplication::arguments() gives them, the program first. Reads the name and
    // version that AppIdentity::apply() set.
    static std::variant<AppCommandLine, Exit> parse(const QStringList &arguments);

    // The address as given, for a running instance to read again.
    QString mailtoArgument;
    std::optional<MailtoLink> mailto;
};
