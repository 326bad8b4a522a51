#pragma once

#include "identity_records.h"
#include "mail_enums.h"
#include "mail_message.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// The mailbox page kept between runs and shown at once at the next launch.
struct MailboxSnapshot
{
    Q_GADGET
    Q_PROPERTY(CurrentUser user MEMBER user)
    Q_PROPERTY(QList<MailAccount> accounts MEMBER accounts)
    Q_PROPERTY(QList<MailMessage> messages MEMBER messages)
    Q_PROPERTY(RoruvIdor::MailFolder folder MEMBER folder)
    Q_PROPERTY(qint64 page MEMBER page)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)
    Q_PROPERTY(QDateTime cachedAt MEMBER cachedAt)

public:
    // A default-constructed snapshot has an invalid `cachedAt`; the reader fills in the current time.
    CurrentUser user{};
    QList<MailAccount> accounts{};
    QList<MailMessage> messages{};
    MailFolder folder = MailFolder::inbox;
    qint64 page = 0;
    qint64 totalPages = 1;
    QDateTime cachedAt{};
    std::optional<QString> selectedMessageId{};

    bool operator==(const MailboxSnapshot &) const = default;

    static MailboxSnapshot fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // The message to show first: the stored selection when it is still among the messages, otherwise
    // the first message; none for an empty page.
    std::optional<MailMessage> selected() const;

    // The folder a stored wire name restores to: case does not matter, and an unknown name or the
    // settings view gives the inbox.
    static MailFolder restoredFolder(const QString &storedName);
};
