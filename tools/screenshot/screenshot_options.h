#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What to photograph: the window size, the theme and language of the state, the route (or the gallery
// of shared pieces) and where the PNG goes.
struct ScreenshotOptions
{
    int width = 1280;
    int height = 800;
    QString theme = QStringLiteral("light");
    QString locale = QStringLiteral("en");
    // "/startup", "/login", "/mail", or "pieces" for the gallery of shared pieces.
    QString route = QStringLiteral("/startup");
    QString out = QStringLiteral("screenshot.png");
    // Against the seeded reference server only: who signs in ("demo" or "admin"), the folder to show
    // ("inbox", "spam", "settings", ...) and a message to open (the first whose subject contains the text).
    QString user = QStringLiteral("demo");
    QString folder;
    QString open;
    // Items to click by objectName, in order, once the view is on screen.
    QStringList clicks;
    // Seeded server only: the window to photograph, "main" or "newest" (a message or composer window the
    // clicks opened).
    QString window = QStringLiteral("main");

    // The options of `arguments` (without the program name); an error text when they do not parse.
    static std::optional<ScreenshotOptions> parse(const QStringList &arguments, QString *error);
};
