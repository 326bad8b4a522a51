#pragma once

#include <QQuickPaintedItem>
#include <QSvgRenderer>
#include <QtQml/qqmlregistration.h>

// The brand mark painted straight from its SVG with Qt's SVG renderer. An Image would hand the file to
// Qt Quick's image loader, which first lists every installed image format, loading each format plugin
// and its libraries, on the first picture of a launch: the mark is on the first screen of every launch.
class BrandMarkArt : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit BrandMarkArt(QQuickItem *parent = nullptr);

    // The mark fills the item's square; a wider or taller item centres it.
    void paint(QPainter *painter) override;

private:
    QSvgRenderer m_renderer;
};
