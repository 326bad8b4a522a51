#pragma once

#include <QJSEngine>
#include <QQmlEngine>

class AppServices;

namespace QmlSingleton {

// The object graph that `engine` was attached to (AppServices::attach); null for an engine nobody
// attached, whose singletons then do not load.
AppServices *servicesOf(const QQmlEngine *engine);

// For the `create` functions of the QML singletons: `member` of the engine's object graph, owned by C++.
template <typename T>
T *instance(QQmlEngine *engine, T &(AppServices::*member)())
{
    AppServices *services = servicesOf(engine);
    if (services == nullptr)
        return nullptr;
    T *object = &(services->*member)();
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace QmlSingleton
