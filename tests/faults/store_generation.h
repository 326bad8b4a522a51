#pragma once

#include "domain/mailbox_snapshot.h"

#include <QString>
#include <optional>

// What the store writer writes as generation `number`, and how a test tells which generation a read gave
// back. Every value carries its generation, so a value made of two writes (torn) is told apart from an
// old or a new one.
namespace StoreGeneration {

// Twenty messages with bodies of about 100 KB each, so one write takes long enough to be killed inside.
MailboxSnapshot snapshot(qint64 number);
// The generation of a snapshot when every part of it belongs to the same one; none otherwise.
std::optional<qint64> of(const MailboxSnapshot &snapshot);

QString address(qint64 number);
// The generation in an address written by address(); none for anything else.
std::optional<qint64> ofAddress(const QString &address);

} // namespace StoreGeneration
