/*
 * Declares the notification list's four roles and keys its rows by notification id.
 */
#pragma once

#include "domain/settings_records.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>

// The first five notifications, with their known texts in the current language.
class NotificationListModel : public RecordListModel<NotificationItem>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        ContentRole,
        ReadRole,
    };

    explicit NotificationListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // Keying by id lets a notification whose read flag alone changes update its row in place
    // instead of resetting the list.
    QString keyOf(const NotificationItem &item) const override { return item.id; }
};
