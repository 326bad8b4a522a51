// Folders, filters, search, paging, the open message with its detail, and account synchronisation.
#include "mail_controller_state.h"
#include "shared/list_extensions.h"
#include "shared/logging_categories.h"

using namespace Qt::StringLiterals;

namespace {
AppFeedbackMessage unableToLoadFolder(MailFolder folder)
{
    return AppFeedbackMessage(AppFeedbackKind::unableToLoadFolder, {{u"folder"_s, pathSegment(folder)}});
}

// The reputation shown belongs to the selected message; when a list change moves the selection to
// another message, it is cleared and loaded again for the new one.
bool selectionMoved(const std::optional<MailMessage> &previous, const std::optional<MailMessage> &next)
{
    // Returns true when exactly one side is empty, or when both hold messages with different ids;
    // two empty optionals count as not moved. When previous is set and both sides agree on having
    // a value, next is set too, so reading next->id is reached only with a message present.
    return previous.has_value() != next.has_value() || (previous && previous->id != next->id);
}
} // namespace

// Decides whether one message shows under a filter. A scamScore of 60 or more counts as high risk,
// so 60 passes and 59 passes only with a brand warning; a brand warning also keeps a message out
// of the verified filter even when it is verified.
bool MailControllerState::passesFilter(const MailMessage &message, MailFilter filter)
{
    switch (filter) {
    case MailFilter::all:
        return true;
    case MailFilter::highRisk:
        return message.scamScore >= 60 || message.brandWarning;
    case MailFilter::verified:
        return message.verified && !message.brandWarning;
    case MailFilter::attachments:
        return !message.attachments.isEmpty();
    }
    // Reached only by a filter value that none of the cases above match; such a value hides
    // nothing.
    return true;
}

// Keeps the order of the input; the all filter returns the list as given without walking it.
QList<MailMessage> MailControllerState::applyFilter(const QList<MailMessage> &messages, MailFilter filter)
{
    if (filter == MailFilter::all)
        return messages;
    QList<MailMessage> passing;
    for (const MailMessage &message : messages) {
        if (passesFilter(message, filter))
            passing.append(message);
    }
    return passing;
}

// The three counts of the sync result are passed as decimal text; for example, 12 scanned, 3
// imported and 9 skipped become "12", "3" and "9".
AppFeedbackMessage MailControllerState::syncNotice(const MailAccount &account, const MailSyncResult &result)
{
    return AppFeedbackMessage(AppFeedbackKind::accountSynced,
                              {
                                  {u"email"_s, account.email},
                                  {u"scanned"_s, QString::number(result.scanned)},
                                  {u"imported"_s, QString::number(result.imported)},
                                  {u"skipped"_s, QString::number(result.skipped)},
                              });
}

QCoro::Task<> MailControllerState::selectFolder(MailFolder folder)
{
    // Leaving the settings ends any account connection started there, so its OAuth poll does not
    // go on behind another folder.
    if (folder != MailFolder::settings && state().folder == MailFolder::settings)
        stopAccountConnect();
    // Starting a new ticket makes the tickets of earlier folder loads and searches stale, so their
    // answers are dropped below.
    const Generation::Ticket request = m_listRequests.start();
    // The search keyword, paging and notice are reset and the reputation cleared before the fetch,
    // so the old folder's search and page count never apply to the new folder.
    publish(state().copyWith({
        .loading = true,
        .folder = folder,
        .searchKeyword = QString(),
        .mailboxPage = 0,
        .mailboxTotalPages = 1,
        .clearNotice = true,
        .clearReputation = true,
    }));
    // The settings folder has no mailbox page; its settings are loaded instead of a list.
    if (folder == MailFolder::settings) {
        co_await loadSettings();
        co_return;
    }
    bool failed = false;
    try {
        const MailboxPageResult page = co_await m_gateway.mailboxPage(std::nullopt, folder, QString(), 0);
        // A later folder change or search owns the list (and `loading`) now.
        if (!m_listRequests.isCurrent(request))
            co_return;
        // The first message of the page is selected whatever filter is active; searchMail picks
        // the first message that passes the filter instead.
        const std::optional<MailMessage> selected = firstOrNull(page.content);
        publish(state().copyWith({
            .loading = false,
            .mailboxPage = page.page,
            .mailboxTotalPages = page.totalPages,
            .messages = page.content,
            .selected = selected,
            .clearSelected = !selected.has_value(),
            .clearReputation = true,
        }));
        // The snapshot is saved after the new list is published, because persistMailboxSnapshot
        // reads the published state.
        co_await persistMailboxSnapshot();
        // The reputation loads unawaited, and loadReputation drops its answer if the selection has
        // changed by then.
        if (state().selected)
            loadReputationInBackground(*state().selected);
    } catch (...) {
        // The error is published after the try block, and only while this request is still the
        // current one.
        failed = true;
    }
    // The previous list stays, under the new folder's name.
    if (failed && m_listRequests.isCurrent(request))
        publish(state().copyWith({.loading = false, .error = unableToLoadFolder(folder)}));
}

