// What every mail, settings and administration operation puts on the wire, and how its answer is
// read, against a loopback HTTPS backend.
#include "api_test_backend.h"
#include "application/api_error.h"
#include "task_outcome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

using ClientCall = std::function<QCoro::Task<>(RoruvIdorApiClient *)>;
// Registers the callable type with Qt's meta-type system, which QTest needs before a data column
// of this type can be added and read back with QFETCH.
Q_DECLARE_METATYPE(ClientCall)

namespace {

// An undefined JSON value marks a row whose request must carry no body at all; wire() tests
// isUndefined(), so this differs from a JSON null or an empty object, which would be compared as
// real bodies.
const QJsonValue noBody(QJsonValue::Undefined);

// Rows pass generic lambdas taking `auto *c`, which have no single type; routing them through this
// parameter turns each into the concrete std::function the "call" column holds, so the row's
// stream operator gets the column's exact type.
ClientCall call(std::function<QCoro::Task<>(RoruvIdorApiClient *)> function)
{
    return function;
}

// One parsed part of a multipart body: its headers in the order they appeared, with names
// lower-cased, and its raw content bytes, untouched.
struct MultipartPart
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray content;

    // Lookup ignores case because stored names are already lower-cased and the wanted name is
    // lowered here; the first match wins, and an absent header gives an empty array, which never
    // equals the non-empty values the tests expect.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key == name.toLower())
                return value;
        }
        return {};
    }
};

// Splits a multipart/form-data body at the boundary named in the request's content type.
QList<MultipartPart> multipartParts(const RecordedRequest &request)
{
    // Returns an empty list for any body that is not multipart/form-data or has no boundary, so a
    // caller's part-count comparison fails instead of reading garbage.
    const QByteArray contentType = request.header("Content-Type");
    // Position of the boundary parameter inside the content type, e.g. 20 in "multipart/form-data;
    // boundary=abc".
    const qsizetype at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0)
        return {};
    // Nine is the length of "boundary=", so for the example above this yields "abc": everything
    // after the equals sign.
    QByteArray boundary = contentType.mid(at + 9);
    // A quoted boundary loses its first and last character: "\"abc\"" becomes "abc".
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // Inside the body every delimiter line is two dashes followed by the boundary.
    const QByteArray delimiter = "--" + boundary;

    QList<MultipartPart> parts;
    // Parsing starts at the first delimiter; any preamble before it is skipped.
    qsizetype position = request.body.indexOf(delimiter);
    while (position >= 0) {
        // Position now sits just past the delimiter, on either the CRLF of a new part or the "--"
        // of the closing delimiter.
        position += delimiter.size();
        // Two dashes right after a delimiter mark the closing delimiter, so the parts gathered so
        // far are the whole result.
        if (request.body.mid(position, 2) == "--")
            break;
        position += 2; // CRLF after the delimiter
        // The blank line that separates a part's headers from its content.
        const qsizetype headEnd = request.body.indexOf("\r\n\r\n", position);
        // The next delimiter is searched with its leading CRLF, because that CRLF belongs to the
        // delimiter, not the content; starting at headEnd keeps header bytes out of the match, and
        // content such as "\r\n--not-a-boundary" does not match unless it repeats the real
        // boundary.
        const qsizetype next = request.body.indexOf(QByteArray("\r\n" + delimiter), headEnd);
        // Any part without a header end or a following delimiter makes the whole parse fail with
        // an empty list, not a partial one.
        if (headEnd < 0 || next < 0)
            return {};
        MultipartPart part;
        // Header lines are split on LF only; trimmed() then drops the CR left at each line's end.
        // Lines with no colon, or a colon in first place, are ignored.
        for (const QByteArray &line : request.body.mid(position, headEnd - position).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        }
        // Content runs from after the four-byte blank line to just before the CRLF of the next
        // delimiter: with headEnd 40 and next 50 it is the six bytes from 44 to 49, so a
        // zero-length part gives an empty array.
        part.content = request.body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(part);
        // Skipping the two CRLF bytes leaves position on the next delimiter, which the loop head
        // then steps over.
        position = next + 2;
    }
    return parts;
}

} // namespace

// Each test gets a signed-in client freshly built by init(), talking to one loopback HTTPS backend
// started once for the whole class.
class TestApiClientEndpoints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    // Table-driven check of the request each client operation sends: method, path, query items in
    // order, bearer header and JSON body.
    void wire_data();
    void wire();
    void queryValuesAreEncoded();
    void pathValueTravelsAsOneSegment_data();
    void pathValueTravelsAsOneSegment();
    void unsendablePathValueIsRefused_data();
    void unsendablePathValueIsRefused();

    // The methods from here through auditLogsWithoutContentAreEmpty feed canned response bodies to
    // the client and check how they are read, including absent and partial bodies.
    void pageResult_data();
    void pageResult();
    void unreadNotificationCount_data();
    void unreadNotificationCount();
    void reportEvidenceList_data();
    void reportEvidenceList();
    void auditLogsWithoutContentAreEmpty();
    // Download tests check where the received bytes land in the per-test download folder and that
    // failed or overlapping downloads leave the expected files.
    void downloadIsSavedUnderASafeNewName_data();
    void downloadIsSavedUnderASafeNewName();
    void failedDownloadLeavesNoFile();
    void downloadsSideBySideKeepBothFiles();
    void actionResultIsReadAsDetail();
    void messageWithAttachmentsTravelsAsForm_data();
    void messageWithAttachmentsTravelsAsForm();
    void attachmentThatIsNotBase64SendsNothing();

    // Upload tests stream a file from disk as multipart and check the part, the progress reports,
    // quota errors, missing files and cancelling.
    void uploadStreamsOnePart_data();
    void uploadStreamsOnePart();
    void uploadOverQuotaReachesTheCaller();
    void uploadOfMissingFileSendsNothing();
    void uploadReportsTheProgressOfTheWholeBody();
    void cancelledUploadSendsNoCompleteRequest_data();
    void cancelledUploadSendsNoCompleteRequest();

private:
    // Shortcut to the backend's loopback server; its handler and recorded requests are shared
    // state, so init() resets both before every test.
    LoopbackHttpsServer &server() { return m_backend.server(); }

    // Started once in initTestCase and kept for all tests; its directory holds the files that the
    // upload tests write.
    ApiTestBackend m_backend;
    // Replaced in init() before every test, so no token or in-flight state carries over between
    // tests.
    std::unique_ptr<RoruvIdorApiClient> m_client;
    // A new temporary folder per test, so name clashes such as "x (2).pdf" can only come from
    // downloads within the same test.
    std::unique_ptr<QTemporaryDir> m_downloads;
};

