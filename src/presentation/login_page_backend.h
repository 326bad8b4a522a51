#pragma once

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppPreferencesStore;
class QJSEngine;
class QQmlEngine;

// What the login page reads from the preferences store itself: the addresses that signed in on this
// machine. Registered for QML as the singleton LoginPageBackend.
class LoginPageBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

public:
    // `store` must outlive this object.
    explicit LoginPageBackend(AppPreferencesStore &store, QObject *parent = nullptr);
    static LoginPageBackend *create(QQmlEngine *engine, QJSEngine *);

    // Up to 8 addresses, newest first; none when the store cannot be read (the page then simply shows
    // no chips).
    QCoro::Task<QStringList> loadRememberedAccounts();
    // The same for QML: `then` receives the list of addresses.
    Q_INVOKABLE QCoro::QmlTask rememberedAccounts();

private:
    AppPreferencesStore &m_store;
};
