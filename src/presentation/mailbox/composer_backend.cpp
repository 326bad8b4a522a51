#include "composer_backend.h"

#include "app_services.h"
#include "application/file_picker.h"
#include "application/mail_controller_state.h"
#include "backend_support.h"
#include "composer_rules.h"
#include "domain/byte_size.h"
#include "insights_rules.h"
#include "qml_singleton.h"

#include <tuple>

using namespace Qt::StringLiterals;

ComposerBackend::ComposerBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
    , m_filePicker(context.files)
    , m_recentRecipients(context.controller.state().recentRecipients)
    , m_storageFiles(context.controller.state().storageFiles)
{
    connect(&m_controller, &MailControllerState::stateChanged, this, [this] {
        const MailState &state = m_controller.state();
        if (state.recentRecipients != m_recentRecipients) {
            m_recentRecipients = state.recentRecipients;
            Q_EMIT recentRecipientsChanged();
        }
        if (state.storageFiles != m_storageFiles) {
            m_storageFiles = state.storageFiles;
            Q_EMIT storageFilesChanged();
        }
    });
}

ComposerBackend *ComposerBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::composer);
}

QStringList ComposerBackend::recentRecipients() const
{
    return m_recentRecipients;
}

QVariantList ComposerBackend::storageFiles() const
{
    QVariantList files;
    for (const StorageFileItem &file : ComposerRules::offeredStorageFiles(m_storageFiles)) {
        files.append(QVariantMap{
            {u"fileId"_s, file.id},
            {u"fileName"_s, file.fileName},
            {u"sizeText"_s, formatByteSize(file.fileSize)},
        });
    }
    return files;
}

QVariantList ComposerBackend::attachments() const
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

QStringList ComposerBackend::previewLines() const
{
    return m_preview ? ComposerRules::previewLines(m_preview->explanation) : QStringList();
}

QColor ComposerBackend::previewColor() const
{
    return InsightsRules::scamScoreColor(previewScamScore());
}

bool ComposerBackend::hasRecipient(const QString &to) const
{
    return ComposerRules::hasRecipient(to);
}

bool ComposerBackend::hasBody(const QString &body) const
{
    return ComposerRules::hasBody(body);
}

bool ComposerBackend::canSend(const QString &to, const QString &body) const
{
    return ComposerRules::canSend(to, body);
}

bool ComposerBackend::canSaveDraft(const QString &subject, const QString &body) const
{
    return ComposerRules::canSaveDraft(subject, body, m_attachments.size());
}

QStringList ComposerBackend::suggestions(const QString &typed) const
{
    return ComposerRules::recipientSuggestions(m_recentRecipients, typed);
}

QString ComposerBackend::bodyWithSecureLink(const QString &body, const QString &fileId) const
{
    for (const StorageFileItem &file : m_storageFiles) {
        if (file.id == fileId)
            return ComposerRules::bodyWithSecureLink(body, file);
    }
    return body;
}

qreal ComposerBackend::dialogWidth(qreal windowWidth) const
{
    return ComposerRules::dialogWidth(windowWidth);
}

bool ComposerBackend::stacksActions(qreal windowWidth) const
{
    return ComposerRules::stacksActions(windowWidth);
}

void ComposerBackend::clearDialog()
{
    ++m_dialog;
    m_attachments.clear();
    m_oversizedFileName.clear();
    m_tooLargeToSend = false;
    m_preview.reset();
    m_analysisFailed = false;
    m_analyzing = false;
    m_picking = false;
    Q_EMIT attachmentsChanged();
    Q_EMIT analysisChanged();
    Q_EMIT pickingChanged();
}

void ComposerBackend::open()
{
    clearDialog();
}

void ComposerBackend::cancel()
{
    clearDialog();
}

template <typename Change>
void ComposerBackend::changeRequests(Change change)
{
    const auto shown = [this] {
        return std::tuple(requestWaiting(), requestedTo(), requestedSubject(), requestedBody());
    };
    const auto before = shown();
    change();
    if (shown() != before)
        Q_EMIT requestsChanged();
}

void ComposerBackend::requestCompose(const MailtoLink &link)
{
    changeRequests([&] { m_requests.append(link); });
}

void ComposerBackend::takeRequest()
{
    if (!requestWaiting()) {
        BackendSupport::warnGone("takeRequest", QString());
        return;
    }
    changeRequests([this] { m_requests.removeFirst(); });
}

QCoro::QmlTask ComposerBackend::pickAttachment()
{
    return pick();
}

