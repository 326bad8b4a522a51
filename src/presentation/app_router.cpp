/*
 * Keeps the current screen path and moves it when the views call in. The static rules decide where
 * a move leads, and the instance methods apply them and emit pathChanged. After construction, go()
 * is the only writer of the path, and it emits only on a real change. followAuthenticated
 * remembers the last flag it saw, starting from false. leaveStartupWhenSignedOut defers its move
 * with a zero-delay timer.
 */
#include "app_router.h"

#include <QTimer>

AppRouter::AppRouter(const QString &platformInitialRoute, QObject *parent)
    : QObject(parent)
    , m_path(initialPath(platformInitialRoute))
{}

QString AppRouter::initialPath(const QString &platformInitialRoute)
{
    // For example, "" and "/" both become "/startup", while "/mail" is kept as it is.
    if (platformInitialRoute.isEmpty() || platformInitialRoute == u'/')
        return startupPath;
    return platformInitialRoute;
}

std::optional<QString> AppRouter::routeForAuthenticationChange(bool previous, bool current)
{
    if (current)
        return mailPath;
    if (previous)
        return loginPath;
    return std::nullopt;
}

bool AppRouter::startupLeadsToLogin(bool initialized, bool authenticated)
{
    return initialized && !authenticated;
}

void AppRouter::go(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
}

void AppRouter::followAuthenticated(bool authenticated)
{
    if (authenticated == m_authenticated)
        return;
    const bool previous = m_authenticated;
    m_authenticated = authenticated;
    if (const auto route = routeForAuthenticationChange(previous, authenticated))
        go(*route);
}

void AppRouter::leaveStartupWhenSignedOut(bool initialized, bool authenticated)
{
    if (!startupLeadsToLogin(initialized, authenticated))
        return;
    // Deferred so that the route never changes while a screen is being built.
    QTimer::singleShot(0, this, [this] {
        if (m_path == startupPath)
            go(loginPath);
    });
}
