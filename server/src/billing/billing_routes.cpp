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

// Moves the user to the plan named in the body's "plan" and answers the new subscription. A paid plan is
// only granted by someone who may (an administrator; a payment provider once there is one).
nlohmann::json changePlan(RequestContext &context, std::int64_t userId, bool mayGrantPaidPlans)
{
    const std::string code = upperCase(trimmed(context.fields().requiredText("plan")));
    context.addAuditDetail("plan", code);
    return context.server().database.write([&](Connection &writer) {
        const std::optional<BillingPlan> plan = findBillingPlan(writer, code);
        if (!plan)
            throw HttpError::badRequest("Unknown plan \"" + code + "\".");
        if (!writer.query("SELECT 1 FROM users WHERE id = ?1", userId).step())
            throw HttpError::notFound("User not found.");
        if (plan->monthlyPriceCents > 0 && !mayGrantPaidPlans &&
            subscriptionOf(writer, userId).plan.code != plan->code)
            throw HttpError::forbidden("Paid plans are granted by an administrator once they are paid.");
        // Moving to a smaller plan must not leave stored files above the new quota.
        if (storageUsageOf(writer, userId).usedBytes > plan->storageQuotaBytes)
            throw HttpError::conflict("Your stored files take more space than the " + plan->name +
                                      " plan includes. Delete some files first.");
        setSubscription(writer, userId, plan->code, "active");
        return subscriptionJson(subscriptionOf(writer, userId));
    });
}

// There is no checkout: a user moves to a free plan (or stays on the plan held) at once; administrators
// may move themselves to any plan.
void upgrade(RequestContext &context)
{
    context.replyJson(changePlan(context, context.user().id, context.user().admin));
}

void setUserPlan(RequestContext &context)
{
    context.replyJson(changePlan(context, context.idParam("id"), true));
}

} // namespace

void registerBillingRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/billing/plans", Access::User, {}, listPlans});
    router.add({HttpMethod::Get, "/billing/subscription", Access::User, {}, subscription});
    router.add({HttpMethod::Post, "/billing/upgrade", Access::User, "BILLING_UPGRADE", upgrade});
    router.add({HttpMethod::Post, "/admin/users/{id}/plan", Access::Admin, "BILLING_PLAN_SET", setUserPlan});
}

} // namespace roruvidor::server
