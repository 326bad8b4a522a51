/*
 * Opens an address only after isOpenable passes it: it must parse as valid, have a host, and use
 * http or https in any letter case; only then is the opener called, and its result is returned.
 */
#include "infrastructure/system_browser_app_link_launcher.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

SystemBrowserAppLinkLauncher::SystemBrowserAppLinkLauncher(QObject *parent)
    : SystemBrowserAppLinkLauncher(&QDesktopServices::openUrl, parent)
{}

SystemBrowserAppLinkLauncher::SystemBrowserAppLinkLauncher(Opener opener, QObject *parent)
    : AppLinkLauncher(parent)
    , m_opener(std::move(opener))
{}

bool SystemBrowserAppLinkLauncher::isOpenable(const QUrl &uri)
{
    if (!uri.isValid() || uri.host().isEmpty())
        return false;
    const QString scheme = uri.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

bool SystemBrowserAppLinkLauncher::openExternalLink(const QUrl &uri)
{
    return isOpenable(uri) && m_opener(uri);
}

bool SystemBrowserAppLinkLauncher::openExternalLink(const QString &address)
{
    return openExternalLink(QUrl(address.trimmed(), QUrl::TolerantMode));
}
