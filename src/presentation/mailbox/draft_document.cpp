/*
 * Holds one draft's fields, attachments and scam-analysis preview, and sends, saves or analyzes it
 * through the controller. A draft gets its controller and file picker either in the constructor
 * or, when QML builds it, in componentComplete from the engine's AppServices; without them
 * sending, saving, analysis and picking refuse. Setters emit their own signal plus contentChanged,
 * which feeds the send and save guards. Analysis and file picking take a ticket from m_fills and a
 * QPointer to the draft, and after their await drop the result if the draft was destroyed or
 * refilled; finish holds the draft fixed with m_finishing until the backend answers.
 */
#include "draft_document.h"

#include "app_services.h"
#include "application/file_picker.h"
#include "application/mail_controller_state.h"
#include "backend_support.h"
#include "composer_rules.h"
#include "domain/byte_size.h"
#include "domain/outgoing_mail.h"
#include "insights_rules.h"
#include "shared/logging_categories.h"

#include <QPointer>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

DraftDocument::DraftDocument(QObject *parent)
    : QObject(parent)
{}

DraftDocument::DraftDocument(MailControllerState &controller, FilePicker &files, QObject *parent)
    : QObject(parent)
{
    join(controller, files);
}

DraftDocument::~DraftDocument() = default;

// Looks up the controller and file picker through the engine that created this object; a draft
// whose engine has no AppServices stays unjoined.
void DraftDocument::componentComplete()
{
    AppServices *services = AppServices::from(qmlEngine(this));
    if (services == nullptr) {
        qCWarning(lcViews, "a draft outside the app's engine can neither send nor save");
        return;
    }
    join(services->controller(), services->filePicker());
}

void DraftDocument::join(MailControllerState &controller, FilePicker &files)
{
    m_controller = &controller;
    m_files = &files;
}

void DraftDocument::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
    // The send guard depends on it.
    Q_EMIT contentChanged();
}

// Announced through kindChanged; canSend reads this id for replies and forwards.
void DraftDocument::setSourceMessageId(const QString &id)
{
    BackendSupport::assign(this, m_sourceMessageId, id, &DraftDocument::kindChanged);
}

// Shared by the text setters: an unchanged value emits nothing, a changed one emits the field's
// own signal through the member-function pointer and then contentChanged.
void DraftDocument::setText(QString &member, const QString &value, void (DraftDocument::*changed)())
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(this->*changed)();
    Q_EMIT contentChanged();
}

void DraftDocument::setTo(const QString &to)
{
    setText(m_to, to, &DraftDocument::toChanged);
}

void DraftDocument::setSubject(const QString &subject)
{
    setText(m_subject, subject, &DraftDocument::subjectChanged);
}

void DraftDocument::setBody(const QString &body)
{
    setText(m_body, body, &DraftDocument::bodyChanged);
}

bool DraftDocument::hasRecipient() const
{
    return ComposerRules::hasRecipient(m_to);
}

bool DraftDocument::hasBody() const
{
    return ComposerRules::hasBody(m_body);
}

bool DraftDocument::canSend() const
{
    // A new mail needs an address with an at sign and a non-blank body; a forward needs its source
    // message and such an address.
    switch (m_kind) {
    case Kind::New:
        return ComposerRules::canSend(m_to, m_body);
    case Kind::Reply:
    case Kind::ReplyAll:
        // The backend knows whom a reply goes to; an empty reply is the user's choice.
        return !m_sourceMessageId.isEmpty();
    case Kind::Forward:
        return !m_sourceMessageId.isEmpty() && hasRecipient();
    }
    return false;
}

bool DraftDocument::canSave() const
{
    return ComposerRules::canSaveDraft(m_subject, m_body, m_attachments.size());
}

// A non-blank recipient counts as content although canSave ignores it, so a draft holding only an
// address still blocks ComposerBackend::takeRequest.
bool DraftDocument::hasContent() const
{
    return !m_to.trimmed().isEmpty() || canSave();
}

QVariantList DraftDocument::attachments() const
{
    QVariantList rows;
    for (const ComposeAttachment &attachment : m_attachments) {
        rows.append(QVariantMap{
            {u"fileName"_s, attachment.fileName},
            {u"sizeText"_s, formatByteSize(attachment.sizeBytes)},
        });
    }
    return rows;
}

QStringList DraftDocument::previewLines() const
{
    return m_preview ? ComposerRules::previewLines(m_preview->explanation) : QStringList();
}

QColor DraftDocument::previewColor() const
{
    return InsightsRules::scamScoreColor(previewScamScore());
}

