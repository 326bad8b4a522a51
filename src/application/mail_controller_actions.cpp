// Actions on a message, the selected one or one shown in a window of its own: moves, permanent delete,
// read state, reply, forward, scam report and attachment download. Moves, the permanent delete, replies,
// forwards and reports let the backend's failure reach the caller with the state untouched (a dialog may need
// to open again); the caller then hands it to showActionFailure, the one way the user is told.
#include "mail_controller_state.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QCoro::Task<> MailControllerState::archiveSelected()
{
    co_await moveSelected(MailFolder::archive);
}

QCoro::Task<> MailControllerState::markSelectedAsSpam()
{
    co_await moveSelected(MailFolder::spam);
}

QCoro::Task<> MailControllerState::moveSelectedToInbox()
{
    co_await moveSelected(MailFolder::inbox);
}

QCoro::Task<> MailControllerState::deleteSelected()
{
    co_await moveSelected(MailFolder::trash);
}

QCoro::Task<> MailControllerState::moveSelected(MailFolder target)
{
    if (!state().selected)
        co_return;
    co_await moveMessage(state().selected->id, state().folder, target);
}

QCoro::Task<> MailControllerState::moveMessage(QString id, MailFolder from, MailFolder target)
{
    switch (target) {
    case MailFolder::archive:
        co_await m_gateway.archive(id);
        break;
    case MailFolder::spam:
        co_await m_gateway.markSpam(id);
        break;
    case MailFolder::inbox:
    case MailFolder::unifiedInbox:
        // Out of the trash is a restore; out of any other folder it is a "not spam" verdict.
        if (from == MailFolder::trash)
            co_await m_gateway.restore(id);
        else
            co_await m_gateway.markNotSpam(id);
        break;
    case MailFolder::trash:
        co_await m_gateway.deleteMessage(id);
        Q_EMIT messageDeleted(id);
        break;
    case MailFolder::sent:
    case MailFolder::drafts:
    case MailFolder::settings:
        co_return;
    }
    co_await selectFolder(state().folder);
}

QCoro::Task<> MailControllerState::deleteSelectedPermanently()
{
    if (!state().selected)
        co_return;
    co_await deleteMessagePermanently(state().selected->id);
}

QCoro::Task<> MailControllerState::deleteMessagePermanently(QString id)
{
    co_await m_gateway.deletePermanently(id);
    Q_EMIT messageDeleted(id);
    co_await selectFolder(state().folder);
}

QCoro::Task<> MailControllerState::toggleSelectedRead()
{
    if (!state().selected)
        co_return;
    co_await toggleMessageRead(*state().selected);
}

QCoro::Task<std::optional<MailMessage>> MailControllerState::toggleMessageRead(MailMessage message)
{
    const QString id = message.id;
    const bool markAsRead = !message.read;
    std::optional<MailMessage> updated;
    try {
        // Kept out of a conditional expression: GCC 12 mishandles a task temporary chosen by ?: under
        // co_await.
        QCoro::Task<MailMessage> request = markAsRead ? m_gateway.markRead(id) : m_gateway.markUnread(id);
        updated = co_await request;
    } catch (...) {
        publish(state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::unableToLoadMessageDetail)}));
        co_return std::nullopt;
    }
    // Another message opened meanwhile stays open; only the toggled row changes then.
    if (state().selected && state().selected->id == id)
        publish(stateReplacingMessage(*updated));
    else
        publish(state().copyWith({.messages = replaceMessage(state().messages, *updated)}));
    co_return updated;
}

QCoro::Task<> MailControllerState::replySelected(QString body)
{
    co_await replySelected(std::move(body), false);
}

QCoro::Task<> MailControllerState::replyAllSelected(QString body)
{
    co_await replySelected(std::move(body), true);
}

QCoro::Task<> MailControllerState::replySelected(QString body, bool all)
{
    if (!state().selected)
        co_return;
    co_await replyToMessage(state().selected->id, std::move(body), all);
}

