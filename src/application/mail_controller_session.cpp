// Sign-in with a password or a provider, session restore, the mailbox snapshot, reputation and sign-out.
#include "application/api_error.h"
#include "application/app_preferences_store.h"
#include "mail_controller_state.h"
#include "shared/list_extensions.h"
#include "shared/logging_categories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Compared with the status of each OAuth session answer in completeOAuthSignIn.
const QString pendingStatus = u"pending"_s;
const QString completeStatus = u"complete"_s;

// What a failure says about itself, for the sign-in reason when the backend gave none.
QString failureDescription(const std::exception_ptr &failure)
{
    // The failure is rethrown only to inspect its type; the what() text of a standard exception is
    // read as UTF-8.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        // Not a standard exception: it has no text to offer.
        return {};
    }
}

// Cleaning up after a failed sign-in or restore must not hide the failure itself.
QCoro::Task<> bestEffort(QCoro::Task<> task)
{
    // Any exception from the awaited task is caught and logged, so the caller goes on to report
    // its own failure.
    try {
        co_await task;
    } catch (...) {
        qCDebug(lcController, "clean-up after a failed sign-in failed too; the first failure is reported");
    }
}

OAuthProviderOption builtInProvider(const QString &id, const QString &label, const QString &emailHint,
                                    const QString &authorizationUrl)
{
    OAuthProviderOption option;
    option.id = id;
    option.label = label;
    option.emailHint = emailHint;
    option.authorizationUrl = authorizationUrl;
    // A disabled option sets awaitCompletion to false in startOAuthSignIn, so followOAuthLaunch
    // opens the page but never polls for the session.
    option.enabled = false;
    return option;
}

} // namespace

// The fallback list of five entries offered when the backend's provider list cannot be fetched;
// every entry is built disabled.
QList<OAuthProviderOption> MailControllerState::builtInOAuthProviders()
{
    return {
        builtInProvider(u"google"_s, u"Google"_s, u"Gmail"_s, u"https://accounts.google.com/"_s),
        builtInProvider(u"microsoft"_s, u"Microsoft"_s, u"Outlook / Hotmail"_s, u"https://login.live.com/"_s),
        builtInProvider(u"qq"_s, u"QQ Mail"_s, u"QQ"_s, u"https://mail.qq.com/"_s),
        builtInProvider(u"netease"_s, u"163 Mail"_s, u"163"_s, u"https://mail.163.com/"_s),
        builtInProvider(u"strikingly"_s, u"Strikingly Email"_s, u"Strikingly custom email"_s,
                        u"https://www.strikingly.com/s/login"_s),
    };
}

// Only an ApiError whose body is a JSON object can yield text, taken from its message field. A
// string is trimmed; an object or array becomes compact JSON, so ["a"] gives ["a"]; null or a
// missing field gives an empty string; other values go through QVariant, so 42 gives "42". A null
// failure gives an empty string too.
QString MailControllerState::apiErrorMessage(const std::exception_ptr &failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        if (!error.body().isObject())
            return {};
        const QJsonValue message = error.body().toObject().value(u"message"_s);
        switch (message.type()) {
        case QJsonValue::String:
            return message.toString().trimmed();
        case QJsonValue::Object:
            return QString::fromUtf8(QJsonDocument(message.toObject()).toJson(QJsonDocument::Compact))
                .trimmed();
        case QJsonValue::Array:
            return QString::fromUtf8(QJsonDocument(message.toArray()).toJson(QJsonDocument::Compact))
                .trimmed();
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return {};
        default:
            return message.toVariant().toString().trimmed();
        }
    } catch (...) {
        // Any failure other than the backend's answer has no message for the user.
        return {};
    }
}

QString MailControllerState::domainFromEmail(const QString &address)
{
    const qsizetype at = address.lastIndexOf(u'@');
    if (at < 0 || at == address.size() - 1)
        return address.toLower();
    return address.mid(at + 1).toLower();
}

