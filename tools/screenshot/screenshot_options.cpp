/*
 * Parses the screenshot tool's arguments into ScreenshotOptions with QCommandLineParser, using the
 * same defaults as the struct's fields. It then checks each field that takes a fixed set of words.
 * On the first failure it writes a message to `error` and returns no options.
 */
#include "screenshot_options.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

std::optional<ScreenshotOptions> ScreenshotOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    const QCommandLineOption width(u"width"_s, u"Window width."_s, u"pixels"_s, u"1280"_s);
    const QCommandLineOption height(u"height"_s, u"Window height."_s, u"pixels"_s, u"800"_s);
    const QCommandLineOption theme(u"theme"_s, u"light, dark or system."_s, u"theme"_s, u"light"_s);
    const QCommandLineOption locale(u"locale"_s, u"en or zh."_s, u"code"_s, u"en"_s);
    const QCommandLineOption route(u"route"_s, u"/startup, /login, /mail or pieces."_s, u"route"_s,
                                   u"/startup"_s);
    const QCommandLineOption out(u"out"_s, u"PNG file to write."_s, u"file"_s, u"screenshot.png"_s);
    const QCommandLineOption user(u"user"_s, u"Seeded server only: demo or admin."_s, u"user"_s, u"demo"_s);
    // Without a default this is empty when the option is absent, and the callers treat an empty
    // folder as not asked for.
    const QCommandLineOption folder(u"folder"_s, u"Seeded server only: the folder to show."_s, u"folder"_s);
    const QCommandLineOption open(
        u"open"_s, u"Seeded server only: open the first message whose subject contains this."_s, u"text"_s);
    const QCommandLineOption click(
        u"click"_s, u"Click the item of this objectName once the view is shown (repeatable)."_s,
        u"objectName"_s);
    const QCommandLineOption window(u"window"_s, u"Seeded server only: main or newest."_s, u"window"_s,
                                    u"main"_s);
    parser.addOptions({width, height, theme, locale, route, out, user, folder, open, click, window});
    // QCommandLineParser treats the first element as the program name and skips it, and
    // `arguments` comes without one, so a name is put in front. Parsing fails on an unknown option
    // or a missing value.
    if (!parser.parse(QStringList{u"roruvidor-screenshot"_s} + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }

    ScreenshotOptions options;
    bool widthOk = false;
    bool heightOk = false;
    // toInt clears the flag on text that is not a whole number, so "12px" is refused below.
    options.width = parser.value(width).toInt(&widthOk);
    options.height = parser.value(height).toInt(&heightOk);
    options.theme = parser.value(theme);
    options.locale = parser.value(locale);
    options.route = parser.value(route);
    options.out = parser.value(out);
    options.user = parser.value(user);
    options.folder = parser.value(folder);
    options.open = parser.value(open);
    // values() gathers every --click in the order given, so the clicks happen in that order.
    options.clicks = parser.values(click);
    options.window = parser.value(window);
    // A width of "0" converts cleanly, so it is refused only by the bound check here. Checks run
    // in a fixed order and only the first failure is reported.
    if (!widthOk || !heightOk || options.width < 1 || options.height < 1) {
        *error = u"--width and --height take positive whole numbers"_s;
        return std::nullopt;
    }
    if (!QStringList{u"light"_s, u"dark"_s, u"system"_s}.contains(options.theme)) {
        *error = u"--theme takes light, dark or system"_s;
        return std::nullopt;
    }
    if (!QStringList{u"en"_s, u"zh"_s}.contains(options.locale)) {
        *error = u"--locale takes en or zh"_s;
        return std::nullopt;
    }
    if (!QStringList{u"/startup"_s, u"/login"_s, u"/mail"_s, u"pieces"_s}.contains(options.route)) {
        *error = u"--route takes /startup, /login, /mail or pieces"_s;
        return std::nullopt;
    }
    if (!QStringList{u"main"_s, u"newest"_s}.contains(options.window)) {
        *error = u"--window takes main or newest"_s;
        return std::nullopt;
    }
    if (!QStringList{u"demo"_s, u"admin"_s}.contains(options.user)) {
        *error = u"--user takes demo or admin"_s;
        return std::nullopt;
    }
    return options;
}
