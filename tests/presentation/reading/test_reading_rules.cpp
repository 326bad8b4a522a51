/*
 * Table-driven checks of the pure rules behind the message view. They cover tones for scores, risk
 * levels and verification badges, attachment kinds and their look, stripping of bidirectional
 * controls, sender labels, per-folder toolbar actions and width breakpoints, remote image states,
 * link host inspection, download file names, public-address checks and received-time text. Each
 * `_data` method fills named columns that its test reads back with QFETCH. Where both exist, the
 * tests check that the `ReadingRules` instance methods give the same answers as the static
 * `DisplayText` and `AttachmentPreviewModel` rules.
 */
#include "attachment_preview_model.h"
#include "detail_action_rules.h"
#include "display_text.h"
#include "infrastructure/download_file_name.h"
#include "link_destination.h"
#include "mail_clock.h"
#include "mail_list_rules.h"
#include "reading_rules.h"
#include "remote_address_rule.h"
#include "remote_image_rules.h"
#include "security_rules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestReadingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scamScoreTone_data();
    void scamScoreTone();
    void reputationTone_data();
    void reputationTone();
    void riskLevelTone_data();
    void riskLevelTone();
    void verificationPanel_data();
    void verificationPanel();
    void trustCard_data();
    void trustCard();
    void mailDomain_data();
    void mailDomain();
    void toneColours();
    void riskReadOut();

    void attachmentKind_data();
    void attachmentKind();
    void attachmentKindPresentation();
    void directionControlsAreDropped_data();
    void directionControlsAreDropped();
    void attachmentNameWithDirectionControlsIsFlagged();
    void senderLabelShowsTheRealAddress_data();
    void senderLabelShowsTheRealAddress();

    void spamAndDeleteActions_data();
    void spamAndDeleteActions();
    void breakpoints();
    void safetyReasons_data();
    void safetyReasons();
    void imagesHeldBackForRisk_data();
    void imagesHeldBackForRisk();

    void imageState_data();
    void imageState();
    void loadPermission();
    void senderInitial_data();
    void senderInitial();

    void linkHost_data();
    void linkHost();

    void safeFileName_data();
    void safeFileName();
    void reservedPathNeverOverwrites();
    void remoteAddressIsPublic_data();
    void remoteAddressIsPublic();
    void listAndDetailShowOneClock_data();
    void listAndDetailShowOneClock();
};

// The rows sit on both sides of each boundary: scores below 35 are Safe, 35 to 59 are Caution, and
// 60 and above are Danger.
void TestReadingRules::scamScoreTone_data()
{
    QTest::addColumn<qint64>("score");
    QTest::addColumn<SecurityTone>("tone");
    QTest::newRow("0") << qint64(0) << SecurityTone::Safe;
    QTest::newRow("34") << qint64(34) << SecurityTone::Safe;
    QTest::newRow("35") << qint64(35) << SecurityTone::Caution;
    QTest::newRow("59") << qint64(59) << SecurityTone::Caution;
    QTest::newRow("60") << qint64(60) << SecurityTone::Danger;
    QTest::newRow("100") << qint64(100) << SecurityTone::Danger;
}

void TestReadingRules::scamScoreTone()
{
    QFETCH(qint64, score);
    QFETCH(SecurityTone, tone);
    QCOMPARE(SecurityRules::scamScoreTone(score), tone);
}

// Reputation runs the other way, so a high trust score is good: 80 and above is Safe, 50 to 79 is
// Caution, and below 50 is Danger.
void TestReadingRules::reputationTone_data()
{
    QTest::addColumn<qint64>("score");
    QTest::addColumn<SecurityTone>("tone");
    QTest::newRow("100") << qint64(100) << SecurityTone::Safe;
    QTest::newRow("80") << qint64(80) << SecurityTone::Safe;
    QTest::newRow("79") << qint64(79) << SecurityTone::Caution;
    QTest::newRow("50") << qint64(50) << SecurityTone::Caution;
    QTest::newRow("49") << qint64(49) << SecurityTone::Danger;
    QTest::newRow("0") << qint64(0) << SecurityTone::Danger;
}

void TestReadingRules::reputationTone()
{
    QFETCH(qint64, score);
    QFETCH(SecurityTone, tone);
    QCOMPARE(SecurityRules::reputationTone(score), tone);
}

// Only exact upper-case levels count: CRITICAL and HIGH give Danger, MEDIUM gives Caution.
// Lower-case "high", an empty string or an unknown word all fall back to Safe.
void TestReadingRules::riskLevelTone_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<SecurityTone>("tone");
    QTest::newRow("CRITICAL") << u"CRITICAL"_s << SecurityTone::Danger;
    QTest::newRow("HIGH") << u"HIGH"_s << SecurityTone::Danger;
    QTest::newRow("MEDIUM") << u"MEDIUM"_s << SecurityTone::Caution;
    QTest::newRow("LOW") << u"LOW"_s << SecurityTone::Safe;
    QTest::newRow("lower case high") << u"high"_s << SecurityTone::Safe;
    QTest::newRow("empty") << QString() << SecurityTone::Safe;
    QTest::newRow("unknown") << u"SEVERE"_s << SecurityTone::Safe;
}

