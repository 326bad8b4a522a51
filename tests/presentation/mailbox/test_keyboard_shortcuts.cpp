// The mailbox's keys: which key belongs to which action on a platform, which keys may fire while a text
// field has the focus, where a list key moves, and the help's texts in both languages.
#include "keyboard_shortcuts.h"
#include "language_switcher.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using Action = ShortcutUi::Action;
using Bindings = QHash<int, QStringList>;

namespace {

// Drives KeyboardShortcuts with fake platforms: platform() turns a table of standard-key bindings
// into the StandardBindings callback that table() consults, and keysOf() pulls one action's keys
// out of the resulting entries. The tests check how the mailbox's own keys and a platform's
// standard keys merge without any key serving two actions. They also check which keys may fire
// while a text field has focus, the row arithmetic behind list keys, and that help texts follow
// LanguageSwitcher. The language test changes the application language and sets it back to English
// before it ends.
QList<QKeySequence> keys(const QStringList &texts)
{
    QList<QKeySequence> sequences;
    // PortableText parses the English key names used in these tables the same way regardless of
    // the system locale.
    for (const QString &text : texts)
        sequences.append(QKeySequence(text, QKeySequence::PortableText));
    return sequences;
}

// A platform whose standard keys are bound as `bindings` says; unlisted keys have no binding.
KeyboardShortcuts::StandardBindings platform(const Bindings &bindings)
{
    // The lambda captures its own copy of the bindings, so it stays valid after the caller's hash
    // goes out of scope. QHash::value gives an empty list for an unlisted standard key, and keys()
    // turns that into no sequences.
    return [bindings](QKeySequence::StandardKey key) { return keys(bindings.value(int(key))); };
}

// An action without an entry and an action whose entry has no keys both come back as an empty
// list.
QList<QKeySequence> keysOf(const QList<KeyboardShortcuts::Entry> &table, Action action)
{
    for (const KeyboardShortcuts::Entry &entry : table) {
        if (entry.action == action)
            return entry.sequences;
    }
    return {};
}

} // namespace

class TestKeyboardShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysPerPlatform_data();
    void keysPerPlatform();
    void everyKeyBelongsToOneAction();
    void theAppsOwnPlatformHasEveryAction();
    void worksWhileTyping_data();
    void worksWhileTyping();
    void listKeysMove_data();
    void listKeysMove();
    void helpTextsFollowTheLanguage();
};

void TestKeyboardShortcuts::keysPerPlatform_data()
{
    QTest::addColumn<Bindings>("standard");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("expected");

    // Each standard key the mailbox uses is bound to a single key here, so the rows below show
    // which keys come from the platform and which the mailbox adds.
    const Bindings windows{{QKeySequence::New, {u"Ctrl+N"_s}},
                           {QKeySequence::Find, {u"Ctrl+F"_s}},
                           {QKeySequence::Refresh, {u"F5"_s}},
                           {QKeySequence::Delete, {u"Del"_s}},
                           {QKeySequence::HelpContents, {u"F1"_s}}};
    // Some desktops bind Refresh to Ctrl+R as well, and Delete to a second key.
    const Bindings gnome{{QKeySequence::New, {u"Ctrl+N"_s}},
                         {QKeySequence::Find, {u"Ctrl+F"_s}},
                         {QKeySequence::Refresh, {u"Ctrl+R"_s, u"F5"_s}},
                         {QKeySequence::Delete, {u"Del"_s, u"Ctrl+D"_s}},
                         {QKeySequence::HelpContents, {u"F1"_s}}};
    // A platform that binds a standard key the mailbox uses for itself.
    const Bindings clashing{{QKeySequence::New, {u"Ctrl+N"_s, u"Ctrl+L"_s}},
                            {QKeySequence::Find, {u"Ctrl+F"_s, u"Ctrl+N"_s}}};

    QTest::newRow("compose") << windows << Action::Compose << QStringList{u"Ctrl+N"_s};
    QTest::newRow("search") << windows << Action::Search << QStringList{u"Ctrl+F"_s};
    // Refresh gets F5 from the platform, and the expected list holds F5 exactly once.
    QTest::newRow("refresh, F5 once") << windows << Action::Refresh << QStringList{u"F5"_s};
    // Help takes the platform's F1 and also Ctrl+/, which no binding here supplies. The order
    // matters because the lists are compared element by element.
    QTest::newRow("help, own keys first") << windows << Action::Help << QStringList{u"F1"_s, u"Ctrl+/"_s};
    // Reply, reply all, forward, open-in-window and back all get keys even though the windows
    // table binds none of them.
    QTest::newRow("reply") << windows << Action::Reply << QStringList{u"Ctrl+R"_s};
    QTest::newRow("reply all") << windows << Action::ReplyAll << QStringList{u"Ctrl+Shift+R"_s};
    QTest::newRow("forward") << windows << Action::Forward << QStringList{u"Ctrl+L"_s};
    QTest::newRow("open in a window")
        << windows << Action::OpenInWindow << QStringList{u"Shift+Return"_s, u"Shift+Enter"_s};
    QTest::newRow("back") << windows << Action::Back << QStringList{u"Esc"_s};
    // Ctrl+R is bound to Refresh by this desktop and to Reply by the mailbox. Reply keeps it, and
    // Refresh is left with F5.
    QTest::newRow("gnome: reply keeps Ctrl+R") << gnome << Action::Reply << QStringList{u"Ctrl+R"_s};
    QTest::newRow("gnome: refresh loses Ctrl+R") << gnome << Action::Refresh << QStringList{u"F5"_s};
    QTest::newRow("gnome: both delete keys") << gnome << Action::Delete << QStringList{u"Del"_s, u"Ctrl+D"_s};
    // The platform's second New key, Ctrl+L, is Forward's key, so Compose drops it and keeps only
    // Ctrl+N.
    QTest::newRow("own key beats a standard one") << clashing << Action::Compose << QStringList{u"Ctrl+N"_s};
    // Find's second key, Ctrl+N, already belongs to Compose, which comes earlier, so Search keeps
    // only Ctrl+F.
    QTest::newRow("earlier action keeps a shared key")
        << clashing << Action::Search << QStringList{u"Ctrl+F"_s};
    // Compose has no key of its own, so without a platform binding it has no key at all.
    QTest::newRow("no binding at all") << Bindings() << Action::Compose << QStringList();
}

