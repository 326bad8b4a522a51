#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The rules of the two stored address lists (remembered accounts, recent recipients), in one place for
// every preferences store. A list is stored as a JSON array text, newest first.
namespace AddressList {

inline constexpr qsizetype rememberedAccountsLimit = 8;
inline constexpr qsizetype recentRecipientsLimit = 12;

// Trimmed and in lower case; none when the result is empty or has no at sign.
std::optional<QString> normalise(const QString &address);

// The usable addresses of a stored list text, normalised, in stored order. Text that is absent, not
// JSON or not an array gives an empty list; elements that are not texts or not addresses are skipped.
QStringList read(const QString &storedText);

// The recent recipients of a stored list text: read() without later duplicates, at most 12.
QStringList readRecentRecipients(const QString &storedText);

// `address` (already normalised) first, then every element of `current` that differs from it, cut to
// `limit` elements.
QStringList withFirst(const QString &address, const QStringList &current, qsizetype limit);

// The compact JSON array text of `addresses`.
QString write(const QStringList &addresses);

} // namespace AddressList