// When the backend cannot start, this check fails with the backend's error text, and QTest then
// runs none of the test functions.
void TestApiClientEndpoints::initTestCase()
{
    QString error;
    QVERIFY2(m_backend.start(&error), qPrintable(error));
}

// Runs before every test function: fresh client, fresh download folder, signed in, with an empty
// request log.
void TestApiClientEndpoints::init()
{
    // Dropping the previous test's handler and requests first means a leftover canned reply or
    // request cannot reach this test.
    server().setHandler([](const RecordedRequest &) { return CannedResponse::empty(); });
    server().clearRequests();
    m_client = m_backend.client();
    m_downloads = std::make_unique<QTemporaryDir>();
    // Downloads must land in the temporary folder so that the tests can list exactly what was
    // saved.
    m_client->setDownloadFolder(m_downloads->path());
    // Signed in, so that every call carries the header.
    server().setHandler([](const RecordedRequest &) {
        // Login succeeds with this token pair, and every later check for "Bearer tok" depends on
        // the access token stored here.
        return CannedResponse::json(200,
                                    QJsonObject{{u"accessToken"_s, u"tok"_s}, {u"refreshToken"_s, u"ref"_s}});
    });
    // An empty login form is enough because the canned handler accepts anything; a failed login
    // stops the test before it runs.
    QVERIFY(finishTask(m_client->login(LoginFormData{})).value);
    // Resetting the handler and clearing the log again keeps the login request out of tests that
    // expect exactly one request.
    server().setHandler([](const RecordedRequest &) { return CannedResponse::empty(); });
    server().clearRequests();
}