void TestKeyboardShortcuts::keysPerPlatform()
{
    QFETCH(Bindings, standard);
    QFETCH(Action, action);
    QFETCH(QStringList, expected);
    QCOMPARE(keysOf(KeyboardShortcuts::table(platform(standard)), action), keys(expected));
}

void TestKeyboardShortcuts::everyKeyBelongsToOneAction()
{
    // Every standard key here also carries a key that another action uses, including navigation
    // keys such as Up and Home, and Del appears under two standard keys.
    const Bindings crowded{{QKeySequence::New, {u"Ctrl+N"_s, u"F5"_s, u"Esc"_s}},
                           {QKeySequence::Find, {u"Ctrl+F"_s, u"Ctrl+N"_s, u"Up"_s}},
                           {QKeySequence::Refresh, {u"Ctrl+R"_s, u"F5"_s, u"Ctrl+F"_s}},
                           {QKeySequence::Delete, {u"Del"_s, u"Ctrl+L"_s, u"Home"_s}},
                           {QKeySequence::HelpContents, {u"F1"_s, u"Del"_s}}};
    const QList<KeyboardShortcuts::Entry> table = KeyboardShortcuts::table(platform(crowded));
    // There is one entry per action, and none goes missing even after conflicts strip keys away.
    QCOMPARE(table.size(), KeyboardShortcuts::allActions().size());
    QList<QKeySequence> seen;
    for (qsizetype row = 0; row < table.size(); ++row) {
        // In the help's order, which is also the order of the values QML passes.
        QCOMPARE(int(table.at(row).action), int(row));
        for (const QKeySequence &sequence : table.at(row).sequences) {
            // A sequence already seen in an earlier row, or earlier in the same row, fails the
            // test with that key's text as the message.
            QVERIFY2(!seen.contains(sequence), qPrintable(sequence.toString()));
            seen.append(sequence);
        }
    }
}

void TestKeyboardShortcuts::theAppsOwnPlatformHasEveryAction()
{
    // The offscreen platform of the tests, with Qt's own bindings.
    for (const KeyboardShortcuts::Entry &entry : KeyboardShortcuts::table())
        QVERIFY2(!entry.sequences.isEmpty(), QMetaEnum::fromType<Action>().valueToKey(int(entry.action)));
    // The boolean selects one group of an action's keys: Help's F1 and Ctrl+/ come with true and
    // nothing with false, while Next's Down comes with false and nothing with true.
    QVERIFY(KeyboardShortcuts::sequences(Action::Help, true).contains(QKeySequence(Qt::Key_F1)));
    QVERIFY(KeyboardShortcuts::sequences(Action::Help, true).contains(keys({u"Ctrl+/"_s}).constFirst()));
    QCOMPARE(KeyboardShortcuts::sequences(Action::Help, false), QList<QKeySequence>());
    QCOMPARE(KeyboardShortcuts::sequences(Action::Next, false), keys({u"Down"_s}));
    QCOMPARE(KeyboardShortcuts::sequences(Action::Next, true), QList<QKeySequence>());
}

