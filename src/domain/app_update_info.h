#pragma once

#include "app_version.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// The platform an update download is chosen for.
enum class AppPlatform
{
    android,
    macos,
    windows,
    other
};

// What the backend says about the newest client release.
struct AppUpdateInfo
{
    Q_GADGET
    Q_PROPERTY(QString latestVersion MEMBER latestVersion)
    Q_PROPERTY(bool updateAvailable MEMBER updateAvailable)
    Q_PROPERTY(QString downloadPageUrl MEMBER downloadPageUrl)
    Q_PROPERTY(QString androidDownloadUrl MEMBER androidDownloadUrl)
    Q_PROPERTY(QString macosDownloadUrl MEMBER macosDownloadUrl)
    Q_PROPERTY(QString windowsDownloadUrl MEMBER windowsDownloadUrl)

public:
    QString latestVersion = clientVersion.toString();
    bool updateAvailable = false;
    QString downloadPageUrl{};
    QString androidDownloadUrl{};
    QString macosDownloadUrl{};
    QString windowsDownloadUrl{};

    bool operator==(const AppUpdateInfo &) const = default;

    // An update is available when the backend says so or `latestVersion` is newer than clientVersion.
    // A platform address counts only when it is a text that is not blank; "platforms" is its fallback.
    static AppUpdateInfo fromJson(const QJsonObject &json);

    // The address for `platform`, or the download page when that platform has none.
    QString downloadUrlFor(AppPlatform platform) const;
    Q_INVOKABLE QString downloadUrlForCurrentPlatform() const { return downloadUrlFor(currentPlatform()); }

    static AppPlatform currentPlatform();

private:
    // Negative, zero or positive as `latest` is older than, equal to or newer than `own`.
    static int compareVersions(const QString &latest, const QString &own);
    // major, minor, patch, build: "+" counts as ".", non-digits are dropped, unreadable parts are 0.
    static QList<qint64> versionParts(const QString &version);
};
