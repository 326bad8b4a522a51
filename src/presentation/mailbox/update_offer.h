#pragma once

#include "domain/app_update_info.h"

#include <QUrl>
#include <optional>

// When the mailbox page offers an update, and where "Update now" leads.
class UpdateOffer
{
public:
    enum class Platform
    {
        android,
        macos,
        windows,
        other
    };

    // An available update whose version differs from the one of the state before (none before counts
    // as different).
    static bool shouldOffer(const std::optional<AppUpdateInfo> &previous,
                            const std::optional<AppUpdateInfo> &next);
    // The platform's own download address, else the download page; empty when that is empty or does not
    // parse.
    static QUrl downloadUrl(const AppUpdateInfo &info, Platform platform);
    static Platform runningPlatform();
};
