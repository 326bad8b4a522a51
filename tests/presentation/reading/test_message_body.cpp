/*
 * Tests how message bodies are turned into plain text, into text, link and image segments, and
 * into rows of MessageBodyModel. Every normalize and parse case is run through both
 * MessageBodyFormatter/MessageBodySegment and BodyPatternReference, and the two must agree. They
 * are compared on the hand-written table rows, on 20000 seeded random bodies built from fixed
 * pieces, and on long repetitive bodies. The model tests drive setBody, show, allowImage and
 * forgetAllowedImages. QAbstractItemModelTester checks each model change, and QSignalSpy counts
 * resets and data changes.
 */
#include "body_pattern_reference.h"
#include "message_body_formatter.h"
#include "message_body_model.h"
#include "message_body_segment.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <array>

using namespace Qt::StringLiterals;
using Kind = MessageBodySegment::Kind;
using Segments = QList<MessageBodySegment>;

namespace {

// Short builders for expected segments; the braced pair fills the segment's kind first and its
// text second.
MessageBodySegment text(const QString &value)
{
    return {Kind::Text, value};
}
MessageBodySegment link(const QString &value)
{
    return {Kind::Link, value};
}
MessageBodySegment image(const QString &value)
{
    return {Kind::Image, value};
}

QString describe(const Segments &segments)
{
    QStringList parts;
    for (const MessageBodySegment &segment : segments) {
        const char *kind = segment.kind == Kind::Text   ? "text"
                           : segment.kind == Kind::Link ? "link"
                                                        : "image";
        parts.append(QString::fromLatin1(kind) + u'[' + segment.text + u']');
    }
    return parts.join(u' ');
}

// Pieces that make the rules meet: tag starts and ends, block names and their prefixes, entities,
// every kind of white space, address starts, picture suffixes and trailing punctuation.
const std::array<QString, 52> &pieces()
{
    // Built once on first call and shared by every later call; the 52 initializers fill the array
    // exactly.
    static const std::array<QString, 52> all{
        QStringLiteral("<"),      QStringLiteral(">"),        QStringLiteral("/"),
        QStringLiteral("p"),      QStringLiteral("P"),        QStringLiteral("br"),
        QStringLiteral("BR"),     QStringLiteral("bR"),       QStringLiteral("b"),
        QStringLiteral("div"),    QStringLiteral("h1"),       QStringLiteral("H6"),
        QStringLiteral("h7"),     QStringLiteral("th"),       QStringLiteral("li"),
        QStringLiteral("a"),      QStringLiteral("&"),        QStringLiteral("amp;"),
        QStringLiteral("lt;"),    QStringLiteral("&nbsp;"),   QStringLiteral("&#160;"),
        QStringLiteral("&quot;"), QStringLiteral("&#39;"),    QStringLiteral("&gt;"),
        QStringLiteral(" "),      QStringLiteral("  "),       QStringLiteral("\t"),
        QStringLiteral("\n"),     QStringLiteral("\r"),       QStringLiteral("\r\n"),
        QStringLiteral("\x0B"),   QStringLiteral("\f"),       QStringLiteral("\u00A0"),
        QStringLiteral("\u200B"), QStringLiteral("\u2028"),   QStringLiteral("\u3000"),
        QStringLiteral("\uFEFF"), QStringLiteral("\u0085"),   QStringLiteral("\u2007"),
        QStringLiteral("x"),      QStringLiteral("é"),        QStringLiteral("中"),
        QStringLiteral("http"),   QStringLiteral("https://"), QStringLiteral("http://"),
        QStringLiteral("a.png"),  QStringLiteral("?q=.gif"),  QStringLiteral("."),
        QStringLiteral("!"),      QStringLiteral("\""),       QStringLiteral("'"),
        QStringLiteral(":"),
    };
    return all;
}

QString randomBody(QRandomGenerator &random)
{
    // bounded(0, 40) yields 0 to 39 pieces, so empty bodies are among the inputs.
    const int count = random.bounded(0, 40);
    QString body;
    for (int i = 0; i < count; ++i)
        body += pieces()[random.bounded(int(pieces().size()))];
    return body;
}

} // namespace

