// mailto: addresses (RFC 6068) as the composer receives them: what is taken, what is dropped, and what
// is refused whole.
#include "domain/mailto_link.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMailtoLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void recipientLineJoinsWithCommas();
    void lengthLimit();
};

void TestMailtoLink::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("recipients");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");

    // Expected recipients follow the order they appear in the text: path addresses first, then
    // each to field in turn.
    const QString a = u"a@example.org"_s;
    const QString b = u"b@example.org"_s;
    QTest::newRow("one address") << u"mailto:a@example.org"_s << QStringList{a} << QString() << QString();
    QTest::newRow("subject and body decoded") << u"mailto:a@example.org?subject=Hi%20there&body=Line%0Aone"_s
                                              << QStringList{a} << u"Hi there"_s << u"Line\none"_s;
    // The %2C inside the second to value is decoded to a comma before splitting, so d and e become
    // two separate recipients.
    QTest::newRow("several recipients in the path and in to fields")
        << u"mailto:a@example.org,b@example.org?to=c@example.org&to=d@example.org%2Ce@example.org"_s
        << QStringList{a, b, u"c@example.org"_s, u"d@example.org"_s, u"e@example.org"_s} << QString()
        << QString();
    // Unlike form encoding, + is never read as a space, neither in the address nor in subject or
    // body.
    QTest::newRow("plus kept as plus") << u"mailto:a+tag@example.org?subject=1+1%3D2&body=x+y"_s
                                       << QStringList{u"a+tag@example.org"_s} << u"1+1=2"_s << u"x+y"_s;
    // Escapes are decoded before the address is checked, so %2B and %40 give a plain + and @.
    QTest::newRow("encoded address") << u"mailto:a%2Bb%40example.org"_s << QStringList{u"a+b@example.org"_s}
                                     << QString() << QString();
    QTest::newRow("UTF-8 texts") << u"mailto:a@example.org?subject=%E4%BD%A0%E5%A5%BD&body=caf%C3%A9"_s
                                 << QStringList{a} << u"你好"_s << u"café"_s;
    // Unencoded non-ASCII characters are accepted as they stand, without percent escapes.
    QTest::newRow("raw non-ASCII text kept")
        << u"mailto:a@example.org?subject=🙂 ok"_s << QStringList{a} << u"🙂 ok"_s << QString();
    // CR LF and a lone CR both become LF in the body, so each break gives exactly one line break.
    QTest::newRow("CRLF in the body becomes a line break")
        << u"mailto:a@example.org?body=one%0D%0Atwo%0Dthree"_s << QStringList{a} << QString()
        << u"one\ntwo\nthree"_s;
    // In the subject, a CR LF pair becomes one space, not two, and the subject stays a single
    // line.
    QTest::newRow("line breaks in the subject become one space")
        << u"mailto:a@example.org?subject=Hi%0D%0ABcc:%20x@example.org"_s << QStringList{a}
        << u"Hi Bcc: x@example.org"_s << QString();
    // An empty address list is allowed as long as the text is otherwise well formed.
    QTest::newRow("missing address, subject only")
        << u"mailto:?subject=Hello"_s << QStringList() << u"Hello"_s << QString();
    QTest::newRow("nothing at all") << u"mailto:"_s << QStringList() << QString() << QString();
    // Scheme and field names match regardless of case, while values keep their case.
    QTest::newRow("scheme and field names in any case")
        << u"MailTo:a@example.org?SUBJECT=x&Body=y"_s << QStringList{a} << u"x"_s << u"y"_s;
    // A field with no equals sign, like keywords, is tolerated, and its value decoding still
    // succeeds here.
    QTest::newRow("unknown fields ignored")
        << u"mailto:a@example.org?x-mailer=1&in-reply-to=%3C1%40example.org%3E&keywords&subject=s"_s
        << QStringList{a} << u"s"_s << QString();
    // Only the path and to fields supply recipients; cc and bcc values are dropped silently.
    QTest::newRow("cc and bcc ignored")
        << u"mailto:a@example.org?cc=b@example.org&bcc=c@example.org&subject=s"_s << QStringList{a} << u"s"_s
        << QString();
    // Empty entries, including one that decodes to a single space, are skipped instead of refusing
    // the link.
    QTest::newRow("empty entries skipped")
        << u"mailto:a@example.org,,%20,b@example.org"_s << QStringList{a, b} << QString() << QString();
    // Duplicates are found regardless of case, and the first spelling is the one kept.
    QTest::newRow("repeated address once")
        << u"mailto:a@example.org?to=A@Example.org"_s << QStringList{a} << QString() << QString();
    QTest::newRow("first subject and body count")
        << u"mailto:a@example.org?subject=one&subject=two&body=1&body=2"_s << QStringList{a} << u"one"_s
        << u"1"_s;
    // NUL (%00) and ESC (%1B) are removed, while the tab (%09) survives.
    QTest::newRow("control characters dropped from the body, tab kept")
        << u"mailto:a@example.org?body=a%00b%09c%1B"_s << QStringList{a} << QString() << u"ab\tc"_s;
    QTest::newRow("empty value") << u"mailto:a@example.org?subject=&body="_s << QStringList{a} << QString()
                                 << QString();
}

