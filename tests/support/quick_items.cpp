/*
 * Finds, inspects and drives Qt Quick items for the UI tests. Most searches walk childItems()
 * depth first in tree order and skip a hidden item together with everything under it; findItem()
 * alone also enters hidden items. The accessibility helpers read each item's QAccessibleInterface,
 * and unheardTexts() uses them to list visible text that no ancestor names or describes.
 * scrollIntoView(), click() and typeInto() report through QVERIFY and its relatives, so they
 * return early on failure, and a caller checks QTest::currentTestFailed() before going on, as
 * scrollAndClick() does.
 */
#include "quick_items.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQmlProperty>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqml.h>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace QuickItems {

QQuickItem *findVisible(QQuickItem *root, const QString &objectName)
{
    // A hidden item hides its whole subtree; the first match in pre-order wins.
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

QQuickItem *topItem(QQuickWindow *window)
{
    // Climbs above the content item to the window's root, under which findShownPopup() looks for
    // popups created at run time.
    QQuickItem *top = window->contentItem();
    while (top->parentItem())
        top = top->parentItem();
    return top;
}

QObject *findShownPopup(QQuickWindow *window, const QString &objectName)
{
    // Declared popups are children of the item that declares them, made ones of the overlay.
    const QList<QObject *> candidates =
        window->findChildren<QObject *>(objectName) + topItem(window)->findChildren<QObject *>(objectName);
    // The two lists may hold the same object twice; either way the first visible popup is
    // returned.
    for (QObject *candidate : candidates) {
        if (candidate->inherits("QQuickPopup") && candidate->property("visible").toBool())
            return candidate;
    }
    return nullptr;
}

QList<QQuickItem *> findAllVisible(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> found;
    if (root == nullptr || !root->isVisible())
        return found;
    // Collects every visible match, each parent before its children.
    if (root->objectName() == objectName)
        found.append(root);
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        found += findAllVisible(child, objectName);
    return found;
}

QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    // Unlike the other searches, this one also enters hidden items.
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

QString misdrawnBySoftware(QQuickItem *root)
{
    // Finds the first shader effect or Material ripple, hidden or not, and names it by the nearest
    // object name from itself upward, as in "QQuickShaderEffect under sendButton". Returns empty
    // when there is none.
    const QQuickItem *misdrawn = findItem(root, [](QQuickItem *item) {
        return item->inherits("QQuickShaderEffect") || item->inherits("QQuickMaterialRipple");
    });
    if (misdrawn == nullptr)
        return {};
    QString place = QStringLiteral("an unnamed item");
    for (const QQuickItem *item = misdrawn; item != nullptr; item = item->parentItem()) {
        if (!item->objectName().isEmpty()) {
            place = item->objectName();
            break;
        }
    }
    return QString::fromLatin1(misdrawn->metaObject()->className()) + QStringLiteral(" under ") + place;
}

namespace {

// The name a QML file gives its type ("StatusChip" for StatusChip_QMLTYPE_12), or the C++ class name.
QString typeName(const QObject *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype cut = name.indexOf(QStringLiteral("_QML"));
    return cut < 0 ? name : name.left(cut);
}

bool isChip(const QQuickItem *item)
{
    // A StatusPill_QMLTYPE_3 counts, for example, while a PillBox does not.
    const QString name = typeName(item);
    return name.endsWith(QStringLiteral("Chip")) || name.endsWith(QStringLiteral("Pill"));
}

bool isButton(const QQuickItem *item)
{
    // Item delegates inherit the button class but are treated as rows, not buttons.
    return item->inherits("QQuickAbstractButton") && !item->inherits("QQuickItemDelegate");
}

// The text of the tooltip attached to `item`, if one was ever attached.
QString toolTipText(const QQuickItem *item)
{
    // Scans the direct QObject children, where attached objects sit, rather than the child items.
    const QList<QObject *> children = item->children();
    for (const QObject *child : children) {
        if (child->inherits("QQuickToolTipAttached"))
            return child->property("text").toString();
    }
    return {};
}

QString namedPlace(const QQuickItem *item)
{
    for (; item != nullptr; item = item->parentItem()) {
        if (!item->objectName().isEmpty())
            return item->objectName();
    }
    return QStringLiteral("an unnamed item");
}

} // namespace

QStringList elidedLabels(QQuickItem *root)
{
    QStringList cut;
    if (root == nullptr || !root->isVisible())
        return cut;
    // Only a visible, truncated text of positive width counts.
    if (root->inherits("QQuickText") && root->property("truncated").toBool() && root->width() > 0) {
        const QString label = root->property("text").toString();
        QQuickItem *owner = root->parentItem();
        // Climbs to the nearest button, chip or delegate.
        while (owner != nullptr && !isButton(owner) && !isChip(owner) &&
               !owner->inherits("QQuickItemDelegate"))
            owner = owner->parentItem();
        // A label is reported only inside a button or chip, and not inside a button whose tooltip
        // repeats the full label. An elided "Archive all" in a button with that tooltip is
        // skipped; in a chip it reads "Archive all in" plus the nearest object name.
        const bool counts = owner != nullptr && !owner->inherits("QQuickItemDelegate") &&
                            !(isButton(owner) && toolTipText(owner) == label);
        if (counts)
            cut.append(label + QStringLiteral(" in ") + namedPlace(owner));
    }
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        cut += elidedLabels(child);
    return cut;
}

// Collects the texts of visible QQuickText items in pre-order, empty ones included.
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

QList<QQuickItem *> findAllVisibleStartingWith(QQuickItem *root, const QString &prefix)
{
    QList<QQuickItem *> found;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item == nullptr || !item->isVisible())
            return;
        if (item->objectName().startsWith(prefix))
            found.append(item);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            collect(child);
    };
    collect(root);
    // Orders the matches by their top in the scene, and the stable sort keeps tree order for equal
    // tops. An empty prefix matches every visible item.
    std::stable_sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return found;
}

