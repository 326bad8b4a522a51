/*
 * Maps the three mailbox enumerations to their wire, stored and icon names, and lists each one's
 * values in declaration order. Each reverse lookup scans that list and compares against the
 * forward name, so a new value must appear both in its switch and in its list before it can be
 * found by name. Matching is exact and case-sensitive, and an unknown name gives none.
 */
#include "mail_enums.h"

using namespace Qt::StringLiterals;

namespace RoruvIdor {

QString pathSegment(MailFolder folder)
{
    switch (folder) {
    case MailFolder::unifiedInbox:
        return u"all-inboxes"_s;
    case MailFolder::inbox:
        return u"inbox"_s;
    case MailFolder::sent:
        return u"sent"_s;
    case MailFolder::drafts:
        return u"drafts"_s;
    case MailFolder::spam:
        return u"spam"_s;
    case MailFolder::archive:
        return u"archive"_s;
    case MailFolder::trash:
        return u"trash"_s;
    case MailFolder::settings:
        return u"settings"_s;
    }
    // Reached only for a value outside the enumerators, such as a cast integer, which then maps
    // like inbox.
    return u"inbox"_s;
}

std::optional<MailFolder> mailFolderFromPathSegment(const QString &segment)
{
    for (const MailFolder folder : allMailFolders()) {
        // Comparison is exact, so "Inbox" or " inbox" finds no folder.
        if (pathSegment(folder) == segment)
            return folder;
    }
    return std::nullopt;
}

QString folderIconName(MailFolder folder)
{
    switch (folder) {
    case MailFolder::unifiedInbox:
        return u"all_inbox"_s;
    case MailFolder::inbox:
        return u"inbox"_s;
    case MailFolder::sent:
        return u"send"_s;
    case MailFolder::drafts:
        return u"drafts"_s;
    case MailFolder::spam:
        return u"report"_s;
    case MailFolder::archive:
        return u"archive"_s;
    case MailFolder::trash:
        return u"delete"_s;
    case MailFolder::settings:
        return u"tune"_s;
    }
    // An out-of-range value gets the inbox icon.
    return u"inbox"_s;
}

QList<MailFolder> allMailFolders()
{
    // The order matches the declaration order, which the header makes the order of every list of
    // folders.
    return {MailFolder::unifiedInbox, MailFolder::inbox,   MailFolder::sent,  MailFolder::drafts,
            MailFolder::spam,         MailFolder::archive, MailFolder::trash, MailFolder::settings};
}

QList<MailFilter> allMailFilters()
{
    return {MailFilter::all, MailFilter::highRisk, MailFilter::verified, MailFilter::attachments};
}

QList<AppThemePreference> allThemePreferences()
{
    return {AppThemePreference::light, AppThemePreference::dark, AppThemePreference::system};
}

QString themePreferenceName(AppThemePreference preference)
{
    switch (preference) {
    case AppThemePreference::light:
        return u"light"_s;
    case AppThemePreference::dark:
        return u"dark"_s;
    case AppThemePreference::system:
        return u"system"_s;
    }
    // An out-of-range value is named "system".
    return u"system"_s;
}

std::optional<AppThemePreference> themePreferenceFromName(const QString &name)
{
    for (const AppThemePreference preference : allThemePreferences()) {
        // Exact match only, so "Dark" gives none; callers decide what an unknown stored name
        // means.
        if (themePreferenceName(preference) == name)
            return preference;
    }
    return std::nullopt;
}

} // namespace RoruvIdor
