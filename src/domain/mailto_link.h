#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// What a mailto: address (RFC 6068) asks the composer to start with. The composer holds one recipient
// line, a subject and a body: "cc", "bcc" and every other header field are dropped, since a line of "To"
// addresses cannot say who is copied, and a blind copy put there would show its address to everyone.
struct MailtoLink
{
    // Longer arguments are refused: no browser hands over more, and the single-instance channel carries
    // the argument whole.
    static constexpr qsizetype maxLength = 32 * 1024;

    // The addresses of the path and of every "to" field, in order, each once (compared without case).
    QStringList recipients;
    QString subject;
    // Line breaks as "\n".
    QString body;

    // The recipients as the composer's "To" line.
    QString recipientLine() const;

    // The link `text` describes, percent-decoded as UTF-8 with "+" kept as a plus. None for any other
    // scheme (javascript:, file:, http:), a malformed escape or UTF-8 sequence, an address that is not
    // local@domain, or a text longer than maxLength.
    static std::optional<MailtoLink> parse(QStringView text);

    bool operator==(const MailtoLink &) const = default;
};