QList<QQuickItem *> listRows(QQuickItem *listView)
{
    QList<QQuickItem *> rows;
    if (listView == nullptr)
        return rows;
    // count is the model's row count, but itemAtIndex() gives null for rows the view has not
    // created, so only created, visible rows are returned.
    const int count = listView->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, index));
        if (row != nullptr && row->isVisible())
            rows.append(row);
    }
    return rows;
}

QStringList unheardTexts(QQuickItem *root)
{
    const auto ignored = [](QQuickItem *item) {
        // Read through QML so the attached property resolves; an item where it is not valid is not
        // ignored.
        const QQmlProperty property(item, u"Accessible.ignored"_s, qmlContext(item));
        return property.isValid() && property.read().toBool();
    };
    const auto heard = [&](QQuickItem *text) {
        // Starts at the text itself and stops at root, so a name on an item above root does not
        // count.
        for (QQuickItem *item = text; item != nullptr; item = item->parentItem()) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            if (accessible != nullptr && (!accessible->text(QAccessible::Name).isEmpty() ||
                                          !accessible->text(QAccessible::Description).isEmpty()))
                return true;
            if (item == root)
                break;
        }
        return false;
    };
    QStringList unheard;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        // Buttons and ignored items are skipped together with all their children, so their texts
        // are never reported.
        if (item == nullptr || !item->isVisible() || item->inherits("QQuickAbstractButton") || ignored(item))
            return;
        const QString text = item->inherits("QQuickText") ? item->property("text").toString() : QString();
        // Blank texts are never reported.
        if (!text.trimmed().isEmpty() && !heard(item))
            unheard.append(text);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            walk(child);
    };
    walk(root);
    return unheard;
}

QString accessibleName(QQuickItem *item)
{
    // A null item, or one without an interface, gives an empty name here and NoRole below.
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

QAccessible::Role accessibleRole(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->role() : QAccessible::NoRole;
}

QList<QQuickItem *> findAllAccessible(QQuickItem *root, QAccessible::Role role)
{
    QList<QQuickItem *> found;
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item == nullptr || !item->isVisible())
            return;
        if (accessibleRole(item) == role)
            found.append(item);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            collect(child);
    };
    collect(root);
    return found;
}

QQuickItem *findAccessible(QQuickItem *root, QAccessible::Role role, const QString &name)
{
    // Returns the first match in pre-order among the visible items of that role; names must match
    // exactly.
    const QList<QQuickItem *> candidates = findAllAccessible(root, role);
    for (QQuickItem *item : candidates) {
        if (accessibleName(item) == name)
            return item;
    }
    return nullptr;
}

QQuickItem *findAccessible(QQuickItem *root, const QString &name)
{
    // Without a role, returns the first visible item in pre-order whose name matches.
    if (root == nullptr || !root->isVisible())
        return nullptr;
    if (accessibleName(root) == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findAccessible(child, name))
            return found;
    }
    return nullptr;
}

