/*
 * Reads the addresses remembered on this machine from the preferences store for the login page. It
 * does this as a coroutine for C++ callers and wraps the same coroutine as a QML task. It hands
 * QML its singleton from the AppServices graph.
 */
#include "login_page_backend.h"

#include "app_services.h"
#include "application/app_preferences_store.h"
#include "qml_singleton.h"

LoginPageBackend::LoginPageBackend(AppPreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{}

QCoro::Task<QStringList> LoginPageBackend::loadRememberedAccounts()
{
    QStringList accounts;
    // Any exception, whatever its type, ends as an empty list, so the QML task's then always
    // receives a list and never a failure.
    try {
        accounts = co_await m_store.rememberedAccounts();
    } catch (...) {
        // A store that cannot be read only costs the shortcut chips.
        accounts.clear();
    }
    co_return accounts;
}

QCoro::QmlTask LoginPageBackend::rememberedAccounts()
{
    return loadRememberedAccounts();
}

LoginPageBackend *LoginPageBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::loginPage);
}
