#pragma once

#include "mail_message.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

// One page of a folder listing; pages are counted from 0.
struct MailboxPageResult
{
    Q_GADGET
    Q_PROPERTY(qint64 page MEMBER page)
    Q_PROPERTY(qint64 totalPages MEMBER totalPages)

public:
    QList<MailMessage> content{};
    qint64 page = 0;
    qint64 totalPages = 1;

    bool operator==(const MailboxPageResult &) const = default;

    // "content" read with MailMessage::fromListJson; a missing "page" keeps the requested index and a
    // missing "totalPages" is 1. "size" and "totalElements" must be whole numbers and are not kept.
    static MailboxPageResult fromJson(const QJsonObject &json, qint64 requestedPage);
};

// The counts of one linked account's synchronisation.
struct MailSyncResult
{
    Q_GADGET
    Q_PROPERTY(qint64 scanned MEMBER scanned)
    Q_PROPERTY(qint64 imported MEMBER imported)
    Q_PROPERTY(qint64 skipped MEMBER skipped)

public:
    qint64 scanned = 0;
    qint64 imported = 0;
    qint64 skipped = 0;

    bool operator==(const MailSyncResult &) const = default;

    static MailSyncResult fromJson(const QJsonObject &json);
};
