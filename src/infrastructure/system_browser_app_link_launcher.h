#pragma once

#include "application/external_link_opener.h"
#include "infrastructure/app_link_launcher.h"

#include <functional>

// Opens web addresses in the system browser. Provider sign-in pages, update links and message links
// all come from outside, so only http and https addresses with a host are opened; anything else
// (file:, javascript:, custom schemes of other applications) is refused without a message. The views use
// it as AppLinkLauncher, the mail controller as its ExternalLinkOpener.
class SystemBrowserAppLinkLauncher : public AppLinkLauncher, public ExternalLinkOpener
{
    Q_OBJECT

public:
    using Opener = std::function<bool(const QUrl &)>;

    // Opens through QDesktopServices.
    explicit SystemBrowserAppLinkLauncher(QObject *parent = nullptr);
    // Opens through `opener`, so tests can watch what would be opened.
    explicit SystemBrowserAppLinkLauncher(Opener opener, QObject *parent = nullptr);

    bool openExternalLink(const QUrl &uri) override;
    // Parses the text tolerantly first; text that is no openable address opens nothing.
    bool openExternalLink(const QString &address) override;

    static bool isOpenable(const QUrl &uri);

private:
    Opener m_opener;
};
