#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// An attachment of a received or stored message.
struct MailAttachment
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(QString contentType MEMBER contentType)
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)
    Q_PROPERTY(QString downloadUrl MEMBER downloadUrl)

public:
    QString id{};
    QString fileName = QStringLiteral("attachment.bin");
    QString contentType = QStringLiteral("application/octet-stream");
    qint64 fileSize = 0;
    QString downloadUrl{};

    bool operator==(const MailAttachment &) const = default;

    // A missing "id" gets a local placeholder id.
    static MailAttachment fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// A file picked in the composer and sent inline. The size is shown in the composer and never sent.
struct ComposeAttachment
{
    Q_GADGET
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(QString contentType MEMBER contentType)
    Q_PROPERTY(QString base64Content MEMBER base64Content)
    Q_PROPERTY(qint64 sizeBytes MEMBER sizeBytes)

public:
    QString fileName{};
    QString contentType = QStringLiteral("application/octet-stream");
    QString base64Content{};
    qint64 sizeBytes = 0;

    bool operator==(const ComposeAttachment &) const = default;

    QJsonObject toJson() const;
};

// The values MailMessage::copyWith may change; a member left empty keeps the message's value.
// Record members all carry an initialiser (`{}` at least) so that a designated initialiser may leave
// any of them out without -Wmissing-field-initializers.
struct MailMessageChanges
{
    std::optional<bool> read{};
    std::optional<qint64> trustScore{};
    std::optional<qint64> reportedCount{};
    std::optional<qint64> confidenceScore{};
};

// One message as the list, the detail view and the snapshot know it. The backend sends the list and
// detail forms; the snapshot form is what toJson() writes.
struct MailMessage
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString sender MEMBER sender)
    Q_PROPERTY(QString senderEmail MEMBER senderEmail)
    Q_PROPERTY(QString recipient MEMBER recipient)
    Q_PROPERTY(QString subject MEMBER subject)
    Q_PROPERTY(QString preview MEMBER preview)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(QDateTime receivedAt MEMBER receivedAt)
    Q_PROPERTY(qint64 spamScore MEMBER spamScore)
    Q_PROPERTY(qint64 scamScore MEMBER scamScore)
    Q_PROPERTY(qint64 trustScore MEMBER trustScore)
    Q_PROPERTY(QString riskLevel MEMBER riskLevel)
    Q_PROPERTY(QStringList analysis MEMBER analysis)
    Q_PROPERTY(qint64 reportedCount MEMBER reportedCount)
    Q_PROPERTY(qint64 confidenceScore MEMBER confidenceScore)
    Q_PROPERTY(bool read MEMBER read)
    Q_PROPERTY(bool verified MEMBER verified)
    Q_PROPERTY(QString verificationLevel MEMBER verificationLevel)
    Q_PROPERTY(bool brandWarning MEMBER brandWarning)
    Q_PROPERTY(bool analysisPending MEMBER analysisPending)
    Q_PROPERTY(QList<MailAttachment> attachments MEMBER attachments)

public:
    // The defaults of a default-constructed message match the readers', except `id` and `receivedAt`,
    // which the readers fill with a fresh placeholder id and the current time.
    QString id{};
    QString sender = QStringLiteral("Unknown sender");
    QString senderEmail{};
    QString recipient{};
    QString subject = QStringLiteral("(No subject)");
    QString preview{};
    QString body{};
    QDateTime receivedAt{};
    qint64 spamScore = 0;
    qint64 scamScore = 0;
    qint64 trustScore = 100;
    QString riskLevel = QStringLiteral("LOW");
    QStringList analysis{};
    qint64 reportedCount = 0;
    qint64 confidenceScore = 0;
    bool read = false;
    bool verified = false;
    QString verificationLevel = QStringLiteral("NONE");
    bool brandWarning = false;
    bool analysisPending = false;
    QList<MailAttachment> attachments{};
    // Read from a message detail (its analysis and attachments are there), not from a list row. Not
    // stored in the snapshot: a restored message is fetched again when shown.
    bool detailLoaded = false;

    bool operator==(const MailMessage &) const = default;

    // The preview of a detail message is at most this many UTF-16 code units of its body.
    static constexpr qsizetype previewLength = 140;

    // A row of a list page: no analysis lines (only a hint to open the detail) and no attachments.
    static MailMessage fromListJson(const QJsonObject &json);
    // A message detail or the result of an action on a message: read unless the backend says otherwise.
    static MailMessage fromDetailJson(const QJsonObject &json);
    // A message as toJson() stored it in the mailbox snapshot.
    static MailMessage fromSnapshotJson(const QJsonObject &json);
    QJsonObject toJson() const;

    MailMessage copyWith(const MailMessageChanges &changes) const;
};
