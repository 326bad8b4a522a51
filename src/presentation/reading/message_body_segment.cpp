/*
 * Finds http and https addresses in a normalised body and cuts the body into text, link and image
 * segments. parse walks the text once, jumping from one 'h' to the next; addressLengthAt measures
 * the address that starts at a candidate, and isImageUrl decides whether a found address becomes
 * an Image or a Link segment. Trailing punctuation is split off an address into a text segment of
 * its own, so a sentence ending in an address keeps its full stop as text.
 */
#include "message_body_segment.h"

#include "message_body_formatter.h"

#include <QUrl>
#include <algorithm>
#include <array>

namespace {

// An address runs until an angle bracket, a quote or white space; any other character, brackets
// and parentheses included, stays inside it.
bool isAddressCharacter(char16_t c)
{
    return c != u'<' && c != u'>' && c != u'"' && c != u'\'' && !MessageBodyFormatter::isWhiteSpace(c);
}

bool isTrailingPunctuation(QChar c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?';
}

} // namespace

qsizetype MessageBodySegment::addressLengthAt(QStringView text, qsizetype at)
{
    if (!text.sliced(at).startsWith(u"http"))
        return 0;
    qsizetype i = at + 4;
    if (i < text.size() && text[i] == u's')
        ++i;
    if (!text.sliced(i).startsWith(u"://"))
        return 0;
    i += 3;
    const qsizetype first = i;
    while (i < text.size() && isAddressCharacter(text[i].unicode()))
        ++i;
    return i > first ? i - at : 0;
}

QList<MessageBodySegment> MessageBodySegment::parse(const QString &text)
{
    QList<MessageBodySegment> segments;
    const QStringView view(text);
    // position is the start of text not yet emitted; i is the scan point, always at or after
    // position.
    qsizetype position = 0;
    qsizetype i = 0;
    while (i < view.size()) {
        // Every address starts with "http"; skip to the next 'h' at once.
        if (view[i] != u'h') {
            const qsizetype next = view.indexOf(u'h', i + 1);
            if (next < 0)
                break;
            i = next;
        }
        const qsizetype length = addressLengthAt(view, i);
        // No address at this 'h': step past it so the jump above finds the next one.
        if (length == 0) {
            ++i;
            continue;
        }
        if (i > position)
            segments.append({Kind::Text, text.sliced(position, i - position)});
        qsizetype addressLength = length;
        while (isTrailingPunctuation(view[i + addressLength - 1]))
            --addressLength;
        const QString address = text.sliced(i, addressLength);
        segments.append({isImageUrl(address) ? Kind::Image : Kind::Link, address});
        if (addressLength < length)
            segments.append({Kind::Text, text.sliced(i + addressLength, length - addressLength)});
        // Jumps over the whole measured length, punctuation included, which was already emitted.
        i += length;
        position = i;
    }
    if (position < view.size())
        segments.append({Kind::Text, text.sliced(position)});
    // Only an empty text reaches here: it gives one empty text segment, so a view always has one
    // row.
    if (segments.isEmpty())
        segments.append({Kind::Text, text});
    return segments;
}

bool MessageBodySegment::isImageUrl(const QString &address)
{
    static constexpr std::array<QStringView, 5> suffixes{u".png", u".jpg", u".jpeg", u".gif", u".webp"};
    // The path is part of the address: without a suffix or an escape anywhere, it cannot end in one.
    // (Checked in place: most addresses in a long body are no pictures.)
    const QStringView view(address);
    const auto suffixAt = [&view](qsizetype dot) {
        return std::any_of(suffixes.begin(), suffixes.end(), [&](QStringView suffix) {
            return view.sliced(dot).startsWith(suffix, Qt::CaseInsensitive);
        });
    };
    bool anySuffix = false;
    // A cheap scan for any suffix after any dot, before the costlier QUrl parse.
    for (qsizetype dot = view.indexOf(u'.'); dot >= 0 && !anySuffix; dot = view.indexOf(u'.', dot + 1))
        anySuffix = suffixAt(dot);
    // An address with a '%' escape goes on to the full parse even without a plain suffix.
    if (!anySuffix && !view.contains(u'%'))
        return false;
    const QUrl url(address, QUrl::TolerantMode);
    const QString path = url.isValid() ? url.path(QUrl::FullyEncoded) : address;
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [&path](QStringView suffix) { return path.endsWith(suffix, Qt::CaseInsensitive); });
}
