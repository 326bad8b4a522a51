/*
 * QtTest checks of the settings list models: how many rows each one shows, how apply() maps a new
 * record list onto row signals, and the display roles each model derives from its records. Small
 * helpers in the anonymous namespace build records whose fields embed their id, so rows can be
 * told apart, and roleAt reads a role from column 0 of a row. In the update tests, a
 * QAbstractItemModelTester watches the model in QtTest failure mode while QSignalSpy counts reset,
 * insert, remove and dataChanged emissions. Together these pin that apply() updates rows in place
 * when records only change, are appended or are dropped, and resets when the order changes.
 */
#include "account_list_model.h"
#include "admin_user_list_model.h"
#include "audit_log_list_model.h"
#include "billing_plan_list_model.h"
#include "notification_list_model.h"
#include "report_evidence_list_model.h"
#include "risk_bucket_list_model.h"
#include "storage_file_list_model.h"
#include "trusted_domain_list_model.h"
#include "verified_company_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds count records by calling make with the ids "1".."count"; a count of 0 gives an empty
// list.
template <typename Record>
QList<Record> numbered(int count, std::function<Record(const QString &)> make)
{
    QList<Record> records;
    for (int i = 1; i <= count; ++i)
        records.append(make(QString::number(i)));
    return records;
}

// The title and content carry the id so role checks can tell rows apart; the record is unread
// unless read is given.
NotificationItem notification(const QString &id, bool read = false)
{
    NotificationItem item;
    item.id = id;
    item.title = u"Title "_s + id;
    item.content = u"Content "_s + id;
    item.read = read;
    return item;
}

// The fixed 2048-byte size and zip content type make the storage subtitle predictable.
StorageFileItem storageFile(const QString &id)
{
    StorageFileItem file;
    file.id = id;
    file.fileName = u"file-"_s + id + u".zip"_s;
    file.fileSize = 2048;
    file.contentType = u"application/zip"_s;
    return file;
}

TrustedDomainItem trustedDomain(const QString &id)
{
    return TrustedDomainItem{id, u"d"_s + id + u".example"_s, u"Company "_s + id};
}

// Reporter and sender fields are fixed, and the status defaults to PENDING so the report counts as
// reviewable in a queue list.
ScamReportEvidence scamReport(const QString &id, const QString &status = u"PENDING"_s)
{
    ScamReportEvidence report;
    report.id = id;
    report.reporterEmail = u"me@example.com"_s;
    report.senderEmail = u"x@evil.example"_s;
    report.senderDomain = u"evil.example"_s;
    report.subject = u"Report "_s + id;
    report.status = status;
    return report;
}

MailAccount account(const QString &id)
{
    MailAccount item;
    item.id = id;
    item.email = u"user"_s + id + u"@example.com"_s;
    item.displayName = u"User "_s + id;
    return item;
}

// Reads the role from column 0 of the given row, the only column these list models are queried on.
QVariant roleAt(const QAbstractItemModel &model, int row, int role)
{
    return model.data(model.index(row, 0), role);
}

} // namespace

class TestSettingsListModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Which entries show.
    void limits_data();
    void limits();
    // Updating in place.
    void changedRowIsUpdatedInPlace();
    void appendedRowsAreInserted();
    void droppedRowsAreRemoved();
    void reorderedListResets();
    // Display decisions as roles.
    void notificationRoles();
    void accountSyncing();
    void storageFileRoles();
    void reviewActionsPerList_data();
    void reviewActionsPerList();
    void verifiedCompanyRoles();
    void riskBars_data();
    void riskBars();
    void riskBarsFollowTheTotal();
    void currentPlan();
    void auditRows();
    void adminUserRows();
    void recordLookup();
};

void TestSettingsListModels::limits_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("shown");

    // Each model caps its visible rows: storage files and admin users at 4; notifications,
    // domains, companies, reports and audit events at 5. Accounts show all 9 given here.
    QTest::newRow("6 storage files show 4") << u"files"_s << 6 << 4;
    QTest::newRow("3 storage files show 3") << u"files"_s << 3 << 3;
    QTest::newRow("7 notifications show 5") << u"notifications"_s << 7 << 5;
    QTest::newRow("8 trusted domains show 5") << u"domains"_s << 8 << 5;
    QTest::newRow("6 companies show 5") << u"companies"_s << 6 << 5;
    QTest::newRow("6 pending reports show 5") << u"reports"_s << 6 << 5;
    QTest::newRow("6 audit events show 5") << u"audit"_s << 6 << 5;
    QTest::newRow("6 users show 4") << u"users"_s << 6 << 4;
    QTest::newRow("9 accounts show 9") << u"accounts"_s << 9 << 9;
    QTest::newRow("nothing") << u"files"_s << 0 << 0;
}

