#pragma once

#include "domain/mail_enums.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

// Stands in for the mail controller where only the shell is under test: it publishes the few state
// fields the root view and the start-up screen read (as MailController.state.<field>) and records
// sign-outs. Each setter publishes one new state.
class FakeShellController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap state READ state NOTIFY stateChanged)

public:
    using QObject::QObject;

    QVariantMap state() const
    {
        return {
            {QStringLiteral("initialized"), m_initialized},
            {QStringLiteral("authenticated"), m_authenticated},
            {QStringLiteral("loading"), false},
            {QStringLiteral("themePreference"), int(m_themePreference)},
            {QStringLiteral("languageCode"), m_languageCode},
        };
    }

    void setInitialized(bool value) { publish(m_initialized, value); }
    void setAuthenticated(bool value) { publish(m_authenticated, value); }
    void setThemePreference(AppThemePreference value) { publish(m_themePreference, value); }
    void setLanguageCode(const QString &value) { publish(m_languageCode, value); }

    int signOutCalls() const { return m_signOutCalls; }

    Q_INVOKABLE void signOut()
    {
        ++m_signOutCalls;
        setAuthenticated(false);
    }

Q_SIGNALS:
    void stateChanged();

private:
    template <typename T>
    void publish(T &field, T value)
    {
        field = std::move(value);
        Q_EMIT stateChanged();
    }

    bool m_initialized = false;
    bool m_authenticated = false;
    AppThemePreference m_themePreference = AppThemePreference::system;
    QString m_languageCode = QStringLiteral("en");
    int m_signOutCalls = 0;
};
