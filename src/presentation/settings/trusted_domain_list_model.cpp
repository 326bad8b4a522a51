/*
 * Serves trusted domain records to QML with their id, domain and company name, unchanged; the base
 * RecordListModel keeps at most SettingsRules::shownTrustEntries of them.
 */
#include "trusted_domain_list_model.h"

#include "settings_rules.h"

TrustedDomainListModel::TrustedDomainListModel(QObject *parent)
    : RecordListModel(SettingsRules::shownTrustEntries, parent)
{}

QVariant TrustedDomainListModel::data(const QModelIndex &index, int role) const
{
    // An index the base model does not hold, or an unknown role, yields an empty QVariant.
    if (!holds(index))
        return {};
    const TrustedDomainItem &item = recordIn(index);
    switch (role) {
    case IdRole:
        return item.id;
    case DomainRole:
        return item.domain;
    case CompanyNameRole:
        return item.companyName;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrustedDomainListModel::roleNames() const
{
    return {{IdRole, "itemId"}, {DomainRole, "domain"}, {CompanyNameRole, "companyName"}};
}
