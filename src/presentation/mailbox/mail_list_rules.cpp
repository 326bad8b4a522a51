/*
 * Stateless rules for the mail list, each a static function of its arguments. Visibility and risk
 * go through MailControllerState's own filter test, so the list, the chip counts and the risk flag
 * agree with the controller. The remaining functions choose a case from plain values: the context
 * menu from the folder, the empty state from the visible count, the filter and the search, and
 * "Load more" from the paging numbers.
 */
#include "mail_list_rules.h"

#include "application/mail_controller_state.h"
#include "mail_clock.h"
#include "message_body_formatter.h"

using namespace Qt::StringLiterals;

bool MailListRules::isRisky(const MailMessage &message)
{
    return MailControllerState::passesFilter(message, MailFilter::highRisk);
}

QList<MailMessage> MailListRules::visibleMessages(const QList<MailMessage> &messages, MailFilter filter)
{
    return MailControllerState::applyFilter(messages, filter);
}

qsizetype MailListRules::filterCount(const QList<MailMessage> &messages, MailFilter filter)
{
    // Counts with the single-message test instead of building the filtered list, so one pass per
    // filter copies nothing.
    return std::count_if(messages.cbegin(), messages.cend(), [filter](const MailMessage &message) {
        return MailControllerState::passesFilter(message, filter);
    });
}

MailListRules::VerificationBadge MailListRules::verificationBadge(const MailMessage &message)
{
    if (!message.verified)
        return VerificationBadge::None;
    // An exact, case-sensitive comparison: any other level, an empty one included, gives the plain
    // Verified badge as long as the sender is verified.
    return message.verificationLevel == u"GOLD" ? VerificationBadge::Gold : VerificationBadge::Verified;
}

// Worked cases: inbox gives ToggleRead, Archive, Spam, Delete; spam gives ToggleRead, Archive,
// MoveToInbox, Delete; archive gives ToggleRead, Spam, Delete; trash gives ToggleRead,
// MoveToInbox, DeletePermanently.
QList<MailListRules::MessageContextAction> MailListRules::contextMenuActions(MailFolder folder, bool read)
{
    Q_UNUSED(read) // the read entry is always offered; only its label follows the read flag
    QList<MessageContextAction> actions{MessageContextAction::ToggleRead};
    if (folder != MailFolder::archive && folder != MailFolder::trash)
        actions.append(MessageContextAction::Archive);
    if (folder == MailFolder::spam || folder == MailFolder::trash)
        actions.append(MessageContextAction::MoveToInbox);
    else
        actions.append(MessageContextAction::Spam);
    actions.append(folder == MailFolder::trash ? MessageContextAction::DeletePermanently
                                               : MessageContextAction::Delete);
    return actions;
}

QString MailListRules::contextActionKey(MessageContextAction action)
{
    switch (action) {
    case MessageContextAction::ToggleRead:
        return u"message-context-toggle-read"_s;
    case MessageContextAction::Archive:
        return u"message-context-archive"_s;
    case MessageContextAction::Spam:
        return u"message-context-spam"_s;
    case MessageContextAction::MoveToInbox:
        return u"message-context-inbox"_s;
    case MessageContextAction::Delete:
    case MessageContextAction::DeletePermanently:
        return u"message-context-delete"_s;
    }
    // Reached only by a value outside the named enumerators, which gets an empty key.
    return {};
}

MailListRules::EmptyState MailListRules::emptyState(qsizetype visibleCount, MailFilter filter,
                                                    const QString &searchKeyword)
{
    // Cases are tested in order, so a filter outranks a search: no visible rows under a non-"all"
    // filter with a keyword gives Filter, not Search.
    if (visibleCount > 0)
        return EmptyState::None;
    if (filter != MailFilter::all)
        return EmptyState::Filter;
    if (!searchKeyword.isEmpty())
        return EmptyState::Search;
    return EmptyState::NoMessages;
}

bool MailListRules::showsLoadMore(bool loadingMore, bool usingDemoData, qint64 mailboxPage, qint64 totalPages)
{
    // The page is zero-based against the total: page 0 of 3 shows the entry, page 2 of 3 does not.
    // A running load keeps it shown even for demo data.
    return loadingMore || (!usingDemoData && mailboxPage + 1 < totalPages);
}

QString MailListRules::mailTime(const QDateTime &receivedAt, const QTimeZone &zone)
{
    return MailClock::listTime(receivedAt, zone);
}

QString MailListRules::rowPreview(const QString &preview)
{
    // simplified() turns every run of white space, newlines included, into one space and trims
    // both ends.
    return MessageBodyFormatter::normalize(preview).simplified();
}
