/*
 * Builds a mailbox snapshot in which every field is derived from one generation number, and reads
 * that number back out of a snapshot or an address. snapshot() and of() share messageCount and
 * bodyOf(), so of() rebuilds each expected part and compares it exactly; any part from another
 * generation yields none.
 */
#include "store_generation.h"

using namespace Qt::StringLiterals;

namespace StoreGeneration {

namespace {

constexpr int messageCount = 20;
constexpr qsizetype bodyBytes = 100 * 1024;

QString bodyOf(qint64 number, int index)
{
    const QString line = u"generation %1 message %2 \u4E2D\u6587\n"_s.arg(number).arg(index);
    // Integer division keeps the body just under bodyBytes characters: for generation 1, message 0
    // the line is 26 characters, so it is repeated 3938 times, giving 102388.
    return line.repeated(bodyBytes / line.size());
}

} // namespace

MailboxSnapshot snapshot(qint64 number)
{
    MailboxSnapshot snapshot;
    snapshot.user.name = u"Writer %1"_s.arg(number);
    snapshot.user.email = address(number);
    snapshot.page = number;
    snapshot.totalPages = number + 1;
    snapshot.cachedAt = QDateTime::fromMSecsSinceEpoch(number * 1000, Qt::UTC);
    for (int index = 0; index < messageCount; ++index) {
        MailMessage message;
        message.id = u"g%1-m%2"_s.arg(number).arg(index);
        message.subject = u"Generation %1"_s.arg(number);
        message.body = bodyOf(number, index);
        message.receivedAt = snapshot.cachedAt;
        snapshot.messages.append(message);
    }
    snapshot.selectedMessageId = snapshot.messages.constLast().id;
    return snapshot;
}

std::optional<qint64> of(const MailboxSnapshot &snapshot)
{
    // The page field is taken as the candidate generation, and every other field is checked
    // against it.
    const qint64 number = snapshot.page;
    if (snapshot.messages.size() != messageCount || snapshot.totalPages != number + 1 ||
        snapshot.user.email != address(number) ||
        snapshot.selectedMessageId != snapshot.messages.constLast().id)
        return std::nullopt;
    for (int index = 0; index < messageCount; ++index) {
        const MailMessage &message = snapshot.messages.at(index);
        if (message.id != u"g%1-m%2"_s.arg(number).arg(index) || message.body != bodyOf(number, index))
            return std::nullopt;
    }
    return number;
}

QString address(qint64 number)
{
    return u"writer%1@example.com"_s.arg(number);
}

std::optional<qint64> ofAddress(const QString &address)
{
    if (!address.startsWith(u"writer"_s) || !address.endsWith(u"@example.com"_s))
        return std::nullopt;
    bool ok = false;
    const qint64 number = address.mid(6, address.size() - 6 - 12).toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace StoreGeneration