// Each private slot runs as one test function, and a slot ending in _data supplies the rows for
// the slot of the same name.
class TestMessageBody : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizes_data();
    void normalizes();
    void whiteSpaceSet_data();
    void whiteSpaceSet();
    void segments_data();
    void segments();
    void recognisesPictureAddresses_data();
    void recognisesPictureAddresses();
    void matchesThePatternsOnRandomBodies();
    void matchesThePatternsOnHostileBodies_data();
    void matchesThePatternsOnHostileBodies();
    void modelListsTheSegmentsWithKeys();
    void modelKeepsAllowedPicturesPerMessage();
};

void TestMessageBody::normalizes_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two paragraphs") << u"<p>Hello</p><p>World</p>"_s << u"Hello\n\nWorld"_s;
    QTest::newRow("line breaks in any case") << u"one<br>two<BR />three"_s << u"one\ntwo\nthree"_s;
    QTest::newRow("line break with white space before the slash")
        << u"a<br \t/>b<br\u3000>c"_s << u"a\nb\nc"_s;
    QTest::newRow("inline tag is a space") << u"<b>bold</b>word"_s << u"bold word"_s;
    // Per this row, names that merely start with a block name, such as "link" (li) and "thead"
    // (th), still break the line like block tags.
    QTest::newRow("block name prefixes") << u"x<link rel=x>y</thead>z"_s << u"x\ny\nz"_s;
    QTest::newRow("block tag with attributes") << u"a<div class=\"c\" id=x>b"_s << u"a\nb"_s;
    QTest::newRow("style and script text stays")
        << u"<style>p{}</style><script>go()</script>"_s << u"p{} go()"_s;
    // Everything from the first < to the next > is one tag and becomes a space, and the spaces
    // around it collapse, so "1 < 2 and 3 > 2" ends as "1 2".
    QTest::newRow("text between < and > is lost") << u"1 < 2 and 3 > 2"_s << u"1 2"_s;
    QTest::newRow("lone less-than stays") << u"1 < 2"_s << u"1 < 2"_s;
    QTest::newRow("empty angle brackets stay") << u"a<>b"_s << u"a<>b"_s;
    QTest::newRow("comment is a tag") << u"a<!-- note -->b"_s << u"a b"_s;
    // The &amp; is decoded into an & that then joins with "lt;", so one pass yields "<".
    QTest::newRow("doubly escaped less-than") << u"a&amp;lt;b"_s << u"a<b"_s;
    QTest::newRow("other entities stay") << u"&sect; &#169; &apos;"_s << u"&sect; &#169; &apos;"_s;
    // Tags are stripped before entities are decoded, so markup that only appears after decoding
    // stays as text.
    QTest::newRow("decoded tags are not removed") << u"&lt;p&gt;x&lt;/p&gt;"_s << u"<p>x</p>"_s;
    // &nbsp; and &#160; both become spaces, and the run of two collapses into the single space
    // before "b".
    QTest::newRow("all entities") << u"&quot;a&#39;&gt;&nbsp;&#160;b"_s << u"\"a'> b"_s;
    // Runs of more than two line feeds shrink to one blank line.
    QTest::newRow("five line feeds") << u"a\n\n\n\n\nb"_s << u"a\n\nb"_s;
    QTest::newRow("spaces and tabs at line edges") << u"  a \t\n\t b  "_s << u"a\nb"_s;
    QTest::newRow("CR LF and lone CR") << u"a\r\nb\rc"_s << u"a\nb\nc"_s;
    QTest::newRow("CR CR LF") << u"a\r\r\nb"_s << u"a\n\nb"_s;
    // The no-break space counts as a space, while the zero-width space is dropped without leaving
    // one.
    QTest::newRow("no-break and zero-width spaces") << u"a\u00A0b\u200Bc"_s << u"a bc"_s;
    QTest::newRow("vertical tab and form feed") << u"a\x0B\x0C b"_s << u"a b"_s;
    QTest::newRow("only spaces and line feeds") << u"  \n \n  "_s << QString();
    QTest::newRow("only Unicode white space") << u"\u3000\uFEFF\u0085"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    // Unlike plain line feeds, lines holding only other white space become empty but are not
    // merged, so four line feeds remain.
    QTest::newRow("lines of other white space stay empty") << u"a\n\u3000\n\u2028\n\nb"_s << u"a\n\n\n\nb"_s;
    QTest::newRow("anchor keeps only its text")
        << u"<a href=\"https://evil.example/x\">Bank</a>"_s << u"Bank"_s;
    // The inner line break does not survive; the whole run between x and y becomes a single space.
    QTest::newRow("tag around a line break tag") << u"x<b<br>r>y"_s << u"x y"_s;
    // A tag start with no closing > stays as literal text.
    QTest::newRow("unclosed block tag stays") << u"a<p b"_s << u"a<p b"_s;
    // Only h1 to h6 count as headings; h7 falls back to an inline tag, which is a space.
    QTest::newRow("heading 7 is an inline tag") << u"a<h7>b"_s << u"a b"_s;
}

