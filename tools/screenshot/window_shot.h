#pragma once

#include <QString>

class QQuickWindow;

// Runs the event loop until the window has drawn enough frames for start-up moves and the theme
// transition to end, saves a PNG of it to `out` and returns 0, or 1 when the file cannot be written.
int saveWhenSettled(QQuickWindow &window, const QString &out);
