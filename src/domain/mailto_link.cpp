#include "mailto_link.h"

#include <QByteArray>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// RFC 3986 percent-decoding as UTF-8. Unlike form encoding, "+" stays a plus (RFC 6068 section 5).
std::optional<QString> percentDecoded(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype percent = text.indexOf(u'%', from);
        // Literal runs are converted whole, so that a surrogate pair is never cut.
        bytes.append(text.mid(from, percent < 0 ? -1 : percent - from).toUtf8());
        if (percent < 0)
            break;
        if (percent + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[percent + 1]);
        const int low = hexValue(text[percent + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        from = percent + 3;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// local@domain without white space, control characters or the characters that separate or quote
// addresses; a quoted local part is not taken.
bool isPlausibleAddress(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || isControl(c) || u"<>()[],;:\"\\"_s.contains(c))
            return false;
    }
    const QStringView domain = QStringView(address).mid(at + 1);
    return !domain.startsWith(u'.') && !domain.endsWith(u'.') && !domain.contains(u".."_s);
}

// A line break or other control character in the subject could start a second header line wherever
// the subject ends up: each run of them becomes one space.
QString singleLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    bool inBreak = false;
    for (const QChar c : text) {
        if (isControl(c)) {
            if (!inBreak)
                line.append(u' ');
            inBreak = true;
            continue;
        }
        inBreak = false;
        line.append(c);
    }
    return line.trimmed();
}

// CRLF (the form RFC 6068 asks for) and lone CR become "\n"; other control characters but the tab go.
QString bodyText(const QString &text)
{
    QString body = text;
    body.replace(u"\r\n"_s, u"\n"_s);
    body.replace(u'\r', u'\n');
    body.removeIf([](QChar c) { return isControl(c) && c != u'\n' && c != u'\t'; });
    return body;
}

// Adds each address of a comma-separated list; false when one is not an address.
bool addRecipients(QStringView list, QStringList &recipients)
{
    for (const QStringView part : list.split(u',')) {
        const std::optional<QString> decoded = percentDecoded(part);
        if (!decoded)
            return false;
        // A decoded comma separates addresses too: "to=a%40x%2Cb%40y" names two.
        for (const QString &entry : decoded->split(u',')) {
            const QString address = entry.trimmed();
            if (address.isEmpty())
                continue;
            if (!isPlausibleAddress(address))
                return false;
            if (!recipients.contains(address, Qt::CaseInsensitive))
                recipients.append(address);
        }
    }
    return true;
}

} // namespace

QString MailtoLink::recipientLine() const
{
    return recipients.join(u", "_s);
}

std::optional<MailtoLink> MailtoLink::parse(QStringView text)
{
    constexpr QStringView scheme = u"mailto:";
    if (text.size() > maxLength || !text.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView rest = text.mid(scheme.size());
    const qsizetype question = rest.indexOf(u'?');
    const QStringView path = question < 0 ? rest : rest.first(question);
    const QStringView query = question < 0 ? QStringView() : rest.mid(question + 1);

    MailtoLink link;
    if (!addRecipients(path, link.recipients))
        return std::nullopt;
    std::optional<QString> subject;
    std::optional<QString> body;
    for (const QStringView field : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = field.indexOf(u'=');
        if (equals < 0)
            continue;
        const std::optional<QString> name = percentDecoded(field.first(equals));
        if (!name)
            return std::nullopt;
        const QStringView value = field.mid(equals + 1);
        const QString key = name->toLower();
        if (key == u"to"_s) {
            if (!addRecipients(value, link.recipients))
                return std::nullopt;
            continue;
        }
        // Every other value is decoded too: a malformed one makes the whole link garbage.
        std::optional<QString> decoded = percentDecoded(value);
        if (!decoded)
            return std::nullopt;
        // The first of a repeated field counts.
        if (key == u"subject"_s && !subject)
            subject = singleLine(*decoded);
        else if (key == u"body"_s && !body)
            body = bodyText(*decoded);
    }
    link.subject = subject.value_or(QString());
    link.body = body.value_or(QString());
    return link;
}
