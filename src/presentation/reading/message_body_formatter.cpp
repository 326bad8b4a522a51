#include "message_body_formatter.h"

#include <array>

namespace {

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Output of a step that never makes the text longer: written straight into a buffer of the input's
// size, which is cut to length at the end.
class ShrinkingWriter
{
public:
    explicit ShrinkingWriter(qsizetype capacity)
        : m_text(capacity, Qt::Uninitialized)
        , m_cursor(reinterpret_cast<char16_t *>(m_text.data()))
    {}

    void append(QChar c) { *m_cursor++ = c.unicode(); }
    void append(QStringView part)
    {
        std::copy(part.utf16(), part.utf16() + part.size(), m_cursor);
        m_cursor += part.size();
    }
    // Copies `text` from `from` up to the next `c` (or its end), which it returns (or the size).
    qsizetype appendUntil(QStringView text, qsizetype from, char16_t c)
    {
        // A near one (a run of '<' in hostile input) is found without the call.
        constexpr qsizetype nearby = 16;
        const qsizetype nearEnd = qMin(text.size(), from + nearby);
        qsizetype end = from;
        while (end < nearEnd && text[end] != c)
            ++end;
        if (end == nearEnd && end < text.size()) {
            const qsizetype found = text.indexOf(QChar(c), end);
            end = found < 0 ? text.size() : found;
        }
        append(text.sliced(from, end - from));
        return end;
    }
    qsizetype size() const { return m_cursor - reinterpret_cast<const char16_t *>(m_text.constData()); }

    QString finish()
    {
        m_text.truncate(size());
        return std::move(m_text);
    }

private:
    QString m_text;
    char16_t *m_cursor;
};

// Position of the first '>' at or after a position. Positions asked for never decrease, so the
// search as a whole passes over the text once.
class NextClosingBracket
{
public:
    explicit NextClosingBracket(QStringView text)
        : m_text(text)
    {}

    qsizetype from(qsizetype position)
    {
        if (m_found != NotSearched && (m_found == None || m_found >= position))
            return m_found;
        const qsizetype start = qMax(position, m_searchedTo);
        const qsizetype at = m_text.indexOf(u'>', start);
        m_found = at < 0 ? None : at;
        m_searchedTo = at < 0 ? m_text.size() : at;
        return m_found;
    }

    static constexpr qsizetype None = -1;

private:
    static constexpr qsizetype NotSearched = -2;
    QStringView m_text;
    qsizetype m_found = NotSearched;
    qsizetype m_searchedTo = 0;
};

// Length of the block element name starting at `at` (lower-case compare), or 0 when none starts there.
// Only a prefix is needed: the pattern has no word boundary after the name. The names are p, div,
// section, article, header, footer, table, tr, td, th, ul, ol, li, blockquote, pre and h1 to h6, in
// that order of preference ("p" before "pre").
qsizetype blockNameLength(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    const auto startsWith = [&](std::u16string_view name) {
        if (at + qsizetype(name.size()) > text.size())
            return false;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (asciiLower(text[at + qsizetype(i)].unicode()) != name[i])
                return false;
        }
        return true;
    };
    const auto firstOf = [&](std::initializer_list<std::u16string_view> names) {
        for (const auto name : names) {
            if (startsWith(name))
                return qsizetype(name.size());
        }
        return qsizetype(0);
    };
    switch (asciiLower(text[at].unicode())) {
    case u'p':
        return 1;
    case u'd':
        return firstOf({u"div"});
    case u's':
        return firstOf({u"section"});
    case u'a':
        return firstOf({u"article"});
    case u'f':
        return firstOf({u"footer"});
    case u't':
        return firstOf({u"table", u"tr", u"td", u"th"});
    case u'u':
        return firstOf({u"ul"});
    case u'o':
        return firstOf({u"ol"});
    case u'l':
        return firstOf({u"li"});
    case u'b':
        return firstOf({u"blockquote"});
    case u'h':
        if (const qsizetype length = firstOf({u"header"}))
            return length;
        return (at + 1 < text.size() && text[at + 1] >= u'1' && text[at + 1] <= u'6') ? 2 : 0;
    default:
        return 0;
    }
}

} // namespace

