#pragma once

#include <QObject>

// Lets the window's shortcuts through read-only text. A Qt Quick TextEdit claims every key as its own
// (it answers the shortcut check for any key while it has the focus), even when it is read-only, so with
// the focus in a message body no shortcut fired, not even F1. Read-only text takes no typing: only copying
// and selecting all stay with it. Installed on the application by QmlBootstrap::prepareEngine.
class ReadOnlyTextShortcuts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override;
};
