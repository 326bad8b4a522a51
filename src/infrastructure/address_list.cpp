/*
 * Reads, cleans, reorders and writes the two stored address lists, each kept as JSON array text.
 * read decodes the text and passes each string element through normalise. readRecentRecipients
 * adds duplicate removal and the recipients limit on top of read. withFirst moves one address to
 * the front and cuts the list, and write turns the result back into compact JSON text. No state is
 * shared: every function works only on its arguments.
 */
#include "address_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace Qt::StringLiterals;

namespace AddressList {

std::optional<QString> normalise(const QString &address)
{
    // Trimming happens before the empty check, so a text of only spaces is rejected, and " X@Y "
    // becomes "x@y".
    QString normalised = address.trimmed().toLower();
    if (normalised.isEmpty() || !normalised.contains(u'@'))
        return std::nullopt;
    return normalised;
}

QStringList read(const QString &storedText)
{
    if (storedText.isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(storedText.toUtf8());
    if (!document.isArray())
        return {};
    QStringList addresses;
    for (const QJsonValue &element : document.array()) {
        if (!element.isString())
            continue;
        if (std::optional<QString> address = normalise(element.toString()))
            addresses.append(std::move(*address));
    }
    return addresses;
}

QStringList readRecentRecipients(const QString &storedText)
{
    QStringList recipients;
    QSet<QString> seen;
    for (const QString &address : read(storedText)) {
        // The limit is tested before the duplicate check, so the loop stops once 12 distinct
        // addresses are kept and ignores the rest of the stored list.
        if (recipients.size() == recentRecipientsLimit)
            break;
        if (seen.contains(address))
            continue;
        seen.insert(address);
        recipients.append(address);
    }
    return recipients;
}

QStringList withFirst(const QString &address, const QStringList &current, qsizetype limit)
{
    QStringList result{address};
    for (const QString &element : current) {
        // The loop breaks before a duplicate is considered, so the result never exceeds the limit.
        // Example: address "b", current [a, b, c] and limit 2 gives [b, a].
        if (result.size() >= limit)
            break;
        if (element != address)
            result.append(element);
    }
    // With a limit of 0 the loop breaks at once while result still holds the address, and mid(0,
    // 0) then cuts it to an empty list.
    return result.mid(0, limit);
}

QString write(const QStringList &addresses)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(addresses)).toJson(QJsonDocument::Compact));
}

} // namespace AddressList