QCoro::Task<> MailControllerState::replyToMessage(QString id, QString body, bool all)
{
    co_await m_gateway.reply(id, body, all);
    co_await selectFolder(state().folder);
}

QCoro::Task<> MailControllerState::forwardSelected(QString note, QString recipient)
{
    if (!state().selected)
        co_return;
    co_await forwardMessage(state().selected->id, std::move(note), std::move(recipient));
}

QCoro::Task<> MailControllerState::forwardMessage(QString id, QString note, QString recipient)
{
    co_await m_gateway.forward(id, recipient, note);
    co_await selectFolder(state().folder);
}

QCoro::Task<> MailControllerState::reportSelected(QString evidence, QString reason)
{
    if (!state().selected)
        co_return;
    co_await reportMessage(*state().selected, std::move(evidence), std::move(reason));
}

QCoro::Task<MailMessage> MailControllerState::reportMessage(MailMessage reported, QString evidence,
                                                            QString reason)
{
    const ReportScamResult result = co_await m_gateway.reportScam(reported.id, evidence, reason);
    const QList<NotificationItem> notifications = co_await m_gateway.notifications();
    const qint64 unreadCount = co_await m_gateway.unreadNotificationCount();

    // The counts belong to the reported message. Should the user have opened another one meanwhile,
    // its row is updated and the selection left alone.
    const MailState &current = state();
    const bool stillSelected = current.selected && current.selected->id == reported.id;
    const MailMessage updated =
        (stillSelected ? *current.selected : reported)
            .copyWith({
                .trustScore = std::clamp<qint64>(100 - result.confidenceScore, 0, 100),
                .reportedCount = result.reportCount,
                .confidenceScore = result.confidenceScore,
            });
    publish(current.copyWith({
        .notifications = notifications,
        .unreadNotificationCount = unreadCount,
        .messages = replaceMessage(current.messages, updated),
        .selected = stillSelected ? std::optional<MailMessage>(updated) : std::nullopt,
        .notice = AppFeedbackMessage(AppFeedbackKind::reportedByUsers,
                                     {{u"count"_s, QString::number(updated.reportedCount)}}),
    }));
    co_return updated;
}

QCoro::Task<> MailControllerState::downloadAttachment(MailAttachment attachment)
{
    bool failed = false;
    try {
        // Saved in the download folder under the attachment's own name made safe; never opened.
        co_await m_gateway.downloadAttachment(attachment.id, attachment.fileName);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        publish(state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::unableToDownloadFile)}));
        co_return;
    }
    publish(state().copyWith({
        .notice =
            AppFeedbackMessage(AppFeedbackKind::downloadPrepared, {{u"fileName"_s, attachment.fileName}}),
    }));
}

void MailControllerState::acceptMessage(const MailMessage &message)
{
    const MailState &current = state();
    const bool listed = std::any_of(current.messages.cbegin(), current.messages.cend(),
                                    [&](const MailMessage &row) { return row.id == message.id; });
    const bool selected = current.selected && current.selected->id == message.id;
    if (!listed && !selected)
        return;
    publish(current.copyWith({
        .messages = replaceMessage(current.messages, message),
        .selected = selected ? std::optional<MailMessage>(message) : std::nullopt,
    }));
}

void MailControllerState::showActionFailure(const std::exception_ptr &failure)
{
    publish(state().copyWith({
        .error = AppFeedbackMessage(AppFeedbackKind::actionFailed, {{u"reason"_s, apiErrorMessage(failure)}}),
    }));
}

MailState MailControllerState::stateReplacingMessage(const MailMessage &message,
                                                     std::optional<ReputationInsight> reputationInsight) const
{
    return state().copyWith({
        .messages = replaceMessage(state().messages, message),
        .selected = message,
        .reputationInsight = std::move(reputationInsight),
    });
}
