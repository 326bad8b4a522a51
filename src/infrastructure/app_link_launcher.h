#pragma once

#include <QObject>
#include <QUrl>

// Hands an already parsed address to the operating system, which opens it in the external default
// application (the system browser for web addresses). Callers do not use the result.
class AppLinkLauncher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // True once the address was handed over; false when it was refused or could not be handed over.
    Q_INVOKABLE virtual bool openExternalLink(const QUrl &uri) = 0;
};
