// Drafts, sending, draft analysis, recent recipients and large attachments. Mail always goes out through
// the first linked account.
#include "application/api_error.h"
#include "application/app_preferences_store.h"
#include "domain/byte_size.h"
#include "domain/outgoing_mail.h"
#include "mail_controller_state.h"

#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// Who a draft analysis names as sender when nobody is signed in.
constexpr QStringView analysisPlaceholderSender = u"drafts@roruvidor.app";

// The backend's 413: a body over its limit, or attachments over the storage quota.
bool refusedAsTooLarge(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return error.statusCode() == 413;
    } catch (...) {
        return false;
    }
}
} // namespace

QCoro::Task<bool> MailControllerState::saveDraft(QList<ComposeAttachment> attachments, QString body,
                                                 QString subject, QString to)
{
    if (state().accounts.isEmpty()) {
        publish(state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::mailAccountRequired)}));
        co_return false;
    }
    const OutgoingMail outgoing{state().accounts.constFirst().id, to, subject, body, attachments};
    // What the backend would refuse for its size is not sent at all.
    if (!outgoing.fitsOneRequest()) {
        publish(state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::messageTooLarge)}));
        co_return false;
    }
    std::exception_ptr failure;
    try {
        const MailMessage draft =
            co_await m_gateway.saveDraft(outgoing.accountId, attachments, body, subject, to);
        if (!to.trimmed().isEmpty())
            co_await rememberRecipient(to);
        // The page numbers and the reputation stay as they were.
        publish(state().copyWith({
            .folder = MailFolder::drafts,
            .searchKeyword = QString(),
            .messages = QList<MailMessage>{draft},
            .selected = draft,
            .notice = AppFeedbackMessage(AppFeedbackKind::draftSaved, {{u"subject"_s, draft.subject}}),
        }));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const AppFeedbackKind kind = refusedAsTooLarge(failure) ? AppFeedbackKind::messageTooLarge
                                                                : AppFeedbackKind::unableToSaveDraft;
        publish(state().copyWith({.error = AppFeedbackMessage(kind)}));
    }
    co_return !failure;
}

QCoro::Task<bool> MailControllerState::sendMail(QList<ComposeAttachment> attachments, QString body,
                                                QString subject, QString to)
{
    if (state().accounts.isEmpty()) {
        publish(state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::mailAccountRequired)}));
        co_return false;
    }
    const OutgoingMail outgoing{state().accounts.constFirst().id, to, subject, body, attachments};
    if (!outgoing.fitsOneRequest()) {
        publish(state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::messageTooLarge)}));
        co_return false;
    }
    std::exception_ptr failure;
    try {
        const MailMessage sent =
            co_await m_gateway.sendMail(outgoing.accountId, attachments, body, subject, to);
        // Ignores addresses it cannot use.
        co_await rememberRecipient(to);
        // The search keyword stays, unlike after saving a draft.
        publish(state().copyWith({
            .folder = MailFolder::sent,
            .messages = QList<MailMessage>{sent},
            .selected = sent,
            .notice = AppFeedbackMessage(AppFeedbackKind::messageSent, {{u"recipient"_s, to}}),
        }));
    } catch (...) {
        failure = std::current_exception();
    }
    // Too large is the size, never the mail server's settings.
    if (failure) {
        const AppFeedbackKind kind = refusedAsTooLarge(failure) ? AppFeedbackKind::messageTooLarge
                                                                : AppFeedbackKind::unableToSendMessage;
        publish(state().copyWith({.error = AppFeedbackMessage(kind)}));
    }
    co_return !failure;
}

QCoro::Task<> MailControllerState::rememberRecipient(QString address)
{
    const QString normalised = address.trimmed().toLower();
    if (normalised.isEmpty() || !normalised.contains(u'@'))
        co_return;
    QStringList recipients{normalised};
    for (const QString &recipient : state().recentRecipients) {
        if (recipient != normalised)
            recipients.append(recipient);
    }
    publish(state().copyWith({.recentRecipients = recipients.mid(0, recentRecipientLimit)}));
    try {
        co_await m_store.rememberRecipient(normalised);
    } catch (...) {
        // The list in the state is already up to date; only the next launch misses the address.
    }
}

