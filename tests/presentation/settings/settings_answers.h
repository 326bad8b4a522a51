/*
 * Registers standing answers on the fake gateway, keyed by call name, with a value of the type
 * each call returns. With admin false, the administration calls get no answer at all. Call
 * answerAlways before loading the settings so every call they make completes at once.
 */
#pragma once

// What the fake gateway answers, every time, to the calls that load the settings and, for an
// administrator, the administration panels: a few records of each kind.

#include "controller_fixture.h"
#include "fake_mail_api_gateway.h"

namespace SettingsAnswers {

using namespace Qt::StringLiterals;

// The unread count of 1 matches the single unread notification. The same pending report serves as
// both the user's history and the administrator's list.
inline void answerAlways(FakeMailApiGateway &gateway, bool admin)
{
    NotificationItem unread{u"n1"_s, u"Scam report received"_s, u"Details"_s, false, QDateTime()};
    NotificationItem read{u"n2"_s, u"Large attachment ready"_s, u"Ready"_s, true, QDateTime()};
    StorageFileItem file;
    file.id = u"f1"_s;
    file.fileName = u"evidence.zip"_s;
    file.fileSize = 1536;
    ScamReportEvidence pending;
    pending.id = u"r1"_s;
    pending.senderEmail = u"x@evil.example"_s;
    pending.senderDomain = u"evil.example"_s;
    BillingSubscription subscription;
    subscription.plan = u"FREE"_s;

    gateway.answerAlways(u"accounts"_s, QList<MailAccount>{Sample::account()});
    gateway.answerAlways(u"storageFiles"_s, QList<StorageFileItem>{file});
    gateway.answerAlways(u"storageQuota"_s, StorageQuota{});
    gateway.answerAlways(
        u"billingPlans"_s,
        QList<BillingPlanItem>{BillingPlanItem{}, BillingPlanItem{u"PRO"_s, u"Pro"_s, 999, 10737418240}});
    gateway.answerAlways(u"subscription"_s, subscription);
    gateway.answerAlways(u"trustedDomains"_s,
                         QList<TrustedDomainItem>{TrustedDomainItem{u"t1"_s, u"bank.example"_s, u"Bank"_s}});
    gateway.answerAlways(u"verifiedCompanies"_s, QList<VerifiedCompanyItem>{});
    gateway.answerAlways(u"notifications"_s, QList<NotificationItem>{unread, read});
    gateway.answerAlways(u"unreadNotificationCount"_s, qint64(1));
    gateway.answerAlways(u"scamReportHistory"_s, QList<ScamReportEvidence>{pending});
    // Non-administrators stop here, so no administration call has an answer.
    if (!admin)
        return;
    gateway.answerAlways(u"adminDashboard"_s, AdminDashboard{.users = 3});
    gateway.answerAlways(u"operationsStatus"_s, OperationsStatus{});
    gateway.answerAlways(u"scamStatistics"_s, ScamStatistics{.riskBuckets = {RiskBucket{u"HIGH"_s, 2}}});
    gateway.answerAlways(u"adminUsers"_s, QList<AdminUserItem>{AdminUserItem{u"ada@x"_s, u"Ada"_s, u"en"_s}});
    gateway.answerAlways(u"auditLogs"_s, QList<AuditLogItem>{});
    gateway.answerAlways(u"adminScamReports"_s, QList<ScamReportEvidence>{pending});
}

} // namespace SettingsAnswers
