/*
 * Keeps one message as views show it: record, reputation, folder, body rows and the flags derived
 * from them, fed by the controller's state publications and, for a document named by id, by its
 * own coroutine fetches. join connects the controller's stateChanged and messageDeleted and the
 * language switch, then runs follow, which takes the selection or the matching list row. Every
 * change of message goes through setMessage, which also refills the body model, and is followed by
 * updateDerived. m_loads is ended on each change of id and its ticket is checked after every
 * await, so a fetch begun for an earlier id, or one that outlives the document, writes nothing.
 * Actions go through the controller and resolve true or false.
 */
#include "message_document.h"

#include "app_services.h"
#include "application/mail_controller_state.h"
#include "backend_support.h"
#include "detail_action_rules.h"
#include "language_switcher.h"
#include "security_rules.h"
#include "shared/logging_categories.h"

#include <QPointer>
#include <QQmlEngine>

using BackendSupport::findById;

// m_controller stays null until componentComplete; until then a set id is only stored.
MessageDocument::MessageDocument(QObject *parent)
    : QObject(parent)
{}

MessageDocument::MessageDocument(MailControllerState &controller, const LanguageSwitcher &language,
                                 bool followsSelection, QObject *parent)
    : QObject(parent)
    , m_followsSelection(followsSelection)
{
    join(controller, language);
}

MessageDocument::~MessageDocument() = default;

void MessageDocument::componentComplete()
{
    AppServices *services = AppServices::from(qmlEngine(this));
    // No services on this engine: the document stays unjoined, so loads do nothing and every
    // action resolves false.
    if (services == nullptr) {
        qCWarning(lcViews, "a message document outside the app's engine shows nothing");
        return;
    }
    join(services->controller(), services->languageSwitcher());
}

void MessageDocument::join(MailControllerState &controller, const LanguageSwitcher &language)
{
    m_controller = &controller;
    m_language = &language;
    // Taken from the state before the first follow, so only a later switch from off to on clears
    // the allowed pictures.
    m_blockRemoteImages = controller.state().blockRemoteImages;
    if (!m_followsSelection)
        setFolder(controller.state().folder);
    connect(&controller, &MailControllerState::stateChanged, this, &MessageDocument::follow);
    connect(&controller, &MailControllerState::messageDeleted, this, &MessageDocument::markDeleted);
    connect(&language, &LanguageSwitcher::languageChanged, this, &MessageDocument::updateRiskText);
    // follow may already show a list row; the detail of a document named by id is then fetched at
    // once, while the pane's waits for a view to call loadShownDetail.
    follow();
    if (!m_followsSelection && !m_messageId.isEmpty())
        loadShownDetail();
}

void MessageDocument::setMessageId(const QString &id)
{
    // The pane's id comes only from the selection; a set id there is ignored.
    if (m_followsSelection || id == m_messageId)
        return;
    m_messageId = id;
    // Drops every fetch begun for the old id, and lets loadShownDetail start a new one.
    m_loads.end();
    m_ownLoadStarted = false;
    setLoadFailed(false);
    // Cleared so the old message never shows under the new id while the new one loads.
    setMessage(std::nullopt);
    setReputation(std::nullopt);
    Q_EMIT messageIdChanged();
    // Not joined yet: join loads this id later, since it checks for a non-empty id.
    if (m_controller == nullptr)
        return;
    setFolder(m_controller->state().folder);
    follow();
    if (!m_messageId.isEmpty())
        loadShownDetail();
}

bool MessageDocument::selectedInMailbox() const
{
    // Only called after join, since m_controller is read without a check. An empty id never
    // matches.
    const std::optional<MailMessage> &selected = m_controller->state().selected;
    return !m_messageId.isEmpty() && selected && selected->id == m_messageId;
}

