// The composer's rules: guards, suggestions, secure links, widths, sizes and reading a picked file.
#include "composer_rules.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Refusal = ComposerRules::AttachmentRefusal;

namespace {

// Sets only the name and the two URLs, so the secure-link rows control which URL ends up in the
// body.
StorageFileItem storageFile(const QString &name, const QString &publicUrl, const QString &downloadUrl)
{
    StorageFileItem file;
    file.fileName = name;
    file.publicDownloadUrl = publicUrl;
    file.downloadUrl = downloadUrl;
    return file;
}

QStringList recent(int count)
{
    QStringList addresses;
    for (int i = 1; i <= count; ++i)
        addresses.append(u"r"_s + QString::number(i) + u"@example.com"_s);
    return addresses;
}

} // namespace

class TestComposerRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guards_data();
    void guards();
    void suggestions_data();
    void suggestions();
    void secureLink_data();
    void secureLink();
    void offersFirstThreeFiles();
    void previewShowsThreeLines();
    void widths_data();
    void widths();
    void readsSmallFileWhole();
    void refusesFileOverLimitWithoutReadingIt();
    void refusesUnreadableFile();
    void requestSizeIsMeasuredAsSent_data();
    void requestSizeIsMeasuredAsSent();
    void filesFitOnlyAsTheBackendWouldTakeThem();
};

// canSend looks at recipient and body, canSaveDraft at subject, body and attachment count; as the
// rows set them out, sending needs an at sign anywhere in the recipient and a non-blank body,
// while saving needs a non-blank subject or body or at least one attachment and never looks at the
// recipient.
void TestComposerRules::guards_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("attachments");
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<bool>("canSave");
    QTest::newRow("all empty") << QString() << QString() << QString() << 0 << false << false;
    QTest::newRow("lone at sign and a body") << u" @ "_s << QString() << u"Hi"_s << 0 << true << true;
    QTest::newRow("no at sign") << u"bob"_s << QString() << u"Hi"_s << 0 << false << true;
    QTest::newRow("subject alone") << QString() << u"Hello"_s << QString() << 0 << false << true;
    // White space alone, new lines and tabs included, counts as empty for both guards.
    QTest::newRow("blank subject and body") << u"a@b"_s << u"  "_s << u"\n\t"_s << 0 << false << false;
    QTest::newRow("attachment alone") << QString() << QString() << QString() << 1 << false << true;
}

void TestComposerRules::guards()
{
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(int, attachments);
    QFETCH(bool, canSend);
    QFETCH(bool, canSave);
    QCOMPARE(ComposerRules::canSend(to, body), canSend);
    QCOMPARE(ComposerRules::canSaveDraft(subject, body, attachments), canSave);
}

// With nothing typed the first six recent addresses are offered; otherwise the typed text is
// trimmed and lower-cased before matching, matches keep the order of the recent list, and an empty
// list comes back when none matches.
void TestComposerRules::suggestions_data()
{
    QTest::addColumn<QStringList>("recentRecipients");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("twelve recent, empty field: first six") << recent(12) << QString() << recent(6);
    QTest::newRow("typed text, trimmed and lower-cased")
        << recent(12) << u" R1"_s
        << QStringList{u"r1@example.com"_s, u"r10@example.com"_s, u"r11@example.com"_s, u"r12@example.com"_s};
    QTest::newRow("an address typed in full shows itself")
        << recent(3) << u"r2@example.com"_s << QStringList{u"r2@example.com"_s};
    QTest::newRow("nothing matches") << recent(3) << u"zed"_s << QStringList{};
}

void TestComposerRules::suggestions()
{
    QFETCH(QStringList, recentRecipients);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QCOMPARE(ComposerRules::recipientSuggestions(recentRecipients, typed), shown);
}