// Each row gives a call plus the expected method, path, decoded query items in their order, and
// either a JSON body or noBody.
void TestApiClientEndpoints::wire_data()
{
    QTest::addColumn<ClientCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<QJsonValue>("body");

    // The language query value is taken from the locale: zh for this one, en for the English one.
    const QLocale zh(QLocale::Chinese, QLocale::China);
    const QLocale en(QLocale::English);

    // Mail.
    QTest::newRow("mailboxPage all inboxes asks for inbox") << call([](auto *c) -> QCoro::Task<> {
        co_await c->mailboxPage(std::nullopt, MailFolder::unifiedInbox, {});
    }) << QByteArray("GET") << QByteArray("/api/v1/mail/inbox")
                                                            << QStringList{u"page=0"_s, u"size=20"_s}
                                                            << noBody;
    // An empty keyword adds no keyword item, while the page number is passed through as given.
    QTest::newRow("mailboxPage spam, page 3, empty keyword") << call([](auto *c) -> QCoro::Task<> {
        co_await c->mailboxPage(std::nullopt, MailFolder::spam, QString(), 3);
    }) << QByteArray("GET") << QByteArray("/api/v1/mail/spam")
                                                             << QStringList{u"page=3"_s, u"size=20"_s}
                                                             << noBody;
    // Unlike report evidence, a keyword made only of blanks is not trimmed or dropped.
    QTest::newRow("mailboxPage keyword of blanks is sent as typed")
        << call([](auto *c) -> QCoro::Task<> {
               co_await c->mailboxPage(std::nullopt, MailFolder::sent, u"  "_s);
           })
        << QByteArray("GET") << QByteArray("/api/v1/mail/sent")
        << QStringList{u"page=0"_s, u"size=20"_s, u"keyword=  "_s} << noBody;
    // Analysis is asked for unless the caller passes false, as the next row shows.
    QTest::newRow("emailDetail analyses by default")
        << call([zh](auto *c) -> QCoro::Task<> { co_await c->emailDetail(u"m-1"_s, zh); })
        << QByteArray("GET") << QByteArray("/api/v1/mail/m-1")
        << QStringList{u"language=zh"_s, u"analyze=true"_s} << noBody;
    QTest::newRow("emailDetail without analysis")
        << call([en](auto *c) -> QCoro::Task<> { co_await c->emailDetail(u"m-1"_s, en, false); })
        << QByteArray("GET") << QByteArray("/api/v1/mail/m-1")
        << QStringList{u"language=en"_s, u"analyze=false"_s} << noBody;
    QTest::newRow("markRead") << call([](auto *c) -> QCoro::Task<> { co_await c->markRead(u"m-1"_s); })
                              << QByteArray("POST") << QByteArray("/api/v1/mail/m-1/read") << QStringList()
                              << noBody;
    QTest::newRow("markUnread") << call([](auto *c) -> QCoro::Task<> { co_await c->markUnread(u"m-1"_s); })
                                << QByteArray("POST") << QByteArray("/api/v1/mail/m-1/unread")
                                << QStringList() << noBody;
    QTest::newRow("archive") << call([](auto *c) -> QCoro::Task<> { co_await c->archive(u"m-1"_s); })
                             << QByteArray("POST") << QByteArray("/api/v1/mail/m-1/archive") << QStringList()
                             << noBody;
    QTest::newRow("markSpam") << call([](auto *c) -> QCoro::Task<> { co_await c->markSpam(u"m-1"_s); })
                              << QByteArray("POST") << QByteArray("/api/v1/mail/m-1/spam") << QStringList()
                              << noBody;
    QTest::newRow("markNotSpam") << call([](auto *c) -> QCoro::Task<> { co_await c->markNotSpam(u"m-1"_s); })
                                 << QByteArray("POST") << QByteArray("/api/v1/mail/m-1/not-spam")
                                 << QStringList() << noBody;
    QTest::newRow("restore") << call([](auto *c) -> QCoro::Task<> { co_await c->restore(u"m-1"_s); })
                             << QByteArray("POST") << QByteArray("/api/v1/mail/m-1/restore") << QStringList()
                             << noBody;
    QTest::newRow("delete") << call([](auto *c) -> QCoro::Task<> { co_await c->deleteMessage(u"m-1"_s); })
                            << QByteArray("DELETE") << QByteArray("/api/v1/mail/m-1") << QStringList()
                            << noBody;
    QTest::newRow("deletePermanently")
        << call([](auto *c) -> QCoro::Task<> { co_await c->deletePermanently(u"m-1"_s); })
        << QByteArray("DELETE") << QByteArray("/api/v1/mail/m-1/permanent") << QStringList() << noBody;
    // The flag chooses the endpoint: false posts to reply, true posts to reply-all, with the same
    // body.
    QTest::newRow("reply") << call([](auto *c) -> QCoro::Task<> {
        co_await c->reply(u"m-1"_s, u"Thanks"_s, false);
    }) << QByteArray("POST")
                           << QByteArray("/api/v1/mail/m-1/reply") << QStringList()
                           << QJsonValue(QJsonObject{{u"body"_s, u"Thanks"_s}});
    QTest::newRow("reply to all") << call([](auto *c) -> QCoro::Task<> {
        co_await c->reply(u"m-1"_s, u"Thanks"_s, true);
    }) << QByteArray("POST") << QByteArray("/api/v1/mail/m-1/reply-all")
                                  << QStringList() << QJsonValue(QJsonObject{{u"body"_s, u"Thanks"_s}});
    QTest::newRow("forward") << call([](auto *c) -> QCoro::Task<> {
        co_await c->forward(u"m-1"_s, u"bo@example.com"_s, u"fyi"_s);
    }) << QByteArray("POST") << QByteArray("/api/v1/mail/m-1/forward")
                             << QStringList()
                             << QJsonValue(
                                    QJsonObject{{u"to"_s, u"bo@example.com"_s}, {u"body"_s, u"fyi"_s}});
    // Without attachments the message travels as JSON with an empty attachments array; with
    // attachments it becomes a multipart form instead.
    QTest::newRow("sendMail without attachments sends an empty list")
        << call([](auto *c) -> QCoro::Task<> {
               co_await c->sendMail(u"acc-1"_s, {}, u"Hello"_s, u"Hi"_s, u"bo@example.com, cy@example.com"_s);
           })
        << QByteArray("POST") << QByteArray("/api/v1/mail/send") << QStringList()
        << QJsonValue(QJsonObject{{u"accountId"_s, u"acc-1"_s},
                                  {u"to"_s, u"bo@example.com, cy@example.com"_s},
                                  {u"subject"_s, u"Hi"_s},
                                  {u"body"_s, u"Hello"_s},
                                  {u"attachments"_s, QJsonArray()}});
    QTest::newRow("downloadAttachment")
        << call([](auto *c) -> QCoro::Task<> { co_await c->downloadAttachment(u"att-1"_s, u"a.pdf"_s); })
        << QByteArray("GET") << QByteArray("/api/v1/mail/attachments/att-1/download") << QStringList()
        << noBody;
    // Arguments come in the order body, locale, sender name, sender address, subject; QJsonObject
    // equality ignores key order, so the row's order of fields does not matter.
    QTest::newRow("analyzeEmail sends no recipients")
        << call([zh](auto *c) -> QCoro::Task<> {
               co_await c->analyzeEmail(u"Pay now"_s, zh, u"Ada"_s, u"ada@example.com"_s, u"Invoice"_s);
           })
        << QByteArray("POST") << QByteArray("/api/v1/scam/analyze") << QStringList()
        << QJsonValue(QJsonObject{{u"senderEmail"_s, u"ada@example.com"_s},
                                  {u"sender"_s, u"Ada"_s},
                                  {u"subject"_s, u"Invoice"_s},
                                  {u"body"_s, u"Pay now"_s},
                                  {u"language"_s, u"zh"_s}});
    // Evidence that trims down to nothing is left out of the body entirely, not sent as an empty
    // string.
    QTest::newRow("reportScam with evidence of blanks sends only the reason")
        << call([](auto *c) -> QCoro::Task<> { co_await c->reportScam(u"m-1"_s, u"   "_s, u"phishing"_s); })
        << QByteArray("POST") << QByteArray("/api/v1/reports/emails/m-1/scam") << QStringList()
        << QJsonValue(QJsonObject{{u"reason"_s, u"phishing"_s}});
    // Leading blanks and the trailing newline are stripped, so "  headers\n" is sent as "headers".
    QTest::newRow("reportScam trims the evidence")
        << call([](auto *c) -> QCoro::Task<> {
               co_await c->reportScam(u"m-1"_s, u"  headers\n"_s, u"phishing"_s);
           })
        << QByteArray("POST") << QByteArray("/api/v1/reports/emails/m-1/scam") << QStringList()
        << QJsonValue(QJsonObject{{u"reason"_s, u"phishing"_s}, {u"evidence"_s, u"headers"_s}});
    QTest::newRow("syncAccount") << call([](auto *c) -> QCoro::Task<> {
        co_await c->syncAccount(u"acc-1"_s);
    }) << QByteArray("POST") << QByteArray("/api/v1/mail-accounts/acc-1/sync")
                                 << QStringList() << noBody;
    // The at sign in an address is percent-encoded inside the path segment as %40.
    QTest::newRow("senderReputation")
        << call([](auto *c) -> QCoro::Task<> { co_await c->senderReputation(u"bo@example.com"_s); })
        << QByteArray("GET") << QByteArray("/api/v1/reputation/senders/bo%40example.com") << QStringList()
        << noBody;
    // Dots inside a segment are kept as they are, so the domain's path reads like the plain name.
    QTest::newRow("domainReputation")
        << call([](auto *c) -> QCoro::Task<> { co_await c->domainReputation(u"example.com"_s); })
        << QByteArray("GET") << QByteArray("/api/v1/reputation/domains/example.com") << QStringList()
        << noBody;

    // Notifications and trust lists.
    QTest::newRow("notifications") << call([](auto *c) -> QCoro::Task<> { co_await c->notifications(); })
                                   << QByteArray("GET") << QByteArray("/api/v1/notifications")
                                   << QStringList() << noBody;
    QTest::newRow("unreadNotificationCount")
        << call([](auto *c) -> QCoro::Task<> { co_await c->unreadNotificationCount(); }) << QByteArray("GET")
        << QByteArray("/api/v1/notifications/unread-count") << QStringList() << noBody;
    QTest::newRow("markNotificationRead")
        << call([](auto *c) -> QCoro::Task<> { co_await c->markNotificationRead(u"n-1"_s); })
        << QByteArray("POST") << QByteArray("/api/v1/notifications/n-1/read") << QStringList() << noBody;
    QTest::newRow("trustedDomains") << call([](auto *c) -> QCoro::Task<> { co_await c->trustedDomains(); })
                                    << QByteArray("GET") << QByteArray("/api/v1/verification/trusted-domains")
                                    << QStringList() << noBody;
    QTest::newRow("saveTrustedDomain")
        << call([](auto *c) -> QCoro::Task<> { co_await c->saveTrustedDomain(u"bank.example"_s, u"Bank"_s); })
        << QByteArray("POST") << QByteArray("/api/v1/admin/trusted-domains") << QStringList()
        << QJsonValue(QJsonObject{{u"domain"_s, u"bank.example"_s}, {u"companyName"_s, u"Bank"_s}});
    QTest::newRow("deleteTrustedDomain")
        << call([](auto *c) -> QCoro::Task<> { co_await c->deleteTrustedDomain(u"t-1"_s); })
        << QByteArray("DELETE") << QByteArray("/api/v1/admin/trusted-domains/t-1") << QStringList() << noBody;
    QTest::newRow("verifiedCompanies")
        << call([](auto *c) -> QCoro::Task<> { co_await c->verifiedCompanies(); }) << QByteArray("GET")
        << QByteArray("/api/v1/verification/verified-companies") << QStringList() << noBody;
    // With no date, the registrationDate key is left out rather than sent empty.
    QTest::newRow("saveVerifiedCompany without a date")
        << call([](auto *c) -> QCoro::Task<> {
               co_await c->saveVerifiedCompany(u"Zurich"_s, u"Bank"_s, u"CH"_s, u"bank.example"_s,
                                               std::nullopt, true);
           })
        << QByteArray("POST") << QByteArray("/api/v1/admin/verified-companies") << QStringList()
        << QJsonValue(QJsonObject{{u"companyName"_s, u"Bank"_s},
                                  {u"domain"_s, u"bank.example"_s},
                                  {u"country"_s, u"CH"_s},
                                  {u"city"_s, u"Zurich"_s},
                                  {u"verified"_s, true}});
    // The date goes out as yyyy-MM-dd with the time dropped; at 23:30 the row also checks that the
    // time of day does not move it to the next day.
    QTest::newRow("saveVerifiedCompany with 3 January 1977")
        << call([](auto *c) -> QCoro::Task<> {
               co_await c->saveVerifiedCompany(u"Zurich"_s, u"Bank"_s, u"CH"_s, u"bank.example"_s,
                                               QDateTime(QDate(1977, 1, 3), QTime(23, 30)), false);
           })
        << QByteArray("POST") << QByteArray("/api/v1/admin/verified-companies") << QStringList()
        << QJsonValue(QJsonObject{{u"companyName"_s, u"Bank"_s},
                                  {u"domain"_s, u"bank.example"_s},
                                  {u"country"_s, u"CH"_s},
                                  {u"city"_s, u"Zurich"_s},
                                  {u"registrationDate"_s, u"1977-01-03"_s},
                                  {u"verified"_s, false}});
    QTest::newRow("deleteVerifiedCompany")
        << call([](auto *c) -> QCoro::Task<> { co_await c->deleteVerifiedCompany(u"v-1"_s); })
        << QByteArray("DELETE") << QByteArray("/api/v1/admin/verified-companies/v-1") << QStringList()
        << noBody;

    // Subscription, storage, accounts.
    QTest::newRow("subscription") << call([](auto *c) -> QCoro::Task<> { co_await c->subscription(); })
                                  << QByteArray("GET") << QByteArray("/api/v1/billing/subscription")
                                  << QStringList() << noBody;
    QTest::newRow("billingPlans") << call([](auto *c) -> QCoro::Task<> { co_await c->billingPlans(); })
                                  << QByteArray("GET") << QByteArray("/api/v1/billing/plans") << QStringList()
                                  << noBody;
    QTest::newRow("upgradeSubscription")
        << call([](auto *c) -> QCoro::Task<> { co_await c->upgradeSubscription(u"PRO"_s); })
        << QByteArray("POST") << QByteArray("/api/v1/billing/upgrade") << QStringList()
        << QJsonValue(QJsonObject{{u"plan"_s, u"PRO"_s}});
    QTest::newRow("storageQuota") << call([](auto *c) -> QCoro::Task<> { co_await c->storageQuota(); })
                                  << QByteArray("GET") << QByteArray("/api/v1/storage/quota") << QStringList()
                                  << noBody;
    QTest::newRow("storageFiles") << call([](auto *c) -> QCoro::Task<> { co_await c->storageFiles(); })
                                  << QByteArray("GET") << QByteArray("/api/v1/storage/files") << QStringList()
                                  << noBody;
    QTest::newRow("deleteStorageFile")
        << call([](auto *c) -> QCoro::Task<> { co_await c->deleteStorageFile(u"f-1"_s); })
        << QByteArray("DELETE") << QByteArray("/api/v1/storage/files/f-1") << QStringList() << noBody;
    QTest::newRow("downloadStorageFile")
        << call([](auto *c) -> QCoro::Task<> { co_await c->downloadStorageFile(u"f-1"_s, u"f.pdf"_s); })
        << QByteArray("GET") << QByteArray("/api/v1/storage/download/f-1") << QStringList() << noBody;
    QTest::newRow("deleteAccount") << call([](auto *c) -> QCoro::Task<> {
        co_await c->deleteAccount(u"acc-1"_s);
    }) << QByteArray("DELETE") << QByteArray("/api/v1/mail-accounts/acc-1")
                                   << QStringList() << noBody;

    // Scam reports and administration.
    QTest::newRow("scamReportHistory")
        << call([](auto *c) -> QCoro::Task<> { co_await c->scamReportHistory(); }) << QByteArray("GET")
        << QByteArray("/api/v1/reports/scam") << QStringList() << noBody;
    // The status filter travels as a query item, not in a body.
    QTest::newRow("adminScamReports asks for the status")
        << call([](auto *c) -> QCoro::Task<> { co_await c->adminScamReports(u"PENDING"_s); })
        << QByteArray("GET") << QByteArray("/api/v1/admin/reports/scam") << QStringList{u"status=PENDING"_s}
        << noBody;
    // An empty note is left out, so the body carries only the status.
    QTest::newRow("reviewScamReport with an empty note sends only the status")
        << call([](auto *c) -> QCoro::Task<> {
               co_await c->reviewScamReport(u"r-1"_s, QString(), u"DISMISSED"_s);
           })
        << QByteArray("POST") << QByteArray("/api/v1/admin/reports/scam/r-1/review") << QStringList()
        << QJsonValue(QJsonObject{{u"status"_s, u"DISMISSED"_s}});
    QTest::newRow("reviewScamReport with a note")
        << call([](auto *c) -> QCoro::Task<> {
               co_await c->reviewScamReport(u"r-1"_s, u"Confirmed phishing evidence"_s, u"CONFIRMED"_s);
           })
        << QByteArray("POST") << QByteArray("/api/v1/admin/reports/scam/r-1/review") << QStringList()
        << QJsonValue(
               QJsonObject{{u"status"_s, u"CONFIRMED"_s}, {u"note"_s, u"Confirmed phishing evidence"_s}});
    QTest::newRow("adminUsers") << call([](auto *c) -> QCoro::Task<> { co_await c->adminUsers(); })
                                << QByteArray("GET") << QByteArray("/api/v1/admin/users") << QStringList()
                                << noBody;
    // Empty filters add no query items at all; the next two rows add them one by one.
    QTest::newRow("auditLogs without filters sends no query")
        << call([](auto *c) -> QCoro::Task<> { co_await c->auditLogs(QString(), QString()); })
        << QByteArray("GET") << QByteArray("/api/v1/admin/audit-logs") << QStringList() << noBody;
    QTest::newRow("auditLogs with only an action")
        << call([](auto *c) -> QCoro::Task<> { co_await c->auditLogs(u"LOGIN"_s, QString()); })
        << QByteArray("GET") << QByteArray("/api/v1/admin/audit-logs") << QStringList{u"action=LOGIN"_s}
        << noBody;
    QTest::newRow("auditLogs with both filters")
        << call([](auto *c) -> QCoro::Task<> { co_await c->auditLogs(u"LOGIN"_s, u"ada@example.com"_s); })
        << QByteArray("GET") << QByteArray("/api/v1/admin/audit-logs")
        << QStringList{u"action=LOGIN"_s, u"userEmail=ada@example.com"_s} << noBody;
    QTest::newRow("scamStatistics") << call([](auto *c) -> QCoro::Task<> { co_await c->scamStatistics(); })
                                    << QByteArray("GET") << QByteArray("/api/v1/admin/scams") << QStringList()
                                    << noBody;
    QTest::newRow("operationsStatus")
        << call([](auto *c) -> QCoro::Task<> { co_await c->operationsStatus(); }) << QByteArray("GET")
        << QByteArray("/api/v1/admin/operations") << QStringList() << noBody;
    QTest::newRow("adminDashboard") << call([](auto *c) -> QCoro::Task<> { co_await c->adminDashboard(); })
                                    << QByteArray("GET") << QByteArray("/api/v1/admin/dashboard")
                                    << QStringList() << noBody;
}