void MessageDocument::follow()
{
    const MailState &state = m_controller->state();
    if (m_followsSelection) {
        const QString id = state.selected ? state.selected->id : QString();
        if (id != m_messageId) {
            m_messageId = id;
            m_loads.end();
            Q_EMIT messageIdChanged();
        }
    }
    // Blocking switched back on takes back every picture the user allowed.
    if (state.blockRemoteImages && !m_blockRemoteImages)
        m_body.forgetAllowedImages();
    m_blockRemoteImages = state.blockRemoteImages;

    // Three cases: the message is the selection, so the state gives message, reputation and
    // folder; the pane has no match, so it empties; a document named by id not selected looks for
    // its row in the mailbox list and keeps its folder.
    if (selectedInMailbox()) {
        setMessage(state.selected);
        setReputation(state.reputationInsight);
        setFolder(state.folder);
    } else if (m_followsSelection) {
        setMessage(std::nullopt);
        setReputation(std::nullopt);
        setFolder(state.folder);
    } else if (const std::optional<MailMessage> row = findById(state.messages, m_messageId)) {
        // A list row without its detail does not replace a detail already here.
        if (row->detailLoaded || !m_message || !m_message->detailLoaded)
            setMessage(row);
    }
    // Runs after setFolder above, since the held-back rule reads m_folder.
    updateDerived();
}

void MessageDocument::setMessage(const std::optional<MailMessage> &message)
{
    // An equal message changes nothing, so the body rows are not rebuilt on every publication.
    if (m_message == message)
        return;
    m_message = message;
    // Keyed by id, so the pictures allowed for this message come back; no message gives an empty
    // body.
    m_body.show(m_message ? m_message->id : QString(), m_message ? m_message->body : QString());
    Q_EMIT messageChanged();
}

void MessageDocument::setReputation(const std::optional<ReputationInsight> &reputation)
{
    BackendSupport::assign(this, m_reputation, reputation, &MessageDocument::reputationChanged);
}

void MessageDocument::setFolder(MailFolder folder)
{
    BackendSupport::assign(this, m_folder, folder, &MessageDocument::folderChanged);
}

void MessageDocument::setLoadFailed(bool failed)
{
    BackendSupport::assign(this, m_loadFailed, failed, &MessageDocument::loadFailedChanged);
}

void MessageDocument::updateDerived()
{
    // Pictures are held back by the message's scam score, brand warning and folder; with no
    // message nothing is held back.
    const bool heldBack = m_message && DetailActionRules::imagesHeldBackForRisk(
                                           m_message->scamScore, m_message->brandWarning, m_folder);
    BackendSupport::assign(this, m_imagesHeldBack, heldBack, &MessageDocument::imagesHeldBackChanged);
    updateRiskText();
}

void MessageDocument::updateRiskText()
{
    // Also connected to languageChanged: the same message gives a new text in another language,
    // hence the comparison of texts rather than messages.
    const QString text =
        m_message ? SecurityRules::riskAccessibleText(m_message->riskLevel, m_message->scamScore) : QString();
    // A language switch changes the text even when the message stays the same.
    if (text == m_riskAccessibleText)
        return;
    m_riskAccessibleText = text;
    Q_EMIT riskAccessibleTextChanged();
}

void MessageDocument::markDeleted(const QString &id)
{
    // The pane moves on to the next selection by itself.
    if (m_followsSelection || id != m_messageId)
        return;
    BackendSupport::assign(this, m_deleted, true, &MessageDocument::deletedChanged);
}

int MessageDocument::toolbarSpamAction() const
{
    // An int for QML; each of these three depends only on m_folder, hence folderChanged as their
    // notify signal.
    return int(DetailActionRules::toolbarSpamAction(m_folder));
}

int MessageDocument::compactSpamAction() const
{
    return int(DetailActionRules::compactSpamAction(m_folder));
}

int MessageDocument::toolbarDeleteAction() const
{
    return int(DetailActionRules::toolbarDeleteAction(m_folder));
}

void MessageDocument::loadShownDetail()
{
    if (m_controller == nullptr || m_messageId.isEmpty())
        return;
    // The pane's detail is loaded by the controller; the empty slot only keeps the task running.
    if (m_followsSelection) {
        // Runs on its own and catches every failure itself.
        QCoro::connect(m_controller->loadShownMessageDetail(), this, [] {});
        return;
    }
    // One own load per id; a failed load sets this back so a later call retries.
    if (m_ownLoadStarted)
        return;
    m_ownLoadStarted = true;
    // The ticket of the current id goes with the load, to be checked after each await.
    QCoro::connect(loadOwnDetail(m_loads.current()), this, [] {});
}

