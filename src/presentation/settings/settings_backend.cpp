/*
 * Connects the settings panel to the mail controller. follow re-reads the controller's state on
 * every stateChanged: it sets the admin flag and the OAuth polling code and passes the rest to
 * SettingsPanelState::apply. The language switcher triggers retranslate. Each invokable resolves
 * an id or code against the current state, or providers against the last loaded list, and forwards
 * the found record to the controller, returning its task to QML. An unknown id is answered through
 * BackendSupport::refused without calling the controller.
 */
#include "settings_backend.h"

#include "app_services.h"
#include "backend_support.h"
#include "infrastructure/app_link_launcher.h"
#include "language_switcher.h"
#include "qml_singleton.h"

#include <QUrl>

using BackendSupport::assign;
using BackendSupport::findById;
using BackendSupport::refused;

SettingsBackend::SettingsBackend(const BackendContext &context, QObject *parent)
    : SettingsPanelState(parent)
    , m_controller(context.controller)
    , m_links(context.links)
{
    // Runs once before connecting so the properties reflect the state present at construction, not
    // only later changes.
    follow();
    connect(&m_controller, &MailControllerState::stateChanged, this, &SettingsBackend::follow);
    connect(&context.language, &LanguageSwitcher::languageChanged, this, &SettingsBackend::retranslate);
}

SettingsBackend *SettingsBackend::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine is used to reach the settings member that AppServices built; QML never constructs
    // its own.
    return QmlSingleton::instance(engine, &AppServices::settings);
}

void SettingsBackend::follow()
{
    const MailState &state = m_controller.state();
    // Without a signed-in user the flag is false.
    assign(this, m_isAdmin, state.user && state.user->admin, &SettingsBackend::isAdminChanged);
    // The one optional feeds both oauthPolling (has a value) and oauthUserCode, which is why both
    // share oauthPollChanged.
    assign(this, m_oauthUserCode, state.oauthUserCode, &SettingsBackend::oauthPollChanged);
    apply(state);
}

QCoro::QmlTask SettingsBackend::loadSettings()
{
    return m_controller.loadSettings();
}

QCoro::QmlTask SettingsBackend::syncAccount(const QString &accountId)
{
    // The id is looked up in the state current at call time. An account that vanished after the
    // list was drawn is refused instead of being sent.
    const std::optional<MailAccount> account = findById(m_controller.state().accounts, accountId);
    if (!account)
        return refused("syncAccount", accountId);
    return m_controller.syncAccount(*account);
}

QCoro::QmlTask SettingsBackend::deleteAccount(const QString &accountId)
{
    const std::optional<MailAccount> account = findById(m_controller.state().accounts, accountId);
    if (!account)
        return refused("deleteAccount", accountId);
    return m_controller.deleteAccount(*account);
}

QCoro::QmlTask SettingsBackend::loadOAuthProviders()
{
    return providerList();
}

// Keeps the providers so that connectProviderAccount can resolve ids later. Each is wrapped in a
// QVariant so the QML callback receives a list of records.
QCoro::Task<QVariant> SettingsBackend::providerList()
{
    const QList<OAuthProviderOption> providers = co_await m_controller.loadOAuthProviders();
    // Stored only after the await, so a connect call made while loading is still under way
    // resolves against the previous list.
    m_providers = providers;
    QVariantList list;
    for (const OAuthProviderOption &provider : providers)
        list.append(QVariant::fromValue(provider));
    co_return list;
}

QCoro::QmlTask SettingsBackend::connectProviderAccount(const QString &providerId)
{
    const std::optional<OAuthProviderOption> provider = findById(m_providers, providerId);
    // An unknown provider gets a task resolving to false, the same answer a cancelled connection
    // gives, rather than a refusal.
    if (!provider) {
        BackendSupport::warnGone("connectProviderAccount", providerId);
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    return m_controller.connectProviderAccount(*provider);
}

void SettingsBackend::cancelOAuthSignIn()
{
    m_controller.cancelOAuthSignIn();
}

QCoro::QmlTask SettingsBackend::deleteStorageFile(const QString &fileId)
{
    const std::optional<StorageFileItem> file = findById(m_controller.state().storageFiles, fileId);
    if (!file)
        return refused("deleteStorageFile", fileId);
    return m_controller.deleteStorageFile(*file);
}

QCoro::QmlTask SettingsBackend::downloadStorageFile(const QString &fileId)
{
    const std::optional<StorageFileItem> file = findById(m_controller.state().storageFiles, fileId);
    if (!file)
        return refused("downloadStorageFile", fileId);
    return m_controller.downloadStorageFile(*file);
}

QCoro::QmlTask SettingsBackend::markNotificationRead(const QString &notificationId)
{
    const std::optional<NotificationItem> item = findById(m_controller.state().notifications, notificationId);
    if (!item)
        return refused("markNotificationRead", notificationId);
    return m_controller.markNotificationRead(*item);
}

QCoro::QmlTask SettingsBackend::saveTrustedDomain(const QString &domain, const QString &companyName)
{
    return m_controller.saveTrustedDomain(domain, companyName);
}

QCoro::QmlTask SettingsBackend::deleteTrustedDomain(const QString &itemId)
{
    const std::optional<TrustedDomainItem> item = findById(m_controller.state().trustedDomains, itemId);
    if (!item)
        return refused("deleteTrustedDomain", itemId);
    return m_controller.deleteTrustedDomain(*item);
}

QCoro::QmlTask SettingsBackend::saveVerifiedCompany(const QString &city, const QString &companyName,
                                                    const QString &country, const QString &domain,
                                                    const QVariant &registrationDate, bool verified)
{
    // Invalid, null and unparsable values all become no date: null from QML gives nullopt, and a
    // value toDateTime cannot turn into a valid date is dropped too.
    std::optional<QDateTime> date;
    if (registrationDate.isValid() && !registrationDate.isNull()) {
        const QDateTime value = registrationDate.toDateTime();
        if (value.isValid())
            date = value;
    }
    return m_controller.saveVerifiedCompany(city, companyName, country, domain, date, verified);
}

QCoro::QmlTask SettingsBackend::deleteVerifiedCompany(const QString &itemId)
{
    const std::optional<VerifiedCompanyItem> item = findById(m_controller.state().verifiedCompanies, itemId);
    if (!item)
        return refused("deleteVerifiedCompany", itemId);
    return m_controller.deleteVerifiedCompany(*item);
}

QCoro::QmlTask SettingsBackend::upgradeSubscription(const QString &planCode)
{
    // Plans are matched by code, and the first plan with that code is the one upgraded.
    for (const BillingPlanItem &plan : m_controller.state().billingPlans) {
        if (plan.code == planCode)
            return m_controller.upgradeSubscription(plan);
    }
    return refused("upgradeSubscription", planCode);
}

QCoro::QmlTask SettingsBackend::checkForUpdates()
{
    return m_controller.checkForUpdates();
}

bool SettingsBackend::openDownload(const QString &url)
{
    const QUrl address(url, QUrl::TolerantMode);
    // Blank or whitespace-only text is refused first. TolerantMode corrects common mistakes in the
    // address, and only what still fails isValid is refused.
    if (url.trimmed().isEmpty() || !address.isValid())
        return false;
    return m_links.openExternalLink(address);
}
