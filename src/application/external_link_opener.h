#pragma once

#include <QString>

// Hands an address to the system browser. The app's implementation opens http and https addresses only
// and refuses anything else silently. True when the address was handed over.
class ExternalLinkOpener
{
public:
    ExternalLinkOpener() = default;
    ExternalLinkOpener(const ExternalLinkOpener &) = delete;
    ExternalLinkOpener &operator=(const ExternalLinkOpener &) = delete;
    virtual ~ExternalLinkOpener() = default;

    virtual bool openExternalLink(const QString &address) = 0;
};