void TestReadingRules::riskLevelTone()
{
    QFETCH(QString, level);
    QFETCH(SecurityTone, tone);
    QCOMPARE(SecurityRules::riskLevelTone(level), tone);
}

// A brand warning wins over everything, even a verified GOLD sender. Verified GOLD gives the Gold
// state in Caution tone. Verified with any other level is Verified in Safe tone. An unverified
// sender is Unverified in Accent tone whatever the level says.
void TestReadingRules::verificationPanel_data()
{
    QTest::addColumn<bool>("brandWarning");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<QString>("level");
    QTest::addColumn<SenderVerificationState>("state");
    QTest::addColumn<SecurityTone>("tone");
    using State = SenderVerificationState;
    QTest::newRow("brand warning beats gold")
        << true << true << u"GOLD"_s << State::BrandWarning << SecurityTone::Caution;
    QTest::newRow("gold") << false << true << u"GOLD"_s << State::Gold << SecurityTone::Caution;
    QTest::newRow("blue") << false << true << u"BLUE"_s << State::Verified << SecurityTone::Safe;
    QTest::newRow("verified without level")
        << false << true << u"NONE"_s << State::Verified << SecurityTone::Safe;
    QTest::newRow("gold but not verified")
        << false << false << u"GOLD"_s << State::Unverified << SecurityTone::Accent;
    QTest::newRow("unverified") << false << false << u"NONE"_s << State::Unverified << SecurityTone::Accent;
}

void TestReadingRules::verificationPanel()
{
    QFETCH(bool, brandWarning);
    QFETCH(bool, verified);
    QFETCH(QString, level);
    QFETCH(SenderVerificationState, state);
    QFETCH(SecurityTone, tone);
    QCOMPARE(SecurityRules::verificationState(brandWarning, verified, level), state);
    QCOMPARE(SecurityRules::verificationTone(state), tone);
}

// The value kind depends on the level alone and is case-sensitive: GOLD gives Gold, BLUE gives
// Blue, anything else (including lower-case "gold") gives a score. The card tone is Caution for
// unverified senders and for verified GOLD, and Safe otherwise.
void TestReadingRules::trustCard_data()
{
    QTest::addColumn<bool>("verified");
    QTest::addColumn<QString>("level");
    QTest::addColumn<TrustValueKind>("value");
    QTest::addColumn<SecurityTone>("tone");
    QTest::newRow("verified gold") << true << u"GOLD"_s << TrustValueKind::Gold << SecurityTone::Caution;
    QTest::newRow("verified blue") << true << u"BLUE"_s << TrustValueKind::Blue << SecurityTone::Safe;
    QTest::newRow("verified none") << true << u"NONE"_s << TrustValueKind::Score << SecurityTone::Safe;
    QTest::newRow("unverified") << false << u"NONE"_s << TrustValueKind::Score << SecurityTone::Caution;
    QTest::newRow("unverified blue") << false << u"BLUE"_s << TrustValueKind::Blue << SecurityTone::Caution;
    QTest::newRow("lower-case gold is a score")
        << true << u"gold"_s << TrustValueKind::Score << SecurityTone::Safe;
}

void TestReadingRules::trustCard()
{
    QFETCH(bool, verified);
    QFETCH(QString, level);
    QFETCH(TrustValueKind, value);
    QFETCH(SecurityTone, tone);
    QCOMPARE(SecurityRules::trustValueKind(level), value);
    QCOMPARE(SecurityRules::trustCardTone(verified, level), tone);
}

// The domain is the text after the last @, lower-cased, so a quoted local part holding an @ is
// skipped. With no @ or with an @ at the end, the input comes back unchanged, case included.
void TestReadingRules::mailDomain_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("domain");
    QTest::newRow("plain") << u"alerts@Bank.Example"_s << u"bank.example"_s;
    QTest::newRow("last at sign") << u"\"a@b\"@Mail.Example"_s << u"mail.example"_s;
    QTest::newRow("no at sign") << u"Security Team"_s << u"Security Team"_s;
    QTest::newRow("at sign last") << u"Someone@"_s << u"Someone@"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestReadingRules::mailDomain()
{
    QFETCH(QString, address);
    QFETCH(QString, domain);
    QCOMPARE(SecurityRules::mailDomainFromEmail(address), domain);
}

// Colours are compared as ARGB values with full alpha. The banner tone is Caution when its flag is
// set and Accent otherwise.
void TestReadingRules::toneColours()
{
    QCOMPARE(securityToneColor(SecurityTone::Safe), QColor::fromRgb(0xFF008B70));
    QCOMPARE(securityToneColor(SecurityTone::Caution), QColor::fromRgb(0xFFE29A21));
    QCOMPARE(securityToneColor(SecurityTone::Danger), QColor::fromRgb(0xFFF04444));
    QCOMPARE(securityToneColor(SecurityTone::Accent), QColor::fromRgb(0xFF5B45E8));
    QCOMPARE(securityToneColor(SecurityTone::Muted), QColor::fromRgb(0xFF737B96));
    QCOMPARE(SecurityRules::bannerTone(true), SecurityTone::Caution);
    QCOMPARE(SecurityRules::bannerTone(false), SecurityTone::Accent);
}

