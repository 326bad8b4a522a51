// The settings dashboard, storage, accounts, trust lists, notifications, subscription and review of
// scam reports.
#include "application/app_preferences_store.h"
#include "mail_controller_state.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The outcome of one request of a group: its value, or the failure it ended with.
template <typename T>
struct Settled
{
    // Set only when the request returned normally; stays empty when it threw.
    std::optional<T> value;
    // Null when the request succeeded, otherwise the exception it ended with, kept so it can be
    // inspected later without unwinding the caller.
    std::exception_ptr failure;
};

// Waits for a request that is already running and keeps its failure instead of throwing it, so that a
// group can be waited for as a whole before its first failure decides the outcome.
template <typename T>
QCoro::Task<Settled<T>> settle(QCoro::Task<T> request)
{
    Settled<T> outcome;
    try {
        // The task was started by the caller, so this only waits for its end; anything it throws
        // is caught below instead of leaving the group.
        outcome.value = co_await request;
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

// A fold over || across every outcome: true as soon as one outcome holds a failure; an empty pack
// folds to false.
template <typename... T>
bool anyFailed(const Settled<T> &...outcomes)
{
    return (... || bool(outcomes.failure));
}

// With an empty key the message carries no parameters at all and the value is ignored; otherwise
// it carries exactly one key and value pair.
AppFeedbackMessage feedback(AppFeedbackKind kind, const QString &key = {}, const QString &value = {})
{
    if (key.isEmpty())
        return AppFeedbackMessage(kind);
    return AppFeedbackMessage(kind, {{key, value}});
}

// Compares the whole strings without regard to case and without trimming, so "Example.COM" matches
// "example.com" but " example.com" does not.
bool sameDomain(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The stored item first, then every other item that is neither the same entry nor the same domain.
template <typename Item>
QList<Item> withStoredFirst(const QList<Item> &items, const Item &stored)
{
    // The stored item leads even when the list is empty. Example: items [id 1 "a.com", id 2
    // "b.com"] and stored id 3 "A.COM" give [id 3, id 2], since id 1 shares the domain.
    QList<Item> result{stored};
    for (const Item &item : items) {
        if (item.id != stored.id && !sameDomain(item.domain, stored.domain))
            result.append(item);
    }
    return result;
}

// The list is taken by value, so the caller's copy is untouched; every item with the id is
// removed, and an unknown id returns the list as it was.
template <typename Item>
QList<Item> withoutId(QList<Item> items, const QString &id)
{
    items.removeIf([&id](const Item &item) { return item.id == id; });
    return items;
}

} // namespace

// Loads the user-level data as one group, then, for administrators only, a second group of
// administration data, and publishes both in one patch; a failure in the first group publishes
// only an error.
QCoro::Task<> MailControllerState::loadSettings()
{
    // A folder opened while the dashboard loads owns the list and `loading` from then on: the dashboard's
    // answers still update the settings records, but no longer empty that folder's list.
    const Generation::Ticket listRequest = m_listRequests.current();
    // Every request of a group is started before any is waited for.
    QCoro::Task<QList<MailAccount>> accountsRequest = m_gateway.accounts();
    QCoro::Task<QList<StorageFileItem>> filesRequest = m_gateway.storageFiles();
    QCoro::Task<StorageQuota> quotaRequest = m_gateway.storageQuota();
    QCoro::Task<QList<BillingPlanItem>> plansRequest = m_gateway.billingPlans();
    QCoro::Task<BillingSubscription> subscriptionRequest = m_gateway.subscription();
    QCoro::Task<QList<TrustedDomainItem>> domainsRequest = m_gateway.trustedDomains();
    QCoro::Task<QList<VerifiedCompanyItem>> companiesRequest = m_gateway.verifiedCompanies();
    QCoro::Task<QList<NotificationItem>> notificationsRequest = m_gateway.notifications();
    QCoro::Task<qint64> unreadRequest = m_gateway.unreadNotificationCount();
    QCoro::Task<QList<ScamReportEvidence>> historyRequest = m_gateway.scamReportHistory();

    // Waiting in this fixed order costs nothing extra because all ten requests already run; settle
    // keeps each failure, so every request is waited for even after one has failed.
    const auto accounts = co_await settle(std::move(accountsRequest));
    const auto files = co_await settle(std::move(filesRequest));
    const auto quota = co_await settle(std::move(quotaRequest));
    const auto plans = co_await settle(std::move(plansRequest));
    const auto subscription = co_await settle(std::move(subscriptionRequest));
    const auto domains = co_await settle(std::move(domainsRequest));
    const auto companies = co_await settle(std::move(companiesRequest));
    const auto notifications = co_await settle(std::move(notificationsRequest));
    const auto unread = co_await settle(std::move(unreadRequest));
    const auto history = co_await settle(std::move(historyRequest));
    // Any single failure discards all ten answers. `loading` is turned off only if no folder list
    // was requested since the ticket was taken; nullopt leaves it as the newer request set it.
    if (anyFailed(accounts, files, quota, plans, subscription, domains, companies, notifications, unread,
                  history)) {
        // The settings shown before stay.
        publish(state().copyWith({
            .loading = m_listRequests.isCurrent(listRequest) ? std::optional<bool>(false) : std::nullopt,
            .error = feedback(AppFeedbackKind::unableToLoadSettings),
        }));
        co_return;
    }

    // These stay empty or unset for non-administrators and whenever one administration request
    // failed.
    std::optional<AdminDashboard> dashboard;
    std::optional<OperationsStatus> operations;
    std::optional<ScamStatistics> statistics;
    QList<AdminUserItem> adminUsers;
    QList<AuditLogItem> auditLogs;
    QList<ScamReportEvidence> reviewQueue;
    // The user is read from the state as it is now, after the first group finished, not as it was
    // when loading started.
    if (state().user && state().user->admin) {
        QCoro::Task<AdminDashboard> dashboardRequest = m_gateway.adminDashboard();
        QCoro::Task<OperationsStatus> operationsRequest = m_gateway.operationsStatus();
        QCoro::Task<ScamStatistics> statisticsRequest = m_gateway.scamStatistics();
        QCoro::Task<QList<AdminUserItem>> usersRequest = m_gateway.adminUsers();
        // Both audit filters are read from the state at this moment, which is why filterAuditLogs
        // publishes them before reloading.
        QCoro::Task<QList<AuditLogItem>> auditRequest =
            m_gateway.auditLogs(state().auditLogActionFilter, state().auditLogUserEmailFilter);
        // Only reports still waiting for a decision are asked for.
        QCoro::Task<QList<ScamReportEvidence>> reviewRequest = m_gateway.adminScamReports(u"PENDING"_s);

        const auto dashboardOutcome = co_await settle(std::move(dashboardRequest));
        const auto operationsOutcome = co_await settle(std::move(operationsRequest));
        const auto statisticsOutcome = co_await settle(std::move(statisticsRequest));
        const auto usersOutcome = co_await settle(std::move(usersRequest));
        const auto auditOutcome = co_await settle(std::move(auditRequest));
        const auto reviewOutcome = co_await settle(std::move(reviewRequest));
        // One failed administration request empties all administration data, without feedback.
        if (!anyFailed(dashboardOutcome, operationsOutcome, statisticsOutcome, usersOutcome, auditOutcome,
                       reviewOutcome)) {
            dashboard = dashboardOutcome.value;
            operations = operationsOutcome.value;
            statistics = statisticsOutcome.value;
            // Dereferencing is sound here: no outcome failed, so each holds a value.
            adminUsers = *usersOutcome.value;
            auditLogs = *auditOutcome.value;
            reviewQueue = *reviewOutcome.value;
        }
    }

    // Without a dashboard the administration data and both audit filters are emptied. The flag that does
    // so also empties the user's own report history, which belongs to every user: it is put back after.
    MailStatePatch patch{
        .loading = false,
        .accounts = *accounts.value,
        .storageFiles = *files.value,
        .storageQuota = *quota.value,
        .billingPlans = *plans.value,
        .subscription = *subscription.value,
        .trustedDomains = *domains.value,
        .verifiedCompanies = *companies.value,
        .notifications = *notifications.value,
        .unreadNotificationCount = *unread.value,
        .adminUsers = adminUsers,
        .auditLogs = auditLogs,
        .adminScamReports = reviewQueue,
        .messages = QList<MailMessage>(),
        .dashboard = dashboard,
        .operationsStatus = operations,
        .scamStats = statistics,
        .clearSelected = true,
        .clearAdminData = !dashboard.has_value(),
    };
    // A newer folder list request owns the messages, the selection and `loading`, so those three
    // parts of the patch are dropped and only the settings records are applied.
    if (!m_listRequests.isCurrent(listRequest)) {
        patch.loading = std::nullopt;
        patch.messages = std::nullopt;
        patch.clearSelected = false;
    }
    // The history is applied in a second copy, after clearAdminData has done its emptying in the
    // first.
    publish(state().copyWith(patch).copyWith({.scamReportHistory = *history.value}));
}

// Filters are trimmed and published first because loadSettings reads them from the state; the
// whole settings group is reloaded even when the filters did not change.
QCoro::Task<> MailControllerState::filterAuditLogs(QString action, QString userEmail)
{
    publish(state().copyWith({
        .auditLogActionFilter = action.trimmed(),
        .auditLogUserEmailFilter = userEmail.trimmed(),
    }));
    co_await loadSettings();
}

// Deletes, then reads the quota again; the file is removed from the local list by id instead of
// reloading the list. If either call throws, only the error is published and the list stays as it
// was.
QCoro::Task<> MailControllerState::deleteStorageFile(StorageFileItem file)
{
    bool failed = false;
    try {
        co_await m_gateway.deleteStorageFile(file.id);
        const StorageQuota quota = co_await m_gateway.storageQuota();
        publish(state().copyWith({
            .storageFiles = withoutId(state().storageFiles, file.id),
            .storageQuota = quota,
            .notice = feedback(AppFeedbackKind::storageFileDeleted, u"fileName"_s, file.fileName),
        }));
    } catch (...) {
        failed = true;
    }
    if (failed)
        publish(state().copyWith({.error = feedback(AppFeedbackKind::unableToDeleteStorageFile)}));
}

// Reports success with a notice naming the file, or failure with an error; nothing in the state
// besides the feedback changes.
QCoro::Task<> MailControllerState::downloadStorageFile(StorageFileItem file)
{
    bool failed = false;
    try {
        // Saved in the download folder under the file's own name made safe; never opened.
        co_await m_gateway.downloadStorageFile(file.id, file.fileName);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        publish(state().copyWith({.error = feedback(AppFeedbackKind::unableToDownloadFile)}));
        co_return;
    }
    publish(state().copyWith(
        {.notice = feedback(AppFeedbackKind::downloadPrepared, u"fileName"_s, file.fileName)}));
}

// Removes the account on the server, then either resets the mailbox when no account is left or
// saves the snapshot and reloads the current view.
QCoro::Task<> MailControllerState::deleteAccount(MailAccount account)
{
    bool failed = false;
    try {
        co_await m_gateway.deleteAccount(account.id);
        const QList<MailAccount> remaining = withoutId(state().accounts, account.id);
        const AppFeedbackMessage notice =
            feedback(AppFeedbackKind::removedAccount, u"email"_s, account.email);
        // With no account left, paging goes back to page 0 of 1 and the messages, the selection
        // and the reputation data are cleared before the cached snapshot is deleted.
        if (remaining.isEmpty()) {
            // Nothing is left to list or to cache, and nothing to reload.
            publish(state().copyWith({
                .mailboxPage = 0,
                .mailboxTotalPages = 1,
                .accounts = remaining,
                .messages = QList<MailMessage>(),
                .notice = notice,
                .clearSelected = true,
                .clearReputation = true,
            }));
            co_await m_store.clearMailboxSnapshot();
            co_return;
        }
        publish(state().copyWith({.accounts = remaining, .notice = notice}));
        // The snapshot is saved with the remaining accounts before the view reloads; a throw from
        // the save or the reload also ends in the account-deletion error.
        co_await persistMailboxSnapshot();
        if (state().folder == MailFolder::settings)
            co_await loadSettings();
        else
            co_await selectFolder(state().folder);
    } catch (...) {
        failed = true;
    }
    if (failed)
        publish(state().copyWith(
            {.error = feedback(AppFeedbackKind::unableToDeleteAccount, u"email"_s, account.email)}));
}

// Returns what is needed to open the provider's sign-in page, or nullopt; nullopt comes without an
// error when no URL was returned and with one when the request failed.
QCoro::Task<std::optional<OAuthLaunchRequest>>
MailControllerState::startOAuthAccountConnect(OAuthProviderOption option)
{
    // Old feedback is cleared so that only this attempt's outcome is shown.
    publish(state().copyWith({.loading = true, .clearError = true, .clearNotice = true}));
    std::exception_ptr failure;
    try {
        const OAuthStartResult started = co_await m_gateway.startOAuth(option.id, state().locale, true);
        publish(state().copyWith({.loading = false}));
        // An empty URL ends the attempt quietly: loading is already off and no error is published.
        if (started.authorizationUrl.isEmpty())
            co_return std::nullopt;
        // Named first: GCC 12 destroys braced temporaries in co_await/co_return expressions twice.
        OAuthLaunchRequest request;
        request.state = started.state;
        request.authorizationUrl = started.authorizationUrl;
        // Whether the caller should wait for the connection to finish is taken from the chosen
        // option, not from the server's answer.
        request.awaitCompletion = option.enabled;
        request.userCode = started.userCode;
        co_return request;
    } catch (...) {
        // Kept so the error text can be built outside the catch block.
        failure = std::current_exception();
    }
    // The session and the sign-in state stay as they are: only the connection failed.
    publish(state().copyWith({
        .loading = false,
        .error = feedback(AppFeedbackKind::unableToAddAccount, u"reason"_s, apiErrorMessage(failure)),
    }));
    co_return std::nullopt;
}

// Any decision other than "CONFIRMED" gets the dismissal note, while the decision string itself is
// sent unchanged.
QCoro::Task<> MailControllerState::reviewScamReport(ScamReportEvidence report, QString decision)
{
    const QString note =
        decision == u"CONFIRMED"_s ? u"Confirmed phishing evidence"_s : u"Dismissed by reviewer"_s;
    bool failed = false;
    try {
        const ScamReportEvidence reviewed = co_await m_gateway.reviewScamReport(report.id, note, decision);
        // The report stays in the review queue, now with its new status.
        publish(state().copyWith({
            .scamReportHistory = replaceReport(state().scamReportHistory, reviewed),
            .adminScamReports = replaceReport(state().adminScamReports, reviewed),
        }));
    } catch (...) {
        failed = true;
    }
    // A failed review reuses the settings-loading error kind, and both lists keep the report's old
    // status.
    if (failed)
        publish(state().copyWith({.error = feedback(AppFeedbackKind::unableToLoadSettings)}));
}

// Marks one notification read on the server, swaps the returned item into the local list, and
// recounts unread items locally instead of asking the gateway.
QCoro::Task<> MailControllerState::markNotificationRead(NotificationItem item)
{
    try {
        const NotificationItem updated = co_await m_gateway.markNotificationRead(item.id);
        QList<NotificationItem> notifications = state().notifications;
        // Every item with the returned id is replaced; if none matches, the list is unchanged.
        for (NotificationItem &candidate : notifications) {
            if (candidate.id == updated.id)
                candidate = updated;
        }
        // Counted from the updated list: with three notifications of which two were unread,
        // marking one read gives 1.
        const qint64 unread =
            std::count_if(notifications.cbegin(), notifications.cend(),
                          [](const NotificationItem &candidate) { return !candidate.read; });
        publish(state().copyWith({.notifications = notifications, .unreadNotificationCount = unread}));
    } catch (...) {
        // The item simply stays unread.
    }
}

// The check uses trimmed values, but the original, untrimmed strings are what is sent to the
// gateway.
QCoro::Task<> MailControllerState::saveTrustedDomain(QString domain, QString companyName)
{
    if (domain.trimmed().isEmpty() || companyName.trimmed().isEmpty()) {
        publish(state().copyWith({.error = feedback(AppFeedbackKind::domainAndCompanyRequired)}));
        co_return;
    }
    bool failed = false;
    try {
        // The saved entry is placed first and any other entry with the same id or the same domain,
        // ignoring case, is dropped from the local list.
        const TrustedDomainItem stored = co_await m_gateway.saveTrustedDomain(domain, companyName);
        publish(state().copyWith({
            .trustedDomains = withStoredFirst(state().trustedDomains, stored),
            .notice = feedback(AppFeedbackKind::trustedDomainSaved, u"domain"_s, stored.domain),
        }));
    } catch (...) {
        failed = true;
    }
    if (failed)
        publish(state().copyWith({.error = feedback(AppFeedbackKind::unableToSaveTrustedDomain)}));
}

// The entry is removed locally by id only after the server confirmed the deletion; on failure the
// list is left as it was.
QCoro::Task<> MailControllerState::deleteTrustedDomain(TrustedDomainItem item)
{
    bool failed = false;
    try {
        co_await m_gateway.deleteTrustedDomain(item.id);
        publish(state().copyWith({
            .trustedDomains = withoutId(state().trustedDomains, item.id),
            .notice = feedback(AppFeedbackKind::trustedDomainRemoved, u"domain"_s, item.domain),
        }));
    } catch (...) {
        failed = true;
    }
    if (failed)
        publish(state().copyWith({.error = feedback(AppFeedbackKind::unableToRemoveTrustedDomain)}));
}

// Only the domain and the company name are required; the city, the country, the registration date
// and the flag are passed on as given.
QCoro::Task<> MailControllerState::saveVerifiedCompany(QString city, QString companyName, QString country,
                                                       QString domain,
                                                       std::optional<QDateTime> registrationDate,
                                                       bool verified)
{
    if (domain.trimmed().isEmpty() || companyName.trimmed().isEmpty()) {
        publish(state().copyWith({.error = feedback(AppFeedbackKind::domainAndCompanyRequired)}));
        co_return;
    }
    bool failed = false;
    try {
        const VerifiedCompanyItem stored = co_await m_gateway.saveVerifiedCompany(
            city, companyName, country, domain, registrationDate, verified);
        publish(state().copyWith({
            .verifiedCompanies = withStoredFirst(state().verifiedCompanies, stored),
            .notice = feedback(AppFeedbackKind::verifiedCompanySaved, u"domain"_s, stored.domain),
        }));
    } catch (...) {
        failed = true;
    }
    if (failed)
        publish(state().copyWith({.error = feedback(AppFeedbackKind::unableToSaveVerifiedCompany)}));
}

// Removes the entry locally by id only after the server confirmed it; a failure leaves the list
// unchanged.
QCoro::Task<> MailControllerState::deleteVerifiedCompany(VerifiedCompanyItem item)
{
    bool failed = false;
    try {
        co_await m_gateway.deleteVerifiedCompany(item.id);
        publish(state().copyWith({
            .verifiedCompanies = withoutId(state().verifiedCompanies, item.id),
            .notice = feedback(AppFeedbackKind::verifiedCompanyRemoved, u"domain"_s, item.domain),
        }));
    } catch (...) {
        failed = true;
    }
    if (failed)
        publish(state().copyWith({.error = feedback(AppFeedbackKind::unableToRemoveVerifiedCompany)}));
}

// The quota is read again after the upgrade and published together with the new subscription; the
// plan named in the notice comes from the returned subscription, not from the chosen plan.
QCoro::Task<> MailControllerState::upgradeSubscription(BillingPlanItem plan)
{
    bool failed = false;
    try {
        const BillingSubscription subscription = co_await m_gateway.upgradeSubscription(plan.code);
        const StorageQuota quota = co_await m_gateway.storageQuota();
        publish(state().copyWith({
            .storageQuota = quota,
            .subscription = subscription,
            .notice = feedback(AppFeedbackKind::subscriptionUpgraded, u"plan"_s, subscription.plan),
        }));
    } catch (...) {
        failed = true;
    }
    if (failed)
        publish(state().copyWith({.error = feedback(AppFeedbackKind::unableToUpgradeSubscription)}));
}

// The list is taken by value; every report with the same id is replaced, and a report that is not
// present is not added, so the list keeps its length and order.
QList<ScamReportEvidence> MailControllerState::replaceReport(QList<ScamReportEvidence> reports,
                                                             const ScamReportEvidence &report)
{
    for (ScamReportEvidence &candidate : reports) {
        if (candidate.id == report.id)
            candidate = report;
    }
    return reports;
}