void TestSettingsListModels::limits()
{
    QFETCH(QString, list);
    QFETCH(int, given);
    QFETCH(int, shown);

    // Every model is held through the base class so one rowCount check below covers all of the
    // lists.
    std::unique_ptr<QAbstractItemModel> model;
    if (list == u"files") {
        auto files = std::make_unique<StorageFileListModel>();
        files->apply(numbered<StorageFileItem>(given, storageFile));
        model = std::move(files);
    } else if (list == u"notifications") {
        auto notifications = std::make_unique<NotificationListModel>();
        notifications->apply(
            numbered<NotificationItem>(given, [](const QString &id) { return notification(id); }));
        model = std::move(notifications);
    } else if (list == u"domains") {
        auto domains = std::make_unique<TrustedDomainListModel>();
        domains->apply(numbered<TrustedDomainItem>(given, trustedDomain));
        model = std::move(domains);
    } else if (list == u"companies") {
        auto companies = std::make_unique<VerifiedCompanyListModel>();
        companies->apply(numbered<VerifiedCompanyItem>(given, [](const QString &id) {
            VerifiedCompanyItem item;
            item.id = id;
            return item;
        }));
        model = std::move(companies);
    } else if (list == u"reports") {
        // Both constructor flags are set as reviewActionsPerList sets them for the review queue.
        auto reports = std::make_unique<ReportEvidenceListModel>(true, true);
        reports->apply(numbered<ScamReportEvidence>(given, [](const QString &id) { return scamReport(id); }));
        model = std::move(reports);
    } else if (list == u"audit") {
        auto audit = std::make_unique<AuditLogListModel>();
        audit->apply(numbered<AuditLogItem>(given, [](const QString &id) {
            AuditLogItem item;
            item.action = u"ACTION_"_s + id;
            // Each audit record gets its own time, offset by its id in minutes.
            item.createdAt = QDateTime(QDate(2024, 5, 1), QTime(9, id.toInt()));
            return item;
        }));
        model = std::move(audit);
    } else if (list == u"users") {
        auto users = std::make_unique<AdminUserListModel>();
        users->apply(numbered<AdminUserItem>(given, [](const QString &id) {
            // Fields in order are email, name and language, as adminUserRows shows through its
            // roles.
            return AdminUserItem{id + u"@x"_s, u"User"_s, u"en"_s};
        }));
        model = std::move(users);
    } else {
        auto accounts = std::make_unique<AccountListModel>();
        accounts->apply(numbered<MailAccount>(given, account));
        model = std::move(accounts);
    }
    QCOMPARE(model->rowCount(), shown);
}

void TestSettingsListModels::changedRowIsUpdatedInPlace()
{
    NotificationListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Same ids in the same order, with only record b's read flag changed, must produce one
    // dataChanged for row 1 and no reset.
    model.apply({notification(u"a"_s), notification(u"b"_s), notification(u"c"_s)});

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.apply({notification(u"a"_s), notification(u"b"_s, true), notification(u"c"_s)});

    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 1);
    // Argument 0 of dataChanged is the top-left index of the changed range.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(roleAt(model, 1, NotificationListModel::ReadRole).toBool(), true);
}

void TestSettingsListModels::appendedRowsAreInserted()
{
    StorageFileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.apply({storageFile(u"1"_s)});

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Going from 1 record to 6 inserts only up to the cap of 4: a single rowsInserted whose first
    // and last arguments are 1 and 3.
    model.apply(numbered<StorageFileItem>(6, storageFile));

    QCOMPARE(reset.count(), 0);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 1);
    QCOMPARE(inserted.first().at(2).toInt(), 3);
    QCOMPARE(model.rowCount(), 4);
}

void TestSettingsListModels::droppedRowsAreRemoved()
{
    TrustedDomainListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.apply(numbered<TrustedDomainItem>(3, trustedDomain));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Keeping only the first of three records removes the tail in one rowsRemoved without a reset,
    // and applying an empty list then empties the model.
    model.apply({trustedDomain(u"1"_s)});

    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    model.apply({});
    QCOMPARE(model.rowCount(), 0);
}