// The level word follows the same case-sensitive mapping as `riskLevelTone`, so "high" is read out
// as Low risk. The score is printed as given, out of 100.
void TestReadingRules::riskReadOut()
{
    QCOMPARE(SecurityRules::riskAccessibleText(u"HIGH"_s, 82), u"High risk, scam score 82 of 100"_s);
    QCOMPARE(SecurityRules::riskAccessibleText(u"CRITICAL"_s, 97), u"Critical risk, scam score 97 of 100"_s);
    QCOMPARE(SecurityRules::riskAccessibleText(u"MEDIUM"_s, 40), u"Medium risk, scam score 40 of 100"_s);
    QCOMPARE(SecurityRules::riskAccessibleText(u"high"_s, 5), u"Low risk, scam score 5 of 100"_s);
}

// A known extension decides the kind over the declared type: "a.pdf" sent as image/png is a Pdf,
// and "notes.txt" sent as application/pdf is Text. Extensions are matched without regard to case
// and only the last one counts. A name with no extension, or one ending in a dot, falls back to
// the type. An image extension is refused when the type names something else ("a.gif" as
// octet-stream) but accepted when there is no type. Executables, scripts, macro documents and tar
// files come out Unsupported whatever they claim to be.
void TestReadingRules::attachmentKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<AttachmentPreviewKind>("kind");
    using Kind = AttachmentPreviewKind;
    QTest::newRow("pdf type, no extension") << u"application/pdf"_s << u"notes"_s << Kind::Pdf;
    QTest::newRow("pdf type, txt name") << u"application/pdf"_s << u"notes.txt"_s << Kind::Text;
    QTest::newRow("upper-case PDF name, empty type") << QString() << u"INVOICE.PDF"_s << Kind::Pdf;
    QTest::newRow("pdf name beats image type") << u"image/png"_s << u"a.pdf"_s << Kind::Pdf;
    QTest::newRow("gif with image type") << u"image/gif"_s << u"a.gif"_s << Kind::Image;
    QTest::newRow("gif name, binary type")
        << u"application/octet-stream"_s << u"a.gif"_s << Kind::Unsupported;
    QTest::newRow("jpeg name") << QString() << u"photo.JPEG"_s << Kind::Image;
    QTest::newRow("webp name") << QString() << u"photo.webp"_s << Kind::Image;
    QTest::newRow("text type") << u"text/html"_s << u"page"_s << Kind::Text;
    QTest::newRow("csv type") << u"application/CSV"_s << u"data"_s << Kind::Text;
    QTest::newRow("csv name beats excel type")
        << u"application/vnd.ms-excel"_s << u"data.csv"_s << Kind::Text;
    QTest::newRow("log name") << QString() << u"server.log"_s << Kind::Text;
    QTest::newRow("docx name, empty type") << QString() << u"report.docx"_s << Kind::Office;
    QTest::newRow("officedocument type")
        << u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s << u"x"_s << Kind::Office;
    QTest::newRow("msword type") << u"application/msword"_s << u"x"_s << Kind::Office;
    QTest::newRow("pptx name") << QString() << u"deck.pptx"_s << Kind::Office;
    QTest::newRow("7z name") << QString() << u"bundle.7z"_s << Kind::Archive;
    QTest::newRow("gzip type") << u"application/gzip"_s << u"x"_s << Kind::Archive;
    QTest::newRow("compressed type") << u"application/x-compressed"_s << u"x"_s << Kind::Archive;
    QTest::newRow("rar name") << QString() << u"a.RAR"_s << Kind::Archive;
    QTest::newRow("tar, unknown type") << u"application/x-tar"_s << u"a.tar"_s << Kind::Unsupported;
    QTest::newRow("empty") << QString() << QString() << Kind::Unsupported;
    // The extension, not the sender's type, says what the file is.
    QTest::newRow("exe sent as png") << u"image/png"_s << u"payload.exe"_s << Kind::Unsupported;
    QTest::newRow("exe after pdf, sent as pdf")
        << u"application/pdf"_s << u"invoice.pdf.exe"_s << Kind::Unsupported;
    QTest::newRow("script sent as text") << u"text/plain"_s << u"run.js"_s << Kind::Unsupported;
    QTest::newRow("docm sent as word") << u"application/msword"_s << u"macro.docm"_s << Kind::Unsupported;
    QTest::newRow("zip name beats image type") << u"image/png"_s << u"a.zip"_s << Kind::Archive;
    QTest::newRow("tgz with gzip type") << u"application/gzip"_s << u"a.tgz"_s << Kind::Archive;
    QTest::newRow("html with text type") << u"text/html"_s << u"page.HTML"_s << Kind::Text;
    QTest::newRow("svg with image type") << u"image/svg+xml"_s << u"logo.svg"_s << Kind::Image;
    QTest::newRow("name ending in a dot") << u"image/png"_s << u"photo."_s << Kind::Image;
}

