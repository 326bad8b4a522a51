#pragma once

#include "domain/identity_records.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>

// Every linked mail account; the one being synchronised says so, which disables its buttons.
class AccountListModel : public RecordListModel<MailAccount>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        EmailRole,
        DisplayNameRole,
        SyncingRole,
        DeleteTooltipRole,
    };

    explicit AccountListModel(QObject *parent = nullptr);

    // Empty while no account synchronises.
    void setSyncingAccountId(const QString &id);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const MailAccount &account) const override { return account.id; }

private:
    QString m_syncingAccountId;
};
