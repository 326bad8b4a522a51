/*
 * Checks the app's text layer in English and Chinese: how any locale is reduced to one of those
 * two languages, the feedback texts with their parameters filled in, the folder, filter and theme
 * labels, and how LanguageSwitcher installs and removes translators, including Qt's own standard
 * texts and the bindings of a QML engine. One switcher and one AppLocalizations built on it serve
 * every test; init() puts English back before each test and the case ends in English. The static
 * AppLocalizations::text and label calls follow whichever language the switcher last applied.
 */
#include "app_localizations.h"
#include "language_switcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

using Parameters = AppFeedbackMessage::Parameters;

// The feedback texts and labels in both languages, the language rule, and the switch between them.
class TestLocalizations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();

    void languageRule_data();
    void languageRule();
    void feedbackTexts_data();
    void feedbackTexts();
    void labels_data();
    void labels();
    void switchingBackToEnglishRemovesTheTranslators();
    void switchesOnlyWhenTheLanguageChanges();
    void desktopLanguageDoesNotDecideTheStandardLabels();
    void qmlBindingsFollowTheSwitch();

private:
    // Applies the locale, then turns the message into text; a failed apply returns a marker string
    // so the comparison shows the failure instead of text in the previous language.
    QString textIn(const QString &languageCode, const AppFeedbackMessage &message);

    // Must stay declared before m_texts, which is built from it; members are initialised in
    // declaration order.
    LanguageSwitcher m_switcher;
    AppLocalizations m_texts{m_switcher};
};

void TestLocalizations::init()
{
    // Runs before every test so a language left by the previous test cannot leak; a failed apply
    // fails the test.
    QVERIFY(m_switcher.apply(QLocale(QLocale::English)));
}

void TestLocalizations::cleanupTestCase()
{
    // Leaves the application in English once all tests have run.
    m_switcher.apply(QLocale(QLocale::English));
}

QString TestLocalizations::textIn(const QString &languageCode, const AppFeedbackMessage &message)
{
    if (!m_switcher.apply(QLocale(languageCode)))
        return u"<translator not loaded>"_s;
    return AppLocalizations::text(message);
}

void TestLocalizations::languageRule_data()
{
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("language");

    // Every Chinese locale, simplified, traditional or Hong Kong, maps to zh; all other locales,
    // including C and the deprecated code iw, fall back to en.
    QTest::newRow("en") << u"en"_s << u"en"_s;
    QTest::newRow("en_GB") << u"en_GB"_s << u"en"_s;
    QTest::newRow("zh") << u"zh"_s << u"zh"_s;
    QTest::newRow("zh_CN") << u"zh_CN"_s << u"zh"_s;
    QTest::newRow("zh_TW") << u"zh_TW"_s << u"zh"_s;
    QTest::newRow("zh_Hant") << u"zh_Hant"_s << u"zh"_s;
    QTest::newRow("zh_Hant_HK") << u"zh_Hant_HK"_s << u"zh"_s;
    QTest::newRow("fr") << u"fr"_s << u"en"_s;
    QTest::newRow("ja") << u"ja_JP"_s << u"en"_s;
    QTest::newRow("deprecated code iw") << u"iw"_s << u"en"_s;
    QTest::newRow("C") << u"C"_s << u"en"_s;
}

void TestLocalizations::languageRule()
{
    QFETCH(QString, localeName);
    QFETCH(QString, language);

    QCOMPARE(AppLocalizations::languageFor(QLocale(localeName)), language);

    const bool chinese = language == u"zh"_s;
    const AppFeedbackMessage message(AppFeedbackKind::unableToSaveDraft);
    // Applying the locale sets both the switcher's and the texts' language, and the draft message
    // proves the matching translator is active.
    QVERIFY(m_switcher.apply(QLocale(localeName)));
    QCOMPARE(m_switcher.language(), language);
    QCOMPARE(m_texts.language(), language);
    QCOMPARE(AppLocalizations::text(message), chinese ? u"无法保存草稿"_s : u"Unable to save draft"_s);
}