// Works only on the messages already loaded and fetches nothing. The selection is kept if it still
// passes the filter; otherwise the first passing message is selected, or none. For example, with A
// (verified) selected and the high-risk filter keeping only B, B is selected, moved is true and
// B's reputation is loaded.
void MailControllerState::selectFilter(MailFilter filter)
{
    const MailState &current = state();
    const std::optional<MailMessage> previous = current.selected;
    const QList<MailMessage> passing = applyFilter(current.messages, filter);
    std::optional<MailMessage> selected;
    if (previous) {
        for (const MailMessage &message : passing) {
            if (message.id == previous->id) {
                selected = previous;
                break;
            }
        }
    }
    if (!selected)
        selected = firstOrNull(passing);
    // The reputation is cleared and reloaded only when the selected message really changes, so
    // switching filters over the same selection keeps its insight.
    const bool moved = selectionMoved(previous, selected);
    publish(current.copyWith({
        .filter = filter,
        .selected = selected,
        .clearSelected = !selected.has_value(),
        .clearReputation = moved,
    }));
    if (moved && selected)
        loadReputationInBackground(*selected);
}

QCoro::Task<> MailControllerState::searchMail(QString keyword)
{
    // A search has no list to work on in the settings, so it does nothing there.
    if (state().folder == MailFolder::settings)
        co_return;
    const Generation::Ticket request = m_listRequests.start();
    // The keyword is stored as typed, spaces included; only its trimmed form goes to the backend.
    publish(state().copyWith({
        .loading = true,
        .searchKeyword = keyword,
        .mailboxPage = 0,
        .mailboxTotalPages = 1,
        .clearNotice = true,
        .clearReputation = true,
    }));
    bool failed = false;
    try {
        const MailboxPageResult page =
            co_await m_gateway.mailboxPage(std::nullopt, state().folder, keyword.trimmed(), 0);
        if (!m_listRequests.isCurrent(request))
            co_return;
        // Unlike selectFolder, the first selected message is the first one that passes the active
        // filter.
        const std::optional<MailMessage> selected = firstOrNull(applyFilter(page.content, state().filter));
        publish(state().copyWith({
            .loading = false,
            .mailboxPage = page.page,
            .mailboxTotalPages = page.totalPages,
            .messages = page.content,
            .selected = selected,
            .clearSelected = !selected.has_value(),
            .clearReputation = !selected.has_value(),
        }));
        co_await persistMailboxSnapshot();
        if (state().selected)
            loadReputationInBackground(*state().selected);
    } catch (...) {
        failed = true;
    }
    if (failed && m_listRequests.isCurrent(request))
        publish(state().copyWith({.loading = false, .error = unableToLoadFolder(state().folder)}));
}

