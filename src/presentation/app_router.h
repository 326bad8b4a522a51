#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The screen router: one current path out of "/startup", "/login" and "/mail". It has no redirects of
// its own; the root view moves it when the authenticated flag changes, the start-up screen moves it to
// the login screen, and a few screens move it after sign-in or sign-out.
class AppRouter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path NOTIFY pathChanged)
    // The three routes, for views that compare or go to one.
    Q_PROPERTY(QString startupRoute READ startupRoute CONSTANT)
    Q_PROPERTY(QString loginRoute READ loginRoute CONSTANT)
    Q_PROPERTY(QString mailRoute READ mailRoute CONSTANT)

public:
    static inline const QString startupPath = QStringLiteral("/startup");
    static inline const QString loginPath = QStringLiteral("/login");
    static inline const QString mailPath = QStringLiteral("/mail");

    // Starts at initialPath(platformInitialRoute).
    explicit AppRouter(const QString &platformInitialRoute = {}, QObject *parent = nullptr);

    // No route, or the root "/", starts on the start-up screen; any other route is kept as it is.
    static QString initialPath(const QString &platformInitialRoute);
    // Where the authenticated flag changing from `previous` to `current` leads, if anywhere.
    static std::optional<QString> routeForAuthenticationChange(bool previous, bool current);
    // The start-up screen leaves for the login screen once start-up ended without a user.
    static bool startupLeadsToLogin(bool initialized, bool authenticated);

    QString path() const { return m_path; }
    static QString startupRoute() { return startupPath; }
    static QString loginRoute() { return loginPath; }
    static QString mailRoute() { return mailPath; }

    Q_INVOKABLE void go(const QString &path);
    // Called with the state's authenticated flag whenever the state may have changed; moves the router
    // only when the flag differs from the last one seen (false before the first call).
    Q_INVOKABLE void followAuthenticated(bool authenticated);
    // Called by the start-up screen whenever it is built or the state changes: after the current frame,
    // moves to "/login" if the rule says so and the start-up screen is still the current one.
    Q_INVOKABLE void leaveStartupWhenSignedOut(bool initialized, bool authenticated);

Q_SIGNALS:
    void pathChanged();

private:
    QString m_path;
    bool m_authenticated = false;
};
