/*
 * Mirrors the controller's session state into change-notified QML properties and forwards QML
 * calls to the controller. follow copies each field of the controller state on every stateChanged;
 * feedback messages are tracked by serial, and their text is produced in the current language on
 * each read. OAuth providers loaded by loadOAuthProviders are kept so that later calls can name
 * one by id alone.
 */
#include "session_backend.h"

#include "app_localizations.h"
#include "app_services.h"
#include "backend_support.h"
#include "language_switcher.h"
#include "login_page_logic.h"
#include "qml_enums.h"
#include "qml_singleton.h"

using BackendSupport::assign;

namespace {

// Feedback messages compare by serial: the same text published again is a new message.
bool sameMessage(const std::optional<AppFeedbackMessage> &a, const std::optional<AppFeedbackMessage> &b)
{
    // Two empty values are equal; one empty and one present are not.
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->serial() == b->serial();
}

} // namespace

SessionBackend::SessionBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
{
    // Filled once before connecting, so the properties hold the current state from the start.
    follow();
    connect(&m_controller, &MailControllerState::stateChanged, this, &SessionBackend::follow);
    // The texts are localised when read, so a language switch re-emits only for messages that
    // exist, making QML read them again.
    connect(&context.language, &LanguageSwitcher::languageChanged, this, [this] {
        if (m_error)
            Q_EMIT errorChanged();
        if (m_notice)
            Q_EMIT noticeChanged();
    });
}

SessionBackend *SessionBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::session);
}

void SessionBackend::follow()
{
    const MailState &state = m_controller.state();
    assign(this, m_initialized, state.initialized, &SessionBackend::initializedChanged);
    assign(this, m_loading, state.loading, &SessionBackend::loadingChanged);
    assign(this, m_authenticated, state.authenticated, &SessionBackend::authenticatedChanged);
    assign(this, m_languageCode, state.languageCode(), &SessionBackend::languageCodeChanged);
    // Stored as an int because QML receives the enum as a whole number.
    assign(this, m_themePreference, int(state.themePreference), &SessionBackend::themePreferenceChanged);
    assign(this, m_blockRemoteImages, state.blockRemoteImages, &SessionBackend::blockRemoteImagesChanged);
    assign(this, m_confirmExternalLinks, state.confirmExternalLinks,
           &SessionBackend::confirmExternalLinksChanged);
    assign(this, m_user, state.user, &SessionBackend::userChanged);
    assign(this, m_oauthUserCode, state.oauthUserCode, &SessionBackend::oauthPollChanged);
    // Compared by serial, so a message republished with the same text still emits errorChanged.
    if (!sameMessage(m_error, state.error)) {
        m_error = state.error;
        Q_EMIT errorChanged();
    }
    if (!sameMessage(m_notice, state.notice)) {
        m_notice = state.notice;
        Q_EMIT noticeChanged();
    }
}

QString SessionBackend::errorText() const
{
    return m_error ? AppLocalizations::text(*m_error) : QString();
}

QString SessionBackend::noticeText() const
{
    return m_notice ? AppLocalizations::text(*m_notice) : QString();
}

void SessionBackend::setLocale(const QString &languageCode)
{
    // The code string becomes a QLocale before it reaches the controller.
    m_controller.setLocale(QLocale(languageCode));
}

void SessionBackend::setThemePreference(int theme)
{
    // A number outside the theme enum is logged and leaves the controller untouched.
    if (const std::optional<AppThemePreference> value = enumFromQml(theme, allThemePreferences()))
        m_controller.setThemePreference(*value);
    else
        qCWarning(lcViews, "setThemePreference refused: %d is no theme", theme);
}

void SessionBackend::setBlockRemoteImages(bool value)
{
    m_controller.setBlockRemoteImages(value);
}

void SessionBackend::setConfirmExternalLinks(bool value)
{
    m_controller.setConfirmExternalLinks(value);
}

QCoro::QmlTask SessionBackend::checkForUpdates(bool silentWhenCurrent)
{
    return m_controller.checkForUpdates(silentWhenCurrent);
}

QCoro::QmlTask SessionBackend::signIn(bool registerMode, const QString &name, const QString &email,
                                      const QString &password)
{
    // The login form uses the locale held in the controller state, not a value from QML.
    return m_controller.signIn(
        LoginPageLogic::loginForm(registerMode, name, email, password, m_controller.state().locale));
}

QCoro::QmlTask SessionBackend::loadOAuthProviders()
{
    // Wraps the coroutine so QML receives the provider list through `then`.
    return providerList();
}

QCoro::Task<QVariant> SessionBackend::providerList()
{
    const QList<OAuthProviderOption> providers = co_await m_controller.loadOAuthProviders();
    // Each load replaces the stored list, so only ids from the latest list resolve.
    m_providers = providers;
    QVariantList list;
    for (const OAuthProviderOption &provider : providers)
        list.append(QVariant::fromValue(provider));
    co_return list;
}

std::optional<OAuthProviderOption> SessionBackend::provider(const QString &id) const
{
    return BackendSupport::findById(m_providers, id);
}

QCoro::QmlTask SessionBackend::signInWithProvider(const QString &providerId)
{
    const std::optional<OAuthProviderOption> option = provider(providerId);
    // An id missing from the latest list, for example one kept from an earlier load, answers false
    // at once without reaching the controller.
    if (!option) {
        qCWarning(lcViews, "signInWithProvider refused: no provider \"%s\"", qUtf8Printable(providerId));
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    return m_controller.signInWithProvider(*option);
}

void SessionBackend::cancelOAuthSignIn()
{
    m_controller.cancelOAuthSignIn();
}

QCoro::QmlTask SessionBackend::signOut()
{
    return m_controller.signOut();
}
