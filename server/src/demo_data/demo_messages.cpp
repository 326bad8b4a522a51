/*
 * Builds the fixed demo mail set and a short list of messages named as .eml files, all from
 * constant text and small in-memory attachment bodies. The helpers in the anonymous namespace make
 * those bodies (a PNG byte table, a PDF written as text, an empty ZIP container) and wrap them
 * with a file name and content type into DemoAttachment values. demoMessages appends entries
 * folder by folder (inbox, sent, drafts, spam, archive and trash), mixing genuine mail with
 * lookalike senders, links whose visible text differs from their target, urgent requests for
 * passwords or card numbers, and risky attachment names, in English and Chinese. Only
 * newsletterHtml takes outside input: the pictureBase given to demoMessages is joined to picture
 * names from demo_pictures.h. Both builders return a new vector on every call and share no mutable
 * state.
 */
#include "demo_data/demo_messages.h"

#include "demo_data/demo_pictures.h"

namespace roruvidor::server {

namespace {

// Ages below are built from these two units: hour is 60 and day is 24 * 60 = 1440, so day + 5 *
// hour gives 1740 and 2 * day + 3 * hour gives 3060.
constexpr int hour = 60;
constexpr int day = 24 * hour;

// Small but well-formed files, one of each kind the client previews differently.
std::string pngPixel()
{
    // Static constexpr keeps a single constant copy of the table for all calls; the bytes are used
    // exactly as written and never computed at run time.
    static constexpr unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
        0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The pointer-and-length constructor copies all sizeof bytes entries, including the zero bytes
    // inside the table, which a constructor reading up to the first zero byte would cut short; the
    // reinterpret_cast only turns unsigned char into char for that constructor.
    return {reinterpret_cast<const char *>(bytes), sizeof bytes};
}

// Writes a PDF as plain text around the given title: a catalogue, a page tree listing no pages
// (empty Kids, Count 0) and an info object whose Title holds the argument. The title goes in
// verbatim between parentheses with no escaping, so callers pass plain words, as every call in
// this file does.
std::string minimalPdf(std::string_view title)
{
    // The first literal joins the title through operator+ with const char * on the left, and each
    // later + keeps a std::string; the explicit std::string(title) is needed because a string_view
    // cannot be added to a literal.
    return "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
           "3 0 obj << /Title (" +
           std::string(title) + ") >> endobj\ntrailer << /Root 1 0 R /Info 3 0 R >>\n%%EOF\n";
}

// An empty ZIP container: what .zip, .docx and .xlsx files are made of.
std::string emptyZip()
{
    // The explicit count of 4 fixes the length of the first piece; appending 18 zero bytes makes
    // 22 bytes in all. The same bytes serve the .zip, .docx, .xlsx and .xlsm attachments below.
    std::string bytes("PK\x05\x06", 4);
    bytes.append(18, '\0');
    return bytes;
}

// Gives DemoAttachment its fields in the order file name, content type, file contents, the same
// order png, text and binary use.
DemoAttachment pdf(std::string name, std::string_view title)
{
    return {std::move(name), "application/pdf", minimalPdf(title)};
}

// Every PNG attachment carries the same pngPixel bytes; only the file name differs between them.
DemoAttachment png(std::string name)
{
    return {std::move(name), "image/png", pngPixel()};
}

// text and binary build the same DemoAttachment and both move their arguments in; the two names
// only tell readable content from raw bytes at the call sites.
DemoAttachment text(std::string name, std::string type, std::string content)
{
    return {std::move(name), std::move(type), std::move(content)};
}

DemoAttachment binary(std::string name, std::string type, std::string bytes)
{
    return {std::move(name), std::move(type), std::move(bytes)};
}

// The client shows a picture only where its address stands in the text (it never reads markup), so the
// digest gives its pictures, served by this server, and its links by address.
std::string newsletterHtml(std::string_view pictureBase)
{
    std::string html = "<html><body><h1>RoruvIdor Security Digest</h1><p>";
    // pictureBase is joined to the picture constant with nothing in between, so any separator
    // between the two must already be part of one of the values.
    html.append(pictureBase).append(demoDigestHeaderPicture);
    // The article link repeats its address as visible text, matching its href, so it shows in the
    // text; the settings link at the end shows only words.
    html += "</p><p>This week: three phishing waves imitating parcel services, a new lookalike of a payment "
            "provider and tips for checking links before you click.</p>"
            "<p>Read: spotting lookalike domains <a href=\"https://roruvidor.test/blog/lookalike-domains\">"
            "https://roruvidor.test/blog/lookalike-domains</a></p><p>Reports per day: ";
    // The chart picture is joined the same way as the header picture, so both addresses share the
    // one pictureBase.
    html.append(pictureBase).append(demoDigestChartPicture);
    html +=
        "</p><p><a href=\"https://roruvidor.test/settings/newsletter\">Manage your newsletter settings</a>"
        "</p></body></html>";
    return html;
}

// A marketing body whose pictures load from an outside host, ending with a 1 by 1 picture on a
// path under track; both visible link texts are words rather than addresses.
constexpr const char travelNewsletterHtml[] =
    "<html><body><h2>Northwind Traders: winter catalogue</h2>"
    "<img src=\"https://cdn.northwind.test/catalogue/winter-hero.jpg\" alt=\"Winter catalogue\">"
    "<p>Special offer for returning customers: 20% off selected tea and coffee until Sunday.</p>"
    "<p><a href=\"https://shop.northwind.test/winter\">Shop now</a> or "
    "<a href=\"https://northwind.test/unsubscribe\">unsubscribe</a>.</p>"
    "<img src=\"https://cdn.northwind.test/track/open.gif\" width=\"1\" height=\"1\" alt=\"\">"
    "</body></html>";

// The visible link text is a well-known sign-in address, while the href and the logo both point to
// a bare IP address over plain http; the body adds a 24-hour deadline and asks for the password.
constexpr const char paypalLookalikeHtml[] =
    "<html><body><p>Dear customer,</p>"
    "<p>We noticed unusual activity. Your PayPal account will be suspended within 24 hours unless you "
    "verify your account and confirm your password.</p>"
    "<p><a href=\"http://198.51.100.23/paypal/login\">https://www.paypal.com/signin</a></p>"
    "<img src=\"http://198.51.100.23/paypal/logo.png\" alt=\"PayPal\">"
    "<p>PayPal Security Team</p></body></html>";

// The href host spells the name with rn where the shown address has m, and the message that uses
// this body is sent from that same host.
constexpr const char microsoftLookalikeHtml[] =
    "<html><body><p>Your Microsoft 365 mailbox is full. Messages will be locked.</p>"
    "<p>Sign in to your account immediately to keep receiving mail: "
    "<a href=\"https://rnicrosoft-support.com/owa/renew\">https://outlook.office.com/mail</a></p>"
    "<p>Microsoft Account Team</p></body></html>";

// The href host is in xn-- form, the ASCII encoding of an internationalised name, and differs from
// the address shown as link text; the message using this body is sent from the same host.
constexpr const char punycodeHtml[] =
    "<html><body><p>Apple ID notice: your iCloud storage payment failed.</p>"
    "<p>Update your payment details and enter your password here: "
    "<a href=\"https://xn--pple-43d.com/id/billing\">https://appleid.apple.com</a></p></body></html>";

} // namespace

// Builds the whole list afresh on each call, folder by folder in the order inbox, sent, drafts,
// spam, archive, trash. Each entry gives, in order: folder, sender name, sender address, a fourth
// address that only sent and draft entries fill, a fifth address, subject, body, age built from
// hour and day, a boolean and the attachments.
std::vector<DemoMessage> demoMessages(std::string_view pictureBase)
{
    std::vector<DemoMessage> messages;
    // Inbox: verified, gold and ordinary senders, phishing and impersonation, both languages.
    messages.push_back(
        {"inbox",
         "RoruvIdor Security",
         "security@roruvidor.test",
         "",
         "",
         "Your weekly security summary",
         "Hello,\n\nThis week RoruvIdor checked 214 messages for you. 6 were moved to spam and 2 "
         "phishing attempts were blocked. No action is needed.\n\nRoruvIdor Security",
         35,
         false,
         {}});
    // The display name copies a brand while the sender address puts a digit where a letter
    // belongs; the body is the IP-link lookalike above. The genuine sender of the same brand comes
    // next, so both stand side by side.
    messages.push_back({"inbox",
                        "PayPal Service",
                        "service@paypa1-secure.com",
                        "",
                        "",
                        "Action required: your PayPal account will be suspended",
                        paypalLookalikeHtml,
                        2 * hour,
                        false,
                        {}});
    // Genuine counterpart of the entry above: its boolean is true and it carries a PDF receipt,
    // where the lookalike has neither.
    messages.push_back({"inbox",
                        "PayPal",
                        "service@paypal.com",
                        "",
                        "",
                        "Receipt for your payment to Northwind Traders",
                        "Hello,\n\nYou sent a payment of 24.90 USD to Northwind Traders.\nTransaction ID: "
                        "7RK12345AB6789012\n\nYou can see the details in your PayPal activity.",
                        3 * hour,
                        true,
                        {pdf("paypal-receipt-7RK12345.pdf", "PayPal receipt")}});
    // Ordinary Chinese mail from a partner; the next entry is an urgent Chinese lookalike, so this
    // language has both kinds.
    messages.push_back(
        {"inbox",
         "Lin Mei",
         "lin.mei@partner-mail.test",
         "",
         "",
         "季度安全培训安排",
         "你好，\n\n下周三下午两点举行季度安全培训，主题是识别仿冒域名和钓鱼邮件。请提前十分钟到三楼会议室。"
         "\n\n谢谢！\n林梅",
         4 * hour,
         false,
         {}});
    // Chinese lookalike: the sender domain ends in .top, the body asks for the login password and
    // bank card number within 24 hours, and the link is a bare IP address in plain text, not
    // markup.
    messages.push_back(
        {"inbox",
         "支付宝安全中心",
         "service@alipay-verify.top",
         "",
         "",
         "紧急：您的支付宝账户已被冻结",
         "尊敬的用户：\n\n您的支付宝账户存在异常登录，已被冻结。请在24小时内点击下方链接验证您的账户，"
         "并输入登录密码和银行卡号，否则账户将被停用。\n\nhttp://203.0.113.45/alipay/"
         "verify\n\n支付宝安全中心",
         5 * hour,
         false,
         {}});
    // Uses the rn-for-m lookalike body; the sender address and the link share the same host.
    messages.push_back({"inbox",
                        "Microsoft 365",
                        "no-reply@rnicrosoft-support.com",
                        "",
                        "",
                        "Mailbox storage full: messages will be locked",
                        microsoftLookalikeHtml,
                        7 * hour,
                        false,
                        {}});
    // This entry and the next come from the same sender address with different subjects and
    // booleans, so that sender appears more than once in the inbox.
    messages.push_back(
        {"inbox",
         "Ana Torres",
         "ana.torres@northwind.test",
         "",
         "",
         "Security review",
         "Quick check-in: the quarterly security review moved to Thursday 10:00. Please bring the "
         "phishing drill numbers and the sender list to check.",
         9 * hour,
         false,
         {}});
    messages.push_back(
        {"inbox",
         "Ana Torres",
         "ana.torres@northwind.test",
         "",
         "",
         "Drive clean-up",
         "Reminder: the shared drive clean-up starts Monday. Files older than 90 days move to the "
         "archive folder; tell me by Friday what must stay put.",
         10 * hour,
         true,
         {}});
    // Genuine sign-in notice on the brand's own domain; the same sender address returns in the
    // archive.
    messages.push_back(
        {"inbox",
         "Microsoft",
         "account-security-noreply@microsoft.com",
         "",
         "",
         "New sign-in to your Microsoft account",
         "We noticed a new sign-in to your Microsoft account from Singapore on a Windows device. "
         "If this was you, you can ignore this message.",
         14 * hour,
         true,
         {}});
    // The only entry whose body depends on pictureBase; its attachment is a separate chart file
    // holding the pngPixel bytes.
    messages.push_back({"inbox",
                        "RoruvIdor Digest",
                        "digest@roruvidor.test",
                        "",
                        "",
                        "Security Digest, week 50",
                        newsletterHtml(pictureBase),
                        20 * hour,
                        false,
                        {png("chart-week-50.png")}});
    // Genuine bank notice whose text says statements are never attached and passwords never asked
    // for by email.
    messages.push_back(
        {"inbox",
         "HSBC",
         "statements@hsbc.com",
         "",
         "",
         "Your December statement is ready",
         "Your monthly statement for the account ending 4821 is ready in online banking. For your "
         "security we never attach statements or ask for passwords by email.",
         day + 2 * hour,
         true,
         {}});
    // The only entry in this list that fills the fifth address, on a domain unrelated to the
    // sender's; the sender's domain itself adds words to the bank's name.
    messages.push_back({"inbox",
                        "HSBC Online Banking",
                        "alerts@hsbc-secure-login.com",
                        "",
                        "billing@payments-hub.ru",
                        "HSBC: confirm your identity to avoid account closure",
                        "Dear HSBC customer,\n\nYour account will be closed unless you confirm your identity "
                        "and update your payment information today. Log in to your account here: "
                        "https://hsbc-secure-login.com/verify\n\nHSBC Fraud Team",
                        day + 5 * hour,
                        false,
                        {}});
    // Three attachments of different kinds: a PNG, a file typed image/gif and a CSV with two data
    // rows.
    messages.push_back(
        {"inbox",
         "Jonas Berg",
         "jonas.berg@partner-mail.test",
         "",
         "",
         "Workshop photos",
         "Hi! Here are two photos from the workshop and the attendance list. See you next month.",
         day + 9 * hour,
         true,
         {png("workshop-1.png"), binary("workshop-2.gif", "image/gif", pngPixel()),
          text("attendance.csv", "text/csv", "name,team\nAna Torres,Security\nJonas Berg,Sales\n")}});
    // A macro-enabled spreadsheet name and type over emptyZip bytes, with a body asking the reader
    // to enable macros and pay by wire transfer.
    messages.push_back(
        {"inbox",
         "Finance Department",
         "finance@invoice-center.biz",
         "",
         "",
         "Overdue invoice INV-20931: pay now",
         "Hello,\n\nYour outstanding invoice is overdue. Open the attached invoice and enable "
         "macros to view the payment details. Pay now by wire transfer to avoid a late fee.",
         2 * day,
         false,
         {binary("INV-20931.xlsm", "application/vnd.ms-excel.sheet.macroEnabled.12", emptyZip())}});
    // The explicit count of 4 keeps the zero byte at the end of the literal; without it the
    // constructor would stop at that byte and keep only 3 bytes. The archive beside it uses
    // emptyZip.
    messages.push_back(
        {"inbox",
         "Courier Service",
         "tracking@parcel-notice.info",
         "",
         "",
         "Your parcel could not be delivered",
         "We could not deliver your parcel. Run the attached delivery label tool to reschedule "
         "the delivery immediately.",
         2 * day + 3 * hour,
         false,
         {binary("DeliveryLabel.exe", "application/x-msdownload", std::string("MZ\x90\0", 4)),
          binary("label.zip", "application/zip", emptyZip())}});
    // Genuine Chinese notice on the provider's own domain, saying passwords are never requested by
    // email.
    messages.push_back(
        {"inbox",
         "Alipay",
         "notice@alipay.com",
         "",
         "",
         "支付宝账单已生成",
         "您好，您的十二月支付宝账单已生成，可在支付宝应用内的账单页面查看。支付宝不会通过邮件索取密码。",
         2 * day + 8 * hour,
         true,
         {}});
    // Sender host is the xn-- lookalike that punycodeHtml also links to.
    messages.push_back({"inbox",
                        "Apple ID",
                        "support@xn--pple-43d.com",
                        "",
                        "",
                        "Your iCloud payment failed",
                        punycodeHtml,
                        3 * day,
                        false,
                        {}});
    // A word processor file built from emptyZip plus a plain-text note, both from a colleague's
    // domain.
    messages.push_back(
        {"inbox",
         "Priya Nair",
         "priya.nair@northwind.test",
         "",
         "",
         "Contract draft for review",
         "Hi,\n\nAttached is the contract draft and the meeting notes. Comments welcome by "
         "Wednesday.\n\nPriya",
         3 * day + 4 * hour,
         true,
         {binary("contract-draft.docx",
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.document", emptyZip()),
          text("meeting-notes.txt", "text/plain", "Agreed: pilot in January. Open: pricing.\n")}});
    // The sender domain looks like the mailbox's own but sits under .support; the reset link is
    // plain http with a 12-hour deadline.
    messages.push_back(
        {"inbox",
         "IT Helpdesk",
         "helpdesk@roruvidor-it.support",
         "",
         "",
         "Password expires today",
         "Your password expires today. Reset your password with the link below within 12 hours "
         "or you will be locked out: http://roruvidor-it.support/reset",
         4 * day,
         false,
         {}});
    // Uses the marketing body with remote pictures; its sender domain is shared with several
    // colleague entries.
    messages.push_back({"inbox",
                        "Northwind Traders",
                        "news@northwind.test",
                        "",
                        "",
                        "Winter catalogue",
                        travelNewsletterHtml,
                        4 * day + 6 * hour,
                        true,
                        {}});
    // Its text attachment holds two log lines; a draft in the drafts folder replies to this
    // subject.
    messages.push_back(
        {"inbox",
         "王磊",
         "wang.lei@partner-mail.test",
         "",
         "",
         "项目进度更新",
         "大家好，\n\n新版本的测试已经完成百分之八十，剩余问题都已记录在系统日志里，附件是本周的日志摘要。"
         "\n\n王磊",
         5 * day,
         true,
         {text("weekly.log", "text/plain", "2026-12-10 build 412 ok\n2026-12-11 build 413 ok\n")}});
    // Puts a prize, a processing fee, a credit card number request and payment by gift card into
    // one body.
    messages.push_back(
        {"inbox",
         "Prize Centre",
         "winner@lucky-draw.win",
         "",
         "",
         "Congratulations, you have won a prize!",
         "Congratulations! You have won 5,000 USD in our yearly lottery. To claim your refund of "
         "the processing fee, send your credit card number and pay the processing fee with a gift "
         "card.",
         6 * day,
         false,
         {}});
    // Genuine invoice on the brand's own domain with a PDF attached.
    messages.push_back({"inbox",
                        "Microsoft",
                        "billing@microsoft.com",
                        "",
                        "",
                        "Your Microsoft 365 invoice",
                        "Thank you for your subscription. Your invoice for December is attached.",
                        7 * day,
                        true,
                        {pdf("microsoft-365-invoice-december.pdf", "Microsoft 365 invoice")}});
    // Plain message with no links or attachments; the sent folder holds the reply to it.
    messages.push_back({"inbox",
                        "Sam Okafor",
                        "sam.okafor@partner-mail.test",
                        "",
                        "",
                        "Lunch on Friday?",
                        "Are you free for lunch on Friday? The new noodle place near the office opened.",
                        8 * day,
                        true,
                        {}});
    // The .7z content is six literal bytes given with an explicit count, and the .tar content is
    // 512 zero bytes.
    messages.push_back(
        {"inbox",
         "Design Team",
         "design@northwind.test",
         "",
         "",
         "Assets for the new site",
         "The logo sources and the backup of the old site are attached.",
         9 * day,
         true,
         {binary("logo-sources.7z", "application/x-7z-compressed", std::string("7z\xBC\xAF\x27\x1C", 6)),
          binary("old-site-backup.tar", "application/x-tar", std::string(512, '\0'))}});
    // Internal notice on the mailbox's own domain with a PDF attached.
    messages.push_back({"inbox",
                        "HR",
                        "hr@roruvidor.test",
                        "",
                        "",
                        "Holiday schedule",
                        "The office is closed from 24 December to 1 January. Have a good break!",
                        11 * day,
                        true,
                        {pdf("holiday-schedule.pdf", "Holiday schedule")}});
    // The sender host has a digit 0 in place of a letter o, and the claim link is plain http on
    // that same host.
    messages.push_back(
        {"inbox",
         "Amazon Prime",
         "prime@amaz0n-rewards.com",
         "",
         "",
         "Amazon: last chance to claim your reward",
         "Your Amazon Prime reward expires today. Verify your account and enter your card number "
         "to claim it: http://amaz0n-rewards.com/claim",
         13 * day,
         false,
         {}});
    // The only attachment in this list whose file name is written in Chinese characters.
    messages.push_back({"inbox",
                        "Chen Jing",
                        "chen.jing@partner-mail.test",
                        "",
                        "",
                        "会议纪要",
                        "附件是今天会议的纪要，请查收。",
                        16 * day,
                        true,
                        {pdf("会议纪要.pdf", "Meeting minutes")}});
    // A baseline entry with plain text only: no links, pictures or attachments, as its body says.
    messages.push_back({"inbox",
                        "Tom Becker",
                        "tom.becker@partner-mail.test",
                        "",
                        "",
                        "Plain text test",
                        "Just a plain text message with no links, no pictures and no attachments.",
                        20 * day,
                        true,
                        {}});

    // Sent and drafts: written by the mailbox owner.
    messages.push_back({"sent",
                        "",
                        "",
                        "ana.torres@northwind.test",
                        "",
                        "Re: Security review",
                        "Thursday works. I will bring the numbers.",
                        8 * hour,
                        true,
                        {}});
    // Sent entries leave both sender fields empty and put the other party in the fourth field;
    // this reply carries its own emptyZip word processor file.
    messages.push_back(
        {"sent",
         "",
         "",
         "priya.nair@northwind.test",
         "",
         "Re: Contract draft for review",
         "Thanks Priya, comments are in the attached file.",
         3 * day,
         true,
         {binary("contract-draft-comments.docx",
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.document", emptyZip())}});
    // Chinese reply aged 4 * hour = 240, younger than the 8-hour reply listed before it, so sent
    // entries are not in age order.
    messages.push_back({"sent",
                        "",
                        "",
                        "lin.mei@partner-mail.test",
                        "",
                        "回复：季度安全培训安排",
                        "收到，我会准时参加。",
                        4 * hour,
                        true,
                        {}});
    // Reply to the lunch message in the inbox, dated a day after it (7 * day against 8 * day).
    messages.push_back({"sent",
                        "",
                        "",
                        "sam.okafor@partner-mail.test",
                        "",
                        "Re: Lunch on Friday?",
                        "Yes, 12:30 at the entrance.",
                        7 * day,
                        true,
                        {}});
    // The only sent entry with a picture attachment, again the pngPixel bytes.
    messages.push_back({"sent",
                        "",
                        "",
                        "design@northwind.test",
                        "",
                        "Screenshot of the layout bug",
                        "The menu overlaps the title on narrow windows, see the picture.",
                        10 * day,
                        true,
                        {png("layout-bug.png")}});
    // Plain sent message to an address on the mailbox's own domain.
    messages.push_back({"sent",
                        "",
                        "",
                        "hr@roruvidor.test",
                        "",
                        "Leave request",
                        "I would like to take 2 to 4 January off.",
                        12 * day,
                        true,
                        {}});
    // Sent entry carrying a PDF made by minimalPdf with the title Slides.
    messages.push_back({"sent",
                        "",
                        "",
                        "jonas.berg@partner-mail.test",
                        "",
                        "Workshop slides",
                        "The slides from my talk.",
                        15 * day,
                        true,
                        {pdf("phishing-talk-slides.pdf", "Slides")}});
    // Sent entry carrying an emptyZip archive typed application/zip.
    messages.push_back({"sent",
                        "",
                        "",
                        "tom.becker@partner-mail.test",
                        "",
                        "Logs you asked for",
                        "Compressed logs from the test machine.",
                        18 * day,
                        true,
                        {binary("test-machine-logs.zip", "application/zip", emptyZip())}});

    // Drafts also put the addressee in the fourth field; the CSV's figures match the body: 31
    // clicked in Q3, 14 of 120 in Q4.
    messages.push_back(
        {"drafts",
         "",
         "",
         "ana.torres@northwind.test",
         "",
         "Phishing drill results",
         "Draft: 14 of 120 people clicked the drill link, down from 31 last quarter.",
         6 * hour,
         true,
         {text("drill-results.csv", "text/csv", "quarter,clicked,total\nQ3,31,118\nQ4,14,120\n")}});
    // A draft with no addressee: the fourth field is empty as well as the sender fields.
    messages.push_back({"drafts",
                        "",
                        "",
                        "",
                        "",
                        "Notes to self",
                        "Renew the certificate before 15 January.",
                        2 * day,
                        true,
                        {}});
    // Chinese draft replying to the progress update in the inbox.
    messages.push_back({"drafts",
                        "",
                        "",
                        "wang.lei@partner-mail.test",
                        "",
                        "回复：项目进度更新",
                        "好的，我周五前看完日志。",
                        5 * day,
                        true,
                        {}});
    // Draft with an addressee and a short placeholder body.
    messages.push_back({"drafts",
                        "",
                        "",
                        "priya.nair@northwind.test",
                        "",
                        "Budget",
                        "Numbers to follow.",
                        9 * day,
                        true,
                        {}});
    // A draft with every text field empty, only an age of 14 * day = 20160, a true boolean and no
    // attachments.
    messages.push_back({"drafts", "", "", "", "", "", "", 14 * day, true, {}});

    // Spam: promotions and scams the filter caught.
    messages.push_back(
        {"spam",
         "Mega Deals",
         "deals@mega-discounts.shop",
         "",
         "",
         "LIMITED TIME: 90% OFF!!",
         "<html><body><p>Buy now! Limited time special offer, 90% off everything.</p>"
         "<img src=\"https://mega-discounts.shop/banner.jpg\" alt=\"Sale\">"
         "<p><a href=\"https://mega-discounts.shop/r?id=1\">Click here</a> - "
         "<a href=\"https://mega-discounts.shop/unsubscribe\">unsubscribe</a></p></body></html>",
         1 * day,
         false,
         {}});
    // Spam promising to double cryptocurrency sent to a wallet within 24 hours.
    messages.push_back({"spam",
                        "Crypto Advisor",
                        "advisor@quick-bitcoin.io",
                        "",
                        "",
                        "Double your bitcoin in 24 hours",
                        "Send bitcoin to our crypto wallet and receive double back within 24 hours. Act now!",
                        2 * day + 6 * hour,
                        false,
                        {}});
    // Chinese prize scam asking for a fee, with a plain http link on the sender's own host.
    messages.push_back(
        {"spam",
         "淘宝优惠",
         "promo@taobao-gift.cn.com",
         "",
         "",
         "恭喜您中奖！限时领取",
         "恭喜您获得淘宝年终大奖！请立即支付手续费领取奖品，点击这里：http://taobao-gift.cn.com/prize",
         3 * day + 2 * hour,
         false,
         {}});
    // Plain promotion whose boolean is true, unlike most spam entries.
    messages.push_back({"spam",
                        "Pharmacy Online",
                        "sales@cheap-meds.top",
                        "",
                        "",
                        "Best price guaranteed",
                        "Best price on all products. Free gift with every order. Order now.",
                        6 * day,
                        true,
                        {}});
    // A bank lookalike filed in spam, so that folder holds scams as well as promotions.
    messages.push_back(
        {"spam",
         "Bank of America",
         "alert@bankofamerica-secure.net",
         "",
         "",
         "Bank of America: unusual activity",
         "Your account has been locked. Confirm your identity and your card number immediately.",
         8 * day,
         false,
         {}});
    // Work-from-home offer asking for a processing fee by wire transfer.
    messages.push_back(
        {"spam",
         "Recruiter",
         "jobs@work-from-home.biz",
         "",
         "",
         "Earn 500 USD a day",
         "Work from home and earn 500 USD a day. Just pay the processing fee by wire transfer.",
         10 * day,
         true,
         {}});
    // The name ends in .scr after .pdf and the type is the generic octet-stream; the content uses
    // the same explicit 4-byte count to keep its trailing zero byte.
    messages.push_back(
        {"spam",
         "Document Share",
         "share@docs-viewer.link",
         "",
         "",
         "Shared document",
         "A document was shared with you. Open the attachment to view it.",
         12 * day,
         false,
         {binary("Shared_Document.pdf.scr", "application/octet-stream", std::string("MZ\x90\0", 4))}});
    // Chinese bank lookalike under a .vip domain, with a plain http login link.
    messages.push_back({"spam",
                        "ICBC",
                        "service@icbc-online.vip",
                        "",
                        "",
                        "工商银行：账户将被冻结",
                        "您的工商银行账户将被冻结，请立即登录您的账户核实身份：http://icbc-online.vip/login",
                        17 * day,
                        false,
                        {}});

    // Archive: older mail kept for reference.
    messages.push_back(
        {"archive",
         "RoruvIdor",
         "welcome@roruvidor.test",
         "",
         "",
         "Welcome to RoruvIdor",
         "Welcome! Your mailbox is now protected: every message is analysed for spam, scams and "
         "impersonation before you open it.",
         30 * day,
         true,
         {pdf("roruvidor-getting-started.pdf", "Getting started")}});
    // Same sender address as the genuine receipt in the inbox, now in the archive.
    messages.push_back(
        {"archive",
         "PayPal",
         "service@paypal.com",
         "",
         "",
         "Your account settings were updated",
         "You changed the email address of your PayPal account. If this was you, no action is needed.",
         25 * day,
         true,
         {}});
    // Spreadsheet typed as xlsx over emptyZip bytes.
    messages.push_back(
        {"archive",
         "Ana Torres",
         "ana.torres@northwind.test",
         "",
         "",
         "Q3 security report",
         "The Q3 report is attached as a spreadsheet.",
         22 * day,
         true,
         {binary("q3-security-report.xlsx",
                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", emptyZip())}});
    // Chinese genuine notice from the same sender address as the inbox bill notice.
    messages.push_back({"archive",
                        "Alipay",
                        "notice@alipay.com",
                        "",
                        "",
                        "实名认证已完成",
                        "您的支付宝实名认证已完成。",
                        27 * day,
                        true,
                        {}});
    // JPEG-named content joined from three pieces: 4 bytes with an explicit count, the text JFIF
    // and 2 more bytes, 10 bytes in all.
    messages.push_back({"archive",
                        "Jonas Berg",
                        "jonas.berg@partner-mail.test",
                        "",
                        "",
                        "Trip photos",
                        "Photos from the trip, as promised.",
                        33 * day,
                        true,
                        {binary("trip.jpg", "image/jpeg",
                                std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF" + std::string("\xFF\xD9", 2))}});
    // Older genuine account notice from the same address as the inbox sign-in notice.
    messages.push_back(
        {"archive",
         "Microsoft",
         "account-security-noreply@microsoft.com",
         "",
         "",
         "Security info was added",
         "The following security info was added to your Microsoft account: a phone number ending "
         "in 42.",
         35 * day,
         true,
         {}});

    // Trash: deleted mail, read and unread.
    messages.push_back({"trash",
                        "Old Newsletter",
                        "news@old-list.test",
                        "",
                        "",
                        "Last issue",
                        "This is the last issue of our newsletter. Thanks for reading!",
                        15 * day,
                        true,
                        {}});
    // Short message from a sender whose lunch invitation is in the inbox.
    messages.push_back({"trash",
                        "Sam Okafor",
                        "sam.okafor@partner-mail.test",
                        "",
                        "",
                        "Parking",
                        "Never mind, found a spot.",
                        19 * day,
                        true,
                        {}});
    // An unknown sender with 64 bytes each of value 1, under the generic octet-stream type.
    messages.push_back({"trash",
                        "Unknown",
                        "x@random-sender.xyz",
                        "",
                        "",
                        "hi",
                        "see attachment",
                        21 * day,
                        false,
                        {binary("data.bin", "application/octet-stream", std::string(64, '\x01'))}});
    // Chinese entry in trash from the same sender as the inbox training notice.
    messages.push_back({"trash",
                        "Lin Mei",
                        "lin.mei@partner-mail.test",
                        "",
                        "",
                        "旧的日程",
                        "这个日程已经取消了。",
                        26 * day,
                        true,
                        {}});
    return messages;
}

// Builds messages named as .eml files, apart from the folders: each gives a file name, sender
// name, sender address, a further address, subject, body, a number and attachments, with no folder
// and no boolean. The two-digit prefixes keep the names sorting in list order, 01 to 03.
std::vector<DemoDropMessage> demoDropMessages()
{
    std::vector<DemoDropMessage> messages;
    // Same sender address as the weekly digest in the inbox, with an empty further address and no
    // attachments.
    messages.push_back({"01-quarterly-newsletter.eml",
                        "RoruvIdor Digest",
                        "digest@roruvidor.test",
                        "",
                        "Quarterly product update",
                        "New this quarter: faster analysis, Chinese explanations for every signal and secure "
                        "links for large attachments.",
                        10,
                        {}});
    // The only drop entry that fills the further address, on the same domain as the fifth address
    // of the inbox bank lookalike; the sender domain matches the inbox overdue invoice.
    messages.push_back(
        {"02-invoice-reminder.eml",
         "Accounts Team",
         "accounts@invoice-center.biz",
         "collections@payments-hub.ru",
         "Final notice: outstanding invoice",
         "Final notice. Your outstanding invoice must be paid by bank transfer within 48 hours. "
         "Payment details are in the attached archive.",
         20,
         {binary("invoice-details.zip", "application/zip", emptyZip())}});
    // Chinese message with a plain-text menu attached, giving three lines.
    messages.push_back({"03-team-lunch.eml",
                        "王磊",
                        "wang.lei@partner-mail.test",
                        "",
                        "周五团建午餐",
                        "周五中午十二点在公司楼下餐厅聚餐，请回复是否参加。",
                        30,
                        {text("menu.txt", "text/plain", "Noodles\nDumplings\nTea\n")}});
    return messages;
}

} // namespace roruvidor::server
