#pragma once

#include <QString>
#include <QStringView>

// Turns a message body, which may hold HTML, into plain text: tags become line breaks or spaces, a fixed
// set of entities is decoded and white space is tidied. Nothing of the markup is ever interpreted.
//
// Every step is a single forward pass, so the cost grows linearly with the body even for hostile input
// such as a long run of "<" or "<p" without a closing ">".
class MessageBodyFormatter
{
public:
    static QString normalize(const QString &text);

    // The white-space set of the trimming steps and of "\s" in the body patterns: U+0009 to U+000D,
    // U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF.
    static bool isWhiteSpace(char16_t c);
    static QStringView trimmed(QStringView text);

    // The single steps, in order, exposed so that each can be compared with its pattern form.
    static QString unifyLineEnds(QStringView text);           // CR LF, then lone CR, to LF
    static QString replaceLineBreakTags(QStringView text);    // <br\s*/?> (any case) to LF
    static QString replaceBlockTags(QStringView text);        // </?(p|div|...|h[1-6])[^>]*> (any case) to LF
    static QString replaceOtherTags(QStringView text);        // <[^>]+> to a space
    static QString decodeEntities(const QString &text);       // the seven entities, in table order
    static QString replaceSpecialSpaces(const QString &text); // U+00A0 to a space, U+200B removed
    // Three patterns in one pass: [ \t\f\v]+ to one space, then " *\n *" to LF, then \n{3,} to two LF.
    static QString tidySpaces(QStringView text);
    static QString trimLines(QStringView text); // trim each line, then the whole
};
