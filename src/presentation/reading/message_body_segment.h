#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace MessageBodySegmentKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(SegmentKind)
// What one row of a shown body is: plain text, a web address, or the address of a picture.
enum class Kind
{
    Text,
    Link,
    Image
};
Q_ENUM_NS(Kind)
} // namespace MessageBodySegmentKinds

// One piece of a normalised body: a run of text, or a cleaned http(s) address.
struct MessageBodySegment
{
    using Kind = MessageBodySegmentKinds::Kind;

    Kind kind = Kind::Text;
    QString text{};

    bool operator==(const MessageBodySegment &) const = default;

    // Cuts a normalised body into text, link and image pieces, in order. Only lower-case "http://" and
    // "https://" addresses are found; trailing . , ; : ! ? are cut from an address into a text piece of
    // their own. Never empty: an empty text gives one empty text piece. One pass over the text.
    static QList<MessageBodySegment> parse(const QString &text);

    // True when the address's path (or, if it does not parse, the whole address) ends, in lower case,
    // in .png, .jpg, .jpeg, .gif or .webp.
    static bool isImageUrl(const QString &address);

    // The length of the address that starts at `at`, or 0 when none starts there.
    static qsizetype addressLengthAt(QStringView text, qsizetype at);
};
