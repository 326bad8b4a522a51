/*
 * Turns the loosely typed calls that QML makes (variants, JavaScript objects, integer indices,
 * strings) into the typed operations of MailControllerState, which derives from this class and is
 * reached through self(). Records arrive either as the C++ value the state handed out or as a map
 * read by the record's JSON reader. An argument that cannot be read never reaches the controller:
 * the call does nothing or returns a task that finishes at once with an empty or false result.
 * Message actions that throw are wrapped so that QML receives a result map with ok and reason
 * instead of a rejected task.
 */
#include "mail_controller_view_api.h"

#include "application/mail_controller_state.h"
#include "domain/record_type_error.h"

#include <QJSValue>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// A JavaScript object from QML arrives as a QJSValue and is converted through its variant form;
// anything else goes through toMap, which gives an empty map for values that are not maps.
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
    // The exact type is checked first, so a record QML passes back unchanged skips the JSON round
    // trip.
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    // Only maps and JavaScript values are read; a string, number or other record type gives none
    // without calling the reader.
    const bool isMap = value.metaType() == QMetaType::fromType<QVariantMap>() ||
                       value.metaType() == QMetaType::fromType<QJSValue>();
    if (!isMap)
        return std::nullopt;
    // Only RecordTypeError, a field of the wrong type, becomes none here; any other exception from
    // the reader goes on to the caller.
    try {
        return reader(QJsonObject::fromVariantMap(plainMap(value)));
    } catch (const RecordTypeError &) {
        return std::nullopt;
    }
}

std::optional<OAuthProviderOption> providerFrom(const QVariant &value)
{
    return recordFrom<OAuthProviderOption>(value, &OAuthProviderOption::fromJson);
}

// QML passes an enum as its position in `all`, so the list order decides the meaning; with three
// values, 2 gives the third, while 3 or -1 gives none.
template <typename E>
std::optional<E> enumFrom(int value, const QList<E> &all)
{
    if (value < 0 || value >= all.size())
        return std::nullopt;
    return all.at(value);
}

// An already finished task, returned when an argument cannot be read, so QML still gets a task
// that settles.
QCoro::Task<> nothing()
{
    co_return;
}

// The reason is the backend's trimmed message, or empty for a failure that is not a backend
// answer.
QVariantMap failureOutcome(const std::exception_ptr &failure)
{
    return {{u"ok"_s, false}, {u"reason"_s, MailControllerState::apiErrorMessage(failure)}};
}

// Catches every failure of the action, so QML always gets a map: ok true on success, or ok false
// with a reason.
QCoro::Task<QVariant> outcomeOf(QCoro::Task<> task)
{
    std::exception_ptr failure;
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

// As outcomeOf, with the result under "value"; the optional is filled only when the task returned,
// so it is read only on the success path.
template <typename T>
QCoro::Task<QVariant> valueOutcomeOf(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    std::optional<T> value;
    try {
        value = co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return failureOutcome(failure);
    QVariantMap outcome{{u"ok"_s, true}, {u"value"_s, QVariant::fromValue(*value)}};
    co_return outcome;
}

// No request becomes an invalid QVariant, which QML can test as absent.
QCoro::Task<QVariant> launchRequestOf(QCoro::Task<std::optional<OAuthLaunchRequest>> task)
{
    const std::optional<OAuthLaunchRequest> request = co_await task;
    co_return request ? QVariant::fromValue(*request) : QVariant();
}

// Each provider is wrapped as its own type, so a provider QML hands back later takes the
// exact-type path in recordFrom.
QCoro::Task<QVariant> providerListOf(QCoro::Task<QList<OAuthProviderOption>> task)
{
    const QList<OAuthProviderOption> providers = co_await task;
    QVariantList list;
    for (const OAuthProviderOption &provider : providers)
        list.append(QVariant::fromValue(provider));
    co_return list;
}

// Accepts the record itself or a map; a non-map value and an empty map both give none.
std::optional<ComposeAttachment> composeAttachmentFrom(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<ComposeAttachment>())
        return value.value<ComposeAttachment>();
    const QVariantMap map = plainMap(value);
    if (map.isEmpty())
        return std::nullopt;
    ComposeAttachment attachment;
    attachment.fileName = map.value(u"fileName"_s).toString();
    // A missing contentType keeps the record's own default; other missing keys give an empty
    // string, and sizeBytes 0.
    attachment.contentType = map.value(u"contentType"_s, attachment.contentType).toString();
    attachment.base64Content = map.value(u"base64Content"_s).toString();
    attachment.sizeBytes = map.value(u"sizeBytes"_s).toLongLong();
    return attachment;
}

// Unreadable entries are dropped without notice; the rest keep their order.
QList<ComposeAttachment> composeAttachmentsFrom(const QVariantList &values)
{
    QList<ComposeAttachment> attachments;
    for (const QVariant &value : values) {
        if (const std::optional<ComposeAttachment> attachment = composeAttachmentFrom(value))
            attachments.append(*attachment);
    }
    return attachments;
}

} // namespace

