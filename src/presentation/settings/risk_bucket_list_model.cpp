/*
 * Lists every risk bucket with its count, its share of the sum of all counts, a color, chip text
 * and an accessible line. applyBuckets keeps that sum beside the rows. The base apply updates rows
 * only, so it leaves the total as it was.
 */
#include "risk_bucket_list_model.h"

#include "settings_rules.h"
#include "settings_texts.h"

#include <numeric>

using namespace Qt::StringLiterals;

RiskBucketListModel::RiskBucketListModel(QObject *parent)
    : RecordListModel(-1, parent)
{}

void RiskBucketListModel::applyBuckets(const QList<RiskBucket> &buckets)
{
    // Sums every bucket, e.g. counts 3, 5 and 2 give a total of 10.
    const qint64 total =
        std::accumulate(buckets.cbegin(), buckets.cend(), qint64(0),
                        [](qint64 sum, const RiskBucket &bucket) { return sum + bucket.count; });
    // The total is stored before apply so that rows inserted during apply already read the new
    // total.
    const bool totalChanged = total != m_total;
    m_total = total;
    apply(buckets);
    // apply notifies only rows whose record changed, but every fraction depends on the total. If
    // HIGH stays at 3 while the total goes from 10 to 12, its bar must still shrink, so all rows
    // are refreshed.
    if (totalChanged)
        refreshAllRows();
}

QVariant RiskBucketListModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    const RiskBucket &bucket = recordIn(index);
    switch (role) {
    case RiskLevelRole:
        return bucket.riskLevel;
    case CountRole:
        return bucket.count;
    case FractionRole:
        return SettingsRules::riskFraction(bucket.count, m_total);
    case ColorRole:
        return SettingsRules::riskLevelColor(bucket.riskLevel);
    case ChipTextRole:
        return SettingsTexts::riskChip(bucket);
    case AccessibleTextRole:
        // The level is shown as received, untranslated, next to the count and the total.
        return u"%1: %2 / %3"_s.arg(bucket.riskLevel).arg(bucket.count).arg(m_total);
    default:
        return {};
    }
}

QHash<int, QByteArray> RiskBucketListModel::roleNames() const
{
    return {{RiskLevelRole, "riskLevel"}, {CountRole, "count"},       {FractionRole, "fraction"},
            {ColorRole, "levelColor"},    {ChipTextRole, "chipText"}, {AccessibleTextRole, "accessibleText"}};
}
