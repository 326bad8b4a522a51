#include "app_command_line.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

std::variant<AppCommandLine, AppCommandLine::Exit> AppCommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(tr("A desktop e-mail client with security built in."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        u"mailto"_s, tr("A mailto: address: opens the composer with its recipients, subject and body."),
        u"[mailto:address]"_s);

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

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return Exit{1, {}, tr("Give at most one mailto: address.") + u'\n'};
    AppCommandLine commandLine;
    if (positional.isEmpty())
        return commandLine;
    // The address itself is not echoed: it may come from a web page and hold terminal control sequences.
    commandLine.mailto = MailtoLink::parse(positional.constFirst());
    if (!commandLine.mailto)
        return Exit{1, {}, tr("The argument is not a valid mailto: address.") + u'\n'};
    commandLine.mailtoArgument = positional.constFirst();
    return commandLine;
}
