#include "keyboard_shortcuts.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Action = ShortcutUi::Action;

struct Binding
{
    Action action;
    // The mailbox's own keys, in portable text.
    QStringList own;
    std::optional<QKeySequence::StandardKey> standard;
};

const QList<Binding> &bindings()
{
    static const QList<Binding> all{
        {Action::Compose, {}, QKeySequence::New},
        {Action::Search, {}, QKeySequence::Find},
        {Action::Refresh, {u"F5"_s}, QKeySequence::Refresh},
        {Action::Delete, {}, QKeySequence::Delete},
        {Action::Reply, {u"Ctrl+R"_s}, std::nullopt},
        {Action::ReplyAll, {u"Ctrl+Shift+R"_s}, std::nullopt},
        {Action::Forward, {u"Ctrl+L"_s}, std::nullopt},
        {Action::Previous, {u"Up"_s}, std::nullopt},
        {Action::Next, {u"Down"_s}, std::nullopt},
        {Action::PageUp, {u"PgUp"_s}, std::nullopt},
        {Action::PageDown, {u"PgDown"_s}, std::nullopt},
        {Action::First, {u"Home"_s}, std::nullopt},
        {Action::Last, {u"End"_s}, std::nullopt},
        {Action::Back, {u"Esc"_s}, std::nullopt},
        {Action::Help, {u"F1"_s, u"Ctrl+/"_s}, QKeySequence::HelpContents},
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
    QList<QKeySequence> taken;
    for (const Binding &binding : bindings()) {
        for (const QString &key : binding.own)
            taken.append(QKeySequence(key, QKeySequence::PortableText));
    }
    QList<Entry> entries;
    for (const Binding &binding : bindings()) {
        Entry entry{binding.action, {}};
        for (const QString &key : binding.own)
            entry.sequences.append(QKeySequence(key, QKeySequence::PortableText));
        if (binding.standard) {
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

QList<QKeySequence> KeyboardShortcuts::sequences(Action action, bool withModifier,
                                                 const StandardBindings &standard)
{
    QList<QKeySequence> chosen;
    for (const Entry &entry : table(standard)) {
        if (entry.action != action)
            continue;
        for (const QKeySequence &sequence : entry.sequences) {
            if (carriesModifier(sequence) == withModifier)
                chosen.append(sequence);
        }
    }
    return chosen;
}

bool KeyboardShortcuts::carriesModifier(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return false;
    constexpr Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return (sequence[0].keyboardModifiers() & commands) != 0;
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
        return count > 0 ? 0 : -1;
    case Action::Last:
        return count - 1;
    default:
        return -1;
    }
    if (count <= 0)
        return -1;
    if (current < 0 || current >= count)
        return step > 0 ? 0 : count - 1;
    return std::clamp(current + step, 0, count - 1);
}
