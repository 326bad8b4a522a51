#pragma once

#include <QObject>
#include <QString>

// Where a link really goes, told before it is opened: the host as a reader sees it, its ASCII form
// when the name is internationalised, and whether its name mixes Latin with Cyrillic or Greek letters
// (the usual way to imitate another site).
struct LinkDestination
{
    Q_GADGET
    Q_PROPERTY(QString displayHost MEMBER displayHost)
    Q_PROPERTY(QString asciiHost MEMBER asciiHost)
    Q_PROPERTY(bool internationalized MEMBER internationalized)
    Q_PROPERTY(bool mixedScripts MEMBER mixedScripts)

public:
    QString displayHost{};
    QString asciiHost{};
    bool internationalized = false;
    bool mixedScripts = false;

    bool operator==(const LinkDestination &) const = default;

    // An address without a host (or one that does not parse) gives an empty destination.
    static LinkDestination inspect(const QString &address);
    // True when one label of the host mixes Latin letters with Cyrillic or Greek ones.
    static bool mixesScripts(const QString &host);
};