void TestMessageBody::normalizes()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    // Both implementations must produce the expected text, not merely agree with each other.
    QCOMPARE(MessageBodyFormatter::normalize(body), expected);
    QCOMPARE(BodyPatternReference::normalize(body), expected);
}

void TestMessageBody::whiteSpaceSet_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("space");

    // Characters the formatter treats as white space, including U+0085 and U+FEFF.
    for (const int code : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028,
                           0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF})
        QTest::addRow("U+%04X", code) << code << true;
    // Neighbouring characters that are not white space; U+200B is among them, even though
    // normalize drops it.
    for (const int code : {0x08, 0x0E, 0x1F, 0x21, 0x84, 0x180E, 0x200B, 0x200C, 0x2027, 0x202A, 0x205E})
        QTest::addRow("U+%04X", code) << code << false;
}

void TestMessageBody::whiteSpaceSet()
{
    QFETCH(int, code);
    QFETCH(bool, space);
    QCOMPARE(MessageBodyFormatter::isWhiteSpace(char16_t(code)), space);
    // Pads "x" on both sides with the character, so trimmed returns exactly "x" only when that
    // character is white space.
    const QString padded = QChar(code) + u"x"_s + QChar(code);
    QCOMPARE(MessageBodyFormatter::trimmed(padded) == u"x", space);
}

void TestMessageBody::segments_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<Segments>("expected");

    // An empty body still yields one empty text segment, never an empty list.
    QTest::newRow("empty") << QString() << Segments{text({})};
    QTest::newRow("plain text") << u"Hello"_s << Segments{text(u"Hello"_s)};
    // The full stop after the address becomes its own text segment; it is not merged with the
    // following text.
    QTest::newRow("full stop after an address")
        << u"See https://a.example/x. Thanks"_s
        << Segments{text(u"See "_s), link(u"https://a.example/x"_s), text(u"."_s), text(u" Thanks"_s)};
    // A whole run of trailing punctuation is left out of the address.
    QTest::newRow("three exclamation marks")
        << u"http://a.example!!!"_s << Segments{link(u"http://a.example"_s), text(u"!!!"_s)};
    QTest::newRow("question mark inside the query")
        << u"https://a.example/?q=1"_s << Segments{link(u"https://a.example/?q=1"_s)};
    QTest::newRow("upper-case picture suffix with a query")
        << u"https://a.example/logo.PNG?v=2"_s << Segments{image(u"https://a.example/logo.PNG?v=2"_s)};
    // A picture suffix only in the query keeps the address a plain link.
    QTest::newRow("picture suffix only in the query")
        << u"https://a.example/render?format=.png"_s
        << Segments{link(u"https://a.example/render?format=.png"_s)};
    // The scheme match is case-sensitive.
    QTest::newRow("upper-case scheme is text")
        << u"HTTPS://a.example"_s << Segments{text(u"HTTPS://a.example"_s)};
    QTest::newRow("quoted addresses end at the quote")
        << u"'https://a.example/q' \"http://b.example\""_s
        << Segments{text(u"'"_s), link(u"https://a.example/q"_s), text(u"' \""_s),
                    link(u"http://b.example"_s), text(u"\""_s)};
    // A scheme with nothing after it before the space is not an address.
    QTest::newRow("scheme without address is text") << u"http:// x"_s << Segments{text(u"http:// x"_s)};
    QTest::newRow("adjacent addresses split at white space")
        << u"http://a.example\nhttps://b.example/c.gif"_s
        << Segments{link(u"http://a.example"_s), text(u"\n"_s), image(u"https://b.example/c.gif"_s)};
    QTest::newRow("address ends at Unicode white space")
        << u"http://a.example\u3000b"_s << Segments{link(u"http://a.example"_s), text(u"\u3000b"_s)};
    QTest::newRow("httpss is no scheme") << u"httpss://a"_s << Segments{text(u"httpss://a"_s)};
    // An address can begin in the middle of a word; the letters before it stay text.
    QTest::newRow("address inside a word") << u"xhttp://a"_s << Segments{text(u"x"_s), link(u"http://a"_s)};
}

