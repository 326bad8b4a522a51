/*
 * Holds one static table of actions, each with its own keys and an optional platform standard key.
 * table() merges the platform's bindings into that table and drops keys that are already taken.
 * sequences() then splits one action's keys by whether they may fire inside a text field. keysText
 * and description give the help overlay its texts, and targetRow turns the list keys into row
 * numbers.
 */
#include "keyboard_shortcuts.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Action = ShortcutUi::Action;

struct Binding
{
    Action action;
    // The mailbox's own keys. Key values, not text: the table is built for every shortcut item, and
    // parsing the text each time was a noticeable part of the mailbox's start-up.
    QList<QKeySequence> own;
    // The standard key whose platform bindings table() appends after `own`; nullopt for actions
    // that have only their own keys.
    std::optional<QKeySequence::StandardKey> standard;
};

const QList<Binding> &bindings()
{
    // Built once, on the first call; its rows follow the Action enum's order, which is also the
    // order allActions() returns and the help lists.
    static const QList<Binding> all{
        {Action::Compose, {}, QKeySequence::New},
        {Action::Search, {}, QKeySequence::Find},
        {Action::Refresh, {QKeySequence(Qt::Key_F5)}, QKeySequence::Refresh},
        {Action::Delete, {}, QKeySequence::Delete},
        {Action::Reply, {QKeySequence(Qt::CTRL | Qt::Key_R)}, std::nullopt},
        {Action::ReplyAll, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)}, std::nullopt},
        {Action::Forward, {QKeySequence(Qt::CTRL | Qt::Key_L)}, std::nullopt},
        {Action::OpenInWindow,
         {QKeySequence(Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::SHIFT | Qt::Key_Enter)},
         std::nullopt},
        {Action::Previous, {QKeySequence(Qt::Key_Up)}, std::nullopt},
        {Action::Next, {QKeySequence(Qt::Key_Down)}, std::nullopt},
        {Action::PageUp, {QKeySequence(Qt::Key_PageUp)}, std::nullopt},
        {Action::PageDown, {QKeySequence(Qt::Key_PageDown)}, std::nullopt},
        {Action::First, {QKeySequence(Qt::Key_Home)}, std::nullopt},
        {Action::Last, {QKeySequence(Qt::Key_End)}, std::nullopt},
        {Action::Back, {QKeySequence(Qt::Key_Escape)}, std::nullopt},
        {Action::Help,
         {QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_Slash)},
         QKeySequence::HelpContents},
    };
    return all;
}

} // namespace

QList<KeyboardShortcuts::Action> KeyboardShortcuts::allActions()
{
    QList<Action> actions;
    for (const Binding &binding : bindings())
        actions.append(binding.action);
    return actions;
}

QList<KeyboardShortcuts::Entry> KeyboardShortcuts::table(const StandardBindings &standard)
{
    // Every own key is reserved before any standard binding is read, so no standard binding can
    // take a key another action owns, wherever that action sits in the table.
    QList<QKeySequence> taken;
    for (const Binding &binding : bindings())
        taken.append(binding.own);
    QList<Entry> entries;
    for (const Binding &binding : bindings()) {
        Entry entry{binding.action, binding.own};
        if (binding.standard) {
            // Empty sequences, repeats within this entry and reserved keys are skipped. Each key
            // added here is reserved, so a later action whose standard binding has the same key
            // loses it.
            for (const QKeySequence &sequence : standard(*binding.standard)) {
                if (sequence.isEmpty() || entry.sequences.contains(sequence) || taken.contains(sequence))
                    continue;
                entry.sequences.append(sequence);
                taken.append(sequence);
            }
        }
        entries.append(entry);
    }
    return entries;
}

QList<QKeySequence> KeyboardShortcuts::sequences(Action action, bool whileTyping,
                                                 const StandardBindings &standard)
{
    QList<QKeySequence> chosen;
    // The whole table is rebuilt from `standard` on each call, and only the matching entry is
    // kept.
    for (const Entry &entry : table(standard)) {
        if (entry.action != action)
            continue;
        for (const QKeySequence &sequence : entry.sequences) {
            if (worksWhileTyping(sequence) == whileTyping)
                chosen.append(sequence);
        }
    }
    return chosen;
}

bool KeyboardShortcuts::worksWhileTyping(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return false;
    // Only the first key of a multi-key sequence decides.
    const QKeyCombination first = sequence[0];
    constexpr Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if ((first.keyboardModifiers() & commands) != 0)
        return true;
    const Qt::Key key = first.key();
    // Example: Shift+Return carries only Shift and Return is not a key from this list, so it
    // returns false, and OpenInWindow fires only while no text field has the focus.
    return key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F35);
}

QString KeyboardShortcuts::keysText(const QList<QKeySequence> &sequences)
{
    QStringList texts;
    for (const QKeySequence &sequence : sequences)
        texts.append(sequence.toString(QKeySequence::NativeText));
    return texts.join(u" / "_s);
}

QString KeyboardShortcuts::description(Action action)
{
    switch (action) {
    case Action::Compose:
        return tr("Compose");
    case Action::Search:
        return tr("Search the mailbox");
    case Action::Refresh:
        return tr("Reload the folder");
    case Action::Delete:
        return tr("Delete the selected message");
    case Action::Reply:
        return tr("Reply");
    case Action::ReplyAll:
        return tr("Reply all");
    case Action::Forward:
        return tr("Forward");
    case Action::OpenInWindow:
        return tr("Open the message in a new window");
    case Action::Previous:
        return tr("Previous message");
    case Action::Next:
        return tr("Next message");
    case Action::PageUp:
        return tr("Ten messages up");
    case Action::PageDown:
        return tr("Ten messages down");
    case Action::First:
        return tr("First message");
    case Action::Last:
        return tr("Last message");
    case Action::Back:
        return tr("Close a dialog, leave the message on a phone");
    case Action::Help:
        return tr("Show this help");
    }
    // Reached only for a value outside the enum, which gets an empty text.
    return {};
}

int KeyboardShortcuts::targetRow(Action action, int current, int count)
{
    constexpr int page = 10;
    int step = 0;
    switch (action) {
    case Action::Previous:
        step = -1;
        break;
    case Action::Next:
        step = 1;
        break;
    case Action::PageUp:
        step = -page;
        break;
    case Action::PageDown:
        step = page;
        break;
    case Action::First:
        // First and Last return before the empty-list check: with count 0, Last gives 0 - 1 = -1
        // and First gives -1 explicitly.
        return count > 0 ? 0 : -1;
    case Action::Last:
        return count - 1;
    // Every action that is not a list move (Compose, Reply, Help and the others) gives -1.
    default:
        return -1;
    }
    if (count <= 0)
        return -1;
    // With no valid selection, a step down starts at row 0 and a step up at the last row; PageUp
    // with current -1 and count 25 gives 24.
    if (current < 0 || current >= count)
        return step > 0 ? 0 : count - 1;
    // A step past an end stops at that end: PageDown from row 95 of 100 gives 99, not 105.
    return std::clamp(current + step, 0, count - 1);
}
