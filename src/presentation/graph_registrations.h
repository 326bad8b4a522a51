#pragma once

#include "app_router.h"
#include "infrastructure/app_link_launcher.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The object graph's link launcher (an infrastructure type, which knows nothing of QML) as the QML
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

// The object graph's router as the QML singleton AppRouter. Registered through this wrapper because
// Qt 6.4 builds a singleton with a default constructor itself instead of asking its create().
struct AppRouterRegistration
{
    Q_GADGET
    QML_FOREIGN(AppRouter)
    QML_NAMED_ELEMENT(AppRouter)
    QML_SINGLETON

public:
    static AppRouter *create(QQmlEngine *engine, QJSEngine *);
};
