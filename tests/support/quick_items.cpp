#include "quick_items.h"

#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace QuickItems {

QQuickItem *findVisible(QQuickItem *root, const QString &objectName)
{
    if (root == nullptr || !root->isVisible())
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

QList<QQuickItem *> findAllVisible(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> found;
    if (root == nullptr || !root->isVisible())
        return found;
    if (root->objectName() == objectName)
        found.append(root);
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        found += findAllVisible(child, objectName);
    return found;
}

QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    if (root == nullptr)
        return nullptr;
    if (matches(root))
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

QStringList visibleTexts(QQuickItem *root)
{
    QStringList texts;
    if (root == nullptr || !root->isVisible())
        return texts;
    if (root->inherits("QQuickText"))
        texts.append(root->property("text").toString());
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        texts += visibleTexts(child);
    return texts;
}

void click(QQuickWindow *window, QQuickItem *target)
{
    QVERIFY(target);
    QVERIFY(target->isVisible());
    // An item that just appeared gets its place in the layout at the next polish; clicking before
    // that would hit whatever stood there.
    QVERIFY(QQuickTest::qWaitForPolish(window));
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void typeInto(QQuickWindow *window, QQuickItem *field, const QString &text)
{
    QVERIFY(field);
    click(window, field);
    QTRY_VERIFY(field->hasActiveFocus());
    for (const QChar character : text) {
        const Qt::Key key =
            character.unicode() < 0x80 ? Qt::Key(character.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window, key, QString(character), Qt::NoModifier);
    }
    QCOMPARE(field->property("text").toString(), text);
}

} // namespace QuickItems