QCoro::Task<> MessageDocument::loadOwnDetail(Generation::Ticket load)
{
    // Every wait may outlive the document (its window closed) or its id.
    const QPointer<MessageDocument> self(this);
    MailControllerState &controller = *m_controller;
    const QString id = m_messageId;
    // self is checked first, so m_loads is never read once the document is gone.
    const auto current = [&] { return self && self->m_loads.isCurrent(load); };
    std::optional<MailMessage> detail;
    try {
        // Opened by the user: the analysis is asked for.
        detail = co_await controller.fetchMessageDetail(id, true);
    } catch (...) {
        qCDebug(lcViews, "detail of a message window could not be fetched");
    }
    if (!current())
        co_return;
    // Both a thrown failure and an empty answer end here: loadFailed is set and the load may run
    // again.
    if (!detail) {
        setLoadFailed(true);
        m_ownLoadStarted = false;
        co_return;
    }
    setMessage(detail);
    updateDerived();
    // The fetched detail is passed on to the controller too.
    controller.acceptMessage(*detail);
    // The reputation is fetched alongside, under the same ticket.
    QCoro::connect(loadOwnReputation(*detail, load), this, [] {});
    if (!detail->analysisPending)
        co_return;
    // Exactly one second fetch, whatever it says about the analysis; its failure leaves the first.
    std::optional<MailMessage> analysed;
    try {
        // Waits the controller's background-analysis delay, then checks the ticket again so no
        // fetch goes out for a dropped id.
        co_await controller.sleepFunction()(MailControllerState::backgroundAnalysisDelay);
        if (!current())
            co_return;
        analysed = co_await controller.fetchMessageDetail(id, false);
    } catch (...) {
        qCDebug(lcViews, "re-fetch of a message window's pending analysis failed");
    }
    // A failed or empty second fetch leaves the first detail in place.
    if (!current() || !analysed)
        co_return;
    setMessage(analysed);
    updateDerived();
    controller.acceptMessage(*analysed);
}

QCoro::Task<> MessageDocument::loadOwnReputation(MailMessage message, Generation::Ticket load)
{
    const QPointer<MessageDocument> self(this);
    std::optional<ReputationInsight> insight;
    try {
        insight = co_await m_controller->reputationOf(message);
    } catch (...) {
        // Without a reputation the panels say nothing about the sender.
        qCDebug(lcViews, "reputation of a message window's sender could not be fetched");
    }
    // Once the message is the mailbox's selection, follow sets the reputation from the state, so
    // this answer is dropped.
    if (!self || !m_loads.isCurrent(load) || selectedInMailbox())
        co_return;
    setReputation(insight);
}

QCoro::Task<bool> MessageDocument::outcome(QCoro::Task<> action)
{
    // The controller reference is taken before the await.
    MailControllerState &controller = *m_controller;
    std::exception_ptr failure;
    try {
        co_await action;
    } catch (...) {
        failure = std::current_exception();
    }
    // Any exception from the action is passed to showActionFailure and the task resolves false;
    // otherwise true.
    if (failure)
        controller.showActionFailure(failure);
    co_return !failure;
}

QCoro::Task<bool> MessageDocument::move(MailFolder target)
{
    // Without a message or a controller nothing is sent and the task resolves false.
    if (!m_message || m_controller == nullptr) {
        BackendSupport::warnGone("move", m_messageId);
        co_return false;
    }
    // The current folder is passed as the source, next to the target.
    co_return co_await outcome(m_controller->moveMessage(m_message->id, m_folder, target));
}

QCoro::Task<bool> MessageDocument::removePermanently()
{
    if (!m_message || m_controller == nullptr) {
        BackendSupport::warnGone("deletePermanently", m_messageId);
        co_return false;
    }
    co_return co_await outcome(m_controller->deleteMessagePermanently(m_message->id));
}

QCoro::Task<bool> MessageDocument::replyWith(QString body, bool all)
{
    if (!m_message || m_controller == nullptr) {
        BackendSupport::warnGone("reply", m_messageId);
        co_return false;
    }
    co_return co_await outcome(m_controller->replyToMessage(m_message->id, body, all));
}