MailControllerViewApi::MailControllerViewApi(QObject *parent)
    : QObject(parent)
{}

MailControllerState *MailControllerViewApi::self()
{
    // Only MailControllerState derives from this class.
    return static_cast<MailControllerState *>(this);
}

// The code QML passes, for example "de", is handed to the QLocale constructor as is.
void MailControllerViewApi::setLocale(const QString &languageCode)
{
    self()->setLocale(QLocale(languageCode));
}

// An index outside allThemePreferences is ignored: nothing is published or stored.
void MailControllerViewApi::setThemePreference(int preference)
{
    if (const std::optional<AppThemePreference> value = enumFrom(preference, allThemePreferences()))
        self()->setThemePreference(*value);
}

void MailControllerViewApi::setBlockRemoteImages(bool value)
{
    self()->setBlockRemoteImages(value);
}

void MailControllerViewApi::setConfirmExternalLinks(bool value)
{
    self()->setConfirmExternalLinks(value);
}

QCoro::QmlTask MailControllerViewApi::checkForUpdates(bool silentWhenCurrent)
{
    return self()->checkForUpdates(silentWhenCurrent);
}

// Missing keys read as empty strings; only the email is trimmed, so spaces in a password or name
// are kept.
QCoro::QmlTask MailControllerViewApi::signIn(const QVariantMap &form)
{
    LoginFormData data;
    data.name = form.value(u"name"_s).toString();
    data.email = form.value(u"email"_s).toString().trimmed();
    data.password = form.value(u"password"_s).toString();
    data.username = form.value(u"username"_s).toString();
    const QString languageCode = form.value(u"locale"_s).toString();
    // An empty or missing locale keeps the language already in the state.
    data.locale = languageCode.isEmpty() ? self()->state().locale : QLocale(languageCode);
    return self()->signIn(std::move(data));
}

// An unreadable provider settles the same way as a backend that returned no page to open: an
// invalid value.
QCoro::QmlTask MailControllerViewApi::startOAuthSignIn(const QVariant &provider)
{
    const std::optional<OAuthProviderOption> option = providerFrom(provider);
    if (!option)
        return launchRequestOf(
            []() -> QCoro::Task<std::optional<OAuthLaunchRequest>> { co_return std::nullopt; }());
    return launchRequestOf(self()->startOAuthSignIn(*option));
}

// Only the state is passed on; userCode keeps its empty default, so the state's oauthUserCode is
// empty for polls started from QML.
QCoro::QmlTask MailControllerViewApi::completeOAuthSignIn(const QString &oauthState)
{
    return self()->completeOAuthSignIn(oauthState);
}

QCoro::QmlTask MailControllerViewApi::loadOAuthProviders()
{
    return providerListOf(self()->loadOAuthProviders());
}

QCoro::QmlTask MailControllerViewApi::signInWithProvider(const QVariant &provider)
{
    const std::optional<OAuthProviderOption> option = providerFrom(provider);
    // An unreadable provider settles as false, the same result as a sign-in that did not complete.
    if (!option)
        return []() -> QCoro::Task<bool> { co_return false; }();
    return self()->signInWithProvider(*option);
}

QCoro::QmlTask MailControllerViewApi::signOut()
{
    return self()->signOut();
}

QCoro::QmlTask MailControllerViewApi::selectFolder(int folder)
{
    const std::optional<MailFolder> value = enumFrom(folder, allMailFolders());
    // An index outside allMailFolders settles at once with the folder unchanged.
    if (!value)
        return nothing();
    return self()->selectFolder(*value);
}

void MailControllerViewApi::selectFilter(int filter)
{
    if (const std::optional<MailFilter> value = enumFrom(filter, allMailFilters()))
        self()->selectFilter(*value);
}

