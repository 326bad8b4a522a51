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
// Only a prefix is needed: the pattern has no word boundary after the name.
qsizetype blockNameLength(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    switch (asciiLower(text[at].unicode())) {
    case u'a':
    case u'b':
    case u'd':
    case u'f':
    case u'h':
    case u'l':
    case u'o':
    case u'p':
    case u's':
    case u't':
    case u'u':
        break;
    default:
        return 0;
    }
    static constexpr std::array<std::u16string_view, 15> names{
        u"p",  u"div", u"section", u"article", u"header", u"footer",     u"table", u"tr",
        u"td", u"th",  u"ul",      u"ol",      u"li",     u"blockquote", u"pre"};
    const auto startsWith = [&](std::u16string_view name) {
        if (at + qsizetype(name.size()) > text.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (asciiLower(text[at + qsizetype(i)].unicode()) != name[i])
                return false;
        }
        return true;
    };
    for (const auto name : names) {
        if (startsWith(name))
            return qsizetype(name.size());
    }
    if (at + 1 < text.size() && asciiLower(text[at].unicode()) == u'h' && text[at + 1] >= u'1' &&
        text[at + 1] <= u'6')
        return 2;
    return 0;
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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out.append(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out.finish();
}

QString MessageBodyFormatter::replaceLineBreakTags(QStringView text)
{
    ShrinkingWriter out(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'<' && i + 2 < text.size() && asciiLower(text[i + 1].unicode()) == u'b' &&
            asciiLower(text[i + 2].unicode()) == u'r') {
            qsizetype j = i + 3;
            while (j < text.size() && isWhiteSpace(text[j].unicode()))
                ++j;
            if (j < text.size() && text[j] == u'/')
                ++j;
            if (j < text.size() && text[j] == u'>') {
                out.append(u'\n');
                i = j + 1;
                continue;
            }
        }
        out.append(text[i]);
        ++i;
    }
    return out.finish();
}

QString MessageBodyFormatter::replaceBlockTags(QStringView text)
{
    ShrinkingWriter out(text.size());
    NextClosingBracket closing(text);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'<') {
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
                i = end + 1;
                continue;
            }
        }
        out.append(text[i]);
        ++i;
    }
    return out.finish();
}

QString MessageBodyFormatter::replaceOtherTags(QStringView text)
{
    ShrinkingWriter out(text.size());
    NextClosingBracket closing(text);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'<' && i + 1 < text.size() && text[i + 1] != u'>') {
            const qsizetype end = closing.from(i + 1);
            if (end == NextClosingBracket::None) {
                out.append(text.sliced(i));
                return out.finish();
            }
            out.append(u' ');
            i = end + 1;
            continue;
        }
        out.append(text[i]);
        ++i;
    }
    return out.finish();
}

QString MessageBodyFormatter::decodeEntities(const QString &text)
{
    // Each entity is its own pass, in this order, so that "&amp;lt;" becomes "<".
    static constexpr std::array<std::pair<std::u16string_view, char16_t>, 7> entities{{
        {u"&nbsp;", u' '},
        {u"&#160;", u' '},
        {u"&amp;", u'&'},
        {u"&lt;", u'<'},
        {u"&gt;", u'>'},
        {u"&quot;", u'"'},
        {u"&#39;", u'\''},
    }};
    QString out = text;
    for (const auto &[entity, replacement] : entities) {
        const QStringView view(out);
        const QStringView name(entity.data(), qsizetype(entity.size()));
        qsizetype found = view.indexOf(name);
        if (found < 0)
            continue;
        ShrinkingWriter next(view.size());
        qsizetype from = 0;
        while (found >= 0) {
            next.append(view.sliced(from, found - from));
            next.append(QChar(replacement));
            from = found + name.size();
            found = view.indexOf(name, from);
        }
        next.append(view.sliced(from));
        out = next.finish();
    }
    return out;
}

QString MessageBodyFormatter::replaceSpecialSpaces(QStringView text)
{
    ShrinkingWriter out(text.size());
    for (const QChar c : text) {
        if (c == QChar(0x00A0))
            out.append(u' ');
        else if (c != QChar(0x200B))
            out.append(c);
    }
    return out.finish();
}

QString MessageBodyFormatter::collapseSpaces(QStringView text)
{
    const auto isRunCharacter = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\f' || c == QChar(0x0B);
    };
    ShrinkingWriter out(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (isRunCharacter(text[i])) {
            while (i < text.size() && isRunCharacter(text[i]))
                ++i;
            out.append(u' ');
        } else {
            out.append(text[i]);
            ++i;
        }
    }
    return out.finish();
}

QString MessageBodyFormatter::tidyLineEdges(QStringView text)
{
    ShrinkingWriter out(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype j = i;
        while (j < text.size() && text[j] == u' ')
            ++j;
        if (j < text.size() && text[j] == u'\n') {
            ++j;
            while (j < text.size() && text[j] == u' ')
                ++j;
            out.append(u'\n');
            i = j;
        } else if (j > i) {
            out.append(text.sliced(i, j - i));
            i = j;
        } else {
            out.append(text[i]);
            ++i;
        }
    }
    return out.finish();
}

QString MessageBodyFormatter::limitBlankLines(QStringView text)
{
    ShrinkingWriter out(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'\n') {
            qsizetype j = i;
            while (j < text.size() && text[j] == u'\n')
                ++j;
            const qsizetype run = j - i;
            out.append(run >= 3 ? QStringView(u"\n\n") : text.sliced(i, run));
            i = j;
        } else {
            out.append(text[i]);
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
    out = collapseSpaces(out);
    out = tidyLineEdges(out);
    out = limitBlankLines(out);
    return trimLines(out);
}