void TestSettingsListModels::reorderedListResets()
{
    TrustedDomainListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.apply(numbered<TrustedDomainItem>(3, trustedDomain));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // A newly saved entry comes first.
    model.apply({trustedDomain(u"9"_s), trustedDomain(u"1"_s), trustedDomain(u"2"_s), trustedDomain(u"3"_s)});

    // A record placed ahead of the existing ones is treated as a reorder rather than an insert, so
    // the model resets once and row 0 shows the new domain and company.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(roleAt(model, 0, TrustedDomainListModel::DomainRole).toString(), u"d9.example"_s);
    QCOMPARE(roleAt(model, 0, TrustedDomainListModel::CompanyNameRole).toString(), u"Company 9"_s);
}

void TestSettingsListModels::notificationRoles()
{
    NotificationListModel model;
    NotificationItem known = notification(u"n"_s);
    known.title = u"Scam report received"_s;
    model.apply({known});
    QCOMPARE(roleAt(model, 0, NotificationListModel::IdRole).toString(), u"n"_s);
    QCOMPARE(roleAt(model, 0, NotificationListModel::TitleRole).toString(), u"Scam report received"_s);
    QCOMPARE(roleAt(model, 0, NotificationListModel::ContentRole).toString(), u"Content n"_s);
    QCOMPARE(roleAt(model, 0, NotificationListModel::ReadRole).toBool(), false);
    // The role name exposed to QML for ReadRole is "read".
    QCOMPARE(model.roleNames().value(NotificationListModel::ReadRole), "read");
}

void TestSettingsListModels::accountSyncing()
{
    AccountListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.apply({account(u"1"_s), account(u"2"_s)});
    QCOMPARE(roleAt(model, 0, AccountListModel::SyncingRole).toBool(), false);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // setSyncingAccountId flags only the row whose id matches, with one dataChanged for that row.
    model.setSyncingAccountId(u"2"_s);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(roleAt(model, 0, AccountListModel::SyncingRole).toBool(), false);
    QCOMPARE(roleAt(model, 1, AccountListModel::SyncingRole).toBool(), true);

    model.setSyncingAccountId(u"1"_s);
    // Moving the flag from account 2 to 1 clears the old row and sets the new one, two more
    // dataChanged, for a total of 3.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(roleAt(model, 0, AccountListModel::SyncingRole).toBool(), true);
    QCOMPARE(roleAt(model, 1, AccountListModel::SyncingRole).toBool(), false);

    // An empty id clears the syncing flag on every row.
    model.setSyncingAccountId({});
    QCOMPARE(roleAt(model, 0, AccountListModel::SyncingRole).toBool(), false);
    // The delete tooltip embeds the account's email address.
    QCOMPARE(roleAt(model, 1, AccountListModel::DeleteTooltipRole).toString(),
             u"Delete account user2@example.com"_s);
    QCOMPARE(roleAt(model, 1, AccountListModel::DisplayNameRole).toString(), u"User 2"_s);
}

void TestSettingsListModels::storageFileRoles()
{
    StorageFileListModel model;
    model.apply({storageFile(u"7"_s)});
    QCOMPARE(roleAt(model, 0, StorageFileListModel::FileNameRole).toString(), u"file-7.zip"_s);
    // The subtitle joins the quota-style size (2048 → 2.0 KB) and the content type with a middle
    // dot.
    QCOMPARE(roleAt(model, 0, StorageFileListModel::SubtitleRole).toString(), u"2.0 KB · application/zip"_s);
}

void TestSettingsListModels::reviewActionsPerList_data()
{
    QTest::addColumn<bool>("queue");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("reviewable");
    QTest::addColumn<QColor>("color");

    // PENDING has the same status color in the queue and in the user's own history; CONFIRMED and
    // DISMISSED each have their own.
    const QColor amber = QColor::fromRgba(0xFFE29A21);
    QTest::newRow("queue, pending") << true << u"PENDING"_s << true << amber;
    QTest::newRow("queue, confirmed") << true << u"CONFIRMED"_s << false << QColor::fromRgba(0xFF008B70);
    QTest::newRow("queue, dismissed") << true << u"DISMISSED"_s << false << QColor::fromRgba(0xFF737B96);
    QTest::newRow("own history, pending") << false << u"PENDING"_s << false << amber;
}

