/*
 * Turns the backend's update answer into an AppUpdateInfo and decides from it whether a newer
 * client exists. fromJson reads the typed fields through JsonReader, so a present field of the
 * wrong kind throws RecordTypeError, while platform addresses are read leniently through
 * stringValue and platformAddress. Versions are compared as four numeric parts against
 * clientVersion. downloadUrlFor then picks the address for one platform and falls back to the
 * download page, and currentPlatform fixes which platform that is when the program is compiled.
 */
#include "app_update_info.h"

#include "json_reader.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// A download address counts only when it is a text that is not blank; anything else is missing.
QString stringValue(const QJsonValue &value)
{
    return value.isString() ? value.toString().trimmed() : QString();
}

// The top-level key wins when it holds non-blank text; otherwise the "platforms" object is tried,
// so {"platforms":{"android":" x "}} gives "x" for Android. A number under either key counts as
// missing rather than throwing.
QString platformAddress(const QJsonObject &json, const QString &key, const QString &platformKey)
{
    const QString direct = stringValue(json.value(key));
    if (!direct.isEmpty())
        return direct;
    const QJsonValue platforms = json.value(u"platforms"_s);
    return platforms.isObject() ? stringValue(platforms.toObject().value(platformKey)) : QString();
}

} // namespace

QList<qint64> AppUpdateInfo::versionParts(const QString &version)
{
    constexpr qsizetype partCount = 4;
    QList<qint64> parts;
    const QStringList pieces = QString(version).replace(u'+', u'.').split(u'.');
    for (const QString &piece : pieces) {
        QString digits;
        for (const QChar character : piece) {
            // Only ASCII digits are kept, so "2rc3" reads as 23, and a piece with no digits reads
            // as 0 because toLongLong fails on empty text.
            if (character >= u'0' && character <= u'9')
                digits.append(character);
        }
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        // A digit run too long for qint64 also fails to convert and becomes 0.
        parts.append(ok ? value : 0);
        // Pieces past the fourth are ignored: "1.2.3.4.5" gives [1, 2, 3, 4].
        if (parts.size() == partCount)
            break;
    }
    while (parts.size() < partCount)
        parts.append(0);
    return parts;
}

int AppUpdateInfo::compareVersions(const QString &latest, const QString &own)
{
    const QList<qint64> latestParts = versionParts(latest);
    const QList<qint64> ownParts = versionParts(own);
    // Both lists always hold four parts, so indexing ownParts with the same index stays in range.
    for (qsizetype i = 0; i < latestParts.size(); ++i) {
        if (latestParts.at(i) != ownParts.at(i))
            return latestParts.at(i) < ownParts.at(i) ? -1 : 1;
    }
    return 0;
}

AppUpdateInfo AppUpdateInfo::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // Accepted, not kept.
    reader.text(u"currentVersion"_s);
    reader.text(u"installedVersion"_s);
    reader.text(u"metadataPath"_s);
    const QString own = clientVersion.toString();
    AppUpdateInfo info;
    // A missing or null latestVersion becomes the client's own version, so the comparison then
    // gives 0 and only the backend flag can report an update.
    info.latestVersion = reader.text(u"latestVersion"_s, own);
    // Example: latest "1.0.1" against own "1.0.0+1" compares [1, 0, 1, 0] with [1, 0, 0, 1]; the
    // third part decides, 1 > 0, so an update is available. A true flag from the backend wins even
    // when the version is older.
    info.updateAvailable = reader.truth(u"updateAvailable"_s) || compareVersions(info.latestVersion, own) > 0;
    info.downloadPageUrl = reader.text(u"downloadPageUrl"_s);
    info.androidDownloadUrl = platformAddress(json, u"androidDownloadUrl"_s, u"android"_s);
    info.macosDownloadUrl = platformAddress(json, u"macosDownloadUrl"_s, u"macos"_s);
    info.windowsDownloadUrl = platformAddress(json, u"windowsDownloadUrl"_s, u"windows"_s);
    return info;
}

QString AppUpdateInfo::downloadUrlFor(AppPlatform platform) const
{
    QString choice;
    switch (platform) {
    case AppPlatform::android:
        choice = androidDownloadUrl;
        break;
    case AppPlatform::macos:
        choice = macosDownloadUrl;
        break;
    case AppPlatform::windows:
        choice = windowsDownloadUrl;
        break;
    case AppPlatform::other:
        break;
    }
    // An empty platform address, or AppPlatform::other, yields downloadPageUrl, which may itself
    // be empty.
    return choice.isEmpty() ? downloadPageUrl : choice;
}

AppPlatform AppUpdateInfo::currentPlatform()
{
#if defined(Q_OS_ANDROID)
    return AppPlatform::android;
#elif defined(Q_OS_MACOS)
    return AppPlatform::macos;
#elif defined(Q_OS_WIN)
    return AppPlatform::windows;
#else
    return AppPlatform::other;
#endif
}
