#pragma once

#include "account_list_model.h"
#include "billing_plan_list_model.h"
#include "domain/mail_enums.h"
#include "notification_list_model.h"
#include "report_evidence_list_model.h"
#include "storage_file_list_model.h"
#include "trusted_domain_list_model.h"
#include "verified_company_list_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

struct MailState;

// What the settings panel shows of the state, for every user: the summary figures, the cards and the
// lists (the preferences are SessionBackend's). `apply` takes each new state; a group of properties notifies
// only when one of its values changed, and the lists update their rows in place.
class SettingsPanelState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The summary chips.
    Q_PROPERTY(bool usingDemoData READ usingDemoData NOTIFY summaryChanged)
    Q_PROPERTY(double unreadNotificationCount READ unreadNotificationCount NOTIFY summaryChanged)
    Q_PROPERTY(double storageFileCount READ storageFileCount NOTIFY summaryChanged)
    // The storage quota card, shown only with a quota.
    Q_PROPERTY(bool hasStorageQuota READ hasStorageQuota NOTIFY quotaChanged)
    Q_PROPERTY(double quotaUsedBytes READ quotaUsedBytes NOTIFY quotaChanged)
    Q_PROPERTY(double quotaBytes READ quotaBytes NOTIFY quotaChanged)
    Q_PROPERTY(double quotaRemainingBytes READ quotaRemainingBytes NOTIFY quotaChanged)
    Q_PROPERTY(double quotaUsedPercent READ quotaUsedPercent NOTIFY quotaChanged)
    // The subscription card, shown only with a subscription.
    Q_PROPERTY(bool hasSubscription READ hasSubscription NOTIFY subscriptionChanged)
    Q_PROPERTY(QString subscriptionPlan READ subscriptionPlan NOTIFY subscriptionChanged)
    Q_PROPERTY(double subscriptionStorageBytes READ subscriptionStorageBytes NOTIFY subscriptionChanged)
    // The about card: an update is available only when the backend's answer says so; the download
    // address is the one for this platform, empty without an answer.
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateInfoChanged)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY updateInfoChanged)
    Q_PROPERTY(QString downloadUrl READ downloadUrl NOTIFY updateInfoChanged)
    // Texts built in C++ from the values above and the preferences, in the language installed now.
    Q_PROPERTY(QString languageSummary READ languageSummary NOTIFY textsChanged)
    Q_PROPERTY(QString securitySummary READ securitySummary NOTIFY textsChanged)
    Q_PROPERTY(QString themeSummary READ themeSummary NOTIFY textsChanged)
    Q_PROPERTY(QString unreadNotificationsText READ unreadNotificationsText NOTIFY textsChanged)
    Q_PROPERTY(QString dataSourceSummary READ dataSourceSummary NOTIFY textsChanged)
    Q_PROPERTY(QString quotaLine READ quotaLine NOTIFY textsChanged)
    Q_PROPERTY(QString subscriptionTag READ subscriptionTag NOTIFY textsChanged)
    Q_PROPERTY(QString subscriptionLine READ subscriptionLine NOTIFY textsChanged)
    Q_PROPERTY(QString updateTag READ updateTag NOTIFY textsChanged)
    Q_PROPERTY(QString downloadButtonText READ downloadButtonText NOTIFY textsChanged)
    // The label of each theme choice, indexed by its Theme value.
    Q_PROPERTY(QStringList themeLabels READ themeLabels NOTIFY textsChanged)
    // The lists.
    Q_PROPERTY(NotificationListModel *notifications READ notifications CONSTANT)
    Q_PROPERTY(AccountListModel *accounts READ accounts CONSTANT)
    Q_PROPERTY(StorageFileListModel *storageFiles READ storageFiles CONSTANT)
    Q_PROPERTY(ReportEvidenceListModel *reportHistory READ reportHistory CONSTANT)
    Q_PROPERTY(TrustedDomainListModel *trustedDomains READ trustedDomains CONSTANT)
    Q_PROPERTY(VerifiedCompanyListModel *verifiedCompanies READ verifiedCompanies CONSTANT)
    Q_PROPERTY(BillingPlanListModel *plans READ plans CONSTANT)

public:
    explicit SettingsPanelState(QObject *parent = nullptr);

    void apply(const MailState &state);
    // Texts that C++ builds follow the language installed now.
    void retranslate();

    bool usingDemoData() const { return m_usingDemoData; }
    double unreadNotificationCount() const { return double(m_unreadNotificationCount); }
    double storageFileCount() const { return double(m_storageFileCount); }
    bool hasStorageQuota() const { return m_hasStorageQuota; }
    double quotaUsedBytes() const { return double(m_quotaUsedBytes); }
    double quotaBytes() const { return double(m_quotaBytes); }
    double quotaRemainingBytes() const { return double(m_quotaRemainingBytes); }
    double quotaUsedPercent() const { return m_quotaUsedPercent; }
    bool hasSubscription() const { return m_hasSubscription; }
    QString subscriptionPlan() const { return m_subscriptionPlan; }
    double subscriptionStorageBytes() const { return double(m_subscriptionStorageBytes); }
    bool updateAvailable() const { return m_updateAvailable; }
    QString latestVersion() const { return m_latestVersion; }
    QString downloadUrl() const { return m_downloadUrl; }

    QString languageSummary() const;
    QString securitySummary() const;
    QString themeSummary() const;
    QString unreadNotificationsText() const;
    QString dataSourceSummary() const;
    QString quotaLine() const;
    QString subscriptionTag() const;
    QString subscriptionLine() const;
    QString updateTag() const;
    QString downloadButtonText() const;
    QStringList themeLabels() const;

    NotificationListModel *notifications() { return &m_notifications; }
    AccountListModel *accounts() { return &m_accounts; }
    StorageFileListModel *storageFiles() { return &m_storageFiles; }
    ReportEvidenceListModel *reportHistory() { return &m_reportHistory; }
    TrustedDomainListModel *trustedDomains() { return &m_trustedDomains; }
    VerifiedCompanyListModel *verifiedCompanies() { return &m_verifiedCompanies; }
    BillingPlanListModel *plans() { return &m_plans; }

Q_SIGNALS:
    void summaryChanged();
    void quotaChanged();
    void subscriptionChanged();
    void updateInfoChanged();
    void textsChanged();

private:
    QString m_languageCode;
    AppThemePreference m_themePreference = AppThemePreference::system;
    bool m_blockRemoteImages = true;
    bool m_confirmExternalLinks = true;
    bool m_usingDemoData = true;
    qint64 m_unreadNotificationCount = 0;
    qint64 m_storageFileCount = 0;
    bool m_hasStorageQuota = false;
    qint64 m_quotaUsedBytes = 0;
    qint64 m_quotaBytes = 0;
    qint64 m_quotaRemainingBytes = 0;
    double m_quotaUsedPercent = 0;
    bool m_hasSubscription = false;
    QString m_subscriptionPlan;
    qint64 m_subscriptionStorageBytes = 0;
    bool m_updateAvailable = false;
    QString m_latestVersion;
    QString m_downloadUrl;

    NotificationListModel m_notifications;
    AccountListModel m_accounts;
    StorageFileListModel m_storageFiles;
    ReportEvidenceListModel m_reportHistory{false, false};
    TrustedDomainListModel m_trustedDomains;
    VerifiedCompanyListModel m_verifiedCompanies;
    BillingPlanListModel m_plans;
};
