/*
 * Checks the JSON readers and writers of the mail domain records. readWith reaches every reader by
 * name, so a single table can assert that a key of the wrong kind throws RecordTypeError naming
 * that key, however deeply nested. Other tests pin the defaults an empty object gives, including
 * placeholder ids and creation dates of now. They also show how the list, detail and snapshot
 * message readers differ on one object. Messages, snapshots and identity records must come back
 * equal after toJson and a read. The rest cover derived values: verification level, brand warning,
 * preview truncation, update versions, download addresses, folder and theme names, and meta-object
 * access.
 */
#include "domain/admin_records.h"
#include "domain/app_update_info.h"
#include "domain/identity_records.h"
#include "domain/json_reader.h"
#include "domain/mail_enums.h"
#include "domain/mail_message.h"
#include "domain/mailbox_records.h"
#include "domain/mailbox_snapshot.h"
#include "domain/security_records.h"
#include "domain/settings_records.h"
#include "shared/list_extensions.h"

#include <QJsonDocument>
#include <QMetaEnum>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Unlike a bare fromJson, a fixture that fails to parse or is not an object aborts the run with
// qFatal. A mistyped fixture therefore cannot pass as an empty object.
QJsonObject parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("test fixture is not a JSON object: %s", json.constData());
    return document.object();
}

// Every reader by name, so that one table can feed any of them.
void readWith(const QString &reader, const QJsonObject &json)
{
    // The table is rebuilt on each call and searched by name. Each lambda discards the record it
    // reads, because callers only care whether reading throws.
    const QList<std::pair<QString, std::function<void(const QJsonObject &)>>> readers = {
        {u"list"_s, [](const QJsonObject &j) { MailMessage::fromListJson(j); }},
        {u"detail"_s, [](const QJsonObject &j) { MailMessage::fromDetailJson(j); }},
        {u"snapshotMessage"_s, [](const QJsonObject &j) { MailMessage::fromSnapshotJson(j); }},
        {u"snapshot"_s, [](const QJsonObject &j) { MailboxSnapshot::fromJson(j); }},
        {u"page"_s, [](const QJsonObject &j) { MailboxPageResult::fromJson(j, 0); }},
        {u"sync"_s, [](const QJsonObject &j) { MailSyncResult::fromJson(j); }},
        {u"user"_s, [](const QJsonObject &j) { CurrentUser::fromJson(j); }},
        {u"account"_s, [](const QJsonObject &j) { MailAccount::fromJson(j); }},
        {u"session"_s, [](const QJsonObject &j) { AuthSession::fromJson(j); }},
        {u"oauthStart"_s, [](const QJsonObject &j) { OAuthStartResult::fromJson(j); }},
        {u"oauthSession"_s, [](const QJsonObject &j) { OAuthSessionResult::fromJson(j); }},
        {u"senderReputation"_s, [](const QJsonObject &j) { SenderReputation::fromJson(j); }},
        {u"domainReputation"_s, [](const QJsonObject &j) { DomainReputation::fromJson(j); }},
        {u"scamReport"_s, [](const QJsonObject &j) { ScamReportEvidence::fromJson(j); }},
        {u"notification"_s, [](const QJsonObject &j) { NotificationItem::fromJson(j); }},
        {u"trustedDomain"_s, [](const QJsonObject &j) { TrustedDomainItem::fromJson(j); }},
        {u"verifiedCompany"_s, [](const QJsonObject &j) { VerifiedCompanyItem::fromJson(j); }},
        {u"quota"_s, [](const QJsonObject &j) { StorageQuota::fromJson(j); }},
        {u"storageFile"_s, [](const QJsonObject &j) { StorageFileItem::fromJson(j); }},
        {u"plan"_s, [](const QJsonObject &j) { BillingPlanItem::fromJson(j); }},
        {u"adminUser"_s, [](const QJsonObject &j) { AdminUserItem::fromJson(j); }},
        {u"auditLog"_s, [](const QJsonObject &j) { AuditLogItem::fromJson(j); }},
        {u"operations"_s, [](const QJsonObject &j) { OperationsStatus::fromJson(j); }},
        {u"scamStatistics"_s, [](const QJsonObject &j) { ScamStatistics::fromJson(j); }},
        {u"update"_s, [](const QJsonObject &j) { AppUpdateInfo::fromJson(j); }},
    };
    for (const auto &[name, read] : readers) {
        if (name == reader) {
            read(json);
            return;
        }
    }
    // A name missing from the table aborts instead of letting a row pass unchecked.
    qFatal("unknown reader in test table");
}

// Any name other than list or detail falls through to the snapshot reader, which is how the
// snapshot rows reach it.
MailMessage readMessage(const QString &reader, const QJsonObject &json)
{
    if (reader == u"list")
        return MailMessage::fromListJson(json);
    if (reader == u"detail")
        return MailMessage::fromDetailJson(json);
    return MailMessage::fromSnapshotJson(json);
}

bool isAboutNow(const QDateTime &value)
{
    // Dates a reader sets to the current time are accepted within 60 seconds either way. An
    // invalid date never passes.
    return value.isValid() && qAbs(value.secsTo(QDateTime::currentDateTime())) < 60;
}

// The list reader puts this text into analysis in place of the analysis lines from the server.
const QString listAnalysisHint = u"Open the message detail to fetch full AI analysis."_s;

} // namespace

