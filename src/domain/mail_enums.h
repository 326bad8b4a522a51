#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// The three small enumerations of the mailbox. Declared in a Q_NAMESPACE so that QML can read them by
// name; the order of the values is their index and the order of every list of them.
namespace RoruvIdor {
Q_NAMESPACE

enum class MailFolder
{
    unifiedInbox,
    inbox,
    sent,
    drafts,
    spam,
    archive,
    trash,
    settings
};
Q_ENUM_NS(MailFolder)

enum class MailFilter
{
    all,
    highRisk,
    verified,
    attachments
};
Q_ENUM_NS(MailFilter)

enum class AppThemePreference
{
    light,
    dark,
    system
};
Q_ENUM_NS(AppThemePreference)

// Lower-case wire name used in backend paths, the snapshot's "folder" key and feedback parameters.
QString pathSegment(MailFolder folder);
// The folder whose wire name is exactly `segment` (callers lower-case first where they must).
std::optional<MailFolder> mailFolderFromPathSegment(const QString &segment);
// Material icon name of the folder.
QString folderIconName(MailFolder folder);

QList<MailFolder> allMailFolders();
QList<MailFilter> allMailFilters();
QList<AppThemePreference> allThemePreferences();

// Stored name of a theme preference: "light", "dark" or "system".
QString themePreferenceName(AppThemePreference preference);
std::optional<AppThemePreference> themePreferenceFromName(const QString &name);

} // namespace RoruvIdor

using RoruvIdor::AppThemePreference;
using RoruvIdor::MailFilter;
using RoruvIdor::MailFolder;

using RoruvIdor::allMailFilters;
using RoruvIdor::allMailFolders;
using RoruvIdor::allThemePreferences;
using RoruvIdor::folderIconName;
using RoruvIdor::mailFolderFromPathSegment;
using RoruvIdor::pathSegment;
using RoruvIdor::themePreferenceFromName;
using RoruvIdor::themePreferenceName;