void DraftDocument::fill(const QString &to, const QString &subject, const QString &body)
{
    if (m_finishing) {
        qCWarning(lcViews, "refilling a draft refused: its send or save is on its way");
        return;
    }
    // Moves the fill generation on; analyzeDraft and pickAttachmentFile check their ticket against
    // it after their await.
    m_fills.end();
    // Measured before the assignments so each text signal fires only for a field that differs.
    const bool toChanges = to != m_to;
    const bool subjectChanges = subject != m_subject;
    const bool bodyChanges = body != m_body;
    const bool pickingChanges = m_picking;
    m_to = to;
    m_subject = subject;
    m_body = body;
    m_attachments.clear();
    m_oversizedFileName.clear();
    m_tooLargeToSend = false;
    m_picking = false;
    m_preview.reset();
    m_analysisFailed = false;
    // Resetting the flag lets a new analysis start at once after a refill; the old one's result is
    // dropped by its ticket.
    m_analyzing = false;
    // Notified once everything is in place: a view reacting to one of them sees the whole new draft.
    if (toChanges)
        Q_EMIT toChanged();
    if (subjectChanges)
        Q_EMIT subjectChanged();
    if (bodyChanges)
        Q_EMIT bodyChanged();
    if (pickingChanges)
        Q_EMIT pickingChanged();
    // Sent every time, since attachments and analysis are reset wholesale.
    Q_EMIT attachmentsChanged();
    Q_EMIT analysisChanged();
    Q_EMIT contentChanged();
}

void DraftDocument::clear()
{
    // A fill with empty texts, so clearing is refused too while finishing.
    fill(QString(), QString(), QString());
}

void DraftDocument::setPicking(bool picking)
{
    BackendSupport::assign(this, m_picking, picking, &DraftDocument::pickingChanged);
}

void DraftDocument::setFinishing(bool finishing)
{
    BackendSupport::assign(this, m_finishing, finishing, &DraftDocument::finishingChanged);
}

void DraftDocument::setTooLargeToSend(bool tooLarge)
{
    BackendSupport::assign(this, m_tooLargeToSend, tooLarge, &DraftDocument::attachmentsChanged);
}

void DraftDocument::removeAttachment(int row)
{
    // An out-of-range row only warns and changes nothing.
    if (row < 0 || row >= m_attachments.size()) {
        BackendSupport::warnGone("removeAttachment", QString::number(row));
        return;
    }
    m_attachments.removeAt(row);
    // Removing any attachment resets the flag; fitsOneMessage sets it again on the next send or
    // save if the rest still does not fit.
    m_tooLargeToSend = false;
    Q_EMIT attachmentsChanged();
    Q_EMIT contentChanged();
}

bool DraftDocument::fitsOneMessage()
{
    // The size is measured with the first account's id, or an empty id when there is no controller
    // or account.
    const QList<MailAccount> accounts = m_controller ? m_controller->state().accounts : QList<MailAccount>();
    // Trimmed, as they are sent.
    const OutgoingMail outgoing{.accountId = accounts.isEmpty() ? QString() : accounts.constFirst().id,
                                .to = m_to.trimmed(),
                                .subject = m_subject.trimmed(),
                                .body = m_body.trimmed(),
                                .attachments = m_attachments};
    const bool fits = outgoing.fitsOneRequest();
    // Records the outcome for the views; a fitting message clears the flag.
    setTooLargeToSend(!fits);
    return fits;
}

QCoro::QmlTask DraftDocument::send()
{
    return sendDraft();
}

QCoro::QmlTask DraftDocument::save()
{
    return saveAsDraft();
}

QCoro::QmlTask DraftDocument::analyze()
{
    return analyzeDraft();
}

QCoro::QmlTask DraftDocument::pickAttachment()
{
    return pickAttachmentFile();
}

QCoro::Task<bool> DraftDocument::sendDraft()
{
    return finish(true);
}

QCoro::Task<bool> DraftDocument::saveAsDraft()
{
    return finish(false);
}

