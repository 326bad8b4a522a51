/*
 * Registers the administrators' endpoints on the router, each with Access::Admin. The three POST
 * routes carry an upper-case action name where the GET routes pass {}. Only approve and reject
 * also state a JSON body mode and a size limit; the ServerContext parameter is not used here.
 */
#include "admin/admin_routes.h"

#include "admin/admin_handlers.h"
#include "http/router.h"

namespace roruvidor::server {

void registerAdminRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/admin/users", Access::Admin, {}, listUsers});
    router.add({HttpMethod::Get, "/admin/audit-logs", Access::Admin, {}, listAuditLogs});
    router.add({HttpMethod::Get, "/admin/reports/scam", Access::Admin, {}, listReportsForReview});
    router.add({HttpMethod::Post, "/admin/reports/scam/{id}/review", Access::Admin, "SCAM_REPORT_REVIEW",
                reviewReport});
    router.add({HttpMethod::Get, "/admin/mail-accounts", Access::Admin, {}, listMailAccountsForReview});
    // 4 * 1024 caps the JSON body of approve and reject at 4096 bytes.
    router.add({HttpMethod::Post, "/admin/mail-accounts/{id}/approve", Access::Admin, "MAIL_ACCOUNT_APPROVE",
                approveMailAccount, BodyMode::Json, 4 * 1024});
    router.add({HttpMethod::Post, "/admin/mail-accounts/{id}/reject", Access::Admin, "MAIL_ACCOUNT_REJECT",
                rejectMailAccount, BodyMode::Json, 4 * 1024});
    router.add({HttpMethod::Get, "/admin/scams", Access::Admin, {}, scamStatistics});
    router.add({HttpMethod::Get, "/admin/operations", Access::Admin, {}, operationsStatus});
    router.add({HttpMethod::Get, "/admin/dashboard", Access::Admin, {}, dashboard});
}

} // namespace roruvidor::server
