#include "reader_backend.h"

#include "app_services.h"
#include "backend_support.h"
#include "qml_singleton.h"

using BackendSupport::assign;
using BackendSupport::outcomeOf;

ReaderBackend::ReaderBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
{
    follow();
    connect(&m_controller, &MailControllerState::stateChanged, this, &ReaderBackend::follow);
}

ReaderBackend *ReaderBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::reader);
}

void ReaderBackend::follow()
{
    const MailState &state = m_controller.state();
    assign(this, m_message, state.selected, &ReaderBackend::messageChanged);
    assign(this, m_reputation, state.reputationInsight, &ReaderBackend::reputationChanged);
}

QCoro::QmlTask ReaderBackend::archiveSelected()
{
    return outcomeOf(m_controller.archiveSelected());
}

QCoro::QmlTask ReaderBackend::markSelectedAsSpam()
{
    return outcomeOf(m_controller.markSelectedAsSpam());
}

QCoro::QmlTask ReaderBackend::moveSelectedToInbox()
{
    return outcomeOf(m_controller.moveSelectedToInbox());
}

QCoro::QmlTask ReaderBackend::deleteSelected()
{
    return outcomeOf(m_controller.deleteSelected());
}

QCoro::QmlTask ReaderBackend::deleteSelectedPermanently()
{
    return outcomeOf(m_controller.deleteSelectedPermanently());
}

QCoro::QmlTask ReaderBackend::toggleSelectedRead()
{
    return m_controller.toggleSelectedRead();
}

QCoro::QmlTask ReaderBackend::replySelected(const QString &body)
{
    return outcomeOf(m_controller.replySelected(body));
}

QCoro::QmlTask ReaderBackend::replyAllSelected(const QString &body)
{
    return outcomeOf(m_controller.replyAllSelected(body));
}

QCoro::QmlTask ReaderBackend::forwardSelected(const QString &note, const QString &recipient)
{
    return outcomeOf(m_controller.forwardSelected(note, recipient));
}

QCoro::QmlTask ReaderBackend::reportSelected(const QString &evidence, const QString &reason)
{
    return outcomeOf(m_controller.reportSelected(evidence, reason));
}

QCoro::QmlTask ReaderBackend::downloadAttachment(const QString &attachmentId)
{
    const std::optional<MailMessage> &selected = m_controller.state().selected;
    const std::optional<MailAttachment> attachment =
        selected ? BackendSupport::findById(selected->attachments, attachmentId) : std::nullopt;
    if (!attachment)
        return BackendSupport::refused("downloadAttachment", attachmentId);
    return m_controller.downloadAttachment(*attachment);
}
