/*
 * Holds the mail-body rules as regular expressions, as a reference that the faster scanners are
 * compared against. normalize() rewrites raw text or HTML in a fixed order. It first turns line
 * endings, break tags and block tags into newlines and other tags into a space. It then decodes
 * entities, handles no-break and zero-width spaces, collapses space runs and drops spaces around
 * newlines. Finally it cuts three or more newlines to two and trims each line. parse() then splits
 * text into text, link and image segments around each URL match. Each pattern is a function-local
 * static, built once on first use.
 */
#pragma once

// The body rules written as the regular expressions they were first stated in. The linear scanners of
// MessageBodyFormatter and MessageBodySegment must give exactly the same results; the tests compare
// both on tables and random inputs. Slow on hostile input, which is why it lives only here.

#include "message_body_segment.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace BodyPatternReference {

// "\s" of the body patterns is the Unicode white-space set, spelt out: PCRE2's own \s is ASCII only
// without UCP, and UCP would add other characters.
inline QString whiteSpaceSet()
{
    return QStringLiteral(
        "\\x{09}-\\x{0D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
        "\\x{205F}\\x{3000}\\x{FEFF}");
}

// Matches break tags in any case, with whitespace and an optional slash before the bracket. A
// break tag with attributes does not match here and is left for htmlTag to turn into a space.
inline const QRegularExpression &lineBreakTag()
{
    static const QRegularExpression pattern(QStringLiteral("<br[") + whiteSpaceSet() +
                                                QStringLiteral("]*/?>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Tag names match by prefix because [^>]* may follow directly, so a <thead> tag counts as a block
// tag just as <th> does. The scanners have to keep this rule.
inline const QRegularExpression &blockTag()
{
    static const QRegularExpression pattern(
        QStringLiteral("</?(?:p|div|section|article|header|footer|table|tr|td|th|ul|ol|li|blockquote|pre|"
                       "h[1-6])[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

inline const QRegularExpression &htmlTag()
{
    static const QRegularExpression pattern(QStringLiteral("<[^>]+>"));
    return pattern;
}

// Only space, tab, form feed and vertical tab collapse. Newlines stay for the line rules, and
// literal no-break spaces have already become plain spaces before this runs.
inline const QRegularExpression &consecutiveSpaces()
{
    // \v in PCRE2 is every vertical space; the vertical tab alone is \x0B.
    static const QRegularExpression pattern(QStringLiteral("[ \\t\\f\\x0B]+"));
    return pattern;
}

inline const QRegularExpression &spaceAroundNewlines()
{
    // Removes only plain spaces, so it must run after consecutiveSpaces has turned tabs into
    // spaces. For example, "a \t\n b" becomes "a \n b" and then "a\nb".
    static const QRegularExpression pattern(QStringLiteral(" *\\n *"));
    return pattern;
}

inline const QRegularExpression &threeOrMoreLineBreaks()
{
    // Caps blank lines at one: "a\n\n\n\nb" becomes "a\n\nb".
    static const QRegularExpression pattern(QStringLiteral("\\n{3,}"));
    return pattern;
}

inline const QRegularExpression &url()
{
    // A match starts at a lower-case http or https scheme and runs to the first whitespace, angle
    // bracket or quote.
    static const QRegularExpression pattern(QStringLiteral("https?:\\/\\/[^") + whiteSpaceSet() +
                                            QStringLiteral("<>\"']+"));
    return pattern;
}

inline QString trim(const QString &text)
{
    // \A and \z anchor to the whole string, so only the leading and trailing runs of the set go
    // and inner runs stay.
    static const QRegularExpression edges(QStringLiteral("\\A[") + whiteSpaceSet() + QStringLiteral("]+|[") +
                                          whiteSpaceSet() + QStringLiteral("]+\\z"));
    return QString(text).remove(edges);
}

inline QString decodeEntities(QString text)
{
    // Each replace runs over the result of the one before, with &amp; handled before &lt;. So
    // "&amp;lt;" ends as "<", and the scanners have to match this order.
    return text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&#160;"), QStringLiteral(" "))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"));
}

inline QString trimLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = trim(line);
    return trim(lines.join(u'\n'));
}

inline QString normalize(QString text)
{
    // Text that is empty or only whitespace returns an empty string before any rewriting.
    if (trim(text).isEmpty())
        return {};
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    text.replace(lineBreakTag(), QStringLiteral("\n"));
    text.replace(blockTag(), QStringLiteral("\n"));
    // Runs only after break and block tags are gone, so any other tag becomes a space rather than
    // vanishing, and the words on either side stay apart.
    text.replace(htmlTag(), QStringLiteral(" "));
    text = decodeEntities(text);
    // Literal no-break characters become plain spaces so the next step can collapse them.
    // Zero-width spaces are removed outright.
    text.replace(QChar(0x00A0), u' ').remove(QChar(0x200B));
    text.replace(consecutiveSpaces(), QStringLiteral(" "));
    text.replace(spaceAroundNewlines(), QStringLiteral("\n"));
    text.replace(threeOrMoreLineBreaks(), QStringLiteral("\n\n"));
    return trimLines(text);
}

inline QList<MessageBodySegment> parse(const QString &text)
{
    using Kind = MessageBodySegment::Kind;
    QList<MessageBodySegment> segments;
    qsizetype position = 0;
    auto matches = url().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Text between the previous match's end and this match's start becomes one text segment.
        if (match.capturedStart() > position)
            segments.append({Kind::Text, text.sliced(position, match.capturedStart() - position)});
        const QString raw = match.captured();
        const QRegularExpression trailing(QStringLiteral("[.,;:!?]+$"));
        const QRegularExpressionMatch punctuation = trailing.match(raw);
        // Trailing sentence punctuation is split off the match: a URL ending in "login." gives the
        // address without the dot, followed by a text segment ".". The image-or-link choice is
        // made on the trimmed address.
        const QString address = punctuation.hasMatch() ? raw.left(punctuation.capturedStart()) : raw;
        segments.append({MessageBodySegment::isImageUrl(address) ? Kind::Image : Kind::Link, address});
        if (punctuation.hasMatch())
            segments.append({Kind::Text, punctuation.captured()});
        position = match.capturedEnd();
    }
    if (position < text.size())
        segments.append({Kind::Text, text.sliced(position)});
    // Input with no URL and nothing appended, that is empty text, still gives one text segment,
    // never an empty list.
    if (segments.isEmpty())
        segments.append({Kind::Text, text});
    return segments;
}

} // namespace BodyPatternReference
