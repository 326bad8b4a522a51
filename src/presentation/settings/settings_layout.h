#pragma once

#include "status_chip_layout.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

// The width rules of the settings and administration panels: where each piece turns narrow, how wide its
// cards are, and the panel's padding. Widths are those the piece has to itself.
class SettingsLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(qreal rowPadding READ rowPadding CONSTANT)
    Q_PROPERTY(qreal rowIconSize READ rowIconSize CONSTANT)
    Q_PROPERTY(qreal rowGap READ rowGap CONSTANT)
    Q_PROPERTY(qreal rowSpaceBelow READ rowSpaceBelow CONSTANT)

public:
    using QObject::QObject;

    static constexpr qreal panelNarrowBelow = 420;
    static constexpr qreal subscriptionNarrowBelow = 420;
    static constexpr qreal settingsRowNarrowBelow = 320;
    // A row's padding, icon, the gaps around its title and the space below it; the least width its title
    // keeps beside the trailing piece before the piece moves below. The view draws the row with these.
    static constexpr qreal settingsRowPadding = 14;
    static constexpr qreal settingsRowIconSize = 22;
    static constexpr qreal settingsRowGap = 12;
    static constexpr qreal settingsRowSpaceBelow = 10;
    static constexpr qreal settingsRowChrome =
        2 * settingsRowPadding + settingsRowIconSize + 2 * settingsRowGap;
    static constexpr qreal settingsRowMinimumTitle = 140;
    static constexpr qreal trustCardNarrowBelow = 340;
    static constexpr qreal auditFiltersInRowFrom = 680;
    static constexpr qreal countersInRowFrom = 640;
    static constexpr qreal runtimeInRowFrom = 720;
    static constexpr qreal operationsInRowFrom = 760;
    static constexpr qreal trustCardsInRowFrom = 760;
    static constexpr qreal planChipWidth = 190;
    // The subscription card's own padding on both sides, which a narrow plan chip leaves free.
    static constexpr qreal planChipInset = 36;

    qreal rowPadding() const { return settingsRowPadding; }
    qreal rowIconSize() const { return settingsRowIconSize; }
    qreal rowGap() const { return settingsRowGap; }
    qreal rowSpaceBelow() const { return settingsRowSpaceBelow; }

    // The panel: narrow under 420, padded 16 then, 24 otherwise.
    Q_INVOKABLE bool isNarrow(qreal width) const { return width < panelNarrowBelow; }
    Q_INVOKABLE qreal padding(bool narrow) const { return narrow ? 16 : 24; }
    // The summary chips of the narrow panel stand in two columns of cells this high.
    Q_INVOKABLE qreal compactChipHeight() const { return 94; }
    // A summary chip of the wrapping row: wide enough for its one-line form, so that the row reads evenly,
    // and never wider than the row.
    Q_INVOKABLE qreal summaryChipWidth(qreal implicitWidth, qreal rowWidth) const
    {
        return std::max(std::min(std::max(implicitWidth, StatusChipLayout::minimumOneLineWidth), rowWidth),
                        qreal(0));
    }

    // Narrow (the trailing piece below the title) under 320, or when a wide trailing piece would leave the
    // title less than its least width.
    Q_INVOKABLE bool isSettingsRowNarrow(qreal width, qreal trailingWidth = 0) const
    {
        return width < settingsRowNarrowBelow ||
               width - settingsRowChrome - trailingWidth < settingsRowMinimumTitle;
    }
    Q_INVOKABLE bool isSubscriptionNarrow(qreal width) const { return width < subscriptionNarrowBelow; }
    Q_INVOKABLE qreal planChipWidthFor(qreal cardWidth, bool narrow) const
    {
        return narrow ? std::max(cardWidth - planChipInset, qreal(0)) : planChipWidth;
    }
    Q_INVOKABLE bool isTrustCardNarrow(qreal width) const { return width < trustCardNarrowBelow; }
    Q_INVOKABLE qreal trustCardWidth(qreal width) const { return split(width, trustCardsInRowFrom, 2, 12); }
    Q_INVOKABLE bool auditFiltersInRow(qreal width) const { return width >= auditFiltersInRowFrom; }

    // Administration: counters three in a row from 640, runtime figures three from 720, key figures four
    // and the risk and posture panels two from 760; each takes the full width below.
    Q_INVOKABLE qreal counterWidth(qreal width) const { return split(width, countersInRowFrom, 3, 12); }
    Q_INVOKABLE qreal runtimeFigureWidth(qreal width) const { return split(width, runtimeInRowFrom, 3, 10); }
    Q_INVOKABLE qreal keyFigureWidth(qreal width) const { return split(width, operationsInRowFrom, 4, 12); }
    Q_INVOKABLE qreal operationsPanelWidth(qreal width) const
    {
        return split(width, operationsInRowFrom, 2, 12);
    }

    // `count` pieces with `gap` between them when `width` reaches `from`, else one piece of the width.
    static qreal split(qreal width, qreal from, int count, qreal gap)
    {
        if (width < from)
            return std::max(width, qreal(0));
        return (width - gap * (count - 1)) / count;
    }
};