void TestMessageBody::segments()
{
    QFETCH(QString, body);
    QFETCH(Segments, expected);
    const Segments segments = MessageBodySegment::parse(body);
    // Comparing the descriptions first gives a readable message when the lists differ.
    QCOMPARE(describe(segments), describe(expected));
    QCOMPARE(segments, expected);
    QCOMPARE(BodyPatternReference::parse(body), expected);
}

void TestMessageBody::recognisesPictureAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("image");

    QTest::newRow("png") << u"https://a.example/a.png"_s << true;
    QTest::newRow("jpg") << u"https://a.example/a.jpg"_s << true;
    QTest::newRow("jpeg upper case") << u"https://a.example/A.JPEG"_s << true;
    QTest::newRow("gif") << u"http://a.example/a.gif"_s << true;
    QTest::newRow("webp with fragment") << u"http://a.example/a.webp#top"_s << true;
    QTest::newRow("svg") << u"http://a.example/a.svg"_s << false;
    QTest::newRow("suffix in query") << u"http://a.example/a?x.png"_s << false;
    QTest::newRow("host only") << u"http://a.png"_s << false;
    // Per these rows, an address whose port is not a number still counts as a picture when the
    // whole string ends in a picture suffix, but not once a query follows.
    QTest::newRow("does not parse: whole address") << u"http://a.example:port/a.png"_s << true;
    QTest::newRow("does not parse, query") << u"http://a.example:port/a.png?x"_s << false;
}

void TestMessageBody::recognisesPictureAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, image);
    QCOMPARE(MessageBodySegment::isImageUrl(address), image);
}

void TestMessageBody::matchesThePatternsOnRandomBodies()
{
    // A fixed seed makes every run see the same bodies, so a failure can be reproduced.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 20000; ++round) {
        const QString body = randomBody(random);
        const QString normalized = MessageBodyFormatter::normalize(body);
        const QString expected = BodyPatternReference::normalize(body);
        // QFAIL carries the offending body, since the random input appears nowhere else in the
        // output.
        if (normalized != expected)
            QFAIL(qPrintable(u"normalize differs for \""_s + body + u"\": \""_s + normalized +
                             u"\" instead of \""_s + expected + u'"'));
        // The segmenter sees raw bodies too, so that addresses meet every character.
        for (const QString &input : {normalized, body}) {
            const Segments segments = MessageBodySegment::parse(input);
            const Segments reference = BodyPatternReference::parse(input);
            // Both the normalized and the raw input must segment the same way in both
            // implementations.
            if (segments != reference)
                QFAIL(qPrintable(u"parse differs for \""_s + input + u"\": "_s + describe(segments) +
                                 u" instead of "_s + describe(reference)));
        }
    }
}

void TestMessageBody::matchesThePatternsOnHostileBodies_data()
{
    QTest::addColumn<QString>("body");

    // Each row repeats one fragment hundreds or thousands of times, mostly tag or address starts
    // that never close, so both implementations meet many overlapping starts.
    QTest::newRow("less-than signs") << QString(3000, u'<');
    QTest::newRow("unclosed paragraph tags") << u"<p"_s.repeated(1500);
    QTest::newRow("unclosed closing tags") << u"</div"_s.repeated(800);
    QTest::newRow("unclosed line breaks") << u"<br  "_s.repeated(800);
    QTest::newRow("tags closed at the end") << u"<p"_s.repeated(1500) + u'>';
    QTest::newRow("spaces before no line feed") << QString(3000, u' ') + u'x';
    QTest::newRow("address starts") << u"http:/"_s.repeated(800);
    // Only the final &amp; can join with "lt;" into a less-than sign.
    QTest::newRow("ampersands") << u"&amp;"_s.repeated(800) + u"lt;"_s;
}