// Registers AppPlatform with QVariant, so it can be a column type in downloadUrlFor_data.
Q_DECLARE_METATYPE(AppPlatform)

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A present key of another kind fails the whole read, in every record and every nesting.
    void wrongKindFailsTheRead_data()
    {
        // reader selects the entry in readWith, and key is the name the thrown error must report.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("list id as number") << u"list"_s << QByteArray(R"({"id": 5})") << u"id"_s;
        QTest::newRow("list score as text")
            << u"list"_s << QByteArray(R"({"scamScore": "90"})") << u"scamScore"_s;
        QTest::newRow("list score as real")
            << u"list"_s << QByteArray(R"({"spamScore": 1.5})") << u"spamScore"_s;
        // With no body, the list reader falls back to the preview, so the preview's wrong kind is
        // what fails.
        QTest::newRow("list preview as number, body missing")
            << u"list"_s << QByteArray(R"({"preview": 3})") << u"preview"_s;
        QTest::newRow("list level as number")
            << u"list"_s << QByteArray(R"({"verificationLevel": 1})") << u"verificationLevel"_s;
        QTest::newRow("list brand warning as text")
            << u"list"_s << QByteArray(R"({"brandWarning": "yes"})") << u"brandWarning"_s;
        // A number is refused as a date rather than taken as a timestamp.
        QTest::newRow("list date as number")
            << u"list"_s << QByteArray(R"({"receivedAt": 1700000000})") << u"receivedAt"_s;
        QTest::newRow("detail read as text") << u"detail"_s << QByteArray(R"({"read": "true"})") << u"read"_s;
        QTest::newRow("detail analysis as object")
            << u"detail"_s << QByteArray(R"({"aiAnalysis": {"a": 1}})") << u"aiAnalysis"_s;
        // One non-object element fails the whole list, and the error names the list key rather
        // than an index.
        QTest::newRow("detail attachment not an object")
            << u"detail"_s << QByteArray(R"({"attachments": [{"id": "a"}, "b"]})") << u"attachments"_s;
        // An error inside an attachment names the inner key, fileSize, not the enclosing
        // attachments.
        QTest::newRow("detail attachment size as text")
            << u"detail"_s << QByteArray(R"({"attachments": [{"fileSize": "12"}]})") << u"fileSize"_s;
        QTest::newRow("snapshot message analysis as text")
            << u"snapshotMessage"_s << QByteArray(R"({"analysis": "fine"})") << u"analysis"_s;
        QTest::newRow("snapshot message not an object")
            << u"snapshot"_s << QByteArray(R"({"messages": [1]})") << u"messages"_s;
        QTest::newRow("snapshot user as list") << u"snapshot"_s << QByteArray(R"({"user": []})") << u"user"_s;
        // Two levels down, the error still names the innermost key, admin.
        QTest::newRow("snapshot nested user admin as text")
            << u"snapshot"_s << QByteArray(R"({"user": {"admin": "no"}})") << u"admin"_s;
        QTest::newRow("snapshot folder as number")
            << u"snapshot"_s << QByteArray(R"({"folder": 2})") << u"folder"_s;
        QTest::newRow("snapshot selection as number")
            << u"snapshot"_s << QByteArray(R"({"selectedMessageId": 7})") << u"selectedMessageId"_s;
        QTest::newRow("page content element not an object")
            << u"page"_s << QByteArray(R"({"content": [[]]})") << u"content"_s;
        QTest::newRow("page size as text") << u"page"_s << QByteArray(R"({"size": "20"})") << u"size"_s;
        QTest::newRow("sync count as truth")
            << u"sync"_s << QByteArray(R"({"imported": true})") << u"imported"_s;
        QTest::newRow("account email as number")
            << u"account"_s << QByteArray(R"({"email": 1})") << u"email"_s;
        QTest::newRow("session token as object")
            << u"session"_s << QByteArray(R"({"accessToken": {}})") << u"accessToken"_s;
        // Rows named "not kept" still expect the read to fail, so wrong kinds are checked for
        // those keys too.
        QTest::newRow("oauth expiry as text, not kept")
            << u"oauthStart"_s << QByteArray(R"({"expiresInSeconds": "600"})") << u"expiresInSeconds"_s;
        QTest::newRow("oauth session object with a bad token")
            << u"oauthSession"_s << QByteArray(R"({"session": {"refreshToken": 1}})") << u"refreshToken"_s;
        QTest::newRow("sender reputation address as number, not kept")
            << u"senderReputation"_s << QByteArray(R"({"senderEmail": 1})") << u"senderEmail"_s;
        QTest::newRow("domain reputation domain as truth, not kept")
            << u"domainReputation"_s << QByteArray(R"({"domain": false})") << u"domain"_s;
        QTest::newRow("scam report review note as number, not kept")
            << u"scamReport"_s << QByteArray(R"({"reviewNote": 3})") << u"reviewNote"_s;
        QTest::newRow("notification read as number")
            << u"notification"_s << QByteArray(R"({"read": 0})") << u"read"_s;
        QTest::newRow("trusted domain date as number, not kept")
            << u"trustedDomain"_s << QByteArray(R"({"createdAt": 1})") << u"createdAt"_s;
        QTest::newRow("verified company date as list, not kept")
            << u"verifiedCompany"_s << QByteArray(R"({"verifiedAt": []})") << u"verifiedAt"_s;
        QTest::newRow("quota percent as text")
            << u"quota"_s << QByteArray(R"({"usedPercent": "5"})") << u"usedPercent"_s;
        // quotaBytes must be a whole number, while usedPercent takes reals in
        // testedKeysAndRealsAccept.
        QTest::newRow("quota bytes as real")
            << u"quota"_s << QByteArray(R"({"quotaBytes": 10.5})") << u"quotaBytes"_s;
        QTest::newRow("storage file size as text")
            << u"storageFile"_s << QByteArray(R"({"fileSize": "1"})") << u"fileSize"_s;
        QTest::newRow("plan price as real")
            << u"plan"_s << QByteArray(R"({"monthlyPriceCents": 9.99})") << u"monthlyPriceCents"_s;
        QTest::newRow("admin user id as number, not kept")
            << u"adminUser"_s << QByteArray(R"({"id": 12})") << u"id"_s;
        QTest::newRow("audit user id as number, not kept")
            << u"auditLog"_s << QByteArray(R"({"userId": 12})") << u"userId"_s;
        // details is read as text, so an object is refused, even though a missing details defaults
        // to the text {}.
        QTest::newRow("audit details as object")
            << u"auditLog"_s << QByteArray(R"({"details": {"a": 1}})") << u"details"_s;
        QTest::newRow("operations threads as real")
            << u"operations"_s << QByteArray(R"({"liveThreads": 2.5})") << u"liveThreads"_s;
        QTest::newRow("operations store as number, not kept")
            << u"operations"_s << QByteArray(R"({"rateLimitStore": 1})") << u"rateLimitStore"_s;
        QTest::newRow("risk bucket not an object")
            << u"scamStatistics"_s << QByteArray(R"({"riskBuckets": [3]})") << u"riskBuckets"_s;
        QTest::newRow("risk bucket count as text")
            << u"scamStatistics"_s << QByteArray(R"({"riskBuckets": [{"count": "3"}]})") << u"count"_s;
        QTest::newRow("update flag as text")
            << u"update"_s << QByteArray(R"({"updateAvailable": "true"})") << u"updateAvailable"_s;
        QTest::newRow("update installed version as number, not kept")
            << u"update"_s << QByteArray(R"({"installedVersion": 1})") << u"installedVersion"_s;
    }

    void wrongKindFailsTheRead()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        try {
            readWith(reader, parse(json));
            // Reached only if the read succeeded. Only RecordTypeError is caught, so any other
            // exception also fails the test.
            QFAIL("expected a RecordTypeError");
        } catch (const RecordTypeError &error) {
            QCOMPARE(error.key(), key);
        }
    }

    // Keys that are tested rather than read never fail, and the two reals take any number.
    void testedKeysAndRealsAccept()
    {
        // Download addresses of the wrong kind are read as empty rather than refused. A platforms
        // value that is a list, not an object, yields no Windows address either.
        const AppUpdateInfo update = AppUpdateInfo::fromJson(
            parse(R"({"androidDownloadUrl": 5, "macosDownloadUrl": ["x"], "platforms": ["windows"]})"));
        QVERIFY(update.androidDownloadUrl.isEmpty());
        QVERIFY(update.macosDownloadUrl.isEmpty());
        QVERIFY(update.windowsDownloadUrl.isEmpty());

        // A session that is text or a list gives no session instead of throwing, unlike a session
        // object holding a bad token.
        QVERIFY(!OAuthSessionResult::fromJson(parse(R"({"session": "token"})")).session);
        QVERIFY(!OAuthSessionResult::fromJson(parse(R"({"session": [1]})")).session);
        const OAuthSessionResult complete = OAuthSessionResult::fromJson(
            parse(R"({"status": "complete", "session": {"accessToken": "a", "refreshToken": "r"}})"));
        QCOMPARE(complete.status, u"complete"_s);
        // Designated initializers leave every other AuthSession field at its default, so the
        // nested read must produce exactly these two tokens.
        QCOMPARE(complete.session, (AuthSession{.accessToken = u"a"_s, .refreshToken = u"r"_s}));

        // usedPercent is a real that also takes an integer, reading 42 as 42.0.
        QCOMPARE(StorageQuota::fromJson(parse(R"({"usedPercent": 42})")).usedPercent, 42.0);
        QCOMPARE(StorageQuota::fromJson(parse(R"({"usedPercent": 12.5})")).usedPercent, 12.5);
        QCOMPARE(OperationsStatus::fromJson(parse(R"({"uptimeSeconds": 3600})")).uptimeSeconds, 3600.0);
    }

    // An empty object reads as the documented defaults; the few "now" and placeholder defaults are
    // filled in by the readers only.
    void emptyObjectsGiveDefaults()
    {
        const QJsonObject empty;
        // An attachment with no name or type gets a generic file name and the octet-stream type.
        QCOMPARE(MailAttachment::fromJson(empty).fileName, u"attachment.bin"_s);
        QCOMPARE(MailAttachment::fromJson(empty).contentType, u"application/octet-stream"_s);
        // Whole-record comparisons mean every field read from {} must equal that type's member
        // default.
        QCOMPARE(MailSyncResult::fromJson(empty), MailSyncResult{});
        QCOMPARE(AuthSession::fromJson(empty), AuthSession{});
        QCOMPARE(CurrentUser::fromJson(empty), CurrentUser{});
        QCOMPARE(MailAccount::fromJson(empty), MailAccount{});
        // MailAccount's member defaults are a fixed demo identity, not empty strings, so an empty
        // object reads as that identity.
        QCOMPARE(MailAccount{}.id, u"account-demo"_s);
        QCOMPARE(MailAccount{}.displayName, u"RoruvIdor"_s);
        QVERIFY(MailAccount{}.email.endsWith(u"@roruvidor.app"_s));
        QCOMPARE(OAuthProviderOption::fromJson(empty), OAuthProviderOption{});
        QCOMPARE(OAuthStartResult::fromJson(empty), OAuthStartResult{});
        // A sign-in result with no status reads as still pending.
        QCOMPARE(OAuthSessionResult::fromJson(empty).status, u"pending"_s);
        QCOMPARE(OAuthSessionResult::fromJson(empty), OAuthSessionResult{});
        // Trust scores default to the full 100, and risk levels to LOW.
        QCOMPARE(SenderReputation::fromJson(empty).trustScore, 100);
        QCOMPARE(DomainReputation::fromJson(empty), DomainReputation{});
        QCOMPARE(ScamAnalysisPreview::fromJson(empty).trustScore, 100);
        QCOMPARE(ScamAnalysisPreview::fromJson(empty).riskLevel, u"LOW"_s);
        QCOMPARE(TrustedDomainItem::fromJson(empty), TrustedDomainItem{});
        QCOMPARE(VerifiedCompanyItem::fromJson(empty), VerifiedCompanyItem{});
        // 1073741824 is 2^30 bytes, and the remaining-bytes default equals the quota.
        QCOMPARE(StorageQuota::fromJson(empty).quotaBytes, 1073741824);
        QCOMPARE(StorageQuota::fromJson(empty).remainingBytes, 1073741824);
        QCOMPARE(StorageFileItem::fromJson(empty), StorageFileItem{});
        QCOMPARE(StorageUploadResult::fromJson(empty), StorageUploadResult{});
        QCOMPARE(BillingPlanItem::fromJson(empty).code, u"FREE"_s);
        QCOMPARE(BillingPlanItem::fromJson(empty).name, u"Free"_s);
        QCOMPARE(BillingPlanItem::fromJson(empty).storageQuotaBytes, 1073741824);
        QCOMPARE(BillingSubscription::fromJson(empty).checkoutStatus, u"active"_s);
        QCOMPARE(BillingSubscription::fromJson(empty), BillingSubscription{});
        QCOMPARE(AdminUserItem::fromJson(empty).language, u"en"_s);
        QCOMPARE(AdminDashboard::fromJson(empty), AdminDashboard{});
        QCOMPARE(OperationsStatus::fromJson(empty).status, u"UNKNOWN"_s);
        QCOMPARE(ScamStatistics::fromJson(empty), ScamStatistics{});
        QCOMPARE(RiskBucket::fromJson(empty).riskLevel, u"LOW"_s);

        // These records default their creation date to the time of reading, so they are checked
        // with isAboutNow rather than compared to a fixed default.
        const ScamReportEvidence report = ScamReportEvidence::fromJson(empty);
        QCOMPARE(report.status, u"PENDING"_s);
        QVERIFY(isAboutNow(report.createdAt));
        const AuditLogItem audit = AuditLogItem::fromJson(empty);
        // A missing userEmail stays unset rather than becoming an empty string.
        QVERIFY(!audit.userEmail);
        QCOMPARE(audit.details, u"{}"_s);
        QVERIFY(isAboutNow(audit.createdAt));
        QVERIFY(isAboutNow(NotificationItem::fromJson(empty).createdAt));
        QVERIFY(isAboutNow(ReportScamResult::fromJson(empty).createdAt));

        // The page argument, 3, is used because the object has none, and totalPages defaults to 1.
        const MailboxPageResult page = MailboxPageResult::fromJson(empty, 3);
        QVERIFY(page.content.isEmpty());
        QCOMPARE(page.page, 3);
        QCOMPARE(page.totalPages, 1);

        const MailboxSnapshot snapshot = MailboxSnapshot::fromJson(empty);
        // With no folder the snapshot opens the inbox, and with no stored id nothing is selected.
        QCOMPARE(snapshot.folder, MailFolder::inbox);
        QCOMPARE(snapshot.totalPages, 1);
        QVERIFY(!snapshot.selectedMessageId);
        QVERIFY(isAboutNow(snapshot.cachedAt));

        const AppUpdateInfo update = AppUpdateInfo::fromJson(empty);
        // 1.0.0+1 compares as the same version in versionComparison, so the default reports no
        // update.
        QCOMPARE(update.latestVersion, u"1.0.0+1"_s);
        QVERIFY(!update.updateAvailable);
    }

    void unparseableDates()
    {
        // An unparseable required date becomes now, while an optional date such as
        // registrationDate is left unset.
        QVERIFY(isAboutNow(NotificationItem::fromJson(parse(R"({"createdAt": "yesterday"})")).createdAt));
        QVERIFY(!VerifiedCompanyItem::fromJson(parse(R"({"registrationDate": "n/a"})")).registrationDate);
        QCOMPARE(VerifiedCompanyItem::fromJson(parse(R"({"registrationDate": "2020-05-01T00:00:00Z"})"))
                     .registrationDate->toUTC(),
                 QDateTime(QDate(2020, 5, 1), QTime(0, 0), Qt::UTC));
    }

    void placeholderIdsAreUnique()
    {
        // Without an id, each read makes up a new non-empty one, so two reads of one object never
        // share an id.
        const QJsonObject noId = parse(R"({"subject": "x"})");
        const MailMessage first = MailMessage::fromListJson(noId);
        const MailMessage second = MailMessage::fromListJson(noId);
        const MailAttachment attachment = MailAttachment::fromJson(noId);
        QVERIFY(!first.id.isEmpty());
        QVERIFY(first.id != second.id);
        // Attachment ids are also distinct from the ids given to messages.
        QVERIFY(attachment.id != first.id && attachment.id != second.id);
        QCOMPARE(MailMessage::fromDetailJson(parse(R"({"id": "m-1"})")).id, u"m-1"_s);

        // Three empty objects in one page still get three distinct ids.
        const MailboxPageResult page = MailboxPageResult::fromJson(parse(R"({"content": [{}, {}, {}]})"), 0);
        QCOMPARE(page.content.size(), 3);
        QVERIFY(page.content.at(0).id != page.content.at(1).id);
        QVERIFY(page.content.at(1).id != page.content.at(2).id);
        QVERIFY(page.content.at(0).id != page.content.at(2).id);
    }

    // The same object read through each of the three message readers.
    void messageReadersDiffer_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("senderEmail");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("analysis");
        QTest::addColumn<qint64>("reportedCount");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("verificationLevel");
        QTest::addColumn<qsizetype>("attachmentCount");
        // The list reader takes sender as the address when senderEmail is absent and copies the
        // preview into the body. It replaces analysis with the hint, reads reportCount, defaults
        // read to false, upper-cases the level and ignores attachments.
        QTest::newRow("list") << u"list"_s << u"Ann"_s << u"short preview"_s << u"short preview"_s
                              << QStringList{listAnalysisHint} << qint64(3) << false << u"GOLD"_s
                              << qsizetype(0);
        // The detail reader cuts the preview from the body, which is empty here, and ignores the
        // given preview. It keeps aiAnalysis and attachments and defaults read to true.
        QTest::newRow("detail") << u"detail"_s << u"Ann"_s << QString() << QString()
                                << QStringList{u"live line"_s} << qint64(3) << true << u"GOLD"_s
                                << qsizetype(1);
        // The snapshot reader takes stored keys as they are: no sender fallback, the analysis and
        // reportedCount keys, and the level without upper-casing.
        QTest::newRow("snapshot") << u"snapshot"_s << QString() << u"short preview"_s << QString()
                                  << QStringList{u"stored line"_s} << qint64(7) << false << u"gold"_s
                                  << qsizetype(1);
    }

    void messageReadersDiffer()
    {
        QFETCH(QString, reader);
        const QJsonObject json = parse(R"({
            "id": "m-1", "sender": "Ann", "preview": "short preview",
            "aiAnalysis": ["live line"], "analysis": ["stored line"],
            "reportCount": 3, "reportedCount": 7, "verificationLevel": "gold",
            "attachments": [{"id": "a-1", "fileName": "x.pdf", "fileSize": 12}]
        })");
        const MailMessage message = readMessage(reader, json);
        QTEST(message.senderEmail, "senderEmail");
        QTEST(message.preview, "preview");
        QTEST(message.body, "body");
        QTEST(message.analysis, "analysis");
        QTEST(message.reportedCount, "reportedCount");
        QTEST(message.read, "read");
        QTEST(message.verificationLevel, "verificationLevel");
        QTEST(message.attachments.size(), "attachmentCount");
        // Read alike by all three.
        QCOMPARE(message.id, u"m-1"_s);
        // The subject defaults to (No subject). receivedAt is absent from the object, so every
        // reader falls back to now.
        QCOMPARE(message.subject, u"(No subject)"_s);
        QCOMPARE(message.trustScore, 100);
        QCOMPARE(message.riskLevel, u"LOW"_s);
        QVERIFY(isAboutNow(message.receivedAt));
    }

    void listBodyFallsBackToPreview()
    {
        QCOMPARE(MailMessage::fromListJson(parse(R"({"body": "full", "preview": "p"})")).body, u"full"_s);
        // A null body counts as missing, so the preview is used.
        QCOMPARE(MailMessage::fromListJson(parse(R"({"body": null, "preview": "p"})")).body, u"p"_s);
        QCOMPARE(MailMessage::fromListJson(parse(R"({})")).body, QString());
        QCOMPARE(MailMessage::fromListJson(parse(R"({})")).sender, u"Unknown sender"_s);
        // Without senderEmail, the address falls back to the sender, which itself defaults to
        // Unknown sender.
        QCOMPARE(MailMessage::fromListJson(parse(R"({})")).senderEmail, u"Unknown sender"_s);
    }

    void verificationLevel_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("level");
        // Every case is added once for each reader, since list and detail derive the level the
        // same way.
        for (const QString &reader : {u"list"_s, u"detail"_s}) {
            const QByteArray name = reader.toUtf8();
            // Known level names are upper-cased, whatever case they arrive in.
            QTest::addRow("%s: gold in lower case", name.constData())
                << reader << QByteArray(R"({"verificationLevel": "gold"})") << u"GOLD"_s;
            QTest::addRow("%s: mixed-case blue", name.constData())
                << reader << QByteArray(R"({"verificationLevel": "Blue"})") << u"BLUE"_s;
            // An explicit none wins over verified. An unknown, missing or null level becomes BLUE
            // when verified and NONE otherwise.
            QTest::addRow("%s: none beats verified", name.constData())
                << reader << QByteArray(R"({"verificationLevel": "none", "verified": true})") << u"NONE"_s;
            QTest::addRow("%s: unknown level, verified", name.constData())
                << reader << QByteArray(R"({"verificationLevel": "silver", "verified": true})") << u"BLUE"_s;
            QTest::addRow("%s: unknown level, not verified", name.constData())
                << reader << QByteArray(R"({"verificationLevel": "silver"})") << u"NONE"_s;
            QTest::addRow("%s: missing level, verified", name.constData())
                << reader << QByteArray(R"({"verified": true})") << u"BLUE"_s;
            QTest::addRow("%s: null level, verified", name.constData())
                << reader << QByteArray(R"({"verificationLevel": null, "verified": true})") << u"BLUE"_s;
            QTest::addRow("%s: nothing", name.constData()) << reader << QByteArray("{}") << u"NONE"_s;
        }
    }

    void verificationLevel()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QTEST(readMessage(reader, parse(json)).verificationLevel, "level");
    }

    void brandWarning_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("warning");
        // The subject is searched for the word brand regardless of case: BRAND here, Brand in the
        // detail row.
        QTest::newRow("list: subject names a brand")
            << u"list"_s << QByteArray(R"({"subject": "Your BRAND account"})") << true;
        QTest::newRow("list: plain subject") << u"list"_s << QByteArray(R"({"subject": "Lunch"})") << false;
        QTest::newRow("list: no subject") << u"list"_s << QByteArray("{}") << false;
        // An explicit brandWarning of false overrides whatever the subject or analysis suggest.
        QTest::newRow("list: key false beats subject")
            << u"list"_s << QByteArray(R"({"subject": "brand", "brandWarning": false})") << false;
        // The list reader never looks at analysis lines for the warning.
        QTest::newRow("list: analysis is not read")
            << u"list"_s << QByteArray(R"({"aiAnalysis": ["Brand Impersonation"]})") << false;
        // The detail reader also searches each analysis line for Brand Impersonation anywhere in
        // the line. That match is case-sensitive, so the lower-case line below does not count.
        QTest::newRow("detail: analysis line")
            << u"detail"_s
            << QByteArray(R"({"aiAnalysis": ["ok", "Possible Brand Impersonation of a bank"]})") << true;
        QTest::newRow("detail: analysis line in other case")
            << u"detail"_s << QByteArray(R"({"aiAnalysis": ["brand impersonation"]})") << false;
        QTest::newRow("detail: key false beats analysis")
            << u"detail"_s << QByteArray(R"({"aiAnalysis": ["Brand Impersonation"], "brandWarning": false})")
            << false;
        QTest::newRow("detail: subject names a brand")
            << u"detail"_s << QByteArray(R"({"subject": "Brand update"})") << true;
        QTest::newRow("detail: key true") << u"detail"_s << QByteArray(R"({"brandWarning": true})") << true;
        // The snapshot reader uses only a stored brandWarning, so neither subject nor analysis
        // sets it.
        QTest::newRow("snapshot: stored value only")
            << u"snapshot"_s << QByteArray(R"({"subject": "brand", "analysis": ["Brand Impersonation"]})")
            << false;
    }

    void brandWarning()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QTEST(readMessage(reader, parse(json)).brandWarning, "warning");
    }

    // The preview counts UTF-16 code units, as the body is held; a surrogate pair at the limit is kept
    // whole by leaving it out rather than cut in half.
    void detailPreview_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("preview");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one code point, two UTF-16 units
        QTest::newRow("empty") << QString() << QString();
        // The limit is 140 UTF-16 units: a body of up to 140 units is copied whole, and a longer
        // one is cut to its first 140.
        QTest::newRow("139") << QString(139, u'a') << QString(139, u'a');
        QTest::newRow("140") << QString(140, u'a') << QString(140, u'a');
        QTest::newRow("141") << QString(141, u'a') << QString(140, u'a');
        // 139 a's plus a pair is 141 units. Keeping 140 would split the pair, so the pair is
        // dropped and 139 units remain.
        QTest::newRow("pair across the limit") << QString(QString(139, u'a') + emoji) << QString(139, u'a');
        // 138 a's plus the pair ends exactly at unit 140, so only the b after it is cut.
        QTest::newRow("pair ending at the limit")
            << QString(QString(138, u'a') + emoji + u'b') << QString(QString(138, u'a') + emoji);
        QTest::newRow("pair within 140 units")
            << QString(QString(138, u'a') + emoji) << QString(QString(138, u'a') + emoji);
    }

    void detailPreview()
    {
        QFETCH(QString, body);
        // The preview key is present but ignored, because the detail reader derives the preview
        // from the body.
        QJsonObject json{{u"body"_s, body}, {u"preview"_s, u"ignored"_s}};
        const MailMessage message = MailMessage::fromDetailJson(json);
        QCOMPARE(message.body, body);
        QTEST(message.preview, "preview");
    }

    void messageRoundTripsThroughSnapshotForm()
    {
        const MailMessage detail = MailMessage::fromDetailJson(parse(R"({
            "id": "m-9", "sender": "Bank", "senderEmail": "no-reply@bank.example", "recipient": "me@example.com",
            "subject": "Verify", "body": "Hello <b>you</b>", "receivedAt": "2024-03-05T10:11:12.345Z",
            "spamScore": 12, "scamScore": 88, "trustScore": 20, "riskLevel": "CRITICAL",
            "aiAnalysis": ["Brand Impersonation", "Urgent wording"], "reportCount": 4, "confidenceScore": 91,
            "read": false, "verified": true, "verificationLevel": "blue", "analysisPending": true,
            "attachments": [{"id": "a-1", "fileName": "invoice.pdf", "contentType": "application/pdf",
                             "fileSize": 2048, "downloadUrl": "/mail/m-9/attachments/a-1"},
                            {"fileName": "noid.bin"}]
        })"));
        // Milliseconds in the ISO text are kept, and the round trip below depends on them.
        QCOMPARE(detail.receivedAt.time().msec(), 345);
        // The second attachment has no id, yet it is kept with a placeholder id.
        QCOMPARE(detail.attachments.size(), 2);

        // The message goes through compact JSON text and back, as a stored copy would.
        const QByteArray stored = QJsonDocument(detail.toJson()).toJson(QJsonDocument::Compact);
        MailMessage restored = MailMessage::fromSnapshotJson(parse(stored));
        // A restored message is fetched again when shown: only where it came from is not kept.
        QVERIFY(detail.detailLoaded);
        QVERIFY(!restored.detailLoaded);
        // Restoring the flag lets the whole record be compared field by field.
        restored.detailLoaded = true;
        QCOMPARE(restored, detail);

        // A message with an offset date and a placeholder id survives as well.
        const MailMessage listed =
            MailMessage::fromListJson(parse(R"({"receivedAt": "2024-12-31T23:59:59.001+05:30"})"));
        // toJson writes out the placeholder id, so the snapshot reader gets that id back instead
        // of making a new one. The +05:30 offset and the 1 ms survive as well.
        QCOMPARE(MailMessage::fromSnapshotJson(listed.toJson()), listed);
    }

    void reportCountLandsInReportedCount()
    {
        // The server's reportCount lands in reportedCount. toJson writes only reportedCount, which
        // is the key the snapshot reader takes.
        const MailMessage message = MailMessage::fromListJson(parse(R"({"reportCount": 5})"));
        QCOMPARE(message.reportedCount, 5);
        QCOMPARE(message.toJson().value(u"reportedCount"_s).toInteger(), 5);
        QVERIFY(!message.toJson().contains(u"reportCount"_s));
    }

    void copyWithChangesOnlyWhatIsGiven()
    {
        const MailMessage original = MailMessage::fromDetailJson(
            parse(R"({"id": "m", "read": false, "trustScore": 40, "reportCount": 1, "confidenceScore": 2})"));
        // An empty change set gives an equal copy.
        const MailMessage same = original.copyWith({});
        QCOMPARE(same, original);
        // Only the fields named in the initializer change, and all others are copied across.
        const MailMessage changed = original.copyWith({.read = true, .reportedCount = 6});
        QCOMPARE(changed.read, true);
        QCOMPARE(changed.reportedCount, 6);
        QCOMPARE(changed.trustScore, 40);
        QCOMPARE(changed.confidenceScore, 2);
        // Setting the values back gives a record equal to the original, so copyWith touched
        // nothing else.
        QCOMPARE(changed.copyWith({.read = false, .reportedCount = 1}), original);
        // Zero is applied rather than treated as absent, so a field can be set to 0.
        const MailMessage scored = original.copyWith({.trustScore = 0, .confidenceScore = 99});
        QCOMPARE(scored.trustScore, 0);
        QCOMPARE(scored.confidenceScore, 99);
        QCOMPARE(scored.read, false);
    }

    void composeAttachmentWritesNoSize()
    {
        const ComposeAttachment attachment{
            .fileName = u"a.txt"_s, .base64Content = u"aGk="_s, .sizeBytes = 2};
        // sizeBytes is not written, while the default content type is, giving exactly three keys.
        const QJsonObject json = attachment.toJson();
        QCOMPARE(json.value(u"fileName"_s).toString(), u"a.txt"_s);
        QCOMPARE(json.value(u"contentType"_s).toString(), u"application/octet-stream"_s);
        QCOMPARE(json.value(u"base64Content"_s).toString(), u"aGk="_s);
        QCOMPARE(json.size(), 3);
    }

    void snapshotRoundTrip()
    {
        MailboxSnapshot snapshot;
        snapshot.user = CurrentUser{.name = u"Ann"_s, .email = u"ann@example.com"_s, .admin = true};
        snapshot.accounts = {
            MailAccount{.id = u"acc-1"_s, .email = u"ann@mail.example"_s, .displayName = u"Ann"_s}};
        snapshot.messages = {
            MailMessage::fromDetailJson(parse(R"({"id": "m-1", "receivedAt": "2025-01-02T03:04:05.678Z",
                "aiAnalysis": ["a"], "attachments": [{"id": "x"}]})")),
            MailMessage::fromListJson(parse(R"({"id": "m-2", "receivedAt": "2025-01-02T03:04:05.000Z"})")),
        };
        // Whether a message came from a detail is not stored: a restored one is fetched again when shown.
        snapshot.messages.first().detailLoaded = false;
        // The folder is written under its wire name, all-inboxes, not the enum name.
        snapshot.folder = MailFolder::unifiedInbox;
        snapshot.page = 2;
        snapshot.totalPages = 5;
        // A UTC time with milliseconds must come back equal.
        snapshot.cachedAt = QDateTime(QDate(2025, 1, 2), QTime(4, 5, 6, 789), Qt::UTC);
        snapshot.selectedMessageId = u"m-2"_s;

        const QJsonObject json = snapshot.toJson();
        QCOMPARE(json.value(u"folder"_s).toString(), u"all-inboxes"_s);
        // toJson() without Compact gives indented text, so the reader is checked on that form as
        // well.
        const QByteArray stored = QJsonDocument(json).toJson();
        QCOMPARE(MailboxSnapshot::fromJson(parse(stored)), snapshot);

        snapshot.selectedMessageId.reset();
        const QJsonObject withoutSelection = snapshot.toJson();
        // An unset selection is written as an explicit null key, and that null reads back as
        // unset.
        QVERIFY(withoutSelection.contains(u"selectedMessageId"_s));
        QVERIFY(withoutSelection.value(u"selectedMessageId"_s).isNull());
        QCOMPARE(MailboxSnapshot::fromJson(withoutSelection), snapshot);
    }

    void snapshotFolder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<MailFolder>("folder");
        // Wire names match regardless of case.
        QTest::newRow("spam in upper case") << QByteArray(R"({"folder": "SPAM"})") << MailFolder::spam;
        QTest::newRow("trash") << QByteArray(R"({"folder": "trash"})") << MailFolder::trash;
        QTest::newRow("all inboxes") << QByteArray(R"({"folder": "all-inboxes"})")
                                     << MailFolder::unifiedInbox;
        // settings has a wire name, but a snapshot never opens it, so it falls back to inbox like
        // an unknown name.
        QTest::newRow("settings") << QByteArray(R"({"folder": "settings"})") << MailFolder::inbox;
        QTest::newRow("unknown") << QByteArray(R"({"folder": "junk"})") << MailFolder::inbox;
        QTest::newRow("enum name is not a wire name")
            << QByteArray(R"({"folder": "unifiedInbox"})") << MailFolder::inbox;
        QTest::newRow("empty") << QByteArray(R"({"folder": ""})") << MailFolder::inbox;
        QTest::newRow("missing") << QByteArray("{}") << MailFolder::inbox;
    }

    void snapshotFolder()
    {
        QFETCH(QByteArray, json);
        QTEST(MailboxSnapshot::fromJson(parse(json)).folder, "folder");
    }

    void snapshotSelected_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("selectedId"); // "-" stands for none
        QTest::addColumn<QString>("expected");   // "-" stands for none
        QTest::newRow("stored selection") << QStringList{u"a"_s, u"b"_s, u"c"_s} << u"b"_s << u"b"_s;
        // A selection missing from the messages, empty or absent falls back to the first message.
        // With no messages, nothing is selected.
        QTest::newRow("selection not among messages") << QStringList{u"a"_s, u"b"_s} << u"z"_s << u"a"_s;
        QTest::newRow("empty selection") << QStringList{u"a"_s, u"b"_s} << QString() << u"a"_s;
        QTest::newRow("no selection") << QStringList{u"a"_s, u"b"_s} << u"-"_s << u"a"_s;
        QTest::newRow("no messages") << QStringList{} << u"a"_s << u"-"_s;
    }

    void snapshotSelected()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, selectedId);
        QFETCH(QString, expected);
        MailboxSnapshot snapshot;
        // Messages carry only ids, and every other field keeps its default.
        for (const QString &id : ids)
            snapshot.messages.append(MailMessage{.id = id});
        if (selectedId != u"-")
            snapshot.selectedMessageId = selectedId;
        const std::optional<MailMessage> selected = snapshot.selected();
        if (expected == u"-") {
            QVERIFY(!selected);
        } else {
            QVERIFY(selected);
            QCOMPARE(selected->id, expected);
        }
    }

    void snapshotSelectsTheFirstOfEqualIds()
    {
        MailboxSnapshot snapshot;
        snapshot.messages = {MailMessage{.id = u"x"_s}, MailMessage{.id = u"d"_s, .subject = u"first"_s},
                             MailMessage{.id = u"d"_s, .subject = u"second"_s}};
        snapshot.selectedMessageId = u"d"_s;
        // With duplicate ids, the first match in list order is returned.
        QCOMPARE(snapshot.selected()->subject, u"first"_s);
    }

    void currentUserName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        // Without a name, the part of the address before the first @ is used, or the whole address
        // when it has no @.
        QTest::newRow("only an address") << QByteArray(R"({"email": "ann.lee@example.com"})") << u"ann.lee"_s;
        QTest::newRow("first at sign") << QByteArray(R"({"email": "a@b@c"})") << u"a"_s;
        QTest::newRow("no at sign") << QByteArray(R"({"email": "local"})") << u"local"_s;
        QTest::newRow("no address") << QByteArray("{}") << QString();
        QTest::newRow("name given") << QByteArray(R"({"name": "Ann Lee", "email": "ann@example.com"})")
                                    << u"Ann Lee"_s;
        // A null name counts as missing, so the address supplies it.
        QTest::newRow("null name") << QByteArray(R"({"name": null, "email": "bo@example.com"})") << u"bo"_s;
    }

    void currentUserName()
    {
        QFETCH(QByteArray, json);
        QTEST(CurrentUser::fromJson(parse(json)).name, "name");
    }

    void identityRecordsRoundTrip()
    {
        const CurrentUser user{.name = u"N"_s, .email = u"n@example.com"_s, .admin = true};
        // toJson output is read back directly without going through text, so equality checks the
        // key mapping alone.
        QCOMPARE(CurrentUser::fromJson(user.toJson()), user);
        const MailAccount account{.id = u"1"_s, .email = u"e@example.com"_s, .displayName = u"E"_s};
        QCOMPARE(MailAccount::fromJson(account.toJson()), account);
        const AuthSession session{.accessToken = u"a"_s, .refreshToken = u"r"_s};
        QCOMPARE(AuthSession::fromJson(session.toJson()), session);
    }

    void versionComparison_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("updateAvailable");
        // Versions are compared part by part as numbers against the installed one, which 1.0.0+1
        // equals. The build comes after + or a fourth dot, and a missing build counts as 0.
        QTest::newRow("1.0.1 is newer") << QByteArray(R"({"latestVersion": "1.0.1"})") << true;
        QTest::newRow("1.0.0 has build 0") << QByteArray(R"({"latestVersion": "1.0.0"})") << false;
        QTest::newRow("same version") << QByteArray(R"({"latestVersion": "1.0.0+1"})") << false;
        // A leading letter such as v is removed before the numbers are read.
        QTest::newRow("leading letter stripped") << QByteArray(R"({"latestVersion": "v1.0.0+2"})") << true;
        QTest::newRow("dotted build") << QByteArray(R"({"latestVersion": "1.0.0.2"})") << true;
        QTest::newRow("older major") << QByteArray(R"({"latestVersion": "0.9.9+99"})") << false;
        QTest::newRow("newer major, short") << QByteArray(R"({"latestVersion": "2"})") << true;
        // Only four parts count, so 1.0.0.1.9 equals 1.0.0+1.
        QTest::newRow("fifth part ignored") << QByteArray(R"({"latestVersion": "1.0.0.1.9"})") << false;
        QTest::newRow("numeric, not textual") << QByteArray(R"({"latestVersion": "1.0.0+10"})") << true;
        // A suffix after the digits of a part is ignored, so 1.0.1-beta compares as 1.0.1.
        QTest::newRow("suffix on a part") << QByteArray(R"({"latestVersion": "1.0.1-beta"})") << true;
        // Text without a number never counts as newer, and neither does empty text.
        QTest::newRow("garbage") << QByteArray(R"({"latestVersion": "latest"})") << false;
        QTest::newRow("empty") << QByteArray(R"({"latestVersion": ""})") << false;
        // The result is the server flag or the comparison: true reports an update even for an
        // older version, and false does not hide a newer one.
        QTest::newRow("flag wins over an older version")
            << QByteArray(R"({"latestVersion": "0.1", "updateAvailable": true})") << true;
        QTest::newRow("flag false, newer version")
            << QByteArray(R"({"latestVersion": "1.1.0", "updateAvailable": false})") << true;
    }

    void versionComparison()
    {
        QFETCH(QByteArray, json);
        QTEST(AppUpdateInfo::fromJson(parse(json)).updateAvailable, "updateAvailable");
    }

    // The addresses are paths: moc misparses a raw string literal holding a quote followed by "//".
    void downloadUrlFor_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<AppPlatform>("platform");
        QTest::addColumn<QString>("url");
        // Addresses are trimmed, so the spaces around /dl/mac are dropped.
        QTest::newRow("macOS address")
            << QByteArray(R"({"macosDownloadUrl": " /dl/mac ", "downloadPageUrl": "/dl"})")
            << AppPlatform::macos << u"/dl/mac"_s;
        // An empty direct address falls straight back to the page. A blank one, per the next row,
        // first tries the platforms entry.
        QTest::newRow("empty macOS address falls back to the page")
            << QByteArray(R"({"macosDownloadUrl": "", "downloadPageUrl": "/dl"})") << AppPlatform::macos
            << u"/dl"_s;
        QTest::newRow("blank macOS address uses platforms")
            << QByteArray(R"({"macosDownloadUrl": "   ", "platforms": {"macos": "/dl/p-mac"}, )"
                          R"("downloadPageUrl": "/dl"})")
            << AppPlatform::macos << u"/dl/p-mac"_s;
        // A blank platforms entry is skipped like an empty one, leaving the download page.
        QTest::newRow("blank in platforms too")
            << QByteArray(R"({"platforms": {"windows": " "}, "downloadPageUrl": "/dl"})")
            << AppPlatform::windows << u"/dl"_s;
        QTest::newRow("android from platforms")
            << QByteArray(R"({"platforms": {"android": "/dl/apk"}})") << AppPlatform::android << u"/dl/apk"_s;
        // A direct address for the platform comes before its platforms entry.
        QTest::newRow("windows direct beats platforms")
            << QByteArray(R"({"windowsDownloadUrl": "/dl/exe", "platforms": {"windows": "/dl/x"}})")
            << AppPlatform::windows << u"/dl/exe"_s;
        // other gets the page even though a Windows address exists.
        QTest::newRow("other platform gets the page")
            << QByteArray(R"({"windowsDownloadUrl": "/dl/exe", "downloadPageUrl": "/dl"})")
            << AppPlatform::other << u"/dl"_s;
        // With nothing given at all, the result is an empty string.
        QTest::newRow("nothing at all") << QByteArray("{}") << AppPlatform::macos << QString();
    }

    void downloadUrlFor()
    {
        QFETCH(QByteArray, json);
        QFETCH(AppPlatform, platform);
        QTEST(AppUpdateInfo::fromJson(parse(json)).downloadUrlFor(platform), "url");
    }

    void asStorageFile()
    {
        const StorageUploadResult upload = StorageUploadResult::fromJson(parse(
            R"({"id": "f-1", "fileName": "big.iso", "fileSize": 734003200, "downloadUrl": "/storage/files/f-1", )"
            R"("publicDownloadUrl": "/dl/s/abc"})"));
        const StorageFileItem file = upload.asStorageFile();
        // contentType is absent from the upload, and it comes out as application/octet-stream.
        QCOMPARE(file, (StorageFileItem{.id = u"f-1"_s,
                                        .fileName = u"big.iso"_s,
                                        .fileSize = 734003200,
                                        .contentType = u"application/octet-stream"_s,
                                        .downloadUrl = u"/storage/files/f-1"_s,
                                        .publicDownloadUrl = u"/dl/s/abc"_s}));
    }

    void firstOrNull()
    {
        // The :: picks the global helper from list_extensions rather than this test slot of the
        // same name.
        QCOMPARE(::firstOrNull(QList<int>{}), std::nullopt);
        QCOMPARE(::firstOrNull(QList<int>{4, 5}), std::optional<int>(4));
        QCOMPARE(::firstOrNull(QStringList{u"a"_s}), std::optional<QString>(u"a"_s));
    }

    void folderWireNames()
    {
        const QList<MailFolder> folders = allMailFolders();
        // The list holds eight folders, unified inbox first and settings last. Each one must
        // round-trip through its path segment and have a non-empty icon name.
        QCOMPARE(folders.size(), 8);
        QCOMPARE(folders.first(), MailFolder::unifiedInbox);
        QCOMPARE(folders.last(), MailFolder::settings);
        for (const MailFolder folder : folders) {
            QCOMPARE(mailFolderFromPathSegment(pathSegment(folder)), std::optional(folder));
            QVERIFY(!folderIconName(folder).isEmpty());
        }
        QCOMPARE(pathSegment(MailFolder::unifiedInbox), u"all-inboxes"_s);
        // The enum name is not accepted as a path segment.
        QCOMPARE(mailFolderFromPathSegment(u"unifiedInbox"_s), std::nullopt);
        QCOMPARE(allMailFilters(), (QList<MailFilter>{MailFilter::all, MailFilter::highRisk,
                                                      MailFilter::verified, MailFilter::attachments}));
    }

    void themePreferenceNames()
    {
        QCOMPARE(themePreferenceName(AppThemePreference::light), u"light"_s);
        QCOMPARE(themePreferenceName(AppThemePreference::dark), u"dark"_s);
        QCOMPARE(themePreferenceName(AppThemePreference::system), u"system"_s);
        for (const AppThemePreference preference : allThemePreferences())
            QCOMPARE(themePreferenceFromName(themePreferenceName(preference)), std::optional(preference));
        // Theme names match case-sensitively, so Dark is refused, unlike snapshot folder names.
        QCOMPARE(themePreferenceFromName(u"Dark"_s), std::nullopt);
    }

    // QML reads the enumerations and records by name through the meta-object system.
    void enumsAndRecordsAreVisibleToQml()
    {
        const QMetaEnum folders = QMetaEnum::fromType<MailFolder>();
        QCOMPARE(folders.keyCount(), 8);
        // The meta-enum key is the C++ enumerator name, unifiedInbox, not the wire name
        // all-inboxes.
        QCOMPARE(QByteArray(folders.valueToKey(int(MailFolder::unifiedInbox))), QByteArray("unifiedInbox"));
        QCOMPARE(QByteArray(QMetaEnum::fromType<AppThemePreference>().valueToKey(2)), QByteArray("system"));

        const MailMessage message{.subject = u"Hi"_s, .attachments = {MailAttachment{.fileName = u"a"_s}}};
        const QMetaObject &meta = MailMessage::staticMetaObject;
        // The property is read by name from a gadget, with no QObject involved.
        QCOMPARE(meta.property(meta.indexOfProperty("subject")).readOnGadget(&message).toString(), u"Hi"_s);
        const QVariant attachments =
            meta.property(meta.indexOfProperty("attachments")).readOnGadget(&message);
        // The attachments property comes back as a QVariant that converts to
        // QList<MailAttachment>, so nested records are reachable by name too.
        QCOMPARE(attachments.value<QList<MailAttachment>>().first().fileName, u"a"_s);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