bool MessageBodyFormatter::isWhiteSpace(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c < 0x85)
        return false;
    switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QStringView MessageBodyFormatter::trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

QString MessageBodyFormatter::unifyLineEnds(QStringView text)
{
    ShrinkingWriter out(text.size());
    qsizetype i = out.appendUntil(text, 0, u'\r');
    while (i < text.size()) {
        out.append(u'\n');
        i += (i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        i = out.appendUntil(text, i, u'\r');
    }
    return out.finish();
}

QString MessageBodyFormatter::replaceLineBreakTags(QStringView text)
{
    ShrinkingWriter out(text.size());
    qsizetype i = out.appendUntil(text, 0, u'<');
    while (i < text.size()) {
        if (i + 2 < text.size() && asciiLower(text[i + 1].unicode()) == u'b' &&
            asciiLower(text[i + 2].unicode()) == u'r') {
            qsizetype j = i + 3;
            while (j < text.size() && isWhiteSpace(text[j].unicode()))
                ++j;
            if (j < text.size() && text[j] == u'/')
                ++j;
            if (j < text.size() && text[j] == u'>') {
                out.append(u'\n');
                i = out.appendUntil(text, j + 1, u'<');
                continue;
            }
        }
        out.append(text[i]);
        i = out.appendUntil(text, i + 1, u'<');
    }
    return out.finish();
}

QString MessageBodyFormatter::replaceBlockTags(QStringView text)
{
    ShrinkingWriter out(text.size());
    NextClosingBracket closing(text);
    qsizetype i = out.appendUntil(text, 0, u'<');
    while (i < text.size()) {
        qsizetype nameAt = i + 1;
        if (nameAt < text.size() && text[nameAt] == u'/')
            ++nameAt;
        const qsizetype nameLength = blockNameLength(text, nameAt);
        if (nameLength > 0) {
            const qsizetype end = closing.from(nameAt + nameLength);
            if (end == NextClosingBracket::None) {
                // No '>' anywhere further on: no tag can match from here to the end.
                out.append(text.sliced(i));
                return out.finish();
            }
            out.append(u'\n');
            i = out.appendUntil(text, end + 1, u'<');
            continue;
        }
        out.append(text[i]);
        i = out.appendUntil(text, i + 1, u'<');
    }
    return out.finish();
}

QString MessageBodyFormatter::replaceOtherTags(QStringView text)
{
    ShrinkingWriter out(text.size());
    NextClosingBracket closing(text);
    qsizetype i = out.appendUntil(text, 0, u'<');
    while (i < text.size()) {
        if (i + 1 < text.size() && text[i + 1] != u'>') {
            const qsizetype end = closing.from(i + 1);
            if (end == NextClosingBracket::None) {
                out.append(text.sliced(i));
                return out.finish();
            }
            out.append(u' ');
            i = out.appendUntil(text, end + 1, u'<');
            continue;
        }
        out.append(text[i]);
        i = out.appendUntil(text, i + 1, u'<');
    }
    return out.finish();
}

QString MessageBodyFormatter::decodeEntities(const QString &text)
{
    // One pass that gives what seven passes in this order give ("&amp;lt;" becomes "<"): no
    // replacement makes a new '&' but "&amp;", and what follows that one can complete only an entity
    // after "&amp;" in the order, as the passes before it are done.
    struct Entity
    {
        QStringView name;
        char16_t replacement;
    };
    static constexpr std::array<Entity, 2> beforeAmpersand{{{u"&nbsp;", u' '}, {u"&#160;", u' '}}};
    static constexpr std::array<Entity, 4> afterAmpersand{
        {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&#39;", u'\''}}};
    static constexpr QStringView ampersand = u"&amp;";

    const QStringView view(text);
    if (!view.contains(u'&'))
        return text;
    // The length of the entity at `at` among `table`, 0 when none; `skip` leading characters of each
    // name are taken as matched.
    const auto match = [&view](const auto &table, qsizetype at, qsizetype skip, char16_t *replacement) {
        for (const Entity &entity : table) {
            const QStringView rest = entity.name.sliced(skip);
            if (view.sliced(at).startsWith(rest)) {
                *replacement = entity.replacement;
                return rest.size();
            }
        }
        return qsizetype(0);
    };
    ShrinkingWriter out(view.size());
    qsizetype i = out.appendUntil(view, 0, u'&');
    while (i < view.size()) {
        char16_t replacement = 0;
        qsizetype length = match(beforeAmpersand, i, 0, &replacement);
        if (length == 0)
            length = match(afterAmpersand, i, 0, &replacement);
        if (length == 0 && view.sliced(i).startsWith(ampersand)) {
            // The '&' it makes starts the rest again, for the entities after it only.
            const qsizetype rest = match(afterAmpersand, i + ampersand.size(), 1, &replacement);
            length = ampersand.size() + rest;
            if (rest == 0)
                replacement = u'&';
        }
        if (length == 0) {
            replacement = u'&';
            length = 1;
        }
        out.append(QChar(replacement));
        i = out.appendUntil(view, i + length, u'&');
    }
    return out.finish();
}

QString MessageBodyFormatter::replaceSpecialSpaces(const QString &text)
{
    // Rare in mail: two quick searches spare the copy.
    if (!text.contains(QChar(0x00A0)) && !text.contains(QChar(0x200B)))
        return text;
    ShrinkingWriter out(text.size());
    for (const QChar c : text) {
        if (c == QChar(0x00A0))
            out.append(u' ');
        else if (c != QChar(0x200B))
            out.append(c);
    }
    return out.finish();
}

QString MessageBodyFormatter::tidySpaces(QStringView text)
{
    const auto isRunCharacter = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\f' || c == QChar(0x0B);
    };
    ShrinkingWriter out(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (isRunCharacter(c)) {
            qsizetype end = i;
            while (end < text.size() && isRunCharacter(text[end]))
                ++end;
            // The space a run becomes goes when a line break follows it.
            if (end == text.size() || text[end] != u'\n')
                out.append(u' ');
            i = end;
        } else if (c == u'\n') {
            // Line breaks with only runs between them: the runs go, and three or more breaks become two.
            qsizetype breaks = 0;
            qsizetype end = i;
            while (end < text.size() && (text[end] == u'\n' || isRunCharacter(text[end]))) {
                if (text[end] == u'\n')
                    ++breaks;
                ++end;
            }
            out.append(breaks >= 2 ? QStringView(u"\n\n") : QStringView(u"\n"));
            i = end;
        } else {
            out.append(c);
            ++i;
        }
    }
    return out.finish();
}

QString MessageBodyFormatter::trimLines(QStringView text)
{
    ShrinkingWriter out(text.size());
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(u'\n', start);
        const QStringView line = text.sliced(start, (end < 0 ? text.size() : end) - start);
        out.append(trimmed(line));
        if (end < 0)
            break;
        out.append(u'\n');
        start = end + 1;
    }
    const QString lines = out.finish();
    const QStringView whole = trimmed(lines);
    if (whole.size() == lines.size())
        return lines;
    return whole.toString();
}

QString MessageBodyFormatter::normalize(const QString &text)
{
    if (trimmed(text).isEmpty())
        return {};
    QString out = unifyLineEnds(text);
    out = replaceLineBreakTags(out);
    out = replaceBlockTags(out);
    out = replaceOtherTags(out);
    out = decodeEntities(out);
    out = replaceSpecialSpaces(out);
    out = tidySpaces(out);
    return trimLines(out);
}
