// Drafts, sending, draft analysis, recent recipients and large attachments. Placeholder bodies until the
// composition operations are written.
#include "mail_controller_state.h"

QCoro::Task<> MailControllerState::saveDraft(QList<ComposeAttachment> attachments, QString body,
                                             QString subject, QString to)
{
    Q_UNUSED(attachments)
    Q_UNUSED(body)
    Q_UNUSED(subject)
    Q_UNUSED(to)
    co_return;
}

QCoro::Task<> MailControllerState::sendMail(QList<ComposeAttachment> attachments, QString body,
                                            QString subject, QString to)
{
    Q_UNUSED(attachments)
    Q_UNUSED(body)
    Q_UNUSED(subject)
    Q_UNUSED(to)
    co_return;
}

QCoro::Task<ScamAnalysisPreview> MailControllerState::analyzeDraft(QString body, QString subject, QString to)
{
    Q_UNUSED(body)
    Q_UNUSED(subject)
    Q_UNUSED(to)
    co_return ScamAnalysisPreview();
}

QCoro::Task<> MailControllerState::createLargeAttachment()
{
    co_return;
}

QCoro::Task<> MailControllerState::rememberRecipient(QString address)
{
    Q_UNUSED(address)
    co_return;
}

QString MailControllerState::formatUploadSize(qint64 bytes)
{
    Q_UNUSED(bytes)
    return {};
}