void TestReadingRules::attachmentKind()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(AttachmentPreviewKind, kind);
    QCOMPARE(AttachmentPreviewModel::from(type, name), kind);
}

// PDFs are toned Danger, and archives and office files Caution. Archives offer a preview while
// unsupported files do not.
void TestReadingRules::attachmentKindPresentation()
{
    using Kind = AttachmentPreviewKind;
    QCOMPARE(AttachmentPreviewModel::tone(Kind::Pdf), SecurityTone::Danger);
    QCOMPARE(AttachmentPreviewModel::tone(Kind::Image), SecurityTone::Safe);
    QCOMPARE(AttachmentPreviewModel::tone(Kind::Text), SecurityTone::Accent);
    QCOMPARE(AttachmentPreviewModel::tone(Kind::Office), SecurityTone::Caution);
    QCOMPARE(AttachmentPreviewModel::tone(Kind::Archive), SecurityTone::Caution);
    QCOMPARE(AttachmentPreviewModel::tone(Kind::Unsupported), SecurityTone::Muted);
    QCOMPARE(AttachmentPreviewModel::tag(Kind::Office), u"Document"_s);
    QCOMPARE(AttachmentPreviewModel::tag(Kind::Unsupported), u"File"_s);
    QVERIFY(AttachmentPreviewModel::previewAvailable(Kind::Archive));
    QVERIFY(!AttachmentPreviewModel::previewAvailable(Kind::Unsupported));
}

// Embedding, override and pop characters (U+202A to U+202E), isolates (U+2066 to U+2069) and the
// LRM, RLM and ALM marks are all removed. Right-to-left letters and the zero-width joiner are
// kept.
void TestReadingRules::directionControlsAreDropped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << u"Quarterly report"_s << u"Quarterly report"_s;
    QTest::newRow("right-to-left override") << u"invoice\u202Efdp.exe"_s << u"invoicefdp.exe"_s;
    QTest::newRow("embeddings and pop") << u"\u202A\u202Ba\u202Cb\u202D"_s << u"ab"_s;
    QTest::newRow("isolates") << u"\u2066x\u2067y\u2068z\u2069"_s << u"xyz"_s;
    QTest::newRow("marks") << u"\u200Ea\u200Fb\u061C"_s << u"ab"_s;
    // Right-to-left text itself stays; only the invisible controls go.
    QTest::newRow("Arabic letters") << u"\u0641\u0627\u062A\u0648\u0631\u0629.pdf"_s
                                    << u"\u0641\u0627\u062A\u0648\u0631\u0629.pdf"_s;
    QTest::newRow("zero-width joiner kept") << u"a\u200Db"_s << u"a\u200Db"_s;
}

// `hasDirectionControls` must be true exactly when stripping changes the text. The row "Quarterly
// report" is the one case where nothing changes.
void TestReadingRules::directionControlsAreDropped()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DisplayText::withoutDirectionControls(text), shown);
    QCOMPARE(DisplayText::hasDirectionControls(text), text != shown);
    QCOMPARE(ReadingRules().displayText(text), shown);
}

// A name holding direction controls is Unsupported even when its visible extension matches the
// type. Its tone becomes Danger when the name is passed in. A clean PDF stays Danger through its
// kind, and a text name with an isolate turns Danger. The sender initial is taken after the
// controls are stripped.
void TestReadingRules::attachmentNameWithDirectionControlsIsFlagged()
{
    using Kind = AttachmentPreviewKind;
    const QString disguised = u"invoice\u202Efdp.exe"_s;
    const QString looksLikeAPicture = u"photo\u202Egnp.png"_s;
    QCOMPARE(AttachmentPreviewModel::from(u"application/pdf"_s, disguised), Kind::Unsupported);
    QCOMPARE(AttachmentPreviewModel::from(u"image/png"_s, looksLikeAPicture), Kind::Unsupported);
    QCOMPARE(AttachmentPreviewModel::tone(Kind::Unsupported, disguised), SecurityTone::Danger);
    QCOMPARE(AttachmentPreviewModel::tone(Kind::Image, u"photo.png"_s), SecurityTone::Safe);
    QCOMPARE(ReadingRules().attachmentNameTone(Kind::Pdf, u"a.pdf"_s), SecurityTone::Danger);
    QCOMPARE(ReadingRules().attachmentNameTone(Kind::Text, u"a\u2066.txt"_s), SecurityTone::Danger);
    QCOMPARE(ReadingRules().senderInitial(u"\u202Ebob"_s), u"B"_s);
}