// The call must succeed and send exactly one request, so any retry or extra request made on the
// side fails the row.
void TestApiClientEndpoints::wire()
{
    QFETCH(ClientCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QStringList, query);
    QFETCH(QJsonValue, body);

    const auto outcome = finishTask(call(m_client.get()));

    QVERIFY(outcome.value);
    QCOMPARE(server().requests().size(), 1);
    const RecordedRequest &request = server().requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    // queryItems() yields the items decoded and in the order sent, so both the values and their
    // order are checked.
    QCOMPARE(request.queryItems(), query);
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
    // A noBody row demands an empty body; any other row demands a JSON content type and a parsed
    // body equal to the expected value.
    if (body.isUndefined()) {
        QVERIFY(request.body.isEmpty());
    } else {
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.json(), body);
    }
}

// A keyword full of URL syntax must come back unchanged once the backend decodes the query.
void TestApiClientEndpoints::queryValuesAreEncoded()
{
    // Plus, ampersand, equals, slash, question mark, hash and a non-ASCII letter would each change
    // the meaning of a query if sent raw.
    const QString keyword = u"c++ & co=1/2?#ü"_s;

    QVERIFY(finishTask(m_client->mailboxPage(std::nullopt, MailFolder::inbox, keyword)).value);

    const RecordedRequest &request = server().requests().first();
    QCOMPARE(request.queryItems(), (QStringList{u"page=0"_s, u"size=20"_s, u"keyword="_s + keyword}));
    // A literal "+" would read as a blank on the backend.
    QVERIFY(!request.query.contains('+'));
    // A raw hash would end the query and begin a fragment, so the rest of the keyword would never
    // be sent.
    QVERIFY(!request.query.contains('#'));
}

