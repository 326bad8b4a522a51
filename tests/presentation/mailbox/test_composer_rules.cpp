// The composer's rules: guards, suggestions, secure links, widths, sizes and reading a picked file.
#include "composer_rules.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Refusal = ComposerRules::AttachmentRefusal;

namespace {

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
};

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
    QCOMPARE(ComposerRules::offeredStorageFiles(files), files.mid(0, 3));
    QCOMPARE(ComposerRules::offeredStorageFiles(files.mid(0, 1)), files.mid(0, 1));
}

void TestComposerRules::previewShowsThreeLines()
{
    const QStringList lines{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    QCOMPARE(ComposerRules::previewLines(lines), lines.mid(0, 3));
}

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
    QTemporaryDir dir;
    const QString atLimit = dir.filePath(u"at-limit.bin"_s);
    const QString overLimit = dir.filePath(u"over-limit.bin"_s);
    for (const auto &[path, size] : {std::pair{atLimit, ComposerRules::inlineAttachmentLimitBytes},
                                     std::pair{overLimit, ComposerRules::inlineAttachmentLimitBytes + 1}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    const auto accepted = ComposerRules::readAttachment(atLimit);
    QVERIFY(std::holds_alternative<ComposeAttachment>(accepted));
    QCOMPARE(std::get<ComposeAttachment>(accepted).sizeBytes, ComposerRules::inlineAttachmentLimitBytes);
    const auto refused = ComposerRules::readAttachment(overLimit);
    QVERIFY(std::holds_alternative<Refusal>(refused));
    QCOMPARE(std::get<Refusal>(refused), Refusal::tooLarge);
}

void TestComposerRules::refusesUnreadableFile()
{
    QTemporaryDir dir;
    const auto result = ComposerRules::readAttachment(dir.filePath(u"missing.txt"_s));
    QVERIFY(std::holds_alternative<Refusal>(result));
    QCOMPARE(std::get<Refusal>(result), Refusal::unreadable);
}

QTEST_GUILESS_MAIN(TestComposerRules)
#include "test_composer_rules.moc"
