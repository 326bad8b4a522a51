/*
 * Lists notifications up to SettingsRules::shownNotifications. Title and content pass through
 * SettingsTexts::notificationText on each read, so their wording follows the current language.
 */
#include "notification_list_model.h"

#include "settings_rules.h"
#include "settings_texts.h"

NotificationListModel::NotificationListModel(QObject *parent)
    : RecordListModel(SettingsRules::shownNotifications, parent)
{}

QVariant NotificationListModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    const NotificationItem &item = recordIn(index);
    switch (role) {
    case IdRole:
        return item.id;
    case TitleRole:
        return SettingsTexts::notificationText(item.title);
    case ContentRole:
        return SettingsTexts::notificationText(item.content);
    case ReadRole:
        return item.read;
    default:
        return {};
    }
}

QHash<int, QByteArray> NotificationListModel::roleNames() const
{
    // The id reaches QML under the name itemId.
    return {{IdRole, "itemId"}, {TitleRole, "title"}, {ContentRole, "content"}, {ReadRole, "read"}};
}
