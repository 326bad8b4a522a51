// The client's JSON record readers and the strict reader under them, on any JSON the backend could send.
// Invariants: every reader returns a record or throws RecordTypeError, nothing else; the strict reader's
// kinds agree with the value (a whole number only from a JSON integer, a truth value only from a bool);
// a message and a mailbox snapshot read back from their stored form as they were.
#include "domain/admin_records.h"
#include "domain/app_update_info.h"
#include "domain/identity_records.h"
#include "domain/json_reader.h"
#include "domain/mail_message.h"
#include "domain/mailbox_records.h"
#include "domain/mailbox_snapshot.h"
#include "domain/record_type_error.h"
#include "domain/security_records.h"
#include "domain/settings_records.h"
#include "fuzz_check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <exception>

namespace {

// Runs one reader: a record or RecordTypeError, never another exception.
template <typename Read>
void readOrRefuse(Read read)
{
    try {
        read();
    } catch (const RecordTypeError &) {
        // The promised refusal of a value of the wrong kind.
    } catch (const std::exception &error) {
        std::fprintf(stderr, "unexpected exception: %s\n", error.what());
        FUZZ_FAIL("a reader threw something other than RecordTypeError");
    }
}

void readEveryRecord(const QJsonObject &json)
{
    readOrRefuse([&] { AdminUserItem::fromJson(json); });
    readOrRefuse([&] { AuditLogItem::fromJson(json); });
    readOrRefuse([&] { AdminDashboard::fromJson(json); });
    readOrRefuse([&] { OperationsStatus::fromJson(json); });
    readOrRefuse([&] { RiskBucket::fromJson(json); });
    readOrRefuse([&] { ScamStatistics::fromJson(json); });
    readOrRefuse([&] { AppUpdateInfo::fromJson(json); });
    readOrRefuse([&] { AuthSession::fromJson(json); });
    readOrRefuse([&] { CurrentUser::fromJson(json); });
    readOrRefuse([&] { MailAccount::fromJson(json); });
    readOrRefuse([&] { OAuthProviderOption::fromJson(json); });
    readOrRefuse([&] { OAuthStartResult::fromJson(json); });
    readOrRefuse([&] { OAuthSessionResult::fromJson(json); });
    readOrRefuse([&] { MailAttachment::fromJson(json); });
    readOrRefuse([&] { MailboxPageResult::fromJson(json, 3); });
    readOrRefuse([&] { MailSyncResult::fromJson(json); });
    readOrRefuse([&] { SenderReputation::fromJson(json); });
    readOrRefuse([&] { DomainReputation::fromJson(json); });
    readOrRefuse([&] { ScamAnalysisPreview::fromJson(json); });
    readOrRefuse([&] { ReportScamResult::fromJson(json); });
    readOrRefuse([&] { ScamReportEvidence::fromJson(json); });
    readOrRefuse([&] { NotificationItem::fromJson(json); });
    readOrRefuse([&] { TrustedDomainItem::fromJson(json); });
    readOrRefuse([&] { VerifiedCompanyItem::fromJson(json); });
    readOrRefuse([&] { StorageQuota::fromJson(json); });
    readOrRefuse([&] { StorageFileItem::fromJson(json); });
    readOrRefuse([&] { StorageUploadResult::fromJson(json); });
    readOrRefuse([&] { BillingPlanItem::fromJson(json); });
    readOrRefuse([&] { BillingSubscription::fromJson(json); });

    // What the client keeps of a message and of a mailbox page reads back as it was (except whether it came
    // from a detail, which is not kept: a restored message is fetched again when shown).
    readOrRefuse([&] {
        for (MailMessage message : {MailMessage::fromListJson(json), MailMessage::fromDetailJson(json),
                                    MailMessage::fromSnapshotJson(json)}) {
            message.detailLoaded = false;
            FUZZ_CHECK(MailMessage::fromSnapshotJson(message.toJson()) == message);
        }
    });
    readOrRefuse([&] {
        const MailboxSnapshot snapshot = MailboxSnapshot::fromJson(json);
        FUZZ_CHECK(MailboxSnapshot::fromJson(snapshot.toJson()) == snapshot);
    });
}

// The strict reader on every key: each kind either reads or refuses, and agrees with the value.
void readEveryKey(const QJsonObject &json)
{
    const JsonReader reader(json);
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        const bool present = !value.isNull() && !value.isUndefined();
        FUZZ_CHECK(reader.has(key) == present);
        readOrRefuse([&] {
            const qint64 whole = reader.whole(key, -7);
            FUZZ_CHECK(present ? JsonReader::isWholeNumber(value) : whole == -7);
        });
        readOrRefuse([&] {
            const bool truth = reader.truth(key, true);
            FUZZ_CHECK(present ? value.isBool() && truth == value.toBool() : truth);
        });
        readOrRefuse([&] {
            const QString text = reader.text(key, QStringLiteral("fallback"));
            FUZZ_CHECK(present ? value.isString() && text == value.toString() : text == u"fallback");
        });
        readOrRefuse([&] {
            reader.real(key);
            FUZZ_CHECK(!present || value.isDouble());
        });
        readOrRefuse([&] {
            const QJsonArray list = reader.list(key);
            FUZZ_CHECK(present ? value.isArray() && list == value.toArray() : list.isEmpty());
        });
        readOrRefuse([&] {
            const QJsonObject child = reader.child(key);
            FUZZ_CHECK(present ? value.isObject() && child == value.toObject() : child.isEmpty());
        });
        readOrRefuse([&] { reader.texts(key); });
        readOrRefuse([&] { reader.optionalDate(key); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (document.isObject()) {
        readEveryRecord(document.object());
        readEveryKey(document.object());
    } else if (document.isArray()) {
        // Lists arrive as arrays of records.
        for (const QJsonValue &element : document.array()) {
            if (element.isObject())
                readEveryRecord(element.toObject());
        }
    }
    return 0;
}
