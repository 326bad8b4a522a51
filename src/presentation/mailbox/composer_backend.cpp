#include "composer_backend.h"

#include "app_services.h"
#include "backend_support.h"
#include "qml_singleton.h"

using BackendSupport::assign;

ComposerBackend::ComposerBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
{
    follow();
    connect(&m_controller, &MailControllerState::stateChanged, this, &ComposerBackend::follow);
}

ComposerBackend *ComposerBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::composer);
}

void ComposerBackend::follow()
{
    assign(this, m_recentRecipients, m_controller.state().recentRecipients,
           &ComposerBackend::recentRecipientsChanged);
}

void ComposerBackend::setAttachments(QList<ComposeAttachment> attachments)
{
    m_attachments = std::move(attachments);
    Q_EMIT attachmentsChanged();
}

void ComposerBackend::removeAttachment(int row)
{
    if (row < 0 || row >= m_attachments.size()) {
        BackendSupport::warnGone("removeAttachment", QString::number(row));
        return;
    }
    m_attachments.removeAt(row);
    Q_EMIT attachmentsChanged();
}

void ComposerBackend::clearAttachments()
{
    if (m_attachments.isEmpty())
        return;
    m_attachments.clear();
    Q_EMIT attachmentsChanged();
}

QCoro::QmlTask ComposerBackend::sendMail(const QString &to, const QString &subject, const QString &body)
{
    return m_controller.sendMail(m_attachments, body, subject, to);
}

QCoro::QmlTask ComposerBackend::saveDraft(const QString &to, const QString &subject, const QString &body)
{
    return m_controller.saveDraft(m_attachments, body, subject, to);
}

QCoro::QmlTask ComposerBackend::analyzeDraft(const QString &to, const QString &subject, const QString &body)
{
    return BackendSupport::valueOutcomeOf(m_controller.analyzeDraft(body, subject, to));
}
