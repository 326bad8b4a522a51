#pragma once

#include <QUrl>

class QQmlEngine;

// What the app, the tests and the screenshot tool do alike before they load the root view.
namespace QmlBootstrap {

// The root view RoruvIdorApp inside the module's resources.
QUrl mainUrl();

// Material style, the theme's fonts (with the Chinese fallback) for every text and the brand mark as
// the window icon. Call before the first view is created.
void applyApplicationLook();

// The module lives in the resources: make the engine find it there. Also gives the platform's
// accessibility bridge the names of password fields (labelled_field_accessibility.h) and lets shortcuts
// through read-only text (read_only_text_shortcuts.h).
void prepareEngine(QQmlEngine &engine);

} // namespace QmlBootstrap
