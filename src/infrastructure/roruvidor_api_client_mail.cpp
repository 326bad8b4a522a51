// Mail, reputation, synchronisation and upload endpoints.
#include "domain/outgoing_mail.h"
#include "infrastructure/api_body.h"
#include "infrastructure/download_file_name.h"
#include "roruvidor_api_client.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QStandardPaths>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// Each listing asks the backend for this many messages per page.
constexpr int pageSize = 20;

// A message with attachments travels as a multipart form: the texts as JSON in the part "message", each
// file in its own part "attachment", so that the backend never parses files out of JSON.
QList<FormPart> messageForm(const OutgoingMail &message)
{
    QJsonObject texts = message.toJson();
    // The attachments are dropped from the JSON because each file goes in a part of its own.
    texts.remove(u"attachments"_s);
    QList<FormPart> parts{{.name = "message",
                           .fileName = {},
                           .contentType = u"application/json"_s,
                           .content = QJsonDocument(texts).toJson(QJsonDocument::Compact)}};
    for (const ComposeAttachment &attachment : message.attachments) {
        // With AbortOnBase64DecodingErrors, invalid input yields a failed result instead of
        // partial bytes.
        auto bytes = QByteArray::fromBase64Encoding(attachment.base64Content.toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
        // This throws while the form is being built, before any request is sent.
        if (!bytes)
            throw std::invalid_argument("an attachment is not valid Base64");
        // Parts follow the order of message.attachments, each keeping its file name and content
        // type.
        parts.append({.name = "attachment",
                      .fileName = attachment.fileName,
                      .contentType = attachment.contentType,
                      .content = std::move(*bytes)});
    }
    return parts;
}

} // namespace

QCoro::Task<MailboxPageResult> RoruvIdorApiClient::mailboxPage(std::optional<QString> accessToken,
                                                               MailFolder folder, QString keyword, int page)
{
    // The combined inboxes are the backend's inbox listing.
    const QString segment =
        folder == MailFolder::unifiedInbox ? pathSegment(MailFolder::inbox) : pathSegment(folder);
    ApiRequest list = request(HttpMethod::Get, {u"mail"_s, segment});
    // An explicit token replaces the held one; with none, the held token stays.
    if (accessToken)
        list.bearerToken = *accessToken;
    // Pages count from the given index; for page 2 the query is page=2&size=20. A keyword is added
    // only when it is non-empty.
    list.query = {{u"page"_s, QString::number(page)}, {u"size"_s, QString::number(pageSize)}};
    if (!keyword.isEmpty())
        list.query.append({u"keyword"_s, keyword});
    co_return MailboxPageResult::fromJson(co_await sendForObject(std::move(list)), page);
}

QCoro::Task<MailMessage> RoruvIdorApiClient::emailDetail(QString id, QLocale locale, bool triggerAnalysis)
{
    ApiRequest detail = request(HttpMethod::Get, {u"mail"_s, id});
    // The analysis flag is sent as the text "true" or "false".
    detail.query = {{u"language"_s, QLocale::languageToCode(locale.language())},
                    {u"analyze"_s, triggerAnalysis ? u"true"_s : u"false"_s}};
    co_return MailMessage::fromDetailJson(co_await sendForObject(std::move(detail)));
}

// Posts to mail/<id>/<action> and parses the message the backend returns.
QCoro::Task<MailMessage> RoruvIdorApiClient::changeMessage(QString id, QString action)
{
    ApiRequest call = request(HttpMethod::Post, {u"mail"_s, id, action});
    co_return MailMessage::fromDetailJson(co_await sendForObject(std::move(call)));
}

// Posts to mail/<id>/<action> without reading any answer.
QCoro::Task<> RoruvIdorApiClient::moveMessage(QString id, QString action)
{
    ApiRequest call = request(HttpMethod::Post, {u"mail"_s, id, action});
    co_await sendForNothing(std::move(call));
}

QCoro::Task<MailMessage> RoruvIdorApiClient::markRead(QString id)
{
    // For example, markRead("42") posts to mail/42/read.
    return changeMessage(std::move(id), u"read"_s);
}