// Each value, however it looks, must reach the backend as exactly one path segment, decoded back
// to itself.
void TestApiClientEndpoints::pathValueTravelsAsOneSegment_data()
{
    QTest::addColumn<QString>("value");

    // Slashes, dot-dots, a query and a fragment in one value; left raw, they could change the path
    // or cut it short.
    QTest::newRow("slash, query, fragment and dot-dot") << u"a/../b?c=d#e/.."_s;
    QTest::newRow("leading dot-dot segment") << u"../admin"_s;
    // A value that already looks percent-encoded must have its percent sign encoded too, or the
    // backend would decode "%2F" into a slash.
    QTest::newRow("percent sign") << u"50%2F"_s;
    QTest::newRow("three dots") << u"..."_s;
    QTest::newRow("blank and non-ASCII") << u"ü ö"_s;
}

void TestApiClientEndpoints::pathValueTravelsAsOneSegment()
{
    QFETCH(QString, value);

    QVERIFY(finishTask(m_client->senderReputation(value)).value);

    QCOMPARE(server().requests().size(), 1);
    const RecordedRequest &request = server().requests().first();
    const QList<QByteArray> segments = request.path.split('/');
    // "/api/v1/reputation/senders/x" splits into six parts, the first empty, so any slash left in
    // the value would add a part and fail here.
    QCOMPARE(segments.size(), 6);
    QCOMPARE(segments.mid(0, 5), (QList<QByteArray>{"", "api", "v1", "reputation", "senders"}));
    QVERIFY(request.query.isEmpty());
    // Decoding the last segment must give back the exact input, so dot-dots are not collapsed and
    // nothing is dropped.
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(segments.last())), value);
}

// Values that cannot stand as a segment: empty, or a dot segment that URL resolution would remove
// or turn into a step up.
void TestApiClientEndpoints::unsendablePathValueIsRefused_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << u"."_s;
    QTest::newRow("dot-dot") << u".."_s;
}

void TestApiClientEndpoints::unsendablePathValueIsRefused()
{
    QFETCH(QString, value);

    // Sending the value through a DELETE shows it is refused before any request leaves, even for a
    // destructive operation.
    const auto outcome = finishTask(m_client->deleteTrustedDomain(value));

    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    // The refusal is reported as a Connection-kind ApiError, and the server log must stay empty.
    QCOMPARE(error->kind(), ApiError::Kind::Connection);
    QVERIFY(server().requests().isEmpty());
}

// Each row gives a response body and the page, page count and message count the client should read
// from it.
void TestApiClientEndpoints::pageResult_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("totalPages");
    QTest::addColumn<int>("messages");

    // An empty body keeps the requested page (2), counts one page and holds no messages.
    QTest::newRow("empty body keeps the requested page") << QByteArray() << qint64(2) << qint64(1) << 0;
    // Without totalPages the count falls back to 1; the page comes from the body, which here
    // matches the request.
    QTest::newRow("no totalPages gives 1")
        << QByteArray(R"({"content":[{"id":"m-1"}],"page":2,"size":20,"totalElements":1})") << qint64(2)
        << qint64(1) << 1;
    // The page in the body wins over the one asked for: page 2 was requested, but 0 comes back.
    QTest::newRow("backend page and count")
        << QByteArray(R"({"content":[{"id":"m-1"},{"id":"m-2"}],"page":0,"totalPages":5})") << qint64(0)
        << qint64(5) << 2;
}

