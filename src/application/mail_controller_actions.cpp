// Actions on the selected message. Placeholder bodies until the actions are written.
#include "mail_controller_state.h"

QCoro::Task<> MailControllerState::archiveSelected()
{
    co_return;
}

QCoro::Task<> MailControllerState::markSelectedAsSpam()
{
    co_return;
}

QCoro::Task<> MailControllerState::moveSelectedToInbox()
{
    co_return;
}

QCoro::Task<> MailControllerState::deleteSelected()
{
    co_return;
}

QCoro::Task<> MailControllerState::deleteSelectedPermanently()
{
    co_return;
}

QCoro::Task<> MailControllerState::toggleSelectedRead()
{
    co_return;
}

QCoro::Task<> MailControllerState::replySelected(QString body)
{
    Q_UNUSED(body)
    co_return;
}

QCoro::Task<> MailControllerState::replyAllSelected(QString body)
{
    Q_UNUSED(body)
    co_return;
}

QCoro::Task<> MailControllerState::forwardSelected(QString note, QString recipient)
{
    Q_UNUSED(note)
    Q_UNUSED(recipient)
    co_return;
}

QCoro::Task<> MailControllerState::reportSelected(QString evidence, QString reason)
{
    Q_UNUSED(evidence)
    Q_UNUSED(reason)
    co_return;
}

QCoro::Task<> MailControllerState::downloadAttachment(MailAttachment attachment)
{
    Q_UNUSED(attachment)
    co_return;
}

QCoro::Task<> MailControllerState::moveSelected(MailFolder target)
{
    Q_UNUSED(target)
    co_return;
}

QCoro::Task<> MailControllerState::replySelected(QString body, bool all)
{
    Q_UNUSED(body)
    Q_UNUSED(all)
    co_return;
}

MailState MailControllerState::stateReplacingMessage(const MailMessage &message,
                                                     std::optional<ReputationInsight> reputationInsight) const
{
    Q_UNUSED(message)
    Q_UNUSED(reputationInsight)
    return state();
}
