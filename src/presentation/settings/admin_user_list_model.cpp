/*
 * Shows back-office users as an email and a subtitle that SettingsTexts composes on each read, up
 * to SettingsRules::shownAdminUsers rows.
 */
#include "admin_user_list_model.h"

#include "settings_rules.h"
#include "settings_texts.h"

AdminUserListModel::AdminUserListModel(QObject *parent)
    : RecordListModel(SettingsRules::shownAdminUsers, parent)
{}

QVariant AdminUserListModel::data(const QModelIndex &index, int role) const
{
    // holds() turns away invalid, child and out-of-range indexes before recordIn() reads the row.
    if (!holds(index))
        return {};
    const AdminUserItem &user = recordIn(index);
    switch (role) {
    case EmailRole:
        return user.email;
    case SubtitleRole:
        return SettingsTexts::adminUserSubtitle(user);
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminUserListModel::roleNames() const
{
    return {{EmailRole, "email"}, {SubtitleRole, "subtitle"}};
}
