/*
 * A QML singleton that mirrors MailControllerState into properties for the mailbox screen. On
 * every stateChanged, follow() recomputes each derived value, stores it and emits only where it
 * differs, then announce() emits feedback and update offers that are new. The invokables turn QML
 * ints and ids into enum values or state objects, refuse unknown ones with a warning, and forward
 * to the controller. Context-menu actions run as coroutines that turn a thrown failure into the
 * controller's error and a false result.
 */
#include "mailbox_backend.h"

#include "app_localizations.h"
#include "app_services.h"
#include "backend_support.h"
#include "domain/app_version.h"
#include "infrastructure/app_link_launcher.h"
#include "keyboard_shortcuts.h"
#include "mailbox_layout_rules.h"
#include "qml_enums.h"
#include "qml_singleton.h"
#include "update_offer.h"
#include "upload_card_text.h"

using namespace Qt::StringLiterals;
using BackendSupport::assign;

MailboxBackend::MailboxBackend(const BackendContext &context, QObject *parent)
    : QObject(parent)
    , m_controller(context.controller)
    , m_links(context.links)
{
    // What is in the state when the page starts listening is never offered.
    const MailState &state = m_controller.state();
    m_feedback.start(state.notice, state.error);
    m_updateInfo = state.appUpdateInfo;
    // Filling the properties and the model before connecting means construction emits nothing and
    // announces nothing.
    follow();
    // follow() runs before announce(), so properties are current when feedback or an update offer
    // is emitted.
    connect(&m_controller, &MailControllerState::stateChanged, this, [this] {
        follow();
        announce();
    });
    // Only text that depends on the language is re-signalled: folderLabels and filterLabels share
    // folderTitleChanged, the model rebuilds its accessible sentences, and the upload card's
    // progress text is refreshed only while an upload exists.
    connect(&context.language, &LanguageSwitcher::languageChanged, this, [this] {
        Q_EMIT folderTitleChanged();
        m_messages.retranslate();
        Q_EMIT shortcutRowsChanged();
        if (m_upload)
            Q_EMIT uploadChanged();
    });
}

MailboxBackend *MailboxBackend::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::mailbox);
}

void MailboxBackend::follow()
{
    const MailState &state = m_controller.state();
    // The model gets only the filtered messages, while the chip counts and loadedMessageCount
    // below use every loaded message.
    const QList<MailMessage> visible = MailListRules::visibleMessages(state.messages, state.filter);
    m_messages.apply(visible);
    m_insights.apply(state);

    const int folder = int(state.folder);
    // folderTitle is derived from the folder, so both signals go out together.
    if (folder != m_folder) {
        m_folder = folder;
        Q_EMIT folderChanged();
        Q_EMIT folderTitleChanged();
    }
    // Stores and signals only when the new value differs.
    assign(this, m_filter, int(state.filter), &MailboxBackend::filterChanged);
    assign(this, m_searchKeyword, state.searchKeyword, &MailboxBackend::searchKeywordChanged);
    assign(this, m_loading, state.loading, &MailboxBackend::loadingChanged);
    assign(this, m_loadingMore, state.loadingMore, &MailboxBackend::loadingMoreChanged);
    // Page and total share one signal and are compared together, so one emission covers a change
    // to either or both.
    if (state.mailboxPage != m_page || state.mailboxTotalPages != m_totalPages) {
        m_page = state.mailboxPage;
        m_totalPages = state.mailboxTotalPages;
        Q_EMIT pagingChanged();
    }
    assign(this, m_usingDemoData, state.usingDemoData, &MailboxBackend::usingDemoDataChanged);
    assign(this, m_syncingAccountEmail, state.syncingAccountEmail.value_or(QString()),
           &MailboxBackend::syncingAccountEmailChanged);
    // Depends only on whether any message is loaded.
    assign(this, m_syncProgress, MailboxLayoutRules::syncProgress(state.messages.isEmpty()),
           &MailboxBackend::syncProgressChanged);
    assign(this, m_upload, state.largeUpload, &MailboxBackend::uploadChanged);

    // One count per filter in allMailFilters order; the whole list is compared, so any single
    // changed count emits one signal.
    QList<int> counts;
    for (const MailFilter filter : allMailFilters())
        counts.append(int(MailListRules::filterCount(state.messages, filter)));
    assign(this, m_filterCounts, counts, &MailboxBackend::filterCountsChanged);
    // Uses the filtered size: loaded messages that the filter hides still count as none visible.
    assign(this, m_emptyState, MailListRules::emptyState(visible.size(), state.filter, state.searchKeyword),
           &MailboxBackend::emptyStateChanged);
    assign(this, m_showsLoadMore,
           MailListRules::showsLoadMore(state.loadingMore, state.usingDemoData, state.mailboxPage,
                                        state.mailboxTotalPages),
           &MailboxBackend::showsLoadMoreChanged);
    assign(this, m_loadedMessageCount, int(state.messages.size()),
           &MailboxBackend::loadedMessageCountChanged);
    // An empty id stands for no selection.
    assign(this, m_selectedMessageId, state.selected ? state.selected->id : QString(),
           &MailboxBackend::selectedMessageIdChanged);

    const bool hasUser = state.user.has_value();
    const QString name = hasUser ? state.user->name : QString();
    const QString email = hasUser ? state.user->email : QString();
    // The three fields are compared together and share userChanged; avatarLetter is read from the
    // name, so it follows the same signal.
    if (hasUser != m_hasUser || name != m_userName || email != m_userEmail) {
        m_hasUser = hasUser;
        m_userName = name;
        m_userEmail = email;
        Q_EMIT userChanged();
    }
}