void TestMailtoLink::accepted()
{
    QFETCH(QString, text);
    QFETCH(QStringList, recipients);
    QFETCH(QString, subject);
    QFETCH(QString, body);

    const std::optional<MailtoLink> link = MailtoLink::parse(text);
    // Every accepted row must parse. Recipients are compared as a list, so their order matters
    // too.
    QVERIFY(link.has_value());
    QCOMPARE(link->recipients, recipients);
    QCOMPARE(link->subject, subject);
    QCOMPARE(link->body, body);
}

void TestMailtoLink::refused_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("javascript") << u"javascript:alert(1)"_s;
    // The text must begin with mailto:, so a mailto inside another scheme is refused.
    QTest::newRow("javascript hiding a mailto") << u"javascript:mailto:a@example.org"_s;
    QTest::newRow("file") << u"file:///etc/passwd"_s;
    QTest::newRow("web address") << u"https://example.org/?to=a@example.org"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("bare address") << u"a@example.org"_s;
    QTest::newRow("scheme without colon") << u"mailto"_s;
    // No trimming is done: a leading space is enough to refuse the link.
    QTest::newRow("leading space") << u" mailto:a@example.org"_s;
    QTest::newRow("no at sign") << u"mailto:not-an-address"_s;
    QTest::newRow("no local part") << u"mailto:@example.org"_s;
    QTest::newRow("no domain") << u"mailto:a@"_s;
    QTest::newRow("two at signs") << u"mailto:a@b@example.org"_s;
    QTest::newRow("dot at the domain's end") << u"mailto:a@example.org."_s;
    // The address is checked after decoding, so an encoded space or encoded angle brackets still
    // refuse it.
    QTest::newRow("space in the address") << u"mailto:a%20b@example.org"_s;
    QTest::newRow("angle brackets") << u"mailto:%3Cscript%3E@example.org"_s;
    // A line break inside an address refuses the whole link, whereas in a subject it only becomes
    // a space.
    QTest::newRow("line break smuggling a header") << u"mailto:a@example.org%0D%0ABcc:%20evil@example.org"_s;
    // An invalid address in a to field refuses everything, including the valid path address.
    QTest::newRow("bad address in a to field") << u"mailto:a@example.org?to=nobody"_s;
    QTest::newRow("escape not hex") << u"mailto:a@example.org?subject=%ZZ"_s;
    QTest::newRow("escape cut at the end") << u"mailto:a@example.org?body=%4"_s;
    QTest::newRow("lone percent") << u"mailto:a@example.org?body=%"_s;
    // Escapes are validated in every field, including ones whose value is otherwise ignored.
    QTest::newRow("bad escape in an unknown field") << u"mailto:a@example.org?x-foo=%G1"_s;
    // Decoded bytes must be valid UTF-8. A cut sequence, a byte such as FF that UTF-8 never uses,
    // or an overlong form each refuse the link.
    QTest::newRow("cut UTF-8 sequence") << u"mailto:a@example.org?subject=%E4%BD"_s;
    QTest::newRow("invalid UTF-8 byte") << u"mailto:a@example.org?subject=%FF"_s;
    QTest::newRow("overlong UTF-8 slash") << u"mailto:a@example.org?body=%C0%AF"_s;
}

void TestMailtoLink::refused()
{
    QFETCH(QString, text);
    const std::optional<MailtoLink> link = MailtoLink::parse(text);
    // On failure, the message shows the recipients the link was wrongly taken as.
    QVERIFY2(!link, qPrintable(u"taken as: "_s + (link ? link->recipientLine() : QString())));
}

void TestMailtoLink::recipientLineJoinsWithCommas()
{
    const std::optional<MailtoLink> link = MailtoLink::parse(u"mailto:a@example.org,b@example.org"_s);
    QVERIFY(link.has_value());
    // recipientLine joins the recipients in order, separated by a comma and a space.
    QCOMPARE(link->recipientLine(), u"a@example.org, b@example.org"_s);
}

void TestMailtoLink::lengthLimit()
{
    const QString prefix = u"mailto:a@example.org?body="_s;
    // Pads the body with x so the text is exactly maxLength QString units long. One more unit must
    // be refused.
    const QString atLimit = prefix + QString(MailtoLink::maxLength - prefix.size(), u'x');
    QVERIFY(MailtoLink::parse(atLimit).has_value());
    QVERIFY(!MailtoLink::parse(QString(atLimit + u'x')));
}

QTEST_GUILESS_MAIN(TestMailtoLink)
#include "test_mailto_link.moc"
