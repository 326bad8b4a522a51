#pragma once

#include "domain/settings_records.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>

// The plans on offer, in order; the subscribed one is marked current and offers no upgrade.
class BillingPlanListModel : public RecordListModel<BillingPlanItem>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        CodeRole = Qt::UserRole + 1,
        NameRole,
        PriceTextRole,
        StorageTextRole,
        CurrentRole,
    };

    explicit BillingPlanListModel(QObject *parent = nullptr);

    // The subscription's plan code; empty without a subscription.
    void setCurrentPlan(const QString &code);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const BillingPlanItem &plan) const override { return plan.code; }

private:
    QString m_currentPlan;
};