void MailboxBackend::announce()
{
    const MailState &state = m_controller.state();
    // FeedbackTracker returns a value only for a message it has not handed out yet; the text is
    // localized at the moment of emission.
    if (const std::optional<FeedbackTracker::Shown> shown = m_feedback.next(state.notice, state.error))
        Q_EMIT feedbackShown(AppLocalizations::text(shown->message), shown->isError);
    // Stores the new info and keeps the old one, so each offer decision compares this state with
    // the one seen just before.
    const std::optional<AppUpdateInfo> previous = std::exchange(m_updateInfo, state.appUpdateInfo);
    if (UpdateOffer::shouldOffer(previous, state.appUpdateInfo))
        Q_EMIT updateOffered(state.appUpdateInfo->latestVersion);
}

QString MailboxBackend::folderTitle() const
{
    return AppLocalizations::label(m_controller.state().folder);
}

QStringList MailboxBackend::folderLabels() const
{
    QStringList labels;
    for (const MailFolder folder : allMailFolders())
        labels.append(AppLocalizations::label(folder));
    return labels;
}

QStringList MailboxBackend::folderIcons() const
{
    QStringList icons;
    for (const MailFolder folder : allMailFolders())
        icons.append(folderIconName(folder));
    return icons;
}

QStringList MailboxBackend::folderPathSegments() const
{
    QStringList segments;
    for (const MailFolder folder : allMailFolders())
        segments.append(pathSegment(folder));
    return segments;
}

QString MailboxBackend::clientVersion() const
{
    return ::clientVersion.toString();
}

QStringList MailboxBackend::filterLabels() const
{
    QStringList labels;
    for (const MailFilter filter : allMailFilters())
        labels.append(AppLocalizations::label(filter));
    return labels;
}

QString MailboxBackend::avatarLetter() const
{
    return MailboxLayoutRules::avatarLetter(m_userName);
}

QVariantList MailboxBackend::folders(bool withSettings) const
{
    QVariantList values;
    for (const MailFolder folder : allMailFolders()) {
        // Settings is left out unless asked for; every other folder keeps allMailFolders order.
        if (withSettings || folder != MailFolder::settings)
            values.append(int(folder));
    }
    return values;
}

int MailboxBackend::phoneDestinationIndex(int folder) const
{
    // A value that is no folder falls back to Inbox's index.
    const std::optional<MailFolder> value = enumFromQml(folder, allMailFolders());
    return MailboxLayoutRules::phoneDestinationIndex(value.value_or(MailFolder::inbox));
}

int MailboxBackend::phoneDestinationFolder(int index) const
{
    return int(MailboxLayoutRules::phoneDestinationFolder(index));
}

QCoro::QmlTask MailboxBackend::selectFolder(int folder)
{
    const std::optional<MailFolder> value = enumFromQml(folder, allMailFolders());
    // An int outside the folder list is refused without calling the controller.
    if (!value)
        return BackendSupport::refused("selectFolder", QString::number(folder));
    return m_controller.selectFolder(*value);
}