QCoro::Task<bool> DraftDocument::finish(bool send)
{
    // Saving needs only a non-blank subject or body, or an attachment; sending follows canSend for
    // the draft's kind.
    const bool allowed = send ? canSend() : canSave();
    if (m_controller == nullptr || m_finishing || !allowed) {
        qCWarning(lcViews, "%s refused: the draft is incomplete or already on its way",
                  send ? "send" : "save");
        co_return false;
    }
    // An oversized message stops here before any field changes, with tooLargeToSend set.
    if (!fitsOneMessage())
        co_return false;
    const QPointer<DraftDocument> self(this);
    MailControllerState &controller = *m_controller;
    // What goes out is what stays here when it fails.
    setTo(m_to.trimmed());
    setSubject(m_subject.trimmed());
    setBody(m_body.trimmed());
    // From here fill refuses, ComposerBackend's requestWaiting turns false, and a second send or
    // save is refused.
    setFinishing(true);
    // Copied before the await, so the request carries the list as it stood here.
    const QList<ComposeAttachment> attachments = m_attachments;
    bool done = false;
    // Replies and forwards go through answer, which reports their failure itself; a new mail is
    // sent, and any kind saved, through the controller.
    if (send && m_kind != Kind::New)
        done = co_await answer();
    else if (send)
        done = co_await controller.sendMail(attachments, m_body, m_subject, m_to);
    else
        done = co_await controller.saveDraft(attachments, m_body, m_subject, m_to);
    // The draft's window may have closed on the way.
    if (!self)
        co_return done;
    // Finishing ends before clearing, because fill refuses while it is set.
    setFinishing(false);
    if (done)
        clear();
    co_return done;
}

QCoro::Task<bool> DraftDocument::answer()
{
    // Every field is read before the await.
    MailControllerState &controller = *m_controller;
    const QString id = m_sourceMessageId;
    const QString body = m_body;
    const QString recipient = m_to;
    const Kind kind = m_kind;
    // A failure is captured rather than rethrown: it is shown through the controller's
    // action-failure display and turned into false.
    std::exception_ptr failure;
    try {
        if (kind == Kind::Forward)
            co_await controller.forwardMessage(id, body, recipient);
        else
            co_await controller.replyToMessage(id, body, kind == Kind::ReplyAll);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        controller.showActionFailure(failure);
    co_return !failure;
}

QCoro::Task<bool> DraftDocument::analyzeDraft()
{
    // A second analysis while one runs is refused rather than queued.
    if (m_controller == nullptr || m_analyzing)
        co_return false;
    const QPointer<DraftDocument> self(this);
    const Generation::Ticket fill = m_fills.current();
    m_analyzing = true;
    // The previous failure is cleared but the last preview kept, so it stays visible during the
    // new analysis.
    m_analysisFailed = false;
    Q_EMIT analysisChanged();
    std::optional<ScamAnalysisPreview> preview;
    try {
        preview = co_await m_controller->analyzeDraft(m_body.trimmed(), m_subject.trimmed(), m_to.trimmed());
    } catch (...) {
        // Shown as the failure line; the last good preview stays.
        qCDebug(lcViews, "a draft's analysis failed");
    }
    // A destroyed or refilled draft discards the result; after a refill, fill has already reset
    // m_analyzing.
    if (!self || !m_fills.isCurrent(fill))
        co_return false;
    if (preview)
        m_preview = preview;
    else
        m_analysisFailed = true;
    m_analyzing = false;
    Q_EMIT analysisChanged();
    // True only when a preview arrived; a failure sets m_analysisFailed and keeps the previous
    // preview.
    co_return preview.has_value();
}

QCoro::Task<bool> DraftDocument::pickAttachmentFile()
{
    // One file dialog at a time per draft.
    if (m_files == nullptr || m_picking)
        co_return false;
    const QPointer<DraftDocument> self(this);
    const Generation::Ticket fill = m_fills.current();
    setPicking(true);
    std::optional<QString> path;
    try {
        path = co_await m_files->pickFile();
    } catch (...) {
        // A failing file dialog adds nothing and shows nothing, like a cancelled one.
        qCDebug(lcViews, "the file dialog of a draft failed");
    }
    if (!self || !m_fills.isCurrent(fill))
        co_return false;
    bool added = false;
    if (path) {
        // The attachments already present are passed so the file is refused when the message with
        // all of them would exceed one request.
        const ComposerRules::AttachmentResult result = ComposerRules::readAttachment(*path, m_attachments);
        if (const auto *attachment = std::get_if<ComposeAttachment>(&result)) {
            m_attachments.append(*attachment);
            m_oversizedFileName.clear();
            added = true;
            Q_EMIT attachmentsChanged();
            Q_EMIT contentChanged();
        } else if (std::get<ComposerRules::AttachmentRefusal>(result) ==
                   ComposerRules::AttachmentRefusal::tooLarge) {
            m_oversizedFileName = path->section(u'/', -1);
            Q_EMIT attachmentsChanged();
        }
    }
    // Reached on every outcome except a destroyed or refilled draft, where fill has already reset
    // the flag.
    setPicking(false);
    co_return added;
}