void TestApiClientEndpoints::pageResult()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, page);
    QFETCH(qint64, totalPages);
    QFETCH(int, messages);
    server().setHandler([body](const RecordedRequest &) { return CannedResponse::raw(200, body); });

    // Every row asks for page 2, so a result of 2 in the fallback row shows the request value was
    // kept.
    const auto outcome = finishTask(m_client->mailboxPage(std::nullopt, MailFolder::inbox, QString(), 2));

    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->page, page);
    QCOMPARE(outcome.value->totalPages, totalPages);
    QCOMPARE(outcome.value->content.size(), messages);
}

// Absent body or missing field both read as 0; only an unreadCount field gives a number.
void TestApiClientEndpoints::unreadNotificationCount_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("count");

    QTest::newRow("absent body") << QByteArray() << qint64(0);
    QTest::newRow("no unreadCount") << QByteArray(R"({"other":3})") << qint64(0);
    QTest::newRow("count") << QByteArray(R"({"unreadCount":7})") << qint64(7);
}

void TestApiClientEndpoints::unreadNotificationCount()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, count);
    server().setHandler([body](const RecordedRequest &) { return CannedResponse::raw(200, body); });

    const auto outcome = finishTask(m_client->unreadNotificationCount());

    QVERIFY(outcome.value);
    QCOMPARE(*outcome.value, count);
}

// The user's report history and the admin queue read the same list shape; a body without content
// gives an empty list, not an error.
void TestApiClientEndpoints::reportEvidenceList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("absent body") << QByteArray() << QStringList();
    QTest::newRow("no content") << QByteArray(R"({"totalElements":0})") << QStringList();
    QTest::newRow("content in order")
        << QByteArray(R"({"content":[{"id":"r-2"},{"id":"r-1","status":"CONFIRMED"}]})")
        << QStringList{u"r-2"_s, u"r-1"_s};
}

void TestApiClientEndpoints::reportEvidenceList()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, ids);
    server().setHandler([body](const RecordedRequest &) { return CannedResponse::raw(200, body); });

    // Both calls read the same canned body; the history's ids are checked in order, and the queue
    // only by count.
    const auto history = finishTask(m_client->scamReportHistory());
    const auto queue = finishTask(m_client->adminScamReports(u"PENDING"_s));

    QVERIFY(history.value);
    QVERIFY(queue.value);
    QStringList historyIds;
    for (const ScamReportEvidence &report : *history.value)
        historyIds.append(report.id);
    QCOMPARE(historyIds, ids);
    QCOMPARE(queue.value->size(), ids.size());
}

// A paged object with no content array reads as an empty list, not an error.
void TestApiClientEndpoints::auditLogsWithoutContentAreEmpty()
{
    server().setHandler([](const RecordedRequest &) { return CannedResponse::raw(200, R"({"page":0})"); });

    const auto outcome = finishTask(m_client->auditLogs(QString(), QString()));

    QVERIFY(outcome.value);
    QVERIFY(outcome.value->isEmpty());
}

// Attachments and storage files go through the same naming rules, so each rule is checked for
// both.
void TestApiClientEndpoints::downloadIsSavedUnderASafeNewName_data()
{
    QTest::addColumn<bool>("storageFile");
    QTest::newRow("attachment") << false;
    QTest::newRow("storage file") << true;
}

void TestApiClientEndpoints::downloadIsSavedUnderASafeNewName()
{
    QFETCH(bool, storageFile);
    // A NUL and a 0xff byte check that the file is written as raw bytes, not as text.
    const QByteArray body = QByteArrayLiteral("%PDF-1.7\x00\xff binary");
    server().setHandler(
        [&](const RecordedRequest &) { return CannedResponse::raw(200, body, "application/pdf"); });
    // Picks the attachment or the storage endpoint for this row while keeping the asked-for file
    // name.
    const auto fetch = [&](const QString &name) {
        return storageFile ? finishTask(m_client->downloadStorageFile(u"f-1"_s, name))
                           : finishTask(m_client->downloadAttachment(u"att-1"_s, name));
    };
    const QDir folder(m_downloads->path());

    // A name that would climb out of the folder keeps only its last part; a second copy never
    // overwrites the first; a hidden name loses its leading dot.
    const auto first = fetch(u"../../x.pdf"_s);
    QVERIFY(first.value);
    QCOMPARE(*first.value, folder.filePath(u"x.pdf"_s));
    const auto second = fetch(u"../../x.pdf"_s);
    QVERIFY(second.value);
    // A clash adds " (2)" before the extension, so "x.pdf" becomes "x (2).pdf" and the first file
    // stays untouched.
    QCOMPARE(*second.value, folder.filePath(u"x (2).pdf"_s));
    const auto hidden = fetch(u".bashrc"_s);
    QVERIFY(hidden.value);
    QCOMPARE(*hidden.value, folder.filePath(u"bashrc"_s));

    // The listing includes hidden files, so a leftover dotfile or temporary file would show up as
    // a fourth entry.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"bashrc"_s, u"x (2).pdf"_s, u"x.pdf"_s}));
    // Every saved copy must hold the body byte for byte.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile saved(folder.filePath(name));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), body);
    }
}

