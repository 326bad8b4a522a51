// Actions on the selected message: moves, permanent delete, read state, reply, forward, scam report and
// attachment download. Moves, the permanent delete, replies, forwards and reports let the backend's failure
// reach the caller with the state untouched (a dialog may need to open again); the caller then hands it to
// showActionFailure, the one way the user is told.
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
    const QString id = state().selected->id;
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
        if (state().folder == MailFolder::trash)
            co_await m_gateway.restore(id);
        else
            co_await m_gateway.markNotSpam(id);
        break;
    case MailFolder::trash:
        co_await m_gateway.deleteMessage(id);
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
    co_await m_gateway.deletePermanently(state().selected->id);
    co_await selectFolder(state().folder);
}

QCoro::Task<> MailControllerState::toggleSelectedRead()
{
    if (!state().selected)
        co_return;
    const QString id = state().selected->id;
    const bool markAsRead = !state().selected->read;
    bool failed = false;
    try {
        // Kept out of a conditional expression: GCC 12 mishandles a task temporary chosen by ?: under
        // co_await.
        QCoro::Task<MailMessage> request = markAsRead ? m_gateway.markRead(id) : m_gateway.markUnread(id);
        const MailMessage updated = co_await request;
        // Another message opened meanwhile stays open; only the toggled row changes then.
        if (state().selected && state().selected->id == id)
            publish(stateReplacingMessage(updated));
        else
            publish(state().copyWith({.messages = replaceMessage(state().messages, updated)}));
    } catch (...) {
        failed = true;
    }
    if (failed)
        publish(state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::unableToLoadMessageDetail)}));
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
    co_await m_gateway.reply(state().selected->id, body, all);
    co_await selectFolder(state().folder);
}

QCoro::Task<> MailControllerState::forwardSelected(QString note, QString recipient)
{
    if (!state().selected)
        co_return;
    co_await m_gateway.forward(state().selected->id, recipient, note);
    co_await selectFolder(state().folder);
}

QCoro::Task<> MailControllerState::reportSelected(QString evidence, QString reason)
{
    if (!state().selected)
        co_return;
    const MailMessage reported = *state().selected;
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