QCoro::Task<MailMessage> RoruvIdorApiClient::markUnread(QString id)
{
    return changeMessage(std::move(id), u"unread"_s);
}

QCoro::Task<> RoruvIdorApiClient::archive(QString id)
{
    return moveMessage(std::move(id), u"archive"_s);
}

QCoro::Task<> RoruvIdorApiClient::markSpam(QString id)
{
    return moveMessage(std::move(id), u"spam"_s);
}

QCoro::Task<> RoruvIdorApiClient::markNotSpam(QString id)
{
    return moveMessage(std::move(id), u"not-spam"_s);
}

QCoro::Task<> RoruvIdorApiClient::restore(QString id)
{
    return moveMessage(std::move(id), u"restore"_s);
}

QCoro::Task<> RoruvIdorApiClient::deleteMessage(QString id)
{
    // A plain DELETE on mail/<id>; deletePermanently adds the segment "permanent".
    ApiRequest call = request(HttpMethod::Delete, {u"mail"_s, id});
    co_await sendForNothing(std::move(call));
}

QCoro::Task<> RoruvIdorApiClient::deletePermanently(QString id)
{
    ApiRequest call = request(HttpMethod::Delete, {u"mail"_s, id, u"permanent"_s});
    co_await sendForNothing(std::move(call));
}

QCoro::Task<> RoruvIdorApiClient::reply(QString id, QString body, bool all)
{
    // The last path segment is "reply-all" when all is set, and "reply" otherwise.
    ApiRequest call = request(HttpMethod::Post, {u"mail"_s, id, all ? u"reply-all"_s : u"reply"_s},
                              QJsonObject{{u"body"_s, body}});
    co_await sendForNothing(std::move(call));
}

QCoro::Task<> RoruvIdorApiClient::forward(QString id, QString to, QString body)
{
    ApiRequest call = request(HttpMethod::Post, {u"mail"_s, id, u"forward"_s},
                              QJsonObject{{u"to"_s, to}, {u"body"_s, body}});
    co_await sendForNothing(std::move(call));
}

