/*
 * Checks the display strings that SettingsTexts builds for the settings screens: each slot feeds
 * fixed values or a data table to one or a few static formatters and compares the exact text. Most
 * slots run in English. The knownNotificationTexts and chineseTexts slots switch the shared
 * LanguageSwitcher to zh_CN, and cleanup puts it back to English after every test row so no
 * translation leaks into the next one. The two helpers in the anonymous namespace build a company
 * and a scam report with fixed ids, names and sender, so each row varies only the fields it is
 * about.
 */
#include "language_switcher.h"
#include "settings_texts.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a company named Acme whose place, registration date and verification state come from the
// row; the other fields stay fixed so the expected subtitles can hard-code "Acme".
VerifiedCompanyItem company(const QString &city, const QString &country, std::optional<QDate> registered,
                            bool verified)
{
    VerifiedCompanyItem item;
    item.id = u"c-1"_s;
    item.companyName = u"Acme"_s;
    item.domain = u"acme.example"_s;
    item.city = city;
    item.country = country;
    // Without a date the registration field keeps its default, which the rows expect to drop the
    // date part; with one it is set at midnight so only the calendar day matters, e.g. 1977-01-03.
    if (registered)
        item.registrationDate = QDateTime(*registered, QTime(0, 0));
    item.verified = verified;
    return item;
}

// Builds a report with a fixed sender and a PENDING status; the three arguments are the only parts
// the title and subtitle rows change, and passing {} for them exercises the fallbacks.
ScamReportEvidence report(const QString &subject, const QString &reason, const QString &reporter)
{
    ScamReportEvidence item;
    item.id = u"r-1"_s;
    item.reporterEmail = reporter;
    item.senderEmail = u"billing@evil.example"_s;
    item.senderDomain = u"evil.example"_s;
    item.subject = subject;
    item.reason = reason;
    item.status = u"PENDING"_s;
    return item;
}

} // namespace

class TestSettingsTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void summaryChips_data();
    void summaryChips();
    void storageAndPlans();
    void aboutCard_data();
    void aboutCard();
    void verifiedCompanySubtitle_data();
    void verifiedCompanySubtitle();
    void reportRow_data();
    void reportRow();
    void administration();
    void auditSubtitle_data();
    void auditSubtitle();

    void knownNotificationTexts_data();
    void knownNotificationTexts();
    void chineseTexts();

private:
    // Shared by every slot; apply returns whether the locale could be applied, which the Chinese
    // slots verify.
    LanguageSwitcher m_switcher;
};

// Runs after each test row, data-driven or not, so a row that switched to Chinese cannot break the
// next English expectation. The result of apply is not checked here.
void TestSettingsTexts::cleanup()
{
    m_switcher.apply(QLocale(QLocale::English));
}

// Only blocking images and confirming links together count as Enabled; every other combination of
// the two flags reads Custom.
void TestSettingsTexts::summaryChips_data()
{
    QTest::addColumn<bool>("block");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("security");

    QTest::newRow("both on") << true << true << u"Enabled"_s;
    QTest::newRow("images allowed") << false << true << u"Custom"_s;
    QTest::newRow("links not confirmed") << true << false << u"Custom"_s;
    QTest::newRow("both off") << false << false << u"Custom"_s;
}

void TestSettingsTexts::summaryChips()
{
    QFETCH(bool, block);
    QFETCH(bool, confirm);
    QFETCH(QString, security);
    QCOMPARE(SettingsTexts::securityValue(block, confirm), security);
    // These calls do not depend on the row and repeat for each of the four rows. Language codes
    // are upper-cased, and zero unread still prints a count rather than a blank.
    QCOMPARE(SettingsTexts::languageValue(u"en"_s), u"EN"_s);
    QCOMPARE(SettingsTexts::languageValue(u"zh"_s), u"ZH"_s);
    QCOMPARE(SettingsTexts::dataSourceValue(true), u"Demo"_s);
    QCOMPARE(SettingsTexts::dataSourceValue(false), u"Live"_s);
    QCOMPARE(SettingsTexts::unreadCount(3), u"3 unread"_s);
    QCOMPARE(SettingsTexts::unreadCount(0), u"0 unread"_s);
}