void MailControllerState::publishSignInFailure(const QString &reason, bool clearDemoData, bool clearSelection)
{
    publish(state().copyWith({
        .initialized = true,
        .loading = false,
        .authenticated = false,
        .usingDemoData = clearDemoData ? std::optional<bool>(false) : std::nullopt,
        .error = AppFeedbackMessage(AppFeedbackKind::unableToSignIn, {{u"reason"_s, reason}}),
        .clearSelected = clearSelection,
        .clearReputation = clearSelection,
        .clearOAuthUserCode = true,
    }));
}

QCoro::Task<> MailControllerState::signIn(LoginFormData form)
{
    // Ends the current generation of session changes before this sign-in changes the session.
    m_sessionChanges.end();
    publish(state().copyWith({.loading = true, .clearError = true, .clearNotice = true}));
    std::exception_ptr failure;
    // The steps run in order: login, user, account, mailbox, automatic sync, then storage; any
    // failure skips the rest.
    try {
        const AuthSession session = co_await m_gateway.login(form);
        const CurrentUser user = co_await m_gateway.currentUser(session.accessToken);
        const QList<MailAccount> accounts = co_await m_gateway.ensureAccount(form, session.accessToken);
        publish(state().copyWith({.notice = AppFeedbackMessage(AppFeedbackKind::connectedBackend)}));
        const MailboxSessionRefreshResult refreshed = co_await refreshMailboxSession(accounts, session, user);
        if (refreshed.shouldAutoSync)
            co_await autoSyncPrimaryAccount(refreshed.preferredFolder);
        // The session is stored only once the first page has loaded.
        co_await m_store.saveAuthSession(session);
        co_await m_store.rememberAccount(form.email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // A failed sign-in clears the stored session, turns demo data off and clears the selection and
    // its reputation.
    co_await bestEffort(m_store.clearAuthSession());
    publishSignInFailure(apiErrorMessage(failure), true, true);
}

QCoro::Task<std::optional<OAuthLaunchRequest>>
MailControllerState::startOAuthSignIn(OAuthProviderOption option)
{
    publish(state().copyWith({.loading = true, .clearError = true, .clearNotice = true}));
    std::exception_ptr failure;
    try {
        const OAuthStartResult started = co_await m_gateway.startOAuth(option.id, state().locale, false);
        // The loading flag is dropped once the authorization page is known, before any browser
        // opens.
        publish(state().copyWith({.loading = false}));
        // An empty authorization URL ends the start without an error and without a launch.
        if (started.authorizationUrl.isEmpty())
            co_return std::nullopt;
        // Named first: GCC 12 destroys braced temporaries in co_await/co_return expressions twice.
        OAuthLaunchRequest request;
        request.state = started.state;
        request.authorizationUrl = started.authorizationUrl;
        // Only an enabled provider is polled for completion after its page is opened.
        request.awaitCompletion = option.enabled;
        request.userCode = started.userCode;
        co_return request;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await bestEffort(m_store.clearAuthSession());
    // This failure leaves demo data and the selection as they are, unlike a failed password
    // sign-in.
    publishSignInFailure(apiErrorMessage(failure), false, false);
    co_return std::nullopt;
}

QCoro::Task<bool> MailControllerState::completeOAuthSignIn(QString oauthState, QString userCode)
{
    m_sessionChanges.end();
    // A new poll ticket makes any earlier poll stale; it stops at its next check and returns
    // false.
    const Generation::Ticket poll = m_oauthPolls.start();
    publish(state().copyWith(
        {.loading = true, .oauthUserCode = userCode, .clearError = true, .clearNotice = true}));
    std::exception_ptr failure;
    try {
        OAuthSessionResult answer;
        // With oauthPollAttempts at 3, at most three requests are made with two pauses; a pending
        // third answer falls through as not complete.
        for (int attempt = 1; attempt <= oauthPollAttempts; ++attempt) {
            answer = co_await m_gateway.oauthSession(oauthState);
            // Cancelled, or replaced by a newer poll, which owns the state now.
            if (!m_oauthPolls.isCurrent(poll))
                co_return false;
            // No pause after the last pending answer: nothing is asked after it.
            if (answer.status != pendingStatus || attempt == oauthPollAttempts)
                break;
            co_await m_sleep(oauthPollInterval);
            if (!m_oauthPolls.isCurrent(poll))
                co_return false;
        }
        // A last answer that is not complete, or lacks a session, becomes a runtime_error carrying
        // the backend's message or a default one; the catch below turns it into the sign-in
        // reason.
        if (answer.status != completeStatus || !answer.session) {
            const QString message =
                answer.message.isEmpty() ? u"OAuth authorization was not completed."_s : answer.message;
            throw std::runtime_error(message.toStdString());
        }
        const AuthSession session = *answer.session;
        // The request is approved: there is nothing left to compare or to cancel.
        publish(state().copyWith({.clearOAuthUserCode = true}));
        const CurrentUser user = co_await m_gateway.currentUser(session.accessToken);
        // The accounts are listed as they are; a provider sign-in has no form to ensure an account
        // from.
        const QList<MailAccount> accounts = co_await m_gateway.accounts();
        publish(state().copyWith({.notice = AppFeedbackMessage(AppFeedbackKind::connectedBackend)}));
        const MailboxSessionRefreshResult refreshed = co_await refreshMailboxSession(accounts, session, user);
        if (refreshed.shouldAutoSync)
            co_await autoSyncPrimaryAccount(refreshed.preferredFolder);
        co_await m_store.saveAuthSession(session);
        // The email remembered is the signed-in user's, since there is no form address here.
        co_await m_store.rememberAccount(user.email);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    // A poll that was cancelled meanwhile ends quietly, as the cancel already did.
    if (!m_oauthPolls.isCurrent(poll))
        co_return false;
    co_await bestEffort(m_store.clearAuthSession());
    // A runtime_error thrown above is not an ApiError, so its text comes from failureDescription.
    QString reason = apiErrorMessage(failure);
    if (reason.isEmpty())
        reason = failureDescription(failure);
    publishSignInFailure(reason, false, true);
    co_return false;
}

void MailControllerState::cancelOAuthSignIn()
{
    // Acts only while a device user code is shown, that is while a poll can be running.
    if (!state().oauthUserCode)
        return;
    // Ending the poll generation makes the running loop return false at its next check.
    m_oauthPolls.end();
    publish(state().copyWith({.loading = false, .clearOAuthUserCode = true}));
}

QCoro::Task<QList<OAuthProviderOption>> MailControllerState::loadOAuthProviders()
{
    try {
        co_return co_await m_gateway.oauthProviders();
    } catch (...) {
        qCDebug(lcController, "provider list unavailable; offering the built-in one");
    }
    co_return builtInOAuthProviders();
}

QCoro::Task<bool> MailControllerState::followOAuthLaunch(std::optional<OAuthLaunchRequest> request)
{
    // A start that failed, or gave no authorization URL, arrives here empty.
    if (!request)
        co_return false;
    // A page the browser did not get can never be approved: nothing to wait for.
    if (!m_linkOpener.openExternalLink(request->authorizationUrl) || !request->awaitCompletion)
        co_return false;
    co_return co_await completeOAuthSignIn(request->state, request->userCode);
}

QCoro::Task<bool> MailControllerState::signInWithProvider(OAuthProviderOption option)
{
    const std::optional<OAuthLaunchRequest> request = co_await startOAuthSignIn(std::move(option));
    co_return co_await followOAuthLaunch(request);
}

QCoro::Task<bool> MailControllerState::connectProviderAccount(OAuthProviderOption option)
{
    // A new connect ticket makes any earlier connect stale; stopAccountConnect ends it too.
    const Generation::Ticket connect = m_accountConnects.start();
    const std::optional<OAuthLaunchRequest> request = co_await startOAuthAccountConnect(std::move(option));
    // The user left the settings while the page was being prepared: no browser, no waiting.
    if (!m_accountConnects.isCurrent(connect))
        co_return false;
    // Tells stopAccountConnect that there is a poll to end.
    m_accountConnectPolling = true;
    const bool connected = co_await followOAuthLaunch(request);
    // Only the current connect resets the flag; a newer connect owns it otherwise.
    if (m_accountConnects.isCurrent(connect))
        m_accountConnectPolling = false;
    co_return connected;
}

void MailControllerState::stopAccountConnect()
{
    m_accountConnects.end();
    // std::exchange resets the flag and returns its old value, so the poll is ended and the user
    // code cleared only when a connect was polling.
    if (!std::exchange(m_accountConnectPolling, false))
        return;
    // The poll ends quietly at its next step, as a cancelled sign-in does.
    m_oauthPolls.end();
    publish(state().copyWith({.loading = false, .clearOAuthUserCode = true}));
}

QCoro::Task<> MailControllerState::restoreSession(AuthSession session,
                                                  std::optional<MailboxSnapshot> snapshot)
{
    publish(state().copyWith({.loading = true, .clearError = true, .clearNotice = true}));
    // The stored tokens serve the calls below until the refresh replaces them, and later ones when the
    // backend cannot be reached now.
    m_gateway.resumeSession(session);
    std::exception_ptr failure;
    // Tells sessionRefused whether the failure came from the refresh itself or from a later call.
    bool refreshing = true;
    try {
        const AuthSession refreshedSession = co_await m_gateway.refreshSession(session.refreshToken);
        refreshing = false;
        // Stored at once: the old refresh token is no longer valid.
        co_await m_store.saveAuthSession(refreshedSession);
        const CurrentUser user = co_await m_gateway.currentUser(refreshedSession.accessToken);
        const QList<MailAccount> accounts = co_await m_gateway.accounts();
        // The snapshot's folder is preferred when there is a snapshot; otherwise
        // refreshMailboxSession picks the inbox.
        const std::optional<MailFolder> preferredFolder =
            snapshot ? std::optional<MailFolder>(snapshot->folder) : std::nullopt;
        const MailboxSessionRefreshResult refreshed =
            co_await refreshMailboxSession(accounts, refreshedSession, user, preferredFolder, snapshot);
        if (refreshed.shouldAutoSync)
            co_await autoSyncPrimaryAccount(refreshed.preferredFolder);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // A refused session is forgotten, both in the gateway and in the store, along with the cached
    // mailbox.
    if (sessionRefused(failure, refreshing)) {
        // The backend turned the session down: back to the login screen without a message.
        m_gateway.resumeSession(std::nullopt);
        co_await bestEffort(m_store.clearAuthSession());
        co_await bestEffort(m_store.clearMailboxSnapshot());
        publish(state().copyWith({.initialized = true, .loading = false, .authenticated = false}));
        co_return;
    }
    // The backend could not be reached, failed or answered something unusable. The session stays (stored,
    // and held by the gateway for the next request) and so does the cached mailbox, under an error; the
    // next folder load works once the backend is back.
    if (state().authenticated) {
        publish(state().copyWith({
            .initialized = true,
            .loading = false,
            .error = AppFeedbackMessage(AppFeedbackKind::unableToLoadFolder,
                                        {{u"folder"_s, pathSegment(state().folder)}}),
        }));
        co_return;
    }
    // Otherwise the sign-in error carries the backend's message, which can be empty.
    publish(state().copyWith({
        .initialized = true,
        .loading = false,
        .error =
            AppFeedbackMessage(AppFeedbackKind::unableToSignIn, {{u"reason"_s, apiErrorMessage(failure)}}),
    }));
}

bool MailControllerState::sessionRefused(const std::exception_ptr &failure, bool refreshing)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        // A refresh token turned down, or a request refused as unauthorised after the refresh.
        return refreshing ? error.isRefusal()
                          : error.kind() == ApiError::Kind::Status &&
                                (error.statusCode() == 401 || error.statusCode() == 403);
    } catch (...) {
        // Not the backend's answer about the session: an unreadable record or a store failure.
        return false;
    }
}

QCoro::Task<MailControllerState::MailboxSessionRefreshResult>
MailControllerState::refreshMailboxSession(QList<MailAccount> accounts, AuthSession session, CurrentUser user,
                                           std::optional<MailFolder> preferredFolder,
                                           std::optional<MailboxSnapshot> fallbackSnapshot)
{
    // No preferred folder, or the settings, falls back to the inbox: the settings have no page to
    // load.
    const MailFolder folder =
        (!preferredFolder || *preferredFolder == MailFolder::settings) ? MailFolder::inbox : *preferredFolder;
    // The access token of the given session is passed explicitly for this first page.
    const MailboxPageResult page = co_await m_gateway.mailboxPage(session.accessToken, folder, QString(), 0);

    // The cached page is shown only when the live page is empty and the snapshot holds messages
    // for the same folder. For example, an empty live inbox with a snapshot of 20 inbox messages
    // shows those 20, with the snapshot's page numbers and selection.
    const bool showCached = page.content.isEmpty() && fallbackSnapshot &&
                            fallbackSnapshot->folder == folder && !fallbackSnapshot->messages.isEmpty();
    const QList<MailMessage> messages = showCached ? fallbackSnapshot->messages : page.content;
    const std::optional<MailMessage> selected =
        showCached ? fallbackSnapshot->selected() : firstOrNull(page.content);
    publish(state().copyWith({
        .initialized = true,
        .loading = false,
        .authenticated = true,
        .usingDemoData = false,
        .folder = folder,
        .mailboxPage = showCached ? fallbackSnapshot->page : page.page,
        .mailboxTotalPages = showCached ? fallbackSnapshot->totalPages : page.totalPages,
        .user = user,
        .accounts = accounts,
        .messages = messages,
        .selected = selected,
        .clearSelected = !selected.has_value(),
        .clearReputation = true,
        .clearSyncingAccount = true,
    }));
    co_await persistMailboxSnapshot();
    co_await checkForUpdates(true);
    if (state().selected)
        loadReputationInBackground(*state().selected);
    // An empty answer asks for a sync even when the cached page is shown instead.
    MailboxSessionRefreshResult result;
    // Based on the live answer, so a cached page shown in its place still asks for a sync.
    result.shouldAutoSync = page.content.isEmpty();
    result.preferredFolder = folder;
    co_return result;
}

QCoro::Task<> MailControllerState::autoSyncPrimaryAccount(MailFolder folder)
{
    {
        const MailState &current = state();
        // Does nothing with demo data, while signed out, without accounts, or while any sync runs.
        if (current.usingDemoData || !current.authenticated || current.accounts.isEmpty() ||
            current.syncingAccountId)
            co_return;
    }
    const MailAccount account = state().accounts.constFirst();
    publish(state().copyWith({
        .syncingAccountId = account.id,
        .syncingAccountEmail = account.email,
        .clearError = true,
        .clearNotice = true,
    }));
    bool failed = false;
    try {
        co_await m_gateway.syncAccount(account.id);
        // A sync into the settings shows the inbox, since the settings have no page.
        const MailFolder target = folder == MailFolder::settings ? MailFolder::inbox : folder;
        const MailboxPageResult page =
            co_await m_gateway.mailboxPage(std::nullopt, target, state().searchKeyword.trimmed(), 0);
        const std::optional<MailMessage> selected = firstOrNull(page.content);
        // Unlike syncAccount, this also sets the folder, clears the loading flag and the notice,
        // and always clears the reputation.
        publish(state().copyWith({
            .loading = false,
            .folder = target,
            .mailboxPage = page.page,
            .mailboxTotalPages = page.totalPages,
            .messages = page.content,
            .selected = selected,
            .clearNotice = true,
            .clearSelected = !selected.has_value(),
            .clearReputation = true,
            .clearSyncingAccount = true,
        }));
        co_await persistMailboxSnapshot();
        if (state().selected)
            loadReputationInBackground(*state().selected);
    } catch (...) {
        failed = true;
    }
    // A failed automatic sync shows nothing.
    if (failed)
        publish(state().copyWith({.clearError = true, .clearSyncingAccount = true}));
}

QCoro::Task<> MailControllerState::persistMailboxSnapshot()
{
    const MailState &current = state();
    // Nothing is cached for demo data, while signed out, without a user or account, or in the
    // settings.
    if (!current.authenticated || current.usingDemoData || !current.user || current.accounts.isEmpty() ||
        current.folder == MailFolder::settings)
        co_return;
    MailboxSnapshot snapshot;
    snapshot.user = *current.user;
    snapshot.accounts = current.accounts;
    snapshot.messages = current.messages;
    snapshot.folder = current.folder;
    snapshot.page = current.mailboxPage;
    snapshot.totalPages = current.mailboxTotalPages;
    snapshot.cachedAt = QDateTime::currentDateTime();
    // Only the selected id is stored; the snapshot's selected() finds it again among the messages
    // when the snapshot is restored.
    if (current.selected)
        snapshot.selectedMessageId = current.selected->id;
    co_await m_store.saveMailboxSnapshot(std::move(snapshot));
}

QCoro::Task<> MailControllerState::signOut()
{
    m_sessionChanges.end();
    // The upload belongs to the session that ends; left running it would report to the login page.
    cancelLargeAttachmentUpload();
    // Demo data has no backend session to log out of.
    if (!state().usingDemoData)
        co_await bestEffort(m_gateway.logout());
    co_await bestEffort(m_store.clearAuthSession());
    co_await bestEffort(m_store.clearMailboxSnapshot());
    // The preferences are read after the waits: the login page, shown at once, may change them meanwhile.
    const MailState &current = state();
    // A default state with only the four preferences carried over, so everything else from the
    // session is dropped.
    MailState signedOut;
    signedOut.locale = current.locale;
    signedOut.themePreference = current.themePreference;
    signedOut.blockRemoteImages = current.blockRemoteImages;
    signedOut.confirmExternalLinks = current.confirmExternalLinks;
    signedOut.initialized = true;
    publish(std::move(signedOut));
}

void MailControllerState::loadReputationInBackground(MailMessage message)
{
    // The task is started and not awaited; loadReputation handles its own failures.
    loadReputation(std::move(message));
}

QCoro::Task<> MailControllerState::loadReputation(MailMessage message)
{
    // Runs unawaited: every failure ends here.
    bool failed = false;
    try {
        const ReputationInsight insight = co_await reputationOf(message);
        // An answer for a message that is no longer selected is dropped.
        if (!state().selected || state().selected->id != message.id)
            co_return;
        publish(state().copyWith({.reputationInsight = insight}));
    } catch (...) {
        failed = true;
    }
    // On failure the insight is cleared only while the same message is still selected.
    if (failed && state().selected && state().selected->id == message.id)
        publish(state().copyWith({.clearReputation = true}));
}

QCoro::Task<ReputationInsight> MailControllerState::reputationOf(MailMessage message)
{
    // Both requests run at once.
    QCoro::Task<SenderReputation> senderRequest = m_gateway.senderReputation(message.senderEmail);
    QCoro::Task<DomainReputation> domainRequest =
        m_gateway.domainReputation(domainFromEmail(message.senderEmail));
    // The domain is taken from the sender address by domainFromEmail, and the insight holds both
    // answers.
    const SenderReputation sender = co_await senderRequest;
    const DomainReputation domain = co_await domainRequest;
    co_return ReputationInsight{sender, domain};
}
