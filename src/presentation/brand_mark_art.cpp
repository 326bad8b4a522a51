/*
 * Paints the bundled SVG mark in the largest centred square that fits the item; a 200×100 item
 * gets a 100×100 square starting at x 50.
 */
#include "brand_mark_art.h"

#include <QPainter>

BrandMarkArt::BrandMarkArt(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_renderer(QStringLiteral(":/RoruvIdor/assets/brand/roruvidor-mark.svg"))
{
    setAntialiasing(true);
}

void BrandMarkArt::paint(QPainter *painter)
{
    const qreal side = qMin(width(), height());
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::Antialiasing);
    m_renderer.render(painter, square);
}
