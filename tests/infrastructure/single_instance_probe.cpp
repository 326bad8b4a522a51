// A stand-in for the app around SingleInstance, started twice by test_single_instance:
//   single_instance_probe SOCKET [ARGUMENT]
// prints "primary" and then "received:<argument>" for each later start until it is killed, or prints
// "handed-over" and ends with 0, or ends with 3 (no answer) or 4 (alone).
#include "infrastructure/single_instance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    SingleInstance instance(arguments.at(1));
    const auto say = [](const QString &line) {
        std::fputs(qPrintable(line + u'\n'), stdout);
        std::fflush(stdout);
    };
    QObject::connect(&instance, &SingleInstance::activated, &app,
                     [&](const QString &argument) { say(QStringLiteral("received:") + argument); });
    switch (instance.claim(arguments.value(2))) {
    case SingleInstance::Role::HandedOver:
        say(QStringLiteral("handed-over"));
        return 0;
    case SingleInstance::Role::Unanswered:
        return 3;
    case SingleInstance::Role::Alone:
        return 4;
    case SingleInstance::Role::Primary:
        break;
    }
    say(QStringLiteral("primary"));
    return QCoreApplication::exec();
}