void TestLocalizations::feedbackTexts_data()
{
    QTest::addColumn<AppFeedbackKind>("kind");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    using K = AppFeedbackKind;
    // Adds one data row from a name, a kind, its parameters and the expected English and Chinese
    // texts.
    const auto row = [](const char *name, K kind, const Parameters &parameters, const QString &english,
                        const QString &chinese) {
        QTest::newRow(name) << kind << parameters << english << chinese;
    };

    row("connectedBackend", K::connectedBackend, {}, u"Connected to RoruvIdor backend"_s,
        u"已连接到 RoruvIdor 后端"_s);
    row("unableToSignIn without reason", K::unableToSignIn, {},
        u"Unable to sign in. Please verify the email account settings and server connectivity."_s,
        u"无法登录。请检查邮箱账户设置和服务器连接。"_s);
    // An empty reason is treated exactly like a missing one.
    row("unableToSignIn with empty reason", K::unableToSignIn, {{u"reason"_s, QString()}},
        u"Unable to sign in. Please verify the email account settings and server connectivity."_s,
        u"无法登录。请检查邮箱账户设置和服务器连接。"_s);
    row("unableToSignIn with reason", K::unableToSignIn, {{u"reason"_s, u"Invalid credentials"_s}},
        u"Unable to sign in: Invalid credentials"_s, u"无法登录：Invalid credentials"_s);
    row("messageSent", K::messageSent, {{u"recipient"_s, u"bob@example.com"_s}},
        u"Message sent to bob@example.com"_s, u"邮件已发送给 bob@example.com"_s);
    // The recipient placeholder is filled with nothing, so the sentence keeps its trailing space.
    row("messageSent without recipient leaves a gap", K::messageSent, {}, u"Message sent to "_s,
        u"邮件已发送给 "_s);
    row("unableToSendMessage", K::unableToSendMessage, {},
        u"Unable to send email. Please check the SMTP host, port, username, and app-specific password."_s,
        u"无法发送邮件。请检查 SMTP 服务器、端口、用户名和应用专用密码/授权码。"_s);
    row("draftSaved", K::draftSaved, {{u"subject"_s, u"Quarterly plan"_s}}, u"Draft saved: Quarterly plan"_s,
        u"草稿已保存：Quarterly plan"_s);
    row("unableToSaveDraft", K::unableToSaveDraft, {}, u"Unable to save draft"_s, u"无法保存草稿"_s);
    row("mailAccountRequired", K::mailAccountRequired, {}, u"Add a mail account before sending."_s,
        u"请先添加邮箱账户再发送。"_s);

    // Each folder's wire name with its English and Chinese label; the loop adds one row per
    // folder, named for example "unableToLoadFolder inbox".
    const QList<std::pair<QString, std::pair<QString, QString>>> folders = {
        {u"inbox"_s, {u"Inbox"_s, u"收件箱"_s}},     {u"sent"_s, {u"Sent"_s, u"已发送"_s}},
        {u"drafts"_s, {u"Drafts"_s, u"草稿"_s}},     {u"spam"_s, {u"Spam"_s, u"垃圾邮件"_s}},
        {u"archive"_s, {u"Archive"_s, u"归档"_s}},   {u"trash"_s, {u"Trash"_s, u"废纸篓"_s}},
        {u"settings"_s, {u"Settings"_s, u"设置"_s}},
    };
    for (const auto &[wireName, labels] : folders) {
        QTest::addRow("unableToLoadFolder %s", qPrintable(wireName))
            << K::unableToLoadFolder << Parameters{{u"folder"_s, wireName}}
            << u"Unable to load "_s + labels.first << u"无法加载"_s + labels.second;
    }
    // Only these exact lowercase wire names are translated: all-inboxes, a capitalised Inbox and
    // an unknown name are shown as given.
    row("unableToLoadFolder all-inboxes stays raw", K::unableToLoadFolder, {{u"folder"_s, u"all-inboxes"_s}},
        u"Unable to load all-inboxes"_s, u"无法加载all-inboxes"_s);
    row("unableToLoadFolder other case stays raw", K::unableToLoadFolder, {{u"folder"_s, u"Inbox"_s}},
        u"Unable to load Inbox"_s, u"无法加载Inbox"_s);
    row("unableToLoadFolder unknown stays raw", K::unableToLoadFolder, {{u"folder"_s, u"newsletters"_s}},
        u"Unable to load newsletters"_s, u"无法加载newsletters"_s);
    // Without a folder parameter the name is filled with nothing.
    row("unableToLoadFolder without folder", K::unableToLoadFolder, {}, u"Unable to load "_s, u"无法加载"_s);

    row("unableToLoadSettings", K::unableToLoadSettings, {}, u"Unable to load settings dashboard"_s,
        u"无法加载设置面板"_s);
    row("unableToLoadMessageDetail", K::unableToLoadMessageDetail, {}, u"Unable to load message detail"_s,
        u"无法加载邮件详情"_s);
    row("reportedByUsers", K::reportedByUsers, {{u"count"_s, u"12"_s}}, u"Reported by 12 users"_s,
        u"已有 12 位用户举报"_s);
    row("fileSelectionCancelled", K::fileSelectionCancelled, {}, u"File selection cancelled"_s,
        u"已取消选择文件"_s);
    row("attachmentLimitOneGb", K::attachmentLimitOneGb, {}, u"Large attachments are limited to 1 GB"_s,
        u"大附件最大支持 1 GB"_s);
    row("storageQuotaExceeded", K::storageQuotaExceeded, {},
        u"Storage quota exceeded. Upgrade your plan or remove older files before uploading."_s,
        u"存储配额不足。请升级套餐或删除旧文件后再上传。"_s);
    row("unableToUploadLargeAttachment", K::unableToUploadLargeAttachment, {},
        u"Unable to upload large attachment"_s, u"无法上传大附件"_s);
    // Two parameters fill one sentence; the Chinese text puts the size in full-width parentheses.
    row("secureUploadReady", K::secureUploadReady,
        {{u"fileName"_s, u"video.mp4"_s}, {u"fileSize"_s, u"1.5 GB"_s}},
        u"Secure upload ready: video.mp4 (1.5 GB)"_s, u"安全上传已就绪：video.mp4（1.5 GB）"_s);
    // A value that looks like a placeholder is shown as it is, not filled in again.
    row("secureUploadReady with a percent sign in the name", K::secureUploadReady,
        {{u"fileName"_s, u"%2 report.pdf"_s}, {u"fileSize"_s, u"3 KB"_s}},
        u"Secure upload ready: %2 report.pdf (3 KB)"_s, u"安全上传已就绪：%2 report.pdf（3 KB）"_s);
    row("unableToAddAccount without reason", K::unableToAddAccount, {}, u"Unable to add mail account"_s,
        u"无法添加邮箱账户"_s);
    row("unableToAddAccount with empty reason", K::unableToAddAccount, {{u"reason"_s, QString()}},
        u"Unable to add mail account"_s, u"无法添加邮箱账户"_s);
    row("unableToAddAccount with reason", K::unableToAddAccount, {{u"reason"_s, u"Already linked"_s}},
        u"Unable to add mail account: Already linked"_s, u"无法添加邮箱账户：Already linked"_s);
    row("removedAccount", K::removedAccount, {{u"email"_s, u"a@b.io"_s}}, u"Removed account a@b.io"_s,
        u"已移除账户 a@b.io"_s);
    row("unableToDeleteAccount", K::unableToDeleteAccount, {{u"email"_s, u"a@b.io"_s}},
        u"Unable to delete account a@b.io"_s, u"无法删除账户 a@b.io"_s);
    // Counts arrive as strings, and each must land in its own slot; the next row uses three
    // different numbers so a swapped slot would show.
    row("accountSynced 7 0 7", K::accountSynced,
        {{u"email"_s, u"a@b.io"_s}, {u"scanned"_s, u"7"_s}, {u"imported"_s, u"0"_s}, {u"skipped"_s, u"7"_s}},
        u"Synced a@b.io: 7 scanned, 0 imported, 7 skipped"_s, u"已同步 a@b.io：扫描 7，导入 0，跳过 7"_s);
    row("accountSynced keeps the order scanned imported skipped", K::accountSynced,
        {{u"email"_s, u"a@b.io"_s}, {u"scanned"_s, u"3"_s}, {u"imported"_s, u"2"_s}, {u"skipped"_s, u"1"_s}},
        u"Synced a@b.io: 3 scanned, 2 imported, 1 skipped"_s, u"已同步 a@b.io：扫描 3，导入 2，跳过 1"_s);
    row("unableToSyncAccount", K::unableToSyncAccount, {{u"email"_s, u"a@b.io"_s}},
        u"Unable to sync a@b.io"_s, u"无法同步 a@b.io"_s);
    row("subscriptionUpgraded", K::subscriptionUpgraded, {{u"plan"_s, u"PRO"_s}},
        u"Subscription upgraded to PRO"_s, u"订阅已升级为 PRO"_s);
    row("unableToUpgradeSubscription", K::unableToUpgradeSubscription, {},
        u"Unable to upgrade subscription"_s, u"无法升级订阅"_s);
    row("domainAndCompanyRequired", K::domainAndCompanyRequired, {},
        u"Domain and company name are required"_s, u"域名和企业名称不能为空"_s);
    row("trustedDomainSaved", K::trustedDomainSaved, {{u"domain"_s, u"bank.com"_s}},
        u"Trusted domain saved: bank.com"_s, u"已保存可信域名：bank.com"_s);
    row("trustedDomainRemoved", K::trustedDomainRemoved, {{u"domain"_s, u"bank.com"_s}},
        u"Trusted domain removed: bank.com"_s, u"已移除可信域名：bank.com"_s);
    row("unableToSaveTrustedDomain", K::unableToSaveTrustedDomain, {}, u"Unable to save trusted domain"_s,
        u"无法保存可信域名"_s);
    row("unableToRemoveTrustedDomain", K::unableToRemoveTrustedDomain, {},
        u"Unable to remove trusted domain"_s, u"无法移除可信域名"_s);
    row("verifiedCompanySaved", K::verifiedCompanySaved, {{u"domain"_s, u"acme.com"_s}},
        u"Verified company saved: acme.com"_s, u"已保存认证企业：acme.com"_s);
    row("verifiedCompanyRemoved", K::verifiedCompanyRemoved, {{u"domain"_s, u"acme.com"_s}},
        u"Verified company removed: acme.com"_s, u"已移除认证企业：acme.com"_s);
    row("unableToSaveVerifiedCompany", K::unableToSaveVerifiedCompany, {},
        u"Unable to save verified company"_s, u"无法保存认证企业"_s);
    row("unableToRemoveVerifiedCompany", K::unableToRemoveVerifiedCompany, {},
        u"Unable to remove verified company"_s, u"无法移除认证企业"_s);
    row("downloadPrepared", K::downloadPrepared, {{u"fileName"_s, u"q3.xlsx"_s}},
        u"Download prepared: q3.xlsx"_s, u"下载已准备好：q3.xlsx"_s);
    row("unableToDownloadFile", K::unableToDownloadFile, {}, u"Unable to download file"_s, u"无法下载文件"_s);
    row("storageFileDeleted", K::storageFileDeleted, {{u"fileName"_s, u"q3.xlsx"_s}},
        u"Deleted storage file: q3.xlsx"_s, u"已删除存储文件：q3.xlsx"_s);
    row("unableToDeleteStorageFile", K::unableToDeleteStorageFile, {}, u"Unable to delete storage file"_s,
        u"无法删除存储文件"_s);
    row("appAlreadyUpToDate", K::appAlreadyUpToDate, {{u"version"_s, u"1.0.0+1"_s}},
        u"You are already up to date: 1.0.0+1"_s, u"已是最新版本：1.0.0+1"_s);
    row("unableToCheckForUpdates", K::unableToCheckForUpdates, {}, u"Unable to check for updates"_s,
        u"无法检查更新"_s);
    row("largeAttachmentUploadCancelled", K::largeAttachmentUploadCancelled,
        {{u"fileName"_s, u"video.mp4"_s}}, u"Upload cancelled: video.mp4"_s, u"已取消上传：video.mp4"_s);
    row("actionFailed without a reason", K::actionFailed, {}, u"The action could not be completed."_s,
        u"操作未能完成。"_s);
    // With a reason from the backend, that reason is shown alone and untranslated in both
    // languages.
    row("actionFailed with the backend's reason", K::actionFailed, {{u"reason"_s, u"Message is locked"_s}},
        u"Message is locked"_s, u"Message is locked"_s);
    // The English expectation is split over two adjacent literals that join into one string.
    row("messageTooLarge", K::messageTooLarge, {},
        u"The message is too large to send: its attachments exceed 32 MB or your storage quota. Send large "
        u"files with \"Large attachment\" as a secure link."_s,
        u"邮件过大，无法发送：附件超过 32 MB 或您的存储配额。请通过“大附件”以安全链接发送大文件。"_s);
}

