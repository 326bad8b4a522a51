#pragma once

#include "domain/admin_records.h"
#include "record_list_model.h"

#include <QtQml/qqmlregistration.h>

// The risk buckets in the order received, each with its share of all counted messages as a bar.
class RiskBucketListModel : public RecordListModel<RiskBucket>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        RiskLevelRole = Qt::UserRole + 1,
        CountRole,
        FractionRole,
        ColorRole,
        ChipTextRole,
        // "HIGH: 3 / 10", for screen readers beside the drawn bar.
        AccessibleTextRole,
    };

    explicit RiskBucketListModel(QObject *parent = nullptr);

    // Replaces the buckets; every bar follows the new total.
    void applyBuckets(const QList<RiskBucket> &buckets);
    qint64 total() const { return m_total; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString keyOf(const RiskBucket &bucket) const override { return bucket.riskLevel; }

private:
    qint64 m_total = 0;
};