QCoro::QmlTask MailControllerViewApi::searchMail(const QString &keyword)
{
    return self()->searchMail(keyword);
}

QCoro::QmlTask MailControllerViewApi::loadMoreMail()
{
    return self()->loadMoreMail();
}

// A string is taken as a message id and looked up in the current list; the first match is selected
// and an unknown id is ignored. Any other value is read as a record through fromSnapshotJson.
void MailControllerViewApi::selectMessage(const QVariant &message)
{
    if (message.metaType() == QMetaType::fromType<QString>()) {
        const QString id = message.toString();
        for (const MailMessage &candidate : self()->state().messages) {
            if (candidate.id == id) {
                self()->selectMessage(candidate);
                return;
            }
        }
        return;
    }
    if (const std::optional<MailMessage> value =
            recordFrom<MailMessage>(message, &MailMessage::fromSnapshotJson))
        self()->selectMessage(*value);
}

QCoro::QmlTask MailControllerViewApi::syncAccount(const QVariant &account)
{
    const std::optional<MailAccount> value = recordFrom<MailAccount>(account, &MailAccount::fromJson);
    if (!value)
        return nothing();
    return self()->syncAccount(*value);
}

// The moves, deletes, replies, forwards and reports throw on failure, so each is wrapped in
// outcomeOf.
QCoro::QmlTask MailControllerViewApi::archiveSelected()
{
    return outcomeOf(self()->archiveSelected());
}

QCoro::QmlTask MailControllerViewApi::markSelectedAsSpam()
{
    return outcomeOf(self()->markSelectedAsSpam());
}

QCoro::QmlTask MailControllerViewApi::moveSelectedToInbox()
{
    return outcomeOf(self()->moveSelectedToInbox());
}

QCoro::QmlTask MailControllerViewApi::deleteSelected()
{
    return outcomeOf(self()->deleteSelected());
}

QCoro::QmlTask MailControllerViewApi::deleteSelectedPermanently()
{
    return outcomeOf(self()->deleteSelectedPermanently());
}

// Returned without outcomeOf: a failure here settles the QML task as the controller's own task
// does.
QCoro::QmlTask MailControllerViewApi::toggleSelectedRead()
{
    return self()->toggleSelectedRead();
}

QCoro::QmlTask MailControllerViewApi::replySelected(const QString &body)
{
    return outcomeOf(self()->replySelected(body));
}

QCoro::QmlTask MailControllerViewApi::replyAllSelected(const QString &body)
{
    return outcomeOf(self()->replyAllSelected(body));
}

QCoro::QmlTask MailControllerViewApi::forwardSelected(const QString &note, const QString &recipient)
{
    return outcomeOf(self()->forwardSelected(note, recipient));
}

QCoro::QmlTask MailControllerViewApi::reportSelected(const QString &evidence, const QString &reason)
{
    return outcomeOf(self()->reportSelected(evidence, reason));
}

QCoro::QmlTask MailControllerViewApi::downloadAttachment(const QVariant &attachment)
{
    const std::optional<MailAttachment> value =
        recordFrom<MailAttachment>(attachment, &MailAttachment::fromJson);
    if (!value)
        return nothing();
    return self()->downloadAttachment(*value);
}

QCoro::QmlTask MailControllerViewApi::saveDraft(const QVariantList &attachments, const QString &body,
                                                const QString &subject, const QString &to)
{
    // Unreadable attachments are dropped before saving, and the task settles with the controller's
    // true or false.
    return self()->saveDraft(composeAttachmentsFrom(attachments), body, subject, to);
}

QCoro::QmlTask MailControllerViewApi::sendMail(const QVariantList &attachments, const QString &body,
                                               const QString &subject, const QString &to)
{
    return self()->sendMail(composeAttachmentsFrom(attachments), body, subject, to);
}

QCoro::QmlTask MailControllerViewApi::analyzeDraft(const QString &body, const QString &subject,
                                                   const QString &to)
{
    // The preview comes back under "value" of the result map; a backend failure gives ok false
    // with its reason.
    return valueOutcomeOf(self()->analyzeDraft(body, subject, to));
}

QCoro::QmlTask MailControllerViewApi::createLargeAttachment()
{
    return self()->createLargeAttachment();
}

QCoro::QmlTask MailControllerViewApi::loadSettings()
{
    return self()->loadSettings();
}