void TestLocalizations::feedbackTexts()
{
    QFETCH(AppFeedbackKind, kind);
    QFETCH(Parameters, parameters);
    QFETCH(QString, english);
    QFETCH(QString, chinese);

    const AppFeedbackMessage message(kind, parameters);
    // Each call switches language first; the third call shows the same message object yields
    // English again, so no language is fixed inside the message.
    QCOMPARE(textIn(u"en"_s, message), english);
    QCOMPARE(textIn(u"zh_CN"_s, message), chinese);
    // The same message turned into text again after a switch back follows the new language.
    QCOMPARE(textIn(u"en_US"_s, message), english);
}

void TestLocalizations::labels_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    const auto row = [](const QVariant &value, const QString &english, const QString &chinese) {
        // Row names come from the value's type name and its English label, which keeps them
        // unique.
        QTest::addRow("%s %s", value.metaType().name(), qPrintable(english)) << value << english << chinese;
    };
    row(QVariant::fromValue(MailFolder::unifiedInbox), u"All inboxes"_s, u"所有收件箱"_s);
    row(QVariant::fromValue(MailFolder::inbox), u"Inbox"_s, u"收件箱"_s);
    row(QVariant::fromValue(MailFolder::sent), u"Sent"_s, u"已发送"_s);
    row(QVariant::fromValue(MailFolder::drafts), u"Drafts"_s, u"草稿"_s);
    row(QVariant::fromValue(MailFolder::spam), u"Spam"_s, u"垃圾邮件"_s);
    row(QVariant::fromValue(MailFolder::archive), u"Archive"_s, u"归档"_s);
    row(QVariant::fromValue(MailFolder::trash), u"Trash"_s, u"废纸篓"_s);
    row(QVariant::fromValue(MailFolder::settings), u"Settings"_s, u"设置"_s);
    row(QVariant::fromValue(MailFilter::all), u"All"_s, u"全部"_s);
    row(QVariant::fromValue(MailFilter::highRisk), u"High Risk"_s, u"高风险"_s);
    row(QVariant::fromValue(MailFilter::verified), u"Verified"_s, u"已认证"_s);
    row(QVariant::fromValue(MailFilter::attachments), u"Attachments"_s, u"附件"_s);
    row(QVariant::fromValue(AppThemePreference::light), u"Light"_s, u"浅色"_s);
    row(QVariant::fromValue(AppThemePreference::dark), u"Dark"_s, u"深色"_s);
    row(QVariant::fromValue(AppThemePreference::system), u"System"_s, u"系统"_s);
}

