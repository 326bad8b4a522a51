/*
 * Keeps the composer's shared view data in step with the controller and queues drafts requested
 * from outside the app. Recent recipients and storage files are copied from the controller's state
 * at construction and recopied on each publication, notifying only a list that differs. The
 * request properties depend on both the queue and the dialog draft's finishing flag, so every
 * change to either goes through changeRequests, which emits requestsChanged at most once.
 */
#include "composer_backend.h"

#include "app_services.h"
#include "application/mail_controller_state.h"
#include "backend_support.h"
#include "composer_rules.h"
#include "domain/byte_size.h"
#include "qml_singleton.h"

#include <tuple>

using namespace Qt::StringLiterals;

ComposerBackend::ComposerBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
    , m_draft(context.controller, context.files)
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
    // A send or save of the dialog's draft ended: a waiting request may open.
    connect(&m_draft, &DraftDocument::finishingChanged, this, [this] { changeRequests([] {}); });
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
    // Only the first three files are offered, each as a map with its id, name and formatted size.
    for (const StorageFileItem &file : ComposerRules::offeredStorageFiles(m_storageFiles)) {
        files.append(QVariantMap{
            {u"fileId"_s, file.id},
            {u"fileName"_s, file.fileName},
            {u"sizeText"_s, formatByteSize(file.fileSize)},
        });
    }
    return files;
}

QStringList ComposerBackend::suggestions(const QString &typed) const
{
    return ComposerRules::recipientSuggestions(m_recentRecipients, typed);
}

QString ComposerBackend::bodyWithSecureLink(const QString &body, const QString &fileId) const
{
    // Looks the id up among all stored files, not just the three offered.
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

template <typename Change>
void ComposerBackend::changeRequests(Change change)
{
    // Compares the four request properties before and after the change; appending a second request
    // while the first is shown changes none of them and emits nothing.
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
    // Refused when nothing may open or the draft already holds an address, text or attachment, so
    // a request never overwrites what the user wrote.
    if (!requestWaiting() || m_draft.hasContent()) {
        BackendSupport::warnGone("takeRequest", QString());
        return;
    }
    changeRequests([this] {
        const MailtoLink link = m_requests.takeFirst();
        m_draft.fill(link.recipientLine(), link.subject, link.body);
    });
}
