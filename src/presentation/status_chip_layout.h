#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The layout rule of the status chip (the summary figures at the head of the settings panel): one line
// when there is room, stacked (icon and label, the value below) when compact or narrow.
class StatusChipLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static constexpr qreal minimumOneLineWidth = 240;
    static constexpr qreal defaultTextSize = 14;

    Q_INVOKABLE bool isStacked(bool compact, qreal availableWidth) const
    {
        return stacked(compact, availableWidth);
    }
    // Lines the label and the value may each take in the stacked form.
    Q_INVOKABLE int stackedMaximumLines(bool compact) const { return compact ? 4 : 2; }
    Q_INVOKABLE qreal horizontalPadding(bool compact) const { return compact ? 12 : 14; }
    Q_INVOKABLE qreal verticalPadding(bool compact) const { return compact ? 10 : 12; }
    // Text sizes: larger in the compact form, which is used where the chips are few and wide.
    Q_INVOKABLE qreal labelPixelSize(bool compact) const { return compact ? 13 : defaultTextSize; }
    Q_INVOKABLE qreal valuePixelSize(bool compact) const { return compact ? 15 : defaultTextSize; }

    static bool stacked(bool compact, qreal availableWidth)
    {
        return compact || availableWidth < minimumOneLineWidth;
    }
};