QCoro::QmlTask MailControllerViewApi::filterAuditLogs(const QString &action, const QString &userEmail)
{
    return self()->filterAuditLogs(action, userEmail);
}

QCoro::QmlTask MailControllerViewApi::deleteStorageFile(const QVariant &file)
{
    // An unreadable file record settles at once without asking the backend; the other
    // record-taking calls below do the same.
    const std::optional<StorageFileItem> value =
        recordFrom<StorageFileItem>(file, &StorageFileItem::fromJson);
    if (!value)
        return nothing();
    return self()->deleteStorageFile(*value);
}

QCoro::QmlTask MailControllerViewApi::downloadStorageFile(const QVariant &file)
{
    const std::optional<StorageFileItem> value =
        recordFrom<StorageFileItem>(file, &StorageFileItem::fromJson);
    if (!value)
        return nothing();
    return self()->downloadStorageFile(*value);
}

QCoro::QmlTask MailControllerViewApi::deleteAccount(const QVariant &account)
{
    const std::optional<MailAccount> value = recordFrom<MailAccount>(account, &MailAccount::fromJson);
    if (!value)
        return nothing();
    return self()->deleteAccount(*value);
}

QCoro::QmlTask MailControllerViewApi::startOAuthAccountConnect(const QVariant &provider)
{
    const std::optional<OAuthProviderOption> option = providerFrom(provider);
    if (!option)
        return launchRequestOf(
            []() -> QCoro::Task<std::optional<OAuthLaunchRequest>> { co_return std::nullopt; }());
    return launchRequestOf(self()->startOAuthAccountConnect(*option));
}

QCoro::QmlTask MailControllerViewApi::connectProviderAccount(const QVariant &provider)
{
    const std::optional<OAuthProviderOption> option = providerFrom(provider);
    if (!option)
        return []() -> QCoro::Task<bool> { co_return false; }();
    return self()->connectProviderAccount(*option);
}

QCoro::QmlTask MailControllerViewApi::reviewScamReport(const QVariant &report, const QString &decision)
{
    const std::optional<ScamReportEvidence> value =
        recordFrom<ScamReportEvidence>(report, &ScamReportEvidence::fromJson);
    if (!value)
        return nothing();
    return self()->reviewScamReport(*value, decision);
}

QCoro::QmlTask MailControllerViewApi::markNotificationRead(const QVariant &item)
{
    const std::optional<NotificationItem> value =
        recordFrom<NotificationItem>(item, &NotificationItem::fromJson);
    if (!value)
        return nothing();
    return self()->markNotificationRead(*value);
}

QCoro::QmlTask MailControllerViewApi::saveTrustedDomain(const QString &domain, const QString &companyName)
{
    return self()->saveTrustedDomain(domain, companyName);
}

QCoro::QmlTask MailControllerViewApi::deleteTrustedDomain(const QVariant &item)
{
    const std::optional<TrustedDomainItem> value =
        recordFrom<TrustedDomainItem>(item, &TrustedDomainItem::fromJson);
    if (!value)
        return nothing();
    return self()->deleteTrustedDomain(*value);
}

QCoro::QmlTask MailControllerViewApi::saveVerifiedCompany(const QString &city, const QString &companyName,
                                                          const QString &country, const QString &domain,
                                                          const QVariant &registrationDate, bool verified)
{
    std::optional<QDateTime> date;
    // An invalid or null variant, or one that does not convert to a valid QDateTime (an empty
    // string, for example), gives no date instead of an invalid one.
    if (registrationDate.isValid() && !registrationDate.isNull()) {
        const QDateTime value = registrationDate.toDateTime();
        if (value.isValid())
            date = value;
    }
    return self()->saveVerifiedCompany(city, companyName, country, domain, date, verified);
}

QCoro::QmlTask MailControllerViewApi::deleteVerifiedCompany(const QVariant &item)
{
    const std::optional<VerifiedCompanyItem> value =
        recordFrom<VerifiedCompanyItem>(item, &VerifiedCompanyItem::fromJson);
    if (!value)
        return nothing();
    return self()->deleteVerifiedCompany(*value);
}

QCoro::QmlTask MailControllerViewApi::upgradeSubscription(const QVariant &plan)
{
    const std::optional<BillingPlanItem> value =
        recordFrom<BillingPlanItem>(plan, &BillingPlanItem::fromJson);
    if (!value)
        return nothing();
    return self()->upgradeSubscription(*value);
}
