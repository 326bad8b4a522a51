#include "billing/billing_routes.h"

#include "app/server_context.h"
#include "billing/billing_plans.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "storage/storage_usage.h"

namespace roruvidor::server {

namespace {

std::string upperCase(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void listPlans(RequestContext &context)
{
    const nlohmann::json list = context.server().database.read([](Connection &reader) {
        nlohmann::json plans = nlohmann::json::array();
        for (const BillingPlan &plan : billingPlans(reader))
            plans.push_back(billingPlanJson(plan));
        return plans;
    });
    context.replyJson(list);
}

void subscription(RequestContext &context)
{
    const std::int64_t userId = context.user().id;
    context.replyJson(context.server().database.read(
        [&](Connection &reader) { return subscriptionJson(subscriptionOf(reader, userId)); }));
}

// The checkout is simulated: the plan changes at once and nothing is charged.
void upgrade(RequestContext &context)
{
    const std::string code = upperCase(trimmed(context.fields().requiredText("plan")));
    const std::int64_t userId = context.user().id;
    const nlohmann::json answer = context.server().database.write([&](Connection &writer) {
        const std::optional<BillingPlan> plan = findBillingPlan(writer, code);
        if (!plan)
            throw HttpError::badRequest("Unknown plan \"" + code + "\".");
        // Moving to a smaller plan must not leave stored files above the new quota.
        if (storageUsageOf(writer, userId).usedBytes > plan->storageQuotaBytes)
            throw HttpError::conflict("Your stored files take more space than the " + plan->name +
                                      " plan includes. Delete some files first.");
        setSubscription(writer, userId, plan->code, "active");
        return subscriptionJson(subscriptionOf(writer, userId));
    });
    context.addAuditDetail("plan", code);
    context.replyJson(answer);
}

} // namespace

void registerBillingRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/billing/plans", Access::User, {}, listPlans});
    router.add({HttpMethod::Get, "/billing/subscription", Access::User, {}, subscription});
    router.add({HttpMethod::Post, "/billing/upgrade", Access::User, "BILLING_UPGRADE", upgrade});
}

} // namespace roruvidor::server
