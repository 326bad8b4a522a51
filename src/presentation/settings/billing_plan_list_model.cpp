/*
 * Lists every billing plan, with no row limit, with price and storage texts formatted on read. A
 * current flag compares each plan's code with the subscribed one.
 */
#include "billing_plan_list_model.h"

#include "settings_texts.h"

BillingPlanListModel::BillingPlanListModel(QObject *parent)
    : RecordListModel(-1, parent)
{}

void BillingPlanListModel::setCurrentPlan(const QString &code)
{
    // An unchanged code returns early so views are not told to re-read every row. A real change
    // refreshes all rows because the flag may flip on two of them.
    if (code == m_currentPlan)
        return;
    m_currentPlan = code;
    refreshAllRows();
}

QVariant BillingPlanListModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    const BillingPlanItem &plan = recordIn(index);
    switch (role) {
    case CodeRole:
        return plan.code;
    case NameRole:
        return plan.name;
    case PriceTextRole:
        return SettingsTexts::planPrice(plan.monthlyPriceCents);
    case StorageTextRole:
        return SettingsTexts::planStorage(plan.storageQuotaBytes);
    case CurrentRole:
        // An empty subscription code marks no plan current, even a plan whose own code is empty.
        return !m_currentPlan.isEmpty() && plan.code == m_currentPlan;
    default:
        return {};
    }
}

QHash<int, QByteArray> BillingPlanListModel::roleNames() const
{
    return {{CodeRole, "code"},
            {NameRole, "name"},
            {PriceTextRole, "priceText"},
            {StorageTextRole, "storageText"},
            {CurrentRole, "current"}};
}
