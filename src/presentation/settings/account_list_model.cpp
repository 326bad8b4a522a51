/*
 * Exposes linked mail accounts as list rows with QML role names and flags the row of the account
 * being synchronised. The flag is computed from one stored id on each read, so changing that id
 * only needs change notices for the rows involved.
 */
#include "account_list_model.h"

#include "settings_texts.h"

AccountListModel::AccountListModel(QObject *parent)
    : RecordListModel(-1, parent)
{}

// Switching the id from "a" to "b" signals the two rows of "a" and "b", and only their syncing
// role.
void AccountListModel::setSyncingAccountId(const QString &id)
{
    if (id == m_syncingAccountId)
        return;
    const QString previous = std::exchange(m_syncingAccountId, id);
    for (int row = 0; row < rowCount(); ++row) {
        const QString rowId = records().at(row).id;
        if (rowId == previous || rowId == id)
            Q_EMIT dataChanged(index(row), index(row), {SyncingRole});
    }
}

QVariant AccountListModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    const MailAccount &account = recordIn(index);
    switch (role) {
    case IdRole:
        return account.id;
    case EmailRole:
        return account.email;
    case DisplayNameRole:
        return account.displayName;
    case SyncingRole:
        // An empty id matches no row, even an account whose id is empty.
        return !m_syncingAccountId.isEmpty() && account.id == m_syncingAccountId;
    case DeleteTooltipRole:
        return SettingsTexts::accountDeleteTooltip(account.email);
    default:
        return {};
    }
}

QHash<int, QByteArray> AccountListModel::roleNames() const
{
    // IdRole is exposed as "itemId", not "id".
    return {{IdRole, "itemId"},
            {EmailRole, "email"},
            {DisplayNameRole, "displayName"},
            {SyncingRole, "syncing"},
            {DeleteTooltipRole, "deleteTooltip"}};
}
