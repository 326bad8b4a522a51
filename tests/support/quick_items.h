#pragma once

#include <QAccessible>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <functional>

// Finding and driving items of a loaded view the way a user would. Searches go through the visual tree
// (routed screens and popups are not QObject children of the window); only items on screen count.
namespace QuickItems {

QQuickItem *findVisible(QQuickItem *root, const QString &objectName);
// The window's topmost item: above its content item, with the overlay where popups are shown.
QQuickItem *topItem(QQuickWindow *window);
// The popup (dialog, menu) named `objectName` while it is shown, or null. A popup is no item: its items
// are found in the overlay under topItem().
QObject *findShownPopup(QQuickWindow *window, const QString &objectName);
QList<QQuickItem *> findAllVisible(QQuickItem *root, const QString &objectName);
// Visible or not: the first item that `matches`.
QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches);
// The first item under `root` that the software renderer draws wrongly, with the objectName of its
// nearest named ancestor: a shader effect (not drawn at all) or the style's ripple (drawn at the
// window's corner). Empty when there is none.
QString misdrawnBySoftware(QQuickItem *root);
// The labels of buttons, menu entries and chips under `root` that are cut with an ellipsis, each as
// "<whole label> in <objectName of its nearest named ancestor>". A label cut on purpose counts only when
// its button does not show the whole label in its tooltip. List rows (item delegates) cut their texts by
// design and are left out.
QStringList elidedLabels(QQuickItem *root);
// The visible texts under `root`, in tree order.
QStringList visibleTexts(QQuickItem *root);
// The visible items whose objectName starts with `prefix`, from top to bottom of the scene.
QList<QQuickItem *> findAllVisibleStartingWith(QQuickItem *root, const QString &prefix);
// The rows a ListView has built, in its order. Rows still being built for its cache (they stand at the
// top until placed) are left out: the view lists a row once it is complete.
QList<QQuickItem *> listRows(QQuickItem *listView);

// What a screen reader announces for the item: its accessible name and role, as the view declares them
// (the offscreen platform has no accessibility bridge, so a control's own fallbacks, such as a button's
// text, stay empty).
QString accessibleName(QQuickItem *item);
// The texts shown below `root` that no screen reader hears: a visible Text is heard when it, or an item
// around it, has an accessible interface with a name or a description. Texts inside buttons (named by the
// button) and inside items marked Accessible.ignored (icons) are left out.
QStringList unheardTexts(QQuickItem *root);
QAccessible::Role accessibleRole(QQuickItem *item);
// The first visible item under `root` that a screen reader announces as `name` in `role`, or null.
QQuickItem *findAccessible(QQuickItem *root, QAccessible::Role role, const QString &name);
// The same in any role: for controls whose role the toolkit decides (a sidebar entry built on a list
// delegate is announced as a list item whatever the view declares).
QQuickItem *findAccessible(QQuickItem *root, const QString &name);
QList<QQuickItem *> findAllAccessible(QQuickItem *root, QAccessible::Role role);

// Scrolls every flickable around the item until the item lies inside it, as a user scrolls to reach
// it; returns once the view has placed it.
void scrollIntoView(QQuickWindow *window, QQuickItem *target);

// A left click at the item's centre, once the layout has placed it. Records a test failure otherwise.
void click(QQuickWindow *window, QQuickItem *target);
// Scrolls the item into view and clicks it.
void scrollAndClick(QQuickWindow *window, QQuickItem *target);
// Clicks the field and types `text` key by key, as a keyboard would; then checks the field's text.
void typeInto(QQuickWindow *window, QQuickItem *field, const QString &text);

} // namespace QuickItems
