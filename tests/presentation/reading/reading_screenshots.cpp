// Pictures of the reading pane for a person to look at: a phishing message, a gold-verified message and
// a newsletter with blocked pictures, in the full and compact forms at desktop, tablet and phone widths,
// in both languages and both themes, the link dialog for a punycode host, and the phishing message in a
// window of its own at desktop and phone widths. Not a test.
//     reading_screenshots <output folder>

#include "detail_view_fixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;
using namespace DetailViewFixture;

namespace {

// One pane form to photograph: the file-name part, whether the compact layout is used, and the
// window width.
struct Form
{
    const char *name;
    bool compact;
    int width;
};

// A fixed 600 ms wait so animations and layout can settle before a grab; no signal is awaited.
void settle()
{
    QTest::qWait(600);
}

// Grabs the current frame and writes it, with the format taken from the extension. It prints the
// result and path for each file and returns success, so main can go on after a failure and still
// exit with an error.
bool save(QQuickWindow *window, const QString &path)
{
    const QImage image = window->grabWindow();
    const bool saved = image.save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlBootstrap::applyApplicationLook();
    // The output folder is the first argument, otherwise a folder relative to the working
    // directory. mkpath creates any missing parents.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"reading-screenshots"_s;
    QDir().mkpath(folder);
    const QList<std::pair<QString, MailMessage>> messages{{u"phishing"_s, phishingMessage()},
                                                          {u"gold"_s, goldMessage()},
                                                          {u"newsletter"_s, newsletterMessage()}};
    // Tablet and phone use the compact layout; only desktop uses the full one.
    const Form forms[] = {{"desktop", false, 820}, {"tablet", true, 700}, {"phone", true, 400}};
    bool ok = true;
    for (const QString &locale : {u"en"_s, u"zh_CN"_s}) {
        for (const bool dark : {false, true}) {
            for (const auto &[name, message] : messages) {
                for (const Form &form : forms) {
                    // A new fixture for each picture, so each shot starts from a freshly signed-in
                    // controller with only the chosen locale and theme.
                    DetailFixture f;
                    f.controller().setLocale(QLocale(locale));
                    f.controller().setThemePreference(dark ? AppThemePreference::dark
                                                           : AppThemePreference::light);
                    f.open(message);
                    f.load(form.compact, form.width, 2000);
                    settle();
                    // Names look like folder/phishing-desktop-en-dark, and the link-dialog shot
                    // adds its own suffix.
                    const QString base = u"%1/%2-%3-%4-%5"_s.arg(folder, name, QString::fromLatin1(form.name),
                                                                 locale, dark ? u"dark"_s : u"light"_s);
                    // The save is called before `&& ok`, so an earlier failure does not skip this
                    // save.
                    ok = save(f.window, base + u".png"_s) && ok;
                    // Only the phishing message at desktop width also gets a shot of the link
                    // dialog, opened by clicking its external link.
                    if (name == u"phishing" && form.width == 820) {
                        QuickItems::click(f.window,
                                          f.item(u"external-link-https://xn--pple-43d.com/login"_s));
                        settle();
                        ok = save(f.window, base + u"-link-dialog.png"_s) && ok;
                    }
                }
            }
        }
    }
    // The message window: the same message over a document of its own.
    for (const QString &locale : {u"en"_s, u"zh_CN"_s}) {
        for (const bool dark : {false, true}) {
            for (const int width : {1200, 400}) {
                DetailFixture f;
                f.controller().setLocale(QLocale(locale));
                f.controller().setThemePreference(dark ? AppThemePreference::dark
                                                       : AppThemePreference::light);
                // Both messages are in the list, and reputation requests are answered empty at
                // once. The detail request is then the only call the picture depends on.
                f.signIn({goldMessage(), phishingMessage()});
                f.gateway.answerAlways(u"senderReputation"_s, SenderReputation());
                f.gateway.answerAlways(u"domainReputation"_s, DomainReputation());
                const QByteArray qml =
                    "import QtQuick\nimport RoruvIdor\nMessageWindow { messageId: \"m1\"; width: " +
                    QByteArray::number(width) +
                    "; height: 1100\n Binding { target: RoruvIdorTheme; property: \"preference\"; "
                    "value: SessionBackend.themePreference } }";
                f.engine.loadData(qml);
                auto *window = qobject_cast<QQuickWindow *>(f.engine.rootObjects().value(0));
                // A window that fails to load or appear ends the run at once with 1, unlike a
                // failed save, which only marks the run as failed.
                if (window == nullptr || !QTest::qWaitForWindowExposed(window))
                    return 1;
                // The detail is marked loaded and resolved after the window exists, so the window
                // draws over the full message.
                MailMessage detail = phishingMessage();
                detail.detailLoaded = true;
                f.gateway.resolve(u"emailDetail"_s, detail);
                settle();
                ok = save(window, u"%1/window-%2-%3-%4.png"_s.arg(folder, QString::number(width), locale,
                                                                  dark ? u"dark"_s : u"light"_s)) &&
                     ok;
            }
        }
    }
    // Returns 1 if any save failed, 0 otherwise.
    return ok ? 0 : 1;
}