void TestMessageBody::matchesThePatternsOnHostileBodies()
{
    QFETCH(QString, body);
    const QString normalized = MessageBodyFormatter::normalize(body);
    QCOMPARE(normalized, BodyPatternReference::normalize(body));
    QCOMPARE(MessageBodySegment::parse(normalized), BodyPatternReference::parse(normalized));
}

void TestMessageBody::modelListsTheSegmentsWithKeys()
{
    MessageBodyModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A new model already has one row with empty text, matching the parse of an empty body.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0).data(MessageBodyModel::TextRole).toString(), QString());

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Normalizing gives "See ", the link, ".", the blank line between paragraphs, and the picture:
    // five rows.
    model.setBody(u"<p>See https://a.example/x.</p><p>https://a.example/p.png</p>"_s);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.rowCount(), 5);
    const auto row = [&](int index, int role) { return model.index(index).data(role); };
    QCOMPARE(row(1, MessageBodyModel::KindRole).toInt(), int(Kind::Link));
    // Links get keys prefixed with "external-link-" and pictures "remote-image-"; text rows get an
    // empty key.
    QCOMPARE(row(1, MessageBodyModel::KeyRole).toString(), u"external-link-https://a.example/x"_s);
    QCOMPARE(row(2, MessageBodyModel::TextRole).toString(), u"."_s);
    QCOMPARE(row(2, MessageBodyModel::KeyRole).toString(), QString());
    QCOMPARE(row(4, MessageBodyModel::KindRole).toInt(), int(Kind::Image));
    QCOMPARE(row(4, MessageBodyModel::KeyRole).toString(), u"remote-image-https://a.example/p.png"_s);

    // The same body again (a publication that changed something else) keeps the rows.
    model.setBody(model.body());
    // Setting an unchanged body emits no reset.
    QCOMPARE(resets.size(), 1);
    // A body of spaces normalizes to empty and falls back to the single empty row.
    model.setBody(u"   "_s);
    QCOMPARE(resets.size(), 2);
    QCOMPARE(model.rowCount(), 1);
}

void TestMessageBody::modelKeepsAllowedPicturesPerMessage()
{
    MessageBodyModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Rows: the picture, a text, the same picture again, a text, another picture.
    const QString body = u"<p>https://a.example/p.png</p><p>and</p><p>https://a.example/p.png</p>"
                         u"<p>then</p><p>https://a.example/q.png</p>"_s;
    // Rows 0, 2 and 4 are pictures; rows 1 and 3 hold the paragraph text with its blank lines.
    model.show(u"m1"_s, body);
    const auto allowed = [&model](int row) {
        return model.index(row).data(MessageBodyModel::LoadAllowedRole);
    };
    QCOMPARE(model.index(0).data(MessageBodyModel::KindRole).toInt(), int(Kind::Image));
    QCOMPARE(model.index(4).data(MessageBodyModel::KindRole).toInt(), int(Kind::Image));
    QCOMPARE(allowed(0).toBool(), false);

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Allowing row 0 also allows row 2, which has the same address, and emits one dataChanged per
    // row.
    model.allowImage(0);
    // Both rows of that address, and only those.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(allowed(0).toBool(), true);
    QCOMPARE(allowed(2).toBool(), true);
    QCOMPARE(allowed(4).toBool(), false);
    // A row that is no picture changes nothing.
    model.allowImage(1);
    // Row 99 is out of range and changes nothing.
    model.allowImage(99);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(allowed(1).toBool(), false);

    // Another message with the same body allows nothing; back to the first, its picture is allowed again.
    model.show(u"m2"_s, body);
    // Permissions are kept per message identifier, so m2 starts with nothing allowed.
    QCOMPARE(allowed(0).toBool(), false);
    model.show(u"m1"_s, u"other text"_s);
    // Returning to m1 restores its allowed address even after another body was shown for it.
    model.show(u"m1"_s, body);
    QCOMPARE(allowed(0).toBool(), true);
    QCOMPARE(allowed(4).toBool(), false);

    // Blocking switched back on: every picture waits again.
    model.forgetAllowedImages();
    QCOMPARE(allowed(0).toBool(), false);
    QCOMPARE(allowed(2).toBool(), false);
}

QTEST_GUILESS_MAIN(TestMessageBody)
#include "test_message_body.moc"