void TestSettingsListModels::reviewActionsPerList()
{
    QFETCH(bool, queue);
    QFETCH(QString, status);
    QFETCH(bool, reviewable);
    QFETCH(QColor, color);
    // Both constructor flags take the queue column. Only a PENDING report in the queue is
    // reviewable, and only the queue's subtitle starts with the reporter followed by an arrow.
    ReportEvidenceListModel model(queue, queue);
    model.apply({scamReport(u"r"_s, status)});
    QCOMPARE(roleAt(model, 0, ReportEvidenceListModel::ReviewableRole).toBool(), reviewable);
    QCOMPARE(roleAt(model, 0, ReportEvidenceListModel::StatusColorRole).value<QColor>(), color);
    QCOMPARE(roleAt(model, 0, ReportEvidenceListModel::SubtitleRole)
                 .toString()
                 .startsWith(u"me@example.com -> "_s),
             queue);
}

void TestSettingsListModels::verifiedCompanyRoles()
{
    VerifiedCompanyListModel model;
    VerifiedCompanyItem item;
    item.id = u"c"_s;
    item.companyName = u"Acme"_s;
    item.domain = u"acme.example"_s;
    model.apply({item});
    QCOMPARE(roleAt(model, 0, VerifiedCompanyListModel::DomainRole).toString(), u"acme.example"_s);
    // The subtitle pairs the company name with a status word, and a default-constructed item reads
    // as Pending with VerifiedRole false.
    QCOMPARE(roleAt(model, 0, VerifiedCompanyListModel::SubtitleRole).toString(), u"Acme · Pending"_s);
    QCOMPARE(roleAt(model, 0, VerifiedCompanyListModel::VerifiedRole).toBool(), false);
}

void TestSettingsListModels::riskBars_data()
{
    QTest::addColumn<QList<qint64>>("counts");
    QTest::addColumn<QList<qreal>>("fractions");

    // A bucket's fraction is its count over the sum of all counts: 1 and 3 out of 4 give 0.25 and
    // 0.75. An all-zero total yields 0 for every row, and a lone bucket gets 1.
    QTest::newRow("all zero") << QList<qint64>{0, 0, 0} << QList<qreal>{0, 0, 0};
    QTest::newRow("shares") << QList<qint64>{1, 3, 0} << QList<qreal>{0.25, 0.75, 0};
    QTest::newRow("one bucket") << QList<qint64>{5} << QList<qreal>{1};
}

void TestSettingsListModels::riskBars()
{
    QFETCH(QList<qint64>, counts);
    QFETCH(QList<qreal>, fractions);
    // Levels are assigned in this order, so row 0 is always HIGH, the row whose color and chip
    // text are checked below.
    const QStringList levels{u"HIGH"_s, u"LOW"_s, u"MEDIUM"_s};
    QList<RiskBucket> buckets;
    for (qsizetype i = 0; i < counts.size(); ++i)
        buckets.append(RiskBucket{levels.at(i), counts.at(i)});
    RiskBucketListModel model;
    model.applyBuckets(buckets);
    QCOMPARE(model.rowCount(), counts.size());
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(roleAt(model, row, RiskBucketListModel::FractionRole).toReal(), fractions.at(row));
    QCOMPARE(roleAt(model, 0, RiskBucketListModel::ColorRole).value<QColor>(), QColor::fromRgba(0xFFF04444));
    // Chip text is the level, a colon and the bucket's count.
    QCOMPARE(roleAt(model, 0, RiskBucketListModel::ChipTextRole).toString(),
             u"HIGH: "_s + QString::number(counts.first()));
}

void TestSettingsListModels::riskBarsFollowTheTotal()
{
    RiskBucketListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.applyBuckets({RiskBucket{u"HIGH"_s, 1}, RiskBucket{u"LOW"_s, 1}});
    QCOMPARE(roleAt(model, 0, RiskBucketListModel::FractionRole).toReal(), 0.5);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Only LOW changes (1 → 3), yet HIGH's fraction drops from 0.5 to 0.25, so the model must also
    // signal rows whose own count stayed the same; the test requires at least one dataChanged.
    model.applyBuckets({RiskBucket{u"HIGH"_s, 1}, RiskBucket{u"LOW"_s, 3}});
    // The unchanged HIGH bucket is a smaller share now.
    QCOMPARE(roleAt(model, 0, RiskBucketListModel::FractionRole).toReal(), 0.25);
    QVERIFY(changed.count() >= 1);
    // The total is the sum of the bucket counts, 1 + 3.
    QCOMPARE(model.total(), 4);
    // The accessible text reads level, count and total as "count / total".
    QCOMPARE(roleAt(model, 0, RiskBucketListModel::AccessibleTextRole).toString(), u"HIGH: 1 / 4"_s);
}

