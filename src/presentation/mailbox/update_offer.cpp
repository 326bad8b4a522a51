/*
 * Decides whether the mailbox page offers an update and resolves where the download leads. The
 * platform is fixed at compile time by runningPlatform.
 */
#include "update_offer.h"

bool UpdateOffer::shouldOffer(const std::optional<AppUpdateInfo> &previous,
                              const std::optional<AppUpdateInfo> &next)
{
    // With no update information, or no update available, there is never an offer.
    if (!next || !next->updateAvailable)
        return false;
    // A repeated state with the same latestVersion does not offer again, so each version is
    // offered once until it changes.
    return !previous || previous->latestVersion != next->latestVersion;
}

QUrl UpdateOffer::downloadUrl(const AppUpdateInfo &info, Platform platform)
{
    QString address;
    switch (platform) {
    case Platform::android:
        address = info.androidDownloadUrl;
        break;
    case Platform::macos:
        address = info.macosDownloadUrl;
        break;
    case Platform::windows:
        address = info.windowsDownloadUrl;
        break;
    case Platform::other:
        break;
    }
    // An empty platform address falls back to the download page, and Platform::other always goes
    // there.
    if (address.isEmpty())
        address = info.downloadPageUrl;
    if (address.isEmpty())
        return {};
    // StrictMode rejects malformed addresses; a URL that is not valid becomes an empty QUrl.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

UpdateOffer::Platform UpdateOffer::runningPlatform()
{
#if defined(Q_OS_ANDROID)
    return Platform::android;
#elif defined(Q_OS_MACOS)
    return Platform::macos;
#elif defined(Q_OS_WIN)
    return Platform::windows;
#else
    return Platform::other;
#endif
}