// The body loses its trailing white space, then a blank line, the file name and a link follow; a
// blank body becomes just name and link, the public URL wins over the download URL when both
// exist, and a link already in the body is appended again rather than merged.
void TestComposerRules::secureLink_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<StorageFileItem>("file");
    QTest::addColumn<QString>("result");
    const StorageFileItem withPublic = storageFile(u"plan.pdf"_s, u"https://s/p"_s, u"https://s/d"_s);
    QTest::newRow("empty body") << QString() << withPublic << u"plan.pdf\nhttps://s/p"_s;
    QTest::newRow("blank body") << u" \n "_s << withPublic << u"plan.pdf\nhttps://s/p"_s;
    QTest::newRow("trailing white space removed")
        << u"Hello  \n\n "_s << withPublic << u"Hello\n\nplan.pdf\nhttps://s/p"_s;
    QTest::newRow("leading white space kept")
        << u"  Hi"_s << withPublic << u"  Hi\n\nplan.pdf\nhttps://s/p"_s;
    QTest::newRow("no public link") << u"Hi"_s << storageFile(u"a.zip"_s, QString(), u"https://s/d"_s)
                                    << u"Hi\n\na.zip\nhttps://s/d"_s;
    QTest::newRow("same file twice") << u"Hi\n\nplan.pdf\nhttps://s/p"_s << withPublic
                                     << u"Hi\n\nplan.pdf\nhttps://s/p\n\nplan.pdf\nhttps://s/p"_s;
}

void TestComposerRules::secureLink()
{
    QFETCH(QString, body);
    QFETCH(StorageFileItem, file);
    QFETCH(QString, result);
    QCOMPARE(ComposerRules::bodyWithSecureLink(body, file), result);
}

void TestComposerRules::offersFirstThreeFiles()
{
    QList<StorageFileItem> files;
    for (int i = 0; i < 4; ++i)
        files.append(storageFile(QString::number(i), QString(), QString()));
    // Four files are offered as the first three; a single file comes back as it is.
    QCOMPARE(ComposerRules::offeredStorageFiles(files), files.mid(0, 3));
    QCOMPARE(ComposerRules::offeredStorageFiles(files.mid(0, 1)), files.mid(0, 1));
}

void TestComposerRules::previewShowsThreeLines()
{
    const QStringList lines{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    QCOMPARE(ComposerRules::previewLines(lines), lines.mid(0, 3));
}

// 520 is the boundary: at 519 the dialog is 320 wide and its actions stack, at 520 it is 460 wide
// and they sit side by side.
void TestComposerRules::widths_data()
{
    QTest::addColumn<qreal>("window");
    QTest::addColumn<qreal>("dialog");
    QTest::addColumn<bool>("stacked");
    QTest::newRow("519") << qreal(519) << qreal(320) << true;
    QTest::newRow("520") << qreal(520) << qreal(460) << false;
}

void TestComposerRules::widths()
{
    QFETCH(qreal, window);
    QFETCH(qreal, dialog);
    QFETCH(bool, stacked);
    QCOMPARE(ComposerRules::dialogWidth(window), dialog);
    QCOMPARE(ComposerRules::stacksActions(window), stacked);
}

void TestComposerRules::readsSmallFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"notes.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    // Five bytes of hello become the eight Base64 characters aGVsbG8=; the content type stays
    // generic octet-stream even for a .txt name.
    const auto result = ComposerRules::readAttachment(path);
    QVERIFY(std::holds_alternative<ComposeAttachment>(result));
    const ComposeAttachment attachment = std::get<ComposeAttachment>(result);
    QCOMPARE(attachment.fileName, u"notes.txt"_s);
    QCOMPARE(attachment.contentType, u"application/octet-stream"_s);
    QCOMPARE(attachment.base64Content, u"aGVsbG8="_s);
    QCOMPARE(attachment.sizeBytes, 5);
}

void TestComposerRules::refusesFileOverLimitWithoutReadingIt()
{
    // The largest file that could fit alone is one whose Base64 is the whole request limit.
    QCOMPARE(ComposerRules::inlineAttachmentLimitBytes * 4 / 3, OutgoingMail::maxRequestBytes);
    QTemporaryDir dir;
    const QString overLimit = dir.filePath(u"over-limit.bin"_s);
    QFile file(overLimit);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Resizing leaves the file one byte over the limit, enough for readAttachment to refuse it as
    // tooLarge.
    QVERIFY(file.resize(ComposerRules::inlineAttachmentLimitBytes + 1));
    file.close();
    const auto refused = ComposerRules::readAttachment(overLimit);
    QVERIFY(std::holds_alternative<Refusal>(refused));
    QCOMPARE(std::get<Refusal>(refused), Refusal::tooLarge);
}

void TestComposerRules::requestSizeIsMeasuredAsSent_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << u"Hello"_s;
    // Escapes and multi-byte characters count as the bytes they become.
    QTest::newRow("quotes, new lines, tabs") << u"\"a\"\n\tb\\"_s;
    QTest::newRow("control characters") << QString(QChar(0x01)) + QChar(0x1f);
    QTest::newRow("Chinese and an emoji") << u"你好 \U0001F600"_s;
    // Content that is no Base64 is measured as written.
    QTest::newRow("content with quotes") << u"\"x\""_s;
}