QCoro::Task<bool> MessageDocument::forwardWith(QString note, QString recipient)
{
    if (!m_message || m_controller == nullptr) {
        BackendSupport::warnGone("forward", m_messageId);
        co_return false;
    }
    co_return co_await outcome(m_controller->forwardMessage(m_message->id, note, recipient));
}

QCoro::Task<bool> MessageDocument::reportWith(QString evidence, QString reason)
{
    if (!m_message || m_controller == nullptr) {
        BackendSupport::warnGone("report", m_messageId);
        co_return false;
    }
    const QPointer<MessageDocument> self(this);
    MailControllerState &controller = *m_controller;
    std::optional<MailMessage> updated;
    std::exception_ptr failure;
    try {
        updated = co_await controller.reportMessage(*m_message, evidence, reason);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure is reported and resolves false, and the message stays as it was.
    if (failure) {
        controller.showActionFailure(failure);
        co_return false;
    }
    // A window's message may be in no list: its counts come from the answer.
    if (self && self->m_messageId == updated->id && !self->selectedInMailbox()) {
        self->setMessage(updated);
        self->updateDerived();
    }
    co_return true;
}

QCoro::Task<bool> MessageDocument::toggleReadState()
{
    if (!m_message || m_controller == nullptr) {
        BackendSupport::warnGone("toggleRead", m_messageId);
        co_return false;
    }
    const QPointer<MessageDocument> self(this);
    // No try here: an exception from the controller ends the task with that exception; an empty
    // answer resolves false.
    const std::optional<MailMessage> updated = co_await m_controller->toggleMessageRead(*m_message);
    if (!updated)
        co_return false;
    if (self && self->m_messageId == updated->id && !self->selectedInMailbox()) {
        // Keeps the detail: the answer is the message's list form.
        MailMessage merged = *self->m_message;
        merged.read = updated->read;
        self->setMessage(merged);
    }
    co_return true;
}

// The int from QML is read as a DetailAction, e.g. a value from toolbarSpamAction fed back; a
// value outside the four cases is refused.
QCoro::QmlTask MessageDocument::perform(int action)
{
    switch (DetailAction(action)) {
    case DetailAction::MarkAsSpam:
        return markAsSpam();
    case DetailAction::MoveToInbox:
        return moveToInbox();
    case DetailAction::Delete:
        return moveToTrash();
    case DetailAction::DeletePermanently:
        return deletePermanently();
    }
    return BackendSupport::refused("perform", QString::number(action));
}

QCoro::QmlTask MessageDocument::archive()
{
    // The QmlTask wrappers from here down hand a coroutine above to QML; each only forwards.
    return move(MailFolder::archive);
}

QCoro::QmlTask MessageDocument::markAsSpam()
{
    return move(MailFolder::spam);
}

QCoro::QmlTask MessageDocument::moveToInbox()
{
    return move(MailFolder::inbox);
}

QCoro::QmlTask MessageDocument::moveToTrash()
{
    return move(MailFolder::trash);
}

QCoro::QmlTask MessageDocument::deletePermanently()
{
    return removePermanently();
}

QCoro::QmlTask MessageDocument::toggleRead()
{
    return toggleReadState();
}

QCoro::QmlTask MessageDocument::reply(const QString &body, bool all)
{
    return replyWith(body, all);
}

QCoro::QmlTask MessageDocument::forward(const QString &note, const QString &recipient)
{
    return forwardWith(note, recipient);
}

QCoro::QmlTask MessageDocument::report(const QString &evidence, const QString &reason)
{
    return reportWith(evidence, reason);
}

QCoro::QmlTask MessageDocument::downloadAttachment(const QString &attachmentId)
{
    // Looked up in this message's attachments, so an id from another message, or no message, is
    // refused.
    const std::optional<MailAttachment> attachment =
        m_message ? findById(m_message->attachments, attachmentId) : std::nullopt;
    if (!attachment || m_controller == nullptr)
        return BackendSupport::refused("downloadAttachment", attachmentId);
    return m_controller->downloadAttachment(*attachment);
}