QCoro::Task<> MailControllerState::loadMoreMail()
{
    {
        const MailState &current = state();
        // Pages count from zero: with mailboxPage 2 and mailboxTotalPages 3, 2 + 1 >= 3 holds and
        // nothing more is fetched. The loadingMore flag keeps a second call from fetching the same
        // page while one is running.
        if (current.usingDemoData || current.loadingMore ||
            current.mailboxPage + 1 >= current.mailboxTotalPages || current.folder == MailFolder::settings)
            co_return;
    }
    // The current ticket is read, not a new one started, so paging never makes a running folder
    // load or search stale; a later folder change or search makes this page stale instead.
    const Generation::Ticket request = m_listRequests.current();
    const MailFolder folder = state().folder;
    const QString keyword = state().searchKeyword;
    const qint64 nextPage = state().mailboxPage + 1;
    // Setting loadingMore here is what the guard above checks, until one of the publishes below
    // resets it.
    publish(state().copyWith({.loadingMore = true, .clearNotice = true}));
    bool failed = false;
    try {
        const MailboxPageResult page =
            co_await m_gateway.mailboxPage(std::nullopt, folder, keyword.trimmed(), nextPage);
        const MailState &current = state();
        // The next page of a list that has been replaced meanwhile does not belong to the list shown.
        if (!m_listRequests.isCurrent(request) || current.folder != folder ||
            current.searchKeyword != keyword) {
            publish(current.copyWith({.loadingMore = false}));
            co_return;
        }
        // An existing selection is kept; only an empty selection takes the first message of the
        // new page.
        const std::optional<MailMessage> selected =
            current.selected ? current.selected : firstOrNull(page.content);
        // The new page is appended to the messages already shown, and the page number advances to
        // the one the backend returned.
        publish(current.copyWith({
            .mailboxPage = page.page,
            .mailboxTotalPages = page.totalPages,
            .loadingMore = false,
            .messages = current.messages + page.content,
            .selected = selected,
        }));
        co_await persistMailboxSnapshot();
    } catch (...) {
        failed = true;
    }
    // The pages already shown stay.
    if (failed)
        publish(state().copyWith({.loadingMore = false, .error = unableToLoadFolder(state().folder)}));
}

void MailControllerState::selectMessage(MailMessage message)
{
    // A new selection ticket makes stale every detail load and background refresh of earlier
    // selections.
    const Generation::Ticket selection = m_selections.start();
    // The message is marked read locally before its detail is fetched, and the list row is
    // replaced with the read copy.
    const MailMessage readCopy = message.copyWith({.read = true});
    publish(state().copyWith({
        .messages = replaceMessage(state().messages, readCopy),
        .selected = readCopy,
        .clearReputation = true,
    }));
    loadSelectedMessageDetail(readCopy, selection);
}

// Both checks are needed. The ticket alone misses list changes that move the selection without
// starting a new ticket, such as selectFilter or a sync. The id alone misses the same message
// being selected again, which starts a newer ticket.
bool MailControllerState::selectionStillCurrent(Generation::Ticket selection, const QString &messageId) const
{
    return m_selections.isCurrent(selection) && state().selected && state().selected->id == messageId;
}

QCoro::Task<> MailControllerState::loadShownMessageDetail()
{
    const std::optional<MailMessage> &shown = state().selected;
    // Nothing is fetched when no message is shown, its detail is already loaded, or a detail fetch
    // for the same id is still running.
    if (!shown || shown->detailLoaded || m_detailLoadingId == shown->id)
        co_return;
    // Uses the current selection ticket without starting a new one, and passes false for opened,
    // so an unread message is fetched without analysis.
    co_await loadSelectedMessageDetail(*shown, m_selections.current(), false);
}

QCoro::Task<> MailControllerState::loadSelectedMessageDetail(MailMessage message,
                                                             Generation::Ticket selection, bool opened)
{
    // Runs unawaited: every failure ends here.
    m_detailLoadingId = message.id;
    bool failed = false;
    try {
        // Asking for the analysis reads the message on the backend: a message only shown, not opened, is
        // asked for without it while unread (the analysis already made comes along).
        const bool analyze = opened || message.read;
        MailMessage detail = co_await m_gateway.emailDetail(message.id, state().locale, analyze);
        detail.detailLoaded = true;
        // Cleared only if no later load has replaced the id meanwhile.
        if (m_detailLoadingId == message.id)
            m_detailLoadingId.clear();
        if (!selectionStillCurrent(selection, message.id))
            co_return;
        // Both the list row and the selection take the detailed message, with detailLoaded set.
        publish(state().copyWith({.messages = replaceMessage(state().messages, detail), .selected = detail}));
        loadReputationInBackground(detail);
        // While the backend is still analysing a message it was asked to analyse, one later
        // re-fetch is scheduled.
        if (detail.analysisPending && analyze)
            refreshSelectedAfterBackgroundAnalysis(detail, selection);
    } catch (...) {
        failed = true;
    }
    if (failed && m_detailLoadingId == message.id)
        m_detailLoadingId.clear();
    // The list row stays as it was, marked read. A message only shown says nothing: the user asked for
    // nothing.
    if (failed && !opened)
        qCDebug(lcController, "detail of a shown message could not be fetched");
    else if (failed && selectionStillCurrent(selection, message.id))
        publish(state().copyWith({.error = AppFeedbackMessage(AppFeedbackKind::unableToLoadMessageDetail)}));
}