// requestBytes must equal the size of the compact JSON that toJson produces, and the body must
// decode back to the same text, so escaping changes the count but never the content.
void TestComposerRules::requestSizeIsMeasuredAsSent()
{
    QFETCH(QString, text);
    ComposeAttachment attachment;
    attachment.fileName = u"notes.txt"_s;
    // Text with a quote doubles as attachment content so its JSON escaping is counted too; the
    // other rows carry the valid Base64 of hello.
    attachment.base64Content = text.contains(u'"') ? text : u"aGVsbG8="_s;
    const OutgoingMail mail{u"acc-1"_s, u"a@example.org"_s, text, text, {attachment}};
    const QByteArray sent = QJsonDocument(mail.toJson()).toJson(QJsonDocument::Compact);
    QCOMPARE(mail.requestBytes(), sent.size());
    QCOMPARE(QJsonDocument::fromJson(sent).object().value(u"body"_s).toString(), text);
}

void TestComposerRules::filesFitOnlyAsTheBackendWouldTakeThem()
{
    // With no text yet, the file whose Base64 just fits is taken; three bytes more (four in Base64) are not.
    const QString name = u"video.bin"_s;
    ComposeAttachment empty;
    empty.fileName = name;
    // Request size for this name with empty content, the part that does not grow with the file.
    const qint64 overhead = OutgoingMail{.attachments = {empty}}.requestBytes();
    // Remaining room rounded down to whole four-character Base64 groups, three raw bytes each;
    // with 100 bytes of room, 100 / 4 * 3 gives 75 bytes, whose Base64 is exactly 100 characters.
    const qint64 fitting = (OutgoingMail::maxRequestBytes - overhead) / 4 * 3;
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Opening WriteOnly truncates, so each call turns the same path into a file of exactly size
    // bytes; false if either step fails.
    const auto fileOf = [&path](qint64 size) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    };
    QVERIFY(fileOf(fitting));
    const auto taken = ComposerRules::readAttachment(path);
    QVERIFY(std::holds_alternative<ComposeAttachment>(taken));
    const ComposeAttachment attachment = std::get<ComposeAttachment>(taken);
    QVERIFY(OutgoingMail{.attachments = {attachment}}.requestBytes() <= OutgoingMail::maxRequestBytes);
    // Three bytes more are one more Base64 group of four characters, past the limit.
    QVERIFY(fileOf(fitting + 3));
    QCOMPARE(std::get<Refusal>(ComposerRules::readAttachment(path)), Refusal::tooLarge);

    // Two files that fit alone but not together: the second is refused.
    QVERIFY(fileOf(fitting / 2 + 3));
    const auto first = ComposerRules::readAttachment(path);
    QVERIFY(std::holds_alternative<ComposeAttachment>(first));
    // The second argument is the attachments already taken, so their size counts against the new
    // file.
    const auto second = ComposerRules::readAttachment(path, {std::get<ComposeAttachment>(first)});
    QVERIFY(std::holds_alternative<Refusal>(second));
    QCOMPARE(std::get<Refusal>(second), Refusal::tooLarge);

    // At the send, the texts count too: exactly at the limit fits, one byte more does not.
    OutgoingMail mail{.accountId = u"acc-1"_s, .attachments = {std::get<ComposeAttachment>(taken)}};
    // Dropping eight Base64 characters leaves room that the body then fills.
    mail.attachments.first().base64Content.chop(8);
    // Single-byte x characters add one byte each, so the body closes the gap to the limit exactly.
    mail.body = QString(OutgoingMail::maxRequestBytes - mail.requestBytes(), u'x');
    QCOMPARE(mail.requestBytes(), OutgoingMail::maxRequestBytes);
    QVERIFY(mail.fitsOneRequest());
    mail.subject = u"x"_s;
    QVERIFY(!mail.fitsOneRequest());
}

void TestComposerRules::refusesUnreadableFile()
{
    QTemporaryDir dir;
    // A path that does not exist is refused as unreadable, not tooLarge.
    const auto result = ComposerRules::readAttachment(dir.filePath(u"missing.txt"_s));
    QVERIFY(std::holds_alternative<Refusal>(result));
    QCOMPARE(std::get<Refusal>(result), Refusal::unreadable);
}

QTEST_GUILESS_MAIN(TestComposerRules)
#include "test_composer_rules.moc"