// The label is the display name alone unless the name contains an address that differs, ignoring
// case, from the real one. In that case the real address is appended in angle brackets. Direction
// controls are removed before the check and in the label. An empty name gives an empty label
// rather than the address.
void TestReadingRules::senderLabelShowsTheRealAddress_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain name") << u"Alice Example"_s << u"alice@example.com"_s << u"Alice Example"_s;
    QTest::newRow("name is the same address, other case")
        << u"Alice@Example.com"_s << u"alice@example.com"_s << u"Alice@Example.com"_s;
    QTest::newRow("name is another address") << u"service@paypal.com"_s << u"crook@elsewhere.test"_s
                                             << u"service@paypal.com <crook@elsewhere.test>"_s;
    QTest::newRow("name holds another address")
        << u"PayPal (service@paypal.com)"_s << u"crook@elsewhere.test"_s
        << u"PayPal (service@paypal.com) <crook@elsewhere.test>"_s;
    QTest::newRow("name in angle brackets")
        << u"\"PayPal\" <service@paypal.com>"_s << u"crook@elsewhere.test"_s
        << u"\"PayPal\" <service@paypal.com> <crook@elsewhere.test>"_s;
    QTest::newRow("address hidden by an override")
        << u"\u202Emoc.lapyap@ecivres"_s << u"crook@elsewhere.test"_s
        << u"moc.lapyap@ecivres <crook@elsewhere.test>"_s;
    QTest::newRow("empty name") << QString() << u"alice@example.com"_s << QString();
}

void TestReadingRules::senderLabelShowsTheRealAddress()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, label);
    QCOMPARE(DisplayText::senderLabel(name, address), label);
    QCOMPARE(ReadingRules().senderLabel(name, address), label);
}

// The spam and trash folders offer MoveToInbox in the toolbar. The compact spam action switches
// only in the spam folder, so in trash it is still MarkAsSpam. The toolbar delete becomes
// DeletePermanently only in trash, while the compact delete is plain Delete in every folder
// listed.
void TestReadingRules::spamAndDeleteActions_data()
{
    QTest::addColumn<MailFolder>("folder");
    QTest::addColumn<DetailAction>("toolbarSpam");
    QTest::addColumn<DetailAction>("compactSpam");
    QTest::addColumn<DetailAction>("toolbarDelete");
    using A = DetailAction;
    QTest::newRow("inbox") << MailFolder::inbox << A::MarkAsSpam << A::MarkAsSpam << A::Delete;
    QTest::newRow("all inboxes") << MailFolder::unifiedInbox << A::MarkAsSpam << A::MarkAsSpam << A::Delete;
    QTest::newRow("sent") << MailFolder::sent << A::MarkAsSpam << A::MarkAsSpam << A::Delete;
    QTest::newRow("archive") << MailFolder::archive << A::MarkAsSpam << A::MarkAsSpam << A::Delete;
    QTest::newRow("spam") << MailFolder::spam << A::MoveToInbox << A::MoveToInbox << A::Delete;
    QTest::newRow("trash") << MailFolder::trash << A::MoveToInbox << A::MarkAsSpam << A::DeletePermanently;
}

void TestReadingRules::spamAndDeleteActions()
{
    QFETCH(MailFolder, folder);
    QFETCH(DetailAction, toolbarSpam);
    QFETCH(DetailAction, compactSpam);
    QFETCH(DetailAction, toolbarDelete);
    QCOMPARE(DetailActionRules::toolbarSpamAction(folder), toolbarSpam);
    QCOMPARE(DetailActionRules::compactSpamAction(folder), compactSpam);
    QCOMPARE(DetailActionRules::toolbarDeleteAction(folder), toolbarDelete);
    QCOMPARE(DetailActionRules::compactDeleteAction(folder), DetailAction::Delete);
}

// Each layout is narrow strictly below its width threshold: 619.5 is still narrow for the
// toolbar's 620. The other thresholds are 520, 560 and 430.
void TestReadingRules::breakpoints()
{
    QVERIFY(DetailActionRules::toolbarNarrow(619));
    QVERIFY(DetailActionRules::toolbarNarrow(619.5));
    QVERIFY(!DetailActionRules::toolbarNarrow(620));
    QVERIFY(DetailActionRules::senderHeaderNarrow(519));
    QVERIFY(!DetailActionRules::senderHeaderNarrow(520));
    QVERIFY(DetailActionRules::trustCardsStacked(559));
    QVERIFY(!DetailActionRules::trustCardsStacked(560));
    QVERIFY(DetailActionRules::attachmentTileNarrow(429));
    QVERIFY(!DetailActionRules::attachmentTileNarrow(430));
}

