#include "reader_backend.h"

#include "app_services.h"
#include "backend_support.h"
#include "detail_action_rules.h"
#include "infrastructure/app_link_launcher.h"
#include "language_switcher.h"
#include "qml_enums.h"
#include "qml_singleton.h"
#include "security_rules.h"
#include "shared/logging_categories.h"

#include <QUrl>

using BackendSupport::actionOutcome;
using BackendSupport::assign;

ReaderBackend::ReaderBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
    , m_links(context.links)
{
    follow();
    connect(&m_controller, &MailControllerState::stateChanged, this, &ReaderBackend::follow);
    connect(&context.language, &LanguageSwitcher::languageChanged, this, &ReaderBackend::updateRiskText);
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
    assign(this, m_folder, state.folder, &ReaderBackend::folderChanged);
    // Blocking switched back on takes back every picture the user allowed.
    if (state.blockRemoteImages && !m_blockRemoteImages)
        m_body.forgetAllowedImages();
    assign(this, m_blockRemoteImages, state.blockRemoteImages, &ReaderBackend::blockRemoteImagesChanged);
    assign(this, m_confirmExternalLinks, state.confirmExternalLinks,
           &ReaderBackend::confirmExternalLinksChanged);
    const bool heldBack = m_message && DetailActionRules::imagesHeldBackForRisk(
                                           m_message->scamScore, m_message->brandWarning, m_folder);
    assign(this, m_imagesHeldBack, heldBack, &ReaderBackend::imagesHeldBackChanged);
    m_body.show(m_message ? m_message->id : QString(), m_message ? m_message->body : QString());
    updateRiskText();
}

void ReaderBackend::updateRiskText()
{
    const QString text =
        m_message ? SecurityRules::riskAccessibleText(m_message->riskLevel, m_message->scamScore) : QString();
    // A language switch changes the text even when the message stays the same.
    if (text == m_riskAccessibleText)
        return;
    m_riskAccessibleText = text;
    Q_EMIT riskAccessibleTextChanged();
}

int ReaderBackend::toolbarSpamAction() const
{
    return int(DetailActionRules::toolbarSpamAction(m_folder));
}

int ReaderBackend::compactSpamAction() const
{
    return int(DetailActionRules::compactSpamAction(m_folder));
}

int ReaderBackend::toolbarDeleteAction() const
{
    return int(DetailActionRules::toolbarDeleteAction(m_folder));
}

void ReaderBackend::loadShownDetail()
{
    // Runs on its own and catches every failure itself.
    m_controller.loadShownMessageDetail();
}

QCoro::QmlTask ReaderBackend::perform(int action)
{
    switch (DetailAction(action)) {
    case DetailAction::MarkAsSpam:
        return markSelectedAsSpam();
    case DetailAction::MoveToInbox:
        return moveSelectedToInbox();
    case DetailAction::Delete:
        return deleteSelected();
    case DetailAction::DeletePermanently:
        return deleteSelectedPermanently();
    }
    return BackendSupport::refused("perform", QString::number(action));
}

bool ReaderBackend::openLink(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        return false;
    return m_links.openExternalLink(url);
}

QCoro::QmlTask ReaderBackend::archiveSelected()
{
    return actionOutcome(m_controller, m_controller.archiveSelected());
}

QCoro::QmlTask ReaderBackend::markSelectedAsSpam()
{
    return actionOutcome(m_controller, m_controller.markSelectedAsSpam());
}

QCoro::QmlTask ReaderBackend::moveSelectedToInbox()
{
    return actionOutcome(m_controller, m_controller.moveSelectedToInbox());
}

QCoro::QmlTask ReaderBackend::deleteSelected()
{
    return actionOutcome(m_controller, m_controller.deleteSelected());
}

QCoro::QmlTask ReaderBackend::deleteSelectedPermanently()
{
    return actionOutcome(m_controller, m_controller.deleteSelectedPermanently());
}

QCoro::QmlTask ReaderBackend::toggleSelectedRead()
{
    return m_controller.toggleSelectedRead();
}

QCoro::QmlTask ReaderBackend::replySelected(const QString &body)
{
    return actionOutcome(m_controller, m_controller.replySelected(body));
}

QCoro::QmlTask ReaderBackend::replyAllSelected(const QString &body)
{
    return actionOutcome(m_controller, m_controller.replyAllSelected(body));
}

QCoro::QmlTask ReaderBackend::forwardSelected(const QString &note, const QString &recipient)
{
    return actionOutcome(m_controller, m_controller.forwardSelected(note, recipient));
}

QCoro::QmlTask ReaderBackend::reportSelected(const QString &evidence, const QString &reason)
{
    return actionOutcome(m_controller, m_controller.reportSelected(evidence, reason));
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