namespace {

// Whether [start, start + length) of the view's content lies inside it along one axis.
bool shownAlong(QQuickItem *view, qreal start, qreal length, bool vertical)
{
    // With contentY 100 and height 400, content from 100 to 500 is shown: an item at 150 with
    // height 50 is shown, one at 480 is not.
    const qreal shown = view->property(vertical ? "contentY" : "contentX").toReal();
    const qreal extent = vertical ? view->height() : view->width();
    return start >= shown && start + length <= shown + extent;
}

// Moves `view` along one axis until [start, start + length) of its content lies inside it, centred
// where it fits; the flickable's bounds are respected.
void scrollAxis(QQuickItem *view, qreal start, qreal length, bool vertical)
{
    if (shownAlong(view, start, length, vertical))
        return;
    const qreal origin = view->property(vertical ? "originY" : "originX").toReal();
    const qreal before = view->property(vertical ? "topMargin" : "leftMargin").toReal();
    const qreal after = view->property(vertical ? "bottomMargin" : "rightMargin").toReal();
    const qreal content = view->property(vertical ? "contentHeight" : "contentWidth").toReal();
    const qreal extent = vertical ? view->height() : view->width();
    // contentY may range from the origin minus the leading margin up to the last position that
    // still fills the view; highest never falls below lowest when the content is shorter than the
    // view.
    const qreal lowest = origin - before;
    const qreal highest = std::max(lowest, origin + content + after - extent);
    // Centres the span when it fits: extent 400, start 1000 and length 100 give 850. A span as
    // tall as the view or taller is placed at its start.
    const qreal wanted = length < extent ? start - (extent - length) / 2 : start;
    view->setProperty(vertical ? "contentY" : "contentX", std::clamp(wanted, lowest, highest));
}

// One notch of the mouse wheel over the view: a view that holds its place until the user scrolls (the
// reading pane keeps a new message's top) learns that the user did.
void wheelOnce(QQuickWindow *window, QQuickItem *view, bool down)
{
    const QPointF centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
    // An angle delta of 120 is one notch; a negative y scrolls the content down, toward a larger
    // contentY.
    QWheelEvent wheel(centre, window->mapToGlobal(centre), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &wheel);
}

} // namespace

void scrollIntoView(QQuickWindow *window, QQuickItem *target)
{
    QVERIFY(target);
    // Pending polish runs first, so positions are read after layout.
    QVERIFY(QQuickTest::qWaitForPolish(window));
    // A view may still move on its own once (a header that grows); a few rounds settle it.
    for (int round = 0; round < 5; ++round) {
        bool moved = false;
        // Every flickable ancestor is adjusted, innermost first, so that nested views each show
        // the target.
        for (QQuickItem *view = target->parentItem(); view != nullptr; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable"))
                continue;
            // The target's place in the flickable's content.
            const QPointF inView = target->mapToItem(view, QPointF());
            const qreal top = inView.y() + view->property("contentY").toReal();
            const qreal left = inView.x() + view->property("contentX").toReal();
            if (!shownAlong(view, top, target->height(), true)) {
                // Scrolls toward the target: down when its top lies below the current contentY.
                wheelOnce(window, view, top > view->property("contentY").toReal());
                // contentY keeps changing while the wheel's movement runs, so this waits for it to
                // end before measuring.
                QTRY_VERIFY(!view->property("moving").toBool());
                // Then exactly there: the target's place again, after the wheel moved the view.
                scrollAxis(view, target->mapToItem(view, QPointF()).y() + view->property("contentY").toReal(),
                           target->height(), true);
                moved = true;
            }
            if (!shownAlong(view, left, target->width(), false)) {
                scrollAxis(view, left, target->width(), false);
                moved = true;
            }
        }
        // A round without movement means every view shows the target; five rounds that all move
        // fail the test.
        if (!moved)
            return;
        QVERIFY(QQuickTest::qWaitForPolish(window));
        // Lets the changes take effect before the next round measures again.
        QCoreApplication::processEvents();
    }
    QFAIL("the item did not stay in view");
}

void scrollAndClick(QQuickWindow *window, QQuickItem *target)
{
    scrollIntoView(window, target);
    // A failed QVERIFY inside scrollIntoView() returns only from that function, so the failure is
    // checked here.
    if (QTest::currentTestFailed())
        return;
    click(window, target);
}

void click(QQuickWindow *window, QQuickItem *target)
{
    QVERIFY(target);
    QVERIFY(target->isVisible());
    // An item that just appeared gets its place in the layout at the next polish; clicking before
    // that would hit whatever stood there. A view may replace the item meanwhile.
    const QPointer<QQuickItem> guard(target);
    QVERIFY(QQuickTest::qWaitForPolish(window));
    // The guard turns null if the item was deleted while the polish ran.
    QVERIFY2(guard, "the item went away before it could be clicked");
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    // toPoint() rounds the centre to whole pixels.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void typeInto(QQuickWindow *window, QQuickItem *field, const QString &text)
{
    QVERIFY(field);
    click(window, field);
    // Keys go to whatever holds focus, so typing waits until the field has it.
    QTRY_VERIFY(field->hasActiveFocus());
    for (const QChar character : text) {
        // ASCII characters map to key codes through upper case, so 'a' gives Qt::Key_A; other
        // characters send Key_unknown with the character as the text.
        const Qt::Key key =
            character.unicode() < 0x80 ? Qt::Key(character.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window, key, QString(character), Qt::NoModifier);
    }
    // The field must end up holding exactly `text`, so a field that already held text fails here.
    QCOMPARE(field->property("text").toString(), text);
}

} // namespace QuickItems
