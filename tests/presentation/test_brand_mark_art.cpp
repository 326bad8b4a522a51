/*
 * Paints a BrandMarkArt item straight into a transparent image at each row's size and samples four
 * pixels: an opaque, strongly blue point in the upper middle, white at the centre, and untouched
 * transparent corners. The wide row checks that the mark keeps a square shape centred horizontally
 * rather than stretching to the item's width.
 */
#include "brand_mark_art.h"

#include <QImage>
#include <QPainter>
#include <QTest>

class TestBrandMarkArt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintsTheMarkFromItsAsset_data();
    void paintsTheMarkFromItsAsset();
};

void TestBrandMarkArt::paintsTheMarkFromItsAsset_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("square") << QSize(128, 128);
    QTest::newRow("wide, centred") << QSize(256, 128);
}

// Drawn into an image: the shield's violet at its upper middle, the white envelope at its centre, and
// nothing outside the shield's corners.
void TestBrandMarkArt::paintsTheMarkFromItsAsset()
{
    QFETCH(QSize, size);
    BrandMarkArt art;
    art.setSize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent lets the corner checks tell painted pixels from untouched ones.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        art.paint(&painter);
    }

    // X offset of the centred square: 256×128 gives (256 − 128) / 2 = 64 and 128×128 gives 0, so
    // the sample points below are positions inside a 128-pixel square.
    const int left = (size.width() - size.height()) / 2;
    const auto at = [&](int x, int y) { return image.pixelColor(left + x, y); };
    const QColor shield = at(64, 30);
    QVERIFY2(shield.blue() > 200 && shield.red() < 130 && shield.alpha() == 255, qPrintable(shield.name()));
    QCOMPARE(at(64, 60), QColor(Qt::white));
    QCOMPARE(at(2, 2).alpha(), 0);
    QCOMPARE(at(125, 125).alpha(), 0);
}

QTEST_MAIN(TestBrandMarkArt)
#include "test_brand_mark_art.moc"
