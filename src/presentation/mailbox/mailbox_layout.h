/*
 * Makes the width rules of MailboxLayoutRules reachable from QML as one singleton. It holds no
 * state: each property and each invokable forwards to the static rule or constant of the same
 * name, so QML and C++ read the same thresholds and widths.
 */
#pragma once

#include "mailbox_layout_rules.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The mailbox page's rules by width, for QML.
class MailboxLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(qreal insightsInitialWidth READ insightsInitialWidth CONSTANT)
    Q_PROPERTY(qreal insightsCollapsedWidth READ insightsCollapsedWidth CONSTANT)
    Q_PROPERTY(int insightsAnimationMs READ insightsAnimationMs CONSTANT)
    Q_PROPERTY(qreal tabletListWidth READ tabletListWidth CONSTANT)

public:
    using QObject::QObject;

    // These are CONSTANT properties because they return compile-time constants, so QML never waits
    // for a change signal.
    qreal insightsInitialWidth() const { return MailboxLayoutRules::insightsInitialWidth; }
    qreal insightsCollapsedWidth() const { return MailboxLayoutRules::insightsCollapsedWidth; }
    int insightsAnimationMs() const { return MailboxLayoutRules::insightsAnimationMs; }
    qreal tabletListWidth() const { return MailboxLayoutRules::tabletListWidth; }

    // A MailboxUi.Layout value.
    Q_INVOKABLE int layoutFor(qreal width) const { return int(MailboxLayoutRules::layoutFor(width)); }
    Q_INVOKABLE bool isWide(qreal width) const { return MailboxLayoutRules::isWide(width); }
    Q_INVOKABLE qreal sidebarWidth(bool wide) const { return MailboxLayoutRules::sidebarWidth(wide); }
    Q_INVOKABLE qreal desktopListWidth(bool wide) const { return MailboxLayoutRules::desktopListWidth(wide); }
    // The width after a drag is clamped to 236–420. For example, 286 with deltaX −100 gives 386,
    // and 286 with +100 gives 186, which becomes 236.
    Q_INVOKABLE qreal insightsWidthAfterDrag(qreal width, qreal deltaX) const
    {
        return MailboxLayoutRules::insightsWidthAfterDrag(width, deltaX);
    }
    // True below a window width of 520.
    Q_INVOKABLE bool syncCardSpansWidth(qreal windowWidth) const
    {
        return MailboxLayoutRules::syncCardSpansWidth(windowWidth);
    }
};