// The full view lists 3 reasons with a heading and no toggle. Compact and collapsed lists 2
// reasons with no heading, and compact and expanded lists 3 with a heading. The toggle appears
// only in the compact view with more than 2 reasons: 3 lines show it, 2 do not.
void TestReadingRules::safetyReasons_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("heading");
    QTest::addColumn<bool>("toggle");
    QTest::newRow("full, 6 lines") << false << true << 6 << 3 << true << false;
    QTest::newRow("compact collapsed, 2 lines") << true << false << 2 << 2 << false << false;
    QTest::newRow("compact collapsed, 3 lines") << true << false << 3 << 2 << false << true;
    QTest::newRow("compact expanded, 3 lines") << true << true << 3 << 3 << true << true;
    QTest::newRow("compact expanded, 6 lines") << true << true << 6 << 3 << true << true;
}

void TestReadingRules::safetyReasons()
{
    QFETCH(bool, compact);
    QFETCH(bool, expanded);
    QFETCH(int, lines);
    QFETCH(int, limit);
    QFETCH(bool, heading);
    QFETCH(bool, toggle);
    QCOMPARE(DetailActionRules::safetyReasonLimit(compact, expanded), limit);
    QCOMPARE(DetailActionRules::safetyReasonsHeadingShown(compact, expanded), heading);
    QCOMPARE(DetailActionRules::safetyToggleShown(compact, lines), toggle);
}

// Images are held back when the scam score is 60 or more, when there is a brand warning, or when
// the message is in the spam folder. Score 59 in the inbox and score 10 in trash are not held
// back.
void TestReadingRules::imagesHeldBackForRisk_data()
{
    QTest::addColumn<qint64>("scamScore");
    QTest::addColumn<bool>("brandWarning");
    QTest::addColumn<MailFolder>("folder");
    QTest::addColumn<bool>("heldBack");
    QTest::newRow("safe inbox message") << qint64(59) << false << MailFolder::inbox << false;
    QTest::newRow("scam score 60") << qint64(60) << false << MailFolder::inbox << true;
    QTest::newRow("brand warning") << qint64(0) << true << MailFolder::archive << true;
    QTest::newRow("spam folder") << qint64(0) << false << MailFolder::spam << true;
    QTest::newRow("trash folder") << qint64(10) << false << MailFolder::trash << false;
}

void TestReadingRules::imagesHeldBackForRisk()
{
    QFETCH(qint64, scamScore);
    QFETCH(bool, brandWarning);
    QFETCH(MailFolder, folder);
    QFETCH(bool, heldBack);
    QCOMPARE(DetailActionRules::imagesHeldBackForRisk(scamScore, brandWarning, folder), heldBack);
}

// A failed load is always Failed. Otherwise images are Blocked when blocked or held back and not
// allowed, and Shown in every other case. After a failure, loading is offered again only if the
// images were blocked or held back.
void TestReadingRules::imageState_data()
{
    QTest::addColumn<bool>("block");
    QTest::addColumn<bool>("heldBack");
    QTest::addColumn<bool>("loadAllowed");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<RemoteImageState>("state");
    QTest::addColumn<bool>("failedOffersLoad");
    using S = RemoteImageState;
    QTest::newRow("blocked") << true << false << false << false << S::Blocked << true;
    QTest::newRow("blocked, allowed") << true << false << true << false << S::Shown << true;
    QTest::newRow("blocked, allowed, failed") << true << false << true << true << S::Failed << true;
    QTest::newRow("not blocked") << false << false << false << false << S::Shown << false;
    QTest::newRow("not blocked, failed") << false << false << false << true << S::Failed << false;
    QTest::newRow("risky, not blocked") << false << true << false << false << S::Blocked << true;
    QTest::newRow("risky, allowed") << false << true << true << false << S::Shown << true;
    QTest::newRow("risky, allowed, failed") << false << true << true << true << S::Failed << true;
}

void TestReadingRules::imageState()
{
    QFETCH(bool, block);
    QFETCH(bool, heldBack);
    QFETCH(bool, loadAllowed);
    QFETCH(bool, failed);
    QFETCH(RemoteImageState, state);
    QFETCH(bool, failedOffersLoad);
    QCOMPARE(RemoteImageRules::state(block, heldBack, loadAllowed, failed), state);
    QCOMPARE(RemoteImageRules::failedOffersLoad(block, heldBack), failedOffersLoad);
}

// Only the first argument set and the other two clear gives permission. Any other combination
// shown refuses.
void TestReadingRules::loadPermission()
{
    QVERIFY(RemoteImageRules::loadAllowedAfter(true, false, false));
    QVERIFY(!RemoteImageRules::loadAllowedAfter(true, true, false));
    QVERIFY(!RemoteImageRules::loadAllowedAfter(true, false, true));
    QVERIFY(!RemoteImageRules::loadAllowedAfter(false, false, false));
}

// Leading spaces are skipped and the first character is upper-cased. A whole character is kept:
// "e" with a combining acute becomes "E" plus the accent, and an emoji outside the basic plane
// keeps both halves of its surrogate pair. An empty name gives "?".
void TestReadingRules::senderInitial_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::newRow("latin") << u"ana"_s << u"A"_s;
    QTest::newRow("leading space") << u"  bob"_s << u"B"_s;
    QTest::newRow("chinese") << u"\u5F20\u4E09"_s << u"\u5F20"_s;
    QTest::newRow("combining accent") << u"e\u0301mile"_s << u"E\u0301"_s;
    QTest::newRow("emoji outside the basic plane") << u"\U0001F600 Team"_s << u"\U0001F600"_s;
    QTest::newRow("empty") << QString() << u"?"_s;
}