void MailboxBackend::selectFilter(int filter)
{
    // Synchronous, so a refusal is only a logged warning.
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
    // Looked up among every loaded message, not only the visible ones.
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

void MailboxBackend::cancelLargeAttachmentUpload()
{
    m_controller.cancelLargeAttachmentUpload();
}

QString MailboxBackend::uploadProgressText() const
{
    return m_upload ? UploadCardText::progress(*m_upload) : QString();
}

qreal MailboxBackend::uploadFraction() const
{
    // Permille to a fraction: 300 gives 0.3.
    return m_upload ? m_upload->permille() / 1000.0 : 0.0;
}

QVariantList MailboxBackend::shortcutRows() const
{
    QVariantList rows;
    // One row per table entry, in table order; keys and description are built in the current
    // language.
    for (const KeyboardShortcuts::Entry &entry : KeyboardShortcuts::table()) {
        rows.append(QVariantMap{
            {u"keys"_s, KeyboardShortcuts::keysText(entry.sequences)},
            {u"description"_s, KeyboardShortcuts::description(entry.action)},
        });
    }
    return rows;
}

QVariantList MailboxBackend::shortcutSequences(int action, bool whileTyping) const
{
    const std::optional<ShortcutUi::Action> value = enumFromQml(action, KeyboardShortcuts::allActions());
    if (!value) {
        qCWarning(lcViews, "shortcutSequences refused: %d is no keyboard action", action);
        return {};
    }
    QVariantList texts;
    // Portable text, so the strings do not depend on the locale's key names.
    for (const QKeySequence &sequence : KeyboardShortcuts::sequences(*value, whileTyping))
        texts.append(sequence.toString(QKeySequence::PortableText));
    return texts;
}

QVariantList MailboxBackend::contextMenuEntries(const QString &messageId) const
{
    const std::optional<MailMessage> message =
        BackendSupport::findById(m_controller.state().messages, messageId);
    if (!message) {
        BackendSupport::warnGone("contextMenuEntries", messageId);
        return {};
    }
    QVariantList entries;
    // The menu follows the current state's folder; the read flag is passed but does not change the
    // entries.
    for (const auto action : MailListRules::contextMenuActions(m_controller.state().folder, message->read)) {
        entries.append(QVariantMap{
            {u"action"_s, int(action)},
            {u"objectName"_s, MailListRules::contextActionKey(action)},
        });
    }
    return entries;
}

QCoro::QmlTask MailboxBackend::runContextAction(int action, bool wasRead)
{
    using Action = MailListUi::MessageContextAction;
    // Each enumerator is listed, so any other int is refused rather than cast.
    const std::optional<Action> value =
        enumFromQml(action, QList<Action>{Action::ToggleRead, Action::Archive, Action::Spam,
                                          Action::MoveToInbox, Action::Delete, Action::DeletePermanently});
    if (!value)
        return BackendSupport::refused("runContextAction", QString::number(action));
    return contextAction(*value, wasRead);
}

QCoro::QmlTask MailboxBackend::deleteSelected()
{
    // Refused without a selection, since every context action works on the selected message.
    if (!m_controller.state().selected)
        return BackendSupport::refused("deleteSelected", QString());
    const bool inTrash = m_controller.state().folder == MailFolder::trash;
    // The read flag matters only to ToggleRead, so false is passed here.
    return contextAction(inTrash ? MailListUi::MessageContextAction::DeletePermanently
                                 : MailListUi::MessageContextAction::Delete,
                         false);
}

// Each case acts on the controller's selected message, not on an id, so the message must already
// be selected when this runs.
QCoro::Task<bool> MailboxBackend::contextAction(MailListUi::MessageContextAction action, bool wasRead)
{
    using Action = MailListUi::MessageContextAction;
    // Moves and the permanent delete hand their failure to the caller: here it becomes the controller's
    // error, shown as from the reading pane, instead of vanishing with the menu.
    std::exception_ptr failure;
    try {
        switch (action) {
        case Action::ToggleRead:
            // Opening the menu selected the message, which marked it read: only "Unread" has work left.
            if (wasRead)
                co_await m_controller.toggleSelectedRead();
            break;
        case Action::Archive:
            co_await m_controller.archiveSelected();
            break;
        case Action::Spam:
            co_await m_controller.markSelectedAsSpam();
            break;
        case Action::MoveToInbox:
            co_await m_controller.moveSelectedToInbox();
            break;
        case Action::Delete:
            co_await m_controller.deleteSelected();
            break;
        case Action::DeletePermanently:
            co_await m_controller.deleteSelectedPermanently();
            break;
        }
    } catch (...) {
        // Exceptions of any type are kept and handled after the try block.
        failure = std::current_exception();
    }
    if (!failure)
        co_return true;
    // The caller's task then resolves to false instead of failing.
    m_controller.showActionFailure(failure);
    co_return false;
}

QString MailboxBackend::messageIdForKey(int action) const
{
    const std::optional<ShortcutUi::Action> value = enumFromQml(action, KeyboardShortcuts::allActions());
    if (!value)
        return {};
    // The selected row is -1 when the selected id is not in the visible list; a negative target
    // row means the key moves nowhere.
    const int row =
        KeyboardShortcuts::targetRow(*value, m_messages.rowOf(m_selectedMessageId), m_messages.rowCount());
    return row < 0 ? QString() : m_messages.idAt(row);
}

QString MailboxBackend::latestVersion() const
{
    const std::optional<AppUpdateInfo> &info = m_controller.state().appUpdateInfo;
    // Empty while the state holds no update information.
    return info ? info->latestVersion : QString();
}

void MailboxBackend::openUpdateDownload()
{
    const std::optional<AppUpdateInfo> &info = m_controller.state().appUpdateInfo;
    if (!info)
        return;
    const QUrl url = UpdateOffer::downloadUrl(*info, UpdateOffer::runningPlatform());
    // An empty address means the running platform has no download, and nothing is opened.
    if (!url.isEmpty())
        m_links.openExternalLink(url);
}