void TestSettingsTexts::storageAndPlans()
{
    StorageQuota quota;
    // 1572864 = 1.5 × 1048576 prints as 1.5 MB and 1073741824 = 1024³ as 1.0 GB, so the quota line
    // keeps one decimal even for a whole number.
    quota.usedBytes = 1572864;
    quota.quotaBytes = 1073741824;
    quota.remainingBytes = 1048576;
    QCOMPARE(SettingsTexts::quotaLine(quota), u"1.5 MB used of 1.0 GB. 1.0 MB remaining."_s);

    StorageFileItem file;
    // 1536 = 1.5 × 1024 gives 1.5 KB, joined to the content type with a middle dot.
    file.fileSize = 1536;
    file.contentType = u"application/zip"_s;
    QCOMPARE(SettingsTexts::storageFileSubtitle(file), u"1.5 KB · application/zip"_s);

    QCOMPARE(SettingsTexts::planPrice(999), u"$10/ month"_s);
    // A price of zero is shown as Free instead of a dollar amount.
    QCOMPARE(SettingsTexts::planPrice(0), u"Free"_s);
    // 524288000 = 500 × 1048576; unlike the quota line, plan storage and the subscription line
    // print whole units with no decimal (500 MB, 1 GB).
    QCOMPARE(SettingsTexts::planStorage(524288000), u"Included storage: 500 MB"_s);
    QCOMPARE(SettingsTexts::subscriptionTag(u"PRO"_s), u"Current plan: PRO"_s);
    QCOMPARE(SettingsTexts::subscriptionLine(1073741824), u"Included storage: 1 GB · Checkout simulation"_s);
    QCOMPARE(SettingsTexts::accountDeleteTooltip(u"me@example.com"_s), u"Delete account me@example.com"_s);
}

void TestSettingsTexts::aboutCard_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("button");

    // With an update the version is appended to the tag; the next row shows nothing is trimmed
    // when the version is empty, leaving "Update ".
    QTest::newRow("update") << true << u"1.2.0"_s << u"Update 1.2.0"_s << u"Update now"_s;
    QTest::newRow("update without a version") << true << QString() << u"Update "_s << u"Update now"_s;
    // Without an update the version argument does not appear in the tag.
    QTest::newRow("current") << false << u"1.0.0+1"_s << u"Latest version"_s << u"Download latest"_s;
}

void TestSettingsTexts::aboutCard()
{
    QFETCH(bool, available);
    QFETCH(QString, version);
    QFETCH(QString, tag);
    QFETCH(QString, button);
    QCOMPARE(SettingsTexts::updateTag(available, version), tag);
    QCOMPARE(SettingsTexts::downloadButton(available), button);
}

void TestSettingsTexts::verifiedCompanySubtitle_data()
{
    QTest::addColumn<VerifiedCompanyItem>("item");
    QTest::addColumn<QString>("subtitle");

    // Place parts are joined with ", " and an empty one is dropped with its separator; the whole
    // place segment vanishes when both are empty.
    QTest::newRow("city and country")
        << company(u"Berlin"_s, u"Germany"_s, std::nullopt, true) << u"Acme · Berlin, Germany · Verified"_s;
    QTest::newRow("country only") << company({}, u"Germany"_s, std::nullopt, true)
                                  << u"Acme · Germany · Verified"_s;
    QTest::newRow("city only") << company(u"Berlin"_s, {}, std::nullopt, true)
                               << u"Acme · Berlin · Verified"_s;
    QTest::newRow("no place") << company({}, {}, std::nullopt, true) << u"Acme · Verified"_s;
    // A registration date is printed as yyyy-MM-dd between the place and the status.
    QTest::newRow("registered 3 January 1977") << company({}, u"US"_s, QDate(1977, 1, 3), true)
                                               << u"Acme · US · Registration date: 1977-01-03 · Verified"_s;
    // An unverified company ends in Pending instead of Verified.
    QTest::newRow("pending") << company({}, {}, std::nullopt, false) << u"Acme · Pending"_s;
}

void TestSettingsTexts::verifiedCompanySubtitle()
{
    QFETCH(VerifiedCompanyItem, item);
    QFETCH(QString, subtitle);
    QCOMPARE(SettingsTexts::verifiedCompanySubtitle(item), subtitle);
}

