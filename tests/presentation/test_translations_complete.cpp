/*
 * Checks translation completeness in two layers. TranslationFileCheck parses a Qt .ts file into
 * the texts it lists, each as "context: source", and the subset still lacking a finished
 * translation; it reports an error for input it cannot read as such a file. The end-to-end test
 * runs lupdate and feeds the resulting file to the same check. tsFile wraps message snippets in a
 * minimal zh_CN file with one context named Page, so every expected name starts with "Page: ".
 */
#include "translation_file_check.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Every text of the client must exist in Chinese: lupdate reads the sources into a copy of the Chinese
// file, and any text it finds without a finished translation fails the test by name.
class TestTranslationsComplete : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkNamesMissingTranslations_data();
    void checkNamesMissingTranslations();
    void checkRefusesWhatIsNotATranslationFile();
    void everySourceTextHasAChineseTranslation();
};

namespace {

// The file is built by plain concatenation, so a snippet that is itself cut off yields a malformed
// file, which the refusal test relies on.
QByteArray tsFile(const QByteArray &messages)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" "
           "language=\"zh_CN\">\n"
           "<context>\n<name>Page</name>\n" +
           messages + "</context>\n</TS>\n";
}

} // namespace

// texts lists every live message in file order, and untranslated lists the subset the check must
// report. In these rows a text is reported when its translation is marked unfinished, even if
// filled, when it is empty, or when any plural form is empty.
void TestTranslationsComplete::checkNamesMissingTranslations_data()
{
    QTest::addColumn<QByteArray>("messages");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("untranslated");

    const QByteArray done = "<message><source>Inbox</source><translation>收件箱</translation></message>\n";
    QTest::newRow("translated") << done << QStringList{u"Page: Inbox"_s} << QStringList();
    QTest::newRow("new text from lupdate")
        << done + "<message><source>Sign in</source><translation type=\"unfinished\"></translation></message>"
        << QStringList{u"Page: Inbox"_s, u"Page: Sign in"_s} << QStringList{u"Page: Sign in"_s};
    QTest::newRow("filled but still unfinished")
        << QByteArray("<message><source>Sign in</source><translation type=\"unfinished\">登录</translation>"
                      "</message>")
        << QStringList{u"Page: Sign in"_s} << QStringList{u"Page: Sign in"_s};
    QTest::newRow("empty translation")
        << QByteArray("<message><source>Sent</source><translation></translation></message>"
                      "<message><source>Spam</source><translation/></message>")
        << QStringList{u"Page: Sent"_s, u"Page: Spam"_s} << QStringList{u"Page: Sent"_s, u"Page: Spam"_s};
    // Vanished and obsolete messages are left out of both lists, not only out of untranslated.
    QTest::newRow("vanished and obsolete texts are not asked for")
        << done + "<message><source>Old</source><translation type=\"vanished\"></translation></message>"
                  "<message><source>Older</source><translation type=\"obsolete\"></translation></message>"
        << QStringList{u"Page: Inbox"_s} << QStringList();
    QTest::newRow("plural with an empty form")
        << QByteArray(
               "<message numerus=\"yes\"><source>%n files</source><translation>"
               "<numerusform>%n 个文件</numerusform><numerusform></numerusform></translation></message>")
        << QStringList{u"Page: %n files"_s} << QStringList{u"Page: %n files"_s};
    QTest::newRow("plural complete") << QByteArray(
                                            "<message numerus=\"yes\"><source>%n files</source><translation>"
                                            "<numerusform>%n 个文件</numerusform></translation></message>")
                                     << QStringList{u"Page: %n files"_s} << QStringList();
}

void TestTranslationsComplete::checkNamesMissingTranslations()
{
    QFETCH(QByteArray, messages);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, untranslated);

    // A well-formed file must give an empty error, so that the lists below come from a complete
    // parse.
    const TranslationFileCheck check = TranslationFileCheck::read(tsFile(messages));
    QCOMPARE(check.error, QString());
    QCOMPARE(check.texts, texts);
    QCOMPARE(check.untranslated, untranslated);
}

// Both input that is no TS document at all and a TS document cut off mid-message must produce a
// non-empty error.
void TestTranslationsComplete::checkRefusesWhatIsNotATranslationFile()
{
    QVERIFY(!TranslationFileCheck::read("<html><body/></html>").error.isEmpty());
    QVERIFY(!TranslationFileCheck::read(tsFile("<message><source>Cut off")).error.isEmpty());
}

void TestTranslationsComplete::everySourceTextHasAChineseTranslation()
{
    const QString sourceDir = QStringLiteral(RORUVIDOR_SOURCE_DIR);
    QTemporaryDir workDir;
    QVERIFY(workDir.isValid());
    const QString copy = workDir.filePath(u"roruvidor_zh_CN.ts"_s);
    QVERIFY(QFile::copy(sourceDir + u"/i18n/roruvidor_zh_CN.ts"_s, copy));
    // QFile::copy gives the copy the source's permissions. Making the copy owner-writable lets
    // lupdate rewrite it even when the file in the source tree is read-only.
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // -locations none and -no-obsolete leave out line references and dropped texts, so only texts
    // still in the sources are checked. Merged channels give one output to print if lupdate fails.
    lupdate.start(QStringLiteral(RORUVIDOR_LUPDATE),
                  {sourceDir + u"/src"_s, u"-extensions"_s, u"cpp,h,qml,js"_s, u"-locations"_s, u"none"_s,
                   u"-no-obsolete"_s, u"-ts"_s, copy});
    // Allows lupdate two minutes for the whole source tree; on timeout, the process's error string
    // is printed.
    QVERIFY2(lupdate.waitForFinished(120'000), qPrintable(lupdate.errorString()));
    const QString lupdateOutput = QString::fromUtf8(lupdate.readAll());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             qPrintable(lupdateOutput));

    QFile updated(copy);
    QVERIFY(updated.open(QIODevice::ReadOnly));
    const TranslationFileCheck check = TranslationFileCheck::read(updated.readAll());
    QVERIFY2(check.error.isEmpty(), qPrintable(check.error));
    // lupdate really read the client: the feedback texts are always there.
    QVERIFY2(check.texts.contains(u"AppLocalizations: Connected to RoruvIdor backend"_s),
             qPrintable(lupdateOutput));
    // The failure message names every untranslated text, each on its own line.
    QVERIFY2(check.untranslated.isEmpty(),
             qPrintable(u"Texts without a Chinese translation in i18n/roruvidor_zh_CN.ts (run the "
                        "update_translations target, then translate them):\n  "_s +
                        check.untranslated.join(u"\n  "_s)));
}

QTEST_GUILESS_MAIN(TestTranslationsComplete)
#include "test_translations_complete.moc"