void TestReadingRules::senderInitial()
{
    QFETCH(QString, name);
    QFETCH(QString, initial);
    const ReadingRules rules;
    QCOMPARE(rules.senderInitial(name), initial);
}

// The display host is the lower-cased Unicode form and the ASCII host is its punycode form. Both
// are given, whichever form the link was written in. A host is flagged internationalized when its
// ASCII form is punycode. Mixed scripts are flagged only when one label blends scripts, such as a
// Cyrillic or Greek letter among Latin ones. An all-Cyrillic label and a Latin ü are not flagged.
// A link with no host gives empty strings.
void TestReadingRules::linkHost_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("displayHost");
    QTest::addColumn<QString>("asciiHost");
    QTest::addColumn<bool>("internationalized");
    QTest::addColumn<bool>("mixedScripts");
    QTest::newRow("plain host") << u"https://Bank.Example/login"_s << u"bank.example"_s << u"bank.example"_s
                                << false << false;
    QTest::newRow("punycode of a Cyrillic lookalike")
        << u"https://xn--pple-43d.com/"_s << u"\u0430pple.com"_s << u"xn--pple-43d.com"_s << true << true;
    QTest::newRow("Unicode host written out")
        << u"https://\u0430pple.com/"_s << u"\u0430pple.com"_s << u"xn--pple-43d.com"_s << true << true;
    QTest::newRow("Greek omicron in a Latin name")
        << u"http://g\u03BFogle.com"_s << u"g\u03BFogle.com"_s << u"xn--gogle-rce.com"_s << true << true;
    QTest::newRow("whole label in one script")
        << u"https://\u043F\u0440\u0438\u043C\u0435\u0440.com"_s
        << u"\u043F\u0440\u0438\u043C\u0435\u0440.com"_s << u"xn--e1afmkfd.com"_s << true << false;
    QTest::newRow("German umlaut is Latin") << u"https://m\u00FCnchen.example"_s << u"m\u00FCnchen.example"_s
                                            << u"xn--mnchen-3ya.example"_s << true << false;
    QTest::newRow("no host") << u"mailto:someone"_s << QString() << QString() << false << false;
}

void TestReadingRules::linkHost()
{
    QFETCH(QString, address);
    QFETCH(QString, displayHost);
    QFETCH(QString, asciiHost);
    QFETCH(bool, internationalized);
    QFETCH(bool, mixedScripts);
    const LinkDestination inspection = LinkDestination::inspect(address);
    QCOMPARE(inspection.displayHost, displayHost);
    QCOMPARE(inspection.asciiHost, asciiHost);
    QCOMPARE(inspection.internationalized, internationalized);
    QCOMPARE(inspection.mixedScripts, mixedScripts);
}

// Path parts are dropped so that only the last name remains, and leading dots go. A name left
// empty, or "..", becomes "download". Control characters, bidi controls and the reserved
// characters ":", "*" and "?" become "_". Trailing dots and spaces are trimmed. A long name is cut
// to 200 characters keeping its suffix: 300 a's plus ".pdf" become 196 a's plus ".pdf".
void TestReadingRules::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << u"invoice.pdf"_s << u"invoice.pdf"_s;
    QTest::newRow("climbs out") << u"../../x"_s << u"x"_s;
    QTest::newRow("windows path") << u"..\\..\\Startup\\run.bat"_s << u"run.bat"_s;
    QTest::newRow("hidden file") << u".bashrc"_s << u"bashrc"_s;
    QTest::newRow("dot dot") << u".."_s << u"download"_s;
    QTest::newRow("empty") << QString() << u"download"_s;
    QTest::newRow("control characters") << u"a\nb\u0007c\u202Etxt.exe"_s << u"a_b_c_txt.exe"_s;
    QTest::newRow("reserved characters") << u"a:b*c?.txt"_s << u"a_b_c_.txt"_s;
    QTest::newRow("trailing dots and spaces") << u"report.pdf. . "_s << u"report.pdf"_s;
    QTest::newRow("unicode kept") << u"\u62A5\u544A.docx"_s << u"\u62A5\u544A.docx"_s;
    QTest::newRow("long name keeps its suffix")
        << QString(300, u'a') + u".pdf"_s << QString(196, u'a') + u".pdf"_s;
}

void TestReadingRules::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(DownloadFileName::sanitized(name), safe);
}