void TestSettingsTexts::reportRow_data()
{
    QTest::addColumn<ScamReportEvidence>("item");
    QTest::addColumn<bool>("showReporter");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");

    // One report serves both the own-history and review-queue rows, so only showReporter differs
    // between them.
    const ScamReportEvidence full = report(u"Invoice"_s, u"Phishing"_s, u"me@example.com"_s);
    QTest::newRow("own history") << full << false << u"Invoice"_s
                                 << u"billing@evil.example · Phishing · PENDING"_s;
    // In the review queue the reporter is shown before the sender, separated by an arrow.
    QTest::newRow("review queue") << full << true << u"Invoice"_s
                                  << u"me@example.com -> billing@evil.example · Phishing · PENDING"_s;
    // With showReporter set but no reporter email the arrow prefix is left out, matching the
    // own-history form.
    QTest::newRow("no reporter") << report(u"Invoice"_s, u"Phishing"_s, {}) << true << u"Invoice"_s
                                 << u"billing@evil.example · Phishing · PENDING"_s;
    // An empty subject makes the title fall back to the sender email, and an empty reason is
    // replaced by the Scam reports label; the status is printed as stored.
    QTest::newRow("no subject, no reason") << report({}, {}, {}) << false << u"billing@evil.example"_s
                                           << u"billing@evil.example · Scam reports · PENDING"_s;
}

void TestSettingsTexts::reportRow()
{
    QFETCH(ScamReportEvidence, item);
    QFETCH(bool, showReporter);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QCOMPARE(SettingsTexts::reportTitle(item), title);
    QCOMPARE(SettingsTexts::reportSubtitle(item, showReporter), subtitle);
}

void TestSettingsTexts::administration()
{
    // An enabled limit prints as a count per minute; a disabled one ignores the number.
    QCOMPARE(SettingsTexts::rateLimit(true, 120), u"120/min"_s);
    QCOMPARE(SettingsTexts::rateLimit(false, 120), u"Disabled"_s);
    QCOMPARE(SettingsTexts::statisticsSubtitle(4, 20), u"4 reports · 20 analyzed"_s);
    QCOMPARE(SettingsTexts::riskChip(RiskBucket{u"HIGH"_s, 3}), u"HIGH: 3"_s);
    // Only the name and the upper-cased language appear; the email a@x is not part of the
    // subtitle.
    QCOMPARE(SettingsTexts::adminUserSubtitle(AdminUserItem{u"a@x"_s, u"Ada"_s, u"zh"_s}), u"Ada · ZH"_s);

    ScamReportEvidence withEvidence = report({}, {}, {});
    // With evidence set, its text is the tooltip as is; without it a fixed placeholder sentence is
    // shown.
    withEvidence.evidence = u"headers.txt"_s;
    QCOMPARE(SettingsTexts::reportEvidenceTooltip(withEvidence), u"headers.txt"_s);
    QCOMPARE(SettingsTexts::reportEvidenceTooltip(report({}, {}, {})),
             u"No saved scam report evidence yet."_s);
}

void TestSettingsTexts::auditSubtitle_data()
{
    QTest::addColumn<bool>("hasUser");
    QTest::addColumn<QString>("user");
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("subtitle");

    // 300 seconds is 5 minutes and 172800 seconds is 2 × 86400, two days, so the age is shown in
    // the largest whole unit.
    QTest::newRow("user, minutes") << true << u"admin@x"_s << qint64(300) << u"admin@x · 5m ago"_s;
    QTest::newRow("no user, days") << false << QString() << qint64(172800) << u"Security mode · 2d ago"_s;
    // The user is set but empty, and the expectation prints it as an empty name; only an unset
    // user becomes Security mode. Zero seconds reads just now.
    QTest::newRow("empty user") << true << QString() << qint64(0) << u" · just now"_s;
}

void TestSettingsTexts::auditSubtitle()
{
    QFETCH(bool, hasUser);
    QFETCH(QString, user);
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, subtitle);
    // A fixed now keeps the age independent of the clock; createdAt is placed secondsAgo before
    // it.
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0));
    AuditLogItem item;
    // Leaving userEmail untouched when hasUser is false is what separates the no-user row from the
    // empty-user row.
    if (hasUser)
        item.userEmail = user;
    item.createdAt = now.addSecs(-secondsAgo);
    QCOMPARE(SettingsTexts::auditSubtitle(item, now), subtitle);
}

