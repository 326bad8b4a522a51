#pragma once

#include "domain/mail_enums.h"
#include "domain/mail_message.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

// The enumerations the mail list's views choose by; QML reads them by name (MailListUi.Filter).
namespace MailListUi {
Q_NAMESPACE
QML_NAMED_ELEMENT(MailListUi)

// Why no message is visible, in the order the cases are tested.
enum class EmptyState
{
    None,
    Filter,
    Search,
    NoMessages
};
Q_ENUM_NS(EmptyState)

// The verification badge of a row.
enum class VerificationBadge
{
    None,
    Gold,
    Verified
};
Q_ENUM_NS(VerificationBadge)

// The entries of a message's context menu, in menu order.
enum class MessageContextAction
{
    ToggleRead,
    Archive,
    Spam,
    MoveToInbox,
    Delete,
    DeletePermanently
};
Q_ENUM_NS(MessageContextAction)

} // namespace MailListUi

// The rules of the mail list: which messages are visible under a filter, the chip counts, the badges,
// the context menu per folder, the empty-state case, when "Load more" is offered and the time text.
class MailListRules
{
public:
    using EmptyState = MailListUi::EmptyState;
    using VerificationBadge = MailListUi::VerificationBadge;
    using MessageContextAction = MailListUi::MessageContextAction;

    // A scam score of 60 or more, or a brand warning.
    static bool isRisky(const MailMessage &message);
    // The messages a filter keeps, in order; the controller's own filter rule.
    static QList<MailMessage> visibleMessages(const QList<MailMessage> &messages, MailFilter filter);
    // The number of loaded messages a filter keeps, whatever filter is chosen.
    static qsizetype filterCount(const QList<MailMessage> &messages, MailFilter filter);
    // Gold for a verified "GOLD" sender, Verified for any other verified sender, None when unverified.
    static VerificationBadge verificationBadge(const MailMessage &message);

    static QList<MessageContextAction> contextMenuActions(MailFolder folder, bool read);
    // The menu entry's element key ("message-context-toggle-read"); both deletes share one.
    static QString contextActionKey(MessageContextAction action);

    static EmptyState emptyState(qsizetype visibleCount, MailFilter filter, const QString &searchKeyword);
    // Offered while a page loads, or when more pages exist and the mailbox is not the demo one.
    static bool showsLoadMore(bool loadingMore, bool usingDemoData, qint64 mailboxPage, qint64 totalPages);

    // "HH:mm" in the user's time zone, 24-hour clock; the date is never shown.
    static QString mailTime(const QDateTime &receivedAt, const QTimeZone &zone = QTimeZone::systemTimeZone());

    // The row's preview as text on one line: an opened message's preview is the start of its body, which
    // may be HTML; it is read the way the reading pane reads a body, and its white space run together.
    static QString rowPreview(const QString &preview);
};