// Each call creates its file on the spot, so repeated calls get " (2)", " (3)" and so on, placed
// before the last extension: "a.tar.gz" becomes "a.tar (2).gz". An existing file is never
// truncated. A directory that does not exist gives an empty path.
void TestReadingRules::reservedPathNeverOverwrites()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Each call reserves its name at once, so calls before any download is written still differ.
    QCOMPARE(DownloadFileName::reservePath(dir.path(), u"a.tar.gz"_s), dir.filePath(u"a.tar.gz"_s));
    QCOMPARE(DownloadFileName::reservePath(dir.path(), u"a.tar.gz"_s), dir.filePath(u"a.tar (2).gz"_s));
    QCOMPARE(DownloadFileName::reservePath(dir.path(), u"a.tar.gz"_s), dir.filePath(u"a.tar (3).gz"_s));
    QVERIFY(QFile::exists(dir.filePath(u"a.tar (3).gz"_s)));
    {
        QFile file(dir.filePath(u"README"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    QCOMPARE(DownloadFileName::reservePath(dir.path(), u"README"_s), dir.filePath(u"README (2)"_s));
    QFile kept(dir.filePath(u"README"_s));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
    QCOMPARE(DownloadFileName::reservePath(dir.filePath(u"missing"_s), u"a.txt"_s), QString());
}

void TestReadingRules::remoteAddressIsPublic_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isPublic");
    const std::pair<const char *, bool> cases[] = {
        {"8.8.8.8", true},
        {"172.32.0.1", true},
        {"2001:4860:4860::8888", true},
        {"::ffff:8.8.8.8", true},
        {"127.0.0.1", false},
        {"127.255.0.9", false},
        {"::1", false},
        {"0.0.0.0", false},
        {"::", false},
        {"10.1.2.3", false},
        {"172.16.0.1", false},
        {"172.31.255.255", false},
        {"192.168.1.1", false},
        {"100.64.0.1", false},
        {"169.254.169.254", false},
        {"fe80::1", false},
        {"fc00::1", false},
        {"fd12:3456::1", false},
        {"::ffff:127.0.0.1", false},
        {"::ffff:192.168.0.1", false},
        {"224.0.0.1", false},
        {"255.255.255.255", false},
        {"ff02::1", false},
    };
    for (const auto &[address, isPublic] : cases)
        QTest::newRow(address) << QString::fromLatin1(address) << isPublic;
}

void TestReadingRules::remoteAddressIsPublic()
{
    QFETCH(QString, address);
    QFETCH(bool, isPublic);
    QCOMPARE(RemoteAddressRule::isPublic(QHostAddress(address)), isPublic);
    // Given a literal address, the lookup-based check must give the same answer as the direct one.
    QCOMPARE(RemoteAddressRule::resolvesToPublicOnly(address), isPublic);
}

void TestReadingRules::listAndDetailShowOneClock_data()
{
    // One message, received at 07:05 UTC, read in two zones, in both languages, on a system with a 12- or
    // a 24-hour clock. The list keeps its 24-hour "HH:mm"; the detail's English follows the system.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("detail");
    const QByteArray berlin("Europe/Berlin");
    const QByteArray newYork("America/New_York");
    QTest::newRow("Berlin, English, 24-hour")
        << berlin << u"en"_s << false << u"09:05"_s << u"5/1/24 · 09:05"_s;
    QTest::newRow("Berlin, English, 12-hour")
        << berlin << u"en"_s << true << u"09:05"_s << u"5/1/24 · 9:05 AM"_s;
    QTest::newRow("New York, English, 24-hour")
        << newYork << u"en"_s << false << u"03:05"_s << u"5/1/24 · 03:05"_s;
    QTest::newRow("New York, English, 12-hour")
        << newYork << u"en"_s << true << u"03:05"_s << u"5/1/24 · 3:05 AM"_s;
    QTest::newRow("Berlin, Chinese") << berlin << u"zh_CN"_s << true << u"09:05"_s << u"2024/5/1 · 09:05"_s;
    QTest::newRow("New York, Chinese")
        << newYork << u"zh_CN"_s << false << u"03:05"_s << u"2024/5/1 · 03:05"_s;
}

// On 1 May 2024, Berlin is UTC+2 and New York is UTC−4, so 07:05 UTC shows as 09:05 and 03:05. The
// list always uses 24-hour "HH:mm". The English detail follows the 12-hour flag, while the Chinese
// detail stays 24-hour even with the flag set.
void TestReadingRules::listAndDetailShowOneClock()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, language);
    QFETCH(bool, twelveHour);
    QFETCH(QString, list);
    QFETCH(QString, detail);
    const QDateTime receivedAt(QDate(2024, 5, 1), QTime(7, 5), Qt::UTC);
    const QTimeZone timeZone(zone);
    QVERIFY(timeZone.isValid());
    QCOMPARE(MailListRules::mailTime(receivedAt, timeZone), list);
    QCOMPARE(MailClock::receivedText(receivedAt, QLocale(language), timeZone, twelveHour), detail);
    // A default, invalid date-time gives empty text rather than a formatted date.
    QCOMPARE(MailClock::receivedText(QDateTime(), QLocale(language), timeZone, twelveHour), QString());
}

QTEST_GUILESS_MAIN(TestReadingRules)
#include "test_reading_rules.moc"
