#pragma once

#include "mail_message.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// A message to send or to save as a draft, as one request body: the texts and every inline attachment in
// Base64. The backend refuses a body larger than its limit for these requests (413), so the composer, the
// controller and the backend client all measure the same body here.
struct OutgoingMail
{
    QString accountId{};
    QString to{};
    QString subject{};
    QString body{};
    QList<ComposeAttachment> attachments{};

    // The backend's limit on the body of a send, draft, reply or forward request: 32 MiB.
    static constexpr qint64 maxRequestBytes = qint64(32) * 1024 * 1024;

    // The request body as it goes over the wire.
    QJsonObject toJson() const;
    // Its size in bytes, as sent (compact JSON, UTF-8).
    qint64 requestBytes() const;
    bool fitsOneRequest() const { return requestBytes() <= maxRequestBytes; }
};