// A 404 with a JSON message must give an error, no path, and an empty folder, hidden files
// included, so no partial file remains.
void TestApiClientEndpoints::failedDownloadLeavesNoFile()
{
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::json(404, QJsonObject{{u"message"_s, u"gone"_s}});
    });
    const auto outcome = finishTask(m_client->downloadAttachment(u"att-1"_s, u"x.pdf"_s));
    QVERIFY(!outcome.value);
    QVERIFY(outcome.error);
    QVERIFY(QDir(m_downloads->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestApiClientEndpoints::downloadsSideBySideKeepBothFiles()
{
    // Each reply echoes its own path, so a file's content shows which request it came from.
    server().setHandler([](const RecordedRequest &request) {
        return CannedResponse::raw(200, "bytes of " + request.path, "application/pdf");
    });

    // Both start before either has saved anything.
    const auto first = watch(m_client->downloadAttachment(u"att-1"_s, u"x.pdf"_s));
    const auto second = watch(m_client->downloadAttachment(u"att-2"_s, u"x.pdf"_s));
    QTRY_VERIFY(first->finished && second->finished);

    QVERIFY(first->value && second->value);
    // Compared as a set, because which download gets the " (2)" name depends on which finishes
    // first.
    QCOMPARE(QSet<QString>({*first->value, *second->value}),
             QSet<QString>({QDir(m_downloads->path()).filePath(u"x.pdf"_s),
                            QDir(m_downloads->path()).filePath(u"x (2).pdf"_s)}));
    const auto contentOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Each file must hold its own request's bytes, so neither download overwrote or swapped the
    // other's file.
    QCOMPARE(contentOf(*first->value), QByteArray("bytes of /api/v1/mail/attachments/att-1/download"));
    QCOMPARE(contentOf(*second->value), QByteArray("bytes of /api/v1/mail/attachments/att-2/download"));
}

// An action's reply is read as the message detail: aiAnalysis becomes analysis and reportCount
// becomes reportedCount.
void TestApiClientEndpoints::actionResultIsReadAsDetail()
{
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::raw(
            200, R"({"id":"m-1","body":"Hello","aiAnalysis":["Looks fine"],"reportCount":2})");
    });

    const auto outcome = finishTask(m_client->markUnread(u"m-1"_s));

    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->id, u"m-1"_s);
    QCOMPARE(outcome.value->analysis, QStringList{u"Looks fine"_s});
    QCOMPARE(outcome.value->reportedCount, qint64(2));
}

// Each row chooses send or draft and gives one content and one file name per attachment, in
// matching order.
void TestApiClientEndpoints::messageWithAttachmentsTravelsAsForm_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QStringList>("fileNames");

    // Bytes that look like multipart syntax, and more than one network buffer.
    QByteArray tricky = QByteArrayLiteral("\r\n--not-a-boundary\r\n\x00\x01\xff");
    // Seven has no common factor with 256, so i * 7 wrapped to a byte steps through every byte
    // value again and again.
    for (int i = 0; i < 20000; ++i)
        tricky += char(i * 7);
    QTest::newRow("sendMail, two files")
        << true << QList<QByteArray>{"hi", tricky} << QStringList{u"a.txt"_s, u"say \"hi\".bin"_s};
    // A zero-length file must still produce its own part, with empty content.
    QTest::newRow("saveDraft, one empty file")
        << false << QList<QByteArray>{QByteArray()} << QStringList{u"empty.txt"_s};
}

void TestApiClientEndpoints::messageWithAttachmentsTravelsAsForm()
{
    QFETCH(bool, send);
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QStringList, fileNames);
    QList<ComposeAttachment> attachments;
    // Attachments carry their content base64-encoded along with its size in bytes, as the compose
    // side supplies them.
    for (qsizetype i = 0; i < contents.size(); ++i)
        attachments.append({fileNames[i], u"application/pdf"_s, QString::fromLatin1(contents[i].toBase64()),
                            contents[i].size()});
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::json(200, QJsonObject{{u"id"_s, u"m-9"_s}, {u"folder"_s, u"sent"_s}});
    });

    const auto outcome = finishTask(
        send ? m_client->sendMail(u"acc-1"_s, attachments, u"Body"_s, u"Subject"_s, u"bo@x.org"_s)
             : m_client->saveDraft(u"acc-1"_s, attachments, u"Body"_s, u"Subject"_s, u"bo@x.org"_s));

    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->id, u"m-9"_s);
    QCOMPARE(server().requests().size(), 1);
    const RecordedRequest &request = server().requests().first();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, send ? "/api/v1/mail/send" : "/api/v1/mail/drafts");
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
    const QList<MultipartPart> parts = multipartParts(request);
    // One "message" part comes first, then one part per attachment in the order given.
    QCOMPARE(parts.size(), contents.size() + 1);
    QCOMPARE(parts[0].header("Content-Disposition"), QByteArray(R"(form-data; name="message")"));
    QCOMPARE(parts[0].header("Content-Type"), QByteArray("application/json"));
    // The message part has no attachments key, unlike the JSON-only sendMail request in wire_data.
    QCOMPARE(QJsonDocument::fromJson(parts[0].content).object(), (QJsonObject{{u"accountId"_s, u"acc-1"_s},
                                                                              {u"to"_s, u"bo@x.org"_s},
                                                                              {u"subject"_s, u"Subject"_s},
                                                                              {u"body"_s, u"Body"_s}}));
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const MultipartPart &part = parts[i + 1];
        // Quotes in a file name are expected as %22 inside the quoted filename parameter.
        QByteArray quotedName = fileNames[i].toUtf8();
        quotedName.replace("\"", "%22");
        QCOMPARE(part.header("Content-Disposition"),
                 "form-data; name=\"attachment\"; filename=\"" + quotedName + "\"");
        QCOMPARE(part.header("Content-Type"), QByteArray("application/pdf"));
        QCOMPARE(part.content, contents[i]);
    }
}

// Content that is not valid base64 must end the call with an error before anything is sent.
void TestApiClientEndpoints::attachmentThatIsNotBase64SendsNothing()
{
    const QList<ComposeAttachment> attachments{{u"a.txt"_s, u"text/plain"_s, u"@@not base64@@"_s, 3}};

    const auto outcome =
        finishTask(m_client->sendMail(u"acc-1"_s, attachments, u"B"_s, u"S"_s, u"bo@x.org"_s));

    // Checking finished shows the call ended, so an error reported here is final rather than a
    // task still waiting.
    QVERIFY(outcome.finished);
    QVERIFY(outcome.error);
    QVERIFY(server().requests().isEmpty());
}

// The single part is named "file"; its type comes from the extension, an unknown one gives
// application/octet-stream, and quotes become %22.
void TestApiClientEndpoints::uploadStreamsOnePart_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("expectedDisposition");
    QTest::addColumn<QByteArray>("expectedType");

    QTest::newRow("pdf") << u"report.pdf"_s << QByteArray(R"(form-data; name="file"; filename="report.pdf")")
                         << QByteArray("application/pdf");
    QTest::newRow("unknown extension")
        << u"blob.qzx9"_s << QByteArray(R"(form-data; name="file"; filename="blob.qzx9")")
        << QByteArray("application/octet-stream");
    QTest::newRow("quote in the name")
        << u"say \"hi\".txt"_s << QByteArray(R"(form-data; name="file"; filename="say %22hi%22.txt")")
        << QByteArray("text/plain");
}

