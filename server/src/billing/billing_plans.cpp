#include "billing/billing_plans.h"

#include "db/connection.h"
#include "util/clock.h"

#include <stdexcept>

namespace roruvidor::server {

namespace {

BillingPlan planFrom(const Statement &row)
{
    return {row.text(0), row.text(1), row.integer(2), row.integer(3)};
}

} // namespace

std::vector<BillingPlan> billingPlans(Connection &connection)
{
    std::vector<BillingPlan> plans;
    Statement row = connection.query("SELECT code, name, monthly_price_cents, storage_quota_bytes "
                                     "FROM billing_plans ORDER BY sort_order, code");
    while (row.step())
        plans.push_back(planFrom(row));
    return plans;
}

std::optional<BillingPlan> findBillingPlan(Connection &connection, const std::string &code)
{
    Statement row = connection.query(
        "SELECT code, name, monthly_price_cents, storage_quota_bytes FROM billing_plans WHERE code = ?1",
        code);
    if (!row.step())
        return std::nullopt;
    return planFrom(row);
}

Subscription subscriptionOf(Connection &connection, std::int64_t userId)
{
    Statement row = connection.query(
        "SELECT p.code, p.name, p.monthly_price_cents, p.storage_quota_bytes, s.checkout_status "
        "FROM subscriptions s JOIN billing_plans p ON p.code = s.plan_code WHERE s.user_id = ?1",
        userId);
    if (row.step())
        return {planFrom(row), row.text(4)};
    std::optional<BillingPlan> free = findBillingPlan(connection, freePlanCode);
    if (!free)
        throw std::logic_error("the FREE plan is missing from billing_plans");
    return {*free, "active"};
}

void setSubscription(Connection &writer, std::int64_t userId, const std::string &planCode,
                     const std::string &checkoutStatus)
{
    writer
        .query("INSERT INTO subscriptions (user_id, plan_code, checkout_status, updated_at) "
               "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (user_id) DO UPDATE SET plan_code = ?2, "
               "checkout_status = ?3, updated_at = ?4",
               userId, planCode, checkoutStatus, nowMillis())
        .run();
}

nlohmann::json billingPlanJson(const BillingPlan &plan)
{
    return {{"code", plan.code},
            {"name", plan.name},
            {"monthlyPriceCents", plan.monthlyPriceCents},
            {"storageQuotaBytes", plan.storageQuotaBytes}};
}

nlohmann::json subscriptionJson(const Subscription &subscription)
{
    // Checkout is simulated: no plan ever waits for a payment.
    return {{"plan", subscription.plan.code},
            {"planName", subscription.plan.name},
            {"monthlyPriceCents", subscription.plan.monthlyPriceCents},
            {"storageQuotaBytes", subscription.plan.storageQuotaBytes},
            {"paymentRequired", false},
            {"checkoutStatus", subscription.checkoutStatus}};
}

} // namespace roruvidor::server