void TestLocalizations::labels()
{
    QFETCH(QVariant, value);
    QFETCH(QString, english);
    QFETCH(QString, chinese);

    // Picks the label overload from the QVariant's type; anything neither a folder nor a filter is
    // read as a theme preference.
    const auto labelOf = [&value]() {
        if (value.metaType() == QMetaType::fromType<MailFolder>())
            return AppLocalizations::label(value.value<MailFolder>());
        if (value.metaType() == QMetaType::fromType<MailFilter>())
            return AppLocalizations::label(value.value<MailFilter>());
        return AppLocalizations::label(value.value<AppThemePreference>());
    };
    QCOMPARE(labelOf(), english);
    // The English label is checked first, with init() having applied English, then the same value
    // after switching to Chinese.
    QVERIFY(m_switcher.apply(QLocale(u"zh"_s)));
    QCOMPARE(labelOf(), chinese);
}

void TestLocalizations::switchingBackToEnglishRemovesTheTranslators()
{
    // Qt's own Chinese translation file must be present, or the checks of Qt's standard texts
    // below cannot pass; the failure message names the package that provides it.
    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QVERIFY2(QFileInfo::exists(qtTranslations + u"/qtbase_zh_CN.qm"_s),
             "Qt's Chinese texts are missing: scripts/setup installs qt6-translations-l10n");
    // Qt's own Cancel text, which only changes when Qt's translator is installed or removed.
    const auto standardCancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const AppFeedbackMessage message(AppFeedbackKind::unableToLoadFolder, {{u"folder"_s, u"trash"_s}});

    // A traditional Chinese locale still gets the simplified texts and Qt's 取消.
    QVERIFY(m_switcher.apply(QLocale(u"zh_TW"_s)));
    QCOMPARE(AppLocalizations::text(message), u"无法加载废纸篓"_s);
    QCOMPARE(standardCancel(), u"取消"_s);

    // An unsupported locale becomes en, which removes both the app's and Qt's translators, so both
    // texts return to English.
    QVERIFY(m_switcher.apply(QLocale(u"fr_FR"_s)));
    QCOMPARE(m_switcher.language(), u"en"_s);
    QCOMPARE(AppLocalizations::text(message), u"Unable to load Trash"_s);
    QCOMPARE(standardCancel(), u"Cancel"_s);

    // Installing again after a removal uses the translators already loaded.
    QVERIFY(m_switcher.apply(QLocale(u"zh"_s)));
    QCOMPARE(AppLocalizations::text(message), u"无法加载废纸篓"_s);
    QCOMPARE(standardCancel(), u"取消"_s);
}

