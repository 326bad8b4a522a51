// Start-up, the stored preferences and the update check.
#include "application/app_preferences_store.h"
#include "domain/app_version.h"
#include "mail_controller_state.h"
#include "shared/logging_categories.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// A store write nobody waits for: its failure only means the value is lost at the next launch.
QCoro::Task<> ignoringFailure(QCoro::Task<> save)
{
    try {
        co_await save;
    } catch (...) {
        qCDebug(lcStore, "a preference could not be stored; it is lost at the next launch");
    }
}
} // namespace

QCoro::Task<> MailControllerState::runStartup()
{
    co_await loadPreferences();
    m_startupFinished = true;
}

QCoro::Task<> MailControllerState::loadPreferences()
{
    std::optional<MailboxSnapshot> cached;
    try {
        const AppPreferencesSnapshot preferences = co_await m_store.loadWithoutSession();
        publish(state().copyWith({
            .locale = preferences.locale,
            .recentRecipients = preferences.recentRecipients,
            .themePreference = preferences.themePreference,
            .blockRemoteImages = preferences.blockRemoteImages,
            .confirmExternalLinks = preferences.confirmExternalLinks,
        }));
        cached = preferences.mailboxSnapshot;
        if (cached)
            restoreMailboxSnapshot(*cached);
    } catch (...) {
        qCDebug(lcStore, "the stored preferences could not be read; start-up goes on with the defaults");
    }
    // Nothing on screen waits for the credential store: the cached mailbox is up already; without one the
    // start-up screen stays while the store answers (at once on a working desktop), and a store that has
    // not answered after a moment (a session bus that never answers) leaves the login page to the user. A
    // session that arrives later is restored then.
    m_sessionReadPending = true;
    if (!cached) {
        QTimer::singleShot(sessionReadPatience, this, [this] {
            if (m_sessionReadPending && !state().initialized)
                publish(state().copyWith({.initialized = true}));
        });
    }
    const Generation::Ticket sessionChanges = m_sessionChanges.current();
    std::optional<AuthSession> session;
    try {
        session = co_await m_store.loadSession();
    } catch (...) {
        qCDebug(lcStore, "the credential store could not be read; no session is restored");
    }
    m_sessionReadPending = false;
    // Signed in or out meanwhile: the stored session is older than what is on screen.
    if (!m_sessionChanges.isCurrent(sessionChanges))
        co_return;
    if (!session) {
        publish(state().copyWith({.initialized = true}));
        co_return;
    }
    // Sets `initialized` itself, on success and on failure.
    co_await restoreSession(*session, cached);
}

void MailControllerState::restoreMailboxSnapshot(const MailboxSnapshot &snapshot)
{
    const std::optional<MailMessage> selected = snapshot.selected();
    publish(state().copyWith({
        .authenticated = true,
        .usingDemoData = false,
        .folder = snapshot.folder,
        .mailboxPage = snapshot.page,
        .mailboxTotalPages = snapshot.totalPages,
        .user = snapshot.user,
        .accounts = snapshot.accounts,
        .messages = snapshot.messages,
        .selected = selected,
        .clearSelected = !selected.has_value(),
        .clearReputation = true,
    }));
}

void MailControllerState::saveInBackground(QCoro::Task<> save)
{
    ignoringFailure(std::move(save));
}

void MailControllerState::setLocale(QLocale locale)
{
    publish(state().copyWith({.locale = locale}));
    saveInBackground(m_store.saveLocale(locale));
    refreshSelectedForLocale(locale);
}

QCoro::Task<> MailControllerState::refreshSelectedForLocale(QLocale locale)
{
    // Runs unawaited: every failure ends here, leaving the message in the earlier language.
    try {
        if (!state().selected || state().usingDemoData)
            co_return;
        const QString messageId = state().selected->id;
        const QString languageCode = QLocale::languageToCode(locale.language());
        const MailMessage fetched = co_await m_gateway.emailDetail(messageId, locale, true);
        // A slower answer for an earlier language, or for a message no longer open, is dropped.
        if (!state().selected || state().selected->id != messageId || state().languageCode() != languageCode)
            co_return;
        publish(
            state().copyWith({.messages = replaceMessage(state().messages, fetched), .selected = fetched}));
        loadReputationInBackground(fetched);
    } catch (...) {
        // The detail in the old language stays on screen.
        qCDebug(lcController, "re-fetch of the open message in the new language failed");
    }
}

void MailControllerState::setThemePreference(AppThemePreference value)
{
    publish(state().copyWith({.themePreference = value}));
    saveInBackground(m_store.saveThemePreference(value));
}

void MailControllerState::setBlockRemoteImages(bool value)
{
    publish(state().copyWith({.blockRemoteImages = value}));
    saveInBackground(m_store.saveBlockRemoteImages(value));
}

void MailControllerState::setConfirmExternalLinks(bool value)
{
    publish(state().copyWith({.confirmExternalLinks = value}));
    saveInBackground(m_store.saveConfirmExternalLinks(value));
}

QCoro::Task<> MailControllerState::checkForUpdates(bool silentWhenCurrent)
{
    std::optional<AppUpdateInfo> info;
    try {
        info = co_await m_gateway.appUpdateInfo();
    } catch (...) {
        // Reported below as "unable to check" unless the check was silent.
        qCDebug(lcController, "update check failed");
    }
    if (!info) {
        if (!silentWhenCurrent)
            publish(
                state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::unableToCheckForUpdates)}));
        co_return;
    }
    if (info->updateAvailable || silentWhenCurrent) {
        // An available update is offered by the mailbox screen from `appUpdateInfo`.
        publish(state().copyWith({.appUpdateInfo = *info, .clearNotice = true}));
        co_return;
    }
    publish(state().copyWith({
        .appUpdateInfo = *info,
        .notice = AppFeedbackMessage(AppFeedbackKind::appAlreadyUpToDate,
                                     {{u"version"_s, clientVersion.toString()}}),
    }));
}
