#pragma once

#include <QCoreApplication>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace ShortcutUi {
Q_NAMESPACE
QML_NAMED_ELEMENT(ShortcutAction)

// The mailbox's keyboard actions, in the order the help lists them.
enum class Action
{
    Compose,
    Search,
    Refresh,
    Delete,
    Reply,
    ReplyAll,
    Forward,
    OpenInWindow,
    Previous,
    Next,
    PageUp,
    PageDown,
    First,
    Last,
    Back,
    Help
};
Q_ENUM_NS(Action)

} // namespace ShortcutUi

// The mailbox's keys, shared by the Shortcut items and the help overlay. Where the platform has a
// standard key for an action, its bindings are used; the mailbox's own keys come first. A key belongs to
// one action only: an own key (Ctrl+R to reply) is taken from any standard binding that also has it
// (Refresh is Ctrl+R on some desktops), and of two standard bindings the earlier action keeps it.
class KeyboardShortcuts
{
    Q_DECLARE_TR_FUNCTIONS(KeyboardShortcuts)

public:
    using Action = ShortcutUi::Action;
    // The platform's bindings of a standard key; QKeySequence::keyBindings in the app.
    using StandardBindings = std::function<QList<QKeySequence>(QKeySequence::StandardKey)>;

    struct Entry
    {
        Action action;
        QList<QKeySequence> sequences;
    };

    static QList<Action> allActions();
    // Every action with its keys, in the help's order.
    static QList<Entry> table(const StandardBindings &standard = &QKeySequence::keyBindings);
    // One action's keys from table(): those that work while typing, or the others.
    static QList<QKeySequence> sequences(Action action, bool whileTyping,
                                         const StandardBindings &standard = &QKeySequence::keyBindings);

    // Whether a key may fire while an editable text field has the focus: it carries Ctrl, Alt or Meta
    // (Command on macOS) on its first key (Shift alone types text, so it does not count), or it is a key
    // that never types or edits (F1 to F35, Escape). The others belong to the field while it has the focus.
    static bool worksWhileTyping(const QKeySequence &sequence);
    // The keys as the platform writes them, joined by " / ".
    static QString keysText(const QList<QKeySequence> &sequences);
    // What the action does, in the language installed now.
    static QString description(Action action);

    // The row a list key moves to from `current` (-1: none selected) in a list of `count` rows: Up and
    // Down one row, PgUp and PgDown ten, Home and End to the ends, always within the list. With none
    // selected a step down starts at the first row and a step up at the last. -1 for an empty list or
    // an action that does not move.
    static int targetRow(Action action, int current, int count);
};
