// The settings dashboard, storage, accounts, trust lists, notifications, subscription and review of
// scam reports. Placeholder bodies until the settings operations are written.
#include "mail_controller_state.h"

QCoro::Task<> MailControllerState::loadSettings()
{
    co_return;
}

QCoro::Task<> MailControllerState::filterAuditLogs(QString action, QString userEmail)
{
    Q_UNUSED(action)
    Q_UNUSED(userEmail)
    co_return;
}

QCoro::Task<> MailControllerState::deleteStorageFile(StorageFileItem file)
{
    Q_UNUSED(file)
    co_return;
}

QCoro::Task<> MailControllerState::downloadStorageFile(StorageFileItem file)
{
    Q_UNUSED(file)
    co_return;
}

QCoro::Task<> MailControllerState::deleteAccount(MailAccount account)
{
    Q_UNUSED(account)
    co_return;
}

QCoro::Task<std::optional<OAuthLaunchRequest>>
MailControllerState::startOAuthAccountConnect(OAuthProviderOption option)
{
    Q_UNUSED(option)
    co_return std::nullopt;
}

QCoro::Task<> MailControllerState::reviewScamReport(ScamReportEvidence report, QString decision)
{
    Q_UNUSED(report)
    Q_UNUSED(decision)
    co_return;
}

QCoro::Task<> MailControllerState::markNotificationRead(NotificationItem item)
{
    Q_UNUSED(item)
    co_return;
}

QCoro::Task<> MailControllerState::saveTrustedDomain(QString domain, QString companyName)
{
    Q_UNUSED(domain)
    Q_UNUSED(companyName)
    co_return;
}

QCoro::Task<> MailControllerState::deleteTrustedDomain(TrustedDomainItem item)
{
    Q_UNUSED(item)
    co_return;
}

QCoro::Task<> MailControllerState::saveVerifiedCompany(QString city, QString companyName, QString country,
                                                       QString domain,
                                                       std::optional<QDateTime> registrationDate,
                                                       bool verified)
{
    Q_UNUSED(city)
    Q_UNUSED(companyName)
    Q_UNUSED(country)
    Q_UNUSED(domain)
    Q_UNUSED(registrationDate)
    Q_UNUSED(verified)
    co_return;
}

QCoro::Task<> MailControllerState::deleteVerifiedCompany(VerifiedCompanyItem item)
{
    Q_UNUSED(item)
    co_return;
}

QCoro::Task<> MailControllerState::upgradeSubscription(BillingPlanItem plan)
{
    Q_UNUSED(plan)
    co_return;
}

QList<ScamReportEvidence> MailControllerState::replaceReport(QList<ScamReportEvidence> reports,
                                                             const ScamReportEvidence &report)
{
    Q_UNUSED(report)
    return reports;
}
