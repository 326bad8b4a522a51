/*
 * Filters shortcut-override events so that a focused read-only Qt Quick text edit keeps only copy
 * and select-all, and lets every other key reach the window's shortcuts.
 */
#include "read_only_text_shortcuts.h"

#include <QKeyEvent>
#include <QKeySequence>

bool ReadOnlyTextShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->inherits("QQuickTextEdit") ||
        !watched->property("readOnly").toBool())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll))
        return false;
    // Not the text's: the shortcut map may have it.
    event->ignore();
    return true;
}
