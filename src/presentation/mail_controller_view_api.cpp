/*
 * Turns QML calls into calls on MailControllerState. Each method converts the loose values QML
 * hands over (ints for enums, records or maps for domain items, a map for the login form) into
 * typed values and returns the controller's task as a QML task. Input that doesn't convert is
 * dropped: setters then do nothing, and task methods return a task that is already finished
 * (empty, false or null) without calling the controller. Several actions are wrapped so that QML
 * receives a map with ok and, on failure, a reason instead of a thrown error. stateChanged is
 * forwarded from the controller, and state() reads through to it.
 */
#include "mail_controller_view_api.h"

#include "application/mail_controller_state.h"
#include "domain/record_type_error.h"

#include <QJSValue>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// A JS object is first turned into a variant, so both kinds arrive as a QVariantMap; a value toMap
// can't convert gives an empty map.
QVariantMap plainMap(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

// The record itself when QML hands back what the state gave it; otherwise a map read with the record's
// JSON reader. None when neither fits.
template <typename T, typename Reader>
std::optional<T> recordFrom(const QVariant &value, Reader reader)
{
    // The exact record type is returned as it is, without a round trip through JSON.
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    // Only maps and JS values reach the reader; a string, a number or another record type gives
    // none.
    const bool isMap = value.metaType() == QMetaType::fromType<QVariantMap>() ||
                       value.metaType() == QMetaType::fromType<QJSValue>();
    if (!isMap)
        return std::nullopt;
    try {
        // The reader reports a field of the wrong type by throwing RecordTypeError, which becomes
        // none here; any other exception goes on to the caller.
        return reader(QJsonObject::fromVariantMap(plainMap(value)));
    } catch (const RecordTypeError &) {
        return std::nullopt;
    }
}

std::optional<OAuthProviderOption> providerFrom(const QVariant &value)
{
    // Shared by every method that takes a provider, so a record from loadOAuthProviders and a map
    // built in QML are both accepted.
    return recordFrom<OAuthProviderOption>(value, &OAuthProviderOption::fromJson);
}

template <typename E>
std::optional<E> enumFrom(int value, const QList<E> &all)
{
    // The int is an index into the ordered list of all values: 1 means the second entry of, say,
    // allMailFolders(). Negative and past-the-end values give none.
    if (value < 0 || value >= all.size())
        return std::nullopt;
    return all.at(value);
}

QCoro::Task<> nothing()
{
    // A task that finishes at once with no value, returned when the input didn't convert, so QML
    // still has a task to wait on.
    co_return;
}

QVariantMap failureOutcome(const std::exception_ptr &failure)
{
    // The failure form QML receives: {ok: false, reason: the controller's message for the caught
    // exception}.
    return {{u"ok"_s, false}, {u"reason"_s, MailControllerState::apiErrorMessage(failure)}};
}

QCoro::Task<QVariant> outcomeOf(QCoro::Task<> task)
{
    std::exception_ptr failure;
    // Every exception from the action is caught here, so these actions report failure only through
    // ok and reason.
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return failureOutcome(failure);
    // Named first: GCC 12 destroys braced temporaries in co_await/co_return expressions twice.
    QVariantMap outcome{{u"ok"_s, true}};
    co_return outcome;
}

template <typename T>
QCoro::Task<QVariant> valueOutcomeOf(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    std::optional<T> value;
    try {
        // value stays empty only when the task throws, and that case returns before value is
        // dereferenced.
        value = co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return failureOutcome(failure);
    // Example for analyzeDraft: {ok: true, value: the analysis wrapped as a variant}.
    QVariantMap outcome{{u"ok"_s, true}, {u"value"_s, QVariant::fromValue(*value)}};
    co_return outcome;
}

QCoro::Task<QVariant> launchRequestOf(QCoro::Task<std::optional<OAuthLaunchRequest>> task)
{
    const std::optional<OAuthLaunchRequest> request = co_await task;
    // A launch request becomes a record QML can read; no request becomes null.
    co_return request ? QVariant::fromValue(*request) : QVariant();
}

QCoro::Task<QVariant> providerListOf(QCoro::Task<QList<OAuthProviderOption>> task)
{
    const QList<OAuthProviderOption> providers = co_await task;
    QVariantList list;
    // Each provider is wrapped as its record, so when QML hands it back recordFrom returns it
    // without going through JSON.
    for (const OAuthProviderOption &provider : providers)
        list.append(QVariant::fromValue(provider));
    co_return list;
}

std::optional<ComposeAttachment> composeAttachmentFrom(const QVariant &value)
{
    // A record passes through unchanged; otherwise the fields are read from a map, each missing
    // one defaulting to an empty string or a size of 0.
    if (value.metaType() == QMetaType::fromType<ComposeAttachment>())
        return value.value<ComposeAttachment>();
    const QVariantMap map = plainMap(value);
    // An empty map, which includes any value that isn't a map, is skipped rather than sent as a
    // blank attachment.
    if (map.isEmpty())
        return std::nullopt;
    ComposeAttachment attachment;
    attachment.fileName = map.value(u"fileName"_s).toString();
    // A missing contentType keeps the record's default instead of becoming empty.
    attachment.contentType = map.value(u"contentType"_s, attachment.contentType).toString();
    attachment.base64Content = map.value(u"base64Content"_s).toString();
    attachment.sizeBytes = map.value(u"sizeBytes"_s).toLongLong();
    return attachment;
}

QList<ComposeAttachment> composeAttachmentsFrom(const QVariantList &values)
{
    QList<ComposeAttachment> attachments;
    for (const QVariant &value : values) {
        // Entries that don't convert are dropped without notice, so the list can be shorter than
        // the one QML sent.
        if (const std::optional<ComposeAttachment> attachment = composeAttachmentFrom(value))
            attachments.append(*attachment);
    }
    return attachments;
}

} // namespace

MailControllerViewApi::MailControllerViewApi(MailControllerState &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    // Forwarding lets QML bind to this object's stateChanged without seeing the controller itself.
    connect(&controller, &MailControllerState::stateChanged, this, &MailControllerViewApi::stateChanged);
}

const MailState &MailControllerViewApi::state() const
{
    return m_controller.state();
}

void MailControllerViewApi::setLocale(const QString &languageCode)
{
    // The code goes straight to QLocale, for example "en" or "zh".
    m_controller.setLocale(QLocale(languageCode));
}

void MailControllerViewApi::setThemePreference(int preference)
{
    // An out-of-range preference is ignored, and no state change follows.
    if (const std::optional<AppThemePreference> value = enumFrom(preference, allThemePreferences()))
        m_controller.setThemePreference(*value);
}

void MailControllerViewApi::setBlockRemoteImages(bool value)
{
    m_controller.setBlockRemoteImages(value);
}

void MailControllerViewApi::setConfirmExternalLinks(bool value)
{
    m_controller.setConfirmExternalLinks(value);
}

QCoro::QmlTask MailControllerViewApi::checkForUpdates(bool silentWhenCurrent)
{
    return m_controller.checkForUpdates(silentWhenCurrent);
}

QCoro::QmlTask MailControllerViewApi::signIn(const QVariantMap &form)
{
    LoginFormData data;
    data.name = form.value(u"name"_s).toString();
    // Only the email is trimmed here; name, username and password go through as QML sent them.
    data.email = form.value(u"email"_s).toString().trimmed();
    data.password = form.value(u"password"_s).toString();
    data.username = form.value(u"username"_s).toString();
    const QString languageCode = form.value(u"locale"_s).toString();
    // An empty or missing locale keeps the controller's current locale.
    data.locale = languageCode.isEmpty() ? m_controller.state().locale : QLocale(languageCode);
    return m_controller.signIn(std::move(data));
}

QCoro::QmlTask MailControllerViewApi::startOAuthSignIn(const QVariant &provider)
{
    const std::optional<OAuthProviderOption> option = providerFrom(provider);
    // A provider that doesn't convert resolves to null, the same result as a start that yields no
    // request.
    if (!option)
        return launchRequestOf(
            []() -> QCoro::Task<std::optional<OAuthLaunchRequest>> { co_return std::nullopt; }());
    return launchRequestOf(m_controller.startOAuthSignIn(*option));
}

QCoro::QmlTask MailControllerViewApi::completeOAuthSignIn(const QString &oauthState)
{
    return m_controller.completeOAuthSignIn(oauthState);
}

QCoro::QmlTask MailControllerViewApi::loadOAuthProviders()
{
    return providerListOf(m_controller.loadOAuthProviders());
}

QCoro::QmlTask MailControllerViewApi::signInWithProvider(const QVariant &provider)
{
    const std::optional<OAuthProviderOption> option = providerFrom(provider);
    // Resolves to false without calling the controller.
    if (!option)
        return []() -> QCoro::Task<bool> { co_return false; }();
    return m_controller.signInWithProvider(*option);
}

QCoro::QmlTask MailControllerViewApi::signOut()
{
    return m_controller.signOut();
}

QCoro::QmlTask MailControllerViewApi::selectFolder(int folder)
{
    const std::optional<MailFolder> value = enumFrom(folder, allMailFolders());
    // An out-of-range folder finishes at once and leaves the current folder selected.
    if (!value)
        return nothing();
    return m_controller.selectFolder(*value);
}

void MailControllerViewApi::selectFilter(int filter)
{
    if (const std::optional<MailFilter> value = enumFrom(filter, allMailFilters()))
        m_controller.selectFilter(*value);
}

QCoro::QmlTask MailControllerViewApi::searchMail(const QString &keyword)
{
    return m_controller.searchMail(keyword);
}

QCoro::QmlTask MailControllerViewApi::loadMoreMail()
{
    return m_controller.loadMoreMail();
}

void MailControllerViewApi::selectMessage(const QVariant &message)
{
    // A string is taken as a message id and looked up in the current message list; an id not in
    // that list selects nothing.
    if (message.metaType() == QMetaType::fromType<QString>()) {
        const QString id = message.toString();
        for (const MailMessage &candidate : m_controller.state().messages) {
            if (candidate.id == id) {
                m_controller.selectMessage(candidate);
                return;
            }
        }
        return;
    }
    // Otherwise the value must be the record or a map in the snapshot JSON form.
    if (const std::optional<MailMessage> value =
            recordFrom<MailMessage>(message, &MailMessage::fromSnapshotJson))
        m_controller.selectMessage(*value);
}

QCoro::QmlTask MailControllerViewApi::syncAccount(const QVariant &account)
{
    // An account that doesn't convert finishes at once, and no sync is started.
    const std::optional<MailAccount> value = recordFrom<MailAccount>(account, &MailAccount::fromJson);
    if (!value)
        return nothing();
    return m_controller.syncAccount(*value);
}

QCoro::QmlTask MailControllerViewApi::archiveSelected()
{
    // The actions up to reportSelected return ok/reason maps through outcomeOf; toggleSelectedRead
    // goes straight to the controller, so its failures reach QML unchanged.
    return outcomeOf(m_controller.archiveSelected());
}

QCoro::QmlTask MailControllerViewApi::markSelectedAsSpam()
{
    return outcomeOf(m_controller.markSelectedAsSpam());
}

QCoro::QmlTask MailControllerViewApi::moveSelectedToInbox()
{
    return outcomeOf(m_controller.moveSelectedToInbox());
}

QCoro::QmlTask MailControllerViewApi::deleteSelected()
{
    return outcomeOf(m_controller.deleteSelected());
}

QCoro::QmlTask MailControllerViewApi::deleteSelectedPermanently()
{
    return outcomeOf(m_controller.deleteSelectedPermanently());
}

QCoro::QmlTask MailControllerViewApi::toggleSelectedRead()
{
    return m_controller.toggleSelectedRead();
}

QCoro::QmlTask MailControllerViewApi::replySelected(const QString &body)
{
    return outcomeOf(m_controller.replySelected(body));
}

QCoro::QmlTask MailControllerViewApi::replyAllSelected(const QString &body)
{
    return outcomeOf(m_controller.replyAllSelected(body));
}

QCoro::QmlTask MailControllerViewApi::forwardSelected(const QString &note, const QString &recipient)
{
    return outcomeOf(m_controller.forwardSelected(note, recipient));
}

QCoro::QmlTask MailControllerViewApi::reportSelected(const QString &evidence, const QString &reason)
{
    return outcomeOf(m_controller.reportSelected(evidence, reason));
}

QCoro::QmlTask MailControllerViewApi::downloadAttachment(const QVariant &attachment)
{
    // Accepts the attachment record or its JSON map; anything else downloads nothing.
    const std::optional<MailAttachment> value =
        recordFrom<MailAttachment>(attachment, &MailAttachment::fromJson);
    if (!value)
        return nothing();
    return m_controller.downloadAttachment(*value);
}

QCoro::QmlTask MailControllerViewApi::saveDraft(const QVariantList &attachments, const QString &body,
                                                const QString &subject, const QString &to)
{
    // Attachments that don't convert are left out before the draft is saved.
    return m_controller.saveDraft(composeAttachmentsFrom(attachments), body, subject, to);
}

QCoro::QmlTask MailControllerViewApi::sendMail(const QVariantList &attachments, const QString &body,
                                               const QString &subject, const QString &to)
{
    // The same conversion as saveDraft, so the sent mail can carry fewer attachments than QML
    // listed.
    return m_controller.sendMail(composeAttachmentsFrom(attachments), body, subject, to);
}

QCoro::QmlTask MailControllerViewApi::analyzeDraft(const QString &body, const QString &subject,
                                                   const QString &to)
{
    // Wrapped with valueOutcomeOf, so the result reaches QML as value inside an ok map.
    return valueOutcomeOf(m_controller.analyzeDraft(body, subject, to));
}

QCoro::QmlTask MailControllerViewApi::createLargeAttachment()
{
    return m_controller.createLargeAttachment();
}

QCoro::QmlTask MailControllerViewApi::loadSettings()
{
    return m_controller.loadSettings();
}

QCoro::QmlTask MailControllerViewApi::filterAuditLogs(const QString &action, const QString &userEmail)
{
    return m_controller.filterAuditLogs(action, userEmail);
}

QCoro::QmlTask MailControllerViewApi::deleteStorageFile(const QVariant &file)
{
    // Both storage-file methods read the item the same way, and an item that doesn't convert
    // finishes at once.
    const std::optional<StorageFileItem> value =
        recordFrom<StorageFileItem>(file, &StorageFileItem::fromJson);
    if (!value)
        return nothing();
    return m_controller.deleteStorageFile(*value);
}

QCoro::QmlTask MailControllerViewApi::downloadStorageFile(const QVariant &file)
{
    const std::optional<StorageFileItem> value =
        recordFrom<StorageFileItem>(file, &StorageFileItem::fromJson);
    if (!value)
        return nothing();
    return m_controller.downloadStorageFile(*value);
}

QCoro::QmlTask MailControllerViewApi::deleteAccount(const QVariant &account)
{
    const std::optional<MailAccount> value = recordFrom<MailAccount>(account, &MailAccount::fromJson);
    if (!value)
        return nothing();
    return m_controller.deleteAccount(*value);
}

QCoro::QmlTask MailControllerViewApi::startOAuthAccountConnect(const QVariant &provider)
{
    const std::optional<OAuthProviderOption> option = providerFrom(provider);
    // Same null result as startOAuthSignIn for a provider that doesn't convert.
    if (!option)
        return launchRequestOf(
            []() -> QCoro::Task<std::optional<OAuthLaunchRequest>> { co_return std::nullopt; }());
    return launchRequestOf(m_controller.startOAuthAccountConnect(*option));
}

QCoro::QmlTask MailControllerViewApi::connectProviderAccount(const QVariant &provider)
{
    const std::optional<OAuthProviderOption> option = providerFrom(provider);
    // Resolves to false without calling the controller.
    if (!option)
        return []() -> QCoro::Task<bool> { co_return false; }();
    return m_controller.connectProviderAccount(*option);
}

QCoro::QmlTask MailControllerViewApi::reviewScamReport(const QVariant &report, const QString &decision)
{
    // A report that doesn't convert finishes at once, and the decision is not sent.
    const std::optional<ScamReportEvidence> value =
        recordFrom<ScamReportEvidence>(report, &ScamReportEvidence::fromJson);
    if (!value)
        return nothing();
    return m_controller.reviewScamReport(*value, decision);
}

QCoro::QmlTask MailControllerViewApi::markNotificationRead(const QVariant &item)
{
    // An item that doesn't convert finishes at once, and nothing is marked as read.
    const std::optional<NotificationItem> value =
        recordFrom<NotificationItem>(item, &NotificationItem::fromJson);
    if (!value)
        return nothing();
    return m_controller.markNotificationRead(*value);
}

QCoro::QmlTask MailControllerViewApi::saveTrustedDomain(const QString &domain, const QString &companyName)
{
    return m_controller.saveTrustedDomain(domain, companyName);
}

QCoro::QmlTask MailControllerViewApi::deleteTrustedDomain(const QVariant &item)
{
    // A domain item that doesn't convert finishes at once, and nothing is deleted.
    const std::optional<TrustedDomainItem> value =
        recordFrom<TrustedDomainItem>(item, &TrustedDomainItem::fromJson);
    if (!value)
        return nothing();
    return m_controller.deleteTrustedDomain(*value);
}

QCoro::QmlTask MailControllerViewApi::saveVerifiedCompany(const QString &city, const QString &companyName,
                                                          const QString &country, const QString &domain,
                                                          const QVariant &registrationDate, bool verified)
{
    std::optional<QDateTime> date;
    // A missing, null or unparseable date is sent as no date rather than as an invalid one.
    if (registrationDate.isValid() && !registrationDate.isNull()) {
        const QDateTime value = registrationDate.toDateTime();
        if (value.isValid())
            date = value;
    }
    return m_controller.saveVerifiedCompany(city, companyName, country, domain, date, verified);
}

QCoro::QmlTask MailControllerViewApi::deleteVerifiedCompany(const QVariant &item)
{
    // A company item that doesn't convert finishes at once, and nothing is deleted.
    const std::optional<VerifiedCompanyItem> value =
        recordFrom<VerifiedCompanyItem>(item, &VerifiedCompanyItem::fromJson);
    if (!value)
        return nothing();
    return m_controller.deleteVerifiedCompany(*value);
}

QCoro::QmlTask MailControllerViewApi::upgradeSubscription(const QVariant &plan)
{
    // A plan that doesn't convert finishes at once, and no upgrade is requested.
    const std::optional<BillingPlanItem> value =
        recordFrom<BillingPlanItem>(plan, &BillingPlanItem::fromJson);
    if (!value)
        return nothing();
    return m_controller.upgradeSubscription(*value);
}