QCoro::Task<> ComposerBackend::pick()
{
    if (m_picking)
        co_return;
    const quint64 dialog = m_dialog;
    m_picking = true;
    Q_EMIT pickingChanged();
    std::optional<QString> path;
    try {
        path = co_await m_filePicker.pickFile();
    } catch (...) {
        // A failing file dialog adds nothing and shows nothing, like a cancelled one.
    }
    if (dialog != m_dialog)
        co_return;
    if (path) {
        const ComposerRules::AttachmentResult result = ComposerRules::readAttachment(*path, m_attachments);
        if (const auto *attachment = std::get_if<ComposeAttachment>(&result)) {
            m_attachments.append(*attachment);
            m_oversizedFileName.clear();
            Q_EMIT attachmentsChanged();
        } else if (std::get<ComposerRules::AttachmentRefusal>(result) ==
                   ComposerRules::AttachmentRefusal::tooLarge) {
            m_oversizedFileName = path->section(u'/', -1);
            Q_EMIT attachmentsChanged();
        }
    }
    m_picking = false;
    Q_EMIT pickingChanged();
}

void ComposerBackend::setAttachments(QList<ComposeAttachment> attachments)
{
    m_attachments = std::move(attachments);
    Q_EMIT attachmentsChanged();
}

void ComposerBackend::clearAttachments()
{
    if (m_attachments.isEmpty())
        return;
    m_attachments.clear();
    m_tooLargeToSend = false;
    Q_EMIT attachmentsChanged();
}

bool ComposerBackend::fitsOneMessage(const QString &to, const QString &subject, const QString &body)
{
    const QList<MailAccount> &accounts = m_controller.state().accounts;
    // Trimmed, as they are sent.
    const OutgoingMail outgoing{.accountId = accounts.isEmpty() ? QString() : accounts.constFirst().id,
                                .to = to.trimmed(),
                                .subject = subject.trimmed(),
                                .body = body.trimmed(),
                                .attachments = m_attachments};
    const bool fits = outgoing.fitsOneRequest();
    if (fits != !m_tooLargeToSend) {
        m_tooLargeToSend = !fits;
        Q_EMIT attachmentsChanged();
    }
    return fits;
}

void ComposerBackend::removeAttachment(int row)
{
    if (row < 0 || row >= m_attachments.size()) {
        BackendSupport::warnGone("removeAttachment", QString::number(row));
        return;
    }
    m_attachments.removeAt(row);
    m_tooLargeToSend = false;
    Q_EMIT attachmentsChanged();
}

QCoro::QmlTask ComposerBackend::analyzeRisk(const QString &to, const QString &subject, const QString &body)
{
    return analyze(to, subject, body);
}

QCoro::Task<> ComposerBackend::analyze(QString to, QString subject, QString body)
{
    if (m_analyzing)
        co_return;
    const quint64 dialog = m_dialog;
    m_analyzing = true;
    m_analysisFailed = false;
    Q_EMIT analysisChanged();
    std::optional<ScamAnalysisPreview> preview;
    try {
        preview = co_await m_controller.analyzeDraft(body.trimmed(), subject.trimmed(), to.trimmed());
    } catch (...) {
        // Shown as the failure line; the last good preview stays.
    }
    if (dialog != m_dialog)
        co_return;
    if (preview)
        m_preview = preview;
    else
        m_analysisFailed = true;
    m_analyzing = false;
    Q_EMIT analysisChanged();
}

QCoro::QmlTask ComposerBackend::analyzeDraft(const QString &to, const QString &subject, const QString &body)
{
    return BackendSupport::valueOutcomeOf(m_controller.analyzeDraft(body, subject, to));
}

QCoro::QmlTask ComposerBackend::sendMail(const QString &to, const QString &subject, const QString &body)
{
    return finish(true, to, subject, body);
}

QCoro::QmlTask ComposerBackend::saveDraft(const QString &to, const QString &subject, const QString &body)
{
    return finish(false, to, subject, body);
}

QCoro::Task<bool> ComposerBackend::finish(bool send, QString to, QString subject, QString body)
{
    const QList<ComposeAttachment> attachments = m_attachments;
    clearDialog();
    const QString recipient = to.trimmed();
    const QString title = subject.trimmed();
    const QString text = body.trimmed();
    changeRequests([this] { ++m_finishing; });
    const bool done = send ? co_await m_controller.sendMail(attachments, text, title, recipient)
                           : co_await m_controller.saveDraft(attachments, text, title, recipient);
    if (!done) {
        // What the user wrote comes back whole; the failure itself is the controller's error message.
        clearDialog();
        m_attachments = attachments;
        Q_EMIT attachmentsChanged();
        Q_EMIT reopenRequested(recipient, title, text, send);
    }
    // After the reopened draft: a waiting request then sees the composer open and keeps waiting.
    changeRequests([this] { --m_finishing; });
    co_return done;
}