void TestLocalizations::switchesOnlyWhenTheLanguageChanges()
{
    // The two spies show whether the switcher and the texts signal a change.
    QSignalSpy switcherSpy(&m_switcher, &LanguageSwitcher::languageChanged);
    QSignalSpy textsSpy(&m_texts, &AppLocalizations::languageChanged);

    // en_GB is still English, the language init() set, so no signal.
    QVERIFY(m_switcher.apply(QLocale(u"en_GB"_s)));
    QCOMPARE(switcherSpy.count(), 0);
    QVERIFY(m_switcher.apply(QLocale(u"zh_CN"_s)));
    // zh_TW is the same language as zh_CN, so only the first of these two applies signals.
    QVERIFY(m_switcher.apply(QLocale(u"zh_TW"_s)));
    QCOMPARE(switcherSpy.count(), 1);
    QVERIFY(m_switcher.apply(QLocale(u"de"_s)));
    // de falls back to en, a real change, giving the second signal; the texts signal exactly as
    // often as the switcher.
    QCOMPARE(switcherSpy.count(), 2);
    QCOMPARE(textsSpy.count(), 2);
}

void TestLocalizations::desktopLanguageDoesNotDecideTheStandardLabels()
{
    const auto standardCancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const QLocale desktopLocale;
    // The application engine takes the desktop's language from the default locale when it loads.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QQmlApplicationEngine engine;
    engine.loadData("import QtQml\nQtObject {}");
    // The default locale is restored at once, so only this engine's load saw German.
    QLocale::setDefault(desktopLocale);
    QVERIFY(!engine.rootObjects().isEmpty());
    // The engine installed Qt's German texts on its own, from the locale in force when it loaded.
    QCOMPARE(standardCancel(), u"Abbrechen"_s);

    // Once attached, the switcher's language wins over the engine's: Cancel is English at once,
    // though the engine loaded German.
    m_switcher.setEngine(&engine);
    QCOMPARE(standardCancel(), u"Cancel"_s);
    QVERIFY(m_switcher.apply(QLocale(u"zh_CN"_s)));
    QCOMPARE(standardCancel(), u"取消"_s);
    QVERIFY(m_switcher.apply(QLocale(u"en"_s)));
    QCOMPARE(standardCancel(), u"Cancel"_s);
    // Detached before the local engine is destroyed at the end of this function.
    m_switcher.setEngine(nullptr);
}