QCoro::Task<> MailControllerState::refreshSelectedAfterBackgroundAnalysis(MailMessage message,
                                                                          Generation::Ticket selection)
{
    // Runs unawaited; exactly one second fetch, whatever it says about the analysis. Failures are dropped.
    try {
        // The wait gives the backend time to finish the analysis before the message is fetched
        // again.
        co_await m_sleep(backgroundAnalysisDelay);
        if (!selectionStillCurrent(selection, message.id))
            co_return;
        // Asks without analysis: the analysis was already requested by the first fetch.
        MailMessage detail = co_await m_gateway.emailDetail(message.id, state().locale, false);
        detail.detailLoaded = true;
        // Checked again because the selection can change during the fetch as well as during the
        // wait.
        if (!selectionStillCurrent(selection, message.id))
            co_return;
        publish(state().copyWith({.messages = replaceMessage(state().messages, detail), .selected = detail}));
    } catch (...) {
        // The pending analysis stays on screen until the message is opened again.
        qCDebug(lcController, "re-fetch after a pending analysis failed");
    }
}

// Fetches a detail without touching the state; it is left to the caller to publish the result.
QCoro::Task<MailMessage> MailControllerState::fetchMessageDetail(QString id, bool analyze)
{
    MailMessage detail = co_await m_gateway.emailDetail(id, state().locale, analyze);
    detail.detailLoaded = true;
    co_return detail;
}

QCoro::Task<> MailControllerState::syncAccount(MailAccount account)
{
    // Only one sync runs at a time; a call made while any account is syncing returns at once.
    if (state().syncingAccountId)
        co_return;
    publish(state().copyWith({
        .syncingAccountId = account.id,
        .syncingAccountEmail = account.email,
        .clearError = true,
        .clearNotice = true,
    }));
    bool failed = false;
    try {
        const MailSyncResult result = co_await m_gateway.syncAccount(account.id);
        // In the settings no list is shown, so only the notice is published and the syncing mark
        // cleared.
        if (state().folder == MailFolder::settings) {
            publish(state().copyWith({.notice = syncNotice(account, result), .clearSyncingAccount = true}));
            co_return;
        }
        // Reloads page 0 of the current folder with the stored keyword as it was typed, untrimmed,
        // so any pages loaded beyond the first are replaced.
        const MailboxPageResult page =
            co_await m_gateway.mailboxPage(std::nullopt, state().folder, state().searchKeyword, 0);
        // The first message of the new page is selected, whatever filter is active or was selected
        // before.
        const std::optional<MailMessage> selected = firstOrNull(page.content);
        const bool moved = selectionMoved(state().selected, selected);
        publish(state().copyWith({
            .mailboxPage = page.page,
            .mailboxTotalPages = page.totalPages,
            .messages = page.content,
            .selected = selected,
            .notice = syncNotice(account, result),
            .clearSelected = !selected.has_value(),
            .clearReputation = moved,
            .clearSyncingAccount = true,
        }));
        co_await persistMailboxSnapshot();
        if (moved && state().selected)
            loadReputationInBackground(*state().selected);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // The syncing mark is cleared on failure too, or the guard above would block every later
        // sync.
        publish(state().copyWith({
            .error = AppFeedbackMessage(AppFeedbackKind::unableToSyncAccount, {{u"email"_s, account.email}}),
            .clearSyncingAccount = true,
        }));
    }
}
