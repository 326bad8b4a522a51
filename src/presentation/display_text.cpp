/*
 * Strips Unicode direction-control characters from display text and builds sender labels that
 * expose a spoofed address. withoutDirectionControls first scans the text and returns it unchanged
 * when nothing matches; otherwise it copies only the other characters. senderLabel cleans and
 * trims the name, then appends the real address whenever any address-shaped token in the name
 * differs from the trimmed sender address, ignoring case.
 */
#include "display_text.h"

#include <QRegularExpression>

namespace DisplayText {

namespace {

bool isDirectionControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

} // namespace

bool hasDirectionControls(const QString &text)
{
    for (const QChar c : text) {
        if (isDirectionControl(c.unicode()))
            return true;
    }
    return false;
}

QString withoutDirectionControls(const QString &text)
{
    if (!hasDirectionControls(text))
        return text;
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (!isDirectionControl(c.unicode()))
            clean.append(c);
    }
    return clean;
}

QString senderLabel(const QString &name, const QString &address)
{
    const QString shown = withoutDirectionControls(name).trimmed();
    if (shown.isEmpty())
        return shown;
    // Anything shaped like an address: the name claims to be (or to come from) that mailbox.
    static constexpr char pattern[] = R"re([^\s<>()"',;:@]+@[^\s<>()"',;:@]+)re";
    static const QRegularExpression addressLike(QString::fromLatin1(pattern));
    QRegularExpressionMatchIterator found = addressLike.globalMatch(shown);
    while (found.hasNext()) {
        // A single mismatch is enough: the name "a@x b@y" sent from a@x still gets " <a@x>"
        // appended, because of b@y.
        if (found.next().captured().compare(address.trimmed(), Qt::CaseInsensitive) != 0)
            return shown + QStringLiteral(" <") + address + u'>';
    }
    return shown;
}

} // namespace DisplayText