void TestSettingsTexts::knownNotificationTexts_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    QTest::newRow("report title") << u"Scam report received"_s << u"已收到诈骗举报"_s;
    QTest::newRow("attachment title") << u"Large attachment ready"_s << u"大附件已就绪"_s;
    QTest::newRow("report content") << u"RoruvIdor recorded your report and refreshed sender reputation."_s
                                    << u"RoruvIdor 已记录你的举报，并刷新发件人信誉。"_s;
    QTest::newRow("attachment content") << u"security-evidence.zip is protected by a secure download link."_s
                                        << u"security-evidence.zip 已通过安全下载链接保护。"_s;
    // Texts outside the known set come back unchanged in both languages.
    QTest::newRow("unknown text") << u"Welcome aboard"_s << u"Welcome aboard"_s;
    // Matching is exact: a trailing period is enough to miss the translation.
    QTest::newRow("nearly known") << u"Scam report received."_s << u"Scam report received."_s;
}

void TestSettingsTexts::knownNotificationTexts()
{
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // Checked in English first, which cleanup restores before each row, then again after
    // switching.
    QCOMPARE(SettingsTexts::notificationText(english), english);
    QVERIFY(m_switcher.apply(QLocale(u"zh_CN"_s)));
    QCOMPARE(SettingsTexts::notificationText(english), chinese);
}

void TestSettingsTexts::chineseTexts()
{
    QVERIFY(m_switcher.apply(QLocale(u"zh_CN"_s)));
    StorageQuota quota;
    quota.usedBytes = 1572864;
    quota.quotaBytes = 1073741824;
    // 1024 bytes is 1.0 KB, so the remaining amount picks its own unit, independent of used and
    // quota.
    quota.remainingBytes = 1024;
    QCOMPARE(SettingsTexts::quotaLine(quota), u"已使用 1.5 MB / 1.0 GB，剩余 1.0 KB。"_s);
    QCOMPARE(SettingsTexts::unreadCount(2), u"2 条未读"_s);
    QCOMPARE(SettingsTexts::securityValue(true, true), u"已启用"_s);
    QCOMPARE(SettingsTexts::securityValue(true, false), u"自定义"_s);
    QCOMPARE(SettingsTexts::dataSourceValue(true), u"演示"_s);
    QCOMPARE(SettingsTexts::dataSourceValue(false), u"在线"_s);
    // Only the unit words are translated; the dollar sign and the number stay as in English.
    QCOMPARE(SettingsTexts::planPrice(999), u"$10/ 月"_s);
    QCOMPARE(SettingsTexts::planPrice(0), u"免费"_s);
    QCOMPARE(SettingsTexts::subscriptionTag(u"PRO"_s), u"当前套餐: PRO"_s);
    QCOMPARE(SettingsTexts::subscriptionLine(1073741824), u"包含存储: 1 GB · 模拟结账"_s);
    QCOMPARE(SettingsTexts::updateTag(true, u"1.2.0"_s), u"更新到 1.2.0"_s);
    QCOMPARE(SettingsTexts::updateTag(false, {}), u"最新版本"_s);
    QCOMPARE(SettingsTexts::downloadButton(true), u"立即更新"_s);
    QCOMPARE(SettingsTexts::downloadButton(false), u"下载最新版本"_s);
    QCOMPARE(SettingsTexts::accountDeleteTooltip(u"me@x"_s), u"删除账户 me@x"_s);
    QCOMPARE(SettingsTexts::rateLimit(true, 60), u"60/分钟"_s);
    QCOMPARE(SettingsTexts::rateLimit(false, 60), u"未启用"_s);
    QCOMPARE(SettingsTexts::statisticsSubtitle(4, 20), u"4 次举报 · 已分析 20 封邮件"_s);
    QCOMPARE(SettingsTexts::verifiedCompanySubtitle(company({}, {}, QDate(1977, 1, 3), false)),
             u"Acme · 注册日期: 1977-01-03 · 待审核"_s);
    QCOMPARE(SettingsTexts::verifiedCompanySubtitle(company({}, {}, std::nullopt, true)), u"Acme · 已认证"_s);
    // The PENDING status stays as stored, while the empty-reason fallback is translated.
    QCOMPARE(SettingsTexts::reportSubtitle(report({}, {}, {}), false),
             u"billing@evil.example · 诈骗举报 · PENDING"_s);
    AuditLogItem anonymous;
    anonymous.createdAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
    // createdAt equals now, so the age is zero, and the user-less entry gets the translated
    // security-mode label.
    QCOMPARE(SettingsTexts::auditSubtitle(anonymous, anonymous.createdAt), u"安全模式 · just now"_s);
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSettingsTexts)
#include "test_settings_texts.moc"
