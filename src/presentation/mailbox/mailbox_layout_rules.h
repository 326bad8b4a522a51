#pragma once

#include "domain/mail_enums.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace MailboxUi {
Q_NAMESPACE
QML_NAMED_ELEMENT(MailboxUi)

enum class Layout
{
    Phone,
    Tablet,
    Desktop
};
Q_ENUM_NS(Layout)

} // namespace MailboxUi

// The mailbox page's rules by width and by folder: which layout, the column widths, the insights
// column's size limits, the phone bottom bar, the sync card and the avatar letter.
class MailboxLayoutRules
{
public:
    using Layout = MailboxUi::Layout;

    static constexpr qreal tabletMinimumWidth = 760;
    static constexpr qreal desktopMinimumWidth = 1100;
    static constexpr qreal wideMinimumWidth = 1400;

    static constexpr qreal insightsInitialWidth = 286;
    static constexpr qreal insightsMinimumWidth = 236;
    static constexpr qreal insightsMaximumWidth = 420;
    static constexpr qreal insightsCollapsedWidth = 52;
    static constexpr int insightsAnimationMs = 180;

    static constexpr qreal tabletListWidth = 300;
    // Below this window width the sync card also keeps its distance from the right edge.
    static constexpr qreal narrowWindowWidth = 520;

    static Layout layoutFor(qreal width);
    // The wide desktop form, with the insights column.
    static bool isWide(qreal width) { return width >= wideMinimumWidth; }
    static qreal sidebarWidth(bool wide) { return wide ? 260 : 248; }
    static qreal desktopListWidth(bool wide) { return wide ? 360 : 410; }
    // The open column's width after a horizontal drag of the handle; dragging left widens it.
    static qreal insightsWidthAfterDrag(qreal width, qreal deltaX);

    // The phone bottom bar: Inbox, Sent, Drafts, Settings. Every other folder shows Inbox as chosen.
    static int phoneDestinationIndex(MailFolder folder);
    static MailFolder phoneDestinationFolder(int index);

    // The sync card's bar stands at 48 % until the first messages are there, then at 78 %.
    static qreal syncProgress(bool messagesEmpty) { return messagesEmpty ? 0.48 : 0.78; }
    static bool syncCardSpansWidth(qreal windowWidth) { return windowWidth < narrowWindowWidth; }

    // The first user-perceived character of the name in upper case; the product's initial for none.
    static QString avatarLetter(const QString &name);
    // "42%": the percentage rounded to no decimals.
    static QString percentText(double usedPercent);
};
