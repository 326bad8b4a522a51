#pragma once

#include "infrastructure/app_link_launcher.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Makes the object graph's link launcher (an infrastructure type, which knows nothing of QML) the QML
// singleton AppLinkLauncher.
struct AppLinkLauncherRegistration
{
    Q_GADGET
    QML_FOREIGN(AppLinkLauncher)
    QML_NAMED_ELEMENT(AppLinkLauncher)
    QML_SINGLETON

public:
    static AppLinkLauncher *create(QQmlEngine *engine, QJSEngine *);
};