void TestLocalizations::qmlBindingsFollowTheSwitch()
{
    // Exposes m_texts to QML as the AppTexts singleton of the RoruvIdorTexts 1.0 module.
    qmlRegisterSingletonInstance("RoruvIdorTexts", 1, 0, "AppTexts", &m_texts);
    QQmlEngine engine;
    // Attaching the engine lets a language switch refresh this engine's bindings as well.
    m_switcher.setEngine(&engine);
    engine.rootContext()->setContextProperty(
        u"testMessage"_s, QVariant::fromValue(AppFeedbackMessage(AppFeedbackKind::removedAccount,
                                                                 {{u"email"_s, u"a@b.io"_s}})));

    QQmlComponent component(&engine);
    // feedback reads AppTexts.language so the binding depends on it and is evaluated again when it
    // changes; noFeedback checks that a null message gives an empty string; qsTrText uses the
    // AppLocalizations context so it follows the engine's retranslation.
    component.setData(R"(
        import QtQml
        import RoruvIdorTexts
        QtObject {
            property string feedback: { AppTexts.language; return AppTexts.feedback(testMessage) }
            property string noFeedback: AppTexts.feedback(null)
            property string qsTrText: qsTranslate("AppLocalizations", "Inbox")
        }
    )",
                      QUrl(u"qrc:/TextsProbe.qml"_s));
    // create() returns null when the QML fails to compile, and the error text then appears in the
    // failure message.
    const std::unique_ptr<QObject> probe(component.create());
    QVERIFY2(probe, qPrintable(component.errorString()));
    QCOMPARE(probe->property("feedback").toString(), u"Removed account a@b.io"_s);
    QCOMPARE(probe->property("noFeedback").toString(), QString());
    QCOMPARE(probe->property("qsTrText").toString(), u"Inbox"_s);

    // After the switch both bindings already hold Chinese text, without recreating the object.
    QVERIFY(m_switcher.apply(QLocale(u"zh_CN"_s)));
    QCOMPARE(probe->property("feedback").toString(), u"已移除账户 a@b.io"_s);
    QCOMPARE(probe->property("qsTrText").toString(), u"收件箱"_s);

    // Switching back to English refreshes the same bindings again.
    QVERIFY(m_switcher.apply(QLocale(u"en"_s)));
    QCOMPARE(probe->property("feedback").toString(), u"Removed account a@b.io"_s);
    QCOMPARE(probe->property("qsTrText").toString(), u"Inbox"_s);
    // Detached before the local engine goes out of scope.
    m_switcher.setEngine(nullptr);
}

QTEST_MAIN(TestLocalizations)
#include "test_localizations.moc"
