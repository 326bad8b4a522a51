/*
 * Serves verified company records to QML with id, domain, a verified flag and a subtitle composed
 * by SettingsTexts; the base model keeps at most SettingsRules::shownTrustEntries rows, the same
 * cap as trusted domains.
 */
#include "verified_company_list_model.h"

#include "settings_rules.h"
#include "settings_texts.h"

VerifiedCompanyListModel::VerifiedCompanyListModel(QObject *parent)
    : RecordListModel(SettingsRules::shownTrustEntries, parent)
{}

QVariant VerifiedCompanyListModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    const VerifiedCompanyItem &item = recordIn(index);
    switch (role) {
    case IdRole:
        return item.id;
    case DomainRole:
        return item.domain;
    case SubtitleRole:
        return SettingsTexts::verifiedCompanySubtitle(item);
    // Given to QML as a bool, apart from the subtitle text, so the view can react to it directly.
    case VerifiedRole:
        return item.verified;
    default:
        return {};
    }
}

QHash<int, QByteArray> VerifiedCompanyListModel::roleNames() const
{
    return {
        {IdRole, "itemId"}, {DomainRole, "domain"}, {SubtitleRole, "subtitle"}, {VerifiedRole, "verified"}};
}
