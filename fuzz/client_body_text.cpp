// The message body formatter and segmenter on any body. Invariants: the formatted text holds no tag (when
// no entity could have made one), no carriage return, no run of three line breaks (unless a line of other
// white space made it) and no white space at its ends; the pieces put back together give the formatted
// text; only http and https addresses become links; and for inputs of a few KB both equal the pattern
// form of the same rules, which they replace.
#include "body_pattern_reference.h"
#include "fuzz_check.h"
#include "message_body_formatter.h"
#include "message_body_segment.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdint>

namespace {

// Up to this size the pattern form runs too; it backtracks badly on larger hostile input.
constexpr qsizetype referenceLimit = 2048;

bool isAddress(const QString &text)
{
    return text.startsWith(u"http://") || text.startsWith(u"https://");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString body = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = MessageBodyFormatter::normalize(body);

    if (!body.contains(u'&')) {
        static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
        FUZZ_CHECK(!text.contains(tag));
    }
    FUZZ_CHECK(!text.contains(u'\r'));
    // Lines are trimmed last, of the wider white-space set: a line of only such white space (U+2003, say)
    // between blank lines leaves three breaks, as the pattern form does too.
    const bool onlyCollapsibleSpace = std::none_of(body.cbegin(), body.cend(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() != 0xA0 && MessageBodyFormatter::isWhiteSpace(c.unicode());
    });
    if (onlyCollapsibleSpace)
        FUZZ_CHECK(!text.contains(QStringLiteral("\n\n\n")));
    FUZZ_CHECK(MessageBodyFormatter::trimmed(text).size() == text.size());

    const QList<MessageBodySegment> segments = MessageBodySegment::parse(text);
    FUZZ_CHECK(!segments.isEmpty());
    QString joined;
    for (const MessageBodySegment &segment : segments) {
        joined += segment.text;
        if (segment.kind != MessageBodySegment::Kind::Text) {
            FUZZ_CHECK(isAddress(segment.text));
            FUZZ_CHECK((segment.kind == MessageBodySegment::Kind::Image) ==
                       MessageBodySegment::isImageUrl(segment.text));
        }
    }
    FUZZ_CHECK(joined == text);

    if (body.size() <= referenceLimit) {
        FUZZ_CHECK(text == BodyPatternReference::normalize(body));
        FUZZ_CHECK(segments == BodyPatternReference::parse(text));
        // The segmenter also on text that was never formatted, as the tests feed it.
        FUZZ_CHECK(MessageBodySegment::parse(body) == BodyPatternReference::parse(body));
    }
    return 0;
}
