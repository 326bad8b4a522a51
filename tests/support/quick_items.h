#pragma once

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
QList<QQuickItem *> findAllVisible(QQuickItem *root, const QString &objectName);
// Visible or not: the first item that `matches`.
QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches);
// The visible texts under `root`, in tree order.
QStringList visibleTexts(QQuickItem *root);

// A left click at the item's centre, once the layout has placed it. Records a test failure otherwise.
void click(QQuickWindow *window, QQuickItem *target);
// Clicks the field and types `text` key by key, as a keyboard would; then checks the field's text.
void typeInto(QQuickWindow *window, QQuickItem *field, const QString &text);

} // namespace QuickItems