// Ctrl, Alt or Meta let a key work while typing, but Shift alone does not, as Shift+Del and
// Shift+R show. Plain editing keys, navigation keys, letters and an empty sequence never work.
void TestKeyboardShortcuts::worksWhileTyping_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("works");
    QTest::newRow("Ctrl+R") << u"Ctrl+R"_s << true;
    QTest::newRow("Ctrl+Shift+R") << u"Ctrl+Shift+R"_s << true;
    QTest::newRow("Alt+Up") << u"Alt+Up"_s << true;
    QTest::newRow("Meta+D") << u"Meta+D"_s << true;
    QTest::newRow("Shift+Del types") << u"Shift+Del"_s << false;
    QTest::newRow("Del") << u"Del"_s << false;
    QTest::newRow("Up") << u"Up"_s << false;
    QTest::newRow("Home") << u"Home"_s << false;
    QTest::newRow("a letter") << u"R"_s << false;
    QTest::newRow("Shift+a letter") << u"Shift+R"_s << false;
    QTest::newRow("nothing") << QString() << false;
    // Keys that never type or edit.
    QTest::newRow("Esc") << u"Esc"_s << true;
    QTest::newRow("F1") << u"F1"_s << true;
    QTest::newRow("F5") << u"F5"_s << true;
    QTest::newRow("Shift+F1") << u"Shift+F1"_s << true;
    // F35 checks that function keys beyond the ones the mailbox binds also count, with or without
    // Shift.
    QTest::newRow("F35") << u"F35"_s << true;
}

void TestKeyboardShortcuts::worksWhileTyping()
{
    QFETCH(QString, key);
    QFETCH(bool, works);
    // An empty string parses to an empty sequence, which the "nothing" row expects to be rejected.
    QCOMPARE(KeyboardShortcuts::worksWhileTyping(QKeySequence(key, QKeySequence::PortableText)), works);
}

void TestKeyboardShortcuts::listKeysMove_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("target");
    // From row 3 of 20, PageDown lands on 13, so a page here is ten rows. Every move clamps to
    // 0..count-1, so PageDown from 15 stops at 19 and PageUp from 7 stops at 0.
    QTest::newRow("down") << Action::Next << 3 << 20 << 4;
    QTest::newRow("up") << Action::Previous << 3 << 20 << 2;
    QTest::newRow("up at the top stays") << Action::Previous << 0 << 20 << 0;
    QTest::newRow("down at the bottom stays") << Action::Next << 19 << 20 << 19;
    QTest::newRow("page down") << Action::PageDown << 3 << 20 << 13;
    QTest::newRow("page down stops at the end") << Action::PageDown << 15 << 20 << 19;
    QTest::newRow("page up stops at the top") << Action::PageUp << 7 << 20 << 0;
    QTest::newRow("home") << Action::First << 12 << 20 << 0;
    QTest::newRow("end") << Action::Last << 2 << 20 << 19;
    // With no current row (-1), Next and First start at the top, while Previous and Last start at
    // the bottom.
    QTest::newRow("down with none selected") << Action::Next << -1 << 20 << 0;
    QTest::newRow("up with none selected") << Action::Previous << -1 << 20 << 19;
    QTest::newRow("home with none selected") << Action::First << -1 << 20 << 0;
    QTest::newRow("end with none selected") << Action::Last << -1 << 20 << 19;
    // An empty list and an action that is not a list key both give -1, meaning there is no row to
    // move to.
    QTest::newRow("empty list") << Action::Next << -1 << 0 << -1;
    QTest::newRow("end of an empty list") << Action::Last << -1 << 0 << -1;
    QTest::newRow("not a list key") << Action::Reply << 3 << 20 << -1;
}

void TestKeyboardShortcuts::listKeysMove()
{
    QFETCH(Action, action);
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(int, target);
    QCOMPARE(KeyboardShortcuts::targetRow(action, current, count), target);
}

void TestKeyboardShortcuts::helpTextsFollowTheLanguage()
{
    LanguageSwitcher switcher;
    // A failed language switch fails the test here, before any text is compared.
    QVERIFY(switcher.apply(QLocale(QLocale::English)));
    QCOMPARE(KeyboardShortcuts::description(Action::ReplyAll), u"Reply all"_s);
    // keysText joins the sequences with " / " in the given order.
    QCOMPARE(KeyboardShortcuts::keysText(keys({u"F1"_s, u"Ctrl+/"_s})), u"F1 / Ctrl+/"_s);
    QVERIFY(switcher.apply(QLocale(QLocale::Chinese)));
    QCOMPARE(KeyboardShortcuts::description(Action::ReplyAll), u"回复全部"_s);
    QCOMPARE(KeyboardShortcuts::description(Action::Help), u"显示此帮助"_s);
    // Every action, not only the two checked by name, must have a non-empty description containing
    // at least one Han character. An untranslated English text fails with that text printed.
    for (const Action action : KeyboardShortcuts::allActions()) {
        const QString text = KeyboardShortcuts::description(action);
        QVERIFY(!text.isEmpty());
        QVERIFY2(text.contains(QRegularExpression(u"\\p{Han}"_s)), qPrintable(text));
    }
    // Switching back to English keeps the Chinese texts from outliving this test.
    QVERIFY(switcher.apply(QLocale(QLocale::English)));
}

QTEST_MAIN(TestKeyboardShortcuts)
#include "test_keyboard_shortcuts.moc"
