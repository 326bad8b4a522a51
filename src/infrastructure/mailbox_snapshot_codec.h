#pragma once

#include "domain/mailbox_snapshot.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The stored form of the mailbox snapshot. Twenty HTML bodies make megabytes, so the bodies are kept
// apart from the rest: the snapshot without them as CBOR of its JSON object, then each message's body
// as UTF-8 in one piece. Reading then allocates each body once instead of growing and copying one
// document around all of them.
namespace MailboxSnapshotCodec {

QByteArray write(const MailboxSnapshot &snapshot);
// None for anything that is not a whole, well-formed snapshot.
std::optional<MailboxSnapshot> read(const QByteArray &stored);

// The stored bytes of a snapshot's JSON object (its messages without bodies) and the bodies in message
// order.
QByteArray pack(const QJsonObject &withoutBodies, const QList<QString> &bodies);

} // namespace MailboxSnapshotCodec
