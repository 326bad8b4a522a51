// The plans on offer and each user's current one. A user without a subscription row is on FREE, so a new
// account needs no billing record to have its storage.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace roruvidor::server {

class Connection;

inline constexpr const char *freePlanCode = "FREE";

struct BillingPlan
{
    std::string code;
    std::string name;
    std::int64_t monthlyPriceCents = 0;
    std::int64_t storageQuotaBytes = 0;
};

struct Subscription
{
    BillingPlan plan;
    std::string checkoutStatus = "active";
};

// In the order they are offered, cheapest first.
std::vector<BillingPlan> billingPlans(Connection &connection);
std::optional<BillingPlan> findBillingPlan(Connection &connection, const std::string &code);
Subscription subscriptionOf(Connection &connection, std::int64_t userId);

// Puts the user on the plan inside the caller's write transaction.
void setSubscription(Connection &writer, std::int64_t userId, const std::string &planCode,
                     const std::string &checkoutStatus);

nlohmann::json billingPlanJson(const BillingPlan &plan);
nlohmann::json subscriptionJson(const Subscription &subscription);

} // namespace roruvidor::server