QCoro::Task<MailMessage> RoruvIdorApiClient::postMessage(QString endpoint, QString accountId,
                                                         QList<ComposeAttachment> attachments, QString body,
                                                         QString subject, QString to)
{
    const OutgoingMail message{.accountId = std::move(accountId),
                               .to = std::move(to),
                               .subject = std::move(subject),
                               .body = std::move(body),
                               .attachments = std::move(attachments)};
    ApiRequest call = request(HttpMethod::Post, {u"mail"_s, endpoint});
    // Without attachments the message goes as a JSON body; otherwise messageForm builds a
    // multipart form and may throw on bad Base64.
    if (message.attachments.isEmpty())
        call.jsonBody = message.toJson();
    else
        call.formParts = messageForm(message);
    co_return MailMessage::fromDetailJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<MailMessage> RoruvIdorApiClient::sendMail(QString accountId, QList<ComposeAttachment> attachments,
                                                      QString body, QString subject, QString to)
{
    // The same message shape is posted to mail/send here and to mail/drafts in saveDraft.
    return postMessage(u"send"_s, std::move(accountId), std::move(attachments), std::move(body),
                       std::move(subject), std::move(to));
}

QCoro::Task<MailMessage> RoruvIdorApiClient::saveDraft(QString accountId,
                                                       QList<ComposeAttachment> attachments, QString body,
                                                       QString subject, QString to)
{
    return postMessage(u"drafts"_s, std::move(accountId), std::move(attachments), std::move(body),
                       std::move(subject), std::move(to));
}

QCoro::Task<QString> RoruvIdorApiClient::downloadAttachment(QString attachmentId, QString fileName)
{
    ApiRequest call = request(HttpMethod::Get, {u"mail"_s, u"attachments"_s, attachmentId, u"download"_s});
    co_return co_await download(std::move(call), std::move(fileName));
}

QString RoruvIdorApiClient::downloadFolder() const
{
    // The platform download location can itself be empty, which download() treats as having no
    // folder.
    return m_downloadFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                      : m_downloadFolder;
}

QCoro::Task<QString> RoruvIdorApiClient::download(ApiRequest call, QString fileName)
{
    const QString folder = downloadFolder();
    // mkpath creates any missing levels and fails when the folder cannot be made.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw std::runtime_error("no download folder");
    call.responseKind = ResponseKind::Ignored;
    // reservePath returns an empty path when no new file can be made in the folder.
    call.saveToPath = DownloadFileName::reservePath(folder, DownloadFileName::sanitized(fileName));
    // The path is copied before `call` is moved into send, because the moved-from request cannot
    // be read afterwards.
    const QString path = call.saveToPath;
    if (path.isEmpty())
        throw std::runtime_error("the download folder takes no new file");
    // The empty file that holds the name goes again when nothing is saved under it.
    auto release = qScopeGuard([&path] { QFile::remove(path); });
    co_await send(std::move(call));
    // Once send has completed, the file is kept and its path returned.
    release.dismiss();
    co_return path;
}

QCoro::Task<ScamAnalysisPreview> RoruvIdorApiClient::analyzeEmail(QString body, QLocale locale,
                                                                  QString senderName, QString senderEmail,
                                                                  QString subject)
{
    // The draft goes for analysis as plain JSON fields; the language is sent as a code such as
    // "en".
    const QJsonObject draft{{u"senderEmail"_s, senderEmail},
                            {u"sender"_s, senderName},
                            {u"subject"_s, subject},
                            {u"body"_s, body},
                            {u"language"_s, QLocale::languageToCode(locale.language())}};
    ApiRequest call = request(HttpMethod::Post, {u"scam"_s, u"analyze"_s}, draft);
    co_return ScamAnalysisPreview::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<ReportScamResult> RoruvIdorApiClient::reportScam(QString messageId, QString evidence,
                                                             QString reason)
{
    QJsonObject report{{u"reason"_s, reason}};
    // Evidence that is empty or only whitespace is left out of the report.
    const QString trimmedEvidence = evidence.trimmed();
    if (!trimmedEvidence.isEmpty())
        report.insert(u"evidence"_s, trimmedEvidence);
    ApiRequest call = request(HttpMethod::Post, {u"reports"_s, u"emails"_s, messageId, u"scam"_s}, report);
    co_return ReportScamResult::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<MailSyncResult> RoruvIdorApiClient::syncAccount(QString accountId)
{
    ApiRequest sync = request(HttpMethod::Post, {u"mail-accounts"_s, accountId, u"sync"_s});
    // Syncing uses the receive timeout set for sync in the transport options instead of the
    // default.
    sync.receiveTimeout = m_transport.options().syncReceiveTimeout;
    co_return MailSyncResult::fromJson(co_await sendForObject(std::move(sync)));
}

QCoro::Task<StorageUploadResult>
RoruvIdorApiClient::uploadLargeAttachment(QString filePath, std::shared_ptr<UploadTransfer> transfer)
{
    ApiRequest upload = request(HttpMethod::Post, {u"storage"_s, u"upload"_s});
    // The file is uploaded from its path. transfer may be null; when present, it is passed to the
    // transport with the request.
    upload.uploadFilePath = filePath;
    upload.transfer = std::move(transfer);
    co_return StorageUploadResult::fromJson(co_await sendForObject(std::move(upload)));
}

QCoro::Task<SenderReputation> RoruvIdorApiClient::senderReputation(QString senderEmail)
{
    // The sender address and the domain are sent as a path segment here and in domainReputation.
    ApiRequest call = request(HttpMethod::Get, {u"reputation"_s, u"senders"_s, senderEmail});
    co_return SenderReputation::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<DomainReputation> RoruvIdorApiClient::domainReputation(QString domain)
{
    ApiRequest call = request(HttpMethod::Get, {u"reputation"_s, u"domains"_s, domain});
    co_return DomainReputation::fromJson(co_await sendForObject(std::move(call)));
}
