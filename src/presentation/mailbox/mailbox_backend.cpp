#include "mailbox_backend.h"

#include "app_localizations.h"
#include "app_services.h"
#include "backend_support.h"
#include "qml_enums.h"
#include "qml_singleton.h"

using BackendSupport::assign;

MailboxBackend::MailboxBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
{
    follow();
    connect(&m_controller, &MailControllerState::stateChanged, this, &MailboxBackend::follow);
    connect(&context.language, &LanguageSwitcher::languageChanged, this, &MailboxBackend::folderTitleChanged);
}

MailboxBackend *MailboxBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::mailbox);
}

void MailboxBackend::follow()
{
    const MailState &state = m_controller.state();
    const int folder = int(state.folder);
    if (folder != m_folder) {
        m_folder = folder;
        Q_EMIT folderChanged();
        Q_EMIT folderTitleChanged();
    }
    assign(this, m_filter, int(state.filter), &MailboxBackend::filterChanged);
    assign(this, m_searchKeyword, state.searchKeyword, &MailboxBackend::searchKeywordChanged);
    assign(this, m_loading, state.loading, &MailboxBackend::loadingChanged);
    assign(this, m_loadingMore, state.loadingMore, &MailboxBackend::loadingMoreChanged);
    if (state.mailboxPage != m_page || state.mailboxTotalPages != m_totalPages) {
        m_page = state.mailboxPage;
        m_totalPages = state.mailboxTotalPages;
        Q_EMIT pagingChanged();
    }
    assign(this, m_usingDemoData, state.usingDemoData, &MailboxBackend::usingDemoDataChanged);
    assign(this, m_syncingAccountEmail, state.syncingAccountEmail.value_or(QString()),
           &MailboxBackend::syncingAccountEmailChanged);
}

QString MailboxBackend::folderTitle() const
{
    return AppLocalizations::label(m_controller.state().folder);
}

QCoro::QmlTask MailboxBackend::selectFolder(int folder)
{
    const std::optional<MailFolder> value = enumFromQml(folder, allMailFolders());
    if (!value)
        return BackendSupport::refused("selectFolder", QString::number(folder));
    return m_controller.selectFolder(*value);
}

void MailboxBackend::selectFilter(int filter)
{
    if (const std::optional<MailFilter> value = enumFromQml(filter, allMailFilters()))
        m_controller.selectFilter(*value);
    else
        qCWarning(lcViews, "selectFilter refused: %d is no filter", filter);
}

QCoro::QmlTask MailboxBackend::searchMail(const QString &keyword)
{
    return m_controller.searchMail(keyword);
}

QCoro::QmlTask MailboxBackend::loadMoreMail()
{
    return m_controller.loadMoreMail();
}

void MailboxBackend::selectMessage(const QString &messageId)
{
    if (const std::optional<MailMessage> message =
            BackendSupport::findById(m_controller.state().messages, messageId))
        m_controller.selectMessage(*message);
    else
        BackendSupport::warnGone("selectMessage", messageId);
}

QCoro::QmlTask MailboxBackend::syncAccount(const QString &accountId)
{
    const std::optional<MailAccount> account =
        BackendSupport::findById(m_controller.state().accounts, accountId);
    if (!account)
        return BackendSupport::refused("syncAccount", accountId);
    return m_controller.syncAccount(*account);
}

QCoro::QmlTask MailboxBackend::createLargeAttachment()
{
    return m_controller.createLargeAttachment();
}