void TestApiClientEndpoints::uploadStreamsOnePart()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, expectedDisposition);
    QFETCH(QByteArray, expectedType);
    // Bytes that look like multipart syntax, and more than one network buffer.
    QByteArray content = QByteArrayLiteral("\r\n--not-a-boundary\r\n\x00\x01\xff");
    for (int i = 0; i < 20000; ++i)
        content += char(i * 7);
    // The file sits in the backend's directory, which the test framework keeps apart from the
    // download folder.
    const QString path = m_backend.directory().filePath(fileName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::raw(200, R"({"id":"f-1","fileName":"report.pdf"})");
    });

    const auto outcome = finishTask(m_client->uploadLargeAttachment(path));

    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->id, u"f-1"_s);
    const RecordedRequest &request = server().requests().first();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, "/api/v1/storage/upload");
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
    const QList<MultipartPart> parts = multipartParts(request);
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().header("Content-Disposition"), expectedDisposition);
    QCOMPARE(parts.first().header("Content-Type"), expectedType);
    // The streamed part must match the file byte for byte, fake delimiters included.
    QCOMPARE(parts.first().content, content);
}

// A 413 reply must reach the caller as a Status ApiError carrying both the code and the backend's
// message.
void TestApiClientEndpoints::uploadOverQuotaReachesTheCaller()
{
    const QString path = m_backend.directory().filePath(u"big.bin"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::json(413, QJsonObject{{u"message"_s, u"Storage quota exceeded"_s}});
    });

    const auto outcome = finishTask(m_client->uploadLargeAttachment(path));

    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Status);
    QCOMPARE(error->statusCode(), 413);
    QCOMPARE(error->backendMessage(), u"Storage quota exceeded"_s);
}

// A missing file fails locally: there is an error, but it is not an ApiError, and no request is
// made.
void TestApiClientEndpoints::uploadOfMissingFileSendsNothing()
{
    const auto outcome =
        finishTask(m_client->uploadLargeAttachment(m_backend.directory().filePath(u"gone.pdf"_s)));

    QVERIFY(outcome.error);
    QVERIFY(!outcome.errorAs<ApiError>());
    QVERIFY(server().requests().isEmpty());
}

void TestApiClientEndpoints::uploadReportsTheProgressOfTheWholeBody()
{
    const QString path = m_backend.directory().filePath(u"progress.bin"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize() makes an 8 MiB file of zero bytes, large enough that the body has to go out in
    // several pieces.
    QVERIFY(file.resize(8 * 1024 * 1024));
    file.close();
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::raw(200, R"({"id":"f-2","fileName":"progress.bin"})");
    });
    // The transfer object carries the progress handler into the upload; it is shared because the
    // client and the test both hold it.
    const auto transfer = std::make_shared<UploadTransfer>();
    QList<std::pair<qint64, qint64>> reports;
    transfer->setProgressHandler([&reports](qint64 sent, qint64 total) { reports.append({sent, total}); });

    const auto outcome = finishTask(m_client->uploadLargeAttachment(path, transfer));

    QVERIFY(outcome.value);
    const qint64 bodySize = server().requests().first().body.size();
    // The body is larger than the file because the multipart headers and delimiters are sent along
    // with it.
    QVERIFY(bodySize > 8 * 1024 * 1024);
    QVERIFY(!reports.isEmpty());
    // The last report must equal the full body size on both sides, so progress counts the whole
    // body, not just the file bytes.
    QCOMPARE(reports.constLast(), std::make_pair(bodySize, bodySize));
    // The body went out in pieces, each report counting on from the one before.
    QSet<qint64> distinct;
    for (qsizetype i = 0; i < reports.size(); ++i) {
        QCOMPARE(reports.at(i).second, bodySize);
        if (i > 0)
            QVERIFY(reports.at(i).first >= reports.at(i - 1).first);
        distinct.insert(reports.at(i).first);
    }
    // More than one distinct sent value proves the progress came in steps; on failure the message
    // shows how many there were.
    QVERIFY2(distinct.size() > 1, qPrintable(QString::number(distinct.size())));
}

// The upload is cancelled either before it starts or after part of the body has gone.
void TestApiClientEndpoints::cancelledUploadSendsNoCompleteRequest_data()
{
    QTest::addColumn<bool>("whileSending");
    QTest::newRow("before the request") << false;
    QTest::newRow("while the body is sent") << true;
}

void TestApiClientEndpoints::cancelledUploadSendsNoCompleteRequest()
{
    QFETCH(bool, whileSending);
    const QString path = m_backend.directory().filePath(u"cancelled.bin"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 32 MiB keeps the body still sending when the queued cancel gets its turn.
    QVERIFY(file.resize(32 * 1024 * 1024));
    file.close();
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::raw(200, R"({"id":"f-3","fileName":"cancelled.bin"})");
    });
    const auto transfer = std::make_shared<UploadTransfer>();
    // -1 means no cancel has been asked for yet; the check near the end compares it against the
    // row's flag.
    qint64 sentAtCancel = -1;
    if (whileSending) {
        // As a click would: from the event loop, once part of the body has gone.
        transfer->setProgressHandler([&sentAtCancel, transfer = transfer.get()](qint64 sent, qint64 total) {
            // Only the first report with partial progress cancels; later reports, and the zero or
            // final ones, are ignored.
            if (sentAtCancel >= 0 || sent <= 0 || sent >= total)
                return;
            sentAtCancel = sent;
            // Queued, so the cancel runs later from the event loop rather than inside the progress
            // callback.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [transfer] { transfer->cancel(); }, Qt::QueuedConnection);
        });
    } else {
        // Cancelled up front, so the upload must stop before any request is made.
        transfer->cancel();
    }

    const auto outcome = finishTask(m_client->uploadLargeAttachment(path, transfer));

    QVERIFY(outcome.finished);
    // Cancelling surfaces as an UploadCancelled error, distinct from an ApiError.
    QVERIFY(outcome.errorAs<UploadCancelled>());
    // A recorded byte count must exist exactly when the row cancels mid-body, showing the cancel
    // came at the intended moment.
    QCOMPARE(sentAtCancel >= 0, whileSending);
    // The server has recorded no request, so the partly sent body never completed as one.
    QVERIFY(server().requests().isEmpty());
    // The client goes on working.
    server().setHandler([](const RecordedRequest &) { return CannedResponse::json(200, QJsonObject{}); });
    // A following call on the same client must still succeed after the cancel.
    QVERIFY(finishTask(m_client->storageQuota()).value);
}

// Builds a main with a QCoreApplication and no GUI, then runs every private slot as a test.
QTEST_GUILESS_MAIN(TestApiClientEndpoints)
#include "test_api_client_endpoints.moc"