QCoro::Task<ScamAnalysisPreview> MailControllerState::analyzeDraft(QString body, QString subject, QString to)
{
    // The recipient plays no part in the analysis.
    Q_UNUSED(to)
    const std::optional<CurrentUser> &user = state().user;
    const QString senderEmail = user ? user->email : analysisPlaceholderSender.toString();
    const QString senderName =
        user && !user->name.isEmpty() ? user->name : CurrentUser::localPart(senderEmail);
    co_return co_await m_gateway.analyzeEmail(body, state().locale, senderName, senderEmail, subject);
}

QCoro::Task<> MailControllerState::createLargeAttachment()
{
    // The card shows one upload and its Cancel stops that one.
    if (m_largeUpload)
        co_return;
    const auto transfer = std::make_shared<UploadTransfer>();
    m_largeUpload = transfer;
    const auto release = qScopeGuard([this] { m_largeUpload.reset(); });
    QString fileName;
    bool cancelled = false;
    std::exception_ptr failure;
    try {
        const std::optional<QString> path = co_await m_filePicker.pickFile();
        if (!path) {
            publish(
                state().copyWith({.notice = AppFeedbackMessage(AppFeedbackKind::fileSelectionCancelled)}));
            co_return;
        }
        const QFileInfo file(*path);
        const qint64 fileSize = file.size();
        if (fileSize > largeAttachmentLimitBytes) {
            publish(state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::attachmentLimitOneGb)}));
            co_return;
        }
        fileName = file.fileName();
        transfer->setProgressHandler([this, fileName, fileSize](qint64 sent, qint64 total) {
            showUploadProgress(UploadProgress::fromRequestBytes(fileName, fileSize, sent, total));
        });
        publish(state().copyWith({.largeUpload = UploadProgress{fileName, 0, fileSize}}));
        const StorageUploadResult uploaded = co_await m_gateway.uploadLargeAttachment(*path, transfer);
        // From here on there is nothing left to cancel.
        m_largeUpload.reset();
        publish(state().copyWith({.clearLargeUpload = true}));
        const StorageQuota quota = co_await m_gateway.storageQuota();
        // The composer offers the newest upload first; attaching it to the draft is the composer's choice.
        QList<StorageFileItem> files{uploaded.asStorageFile()};
        files.append(state().storageFiles);
        publish(state().copyWith({
            .storageFiles = files,
            .storageQuota = quota,
            .notice = AppFeedbackMessage(AppFeedbackKind::secureUploadReady,
                                         {
                                             {u"fileName"_s, uploaded.fileName},
                                             {u"fileSize"_s, formatByteSize(uploaded.fileSize)},
                                         }),
        }));
    } catch (const UploadCancelled &) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (cancelled) {
        publish(state().copyWith({
            .notice = AppFeedbackMessage(AppFeedbackKind::largeAttachmentUploadCancelled,
                                         {{u"fileName"_s, fileName}}),
            .clearLargeUpload = true,
        }));
        co_return;
    }
    if (!failure)
        co_return;
    const AppFeedbackKind kind = refusedAsTooLarge(failure) ? AppFeedbackKind::storageQuotaExceeded
                                                            : AppFeedbackKind::unableToUploadLargeAttachment;
    publish(state().copyWith({.error = AppFeedbackMessage(kind), .clearLargeUpload = true}));
}

void MailControllerState::cancelLargeAttachmentUpload()
{
    // A copy: the cancel can end the upload, and with it the controller's hold on the transfer, at once.
    if (const std::shared_ptr<UploadTransfer> transfer = m_largeUpload)
        transfer->cancel();
}

void MailControllerState::showUploadProgress(const UploadProgress &progress)
{
    // Reports come for every piece the network takes; a thousand steps are enough for any bar or text.
    const std::optional<UploadProgress> &shown = state().largeUpload;
    if (!shown || shown->permille() == progress.permille())
        return;
    publish(state().copyWith({.largeUpload = progress}));
}
