/*
 * Declares the back-office user list with an email role and a subtitle role.
 */
#pragma once

#include "domain/admin_records.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>

// The first four back-office users.
class AdminUserListModel : public RecordListModel<AdminUserItem>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        EmailRole = Qt::UserRole + 1,
        SubtitleRole,
    };

    explicit AdminUserListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // Rows are matched by email, so a user keeping the same row is updated in place instead of
    // resetting the model.
    QString keyOf(const AdminUserItem &user) const override { return user.email; }
};