void TestSettingsListModels::currentPlan()
{
    BillingPlanListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Plan fields are code, name, price in cents and included storage in bytes, as the price and
    // storage roles below show.
    model.apply({BillingPlanItem{u"FREE"_s, u"Free"_s, 0, 1073741824},
                 BillingPlanItem{u"PRO"_s, u"Pro"_s, 999, 10737418240}});
    QCOMPARE(roleAt(model, 0, BillingPlanListModel::CurrentRole).toBool(), false);

    // setCurrentPlan matches on the plan code. Before it is called no row is current, and a second
    // call moves the flag.
    model.setCurrentPlan(u"FREE"_s);
    QCOMPARE(roleAt(model, 0, BillingPlanListModel::CurrentRole).toBool(), true);
    QCOMPARE(roleAt(model, 1, BillingPlanListModel::CurrentRole).toBool(), false);
    // A zero price reads Free. 999 cents is shown as whole units through the same rounding as
    // priceUnits (→ 10), and storage uses planSize's whole units (→ 10 GB).
    QCOMPARE(roleAt(model, 0, BillingPlanListModel::PriceTextRole).toString(), u"Free"_s);
    QCOMPARE(roleAt(model, 1, BillingPlanListModel::PriceTextRole).toString(), u"$10/ month"_s);
    QCOMPARE(roleAt(model, 1, BillingPlanListModel::StorageTextRole).toString(),
             u"Included storage: 10 GB"_s);

    model.setCurrentPlan(u"PRO"_s);
    QCOMPARE(roleAt(model, 0, BillingPlanListModel::CurrentRole).toBool(), false);
    QCOMPARE(roleAt(model, 1, BillingPlanListModel::CurrentRole).toBool(), true);
}

void TestSettingsListModels::auditRows()
{
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0));
    // The model takes a clock function, fixed here, so the relative time in the subtitle is
    // stable: 7200 s before now reads 2h ago.
    AuditLogListModel model([now] { return now; });
    AuditLogItem item;
    item.action = u"LOGIN"_s;
    item.details = u"{\"ip\":\"127.0.0.1\"}"_s;
    item.createdAt = now.addSecs(-7200);
    model.apply({item});
    QCOMPARE(roleAt(model, 0, AuditLogListModel::ActionRole).toString(), u"LOGIN"_s);
    // The action is mapped to a label shown before the relative time, while details are passed
    // through unchanged.
    QCOMPARE(roleAt(model, 0, AuditLogListModel::SubtitleRole).toString(), u"Security mode · 2h ago"_s);
    QCOMPARE(roleAt(model, 0, AuditLogListModel::DetailsRole).toString(), item.details);
}

void TestSettingsListModels::adminUserRows()
{
    AdminUserListModel model;
    model.apply({AdminUserItem{u"ada@x"_s, u"Ada"_s, u"zh"_s}});
    QCOMPARE(roleAt(model, 0, AdminUserListModel::EmailRole).toString(), u"ada@x"_s);
    // The subtitle joins the name and the upper-cased language code.
    QCOMPARE(roleAt(model, 0, AdminUserListModel::SubtitleRole).toString(), u"Ada · ZH"_s);
}

void TestSettingsListModels::recordLookup()
{
    TrustedDomainListModel model;
    model.apply(numbered<TrustedDomainItem>(7, trustedDomain));
    // Lookups see only the shown rows: 7 domains show 5, so index 4 (id "5") is found, while index
    // 5 and a negative index give null.
    QCOMPARE(model.recordAt(4)->id, u"5"_s);
    QVERIFY(!model.recordAt(5));
    QVERIFY(!model.recordAt(-1));
    QCOMPARE(model.recordWithKey(u"2"_s)->domain, u"d2.example"_s);
    // Entries beyond the shown ones cannot be acted on from the panel.
    QVERIFY(!model.recordWithKey(u"6"_s));
}

QTEST_GUILESS_MAIN(TestSettingsListModels)
#include "test_settings_list_models.moc"
